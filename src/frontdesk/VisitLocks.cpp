/*
 * Answers lock questions about a stored visit by asking whether matching rows exist in Receipt,
 * BookingItem or Bill, each through the Any helper. LocksOf then combines two of those answers
 * with the session's RECEIPT CONTROLLING setting and user code to fill a VisitLocks.
 */
#include "VisitLocks.h"

#include "Constants.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

// True when the query returns at least one row; `sql` must bind the booking id as its only
// parameter.
bool Any(const Database& db, const QString& sql, qint64 bookingId)
{
    QSqlQuery q = db.Exec(sql, {bookingId});
    return q.next();
}

} // namespace

bool IsAdminUser(const QString& userCode)
{
    return userCode == kAdminUser;
}

bool HasLiveReceipt(const Database& db, qint64 bookingId)
{
    // A NULL IsCancel counts as live, so a receipt stored without the flag still locks.
    return Any(db,
               QStringLiteral("SELECT 1 FROM Receipt WHERE BookingID = ? AND "
                              "(IsCancel = 0 OR IsCancel IS NULL)"),
               bookingId);
}

bool HasPrintedTest(const Database& db, qint64 bookingId)
{
    return Any(db,
               QStringLiteral("SELECT 1 FROM BookingItem WHERE BookingID = ? AND IsPrinted = 1"),
               bookingId);
}

bool HasBill(const Database& db, qint64 bookingId)
{
    return Any(db, QStringLiteral("SELECT 1 FROM Bill WHERE BookingID = ?"), bookingId);
}

bool FullyPrinted(const Database& db, qint64 bookingId)
{
    // MIN of COALESCE(IsPrinted, 0) is 1 only when every item is printed, and NULL counts as
    // unprinted (items 1, 1, NULL give 0). COUNT(*) > 0 rules out a visit with no items, whose MIN
    // is NULL.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT MIN(COALESCE(IsPrinted, 0)), COUNT(*) FROM "
                                         "BookingItem WHERE BookingID = ?"),
                          {bookingId});
    return q.next() && q.value(1).toLongLong() > 0 && q.value(0).toInt() == 1;
}

VisitLocks LocksOf(const Database& db, qint64 bookingId, const Session& session)
{
    VisitLocks locks;
    // Id 0 is an unsaved visit: no locks and no queries.
    if (bookingId == 0)
        return locks;
    // The setting is tested first, so the receipt query runs only when it is on.
    locks.receipt =
        session.Settings.On(QStringLiteral("RECEIPT CONTROLLING")) && HasLiveReceipt(db, bookingId);
    // An admin user skips the printed query altogether.
    locks.printed = !IsAdminUser(session.UserCode) && HasPrintedTest(db, bookingId);
    return locks;
}

} // namespace zemlo::frontdesk
