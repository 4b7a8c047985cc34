#pragma once
// Backups of the laboratory's database, taken while it is in use.
//
// SQLite: `VACUUM INTO` on the connection in use, which writes a consistent
// snapshot of the committed data while other workstations go on booking; a
// copy of the open file could catch a page half-written or miss what still
// waits in the write-ahead log. PostgreSQL: Debian's `pg_dump -Fc`, started
// without a shell, its password (when the connection has one) in an
// owner-only temporary password file, never on a command line.
//
// Every backup is a new file, readable by its owner only: it is written
// under a hidden name beside the target, checked, and only then given its
// name by a hard link, which fails rather than replace a file of that name.
// So an earlier backup is never overwritten and a half-written file never
// carries a backup's name. The check: SQLite `PRAGMA integrity_check` says
// "ok", the file opens as a laboratory database of the same schema version
// as the one in use; PostgreSQL `pg_restore --list` reads the whole
// archive (and, when asked, a restore into a scratch database is checked
// the same way as an SQLite file).
//
// Visit pictures are rows of the database and go with it.

#include "Database.h"
#include "Paths.h"

#include <QDateTime>
#include <QString>

namespace zemlo::db {

struct BackupFile
{
    QString path;
    qint64 size = 0;
};

// `<home>/Backup`, made owner-only when this program creates it.
QString BackupFolder(const PathValues& paths);
// The same, made when missing (for a file dialog to start in). Throws DbError.
QString EnsureBackupFolder(const PathValues& paths);
// `<home>/Backup/Data-YYYYMMDD-HHMMSS.db` (".dump" for PostgreSQL).
QString DefaultBackupPath(const PathValues& paths, Engine engine,
                          const QDateTime& when = QDateTime::currentDateTime());
// "Data-YYYYMMDD-HHMMSS.db" alone, for a file dialog's proposal.
QString DefaultBackupName(Engine engine, const QDateTime& when = QDateTime::currentDateTime());

struct BackupOptions
{
    // PostgreSQL: besides `pg_restore --list`, restore the archive into a
    // scratch database, check it as an SQLite backup is checked, drop it.
    bool restoreCheck = false;
};

// Writes a backup of `live` to `target` (a new file; its folder is made
// when missing) and checks it. Throws DbError with the reason; nothing is
// left under `target` then. Never writes to the database's own file.
BackupFile TakeBackup(Database& live, const QString& target, const BackupOptions& options = {});
// The same to the default place of the installation; what the desktop and
// the command line use, and what runs before work that deletes visits in
// bulk. A backup taken in the same second as another gets "-2", "-3"...
BackupFile TakeBackup(Database& live, const PathValues& paths, const BackupOptions& options = {});

// The size as the messages show it: "2.4 MB", "812 KB".
QString SizeText(qint64 bytes);

// PostgreSQL tools of the backups, shared with restore and Use Backup.
namespace pg {

// Restores the archive `file` into a new database `newName` on the server
// of `server` (made here, with CREATE DATABASE); on failure the new
// database is dropped again. Throws DbError.
void RestoreInto(const Database& server, const QString& file, const QString& newName);
// Drops a database this program made (scratch, restore, backup view).
void DropDatabase(const Database& server, const QString& name);
// `server`'s configuration for another database of the same server.
DatabaseConfig ConfigFor(const DatabaseConfig& server, const QString& name);
// Whether `pg_restore --list` reads the archive; the reason otherwise.
QString ArchiveRefusal(const QString& file, const DatabaseConfig& server);
// A database name made of `stem` and the current time, unique enough for a
// scratch database: lower case letters, digits and "_" only.
QString NewDatabaseName(const QString& stem);

} // namespace pg

} // namespace zemlo::db
