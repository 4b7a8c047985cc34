/*
 * Backs a day's work grid of visits, with their money figures, completion and print states, and
 * the marks an operator toggles. Fill reads one day, optionally for one centre, into m_rows and
 * records the day and centre that the report methods reuse. Find, Sort, Filter and Select reorder,
 * hide or mark rows in place, and Totals sums the marked rows or all of them. SaveDoctorMarks
 * writes changed doctor-account marks under row locks in one save run. The report methods return
 * rows starting from a chosen grid row for the current day and centre.
 */
#include "WorkSummary.h"

#include "ManagementReports.h"
#include "Prompter.h"
#include "SaveRun.h"

#include <QSet>
#include <algorithm>

namespace zemlo::reporting {

using report::FieldKind;
using report::ReportData;

namespace {

// Each column has a header and a width for two cases: oneCentre when a single centre is shown, and
// allCentres when all centres are shown.
struct ColumnDef
{
    const char* header;
    int oneCentre;
    int allCentres;
};

// Entries must follow the kWork column indexes, since WorkColumnHeader and WorkColumnWidth index
// this array by column number. A width of 0 applies to BookingID, OK and IsPrint in both cases,
// and to Centre when one centre is shown.
constexpr ColumnDef kColumns[kWorkColumnCount] = {
    {"BookingID", 0, 0},    {"Centre", 0, 1000},     {"RegNo", 800, 800},   {"Patient", 3200, 3000},
    {"Doctor", 3800, 3500}, {"Amt", 1000, 1000},     {"Dis.", 800, 800},    {"Net", 800, 800},
    {"Paid", 800, 800},     {"Balance", 800, 800},   {"Tests", 4900, 4500}, {"OK", 0, 0},
    {"IsPrint", 0, 0},      {"Calculate", 200, 200}, {"DrAcc", 200, 200},
};

// The day's visits with everything the grid shows. Each figure comes from a
// sub-query by the visit's key, so a visit shows once whatever it holds
// (several test lists or receipts never repeat it) and the receipts' sums
// are read from their index. A visit without tests still shows: a visit
// the operator cannot see on the day's list is one nobody finishes.
const char* const kDaySql =
    "SELECT b.BookingID, b.CentreCode, b.RegNo, b.Patient, b.AgeYear, b.Sex, b.Doctor, b.Amount, "
    "(SELECT SUM(r.DiscountAmount) FROM Receipt r WHERE r.BookingID = b.BookingID "
    " AND COALESCE(r.IsCancel, 0) = 0) AS Dis, "
    "(SELECT SUM(r.paid) FROM Receipt r WHERE r.BookingID = b.BookingID "
    " AND COALESCE(r.IsCancel, 0) = 0) AS TPaid, "
    "(SELECT MAX(p.TestsInitial) FROM PatientTest p WHERE p.BookingID = b.BookingID) AS Tests, "
    "(SELECT MIN(COALESCE(i.IsOk, 0)) FROM BookingItem i WHERE i.BookingID = b.BookingID) AS IsOk, "
    "(SELECT MIN(COALESCE(i.IsPrinted, 0)) FROM BookingItem i WHERE i.BookingID = b.BookingID) "
    " AS IsPrint, "
    "COALESCE(b.DrAccView, 0) AS DrAccView "
    "FROM Booking b WHERE b.Dated >= ? AND b.Dated < ?";

// A missing figure, meaning no uncancelled receipt, shows as an empty cell rather than a zero.
QString MoneyText(const std::optional<Money>& m)
{
    return m ? m->ToString() : QString();
}

QString Yes(bool on)
{
    return on ? QStringLiteral("Yes") : QString();
}

// The value a column sorts and filters by.
QVariant SortKey(const WorkRow& r, int column)
{
    // Money columns sort by their paise, so for example 99.50 sorts before 100.00 as numbers
    // would. A missing discount or payment sorts as 0. Text columns sort on their upper-cased
    // text, which makes them case-blind.
    switch (column) {
    case kWorkBookingId:
        return r.bookingId;
    case kWorkRegNo:
        return r.regNo;
    case kWorkAmt:
        return r.amount.Paise();
    case kWorkDis:
        return r.discount ? r.discount->Paise() : qint64(0);
    case kWorkNet:
        return r.net.Paise();
    case kWorkPaid:
        return r.paid ? r.paid->Paise() : qint64(0);
    case kWorkBalance:
        return r.balance.Paise();
    case kWorkOk:
        return int(r.complete);
    case kWorkIsPrint:
        return int(r.printed);
    default:
        return r.Text(column).toUpper();
    }
}

bool Less(const QVariant& a, const QVariant& b)
{
    // The type of the left value decides the comparison for both sides. SortKey gives the same
    // type for every row of a column, so the two sides always match.
    if (a.typeId() == QMetaType::QString)
        return a.toString() < b.toString();
    return a.toLongLong() < b.toLongLong();
}

} // namespace

QString WorkColumnHeader(int column)
{
    // An index outside the column range gives an empty header.
    return column >= 0 && column < kWorkColumnCount ? QString::fromLatin1(kColumns[column].header)
                                                    : QString();
}

int WorkColumnWidth(int column, bool allCentres)
{
    if (column < 0 || column >= kWorkColumnCount)
        return 0;
    return allCentres ? kColumns[column].allCentres : kColumns[column].oneCentre;
}

QList<int> WorkListingWidths(const QList<int>& columns, QList<int> screenChars,
                             const std::vector<WorkRow>& rows)
{
    // Widths are counted in characters. Each listed column gets at least its header length plus
    // one, and figure columns grow to their longest cell plus one. A width is never made smaller
    // than the screen width passed in. For example, the header "Balance" needs 8, and a cell
    // "12345.00" raises that to 9.
    for (qsizetype i = 0; i < columns.size() && i < screenChars.size(); ++i) {
        const int c = columns.at(i);
        int need = int(WorkColumnHeader(c).size()) + 1;
        const bool figure =
            c == kWorkBookingId || c == kWorkRegNo || (c >= kWorkAmt && c <= kWorkBalance);
        if (figure)
            for (const WorkRow& r : rows)
                need = std::max(need, int(r.Text(c).size()) + 1);
        screenChars[i] = std::max(screenChars.at(i), need);
    }
    return screenChars;
}

// Dis and Paid are empty when absent, while Amt, Net and Balance always show a figure. Calculate
// and DrAcc show "Yes" or nothing.
QString WorkRow::Text(int column) const
{
    switch (column) {
    case kWorkBookingId:
        return QString::number(bookingId);
    case kWorkCentre:
        return centre;
    case kWorkRegNo:
        return QString::number(regNo);
    case kWorkPatient:
        return patient;
    case kWorkDoctor:
        return doctor;
    case kWorkAmt:
        return amount.ToString();
    case kWorkDis:
        return MoneyText(discount);
    case kWorkNet:
        return net.ToString();
    case kWorkPaid:
        return MoneyText(paid);
    case kWorkBalance:
        return balance.ToString();
    case kWorkTests:
        return tests;
    case kWorkOk:
        return QString::number(int(complete));
    case kWorkIsPrint:
        return QString::number(int(printed));
    case kWorkCalculate:
        return Yes(calculate);
    case kWorkDrAcc:
        return Yes(drAcc);
    default:
        return QString();
    }
}

QStringList WorkSummary::CentreCodes(const Database& db)
{
    QStringList codes;
    // A DbError from this query is not caught here and reaches the caller.
    for (const QVariantList& row :
         db.Rows(QStringLiteral("SELECT DISTINCT CentreCode FROM Centre WHERE CentreCode IS NOT "
                                "NULL ORDER BY CentreCode")))
        codes << row.value(0).toString();
    return codes;
}

void WorkSummary::Fill(const QDate& day, const QString& centre)
{
    QString sql = QString::fromLatin1(kDaySql);
    // The range runs from the day up to but not including the next day, so times within the day
    // are included.
    QVariantList params{m_db.Bindable(day), m_db.Bindable(day.addDays(1))};
    if (!centre.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND UPPER(b.CentreCode) = UPPER(?)");
        params << centre.trimmed();
    }
    sql += QStringLiteral(" ORDER BY b.RegNo, b.BookingID");
    // Exec, not Rows: the best plan depends on the day and the centre.
    QSqlQuery q = m_db.Exec(sql, params);
    std::vector<WorkRow> rows;
    while (q.next()) {
        WorkRow r;
        r.bookingId = q.value(0).toLongLong();
        r.centre = q.value(1).toString();
        r.regNo = q.value(2).toLongLong();
        r.patientName = q.value(3).toString();
        // The patient cell reads as the name, three spaces, the age in years, a slash, and the
        // sex. The bare name is kept separately in patientName.
        r.patient = r.patientName + QStringLiteral("   ") + q.value(4).toString() +
                    QLatin1Char('/') + q.value(5).toString();
        r.doctor = q.value(6).toString();
        r.amount = Money::FromVariant(q.value(7));
        if (!q.value(8).isNull())
            r.discount = Money::FromVariant(q.value(8));
        if (!q.value(9).isNull())
            r.paid = Money::FromVariant(q.value(9));
        // A missing discount or payment counts as zero. For example, amount 500, discount 50 and
        // paid 400 give net 450 and balance 50.
        r.net = r.amount - r.discount.value_or(Money());
        r.balance = r.net - r.paid.value_or(Money());
        r.tests = q.value(10).toString();
        r.complete = !q.value(11).isNull() && q.value(11).toInt() == 1;
        r.printed = !q.value(12).isNull() && q.value(12).toInt() == 1;
        // Both fields start as the stored mark, so SaveDoctorMarks later finds a row changed only
        // where the operator toggled it.
        r.drAcc = r.drAccLoaded = q.value(13).toInt() == 1;
        rows.push_back(std::move(r));
    }
    m_day = day;
    m_centre = centre.trimmed();
    m_rows = std::move(rows);
}

void WorkSummary::ToggleCalculate(int row)
{
    // An index outside the rows is ignored.
    if (row >= 0 && row < int(m_rows.size()))
        m_rows[row].calculate = !m_rows[row].calculate;
}

void WorkSummary::ToggleDrAcc(int row)
{
    if (row >= 0 && row < int(m_rows.size()))
        m_rows[row].drAcc = !m_rows[row].drAcc;
}

void WorkSummary::Select(int row)
{
    // Only the rows the grid shows: under a filter the totals then add up
    // what the operator sees.
    for (int i = 0; i <= row && i < int(m_rows.size()); ++i)
        if (!m_rows[i].hidden)
            m_rows[i].calculate = !m_rows[i].calculate;
}

WorkTotals WorkSummary::Totals(bool allRows) const
{
    WorkTotals t;
    for (const WorkRow& r : m_rows) {
        // allRows also includes hidden rows. Otherwise only the Calculate-marked rows count,
        // whether or not they are hidden.
        if (!allRows && !r.calculate)
            continue;
        t.amount += r.amount;
        t.discount += r.discount.value_or(Money());
        t.net += r.net;
        t.paid += r.paid.value_or(Money());
        t.balance += r.balance;
    }
    return t;
}

QString WorkSummary::TotalsLabel(const WorkTotals& t)
{
    return QStringLiteral("Amt:- ") + t.amount.ToString() + QStringLiteral("  | Dis:- ") +
           t.discount.ToString() + QStringLiteral("   | Net:- ") + t.net.ToString() +
           QStringLiteral("   | Paid:- ") + t.paid.ToString() + QStringLiteral(" | Bal:- ") +
           t.balance.ToString() + QLatin1Char(' ');
}

QString WorkSummary::SelectLabel(const WorkTotals& t)
{
    return QStringLiteral("Amount : ") + t.amount.ToString() + QStringLiteral(" &   Dis: ") +
           t.discount.ToString() + QStringLiteral("  Net : ") +
           QString::number(t.net.Whole(Money::Halves::AwayFromZero).Paise() / 100) +
           QStringLiteral("  Paid : ") + t.paid.ToString() + QStringLiteral("  Bal : ") +
           t.balance.ToString();
}

int WorkSummary::Find(int column, const QString& text)
{
    // Only the earlier matches of this column are cleared. A row keeps one foundColumn, so a match
    // in this column replaces a mark left by another column.
    for (WorkRow& r : m_rows)
        if (r.foundColumn == column)
            r.foundColumn = -1;
    if (text.isEmpty())
        return 0;
    for (WorkRow& r : m_rows)
        if (r.Text(column).contains(text, Qt::CaseInsensitive))
            r.foundColumn = column;
    // The matching rows move to the top and keep their order among themselves, as do the rows that
    // did not match. The returned count is how many rows now lead the grid.
    std::stable_partition(m_rows.begin(), m_rows.end(),
                          [column](const WorkRow& r) { return r.foundColumn == column; });
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [column](const WorkRow& r) { return r.foundColumn == column; }));
}

void WorkSummary::Sort(int column, bool ascending)
{
    // A stable sort keeps rows with equal keys in their current order, so an earlier sort or find
    // still orders the ties.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [column, ascending](const WorkRow& a, const WorkRow& b) {
                         return ascending ? Less(SortKey(a, column), SortKey(b, column))
                                          : Less(SortKey(b, column), SortKey(a, column));
                     });
}

void WorkSummary::Filter(int column, int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    // The current row's value, read before the sort moves it.
    const QString current = m_rows[row].Text(column);
    // The grid is sorted by the filter column, so the rows that are kept sit together.
    Sort(column, true);
    // Only the doctor-account column has green cells: the marks "Dr&Ac" saved.
    QSet<QString> kept;
    if (column == kWorkDrAcc)
        for (const WorkRow& r : m_rows)
            if (r.drAccSaved)
                kept.insert(r.Text(column));
    // When no row has a saved doctor mark, or the column is another one, only rows equal to the
    // current row's value stay visible.
    if (kept.isEmpty())
        kept.insert(current);
    for (WorkRow& r : m_rows)
        r.hidden = r.hidden || !kept.contains(r.Text(column));
}

void WorkSummary::RemoveFilter()
{
    for (WorkRow& r : m_rows)
        r.hidden = false;
}

bool WorkSummary::SaveDoctorMarks()
{
    std::vector<WorkRow*> changed;
    // Only rows whose mark differs from the one loaded are written. A row toggled twice is left
    // alone.
    for (WorkRow& r : m_rows)
        if (r.drAcc != r.drAccLoaded)
            changed.push_back(&r);
    const SaveResult result =
        RunSave(m_db, CurrentPrompter(), [&](Transaction&) -> std::optional<FieldProblem> {
            QStringList settled;
            QStringList moved;
            for (const WorkRow* r : changed) {
                // Held until the end, as the settlement holds it: a settlement
                // running at another workstation either finishes first (and is
                // seen below) or waits and then finds the mark changed.
                if (!m_db.LockRow(QStringLiteral("Booking"), QStringLiteral("BookingID"),
                                  r->bookingId)) {
                    moved << QString::number(r->regNo);
                    continue;
                }
                // A visit settled to its doctor keeps the mark its statement was made with.
                if (!m_db.FirstRow(QStringLiteral("SELECT 1 FROM DoctorRecord WHERE BookingID = ? "
                                                  "UNION ALL SELECT 1 FROM DrBillPayRec WHERE "
                                                  "BookingID = ?"),
                                   {r->bookingId, r->bookingId})
                         .isEmpty()) {
                    settled << QString::number(r->regNo);
                    continue;
                }
                // The update only applies while the stored mark still equals the one this row
                // loaded, so a change made meanwhile at another workstation is not overwritten.
                const int n = m_db.Execute(
                    QStringLiteral("UPDATE Booking SET DrAccView = ? WHERE BookingID = ? AND "
                                   "COALESCE(DrAccView, 0) = ?"),
                    {int(r->drAcc), r->bookingId, int(r->drAccLoaded)});
                // Another workstation may have set the very mark wanted here:
                // the visit then stands as the operator asked, no conflict.
                if (n != 1 && m_db.FirstRow(QStringLiteral("SELECT 1 FROM Booking WHERE "
                                                           "BookingID = ? AND "
                                                           "COALESCE(DrAccView, 0) = ?"),
                                            {r->bookingId, int(r->drAcc)})
                                  .isEmpty())
                    moved << QString::number(r->regNo);
            }
            // When any visit was refused, the problem returned carries the warning, whose text
            // tells the operator no mark was saved.
            if (settled.isEmpty() && moved.isEmpty())
                return std::nullopt;
            QStringList lines;
            if (!settled.isEmpty())
                lines << QStringLiteral("Settled in a doctor's account, the mark cannot change: "
                                        "RegNo ") +
                             settled.join(QStringLiteral(", "));
            if (!moved.isEmpty())
                lines << QStringLiteral("Changed or deleted at another workstation meanwhile: "
                                        "RegNo ") +
                             moved.join(QStringLiteral(", "));
            lines << QStringLiteral("No doctor-account mark was saved. Show the day again "
                                    "(Refresh) and mark once more.");
            return FieldProblem{QString(), lines.join(QLatin1Char('\n')), MessageIcon::Warning};
        });
    if (!result.saved)
        return false;
    // Every row now takes its current mark as both loaded and saved, so Filter's green cells on
    // the DrAcc column follow the marks just written.
    for (WorkRow& r : m_rows) {
        r.drAccLoaded = r.drAcc;
        r.drAccSaved = r.drAcc;
    }
    return true;
}

bool WorkSummary::Delete(const Session& session, int row,
                         const std::function<bool(qint64 bookingId)>& removeVisit)
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[row].bookingId <= 0)
        return false;
    // Only an administrator may delete. Any other session sees kWorkOnlyAdminDeletes and nothing
    // changes.
    if (!session.IsAdmin()) {
        ShowMessage(kWorkOnlyAdminDeletes);
        return false;
    }
    const WorkRow& r = m_rows[row];
    if (!Ask(QStringLiteral("RegNo  :-  ") + QString::number(r.regNo) +
                 QStringLiteral("Patient :- ") + r.patient,
             QStringLiteral("Delete")))
        return false;
    const qint64 id = r.bookingId;
    // The removeVisit callback does the deleting. When it answers false, the grid keeps the row.
    if (!removeVisit(id))
        return false;
    // The row goes at once; the screen reads the day again after.
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [id](const WorkRow& w) { return w.bookingId == id; }),
                 m_rows.end());
    return true;
}

QHash<QString, QString> WorkSummary::DayReportFormulas(int row) const
{
    QStringList filters;
    // With no centre and a row of Reg No 12, Filters reads "All centres, from Reg No 12". Without
    // a valid row, only the centre part appears.
    filters << (m_centre.isEmpty() ? QStringLiteral("All centres")
                                   : QStringLiteral("Centre ") + m_centre);
    if (row >= 0 && row < int(m_rows.size()))
        filters << QStringLiteral("from Reg No %1").arg(m_rows[row].regNo);
    return {{QStringLiteral("Period"), m_day.toString(QStringLiteral("dd/MMM/yyyy"))},
            {QStringLiteral("Filters"), filters.join(QStringLiteral(", "))}};
}

ReportData WorkSummary::DaySlipRows(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    const WorkRow& from = m_rows[row];
    // Visits are taken from the chosen row's RegNo and BookingID onward, for the same day and
    // centre as the grid. Tests here come from PatientTest.Tests, while the grid shows
    // TestsInitial.
    QString sql = QStringLiteral(
        "SELECT b.BookingID AS BookingID, b.RegNo AS RegNo, b.Prefix AS Prefix, "
        "b.Patient AS Patient, b.AgeYear AS AgeYear, b.Sex AS Sex, b.Doctor AS Doctor, "
        "b.CentreCode AS CentreCode, b.Amount AS Amount, "
        "(SELECT SUM(r.DiscountAmount) FROM Receipt r WHERE r.BookingID = b.BookingID "
        " AND COALESCE(r.IsCancel, 0) = 0) AS Dis, "
        "(SELECT SUM(r.paid) FROM Receipt r WHERE r.BookingID = b.BookingID "
        " AND COALESCE(r.IsCancel, 0) = 0) AS Paid, "
        "(SELECT MAX(p.Tests) FROM PatientTest p WHERE p.BookingID = b.BookingID) AS Tests "
        "FROM Booking b WHERE b.Dated >= ? AND b.Dated < ? AND b.RegNo >= ? AND b.BookingID >= ?");
    QVariantList params{m_db.Bindable(m_day), m_db.Bindable(m_day.addDays(1)), from.regNo,
                        from.bookingId};
    if (!m_centre.isEmpty()) {
        sql += QStringLiteral(" AND UPPER(b.CentreCode) = UPPER(?)");
        params << m_centre;
    }
    sql += QStringLiteral(" ORDER BY b.RegNo, b.BookingID");
    std::vector<std::vector<QVariant>> rows;
    QSqlQuery q = m_db.Exec(sql, params);
    while (q.next()) {
        const Money amount = Money::FromVariant(q.value(8));
        const Money dis = Money::FromVariant(q.value(9));
        const Money paid = Money::FromVariant(q.value(10));
        // Balance is worked out here as amount less discount less paid, and not read from the grid
        // rows.
        const Money balance = amount - dis - paid;
        rows.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                        q.value(6), q.value(7), amount.Rupees(), dis.Rupees(), paid.Rupees(),
                        balance.Rupees(), q.value(11).toString()});
    }
    // The names and kinds must stay in the same order as the values pushed for each row above:
    // thirteen of each, with Tests last as a memo.
    return ReportData({QStringLiteral("BookingID"), QStringLiteral("RegNo"),
                       QStringLiteral("Prefix"), QStringLiteral("Patient"),
                       QStringLiteral("AgeYear"), QStringLiteral("Sex"), QStringLiteral("Doctor"),
                       QStringLiteral("CentreCode"), QStringLiteral("Amount"),
                       QStringLiteral("Dis"), QStringLiteral("Paid"), QStringLiteral("Balance"),
                       QStringLiteral("Tests")},
                      {FieldKind::Number, FieldKind::Number, FieldKind::String, FieldKind::String,
                       FieldKind::Number, FieldKind::String, FieldKind::String, FieldKind::String,
                       FieldKind::Number, FieldKind::Number, FieldKind::Number, FieldKind::Number,
                       FieldKind::Memo},
                      std::move(rows));
}

ReportData WorkSummary::SheetRows(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    // Only booked test items with an ISN that is neither blank nor a lone "." are included. Rows
    // start from the chosen RegNo and, unlike the other sheets, are not limited by BookingID.
    QString sql = QStringLiteral(
        "SELECT b.RegNo AS RegNo, b.Patient AS Patient, b.AgeYear AS AgeYear, b.Sex AS Sex, "
        "b.CentreCode AS CentreCode, i.TestCode AS TestCode, ti.ItemOrder AS ItemOrder, "
        "ti.Item AS Item, ti.ISN AS ISN, ti.Unit AS Unit "
        "FROM Booking b INNER JOIN BookingItem i ON i.BookingID = b.BookingID "
        "INNER JOIN TestItem ti ON ti.TestID = i.TestID "
        "WHERE b.Dated >= ? AND b.Dated < ? AND b.RegNo >= ? "
        "AND TRIM(COALESCE(ti.ISN, '')) <> '' AND TRIM(ti.ISN) <> '.'");
    QVariantList params{m_db.Bindable(m_day), m_db.Bindable(m_day.addDays(1)), m_rows[row].regNo};
    if (!m_centre.isEmpty()) {
        sql += QStringLiteral(" AND UPPER(b.CentreCode) = UPPER(?)");
        params << m_centre;
    }
    sql += QStringLiteral(" ORDER BY b.RegNo, COALESCE(i.ItemOrder, 0), COALESCE(ti.ItemOrder, 0)");
    return report::RunReportQuery(m_db, {sql, params});
}

ReportData WorkSummary::Sheet1Rows(int row, bool testSequence) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    const WorkRow& from = m_rows[row];
    // Only tests with a non-blank PCode are included.
    QString sql = QStringLiteral(
        "SELECT b.RegNo AS RegNo, b.Patient AS Patient, b.AgeYear AS AgeYear, b.Sex AS Sex, "
        "b.Doctor AS Doctor, b.CentreCode AS CentreCode, t.TestCode AS TestCode, "
        "t.TestName AS TestName, t.PCode AS PCode, g.GroupName AS GroupName "
        "FROM Booking b INNER JOIN BookingItem i ON i.BookingID = b.BookingID "
        "INNER JOIN Test t ON t.TestID = i.TestID "
        "LEFT JOIN TestGroup g ON g.GroupID = t.GroupID "
        "WHERE b.Dated >= ? AND b.Dated < ? AND b.RegNo >= ? AND b.BookingID >= ? "
        "AND TRIM(COALESCE(t.PCode, '')) <> ''");
    QVariantList params{m_db.Bindable(m_day), m_db.Bindable(m_day.addDays(1)), from.regNo,
                        from.bookingId};
    if (!m_centre.isEmpty()) {
        sql += QStringLiteral(" AND UPPER(b.CentreCode) = UPPER(?)");
        params << m_centre;
    }
    // When testSequence is set, tests are ordered by their TestSno inside each group, ahead of the
    // booked item order.
    sql += QStringLiteral(" ORDER BY b.RegNo, COALESCE(g.GroupSNo, 0), ") +
           (testSequence ? QStringLiteral("COALESCE(t.TestSno, 0), ") : QString()) +
           QStringLiteral("COALESCE(i.ItemOrder, 0)");
    return report::RunReportQuery(m_db, {sql, params});
}

ReportData WorkSummary::SummaryRows(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    // The rows come from TestwisePatientRows for the grid's day and centre, starting at the chosen
    // row's RegNo.
    return TestwisePatientRows(m_db, m_day, m_rows[row].regNo, m_centre);
}

} // namespace zemlo::reporting
