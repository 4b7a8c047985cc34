#pragma once
// Salted PBKDF2-SHA256 hashes for user passwords and fixed access words. A
// stored hash reads "pbkdf2-sha256$<iterations>$<salt>$<key>" (base64
// parts), so the cost can rise without breaking stored rows: a hash made
// with fewer iterations than a new one gets is renewed at the user's next
// successful login.

#include <QString>

namespace zemlo {

// The cost of every new hash.
inline constexpr int kPasswordHashIterations = 600'000;

// The cost new hashes get now: kPasswordHashIterations unless a test
// lowered it to keep its fixtures quick. The program never lowers it.
int PasswordHashIterations();
void SetPasswordHashIterationsForTests(int iterations);

QString HashPassword(const QString& password);
bool VerifyPassword(const QString& password, const QString& stored);
// The hash used where a check ignores letter case (the login).
QString HashPasswordIgnoringCase(const QString& password);
bool VerifyPasswordIgnoringCase(const QString& password, const QString& stored);
bool IsPasswordHash(const QString& stored);
// Whether a stored hash is cheaper than a new one would be (and so is
// renewed once the clear password is at hand).
bool HashNeedsRenewal(const QString& stored);

} // namespace zemlo
