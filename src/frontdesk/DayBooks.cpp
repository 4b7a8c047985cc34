/*
 * Builds the day register and the day account from the database and saves which visits the day
 * account counts. LoadDayRegister picks one of three queries by BillFilter and sums amounts as it
 * reads. LoadDayAccount reads the ledger view with a flag for visits already in DayAcReport.
 * DayAccountTotals sums the marked rows, and SaveDayAccount rewrites DayAcReport for the listed
 * visits. A visit is listed only when it has a PatientTest row (register) or a rptPatientLedger
 * row (account) to join.
 */
#include "DayBooks.h"

#include <QLocale>
#include <QSqlQuery>

namespace zemlo::frontdesk {

DayRegister LoadDayRegister(const Database& db, const QDate& day, BillFilter filter)
{
    QString sql;
    QVariantList params{day};
    switch (filter) {
    case BillFilter::All:
        sql = QStringLiteral("SELECT b.BookingID, b.BookingCode, b.Patient, b.Doctor, p.Tests, "
                             "b.Amount FROM Booking b INNER JOIN PatientTest p ON p.BookingID = "
                             "b.BookingID WHERE b.Dated = ? ORDER BY b.BookingCode, b.BookingID");
        break;
    // Billed reads Bill instead of Booking, so the code, patient, doctor and amount come from the
    // bills dated that day.
    case BillFilter::Billed:
        sql = QStringLiteral("SELECT b.BookingID, b.BookingCode, b.Patient, b.Doctor, p.Tests, "
                             "b.Amount FROM Bill b INNER JOIN PatientTest p ON p.BookingID = "
                             "b.BookingID WHERE b.Dated = ? ORDER BY b.BookingCode, b.BookingID");
        break;
    // NULL BookingIDs are left out of the subquery because a NULL inside NOT IN makes the
    // comparison unknown and would drop every row.
    case BillFilter::Unbilled:
        sql = QStringLiteral("SELECT b.BookingID, b.BookingCode, b.Patient, b.Doctor, p.Tests, "
                             "b.Amount FROM Booking b INNER JOIN PatientTest p ON p.BookingID = "
                             "b.BookingID WHERE b.Dated = ? AND b.BookingID NOT IN (SELECT "
                             "BookingID FROM Bill WHERE Dated = ? AND BookingID IS NOT NULL) "
                             "ORDER BY b.BookingCode, b.BookingID");
        // The day is bound twice: once for the booking date and once for the bill date in the
        // subquery.
        params << day;
        break;
    }
    DayRegister out;
    QSqlQuery q = db.Exec(sql, params);
    while (q.next()) {
        DayRegisterRow r{q.value(0).toLongLong(), q.value(1).toLongLong(),
                         q.value(2).toString(),   q.value(3).toString(),
                         q.value(4).toString(),   Money::FromVariant(q.value(5))};
        // The total covers only the listed rows, so it stays zero for an empty day.
        out.total += r.amount;
        out.rows.push_back(r);
    }
    return out;
}

QString DayRegisterTotalText(Money total)
{
    return QStringLiteral("Total Amount (Rs.) : ") + total.ToString();
}

std::vector<DayAccountRow> LoadDayAccount(const Database& db, const QDate& day, bool savedOnly)
{
    QString sql = QStringLiteral(
        "SELECT l.BookingID, l.BookingCode, l.Patient, b.Doctor, l.Amount, l.TDiscount, "
        "l.DiscountBy, l.Net, l.Tpaid, l.Balance, l.Tests, CASE WHEN d.BookingID IS NULL THEN 0 "
        "ELSE 1 END FROM (Booking b INNER JOIN rptPatientLedger l ON b.BookingID = l.BookingID) "
        "LEFT JOIN DayAcReport d ON b.BookingID = d.BookingID WHERE b.Dated = ?");
    // This filter must be appended before ORDER BY. The LEFT JOIN gives a NULL d.BookingID for
    // visits not yet saved, which is also what sets the stored flag to 0.
    if (savedOnly)
        sql += QStringLiteral(" AND d.BookingID IS NOT NULL");
    sql += QStringLiteral(" ORDER BY l.BookingCode, l.BookingID");
    std::vector<DayAccountRow> rows;
    QSqlQuery q = db.Exec(sql, {day});
    while (q.next()) {
        DayAccountRow r;
        r.bookingId = q.value(0).toLongLong();
        r.bookingCode = q.value(1).toLongLong();
        r.patient = q.value(2).toString();
        r.doctor = q.value(3).toString();
        r.amount = Money::FromVariant(q.value(4));
        r.discount = Money::FromVariant(q.value(5));
        r.discountBy = q.value(6).toString();
        r.net = Money::FromVariant(q.value(7));
        r.paid = Money::FromVariant(q.value(8));
        r.balance = Money::FromVariant(q.value(9));
        r.tests = q.value(10).toString();
        r.stored = q.value(11).toInt() == 1;
        // Every loaded row starts counted, whether or not it was stored.
        r.marked = true;
        rows.push_back(r);
    }
    return rows;
}

QString DayAccountTotals(const std::vector<DayAccountRow>& rows)
{
    Money a, n, p, b;
    // Unmarked rows are left out of all four sums: with nets of 100 and 50 and the second row
    // unmarked, Net covers only the 100.
    for (const DayAccountRow& r : rows)
        if (r.marked) {
            a += r.amount;
            n += r.net;
            p += r.paid;
            b += r.balance;
        }
    return QStringLiteral(
               "Amount : %1      | Net : %2      | Paid : %3      | Bal : %4      (Rs.) ")
        .arg(a.ToString(), n.ToString(), p.ToString(), b.ToString());
}

SaveResult SaveDayAccount(Database& db, Prompter& prompter, const std::vector<DayAccountRow>& rows)
{
    // An empty list returns a default result without opening a transaction or showing a message.
    if (rows.empty())
        return {};
    const SaveResult r = RunSave(db, prompter, [&](Transaction&) -> std::optional<FieldProblem> {
        // Two workstations saving the day account at once take turns.
        db.NextNumber(QStringLiteral("DayAcReport"), QStringLiteral("BookingID"));
        for (const DayAccountRow& row : rows) {
            // Each listed visit is removed first and only the marked ones are reinserted, so
            // unmarking a row takes it out. Visits not in the list keep their rows, and a zero
            // BookingID is never inserted.
            db.Execute(QStringLiteral("DELETE FROM DayAcReport WHERE BookingID = ?"),
                       {row.bookingId});
            if (row.marked && row.bookingId != 0)
                db.Execute(QStringLiteral("INSERT INTO DayAcReport (BookingID) VALUES (?)"),
                           {row.bookingId});
        }
        return std::nullopt;
    });
    // The confirmation is shown only after the transaction has committed.
    if (r.saved)
        prompter.show({QStringLiteral("Save Records in Doctor Account "), QString(),
                       MessageIcon::Information, MessageButtons::Ok});
    return r;
}

QString DayAccountPrintQuery(const QDate& day)
{
    // The Owner subquery takes the first owner row by CCode and joins it to every line on 1 = 1;
    // the LEFT JOIN keeps the lines when Owner is empty. The date after the <Prm>day= marker is
    // formatted in the C locale, so the month abbreviation does not depend on the system language.
    return QStringLiteral(
               "SELECT l.BookingID, l.Dated, l.BookingCode, l.Patient, l.Doctor, l.Amount, "
               "l.TDiscount, "
               "l.Net, l.Tpaid, l.Balance, l.Tests, o.FirmName, o.OwnAdd1, o.OwnAdd2, o.OwnPhone1 "
               "FROM "
               "rptPatientLedger l INNER JOIN DayAcReport d ON d.BookingID = l.BookingID LEFT JOIN "
               "(SELECT FirmName, OwnAdd1, OwnAdd2, OwnPhone1 FROM Owner ORDER BY CCode LIMIT 1) o "
               "ON "
               "1 = 1 WHERE l.Dated = :day ORDER BY l.BookingCode, l.BookingID<Prm>day=") +
           QLocale::c().toString(day, QStringLiteral("dd/MMM/yyyy"));
}

bool HasDayAccount(const Database& db, const QDate& day)
{
    // One matching row is enough, and FirstRow returns an empty result when there is none.
    return !db.FirstRow(QStringLiteral("SELECT 1 FROM Booking b INNER JOIN DayAcReport d ON "
                                       "d.BookingID = b.BookingID WHERE b.Dated = ?"),
                        {day})
                .isEmpty();
}

} // namespace zemlo::frontdesk
