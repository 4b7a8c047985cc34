/*
 * Keeps an Ed25519 signing key pair in the home's Keys folder and signs or verifies report bytes
 * with it through OpenSSL. EnsureSigningKey is the one place keys are made. It creates a pair when
 * both files are gone, rebuilds a lost public half from the private key, and refuses when only the
 * public half is left. SignWithHomeKey first asks SigningKeyProblem whether the private key exists
 * and matches the published public key, and only then signs, while VerifySignature needs only the
 * public PEM. OpenSSL objects are held in unique_ptr aliases so that every early return frees
 * them.
 */
#include "ReportSigning.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace zemlo {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using MdContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Copies the BIO's memory buffer into a QByteArray. The BIO still owns that data, so the copy has
// to be made before the BIO is freed.
QByteArray BioText(BIO* bio)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(n));
}

bool WriteFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions perms,
               QString* error)
{
    // QSaveFile writes a temporary file and renames it only on commit(), so a failure at any step
    // leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(perms) || f.write(bytes) < 0 ||
        !f.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

Key ReadPrivateKey(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString());
        return Key(nullptr, EVP_PKEY_free);
    }
    const QByteArray pem = f.readAll();
    // A BIO that cannot be made is treated the same as a file with no key.
    Bio bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())), BIO_free);
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr,
            EVP_PKEY_free);
    // Keys of any other type are refused, because signatures must be Ed25519.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) {
        *error = QStringLiteral("%1 holds no Ed25519 private key").arg(path);
        return Key(nullptr, EVP_PKEY_free);
    }
    return key;
}

} // namespace

SigningKeyFiles SigningKeyFilesOf(const QString& home)
{
    // Example: home /srv/lab gives /srv/lab/Keys/ReportSigning.key and
    // /srv/lab/Keys/ReportSigning.pub.
    const QDir keys(QDir(home).filePath(QStringLiteral("Keys")));
    return {keys.filePath(QStringLiteral("ReportSigning.key")),
            keys.filePath(QStringLiteral("ReportSigning.pub"))};
}

bool EnsureSigningKey(const QString& home, QString* error, bool* made)
{
    // `made` may be null. It becomes true only when a fresh pair is written.
    if (made)
        *made = false;
    const SigningKeyFiles files = SigningKeyFilesOf(home);
    // There are three cases: both files present, where nothing is done; only the private key,
    // where the public half is rebuilt; and only the public key, which is refused.
    if (QFileInfo::exists(files.privateKey)) {
        if (QFileInfo::exists(files.publicKey))
            return true;
        // The public half is made again from the private key.
        Key key = ReadPrivateKey(files.privateKey, error);
        if (!key)
            return false;
        // The public PEM is derived from the private key, so it matches it by construction.
        Bio pub(BIO_new(BIO_s_mem()), BIO_free);
        if (!pub || PEM_write_bio_PUBKEY(pub.get(), key.get()) != 1) {
            *error = QStringLiteral("the public key could not be written");
            return false;
        }
        return WriteFile(files.publicKey, BioText(pub.get()),
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner, error);
    }
    // A public key without its private half was published with reports
    // that must keep verifying: a new pair would silently end that, so the
    // old private key has to come back (from a backup) instead.
    if (QFileInfo::exists(files.publicKey)) {
        *error = QStringLiteral("%1 is missing (%2 is there): restore it from a backup of the "
                                "home; a new pair is made only when both are gone")
                     .arg(files.privateKey, files.publicKey);
        return false;
    }
    // The folder gets owner-only read, write and search rights before any key file is written into
    // it.
    const QString folder = QFileInfo(files.privateKey).absolutePath();
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner)) {
        *error = QStringLiteral("the key folder %1 cannot be made").arg(folder);
        return false;
    }
    // Both halves are serialised to memory before any file is written, so a failed key generation
    // or PEM write leaves no files behind.
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
    Bio priv(BIO_new(BIO_s_mem()), BIO_free);
    Bio pub(BIO_new(BIO_s_mem()), BIO_free);
    if (!key || !priv || !pub ||
        PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
            1 ||
        PEM_write_bio_PUBKEY(pub.get(), key.get()) != 1) {
        *error = QStringLiteral("the signing key could not be made");
        return false;
    }
    // The private key is owner-only from the moment it exists: QSaveFile
    // writes a temporary file with these permissions and renames it.
    if (!WriteFile(files.privateKey, BioText(priv.get()),
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner, error) ||
        // The public half keeps to the home's rule too (its owner's only);
        // `zemlo keys show` prints it for publishing.
        !WriteFile(files.publicKey, BioText(pub.get()),
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner, error))
        return false;
    // If the public write failed after the private one succeeded, a later call finds only the
    // private key and rebuilds the public half.
    if (made)
        *made = true;
    return true;
}

std::optional<QByteArray> PublicKeyPem(const QString& home, QString* error)
{
    // Any failure to open the file is reported as having no key yet, not only a missing file.
    QFile f(SigningKeyFilesOf(home).publicKey);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("this laboratory has no signing key yet (zemlo keys makes one)");
        return std::nullopt;
    }
    return f.readAll();
}

QString SigningKeyProblem(const QString& home)
{
    const SigningKeyFiles files = SigningKeyFilesOf(home);
    // An empty answer means no problem was found.
    if (!QFileInfo::exists(files.privateKey))
        return QStringLiteral("the laboratory's signing key %1 is missing (zemlo keys makes one; "
                              "restore it from a backup to keep earlier reports verifiable)")
            .arg(files.privateKey);
    QFile pub(files.publicKey);
    // With no public file there is nothing to compare against, so no problem is reported.
    if (!pub.exists())
        return {};
    QString error;
    Key key = ReadPrivateKey(files.privateKey, &error);
    // An unreadable private key is left for SignWithHomeKey's own ReadPrivateKey call to report.
    if (!key)
        return {}; // SignWithHomeKey refuses it, naming the file
    Bio mine(BIO_new(BIO_s_mem()), BIO_free);
    // Derives the public PEM again from the private key and compares it with the published file,
    // ignoring surrounding whitespace. A mismatch, or any failure to derive or read, is reported
    // as a wrong pair.
    if (!mine || PEM_write_bio_PUBKEY(mine.get(), key.get()) != 1 ||
        !pub.open(QIODevice::ReadOnly) || pub.readAll().trimmed() != BioText(mine.get()).trimmed())
        return QStringLiteral("the laboratory's signing key %1 is not the private half of the "
                              "published %2 (zemlo keys)")
            .arg(files.privateKey, files.publicKey);
    return {};
}

std::optional<QByteArray> SignWithHomeKey(const QString& home, const QByteArray& message,
                                          QString* error)
{
    // Only `zemlo init` and `zemlo keys` make a key: one made here would
    // sign reports nobody can check with the published public key.
    *error = SigningKeyProblem(home);
    // SigningKeyProblem answers empty when signing may go on, and its text is passed up as the
    // error otherwise.
    if (!error->isEmpty())
        return std::nullopt;
    Key key = ReadPrivateKey(SigningKeyFilesOf(home).privateKey, error);
    if (!key)
        return std::nullopt;
    MdContext ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t size = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(message.constData());
    // Ed25519 signs in one shot, so the init call gets no digest. This first EVP_DigestSign call,
    // with a null buffer, only reports the signature size into `size`.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, data, static_cast<size_t>(message.size())) != 1) {
        *error = QStringLiteral("the report could not be signed");
        return std::nullopt;
    }
    // The second call fills the buffer and may lower `size`, which is why the buffer is resized
    // afterwards.
    QByteArray signature(static_cast<qsizetype>(size), '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, data,
                       static_cast<size_t>(message.size())) != 1) {
        *error = QStringLiteral("the report could not be signed");
        return std::nullopt;
    }
    signature.resize(static_cast<qsizetype>(size));
    return signature;
}

bool VerifySignature(const QByteArray& publicPem, const QByteArray& message,
                     const QByteArray& signature)
{
    Bio bio(BIO_new_mem_buf(publicPem.constData(), static_cast<int>(publicPem.size())), BIO_free);
    Key key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr,
            EVP_PKEY_free);
    // A PEM that is not an Ed25519 public key verifies nothing.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        return false;
    MdContext ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Only a result of exactly 1 counts as valid, so errors and mismatches both answer false.
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(),
                            reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            static_cast<size_t>(message.size())) == 1;
}

} // namespace zemlo
