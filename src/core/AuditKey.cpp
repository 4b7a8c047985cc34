/*
 * Reads, checks and creates the installation's audit key file. LoadAuditKey parses the three-line
 * file with ParseKey and narrows loose permissions. EnsureAuditKey loads an existing key, or makes
 * one and seals the Log rows present at that moment. When another program gets its key into place
 * first, EnsureAuditKey loads that key instead. AuditHmac is the keyed hash behind the key's Id.
 */
#include "AuditKey.h"

#include "AuditChain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QTemporaryFile>

namespace zemlo {

namespace {

const QByteArray kHeader = "ZemloPath audit key 1";
constexpr int kSecretBytes = 32;
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Accepts only lowercase hex of the exact length, which is what QByteArray::toHex writes.
bool IsHex(const QByteArray& text, int length)
{
    if (text.size() != length)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::optional<AuditKey> ParseKey(const QByteArray& bytes)
{
    // The file must be exactly three lines after trimming; simplified() on each line also drops a
    // "\r" left by CR LF line ends.
    const QList<QByteArray> lines = bytes.trimmed().split('\n');
    if (lines.size() != 3 || lines[0].trimmed() != kHeader)
        return std::nullopt;
    const QList<QByteArray> secret = lines[1].simplified().split(' ');
    const QList<QByteArray> sealed = lines[2].simplified().split(' ');
    if (secret.size() != 2 || secret[0] != "secret" || !IsHex(secret[1], 2 * kSecretBytes))
        return std::nullopt;
    bool ok = false;
    AuditKey key;
    // The seal digest stays as hex text; only the secret is turned back into raw bytes.
    if (sealed.size() != 3 || sealed[0] != "sealed" || !IsHex(sealed[2], 64))
        return std::nullopt;
    key.sealedThrough = sealed[1].toLongLong(&ok);
    if (!ok || key.sealedThrough < 0)
        return std::nullopt;
    key.secret = QByteArray::fromHex(secret[1]);
    key.sealDigest = sealed[2];
    return key;
}

} // namespace

QString AuditKey::Id() const
{
    // The first 16 hex digits (8 bytes) of an HMAC of a fixed label. It is stable for one key and
    // the same on every workstation sharing that key, without giving the secret away.
    return QString::fromLatin1(AuditHmac(secret, "ZemloPath audit key id").toHex().left(16));
}

QString AuditKeyPath(const QString& home)
{
    return QDir(home).filePath(kAuditKeyFileName);
}

QByteArray AuditHmac(const QByteArray& secret, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, secret, QCryptographicHash::Sha256);
}

std::optional<AuditKey> LoadAuditKey(const QString& home, QString* error)
{
    // `error` is written without a null check, so every caller must pass one.
    QFile file(AuditKeyPath(home));
    if (!file.exists()) {
        *error = QStringLiteral("There is no audit key in %1: it is made by zemlo init or by "
                                "the first recorded visit change.")
                     .arg(QDir::toNativeSeparators(home));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The audit key %1 cannot be read: %2")
                     .arg(file.fileName(), file.errorString());
        return std::nullopt;
    }
    std::optional<AuditKey> key = ParseKey(file.read(4096));
    if (!key) {
        *error = QStringLiteral("The audit key %1 is damaged.").arg(file.fileName());
        return std::nullopt;
    }
    // A key others could read is no secret; keep what is left of it to the owner.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The key is returned whether or not narrowing the permissions succeeds.
    if (file.permissions() & others)
        file.setPermissions(kOwnerOnly);
    return key;
}

AuditKey EnsureAuditKey(const Database& db, const QString& home)
{
    if (home.isEmpty())
        throw DbError(QStringLiteral("The installation home that keeps the audit key is not "
                                     "known."));
    QString error;
    const QString path = AuditKeyPath(home);
    // An existing key that cannot be loaded throws instead of being replaced: under a new secret,
    // rows chained with the old one would no longer match.
    if (QFileInfo::exists(path)) {
        if (std::optional<AuditKey> key = LoadAuditKey(home, &error))
            return *key;
        throw DbError(error);
    }

    AuditKey key;
    key.secret.resize(kSecretBytes);
    QRandomGenerator::system()->generate(key.secret.begin(), key.secret.end());
    QSqlQuery last = db.Exec(QStringLiteral("SELECT MAX(LogID) FROM Log"));
    // MAX over an empty Log still returns one row holding NULL, which toLongLong turns into 0, so
    // sealedThrough is 0 when no rows exist.
    key.sealedThrough = last.next() ? last.value(0).toLongLong() : 0;
    last.finish();
    key.sealDigest = AuditSealDigest(db, key.secret, key.sealedThrough);

    // Written whole under a temporary name (made owner-only) and renamed
    // into place without replacing: two programs making the key at once
    // end up with the one that came first.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        throw DbError(
            QStringLiteral("The audit key %1 cannot be made: %2").arg(path, file.errorString()));
    file.setPermissions(kOwnerOnly);
    const QByteArray text = kHeader + "\nsecret " + key.secret.toHex() + "\nsealed " +
                            QByteArray::number(key.sealedThrough) + ' ' + key.sealDigest + '\n';
    if (file.write(text) != text.size() || !file.flush())
        throw DbError(
            QStringLiteral("The audit key %1 cannot be written: %2").arg(path, file.errorString()));
    // QFile::rename does not overwrite an existing file. On success, auto-remove is turned off so
    // the renamed key survives `file` going out of scope.
    if (file.rename(path)) {
        file.setAutoRemove(false);
        return key;
    }
    // When the rename fails, the key already at the path is loaded instead, and the temporary file
    // is removed with `file`. If that key does not load either, its error is thrown.
    if (std::optional<AuditKey> made = LoadAuditKey(home, &error))
        return *made;
    throw DbError(error);
}

} // namespace zemlo
