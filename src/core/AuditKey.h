#pragma once
// The secret that keys the audit chain of the Log table (AuditChain.h). It
// lives in the installation home as the file "AuditKey", readable and
// writable by its owner only (0600): whoever can write the laboratory's
// database but not this file cannot make a row, or a whole chain, that
// verifies.
//
// The file also seals the Log rows that were already there when the key was
// made (a laboratory that kept its audit rows from before the keyed chain):
// their last LogID and a keyed digest over all of them. From then on those
// rows are checked as one block against the seal, and every later row must
// carry a keyed hash.
//
//   ZemloPath audit key 1
//   secret <64 hex digits: 32 random bytes>
//   sealed <LogID of the last sealed row, 0 for none> <64 hex digits>
//
// Workstations that share one database share one key: the key made by the
// first is copied into the home of each other (see the README).

#include "Database.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zemlo {

inline const QString kAuditKeyFileName = QStringLiteral("AuditKey");

struct AuditKey
{
    QByteArray secret;        // the raw key
    qint64 sealedThrough = 0; // the Log rows up to this LogID are sealed
    QByteArray sealDigest;    // hex: AuditSealDigest of those rows

    // A short name of the key that does not give it away (for the file
    // that keeps the chain's head on a workstation).
    QString Id() const;
};

// <home>/AuditKey.
QString AuditKeyPath(const QString& home);

// The home's key, or nothing with the reason in `error` (missing, not
// readable, or not a key file).
std::optional<AuditKey> LoadAuditKey(const QString& home, QString* error);

// The home's key, made when there is none: a fresh random secret, and the
// rows then in Log sealed. Inside a recorder's transaction the rows read are
// the ones its lock keeps still. A key file with looser permissions is
// narrowed to the owner. Throws DbError when the key cannot be read or made.
AuditKey EnsureAuditKey(const Database& db, const QString& home);

// HMAC-SHA256 of `message` under `secret`, as raw bytes.
QByteArray AuditHmac(const QByteArray& secret, const QByteArray& message);

} // namespace zemlo
