#pragma once
// The installation's configuration file `zemlo.ini` in the home folder.
// Without it (or with Engine=sqlite) the laboratory works on the embedded
// database `Data.db` in the data folder. A laboratory that shares a
// PostgreSQL database names it here:
//
//   [Database]
//   Engine=postgresql
//   Host=192.168.1.10
//   Port=5432
//   Name=zemlopath
//   User=lab
//   PassFile=/home/lab/.pgpass    ; libpq password file, mode 0600
//
// The password never goes into this file: it lives in a libpq password
// file (PassFile, or the user's ~/.pgpass), which only its owner can read.
//
// Other laboratories the data switch may move to are listed as
//   Others=lab2,lab3            ; further databases on the same server
//
// The data switch remembers its choice in `<home>/data-location` (one line:
// a database file relative to the home, or "postgresql:NAME" for a name
// listed here); start-up reads it. A line naming anything else (a file
// outside the home, a database not listed) is ignored with a warning.

#include "Database.h"
#include "Paths.h"

namespace zemlo {

struct InstallationConfig
{
    DatabaseConfig database;
    QString warning; // something the administrator should fix, already safe to show
};

InstallationConfig LoadInstallationConfig(const PathValues& paths);

// `<home>/data-location`.
QString DataLocationFile(const PathValues& paths);
// The PostgreSQL databases the data switch may choose: [Database] Name and
// Others, in that order.
QStringList SwitchableDatabases(const PathValues& paths);

// Writes the [Database] group for `config` (never a password).
bool SaveInstallationConfig(const PathValues& paths, const DatabaseConfig& config);

} // namespace zemlo
