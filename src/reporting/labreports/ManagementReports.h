#pragma once
// The management and account reports of the "R&eports", "&Account Reports"
// and "&List" menus, one table entry per menu caption: what the entry asks
// for (a period, the centre-wise question, a look-up list, the input box),
// the rows it hands its template, and whether it shows or prints.
//
// Every report only reads: the rows are built in memory and handed to the
// renderer as they are, so two workstations running the same report at
// once never see each other's rows, and a report never needs the right to
// write. Dates and chosen codes are bound values.
//
//   ReportRenderer renderer(db, paths);
//   QtReportAsker asker(...);                      // or AnsweredReportAsker
//   RunManagementReport(db, "Day Collection", asker, renderer, paths.ReportFolder);
//
// The registry has no widgets: the desktop answers the questions with its
// period dialog and look-up lists, the command line and the tests with
// values given beforehand (AnsweredReportAsker).

#include "Database.h"
#include "LookupList.h"
#include "Prompter.h"
#include "ReportData.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace zemlo::report {
class ReportRenderer;
}

namespace zemlo::reporting {

struct DatePeriod
{
    QDate from;
    QDate to;
};

// What a look-up step asks for; the command line answers each kind from
// its own option (--centre, --doctor, --lab).
enum class ChoiceKind { Centre, Doctor, Laboratory, SampleTaker, Location };

struct ReportChoice
{
    ChoiceKind kind = ChoiceKind::Centre;
    LookupList list;
    bool several = false;
    int valueColumn = 0; // the column whose values the report filters by
    int nameColumn = 1;  // the column the heading names the choice by
};

// The chosen rows: the values of the list's value column and the texts of
// its name column, one per row. Empty when nothing was chosen.
struct ChosenRows
{
    QVariantList values;
    QStringList names;
    bool isEmpty() const { return values.isEmpty(); }
};

// The questions a report may put, so that a caller without an operator
// can answer each by its meaning.
enum class ReportQuestion { CentreWise, DailyOrMonthly, CentreRateList };

class ReportAsker
{
public:
    virtual ~ReportAsker() = default;
    // The period; nothing when cancelled or left empty.
    virtual std::optional<DatePeriod> AskPeriod() = 0;
    // The look-up list; an empty choice when nothing was chosen.
    virtual ChosenRows Choose(const Database& db, const ReportChoice& choice) = 0;
    // A question; by default the installed prompter asks it.
    virtual Answer Ask(ReportQuestion question, const Message& message);
    // The input box; nothing when cancelled. By default the prompter.
    virtual std::optional<QString> AskText(const QString& prompt);
    virtual QDate Today() const { return QDate::currentDate(); }
};

// Answers from values given beforehand: the period, and for each kind of
// choice the codes or names to pick from the list (compared without case
// against every shown column of a row); none given chooses nothing. With
// `answerQuestions` the questions are answered by the values too (the
// centre-wise questions "Yes" when centres are given, the daily or monthly
// one by `monthly`), otherwise the prompter asks them.
class AnsweredReportAsker final : public ReportAsker
{
public:
    std::optional<DatePeriod> period;
    QHash<int, QStringList> picks; // by ChoiceKind
    std::optional<QString> text;   // the input box's answer; nothing cancels
    bool answerQuestions = false;
    bool monthly = false;
    QDate today = QDate::currentDate();

    void Pick(ChoiceKind kind, const QStringList& values) { picks[int(kind)] = values; }

    bool periodMissing = false; // a period was asked for and none given
    // Picks that named no row of their list, or several where the report
    // takes one: the report is refused rather than widened to every row.
    QStringList unmatched;

    std::optional<DatePeriod> AskPeriod() override
    {
        periodMissing = !period;
        return period;
    }
    ChosenRows Choose(const Database& db, const ReportChoice& choice) override;
    Answer Ask(ReportQuestion question, const Message& message) override;
    std::optional<QString> AskText(const QString& prompt) override;
    QDate Today() const override { return today; }
};

// What a report hands the renderer.
struct ManagementReport
{
    QString templateName;
    report::ReportData rows;
    // "Period" and "Filters" for the heading.
    QHash<QString, QString> formulas;
    bool print = false;
    // Shown even without rows (after the entry said so).
    bool offerEmpty = false;
};

class ReportContext;

struct ReportEntry
{
    QString caption;   // as the menu shows it, "&" included
    QString templates; // the template, or "A / B" where the answer chooses
    QString inputs;    // what it asks, in words (for --list and the README)
    QString noRows = QStringLiteral("No Record"); // said instead of an empty report
    // Nothing when the operator ended the entry or a message said why
    // there is no report.
    std::function<std::optional<ManagementReport>(ReportContext&)> build;
};

// The entries in menu order.
const std::vector<ReportEntry>& ManagementReportEntries();

// The entry of a caption: the "&" left out, letter case and surrounding
// blanks ignored. Null when there is none.
const ReportEntry* FindManagementReport(const QString& caption);
QString PlainCaption(const QString& caption);

// Collects the inputs and builds the rows. Throws DbError or ReportError.
std::optional<ManagementReport> BuildManagementReport(const Database& db, const ReportEntry& entry,
                                                      ReportAsker& asker);

// The menu's door: builds the report and shows (or prints) it. A failure
// is shown with its description. Answers whether a report was handed on.
bool RunManagementReport(const Database& db, const QString& caption, ReportAsker& asker,
                         report::ReportRenderer& renderer, const QString& templateFolder);

// One row per test code booked on `day` by a registration number from
// `fromRegNo` on: TestCode, TestName, Patients (count) and RegNo (the
// numbers joined by ","). The work summary reads the same rows, of its
// `centre` alone when it shows one (empty: every centre).
report::ReportData TestwisePatientRows(const Database& db, const QDate& day, qint64 fromRegNo,
                                       const QString& centre = QString());

} // namespace zemlo::reporting
