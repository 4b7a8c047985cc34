#pragma once
// Salted PBKDF2 hashes for user passwords and fixed access words. A stored
// hash reads "pbkdf2-sha256$<iterations>$<salt>$<key>" (base64 parts), so
// the cost can rise later without breaking stored rows.

#include <QString>

namespace zemlo {

QString HashPassword(const QString& password);
bool VerifyPassword(const QString& password, const QString& stored);
// The hash used where a check ignores letter case (the login).
QString HashPasswordIgnoringCase(const QString& password);
bool VerifyPasswordIgnoringCase(const QString& password, const QString& stored);
bool IsPasswordHash(const QString& stored);

} // namespace zemlo
