// The "&Account Reports" menu's day books: the day's visits and dues, the
// money received and cancelled, the balances and the bills.
#include "ReportContext.h"

namespace zemlo::reporting {

using report::FieldKind;
using report::ReportData;

namespace {

// The two placeholders take c.Between's pair; Dated is at or after the first and before the
// second.
const char* const kLedger =
    "SELECT Dated, BookingID, BookingCode, RegNo, Prefix, Patient, Doctor, CentreCode, CentreName, "
    "Tests, Amount, TDiscount, Net, Tpaid, Balance, DiscountBy FROM rptPatientLedger "
    "WHERE Dated >= ? AND Dated < ?";

// Yes to the centre-wise question picks the centres; No reports all.
// Nothing when the question was cancelled.
std::optional<ChosenRows> CentresIfWanted(ReportContext& c, bool several)
{
    // An empty ChosenRows means every centre, because the callers add no centre filter for it.
    switch (c.AskCentreWise()) {
    case CentreWise::Cancel:
        return std::nullopt;
    case CentreWise::No:
        return ChosenRows();
    case CentreWise::Yes:
        break;
    }
    // several is false for Day Collection, which wants one centre.
    return c.Choose(QStringLiteral("Centre"),
                    CentreChoice(QStringLiteral("Select Centre"), several));
}

ReportData Ledger(ReportContext& c, const DatePeriod& p, const ChosenRows& centres,
                  const QString& extra = QString())
{
    // InUpper appends the centre values after the two period values, so the parameters stay in the
    // same order as the placeholders.
    QVariantList params = c.Between(p);
    // extra is joined directly after the WHERE clause, so it has to start with " AND".
    QString sql = QString::fromLatin1(kLedger) + extra;
    if (!centres.isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::InUpper(QStringLiteral("CentreCode"), centres.values, &params);
    return c.Query(sql + QStringLiteral(" ORDER BY Dated, BookingCode"), params);
}

std::optional<ManagementReport> DayReport(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    const auto centres = CentresIfWanted(c, true);
    if (!centres)
        return std::nullopt;
    ManagementReport r = c.Report(QStringLiteral("DayRpt"), Ledger(c, *p, *centres));
    // The message is only shown; the empty report is still returned, with offerEmpty set.
    if (r.rows.size() == 0)
        ShowMessage(QStringLiteral("Not Record Found In These Dates"), MessageIcon::Information);
    r.offerEmpty = true;
    return r;
}

std::optional<ManagementReport> PreviousDues(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    // All centres, and only visits that still have a balance.
    return c.Report(QStringLiteral("PreviousBalance"),
                    Ledger(c, *p, {}, QStringLiteral(" AND Balance > 0")));
}

std::optional<ManagementReport> DayCollection(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    // Cancel on the question or the centre choice ends the report without running it.
    const auto centre = CentresIfWanted(c, false);
    if (!centre)
        return std::nullopt;
    QVariantList params = c.Between(*p);
    // Cancelled receipts are left out. Net is the visit amount minus this receipt's discount, and
    // the balance comes from the ledger row of the same booking.
    QString sql = QStringLiteral(
        "SELECT r.BookingDate AS BookingDate, r.Dated AS Dated, r.ReceiptCode AS ReceiptCode, "
        "r.ReceiptNo AS ReceiptNo, b.BookingCode AS BookingCode, b.Prefix AS Prefix, "
        "b.Patient AS Patient, b.Amount AS Amount, UPPER(b.CentreCode) AS CentreCode, "
        "COALESCE(r.DiscountAmount, 0) AS DiscountAmount, "
        "b.Amount - COALESCE(r.DiscountAmount, 0) AS Net, COALESCE(r.paid, 0) AS paid, "
        "l.Balance AS Balance "
        "FROM Receipt r INNER JOIN Booking b ON b.BookingID = r.BookingID "
        "INNER JOIN rptPatientLedger l ON l.BookingID = r.BookingID "
        "WHERE COALESCE(r.IsCancel, 0) = 0 AND r.Dated >= ? AND r.Dated < ?");
    if (!centre->isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::InUpper(QStringLiteral("b.CentreCode"), centre->values, &params);
    return c.Report(QStringLiteral("DayCollection"),
                    c.Query(sql + QStringLiteral(" ORDER BY r.BookingDate, r.ReceiptNo, "
                                                 "r.ReceiptCode"),
                            params));
}

std::optional<ManagementReport> ExtraPayment(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    return c.Report(QStringLiteral("ExtraPayReport"),
                    // Counted per visit through the receipts' index: as EXISTS,
                    // PostgreSQL reads every receipt ever made to join them.
                    Ledger(c, *p, {},
                           QStringLiteral(" AND (SELECT COUNT(*) FROM Receipt x WHERE "
                                          "x.BookingID = rptPatientLedger.BookingID AND "
                                          "COALESCE(x.IsCancel, 0) = 0) > 0")));
}

QString ReceiptLines(const QString& where)
{
    // The LEFT JOIN keeps receipts whose booking is gone, with the booking columns null. MAX takes
    // one centre name when a code matches several centres. where has to begin with " AND", because
    // it lands before ORDER BY.
    return QStringLiteral(
               "SELECT r.BookingDate AS BookingDate, r.BookingID AS BookingID, r.Dated AS Dated, "
               "r.ReceiptCode AS ReceiptCode, r.ReceiptNo AS ReceiptNo, b.BookingCode AS "
               "BookingCode, b.Prefix AS Prefix, b.Patient AS Patient, b.Sex AS Sex, "
               "b.Amount AS Amount, (SELECT MAX(cn.CentreName) FROM Centre cn WHERE "
               "UPPER(cn.CentreCode) = UPPER(b.CentreCode)) AS CentreName, "
               "COALESCE(r.DiscountPercent, 0) AS DiscountPercent, "
               "COALESCE(r.DiscountAmount, 0) AS DiscountAmount, COALESCE(r.paid, 0) AS paid, "
               "CASE WHEN COALESCE(r.IsCancel, 0) = 0 THEN 'No' ELSE 'Yes' END AS Cancelled, "
               "r.Remark AS Remark "
               "FROM Receipt r LEFT JOIN Booking b ON b.BookingID = r.BookingID "
               "WHERE r.Dated >= ? AND r.Dated < ?") +
           where + QStringLiteral(" ORDER BY r.Dated, r.ReceiptNo, r.ReceiptCode");
}

std::optional<ManagementReport> ReceiptBook(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    // Every receipt of the period, cancelled ones included; the Cancelled column tells them apart.
    return c.Report(QStringLiteral("ReceiptBook"), c.Query(ReceiptLines({}), c.Between(*p)));
}

// The cancelled receipts. The rows go straight to the template; no field
// file is written while the report runs.
std::optional<ManagementReport> ReceiptCancellation(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    return c.Report(
        QStringLiteral("Receiptcancel"),
        c.Query(ReceiptLines(QStringLiteral(" AND COALESCE(r.IsCancel, 0) = 1")), c.Between(*p)));
}

std::optional<ManagementReport> DayTestAmount(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    const auto centres = CentresIfWanted(c, true);
    if (!centres)
        return std::nullopt;
    return c.Report(QStringLiteral("dayTestAmount"), Ledger(c, *p, *centres));
}

std::optional<ManagementReport> DayBalance(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    // No centre-wise question here: the centres are asked for directly, and choosing none reports
    // all of them.
    const ChosenRows centres =
        c.Choose(QStringLiteral("Centre"), CentreChoice(QStringLiteral("Select Centre"), true));
    return c.Report(QStringLiteral("DayBal"),
                    Ledger(c, *p, centres, QStringLiteral(" AND Balance > 0")));
}

// The running number of a bill number: its leading digits ("00012/13"
// is bill 12), which is how bills are numbered and how they sort.
qint64 BillRunning(const QString& billNo)
{
    // Text with no leading digit gives 0; "B12" is bill 0.
    qint64 value = 0;
    for (const QChar ch : billNo.trimmed()) {
        if (!ch.isDigit())
            break;
        value = value * 10 + ch.digitValue();
    }
    return value;
}

const char* const kBills =
    "SELECT bl.Dated AS Dated, bl.BillNo AS BillNo, bl.BookingCode AS BookingCode, "
    "bl.RegNo AS RegNo, bl.Prefix AS Prefix, bl.Patient AS Patient, bl.Doctor AS Doctor, "
    "(SELECT MAX(cn.CentreName) FROM Centre cn WHERE UPPER(cn.CentreCode) = "
    "UPPER(bl.CentreCode)) AS CentreName, "
    "(SELECT MAX(p.Tests) FROM PatientTest p WHERE p.BookingID = bl.BookingID) AS Tests, "
    "COALESCE(bl.Amount, 0) AS Amount, COALESCE(bl.Discount, 0) AS Discount, "
    "COALESCE(bl.Advance, 0) AS Advance, COALESCE(bl.Net, 0) AS Net "
    "FROM Bill bl WHERE bl.Dated >= ? AND bl.Dated < ?";

// The period's bills, by day and then by running number.
ReportData Bills(ReportContext& c, const DatePeriod& p)
{
    const ReportData bills = c.Query(QString::fromLatin1(kBills), c.Between(p));
    const int dated = bills.FieldIndex(QStringLiteral("Dated"));
    const int no = bills.FieldIndex(QStringLiteral("BillNo"));
    // The row indexes are sorted instead of the rows, and Subset then builds the data in that
    // order.
    std::vector<int> order(static_cast<size_t>(bills.size()));
    for (int i = 0; i < bills.size(); ++i)
        order[static_cast<size_t>(i)] = i;
    // stable_sort keeps the query's order for bills on the same day with the same running number.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QDate da = bills.Value(a, dated).toDate();
        const QDate db = bills.Value(b, dated).toDate();
        if (da != db)
            return da < db;
        return BillRunning(bills.Value(a, no).toString()) <
               BillRunning(bills.Value(b, no).toString());
    });
    return bills.Subset(order);
}

std::optional<ManagementReport> BillSummary(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    const ReportData bills = Bills(c, *p);
    // Sums Amount, Discount, Advance and Net over the sorted bills, grouped by Dated.
    ReportData sums = SumRows(bills, {{QStringLiteral("Dated")},
                                      {QStringLiteral("Amount"), QStringLiteral("Discount"),
                                       QStringLiteral("Advance"), QStringLiteral("Net")},
                                      QStringLiteral("Bills"),
                                      {}});
    // First and last bill of each day by running number, not by text.
    std::vector<std::vector<QVariant>> rows;
    const int dated = bills.FieldIndex(QStringLiteral("Dated"));
    const int no = bills.FieldIndex(QStringLiteral("BillNo"));
    // at moves forward through the sorted bills across all days. This works because the sums are
    // read day by day in the same order as the bills.
    int at = 0;
    for (int s = 0; s < sums.size(); ++s) {
        std::vector<QVariant> row;
        for (int col = 0; col < sums.columnCount(); ++col)
            row.push_back(sums.Value(s, col));
        const QDate day = sums.Value(s, 0).toDate();
        QString first;
        QString last;
        qint64 low = 0;
        // high below 0 means no bill of this day has been seen yet, so the day's first bill sets
        // both ends.
        qint64 high = -1;
        for (; at < bills.size() && bills.Value(at, dated).toDate() == day; ++at) {
            const QString text = bills.Value(at, no).toString();
            const qint64 n = BillRunning(text);
            // A strict < keeps the earliest bill among equal running numbers as first; >= below
            // makes the latest one last. For example, for one day's bills "00001/2", "00001" and
            // "00003", first is "00001/2" and last is "00003".
            if (high < 0 || n < low) {
                low = n;
                first = text;
            }
            if (high < 0 || n >= high) {
                high = n;
                last = text;
            }
        }
        // A day with no bills left to match would get empty first and last bill texts.
        row.push_back(first);
        row.push_back(last);
        rows.push_back(std::move(row));
    }
    QStringList fields = sums.fieldNames();
    fields << QStringLiteral("FirstBill") << QStringLiteral("LastBill");
    std::vector<FieldKind> kinds;
    for (int col = 0; col < sums.columnCount(); ++col)
        kinds.push_back(sums.kind(col));
    // The two added columns are text, since bill numbers such as "00012/13" are not numbers.
    kinds.push_back(FieldKind::String);
    kinds.push_back(FieldKind::String);
    return c.Report(QStringLiteral("BillSummary"), ReportData(fields, kinds, std::move(rows)));
}

std::optional<ManagementReport> BillingDetail(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    return c.Report(QStringLiteral("BillDetail"), Bills(c, *p));
}

} // namespace

void AddAccountReports(std::vector<ReportEntry>* e)
{
    // Fills one entry from its caption, template names, a note of the inputs asked for, and the
    // function that builds the report; entries are pushed in the order of the calls below.
    auto add = [e](const char* caption, const char* templates, const char* inputs, auto build) {
        ReportEntry entry;
        entry.caption = QString::fromLatin1(caption);
        entry.templates = QString::fromLatin1(templates);
        entry.inputs = QString::fromLatin1(inputs);
        entry.build = build;
        e->push_back(std::move(entry));
    };
    add("Day Report", "DayRpt", "period; centre-wise question (centres)", DayReport);
    add("Previous Dues/Balance", "PreviousBalance", "period", PreviousDues);
    add("Day Collection", "DayCollection", "period; centre-wise question (one centre)",
        DayCollection);
    add("Extra Payment Report", "ExtraPayReport", "period", ExtraPayment);
    add("Receipt Book", "ReceiptBook", "period", ReceiptBook);
    add("Receipt Cancellation", "Receiptcancel", "period", ReceiptCancellation);
    add("Day Testamount", "dayTestAmount", "period; centre-wise question (centres)", DayTestAmount);
    add("Day Balance", "DayBal", "period; centres (none: all)", DayBalance);
    add("Bill Summery", "BillSummary", "period", BillSummary);
    add("Billing Detail", "BillDetail", "period", BillingDetail);
}

} // namespace zemlo::reporting
