/*
 * Opens a backup in place of the configured database without opening the backup file itself. An
 * SQLite backup is copied into the temporary folder, and a PostgreSQL archive is restored into a
 * new database. A writable connection upgrades that copy, then a read-only connection is swapped
 * into the installation's main connection. A shared cleanup object held by the installation
 * removes the copy or drops the database once CloseBackup releases it.
 */
#include "BackupView.h"

#include "DatabaseBackup.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace zemlo::db {

namespace {

std::unique_ptr<Database> OpenOrThrow(const DatabaseConfig& config)
{
    QString error;
    auto db = Database::Open(config, &error);
    if (!db)
        throw DbError(error);
    return db;
}

// The working copy is brought up to this version (it is ours to change),
// then opened for reading only.
std::unique_ptr<Database> OpenReadOnly(DatabaseConfig config)
{
    {
        // The writable connection lives only in this block, so it is closed before the read-only
        // connection below opens the same database.
        auto work = OpenOrThrow(config);
        CheckLabDatabase(*work);
        UpgradeSchema(*work);
        // A reader alone cannot make the shared-memory file a log needs.
        if (work->engine() == Engine::Sqlite)
            work->ExecScript({QStringLiteral("PRAGMA journal_mode=DELETE")});
    }
    config.readOnly = true;
    config.readOnlyReason = kBackupReadOnlyReason;
    return OpenOrThrow(config);
}

} // namespace

void UseBackup(Installation& installation, const QString& file)
{
    // A second backup replaces the first: the configured connection comes back and the old copy is
    // cleaned up before anything new is made.
    if (!installation.BackupInUse.isEmpty())
        CloseBackup(installation);
    Database& live = *installation.MainConnection;
    const QString path = QFileInfo(file).absoluteFilePath();
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("%1 was not found").arg(path));

    std::unique_ptr<Database> backup;
    std::shared_ptr<void> cleanup;
    if (live.engine() == Engine::Sqlite) {
        const QString refusal = WholeLabFileRefusal(path);
        if (!refusal.isEmpty())
            throw DbError(refusal);
        QTemporaryFile work(
            QDir(installation.paths.TempFolder).filePath(QStringLiteral("backup-view-XXXXXX.db")));
        // The copy must outlive this QTemporaryFile object. From here it is removed by the
        // failed-copy branch below or by the cleanup.
        work.setAutoRemove(false);
        QFile in(path);
        if (!work.open() || !in.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Cannot read %1").arg(path));
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() || work.write(chunk) != chunk.size()) {
                work.remove();
                throw DbError(QStringLiteral("Cannot copy %1 to %2")
                                  .arg(path, installation.paths.TempFolder));
            }
        }
        work.close();
        const QString copy = work.fileName();
        // The deleter runs with a null pointer when the last owner lets go. On success that
        // happens when CloseBackup resets BackupCleanup. If OpenReadOnly throws, this local goes
        // out of scope and the copy is removed with its -wal and -shm files.
        cleanup = std::shared_ptr<void>(nullptr, [copy](void*) {
            for (const QString& suffix :
                 {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(copy + suffix);
        });
        DatabaseConfig config = live.config();
        config.sqlitePath = copy;
        backup = OpenReadOnly(config);
    } else {
        const QString name = pg::NewDatabaseName(QStringLiteral("zemlo_backup"));
        pg::RestoreInto(live, path, name);
        const DatabaseConfig server = live.config();
        // The drop uses a fresh connection to the configured server, opened only when the cleanup
        // runs. When that connection does not open, the database is left in place.
        cleanup = std::shared_ptr<void>(nullptr, [server, name](void*) {
            if (auto db = Database::Open(server, nullptr))
                pg::DropDatabase(*db, name);
        });
        backup = OpenReadOnly(pg::ConfigFor(server, name));
    }
    // `backup` keeps the configured connection from here on.
    installation.MainConnection->SwapConnection(*backup);
    installation.ConfiguredConnection = std::move(backup);
    installation.BackupCleanup = std::move(cleanup);
    installation.BackupInUse = path;
}

QString BackupCaption(const QString& file)
{
    return QStringLiteral("Backup: %1 (read only)").arg(file);
}

void CloseBackup(Installation& installation)
{
    if (installation.BackupInUse.isEmpty())
        return;
    // The backup's connection is released before the cleanup runs, so the copy is removed or the
    // database dropped with no connection of this program still open on it.
    installation.MainConnection->SwapConnection(*installation.ConfiguredConnection);
    installation.ConfiguredConnection.reset();
    installation.BackupCleanup.reset();
    installation.BackupInUse.clear();
}

} // namespace zemlo::db
