#pragma once
// The laboratory's signing key: an Ed25519 key pair (OpenSSL EVP) with
// which the QR code on every laboratory report is signed, so that anyone
// holding the published public key can tell a genuine report from an
// altered one.
//
// The pair lives in the installation home, folder "Keys": the private key
// "ReportSigning.key" (PKCS#8 PEM, readable by its owner only, in a folder
// only its owner may enter), the public key "ReportSigning.pub" (PEM, the
// text `zemlo keys show` prints for the laboratory to publish). `zemlo
// init` makes it; a home made before gets one by `zemlo keys`. Printing
// never makes one. An existing key is never replaced, nor a public key
// whose private half went missing: reports signed with it must keep
// verifying.

#include <QByteArray>
#include <QString>
#include <optional>

namespace zemlo {

struct SigningKeyFiles
{
    QString privateKey;
    QString publicKey;
};
SigningKeyFiles SigningKeyFilesOf(const QString& home);

// Makes the key pair when the home has neither half; true when a pair is
// there afterwards. `made` says whether this call made it. A public key
// alone is refused (its private half is to be restored, not replaced).
bool EnsureSigningKey(const QString& home, QString* error, bool* made = nullptr);

// The public key as PEM text; nothing (and the reason) when there is none.
std::optional<QByteArray> PublicKeyPem(const QString& home, QString* error);

// Why the home's key cannot sign: its private key is missing, or is not
// the private half of the public key beside it. Empty when it can.
QString SigningKeyProblem(const QString& home);

// Signs `message` with the home's private key: the raw 64-byte Ed25519
// signature. Nothing, with the reason, on failure (SigningKeyProblem, a
// key that cannot be read).
std::optional<QByteArray> SignWithHomeKey(const QString& home, const QByteArray& message,
                                          QString* error);

// Whether `signature` is a signature of `message` under the public key
// `publicPem`.
bool VerifySignature(const QByteArray& publicPem, const QByteArray& message,
                     const QByteArray& signature);

} // namespace zemlo
