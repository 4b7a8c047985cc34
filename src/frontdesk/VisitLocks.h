#pragma once
// The locks that stop changes to a stored visit once money has been taken or
// reports have been printed. The same rules hold on every way a visit is
// opened, at its save (checked again inside the saving transaction, so a
// receipt or a printout made meanwhile counts) and at its deletion:
//
//  - receipt lock (RECEIPT CONTROLLING 1): the visit has a live receipt
//    (Receipt.IsCancel 0). Nobody may change it until its receipts are
//    cancelled; the screen shows kReceiptLockMessage and clears itself;
//  - printed-test lock: a test of the visit is printed (BookingItem.IsPrinted
//    1) and the user is not "Admin". The screen locks its fields and
//    disables Save, Delete, Insert Row and Delete Row; a save is refused
//    with kPrintedLockMessage.
//
// "Admin" is the stored user code "Admin", compared exactly, everywhere
// (the delete check included).

#include "Database.h"
#include "Session.h"

namespace zemlo::frontdesk {

inline const QString kReceiptLockMessage =
    QStringLiteral("Please Cancel The Receipt \r\nThan you can modify the Booking");
inline const QString kPrintedLockMessage = QStringLiteral("Sorry.... Entry Can`t Modify");

// The user who passes the printed-test lock and may delete visits.
bool IsAdminUser(const QString& userCode);

// Queries on the stored visit; each throws DbError.
bool HasLiveReceipt(const Database& db, qint64 bookingId);
bool HasPrintedTest(const Database& db, qint64 bookingId);
bool HasBill(const Database& db, qint64 bookingId);
// Every test of the visit is printed (and it has at least one).
bool FullyPrinted(const Database& db, qint64 bookingId);

struct VisitLocks
{
    bool receipt = false; // a live receipt, with RECEIPT CONTROLLING on
    bool printed = false; // a printed test, for a user other than "Admin"
    bool any() const { return receipt || printed; }
};

// The locks of a stored visit for the session's user. Throws DbError.
VisitLocks LocksOf(const Database& db, qint64 bookingId, const Session& session);

} // namespace zemlo::frontdesk
