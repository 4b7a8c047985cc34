/*
 * Backs the booking screen's small reads and writes against the database. Each write runs a single
 * bound statement inside a Transaction and commits it. Each read binds its values instead of
 * splicing them into the SQL text. Both doctor lookups share ReadDoctor, so their SELECT column
 * order must match it. The browse lists come back as BrowseQuery values (SQL, bound values, title)
 * for the caller to run. The slip SQL is kept once with a named ":id": BookingSlipQuery hands it
 * to the renderer with a "<Prm>id=" suffix, and SlipHasRows turns it into a positional query and
 * runs it itself.
 */
#include "BookingDesk.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

// Inner joins on BookingItem, Test and PatientTest give a row only for an item whose test still
// exists on a booking that has a PatientTest row, ordered by ItemOrder.
const QString kSlipSql = QStringLiteral(
    "SELECT Booking.*, BookingItem.ItemOrder, BookingItem.DelivaryDate, Test.TestCode, "
    "Test.TestName, Test.Rate, PatientTest.Tests, PatientTest.TestsInitial "
    "FROM ((Booking INNER JOIN BookingItem ON Booking.BookingID = BookingItem.BookingID) "
    "INNER JOIN Test ON BookingItem.TestID = Test.TestID) "
    "INNER JOIN PatientTest ON Booking.BookingID = PatientTest.BookingID "
    "WHERE Booking.BookingID = :id ORDER BY BookingItem.ItemOrder");

// Reads only the next row, with columns in the order DoctorID, DoctorCode, Doctor, PatientType,
// and gives nothing when the query has no row.
std::optional<DoctorPick> ReadDoctor(QSqlQuery& q)
{
    if (!q.next())
        return std::nullopt;
    DoctorPick d;
    d.doctorId = q.value(0).toLongLong();
    d.doctorCode = q.value(1).toString();
    d.doctor = q.value(2).toString();
    // A type that is empty after trimming (for example "  ") becomes "Referred".
    d.patientType = q.value(3).toString().trimmed();
    if (d.patientType.isEmpty())
        d.patientType = QStringLiteral("Referred");
    return d;
}

} // namespace

// The session is set only after Commit returns, so a thrown DbError leaves it unchanged. The count
// of changed rows is not checked, so a key with no MasterList row still changes the session.
void StoreSwitch(Database& db, Session& session, const QString& key, bool on)
{
    Transaction tx(db);
    db.Execute(QStringLiteral("UPDATE MasterList SET FldValue = ? WHERE FldName = ?"),
               {on ? QStringLiteral("1") : QStringLiteral("0"), key});
    tx.Commit();
    session.Settings.Set(key, on ? 1 : 0);
}

std::optional<VisitAddress> ReadVisitAddress(const Database& db, qint64 bookingId)
{
    const QVariantList row = db.FirstRow(
        QStringLiteral("SELECT Add1, Add2, Mob, Email FROM Booking WHERE BookingID = ?"),
        {bookingId});
    // FirstRow answers an empty list when no booking has that id.
    if (row.isEmpty())
        return std::nullopt;
    // The SELECT order Add1, Add2, Mob, Email matches the struct's field order.
    return VisitAddress{row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString()};
}

bool UpdateVisitAddress(Database& db, qint64 bookingId, const VisitAddress& address)
{
    Transaction tx(db);
    // Execute's count is 0 when no booking has the id; the transaction is still committed, and the
    // function answers false.
    const int changed =
        db.Execute(QStringLiteral("UPDATE Booking SET Add1 = ?, Add2 = ?, Mob = ?, "
                                  "Email = ? WHERE BookingID = ?"),
                   {address.add1, address.add2, address.mob, address.email, bookingId});
    tx.Commit();
    return changed > 0;
}

std::optional<DoctorPick> FindDoctor(const Database& db, const QString& code)
{
    // Both sides are upper-cased and the typed code is trimmed, so " dr1 " matches "DR1". When
    // several codes match, ORDER BY DoctorID makes the lowest id win.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT DoctorID, DoctorCode, Doctor, PatientType FROM "
                                         "Doctor WHERE UPPER(DoctorCode) = ? ORDER BY DoctorID"),
                          {code.trimmed().toUpper()});
    return ReadDoctor(q);
}

std::optional<DoctorPick> DoctorById(const Database& db, qint64 doctorId)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT DoctorID, DoctorCode, Doctor, PatientType FROM "
                                         "Doctor WHERE DoctorID = ?"),
                          {doctorId});
    return ReadDoctor(q);
}

QString SexOfPrefix(const Database& db, const QString& prefix)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT Sex FROM prefix WHERE UPPER(prefix) = ?"),
                          {prefix.trimmed().toUpper()});
    // Only the first matching prefix row is read; an unknown prefix gives an empty QString.
    return q.next() ? q.value(0).toString() : QString();
}

void AddSampleByName(Database& db, const QString& name)
{
    // Trimming and the apostrophe swap happen before the empty check, so a name of only spaces
    // opens no transaction. No duplicate check is made.
    QString item = name.trimmed();
    item.replace(QLatin1Char('\''), QLatin1Char('`'));
    if (item.isEmpty())
        return;
    Transaction tx(db);
    db.Execute(QStringLiteral("INSERT INTO ComboList (ComboItem, ComboGp) VALUES (?, 'SampleBy')"),
               {item});
    tx.Commit();
}

BrowseQuery RecordNoList(const Database& db, const QDate& day)
{
    // The half-open range [day, day + 1) takes in every time on that day. DISTINCT lists each
    // record number once, and NULL or empty ones are left out.
    return {QStringLiteral("SELECT DISTINCT CareOf AS Identity FROM Booking WHERE Dated >= ? AND "
                           "Dated < ? AND CareOf IS NOT NULL AND CareOf <> '' ORDER BY CareOf"),
            {db.Bindable(day), db.Bindable(day.addDays(1))},
            QStringLiteral("Identity List")};
}

BrowseQuery PatientHistoryList(qint64 crNo)
{
    // The CR number is bound and visits come latest first. The title keeps its trailing space as
    // written.
    return {QStringLiteral("SELECT BookingID, Dated, CRNo, Patient, Doctor FROM Booking WHERE CRNo "
                           "= ? ORDER BY Dated DESC"),
            {crNo},
            QStringLiteral("Patient History ")};
}

BrowseQuery DiagnoseList()
{
    // Each distinct non-empty diagnosis is listed once; the title "Attended By" is used as it
    // stands.
    return {QStringLiteral("SELECT DISTINCT Diagnose FROM Booking WHERE Diagnose IS NOT NULL AND "
                           "Diagnose <> '' ORDER BY Diagnose"),
            {},
            QStringLiteral("Attended By")};
}

QString BookingSlipQuery(qint64 bookingId)
{
    // For id 12 this gives kSlipSql with ":id" untouched, followed by "<Prm>id=12".
    return kSlipSql + QStringLiteral("<Prm>id=") + QString::number(bookingId);
}

bool SlipHasRows(const Database& db, qint64 bookingId)
{
    // An id of 0 answers false without querying.
    if (bookingId == 0)
        return false;
    QString sql = kSlipSql;
    // kSlipSql holds ":id" once, and swapping it for "?" lets db.Exec bind the id by position.
    sql.replace(QStringLiteral(":id"), QStringLiteral("?"));
    QSqlQuery q = db.Exec(sql, {bookingId});
    // Stops at the first row; the remaining rows are not read.
    return q.next();
}

} // namespace zemlo::frontdesk
