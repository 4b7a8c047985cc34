#pragma once
// Use Backup: looking at a backup without any chance of writing into it.
//
// The backup file itself is never opened. SQLite: it is copied to a
// working file in the temporary folder, brought up to this version there,
// and that copy is opened read-only. PostgreSQL: the archive is restored
// into a new database of its own ("zemlo_backup_<time>"), which is opened
// read-only and dropped when the backup is closed. On top of the engine's
// refusal, the connection refuses every unit of work with
// kBackupReadOnlyReason, so a save anywhere in the program shows that
// message and stores nothing.
//
// While a backup is in use the installation's MainConnection talks to the
// backup; the configured connection waits in the installation and comes
// back with CloseBackup. Screens keep rows loaded from the database they
// were opened on, so every child window is closed before either call.

#include "StartUp.h"

namespace zemlo::db {

inline const QString kBackupReadOnlyReason =
    QStringLiteral("This is a backup, opened read only: nothing can be saved.");

// Opens `file` in place of the configured database. Refuses (DbError, and
// nothing changes) a file that is not a laboratory backup of a version this
// program knows.
void UseBackup(Installation& installation, const QString& file);
// Back to the configured database; nothing when no backup is in use.
void CloseBackup(Installation& installation);

// What the main window's caption says while a backup is in use:
// "Backup: <file> (read only)".
QString BackupCaption(const QString& file);

} // namespace zemlo::db
