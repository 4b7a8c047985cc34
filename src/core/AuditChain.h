#pragma once
// The hash chain over the Log rows of visit changes.
//
// Each row the recorder writes carries ChainHash: HMAC-SHA256 (hex) under
// the installation's audit key (AuditKey.h) over the ChainHash of the
// chained row before it (kAuditGenesis for the first) and this row's LogID,
// Dated (ISO), BookingID, RegNo, LogUser, Tracking and TestList.
//
// Rows that were in Log when the key was made are the sealed past. Among
// them, rows of the earlier program versions either have no hash (before
// any chain) or a plain SHA-256 chain hash over the same parts; both are
// still checked as they were, and all of them together against the seal,
// so a past row changed, removed or slipped in shows. The keyed chain goes
// on from the last hash of the past.
//
// Rows removed from the end leave a whole chain behind, so the chain's head
// (the LogID and hash of the last row a workstation wrote) is also kept
// outside the database, beside the workstation's audit files (AuditFile.h):
// verify requires that row to be there with that hash.

#include "AuditKey.h"
#include "Database.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace zemlo {

// The chain's starting value: the "previous hash" of the first chained row.
inline const QString kAuditGenesis = QString(64, QLatin1Char('0'));

// The parts of one row that its hash covers, each with its length in front,
// so no two different rows read alike however their texts are cut.
QByteArray AuditRowBytes(const QString& previous, qint64 logId, const QDate& dated,
                         const QVariant& bookingId, const QVariant& regNo, const QString& logUser,
                         const QString& tracking, const QString& testList);

// The hash of a row of the earlier, unkeyed chain (plain SHA-256).
QString AuditChainHash(const QString& previous, qint64 logId, const QDate& dated,
                       const QVariant& bookingId, const QVariant& regNo, const QString& logUser,
                       const QString& tracking, const QString& testList);

// The keyed hash a Log row must carry after the row hashed `previous`.
QString AuditChainHmac(const QByteArray& secret, const QString& previous, qint64 logId,
                       const QDate& dated, const QVariant& bookingId, const QVariant& regNo,
                       const QString& logUser, const QString& tracking, const QString& testList);

// The seal over the Log rows up to `through` (hex), as stored in the key.
QByteArray AuditSealDigest(const Database& db, const QByteArray& secret, qint64 through);

// The last row a workstation wrote.
struct AuditChainHead
{
    qint64 logId = 0;
    QString hash;
    bool operator==(const AuditChainHead&) const = default;
};

struct AuditChainCheck
{
    bool whole = true;
    qint64 brokenLogId = 0; // the first row that does not follow the chain
    QString message;        // what to tell the operator, whole or broken
    int chainedRows = 0;    // rows whose hash was checked before the break (or all)
    int unchainedRows = 0;  // sealed rows of before any chain
};

// Walks the Log rows in LogID order under `key`; with `head`, the row it
// names must be there and carry its hash. Throws DbError.
AuditChainCheck VerifyAuditChain(const Database& db, const AuditKey& key,
                                 const std::optional<AuditChainHead>& head = std::nullopt);

} // namespace zemlo
