#pragma once
// Putting a backup in the place of the laboratory's database, offline.
//
// Refused while any program has the laboratory open (LabLocks.h; on
// PostgreSQL also while any other session is connected to the database).
// The file must be a laboratory database of a version this program knows;
// anything else is refused with nothing changed. A backup of the current
// database is taken first (`<home>/Backup`). The swap itself is atomic:
//
//   SQLite: the backup is copied beside `Data.db` under a hidden name,
//   written to disk and checked there, then renamed over `Data.db`. A
//   restore that dies before the rename leaves the old database in place.
//
//   PostgreSQL: the archive is restored into a new database and checked;
//   then, in one transaction on the server, the database in use is renamed
//   to "<name>_before_<time>" (kept, for the administrator to drop) and the
//   new one takes its name. A restore that dies before that transaction
//   commits leaves the old database under its name.

#include "DatabaseBackup.h"
#include "Paths.h"

#include <functional>

namespace zemlo::db {

struct RestoreResult
{
    BackupFile previous; // the backup of the database that was replaced
    QString keptAs;      // PostgreSQL: the name the replaced database now has
};

struct RestoreHooks
{
    // Runs just before the swap; a failure thrown from it must leave the
    // database in use as it was (what a restore killed at that point does).
    std::function<void()> beforeSwap;
};

// Throws DbError with the reason.
RestoreResult RestoreDatabase(const PathValues& paths, const QString& from,
                              const RestoreHooks& hooks = {});

} // namespace zemlo::db
