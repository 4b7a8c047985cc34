#pragma once
// The results of one visit, as patient-wise result entry shows, checks,
// saves and deletes them. The screen is a thin widget over this.
//
// The life of a visit's results:
//   booked      BookingItem rows, IsOk 0, no TestResult rows;
//               Load shows each booked test's parameters from the
//               catalogue: defaults, the patient's range, formulas.
//   entered     Save wrote one TestResult row per line shown and marked
//               every test with a changed (or confirmed) line IsOk 1, the
//               profile's own booked row for a profile's lines. Load now
//               shows the stored lines, in mode Edit.
//   corrected   a later Save replaces the stored rows of the tests it
//               shows, and only those: tests it does not show (outsourced,
//               another group, after a test without parameters) keep theirs.
//   deleted     Delete removes the visit's results, completion and print
//               marks, remark, diagnosis and SMS row; the visit and its
//               booked tests stay.
// Each Save and Delete is one transaction: a failure anywhere leaves the
// stored results, IsOk marks, remark, Work row, diagnosis and SMS row as
// they were.

#include "Database.h"
#include "ResultLine.h"
#include "SaveRun.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <array>
#include <optional>

namespace zemlo {
class SettingsValues;
struct Session;
} // namespace zemlo

namespace zemlo::results {

enum class EntryMode { Add, Edit };

struct VisitResults
{
    qint64 bookingId = 0;
    qint64 bookingCode = 0;
    qint64 regNo = 0;
    QDate dated;
    QString careOf;
    QString centreCode;
    QString patient;
    QString doctor;
    qint64 doctorId = 0;
    QString sampleBy;
    QString sex;
    int ageDay = 0, ageMonth = 0, ageYear = 0;
    qint64 crNo = 0;
    QString remark; // rich text, stored as it is
    QString diagnoseCode;
    QString diagnoseName;
    // The remark and diagnosis as loaded (or last saved): a save writes
    // them only when they differ.
    QString loadedRemark;
    QString loadedDiagnoseCode;
    QString loadedDiagnoseName;

    QString normalColumn; // the TestItem range field chosen for the patient
    EntryMode mode = EntryMode::Add;
    ResultLines lines;
    // The booked tests (BookingItem TestIDs) whose lines were loaded: a save
    // replaces the stored rows of these tests and of the lines' tests only.
    QList<qint64> shownTests;
    // Loading stopped at this booked test, which has no parameters ("Test
    // is blank "); the tests after it are not shown. 0 when none.
    qint64 blankTestId = 0;
    // Tests (booked TestIDs) the operator confirms as done although every
    // line still holds its default.
    QSet<qint64> confirmedTests;
    // The booked tests (a profile by its own TestID) the last save wrote, in
    // line order: printing marks these BookingItem rows printed.
    QList<qint64> savedTests;
    // The cell counter's histogram pictures (PNG, WBC, RBC, PLT) handed
    // over with the values: a save stores them as the visit's GRPHisto row.
    std::array<QByteArray, 3> histograms;
};

struct LoadOptions
{
    // Group-wise entry: only the booked tests of this group, outsourced
    // ones included.
    std::optional<qint64> groupId;
    // Test-wise entry: only this booked test (a plain test or a profile),
    // whatever the visit's other tests hold.
    std::optional<qint64> testId;
};

class PatientResults final
{
public:
    PatientResults() = delete;

    // The visit of a registration number on a date; nothing when none.
    static std::optional<qint64> FindVisit(const Database& db, qint64 regNo, const QDate& dated);

    // The visit with its result lines in the order the settings give
    // ("SHOW OUT SOURCE TEST", "TEST RESULT SEQUENCE", "PRINTREFVALUES"):
    // the stored lines of tests that have them, the catalogue's for the
    // others (profiles expanded into their members). Nothing for an
    // unknown visit or one without booked tests. Throws DbError.
    static std::optional<VisitResults> Load(const Database& db, const SettingsValues& settings,
                                            qint64 bookingId, const LoadOptions& options = {});

    // Whether a line counts as entered: its result differs from its
    // default, or (a line read back) from its stored value; a rich-text
    // result counts only once it is to be printed.
    static bool IsChanged(const ResultLine& line);

    // The entry checks, in order: the right "Result Entry (Patient Wise)"
    // (no message), the date ("Check your date !!  Your input is  ", a
    // status text), the registration number, the centre number under
    // "CAREOF ACTIVE".
    static std::optional<FieldProblem> ValidSave(const Database& db, const Session& session,
                                                 const VisitResults& visit);

    // The result SMS text: "(patient)" or "(patient\sampler)", a blank, and
    // each line with an ISN and a result as ", ISN - result" (a new test)
    // or "; ISN - result" (the same test as the line above).
    static QString SmsText(const VisitResults& visit);

    // The writing of a save inside the caller's transaction. Answers
    // whether anything was written (nothing when no line is entered).
    static bool Write(Transaction& tx, VisitResults& visit, const Session& session);

    // ValidSave, then Write in one transaction. On success the visit is in
    // mode Edit and its lines remember the stored values. `nothingToWrite`
    // tells a save that passed its checks but found no line entered (not
    // saved, and nothing was wrong) from one that failed.
    static SaveResult Save(Database& db, Prompter& prompter, const Session& session,
                           VisitResults& visit, bool* nothingToWrite = nullptr);

    // "&Delete": results, IsOk and IsPrinted marks, remark, diagnosis and
    // SMS row of the visit, in one transaction.
    static SaveResult Delete(Database& db, Prompter& prompter, qint64 bookingId);

    // The heading of the short note `code` (a note marked short), without
    // its leading blanks; nothing when there is none.
    static std::optional<QString> ShortNoteHeading(const Database& db, const QString& code);
};

} // namespace zemlo::results
