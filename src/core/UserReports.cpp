/*
 * Builds the user report queries in the renderer's "SQL<Prm>name=value" form and counts the audit
 * rows those queries would find. Both report texts carry their dates as dd/MM/yyyy values, and the
 * Log report adds one named parameter per chosen user. The count does not parse that text: it
 * repeats the same period and user filter as its own statement, with positional parameters bound
 * directly.
 */
#include "UserReports.h"

namespace zemlo {

namespace {

// Both ends of the period use this one text form, so the renderer receives them alike.
QString Day(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

const char kLogColumns[] = "SELECT Log.LogID, Log.Dated, Log.BookingID, Log.RegNo, Log.LogUser, "
                           "Log.Tracking, Log.TestList FROM Log";

// " AND LogUser IN (:u0, :u1)" and "u0=A,u1=B".
void UserCondition(const QStringList& users, QString* where, QStringList* values)
{
    // With no users, no condition is added, so the report covers every user's rows.
    if (users.isEmpty())
        return;
    QStringList names;
    for (int i = 0; i < users.size(); ++i) {
        // Each user gets a numbered name, so two users give ":u0, :u1" in the statement and
        // "u0=A,u1=B" in the values.
        names << QStringLiteral(":u%1").arg(i);
        *values << QStringLiteral("u%1=%2").arg(i).arg(users[i]);
    }
    *where += QStringLiteral(" AND Log.LogUser IN (%1)").arg(names.join(QStringLiteral(", ")));
}

} // namespace

QString UserDayReportQuery(const QDate& from, const QDate& to)
{
    return QStringLiteral("SELECT Booking.Dated, Booking.BookingCode, Booking.Prefix, "
                          "Booking.Patient, Work.Booking, Work.TestResult, Work.Printing "
                          "FROM Booking INNER JOIN Work ON Booking.BookingID = Work.BookingID "
                          "WHERE Booking.Dated BETWEEN :fromdate AND :todate "
                          "ORDER BY Booking.Dated, Booking.BookingCode"
                          "<Prm>fromdate=%1,todate=%2")
        .arg(Day(from), Day(to));
}

QString DayModifyReportQuery(const QDate& from, const QDate& to, const QStringList& users)
{
    QString where = QStringLiteral(" WHERE Log.Dated BETWEEN :fromdate AND :todate");
    QStringList values = {QStringLiteral("fromdate=") + Day(from),
                          QStringLiteral("todate=") + Day(to)};
    UserCondition(users, &where, &values);
    // The values follow "<Prm>" joined by commas: the two dates first, then any user values.
    return QLatin1String(kLogColumns) + where + QStringLiteral(" ORDER BY Log.Dated, Log.LogID") +
           QStringLiteral("<Prm>") + values.join(QLatin1Char(','));
}

int DayModifyRowCount(const Database& db, const QDate& from, const QDate& to,
                      const QStringList& users)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM Log WHERE Dated BETWEEN ? AND ?");
    QVariantList params = {db.Bindable(from), db.Bindable(to)};
    // This mirrors UserCondition with one "?" per user, so the count matches the report's rows for
    // the same users.
    if (!users.isEmpty()) {
        QStringList marks;
        for (const QString& user : users) {
            marks << QStringLiteral("?");
            params << user;
        }
        sql += QStringLiteral(" AND LogUser IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    QSqlQuery q = db.Exec(sql, params);
    // A query that returns no row gives 0.
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace zemlo
