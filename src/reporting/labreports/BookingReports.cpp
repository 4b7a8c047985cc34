// The "R&eports" menu's own reports: the day's registrations by test,
// bookings, pending tests, sample collection and tests per patient.
#include "ReportContext.h"

namespace zemlo::reporting {

using report::FieldKind;
using report::ReportData;

namespace {

// What the booking reports show of a visit; never the whole ledger row.
const char* const kLedgerColumns =
    "SELECT Dated, BookingID, BookingCode, RegNo, Prefix, Patient, Doctor, CentreCode, CentreName, "
    "COALESCE(SampleBy, '') AS SampleBy, Sample, CollCharges, Tests, Amount, TDiscount, Net, "
    "Tpaid, Balance "
    "FROM rptPatientLedger ";

// One line per incomplete test, with its visit; `where` picks the lines.
QString PendingLines(const QString& where, const QString& orderBy)
{
    // Lines with IsOk 0 or NULL count as incomplete, and `where` is joined on after an AND, so it
    // must be a whole condition. Tests and CentreName come from correlated MAX subqueries, so each
    // item line stays one row even if a booking has several PatientTest rows or two centres share
    // a code in different case. The LEFT JOIN keeps lines whose TestID has no Test row; their
    // TestName is null.
    return QStringLiteral(
               "SELECT i.DelivaryDate AS DelivaryDate, b.Dated AS Dated, b.BookingCode AS "
               "BookingCode, b.RegNo AS RegNo, b.Prefix AS Prefix, b.Patient AS Patient, "
               "b.Doctor AS Doctor, i.TestCode AS TestCode, t.TestName AS TestName, "
               "(SELECT MAX(p.Tests) FROM PatientTest p WHERE p.BookingID = b.BookingID) AS Tests, "
               "b.CentreCode AS CentreCode, "
               "(SELECT MAX(c.CentreName) FROM Centre c WHERE UPPER(c.CentreCode) = "
               "UPPER(b.CentreCode)) AS CentreName "
               "FROM BookingItem i INNER JOIN Booking b ON b.BookingID = i.BookingID "
               "LEFT JOIN Test t ON t.TestID = i.TestID "
               "WHERE (i.IsOk = 0 OR i.IsOk IS NULL) AND ") +
           where + QStringLiteral(" ORDER BY ") + orderBy;
}

// Asks for a starting registration number, then lists today's tests with the patients from that
// number up, and marks the report for printing.
std::optional<ManagementReport> TestwisePatientSummary(ReportContext& c)
{
    const std::optional<QString> typed = c.AskText(QStringLiteral("Enter Starting Patient "
                                                                  "Registration No"));
    if (!typed)
        return std::nullopt;
    bool ok = false;
    // Spaces around the number are dropped before parsing. Text such as "12a" fails the parse, and
    // a negative number gets the same message, so the report runs only with a whole number of zero
    // or more.
    const qint64 from = typed->trimmed().toLongLong(&ok);
    if (!ok || from < 0) {
        ShowMessage(QStringLiteral("Registration No must be a number"), MessageIcon::Information);
        return std::nullopt;
    }
    const DatePeriod today = c.TodayOnly();
    c.AddFilter(QStringLiteral("Registration No from %1").arg(from));
    // Only the day's start is passed; TestwisePatientRows works out the next day itself.
    return c.Report(QStringLiteral("TestwisePatientSummery"),
                    TestwisePatientRows(c.db(), today.from, from), /*print=*/true);
}

std::optional<ManagementReport> TodayBooking(ReportContext& c)
{
    const DatePeriod p = c.TodayOnly();
    // If no centre is chosen, the report covers every centre.
    const ChosenRows centre =
        c.Choose(QStringLiteral("Centre"), CentreChoice(QStringLiteral("Select Centre"), false));
    // The two period values are bound first because the date placeholders come first in the SQL.
    // InUpper then appends its centre values after them, in the order its fragment uses them.
    QVariantList params = c.Between(p);
    QString sql =
        QString::fromLatin1(kLedgerColumns) + QStringLiteral("WHERE Dated >= ? AND Dated < ?");
    if (!centre.isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::InUpper(QStringLiteral("CentreCode"), centre.values, &params);
    return c.Report(QStringLiteral("TodayBooking"),
                    c.Query(sql + QStringLiteral(" ORDER BY Dated, BookingCode"), params));
}

std::optional<ManagementReport> DatewiseBooking(ReportContext& c)
{
    const auto p = c.Period();
    // A cancelled period returns nothing, so no empty report is shown.
    if (!p)
        return std::nullopt;
    return c.Report(QStringLiteral("DatewiseBooking"),
                    c.Query(QString::fromLatin1(kLedgerColumns) +
                                QStringLiteral("WHERE Dated >= ? AND Dated < ? "
                                               "ORDER BY Dated, BookingCode"),
                            c.Between(*p)));
}

std::optional<ManagementReport> TodayPending(ReportContext& c)
{
    const DatePeriod p = c.TodayOnly();
    // Pending lines are picked by the promised delivery day, not the booking day, so a test booked
    // earlier but due today appears here.
    return c.Report(
        QStringLiteral("TodayPnd"),
        c.Query(PendingLines(QStringLiteral("i.DelivaryDate >= ? AND i.DelivaryDate < ?"),
                             QStringLiteral("b.Dated, b.BookingCode, i.ItemOrder")),
                c.Between(p)));
}

std::optional<ManagementReport> TodayTestwisePending(ReportContext& c)
{
    const DatePeriod p = c.TodayOnly();
    // These are the same lines as the day's pending list, but ordered by test code, so each test's
    // patients sit together.
    return c.Report(
        QStringLiteral("TestPend"),
        c.Query(PendingLines(QStringLiteral("i.DelivaryDate >= ? AND i.DelivaryDate < ?"),
                             QStringLiteral("i.TestCode, b.BookingCode")),
                c.Between(p)));
}

// Every test still to be done, by the day it is promised: the overdue
// ones first, so nothing late drops out of sight.
std::optional<ManagementReport> AllPendings(ReportContext& c)
{
    c.AddFilter(QStringLiteral("Every incomplete test up to %1 and after")
                    .arg(c.Today().toString(QStringLiteral("dd/MM/yyyy"))));
    // "1 = 1" fills the AND that PendingLines puts before its condition. There are no
    // placeholders, so nothing is bound. Ordering by delivery day first puts the oldest promises
    // at the top.
    return c.Report(QStringLiteral("AllPnd"),
                    c.Query(PendingLines(QStringLiteral("1 = 1"),
                                         QStringLiteral("i.DelivaryDate, b.Dated, b.BookingCode, "
                                                        "i.ItemOrder")),
                            {}));
}

// Per day, centre and sample taker: the tests' value and the collection
// charges. The charges belong to the visit, so they are read once per
// visit (never once per test line) and the visits then summed.
std::optional<ManagementReport> SampleCollection(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    // The tests' value of each visit first (one row per visit), so that the
    // visit's own charges are added once however many tests it has.
    QVariantList params = c.Between(*p);
    // The period is bound twice. The first pair fills the inner per-visit sum's placeholders and
    // the second pair the outer Booking filter, in the order they appear in the SQL.
    params += c.Between(*p);
    // Example: a visit with tests at 100, 200 and 300 and collection charges of 50 gives one v row
    // of 600. Its group therefore gets Amount 600 and CollCharges 50, not 150. COUNT(*) counts
    // visits, since each booking is one row here. Upper-casing merges codes that differ only in
    // case, and the name lookup compares against that upper-cased code.
    const ReportData sums = c.Query(
        QStringLiteral(
            "SELECT x.*, (SELECT MAX(cn.CentreName) FROM Centre cn WHERE UPPER(cn.CentreCode) = "
            "x.CentreCode) AS CentreName FROM ("
            "SELECT b.Dated AS Dated, UPPER(b.CentreCode) AS CentreCode, "
            "COALESCE(b.SampleBy, '') AS SampleBy, COUNT(*) AS Visits, "
            "SUM(COALESCE(v.Amount, 0)) AS Amount, SUM(COALESCE(b.CollCharges, 0)) AS CollCharges "
            "FROM Booking b LEFT JOIN (SELECT i.BookingID AS BookingID, SUM(i.Rate) AS Amount "
            "FROM BookingItem i INNER JOIN Booking ib ON ib.BookingID = i.BookingID "
            "WHERE ib.Dated >= ? AND ib.Dated < ? GROUP BY i.BookingID) v "
            "ON v.BookingID = b.BookingID "
            "WHERE b.Dated >= ? AND b.Dated < ? "
            "GROUP BY b.Dated, UPPER(b.CentreCode), COALESCE(b.SampleBy, '')) x "
            "ORDER BY Dated, CentreCode, SampleBy"),
        params);
    return c.Report(QStringLiteral("SampleCol"),
                    ExactMoney(sums, {QStringLiteral("Amount"), QStringLiteral("CollCharges")}));
}

std::optional<ManagementReport> SampleTakenBy(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    ReportChoice taker;
    taker.kind = ChoiceKind::SampleTaker;
    taker.list.caption = QStringLiteral("Sample By.");
    // Only takers recorded on visits within the period are offered, with the same two period
    // values bound to the list.
    taker.list.sql = QStringLiteral("SELECT DISTINCT SampleBy FROM Booking "
                                    "WHERE Dated >= ? AND Dated < ? ORDER BY SampleBy");
    taker.list.params = c.Between(*p);
    // The list's only column, the name, is the value taken from a chosen row.
    taker.nameColumn = 0;
    const ChosenRows chosen = c.Choose(QStringLiteral("Sample taken by"), taker);
    QVariantList params = c.Between(*p);
    QString sql =
        QString::fromLatin1(kLedgerColumns) + QStringLiteral("WHERE Dated >= ? AND Dated < ? AND ");
    // The fragment built above ends in AND, so exactly one of the two branches must add a
    // condition.
    if (chosen.isEmpty()) {
        // No taker chosen: the visits nobody is recorded for, whether the
        // field was left empty or never written.
        sql += QStringLiteral("COALESCE(SampleBy, '') = ''");
        c.AddFilter(QStringLiteral("Sample taker not recorded"));
    } else {
        sql += QStringLiteral("SampleBy = ?");
        // Only the first chosen taker filters the report, matched exactly without upper-casing.
        params << chosen.values.value(0);
    }
    return c.Report(QStringLiteral("sampleTak"),
                    c.Query(sql + QStringLiteral(" ORDER BY Dated, BookingCode"), params));
}

// Lists every booked test line of the period with its patient and rate, optionally limited to some
// centres, ordered by day and then test.
std::optional<ManagementReport> TestWisePatientDetail(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    const ChosenRows centre =
        c.Choose(QStringLiteral("Centre"), CentreChoice(QStringLiteral("Select Centre"), false));
    QVariantList params = c.Between(*p);
    QString sql = QStringLiteral(
        "SELECT b.Dated AS Dated, i.TestCode AS TestCode, t.TestName AS TestName, "
        "b.BookingCode AS BookingCode, b.RegNo AS RegNo, b.Prefix AS Prefix, b.Patient AS Patient, "
        "b.Doctor AS Doctor, i.Rate AS Rate "
        "FROM Booking b INNER JOIN BookingItem i ON i.BookingID = b.BookingID "
        "LEFT JOIN Test t ON t.TestID = i.TestID WHERE b.Dated >= ? AND b.Dated < ?");
    if (!centre.isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::InUpper(QStringLiteral("b.CentreCode"), centre.values, &params);
    return c.Report(
        QStringLiteral("Testwise"),
        c.Query(sql + QStringLiteral(" ORDER BY b.Dated, i.TestCode, b.BookingCode"), params));
}

} // namespace

// Counts the day's patients per test from fromRegNo up, and gathers their registration numbers
// into one memo column.
ReportData TestwisePatientRows(const Database& db, const QDate& day, qint64 fromRegNo,
                               const QString& centre)
{
    // "from N" includes N: the prompt asks for the starting number.
    QString sql = QStringLiteral("SELECT i.TestCode AS TestCode, MAX(t.TestName) AS TestName, "
                                 "b.RegNo AS RegNo "
                                 "FROM Booking b INNER JOIN BookingItem i ON i.BookingID = "
                                 "b.BookingID LEFT JOIN Test t ON t.TestID = i.TestID "
                                 "WHERE b.Dated >= ? AND b.Dated < ? AND b.RegNo >= ?");
    // The day runs from its own start up to the next day's start, so bookings with a time of day
    // still fall inside.
    QVariantList params{db.Bindable(day), db.Bindable(day.addDays(1)), fromRegNo};
    // A blank or whitespace-only centre adds no filter; any other centre is matched regardless of
    // case.
    if (!centre.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND UPPER(b.CentreCode) = UPPER(?)");
        params << centre.trimmed();
    }
    // Grouping on test and RegNo counts a patient booked twice for one test that day only once.
    // The ORDER BY keeps each test's rows next to each other, which the folding loop below depends
    // on.
    sql += QStringLiteral(" GROUP BY i.TestCode, b.RegNo ORDER BY i.TestCode, b.RegNo");
    const ReportData lines = report::RunReportQuery(db, {sql, params});
    std::vector<std::vector<QVariant>> rows;
    const int code = lines.FieldIndex(QStringLiteral("TestCode"));
    const int name = lines.FieldIndex(QStringLiteral("TestName"));
    const int reg = lines.FieldIndex(QStringLiteral("RegNo"));
    for (int r = 0; r < lines.size(); ++r) {
        const QString testCode = lines.Value(r, code).toString();
        // A new output row starts each time the test code changes. Example: rows (CBC, 12), (CBC,
        // 15), (LFT, 12) give CBC with 2 patients "12,15" and LFT with 1 patient "12".
        if (rows.empty() || rows.back()[0].toString() != testCode)
            rows.push_back({testCode, lines.Value(r, name), qint64(0), QString()});
        auto& row = rows.back();
        // Each grouped row adds one patient to the count, and its RegNo is appended after a comma
        // when the list already has entries.
        row[2] = row[2].toLongLong() + 1;
        QString numbers = row[3].toString();
        if (!numbers.isEmpty())
            numbers += QLatin1Char(',');
        row[3] = numbers + lines.Value(r, reg).toString();
    }
    // The four names and kinds must stay in the same order as the values pushed above: code, name,
    // count, numbers.
    return ReportData({QStringLiteral("TestCode"), QStringLiteral("TestName"),
                       QStringLiteral("Patients"), QStringLiteral("RegNo")},
                      {FieldKind::String, FieldKind::String, FieldKind::Number, FieldKind::Memo},
                      std::move(rows));
}

void AddBookingReports(std::vector<ReportEntry>* e)
{
    // Each entry ties a menu caption to its template name and builder, and `inputs` describes what
    // that builder asks the user for.
    auto add = [e](const char* caption, const char* templates, const char* inputs, auto build) {
        ReportEntry entry;
        entry.caption = QString::fromLatin1(caption);
        entry.templates = QString::fromLatin1(templates);
        entry.inputs = QString::fromLatin1(inputs);
        entry.build = build;
        e->push_back(std::move(entry));
        return &e->back();
    };
    add("Test Wise Patient Summery", "TestwisePatientSummery",
        "starting registration number; today (printed)", TestwisePatientSummary);
    add("Today Booking", "TodayBooking", "centre (optional)", TodayBooking);
    add("Datewise Booking", "DatewiseBooking", "period", DatewiseBooking);
    add("Today Pending", "TodayPnd", "none", TodayPending);
    add("Today Testwise Pending", "TestPend", "none", TodayTestwisePending);
    add("All Pendings", "AllPnd", "none", AllPendings);
    add("Sample Collection", "SampleCol", "period", SampleCollection);
    add("Sample Taken By", "sampleTak", "period; sample taker (none: not recorded)", SampleTakenBy);
    add("Test Wise Patient Detail", "Testwise", "period; centre (optional)", TestWisePatientDetail);
}

} // namespace zemlo::reporting
