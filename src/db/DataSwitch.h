#pragma once
// The data switch: moving this installation to another laboratory's
// database before login. Only Admin's password opens it (checked against
// its stored hash, letter case counting), and only a laboratory database of
// a version this program knows can be chosen: an SQLite file inside the
// installation home, or on PostgreSQL a database listed in zemlo.ini
// (InstallationConfig.h). The choice is written to `<home>/data-location`;
// start-up then runs again, so the settings, the financial year and its
// number tags, the users and the login are all the new database's.

#include "Database.h"
#include "Paths.h"

namespace zemlo::db {

// Whether `typed` is Admin's password in the database the login is on.
// Throws DbError.
bool CheckAdminPassword(const Database& db, const QString& typed);

// What the operator chose: a file (SQLite) or a database name (PostgreSQL).
// Answers why it cannot be switched to, "" when it can. Opens the
// candidate read-only to look at it; changes nothing.
QString SwitchRefusal(const PathValues& paths, const DatabaseConfig& current,
                      const QString& choice);

// Checks `choice` as SwitchRefusal does and writes it to the
// data-location file. Throws DbError with the refusal.
void SwitchData(const PathValues& paths, const DatabaseConfig& current, const QString& choice);

} // namespace zemlo::db
