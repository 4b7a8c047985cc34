#pragma once
// What the result entry screens ask of the database besides one visit's
// lines (VisitResults.h): the lists they open a visit or a test from, the
// visit of a centre number, test-wise entry (one test of many visits) and
// the work status (visits closed by hand).
//
// Test-wise entry is a view over the same visits patient-wise entry
// shows: loading takes each visit's lines of the test from
// PatientResults::Load, and saving puts the edited lines back into the
// whole visit and writes it with PatientResults::Write, one transaction
// per visit. So a test-wise save keeps the visit's other tests, its
// rich texts, ISNs and profile rows, and the report order of its lines.

#include "LookupList.h"
#include "VisitResults.h"

#include <QHash>
#include <QVariantList>
#include <vector>

namespace zemlo::results {

// A list to open in the look-up window.
using ResultList = LookupList;

// The lists of patient-wise entry. Each row starts with the BookingID.
namespace VisitLists {
ResultList Incomplete(const Database& db, const QDate& dated); // F1
ResultList Completed(const Database& db, const QDate& dated);  // F2
// F3: visits whose `field` (Patient, Doctor, RegNo, BookingCode, CareOf)
// holds `text`, booked in the period.
ResultList ByField(const Database& db, const QString& field, const QString& text, const QDate& from,
                   const QDate& to);
ResultList DueToday(const Database& db, const QDate& today); // F4
ResultList OfDay(const Database& db, const QDate& dated);    // "Searc&h"
// The parameter's canned texts: rich text, plain text ("Option Values").
ResultList OptionValues(qint64 testId, int itemOrder);
ResultList Remarks();    // "&Comment"
ResultList ShortNotes(); // PgDn in the remark
ResultList Diagnoses(const QString& name);
} // namespace VisitLists

// The lists of test-wise entry. Each row starts with Dated and TestCode.
namespace TestLists {
ResultList Incomplete(const Database& db, const QDate& dated); // F1
ResultList Completed(const Database& db, const QDate& dated);  // F2
ResultList DueOn(const Database& db, const QDate& dated);      // F4
} // namespace TestLists

// The test groups of a visit's booked tests in their print order, for
// group-wise entry: (GroupID, GroupName).
std::vector<std::pair<qint64, QString>> VisitGroups(const Database& db, qint64 bookingId);

// The registration number of the visit of a centre number on a date.
std::optional<qint64> RegNoOfCareOf(const Database& db, const QString& careOf, const QDate& dated);
// A diagnosis code as stored (any case typed); nothing when unknown.
std::optional<QString> KnownDiagnoseCode(const Database& db, const QString& code);

// One test of a day's visits.
struct TestSheet
{
    qint64 testId = 0;
    QString testCode;
    QDate dated;
    // The visits in BookingID order, each with the lines of the test only.
    std::vector<VisitResults> visits;
    // All lines, visit after visit (ResultLine::bookingId tells which).
    ResultLines lines;
};

struct TestSheetLoad
{
    std::optional<TestSheet> sheet;
    QString message; // why there is none, as shown to the operator
};

class TestWiseResults final
{
public:
    TestWiseResults() = delete;

    // The day's visits with the test still incomplete, or (`completed`)
    // those where it is complete, with their stored lines. Messages:
    // "Please Check your test code not found", "No incompleted test found".
    static TestSheetLoad Load(const Database& db, const SettingsValues& settings,
                              const QString& testCode, const QDate& dated, bool completed = false);

    // Each visit with a changed line of the test is written in its own
    // transaction. Answers the visits written; stops at the first failure
    // (shown through the prompter), leaving that visit as it was.
    static QList<qint64> Save(Database& db, Prompter& prompter, const Session& session,
                              TestSheet& sheet, bool* failed = nullptr);
};

// A visit with tests not done, for "Update Status": one row per visit and
// delivery date.
struct PendingVisit
{
    qint64 bookingId = 0;
    QDate dated;
    qint64 bookingCode = 0;
    QString patient;
    QString doctor;
    QDate delivaryDate;
};

class WorkStatus final
{
public:
    WorkStatus() = delete;

    static std::vector<PendingVisit> Pending(const Database& db);

    // The question asked once before closing `count` visits.
    static QString Question(int count);

    // Asks once with the count; Yes marks every test of the visits done
    // and printed and records the user on their Work rows, in one
    // transaction. Nothing marked: nothing asked or written.
    static SaveResult Close(Database& db, Prompter& prompter, const Session& session,
                            const QList<qint64>& bookingIds);
};

} // namespace zemlo::results
