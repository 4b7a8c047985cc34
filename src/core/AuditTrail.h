#pragma once
// The audit trail of visit changes. Once a visit's report has been printed,
// changing or deleting it is recorded twice: as rows of the `Log` table in
// the lab database and as lines of the workstation's monthly audit file
// (AuditFile.h).
//
// Calling order for a booking save in mode "Edit" (and likewise for a
// deletion, after the operator confirmed it):
//
//   Transaction tx(db);
//   ... the save's checks; a refused save returns here, nothing recorded ...
//   const AuditResult audit = Trackrecords(db, visit);   // reads the STORED
//   ... write the new visit ...                           // visit first
//   tx.Commit();
//   const QString why = AppendAuditLines(auditRoot, audit.lines);
//   if (!why.isEmpty()) ShowMessage(why);                 // the Log rows stay
//
// The recorder only reads and writes through the caller's transaction, so
// a save that fails or is rolled back leaves no `Log` row, and the file gets
// its lines only once the rows are committed.
//
// Each `Log` row the recorder writes carries ChainHash: SHA-256 (hex) over
// the ChainHash of the chained row before it (kAuditGenesis for the first)
// and this row's LogID, Dated (ISO), BookingID, RegNo, LogUser, Tracking and
// TestList. Rows written by earlier versions have no hash: they are the
// unchained past, and the chain starts at the first row that has one.
// Writing takes the lock Database::NextNumber takes for Log.LogID, so two
// workstations never chain off the same row. VerifyAuditChain walks the
// chain and names the first row that was changed, removed or slipped in.

#include "Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zemlo {

// What the booking screen hands over: the visit as it is on the screen.
struct AuditVisit
{
    qint64 bookingId = 0;
    qint64 regNo = 0;
    QDate visitDate; // the visit's booking date
    QString patient;
    QString sex;
    QString age; // in years, as the screen shows it
    QString doctor;
    QString centre;            // centre code
    QStringList testCodes;     // the grid's test codes, in grid order
    double total = 0;          // the grid's total
    QString userCode;          // the session's user, written as LogUser
    bool userTracking = false; // the setting "USER TRACKING"
};

struct AuditResult
{
    QStringList lines; // for AppendAuditLines once the transaction committed
    int logRows = 0;   // Log rows written
};

// A change of a stored visit (mode "Edit"). Records nothing without
// "USER TRACKING", nor for a visit none of whose tests is printed unless an
// earlier Log row of it begins with "Ori". Needs an open transaction.
// Throws DbError. `now` is the moment of the change (tests fix it).
AuditResult Trackrecords(Database& db, const AuditVisit& visit,
                         const QDateTime& now = QDateTime::currentDateTime());

// A deletion: always a "D:-" Log row; the "D" line only for a visit dated
// today or later. Needs an open transaction. Throws DbError.
AuditResult RecordDeletion(Database& db, const AuditVisit& visit,
                           const QDateTime& now = QDateTime::currentDateTime());

// The chain's starting value: the "previous hash" of the first chained row.
inline const QString kAuditGenesis = QString(64, QLatin1Char('0'));

// The hash a Log row must carry after the row hashed `previous`.
QString AuditChainHash(const QString& previous, qint64 logId, const QDate& dated,
                       const QVariant& bookingId, const QVariant& regNo, const QString& logUser,
                       const QString& tracking, const QString& testList);

struct AuditChainCheck
{
    bool whole = true;
    qint64 brokenLogId = 0; // the first row that does not follow the chain
    QString message;        // what to tell the operator, whole or broken
    int chainedRows = 0;    // rows checked before the break (or all)
    int unchainedRows = 0;  // the rows before the chain starts
};
// Walks the Log rows in LogID order. Throws DbError.
AuditChainCheck VerifyAuditChain(const Database& db);

} // namespace zemlo
