/*
 * Replaces the installation's database with a backup, holding the restore lock for the whole run.
 * The backup first becomes a separate copy beside the live data and is checked there: a file for
 * SQLite, a new database for PostgreSQL. The live database is then backed up, the hooks'
 * beforeSwap runs, and the copy takes the live name in one step. A failure before that step
 * removes the copy and leaves the live database as it was. The result names the safety backup and,
 * on PostgreSQL, the name the old database is kept under.
 */
#include "DatabaseRestore.h"

#include "InstallationConfig.h"
#include "LabLocks.h"
#include "Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zemlo::db {

namespace {

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

std::unique_ptr<Database> OpenOrThrow(const DatabaseConfig& config, const QString& what)
{
    QString error;
    auto db = Database::Open(config, &error);
    if (!db)
        throw DbError(QStringLiteral("Cannot open %1: %2").arg(what, error));
    return db;
}

// Copies `from` into a new owner-only file beside `target`, written to
// disk; answers its path.
QString CopyBeside(const QString& from, const QString& target)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(from, in.errorString()));
    const QFileInfo info(target);
    // The copy goes in the live database's own folder, so the final rename stays within one file
    // system. Its hidden name keeps it from being chosen as a database.
    const QString part = info.dir().filePath(
        QStringLiteral(".%1.restore-%2")
            .arg(info.fileName())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    // O_EXCL with mode 0600 creates a new file that only its owner can read, never one that
    // already exists.
    const int fd =
        ::open(QFile::encodeName(part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(QStringLiteral("Cannot write %1: %2").arg(part, SystemError()));
    QFile out;
    // With AutoCloseHandle the descriptor belongs to out from here on; it is closed by hand only
    // when that hand-over fails.
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw DbError(QStringLiteral("Cannot write %1").arg(part));
    }
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    // The bytes reach the disk before the file can be renamed over the live database.
    ok = ok && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    if (!ok) {
        QFile::remove(part);
        throw DbError(QStringLiteral("Cannot copy %1 beside the database").arg(from));
    }
    return part;
}

void SyncFolder(const QString& folder)
{
    // Best effort: a folder that cannot be opened or synced is not reported.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

RestoreResult RestoreSqlite(const PathValues& paths, const DatabaseConfig& config,
                            const QString& from, const RestoreHooks& hooks)
{
    const QString live = QFileInfo(config.sqlitePath).absoluteFilePath();
    // Compared after resolving links, so another path to the live file is refused too.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(live).canonicalFilePath())
        throw DbError(QStringLiteral("%1 is the database in use").arg(from));
    // Read without changing a byte: a file of another kind is refused
    // before anything is copied.
    QString refusal = WholeLabFileRefusal(from);
    if (!refusal.isEmpty())
        throw DbError(refusal);

    const QString part = CopyBeside(from, live);
    RestoreResult result;
    try {
        {
            DatabaseConfig copyConfig = config;
            copyConfig.sqlitePath = part;
            copyConfig.readOnly = true;
            // The check reads the copy, not the source, so what is checked is exactly what will be
            // put in place. The inner block closes the copy before the rename.
            auto copy = OpenOrThrow(copyConfig, from);
            const std::vector<QVariantList> rows =
                copy->Rows(QStringLiteral("PRAGMA integrity_check"));
            if (rows.size() != 1 || rows.front().value(0).toString() != QLatin1String("ok"))
                throw DbError(QStringLiteral("%1 is damaged (it fails the integrity check); "
                                             "nothing was changed")
                                  .arg(from));
            refusal = WholeLabDatabaseRefusal(*copy);
            if (!refusal.isEmpty())
                throw DbError(refusal);
        }
        // The safety backup is taken only when a live file exists to lose.
        if (QFileInfo::exists(live)) {
            auto current = OpenOrThrow(config, live);
            result.previous = TakeBackup(*current, paths);
        }
        // The last connection to close writes the log back into the file
        // and removes it; one left behind would be read into the restored
        // file as if it were its own.
        const QString wal = live + QStringLiteral("-wal");
        if (QFileInfo(wal).size() > 0)
            throw DbError(QStringLiteral("%1 is still in use (its write-ahead log is not empty); "
                                         "nothing was changed")
                              .arg(live));
        // The hook runs after every check, just before the live files are touched.
        if (hooks.beforeSwap)
            hooks.beforeSwap();
        QFile::remove(wal);
        QFile::remove(live + QStringLiteral("-shm"));
        // rename replaces the live file in a single step, so a reader sees either the old file or
        // the restored one.
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(live).constData()) !=
            0)
            throw DbError(QStringLiteral("Cannot put the backup in place: %1").arg(SystemError()));
    } catch (...) {
        // After a successful rename the part name no longer exists; this removal matters only when
        // a step above threw.
        QFile::remove(part);
        throw;
    }
    SyncFolder(QFileInfo(live).absolutePath());
    return result;
}

QString Quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

RestoreResult RestorePostgres(const PathValues& paths, const DatabaseConfig& config,
                              const QString& from, const RestoreHooks& hooks)
{
    if (!QFileInfo(from).isFile())
        throw DbError(QStringLiteral("%1 was not found").arg(from));
    auto live = OpenOrThrow(config, config.Describe());
    const QString fresh = pg::NewDatabaseName(QStringLiteral("zemlo_restore"));
    pg::RestoreInto(*live, from, fresh);
    RestoreResult result;
    try {
        {
            auto copy = OpenOrThrow(pg::ConfigFor(config, fresh), from);
            const QString refusal = WholeLabDatabaseRefusal(*copy);
            if (!refusal.isEmpty())
                throw DbError(refusal);
        }
        result.previous = TakeBackup(*live, paths);
        // Counts connections to the live database other than this program's own.
        const qint64 others = live->FirstRow(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                                            "WHERE datname = ? AND pid <> "
                                                            "pg_backend_pid()"),
                                             {config.name})
                                  .value(0)
                                  .toLongLong();
        if (others > 0)
            throw DbError(QStringLiteral("%1 other connection(s) to the database are open; close "
                                         "the program on every workstation first. Nothing was "
                                         "changed.")
                              .arg(others));
        // This program's own connection is closed too, since the database is renamed away below.
        live.reset();
        // The old database is kept under a new name: lab, for example, becomes
        // lab_before_<yyyyMMddHHmmss>.
        result.keptAs =
            QStringLiteral("%1_before_%2")
                .arg(config.name,
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
        // The renames run from the server's postgres database, because a session cannot rename the
        // database it is connected to.
        auto server = OpenOrThrow(pg::ConfigFor(config, QStringLiteral("postgres")),
                                  QStringLiteral("the server's database postgres"));
        if (hooks.beforeSwap)
            hooks.beforeSwap();
        // Both renames are committed together, so the live name is not left missing between them.
        Transaction tx(*server);
        server->Execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                            .arg(Quoted(config.name), Quoted(result.keptAs)));
        server->Execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                            .arg(Quoted(fresh), Quoted(config.name)));
        tx.Commit();
    } catch (...) {
        // The drop needs a connection. When live is already closed, a connection to the postgres
        // database is opened; if that fails, the fresh database stays.
        if (!live)
            live = Database::Open(pg::ConfigFor(config, QStringLiteral("postgres")), nullptr);
        if (live)
            pg::DropDatabase(*live, fresh);
        throw;
    }
    return result;
}

} // namespace

RestoreResult RestoreDatabase(const PathValues& paths, const QString& from,
                              const RestoreHooks& hooks)
{
    if (!paths.DataLocationError.isEmpty())
        throw DbError(paths.DataLocationError);
    const QString source = QFileInfo(from).absoluteFilePath();
    if (!QFileInfo(source).isFile())
        throw DbError(QStringLiteral("%1 was not found").arg(source));
    QString why;
    // The lock is held until this function returns, covering the whole restore.
    const std::unique_ptr<QLockFile> lock = TakeRestoreLock(paths, &why);
    if (!lock)
        throw DbError(why);
    const InstallationConfig config = LoadInstallationConfig(paths);
    if (config.database.engine == Engine::Sqlite)
        return RestoreSqlite(paths, config.database, source, hooks);
    return RestorePostgres(paths, config.database, source, hooks);
}

} // namespace zemlo::db
