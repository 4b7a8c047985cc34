/*
 * Builds and runs the management reports from one registry of entries. RunManagementReport finds
 * an entry by caption, and BuildManagementReport hands the entry's build function a ReportContext
 * over the database and an asker. The build asks its questions through the context and queries its
 * rows, and the renderer then shows or prints them. The context collects the period text and the
 * filter texts as answers come in, and Report copies them into the "Period" and "Filters"
 * formulas, so Period, TodayOnly, Choose and AddFilter must run before Report. ExactMoney and
 * SumRows reshape rows in memory before they are handed on.
 */
#include "ManagementReports.h"

#include "ReportContext.h"
#include "ReportError.h"
#include "ReportRenderer.h"

#include <QSet>
#include <algorithm>

namespace zemlo::reporting {

using report::FieldKind;
using report::ReportData;

// ---- askers -------------------------------------------------------------

Answer ReportAsker::Ask(ReportQuestion, const Message& message)
{
    // The question kind is ignored here; the installed prompter shows the message and its answer
    // is returned as it is.
    return CurrentPrompter().show(message);
}

std::optional<QString> ReportAsker::AskText(const QString& prompt)
{
    // The input box starts empty.
    return zemlo::AskText(prompt, QString());
}

// Each wanted text is matched against every list row. A row matches when any of its columns, apart
// from hidden width-5 ones, equals the text after trimming, ignoring case. For example, the pick
// "smith" against the doctor row (17, "D01", "Smith") skips the hidden ID in column 0, matches
// column 2, and chooses value 17 named "Smith".
ChosenRows AnsweredReportAsker::Choose(const Database& db, const ReportChoice& choice)
{
    ChosenRows chosen;
    const QStringList wanted = picks.value(int(choice.kind));
    // With no picks the list query is never run and nothing is chosen.
    if (wanted.isEmpty())
        return chosen;
    const auto rows = db.Rows(choice.list.sql, choice.list.params);
    // Too many picks for a single choice are recorded, but matching still goes on and the first
    // pick that finds a row wins.
    if (!choice.several && wanted.size() > 1)
        unmatched << QStringLiteral("%1 takes one choice, not %2 (%3)")
                         .arg(choice.list.caption.trimmed())
                         .arg(wanted.size())
                         .arg(wanted.join(QStringLiteral(", ")));
    for (const QString& want : wanted) {
        bool found = false;
        for (const QVariantList& row : rows) {
            bool match = false;
            for (int c = 0; c < row.size() && !match; ++c) {
                // A hidden key column (width 5) is not something one types.
                if (choice.list.widths.value(c, -1) == 5)
                    continue;
                match =
                    row[c].toString().trimmed().compare(want.trimmed(), Qt::CaseInsensitive) == 0;
            }
            if (!match)
                continue;
            found = true;
            // Two picks naming the same row, such as its code and its name, add it once but both
            // count as found.
            if (chosen.values.contains(row.value(choice.valueColumn)))
                continue;
            chosen.values << row.value(choice.valueColumn);
            chosen.names << row.value(choice.nameColumn).toString();
            if (!choice.several)
                break;
        }
        if (!found)
            unmatched << QStringLiteral("%1 has no \"%2\"")
                             .arg(choice.list.caption.trimmed(), want.trimmed());
        // For a single choice, the picks after the first one that found a row are not looked at.
        if (!choice.several && !chosen.values.isEmpty())
            break;
    }
    return chosen;
}

Answer AnsweredReportAsker::Ask(ReportQuestion question, const Message& message)
{
    if (!answerQuestions)
        return ReportAsker::Ask(question, message);
    switch (question) {
    case ReportQuestion::CentreWise:
    case ReportQuestion::CentreRateList:
        // Both centre questions answer Yes exactly when centre picks were given, so giving centres
        // selects the centre-wise form.
        return picks.value(int(ChoiceKind::Centre)).isEmpty() ? Answer::No : Answer::Yes;
    case ReportQuestion::DailyOrMonthly:
        return monthly ? Answer::Yes : Answer::No;
    }
    // Reached only for a value outside the enum's three named questions.
    return Answer::Cancel;
}

std::optional<QString> AnsweredReportAsker::AskText(const QString&)
{
    // The preset text is returned as set; an unset text reads as a cancelled input box.
    return text;
}

// ---- context ------------------------------------------------------------

namespace {

QString DayText(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// A period with an invalid date counts as cancelled and leaves the heading untouched. A single day
// is headed "Date dd/MM/yyyy", and a longer period "From … to …".
std::optional<DatePeriod> ReportContext::Period()
{
    std::optional<DatePeriod> p = m_asker.AskPeriod();
    if (!p || !p->from.isValid() || !p->to.isValid())
        return std::nullopt;
    m_period = p->from == p->to
                   ? QStringLiteral("Date %1").arg(DayText(p->from))
                   : QStringLiteral("From %1 to %2").arg(DayText(p->from), DayText(p->to));
    return p;
}

// Uses the asker's Today, so an AnsweredReportAsker can fix which day "today" is.
DatePeriod ReportContext::TodayOnly()
{
    const QDate today = Today();
    m_period = QStringLiteral("Date %1").arg(DayText(today));
    return {today, today};
}

// Only a non-empty choice adds "label: name, name" to the heading's filters.
ChosenRows ReportContext::Choose(const QString& label, const ReportChoice& choice)
{
    ChosenRows chosen = m_asker.Choose(m_db, choice);
    if (!chosen.isEmpty())
        m_filters << QStringLiteral("%1: %2").arg(label, chosen.names.join(QStringLiteral(", ")));
    return chosen;
}

// Any answer other than Yes or No, Cancel included, becomes CentreWise::Cancel.
CentreWise ReportContext::AskCentreWise()
{
    Message m;
    m.text = QStringLiteral(" Click Yes  :- Center Wise \n Click No   :- All   ");
    m.buttons = MessageButtons::YesNoCancel;
    m.icon = MessageIcon::Question;
    m.defaultAnswer = Answer::No;
    switch (m_asker.Ask(ReportQuestion::CentreWise, m)) {
    case Answer::Yes:
        return CentreWise::Yes;
    case Answer::No:
        return CentreWise::No;
    default:
        return CentreWise::Cancel;
    }
}

QVariantList ReportContext::Between(const DatePeriod& p) const
{
    // Half-open, so a day's rows count whatever time of day they carry.
    return {m_db.Bindable(p.from), m_db.Bindable(p.to.addDays(1))};
}

// Adds one UPPER(?) mark per value and appends the values as text in the same order. For example,
// "c01" and "C02" give "UPPER(r.CentreCode) IN (UPPER(?), UPPER(?))", so codes match whatever
// their case. The parameters must be added in the order their marks appear in the final SQL.
QString ReportContext::InUpper(const QString& column, const QVariantList& values,
                               QVariantList* params)
{
    QStringList marks;
    for (const QVariant& v : values) {
        marks << QStringLiteral("UPPER(?)");
        *params << v.toString();
    }
    return QStringLiteral("UPPER(%1) IN (%2)").arg(column, marks.join(QStringLiteral(", ")));
}

// Unlike InUpper, the values are bound with their own types and compared exactly.
QString ReportContext::In(const QString& column, const QVariantList& values, QVariantList* params)
{
    QStringList marks;
    for (const QVariant& v : values) {
        marks << QStringLiteral("?");
        *params << v;
    }
    return QStringLiteral("%1 IN (%2)").arg(column, marks.join(QStringLiteral(", ")));
}

ReportData ReportContext::Query(const QString& sql, const QVariantList& params) const
{
    return report::RunReportQuery(m_db, {sql, params});
}

// Without any recorded filter the heading says "All centres". Entries whose default means
// something else add their own text first, as DoctorList does with "All locations".
ManagementReport ReportContext::Report(const QString& templateName, ReportData rows,
                                       bool print) const
{
    ManagementReport r;
    r.templateName = templateName;
    r.rows = std::move(rows);
    r.print = print;
    r.formulas.insert(QStringLiteral("Period"), m_period);
    r.formulas.insert(QStringLiteral("Filters"), m_filters.isEmpty()
                                                     ? QStringLiteral("All centres")
                                                     : m_filters.join(QStringLiteral("; ")));
    return r;
}

// The default columns filter by CentreCode (0) and name the choice by CentreName (1).
ReportChoice CentreChoice(const QString& caption, bool several)
{
    ReportChoice c;
    c.kind = ChoiceKind::Centre;
    c.list.caption = caption;
    c.list.sql = QStringLiteral("SELECT DISTINCT CentreCode, CentreName FROM Centre "
                                "ORDER BY CentreCode");
    c.several = several;
    return c;
}

// The DoctorID column has width 5, so it is hidden on screen and skipped by AnsweredReportAsker's
// matching. Reports filter by the ID but name the choice by the doctor's name.
ReportChoice DoctorChoice(const QString& caption, bool several)
{
    ReportChoice c;
    c.kind = ChoiceKind::Doctor;
    c.list.caption = caption;
    c.list.sql = QStringLiteral("SELECT DISTINCT DoctorID, DoctorCode, Doctor FROM Doctor "
                                "ORDER BY Doctor");
    c.list.widths.insert(0, 5);
    c.list.defaultColumn = 2;
    c.several = several;
    c.valueColumn = 0;
    c.nameColumn = 2;
    return c;
}

// Allows only one laboratory, because `several` keeps its default of false.
ReportChoice LaboratoryChoice()
{
    ReportChoice c;
    c.kind = ChoiceKind::Laboratory;
    c.list.caption = QStringLiteral("Select OutLabName");
    c.list.sql = QStringLiteral("SELECT OutsourceLabID, OutLabCode, OutLabName FROM OutsourceLab "
                                "ORDER BY OutLabName");
    c.list.widths.insert(0, 5);
    c.list.defaultColumn = 2;
    c.valueColumn = 0;
    c.nameColumn = 2;
    return c;
}

// The named columns become Currency and their values pass through Money. Columns that were already
// Currency are converted in the same way, because the check is on the resulting kind.
ReportData ExactMoney(const ReportData& in, const QStringList& columns)
{
    std::vector<int> at;
    for (const QString& name : columns)
        at.push_back(in.FieldIndex(name));
    std::vector<FieldKind> kinds;
    for (int col = 0; col < in.columnCount(); ++col)
        kinds.push_back(std::find(at.begin(), at.end(), col) != at.end() ? FieldKind::Currency
                                                                         : in.kind(col));
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(static_cast<size_t>(in.size()));
    for (int r = 0; r < in.size(); ++r) {
        std::vector<QVariant> row;
        for (int col = 0; col < in.columnCount(); ++col) {
            const QVariant v = in.Value(r, col);
            row.push_back(kinds[static_cast<size_t>(col)] == FieldKind::Currency
                              ? Money::FromVariant(v).ToVariant()
                              : v);
        }
        rows.push_back(std::move(row));
    }
    return ReportData(in.fieldNames(), kinds, std::move(rows));
}

// Groups runs of consecutive rows with equal key values, so the input must already be sorted by
// the keys; otherwise a key reappears in several output rows. For example, keys {Centre} and money
// {Amount} over (A,10), (A,5), (B,7) give (A,15) and (B,7), with counts 2 and 1. With a distinct
// column, the count is the number of different texts in that column instead.
ReportData SumRows(const ReportData& in, const RowSums& how)
{
    QStringList fields = how.keys;
    std::vector<FieldKind> kinds;
    std::vector<int> keyAt;
    for (const QString& k : how.keys) {
        keyAt.push_back(in.FieldIndex(k));
        // A key column missing from the input yields null values typed as String.
        kinds.push_back(keyAt.back() >= 0 ? in.kind(keyAt.back()) : FieldKind::String);
    }
    std::vector<int> moneyAt;
    for (const QString& m : how.money) {
        fields << m;
        kinds.push_back(FieldKind::Currency);
        moneyAt.push_back(in.FieldIndex(m));
    }
    if (!how.countName.isEmpty()) {
        fields << how.countName;
        kinds.push_back(FieldKind::Number);
    }
    const int distinctAt = how.distinctColumn.isEmpty() ? -1 : in.FieldIndex(how.distinctColumn);

    std::vector<std::vector<QVariant>> out;
    std::vector<Money> sums;
    qint64 count = 0;
    QSet<QString> seen;
    std::vector<QVariant> key;
    bool started = false;
    auto flush = [&] {
        // Guards the call made before the first row and the call made on empty input, so empty
        // input gives no rows.
        if (!started)
            return;
        std::vector<QVariant> row = key;
        for (const Money& s : sums)
            row.push_back(s.ToVariant());
        if (!how.countName.isEmpty())
            row.push_back(distinctAt >= 0 ? qint64(seen.size()) : count);
        out.push_back(std::move(row));
    };
    for (int r = 0; r < in.size(); ++r) {
        std::vector<QVariant> k;
        for (int at : keyAt)
            k.push_back(at >= 0 ? in.Value(r, at) : QVariant());
        // A changed key closes the previous group, then resets the sums, the count and the seen
        // texts for the new one.
        if (!started || k != key) {
            flush();
            started = true;
            key = k;
            sums.assign(moneyAt.size(), Money());
            count = 0;
            seen.clear();
        }
        for (size_t m = 0; m < moneyAt.size(); ++m)
            sums[m] = sums[m] + Money::FromVariant(in.Value(r, moneyAt[m]));
        ++count;
        if (distinctAt >= 0)
            seen.insert(in.Value(r, distinctAt).toString());
    }
    // Writes the last group, which no key change closed.
    flush();
    return ReportData(fields, kinds, std::move(out));
}

// ---- registry -----------------------------------------------------------

const std::vector<ReportEntry>& ManagementReportEntries()
{
    // Built once on first use; the order of these calls is the menu order.
    static const std::vector<ReportEntry> entries = [] {
        std::vector<ReportEntry> all;
        AddBookingReports(&all);
        AddOutsourceReports(&all);
        AddAccountReports(&all);
        AddCollectionReports(&all);
        AddListReports(&all);
        return all;
    }();
    return entries;
}

QString PlainCaption(const QString& caption)
{
    QString c = caption;
    c.remove(QLatin1Char('&'));
    return c.trimmed();
}

// The returned pointer refers into the static registry, so it stays valid for the program's
// lifetime.
const ReportEntry* FindManagementReport(const QString& caption)
{
    const QString wanted = PlainCaption(caption);
    for (const ReportEntry& e : ManagementReportEntries())
        if (PlainCaption(e.caption).compare(wanted, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

std::optional<ManagementReport> BuildManagementReport(const Database& db, const ReportEntry& entry,
                                                      ReportAsker& asker)
{
    ReportContext context(db, asker);
    std::optional<ManagementReport> r = entry.build(context);
    // An empty result shows the entry's noRows message and gives no report unless the entry
    // offered empty reports.
    if (r && r->rows.size() == 0 && !r->offerEmpty) {
        ShowMessage(entry.noRows, MessageIcon::Information);
        return std::nullopt;
    }
    return r;
}

bool RunManagementReport(const Database& db, const QString& caption, ReportAsker& asker,
                         report::ReportRenderer& renderer, const QString& templateFolder)
{
    const ReportEntry* entry = FindManagementReport(caption);
    if (!entry)
        return false;
    // Only database and report errors are caught; each is shown with its description and the run
    // answers false.
    try {
        const std::optional<ManagementReport> r = BuildManagementReport(db, *entry, asker);
        if (!r)
            return false;
        renderer.ShowRows(r->templateName, r->rows, templateFolder, r->formulas, r->print);
        return true;
    } catch (const DbError& e) {
        ShowError(e.description());
    } catch (const report::ReportError& e) {
        ShowError(e.description());
    }
    return false;
}

} // namespace zemlo::reporting
