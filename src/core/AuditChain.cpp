/*
 * Checks the hash chain over the Log rows and computes the seal over the rows that existed when
 * the audit key was made. Every hash, plain or keyed, is taken over the same length-prefixed bytes
 * built by AuditRowBytes, with the previous row's hash in front. VerifyAuditChain walks the rows
 * in LogID order. Sealed rows feed the seal and are checked against the plain chain, and the seal
 * is compared once, at the first later row or at the end. Later rows must carry the keyed hash,
 * and an optional head row must still be present with the same hash.
 */
#include "AuditChain.h"

#include "SqlText.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace zemlo {

namespace {

// The column order here is the order LogRow::Of reads by index, so the two must change together.
const QString kColumns = QStringLiteral("LogID, Dated, BookingID, RegNo, LogUser, Tracking, "
                                        "TestList, ChainHash");

// A non-null value is read as an integer, so the same number hashes the same whether the driver
// returns it as text or as a number; a null stays null and adds an empty part.
QVariant Nullable(const QVariant& value)
{
    return value.isNull() ? QVariant() : QVariant(value.toLongLong());
}

// One Log row as the chain reads it (the columns of kColumns).
struct LogRow
{
    qint64 logId = 0;
    QDate dated;
    QVariant bookingId;
    QVariant regNo;
    QString logUser;
    QString tracking;
    QString testList;
    QString hash;

    // Only ChainHash is trimmed, so padding in a fixed-width column does not break the comparison
    // with a computed hex hash.
    static LogRow Of(const QSqlQuery& q)
    {
        return {q.value(0).toLongLong(), AsDate(q.value(1)),
                Nullable(q.value(2)),    Nullable(q.value(3)),
                NullToText(q.value(4)),  NullToText(q.value(5)),
                NullToText(q.value(6)),  NullToText(q.value(7)).trimmed()};
    }
    // The bytes a row adds to the seal: everything, its own hash included.
    QByteArray SealBytes() const
    {
        // The row's own stored hash takes the "previous" slot, so the seal also covers each
        // ChainHash, including empty ones.
        return AuditRowBytes(hash, logId, dated, bookingId, regNo, logUser, tracking, testList);
    }
    QString Plain(const QString& previous) const
    {
        return AuditChainHash(previous, logId, dated, bookingId, regNo, logUser, tracking,
                              testList);
    }
    QString Keyed(const QByteArray& secret, const QString& previous) const
    {
        return AuditChainHmac(secret, previous, logId, dated, bookingId, regNo, logUser, tracking,
                              testList);
    }
};

} // namespace

QByteArray AuditRowBytes(const QString& previous, qint64 logId, const QDate& dated,
                         const QVariant& bookingId, const QVariant& regNo, const QString& logUser,
                         const QString& tracking, const QString& testList)
{
    QByteArray bytes;
    auto add = [&](const QString& part) {
        const QByteArray utf8 = part.toUtf8();
        // Lengths count UTF-8 bytes: "ab" adds "2:ab;", an empty or null part adds "0:;", and "é"
        // adds "2:é;".
        bytes += QByteArray::number(utf8.size()) + ':' + utf8 + ';';
    };
    auto number = [](const QVariant& value) {
        return value.isNull() ? QString() : QString::number(value.toLongLong());
    };
    add(previous);
    add(QString::number(logId));
    add(dated.toString(Qt::ISODate));
    add(number(bookingId));
    add(number(regNo));
    add(logUser);
    add(tracking);
    add(testList);
    return bytes;
}

QString AuditChainHash(const QString& previous, qint64 logId, const QDate& dated,
                       const QVariant& bookingId, const QVariant& regNo, const QString& logUser,
                       const QString& tracking, const QString& testList)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(
            AuditRowBytes(previous, logId, dated, bookingId, regNo, logUser, tracking, testList),
            QCryptographicHash::Sha256)
            .toHex());
}

QString AuditChainHmac(const QByteArray& secret, const QString& previous, qint64 logId,
                       const QDate& dated, const QVariant& bookingId, const QVariant& regNo,
                       const QString& logUser, const QString& tracking, const QString& testList)
{
    return QString::fromLatin1(AuditHmac(secret, AuditRowBytes(previous, logId, dated, bookingId,
                                                               regNo, logUser, tracking, testList))
                                   .toHex());
}

QByteArray AuditSealDigest(const Database& db, const QByteArray& secret, qint64 through)
{
    // With nothing sealed the digest is the key's HMAC over no data, which VerifyAuditChain
    // reproduces when it checks the seal before its first row.
    QMessageAuthenticationCode seal(QCryptographicHash::Sha256, secret);
    if (through <= 0) // nothing sealed: every row is keyed
        return seal.result().toHex();
    QSqlQuery rows =
        db.Exec(QStringLiteral("SELECT %1 FROM Log WHERE LogID <= ? ORDER BY LogID").arg(kColumns),
                {through});
    while (rows.next())
        seal.addData(LogRow::Of(rows).SealBytes());
    return seal.result().toHex();
}

AuditChainCheck VerifyAuditChain(const Database& db, const AuditKey& key,
                                 const std::optional<AuditChainHead>& head)
{
    AuditChainCheck check;
    auto broken = [&](qint64 logId, const QString& message) {
        check.whole = false;
        check.brokenLogId = logId;
        check.message = message;
        return check;
    };
    auto rowBroken = [&](const LogRow& row) {
        return broken(row.logId,
                      row.hash.isEmpty()
                          ? QStringLiteral("Log row %1 has no chain hash: it was written or "
                                           "emptied outside the program.")
                                .arg(row.logId)
                          : QStringLiteral("Log row %1 breaks the audit chain: the row was "
                                           "changed, or the row before it was removed, or it was "
                                           "put in out of turn.")
                                .arg(row.logId));
    };

    // The seal is rebuilt from the rows as they are read and compared once with the digest stored
    // in the key.
    QMessageAuthenticationCode seal(QCryptographicHash::Sha256, key.secret);
    // Set to false by sealHolds, so the seal is compared at most once: at the first row beyond
    // sealedThrough, or after the loop.
    bool pastOpen = true; // still among the sealed rows
    auto sealHolds = [&] {
        pastOpen = false;
        return seal.result().toHex() == key.sealDigest;
    };
    const QString sealBroken =
        QStringLiteral("The Log rows up to LogID %1, sealed when the audit key was made, were "
                       "changed, removed or added to.")
            .arg(key.sealedThrough);

    QSqlQuery rows = db.Exec(QStringLiteral("SELECT %1 FROM Log ORDER BY LogID").arg(kColumns));
    QString previous = kAuditGenesis;
    // Hashless sealed rows are accepted only before the first hashed row. After that, an empty
    // hash fails the plain check, because previous is never updated for skipped rows and the first
    // hashed row chains from kAuditGenesis.
    bool oldChain = false; // the unkeyed chain of the past has begun
    bool headSeen = false;
    qint64 firstId = 0, lastId = 0;
    while (rows.next()) {
        const LogRow row = LogRow::Of(rows);
        // When sealedThrough is 0, no row takes this branch, so every row must carry the keyed
        // hash.
        if (key.sealedThrough > 0 && row.logId <= key.sealedThrough) {
            seal.addData(row.SealBytes());
            if (!oldChain && row.hash.isEmpty()) {
                ++check.unchainedRows;
                continue;
            }
            oldChain = true;
            if (row.hash != row.Plain(previous))
                return rowBroken(row);
        } else {
            // The seal is tested before the first keyed row is checked, so a change to the sealed
            // past is reported against sealedThrough, not against a later row.
            if (pastOpen && !sealHolds())
                return broken(key.sealedThrough, sealBroken);
            if (row.hash != row.Keyed(key.secret, previous))
                return rowBroken(row);
        }
        // A head row that appears but with a different hash leaves headSeen false, which is
        // reported after the loop just as a missing row is.
        if (head && row.logId == head->logId)
            headSeen = row.hash == head->hash;
        // Skipped hashless rows never reach this point, so firstId is the first row whose hash was
        // checked.
        if (firstId == 0)
            firstId = row.logId;
        lastId = row.logId;
        previous = row.hash;
        ++check.chainedRows;
    }
    // Reached when there are no rows past the sealed ones, including an empty Log, so the seal is
    // still compared.
    if (pastOpen && !sealHolds())
        return broken(key.sealedThrough, sealBroken);
    // A head with LogID 0 means the workstation recorded nothing, so no row is required.
    if (head && head->logId > 0 && !headSeen)
        return broken(head->logId,
                      QStringLiteral("Log row %1, the last row this workstation recorded, is gone "
                                     "or changed: rows were removed from the end of the audit "
                                     "chain.")
                          .arg(head->logId));

    // Example: 3 hashless rows followed by chained LogIDs 4 to 10 give "7 chained rows, LogID 4 to
    // 10 (3 rows before the chain)".
    check.message =
        check.chainedRows == 0
            ? QStringLiteral("The audit chain is whole: no chained rows yet (%1 rows before the "
                             "chain).")
                  .arg(check.unchainedRows)
            : QStringLiteral("The audit chain is whole: %1 chained rows, LogID %2 to %3 (%4 rows "
                             "before the chain).")
                  .arg(check.chainedRows)
                  .arg(firstId)
                  .arg(lastId)
                  .arg(check.unchainedRows);
    check.message += head && head->logId > 0
                         ? QStringLiteral(" The last row this workstation recorded, LogID %1, is "
                                          "in place.")
                               .arg(head->logId)
                         : QStringLiteral(" This workstation has recorded no row of it.");
    return check;
}

} // namespace zemlo
