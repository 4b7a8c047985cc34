/*
 * Makes and checks salted PBKDF2-SHA256 password hashes with the OpenSSL routine. HashPassword
 * draws a 16-byte random salt, derives a 32-byte key at the current iteration count, and writes
 * scheme, count, salt and key joined by '$'. VerifyPassword splits that text with Parse, derives
 * the key again with the stored salt and count, and compares the two in constant time. The count
 * comes from one process-wide atomic that tests may lower, and HashNeedsRenewal compares a stored
 * count against it.
 */
#include "PasswordHash.h"

#include <QRandomGenerator>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <atomic>

namespace zemlo {

namespace {

constexpr int kKeyLength = 32;
constexpr int kMostIterations = 10'000'000; // a stored count above this is not ours
const QString kScheme = QStringLiteral("pbkdf2-sha256");

std::atomic<int> g_iterations{kPasswordHashIterations};

// The crypto library's PBKDF2: several times quicker than a loop of
// QMessageAuthenticationCode, which matters at 600,000 rounds.
QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(kKeyLength, Qt::Uninitialized);
    // On failure an empty key comes back. VerifyPassword then fails its size check, and a hash
    // written from it has an empty key, which Parse refuses.
    if (PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kKeyLength,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

struct StoredHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool Parse(const QString& stored, StoredHash* out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Counts outside 1..kMostIterations are refused, so a damaged row cannot make one check run
    // without bound.
    if (!ok || iterations < 1 || iterations > kMostIterations)
        return false;
    out->iterations = iterations;
    out->salt = QByteArray::fromBase64(parts[2].toLatin1());
    out->key = QByteArray::fromBase64(parts[3].toLatin1());
    // Only an empty decoded key makes the parse fail at this point; the salt is not checked.
    return !out->key.isEmpty();
}

} // namespace

int PasswordHashIterations()
{
    return g_iterations.load();
}

void SetPasswordHashIterationsForTests(int iterations)
{
    // Zero or a negative count brings back the default instead of removing the cost.
    g_iterations.store(iterations > 0 ? iterations : kPasswordHashIterations);
}

QString HashPassword(const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // fillRange writes whole 32-bit words, so the 16 bytes are filled as four words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          static_cast<qsizetype>(salt.size() / 4));
    // The count is read once, so the key and the count written beside it agree even if a test
    // changes it meanwhile.
    const int iterations = PasswordHashIterations();
    const QByteArray key = Derive(password, salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool IsPasswordHash(const QString& stored)
{
    // The shape only: a damaged hash is still a hash (it matches nothing).
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.size() == 4 && parts[0] == kScheme;
}

bool VerifyPassword(const QString& password, const QString& stored)
{
    StoredHash parsed;
    if (!Parse(stored, &parsed))
        return false;
    const QByteArray derived = Derive(password, parsed.salt, parsed.iterations);
    // The sizes are compared first because CRYPTO_memcmp compares a fixed length, and it takes the
    // same time wherever the bytes differ.
    return derived.size() == parsed.key.size() &&
           CRYPTO_memcmp(derived.constData(), parsed.key.constData(),
                         static_cast<size_t>(derived.size())) == 0;
}

QString HashPasswordIgnoringCase(const QString& password)
{
    // The hash is made from the upper-cased text, so "secret" and "SECRET" give the same key;
    // plain VerifyPassword matches it only with an upper-case password.
    return HashPassword(password.toUpper());
}

bool VerifyPasswordIgnoringCase(const QString& password, const QString& stored)
{
    return VerifyPassword(password.toUpper(), stored);
}

bool HashNeedsRenewal(const QString& stored)
{
    StoredHash parsed;
    // A hash that cannot be parsed never needs renewal, and neither does one whose count is at or
    // above the current count.
    return Parse(stored, &parsed) && parsed.iterations < PasswordHashIterations();
}

} // namespace zemlo
