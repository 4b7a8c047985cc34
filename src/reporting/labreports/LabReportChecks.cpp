/*
 * Answers yes/no, text or ID questions about one booking, each with read-only queries, turning
 * every DbError into false, empty or 0 instead of letting it escape. FirstText and Finds wrap the
 * queries and catch the errors; kSpecial is an SQL fragment appended to each query that keeps only
 * tests with a special template. SpecialGroups combines one grouped query with a
 * PrintSpecialReport call per group.
 */
#include "LabReportChecks.h"

#include "ReportData.h"
#include "ReportError.h"

namespace zemlo::reporting {

namespace {

// A test with a template of its own, on both engines.
const QString kSpecial = QStringLiteral("TRIM(COALESCE(t.SpecialReport, '')) <> ''");

// The first value of the first row as text; empty for none, for Null and
// for a read that failed.
QString FirstText(const Database& db, const QString& sql, const QVariantList& params)
{
    // Only DbError is caught; the returned text is trimmed.
    try {
        QSqlQuery q = db.Exec(sql, params);
        return q.next() ? q.value(0).toString().trimmed() : QString();
    } catch (const DbError&) {
        return {};
    }
}

bool Finds(const Database& db, const QString& sql, const QVariantList& params)
{
    try {
        // True as soon as one row exists; its values are not read.
        return db.Exec(sql, params).next();
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

bool ValidPrint(const Database& db, qint64 bookingId)
{
    return Finds(db, QStringLiteral("SELECT 1 FROM TestResult WHERE BookingID = ? LIMIT 1"),
                 {bookingId});
}

// MAX collapses several matching centres into one name, and gives Null, hence empty, when no
// centre matches.
QString CentreResultFile(const Database& db, qint64 bookingId)
{
    // Centre codes compare ignoring case, as the booking screen compares them.
    return FirstText(
        db,
        QStringLiteral("SELECT MAX(TRIM(c.ReportFileName)) FROM Booking b "
                       "INNER JOIN Centre c ON UPPER(c.CentreCode) = UPPER(b.CentreCode) "
                       "WHERE b.BookingID = ?"),
        {bookingId});
}

bool IsSpecialReport(const Database& db, qint64 bookingId)
{
    return Finds(db,
                 QStringLiteral("SELECT 1 FROM TestResult tr INNER JOIN Test t ON t.TestID = "
                                "tr.TestID WHERE tr.BookingID = ? AND ") +
                     kSpecial + QStringLiteral(" LIMIT 1"),
                 {bookingId});
}

QString PrintSpecialReport(const Database& db, qint64 bookingId, qint64 groupId)
{
    // When a group's tests name different templates, MIN picks one: the lowest in the database's
    // string order.
    return FirstText(db,
                     QStringLiteral("SELECT MIN(TRIM(t.SpecialReport)) FROM TestResult tr "
                                    "INNER JOIN Test t ON t.TestID = tr.TestID "
                                    "WHERE tr.BookingID = ? AND t.GroupID = ? AND ") +
                         kSpecial,
                     {bookingId, groupId});
}

bool ISReportReady(const Database& db, const QString& query)
{
    // A blank query is rejected before parsing.
    if (query.trimmed().isEmpty())
        return false;
    try {
        const report::BoundQuery bound = report::ParseReportQuery(db, query);
        if (bound.sql.trimmed().isEmpty())
            return false;
        // The parsed SQL is wrapped as a subquery with LIMIT 1, so only the existence of a row is
        // tested, with the parameters ParseReportQuery bound.
        return db
            .Exec(QStringLiteral("SELECT 1 FROM (") + bound.sql + QStringLiteral(") q LIMIT 1"),
                  bound.params)
            .next();
    } catch (const report::ReportError&) {
        return false;
    } catch (const DbError&) {
        return false;
    }
}

std::vector<SpecialGroup> SpecialGroups(const Database& db, qint64 bookingId)
{
    std::vector<SpecialGroup> groups;
    try {
        // Groups come from booked items, not stored results, ordered by GroupSNo with a missing
        // number taken as 0 and ties broken by GroupID.
        QSqlQuery q = db.Exec(
            QStringLiteral("SELECT g.GroupID, MIN(g.GroupName), MIN(COALESCE(g.GroupSNo, 0)) "
                           "FROM BookingItem i INNER JOIN Test t ON t.TestID = i.TestID "
                           "INNER JOIN TestGroup g ON g.GroupID = t.GroupID "
                           "WHERE i.BookingID = ? AND ") +
                kSpecial +
                QStringLiteral(" GROUP BY g.GroupID ORDER BY MIN(COALESCE(g.GroupSNo, 0)), "
                               "g.GroupID"),
            {bookingId});
        while (q.next())
            groups.push_back({q.value(0).toLongLong(), q.value(1).toString(), QString()});
    } catch (const DbError&) {
        return {};
    }
    // Templates are looked up after the grouped query is read; PrintSpecialReport reads stored
    // results, so a group that is booked but has no results gets an empty templateName.
    for (SpecialGroup& g : groups)
        g.templateName = PrintSpecialReport(db, bookingId, g.groupId);
    return groups;
}

qint64 HaemogramGroup(const Database& db, qint64 bookingId)
{
    // The name is compared trimmed and uppercased, so " Haemogram " matches; MIN picks the lowest
    // GroupID when several match, and an empty answer converts to 0.
    return FirstText(db,
                     QStringLiteral("SELECT MIN(g.GroupID) FROM TestResult tr "
                                    "INNER JOIN Test t ON t.TestID = tr.TestID "
                                    "INNER JOIN TestGroup g ON g.GroupID = t.GroupID "
                                    "WHERE tr.BookingID = ? AND UPPER(TRIM(g.GroupName)) = ?"),
                     {bookingId, QStringLiteral("HAEMOGRAM")})
        .toLongLong();
}

} // namespace zemlo::reporting
