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
//   const AuditResult audit = Trackrecords(db, home, visit); // reads the
//   ... write the new visit ...                     // STORED visit first
//   tx.Commit();
//   const QString why = RecordAuditOutside(auditRoot, audit);
//   if (!why.isEmpty()) ShowMessage(why);           // the Log rows stay
//
// The recorder only reads and writes through the caller's transaction, so
// a save that fails or is rolled back leaves no `Log` row, and the file gets
// its lines only once the rows are committed.
//
// Each `Log` row the recorder writes is chained to the one before it by a
// hash keyed with the installation's audit key (AuditChain.h, AuditKey.h);
// the key is made in the home named by the caller at the first recorded
// change when `zemlo init` has not made it. Writing takes the lock
// Database::NextNumber takes for Log.LogID, so two workstations never chain
// off the same row. After the commit RecordAuditOutside appends the lines
// to the month file and keeps the chain's head beside it.
//
// The "O" record (the stored state of a printed visit) and the "D" record
// (a deletion) are read from the database inside the caller's transaction,
// never taken from the screen: the screen may hold changes not yet saved.

#include "AuditChain.h"
#include "Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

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
    QStringList lines;                  // for AppendAuditLines once the transaction committed
    int logRows = 0;                    // Log rows written
    QString keyId;                      // the audit key the rows were chained with
    std::optional<AuditChainHead> head; // the last row written
    qint64 chainedOnto = 0;             // the LogID the first row written chained onto (0: none)
};

// A change of a stored visit (mode "Edit"), called before the new values
// are written. Records nothing without "USER TRACKING", nor for a visit
// none of whose tests is printed unless an earlier Log row of it begins
// with "Ori". `keyHome` is the installation home that keeps the audit key.
// Needs an open transaction. Throws DbError (also when the visit is no
// longer stored). `now` is the moment of the change (tests fix it).
AuditResult Trackrecords(Database& db, const QString& keyHome, const AuditVisit& visit,
                         const QDateTime& now = QDateTime::currentDateTime());

// A deletion, called before the visit's rows are deleted: always a "D:-"
// Log row of the stored visit; the "D" line only for a visit dated today or
// later. Only `bookingId`, `userCode` of `visit` are used. Records nothing
// for a visit that is no longer stored. Needs an open transaction. Throws
// DbError.
AuditResult RecordDeletion(Database& db, const QString& keyHome, const AuditVisit& visit,
                           const QDateTime& now = QDateTime::currentDateTime());

// After the commit: appends the lines to the month file of `day` under the
// workstation's audit root and keeps the chain's head beside them. Answers
// "" or why something could not be written, for the caller to show.
QString RecordAuditOutside(const QString& auditRoot, const AuditResult& result,
                           const QDate& day = QDate::currentDate());

} // namespace zemlo
