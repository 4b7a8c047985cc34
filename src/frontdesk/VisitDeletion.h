#pragma once
// The one rule that deletes visits. Booking's "&Delete" removes the visit it
// has open through it; the deletion windows remove the visits the operator
// listed and confirmed through it. Whoever calls it, a visit goes the same
// way:
//
//  - only Admin deletes while "USER CONTROLLING" is on (MayDeleteVisits);
//  - a visit with money on it stays: a receipt that is not cancelled, a
//    bill, or a row of a doctor's settled account or payment voucher. So
//    does a visit with a printed report for anyone but Admin. The refusal
//    is checked again inside the deleting transaction, so a receipt taken
//    on another workstation after the list was made still counts;
//  - exactly the keys the operator confirmed are deleted, never "whatever
//    is dated in the period": a visit booked meanwhile is not among them;
//  - one transaction for all of them, with a "D:-" Log row of each visit
//    (the audit trail, RecordDeletion) and the rows that hang off it:
//    BookingItem, TestResult, PatientTest, PatientDiagnose, Outsource,
//    OutsourceItem, SMSReport, GRPHisto, DayAcReport and the visit's
//    pictures (VisitImage). Receipts (cancelled ones, the live ones refuse
//    the deletion), bills, doctor accounts, the Work row and Log rows stay:
//    money and records are removed only by their own commands. No counter
//    goes back.
//
//   VisitDeletion rule(db, session);
//   const VisitDeletionResult r = rule.Delete(confirmedIds);  // one transaction
//   if (r.done) ShowRefused(r.refused);

#include "AuditTrail.h"
#include "Database.h"
#include "Session.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

namespace zemlo::frontdesk {

inline const QString kOnlyAdminDeletesMessage = QStringLiteral("Only Admin Can Delete Entries ");
inline const QString kDeleteDoctorMessage =
    QStringLiteral("This visit is settled in a doctor's account: a settled visit cannot be "
                   "deleted.");
// A receipt or bill for a visit deleted meanwhile at another workstation.
inline const QString kVisitGoneMessage =
    QStringLiteral("This visit is no longer stored: it was deleted at another workstation.");
inline const QString kNothingToDeleteMessage = QStringLiteral("No Record Found/Selected  !!  ");

// Why a visit may not be deleted.
enum class VisitRefusal { None, LiveReceipt, Bill, DoctorSettled, Printed };

// Booking's message for a refusal (kDeleteReceiptMessage, ...).
QString RefusalMessage(VisitRefusal refusal);

// With "USER CONTROLLING" on, only Admin deletes visits.
bool MayDeleteVisits(const Session& session);

// The module whose right opens the deletion windows (the menu entry).
inline const QString kDeleteBookingModule = QStringLiteral("Delete Booking");

// Whether the session's user may open the deletion windows: with "USER
// CONTROLLING" only Admin ("Only Admin Can Delete Entries "), otherwise a
// holder of the right of "Delete Booking" (HasRight, with its message).
bool MayOpenVisitDeletion(const Database& db, const Session& session);

// Why the session's user may not delete the stored visit; None when it
// may (also for a visit no longer stored). Throws DbError.
VisitRefusal RefusalOf(const Database& db, const Session& session, qint64 bookingId);

// Deletes one visit inside the caller's open transaction: the refusal is
// checked first and answered (nothing written); otherwise the Log row is
// recorded from the stored visit and the visit's rows go. The audit lines
// are added to `audit` for the caller to write once committed. Throws
// DbError.
VisitRefusal RemoveVisit(Database& db, const Session& session, const QString& auditKeyHome,
                         qint64 bookingId, const QDateTime& now, AuditResult& audit);

// Joins the audit of a later deletion of the same transaction onto `into`.
void AppendAuditResult(AuditResult& into, const AuditResult& more);

// A visit as the deletion windows list it.
struct ListedVisit
{
    qint64 bookingId = 0;
    QString centreCode;
    QDate dated;
    qint64 bookingCode = 0;
    QString patient;
    QString doctor;
    QString tests;
};

struct RefusedVisit
{
    qint64 bookingId = 0;
    QString patient;
    VisitRefusal why = VisitRefusal::None;
};

struct VisitDeletionResult
{
    bool done = false; // the transaction committed (possibly with every visit refused)
    std::vector<qint64> deleted;
    std::vector<RefusedVisit> refused;
};

class VisitDeletion final
{
public:
    VisitDeletion(Database& db, const Session& session);

    // Where the deletion's audit lines and the audit key live (AuditTrail.h);
    // the clock for the Log rows (tests fix it).
    void SetAuditRoot(const QString& root) { m_auditRoot = root; }
    void SetAuditKeyHome(const QString& home) { m_auditKeyHome = home; }
    void SetClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // The visits dated in [from, to], of one centre when `centre` is not
    // empty (ignoring case), newest day first, then by Centre No. Throws
    // DbError.
    std::vector<ListedVisit> List(const QDate& from, const QDate& to,
                                  const QString& centre = QString()) const;

    // The listed visits that would be refused, by name. Throws DbError.
    std::vector<RefusedVisit> Refused(const std::vector<ListedVisit>& visits) const;

    // Deletes exactly `ids` in one transaction (refused as a whole, with
    // kOnlyAdminDeletesMessage, when MayDeleteVisits says no). A visit refused inside it
    // (checked again there) is skipped and answered among `refused`; the
    // others go. A database failure undoes all of it and is shown; `done`
    // is then false. The audit lines are written after the commit.
    VisitDeletionResult Delete(const std::vector<qint64>& ids);

    // "Delete Bookings" by period: lists the visits of [from, to], asks "Do
    // you want to delete N Bookings " (N: those not refused), runs
    // `backupFirst` (a failure stops everything, with its reason shown),
    // deletes exactly the listed keys and then names the refused visits.
    // Answers the result (done false when nothing was deleted).
    VisitDeletionResult DeletePeriod(const QDate& from, const QDate& to,
                                     const std::function<bool(QString* error)>& backupFirst);

    // The message that names refused visits ("" for none).
    static QString RefusedText(const std::vector<RefusedVisit>& refused);

private:
    QDateTime Now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

    Database& m_db;
    const Session& m_session;
    std::function<QDateTime()> m_now;
    QString m_auditRoot;
    QString m_auditKeyHome;
};

} // namespace zemlo::frontdesk
