/*
 * Takes checked backups of the database in use and provides the PostgreSQL client-tool helpers
 * that restore and Use Backup share. TakeBackup refuses a bad target and writes into a PartFile
 * created beside it. It then checks what was written and only afterwards publishes it with a hard
 * link. SQLite is checked for integrity and schema version; PostgreSQL gets an archive listing
 * and, optionally, a scratch restore. RunPgTool runs the tools, building their environment and
 * turning each failure into a message string rather than an exception.
 */
#include "DatabaseBackup.h"

#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zemlo::db {

namespace {

// Six hours in milliseconds, for waitForFinished. Past it the tool is killed and the run reported
// as unfinished.
constexpr int kToolTimeoutMs = 6 * 60 * 60 * 1000; // a large laboratory's dump takes minutes

// Reads errno, so it must be called straight after the failing system call, before anything else
// can change it.
QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes `folder` (and its parents) when missing; a folder made here is
// the owner's only, since backups hold every patient's data.
void MakeFolder(const QString& folder)
{
    // An existing folder keeps whatever mode it already has.
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("Cannot create the backup folder %1").arg(folder));
    // Only the last folder gets the owner-only mode; parents made by mkpath keep the default.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void SyncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw DbError(QStringLiteral("Cannot open %1: %2").arg(path, SystemError()));
    // The descriptor is closed before the result is checked, so the throw below does not leave it
    // open.
    const int synced = ::fsync(fd);
    ::close(fd);
    if (synced != 0)
        throw DbError(QStringLiteral("Cannot write %1 to disk: %2").arg(path, SystemError()));
}

// A new, empty, owner-only file beside `target` under a hidden name; the
// backup is written into it and linked to `target` once checked.
class PartFile
{
public:
    explicit PartFile(const QString& target)
    {
        const QFileInfo info(target);
        // An eight-digit random hex suffix is tried up to 20 times. O_EXCL makes the open fail
        // with EEXIST on a taken name instead of reusing it, and EEXIST is the only error retried.
        for (int attempt = 0; attempt < 20 && m_path.isEmpty(); ++attempt) {
            const QString candidate = info.dir().filePath(
                QStringLiteral(".%1.part-%2")
                    .arg(info.fileName())
                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            const int fd = ::open(QFile::encodeName(candidate).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                ::close(fd);
                m_path = candidate;
            } else if (errno != EEXIST) {
                throw DbError(QStringLiteral("Cannot write in %1: %2")
                                  .arg(info.absolutePath(), SystemError()));
            }
        }
        if (m_path.isEmpty())
            throw DbError(QStringLiteral("Cannot write in %1").arg(info.absolutePath()));
    }
    // Once Publish has linked the target, removing this name leaves the backup under its own name.
    // Before that, it removes the whole unfinished file.
    ~PartFile() { QFile::remove(m_path); }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// Gives the checked part file its name. link() refuses an existing name,
// so an earlier backup (or any other file) is never replaced.
void Publish(const QString& part, const QString& target)
{
    // The content reaches the disk before it is given the backup's name.
    SyncPath(part, O_RDONLY);
    if (::link(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        if (errno == EEXIST)
            throw DbError(QStringLiteral("%1 already exists; an existing file is never "
                                         "overwritten. Choose another name.")
                              .arg(target));
        throw DbError(QStringLiteral("Cannot write %1: %2").arg(target, SystemError()));
    }
    // Syncing the folder makes the new directory entry itself survive a crash.
    SyncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
}

QString Canonical(const QString& path)
{
    const QFileInfo info(path);
    // The target file may not exist yet, so only its folder is resolved. A missing folder falls
    // back to the absolute path, and the file name is kept as given.
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir(dir.isEmpty() ? info.absolutePath() : dir).filePath(info.fileName());
}

// An opened lab database of the expected version, undamaged.
void CheckOpenedBackup(Database& copy, qint64 liveVersion, const QString& what)
{
    if (copy.engine() == Engine::Sqlite) {
        // integrity_check answers a single row "ok" when the file is sound, and one row per
        // problem otherwise.
        const std::vector<QVariantList> rows = copy.Rows(QStringLiteral("PRAGMA integrity_check"));
        if (rows.size() != 1 || rows.front().value(0).toString() != QLatin1String("ok"))
            throw DbError(QStringLiteral("The backup %1 failed its integrity check").arg(what));
    }
    const QString refusal = LabDatabaseRefusal(copy);
    if (!refusal.isEmpty())
        throw DbError(refusal);
    const qint64 version = SchemaVersion(copy);
    // The versions must match exactly; a backup that is newer or older is refused alike.
    if (version != liveVersion)
        throw DbError(QStringLiteral("The backup %1 holds schema version %2, the database in "
                                     "use %3")
                          .arg(what)
                          .arg(version)
                          .arg(liveVersion));
}

void CheckSqliteBackup(const QString& file, qint64 liveVersion)
{
    // A fresh configuration with only the engine, the path and the read-only flag, so none of the
    // live connection's other settings apply to the backup.
    DatabaseConfig config;
    config.engine = Engine::Sqlite;
    config.sqlitePath = file;
    config.readOnly = true;
    QString error;
    auto copy = Database::Open(config, &error);
    if (!copy)
        throw DbError(QStringLiteral("The backup does not open: %1").arg(error));
    CheckOpenedBackup(*copy, liveVersion, QFileInfo(file).fileName());
}

QString PgTool(const QString& name)
{
    // The PATH is searched first, then one fixed tool folder.
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found =
            QStandardPaths::findExecutable(name, {QStringLiteral("/usr/lib/postgresql/15/bin")});
    if (found.isEmpty())
        throw DbError(
            QStringLiteral("%1 was not found: install the package postgresql-client").arg(name));
    return found;
}

QString ConnValue(const QString& value)
{
    QString v = value;
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: O'Brien becomes 'O\'Brien'.
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The libpq connection string of a configuration, without its password.
QString ConnInfo(const DatabaseConfig& c)
{
    QStringList parts;
    parts << QStringLiteral("host=") + ConnValue(c.host)
          << QStringLiteral("port=") + QString::number(c.port)
          << QStringLiteral("dbname=") + ConnValue(c.name);
    if (!c.user.isEmpty())
        parts << QStringLiteral("user=") + ConnValue(c.user);
    if (!c.options.trimmed().isEmpty())
        parts << c.options.trimmed();
    return parts.join(QLatin1Char(' '));
}

// Runs a PostgreSQL client tool on `server`'s behalf. A password the
// connection was given for this run reaches the tool through an
// owner-only password file that lives only as long as the tool runs.
QString RunPgTool(const QString& tool, const QStringList& args, const DatabaseConfig& server,
                  QByteArray* output = nullptr)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A password in the caller's environment is removed, so only the one chosen below can reach
    // the tool.
    env.remove(QStringLiteral("PGPASSWORD"));
    QTemporaryFile passFile(QDir(QDir::tempPath()).filePath(QStringLiteral("zemlo-pgpass-XXXXXX")));
    if (!server.password.isEmpty()) {
        if (!passFile.open())
            return QStringLiteral("Cannot make a temporary password file");
        passFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QString pw = server.password;
        pw.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        pw.replace(QLatin1Char(':'), QStringLiteral("\\:"));
        // Writes one line matching any host, port, database and user. Backslash and colon are
        // escaped in the password, since colons separate the file's fields.
        passFile.write(QStringLiteral("*:*:*:*:%1\n").arg(pw).toUtf8());
        // Flushed so the tool finds the line while the file is still held open here.
        passFile.flush();
        env.insert(QStringLiteral("PGPASSFILE"), passFile.fileName());
    } else if (!server.passFile.isEmpty()) {
        env.insert(QStringLiteral("PGPASSFILE"), server.passFile);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(PgTool(tool));
    process.setArguments(args);
    process.start();
    if (!process.waitForStarted(30000))
        return QStringLiteral("%1 could not be started").arg(tool);
    // The tool's input is closed at once, so a read from it ends instead of waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("%1 did not finish").arg(tool);
    }
    // Standard output is handed back whenever the tool finished in time, even if it then failed.
    if (output)
        *output = process.readAllStandardOutput();
    // A crash or any non-zero exit counts as failure. The message shows the tool's own error text,
    // or the exit code when it printed none.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return QStringLiteral("%1 failed: %2")
            .arg(tool,
                 said.isEmpty() ? QStringLiteral("exit code %1").arg(process.exitCode()) : said);
    }
    return QString();
}

QString PgIdentifier(const QString& name)
{
    QString n = name;
    // Double quotes inside the name are doubled, so a"b becomes "a""b".
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

QString BackupFolder(const PathValues& paths)
{
    return QDir(paths.ProgramFolder).filePath(QStringLiteral("Backup"));
}

QString EnsureBackupFolder(const PathValues& paths)
{
    const QString folder = BackupFolder(paths);
    MakeFolder(folder);
    return folder;
}

QString DefaultBackupName(Engine engine, const QDateTime& when)
{
    return QStringLiteral("Data-%1.%2")
        .arg(when.toString(QStringLiteral("yyyyMMdd-HHmmss")),
             engine == Engine::Sqlite ? QStringLiteral("db") : QStringLiteral("dump"));
}

QString DefaultBackupPath(const PathValues& paths, Engine engine, const QDateTime& when)
{
    return QDir(BackupFolder(paths)).filePath(DefaultBackupName(engine, when));
}

QString SizeText(qint64 bytes)
{
    // Worked numbers: 2621440 bytes is "2.5 MB", 1536 bytes rounds up to "2 KB", and 1000 bytes
    // stays "1000 bytes".
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f',
                                           1);
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

BackupFile TakeBackup(Database& live, const QString& target, const BackupOptions& options)
{
    if (target.trimmed().isEmpty())
        throw DbError(QStringLiteral("No backup file named"));
    const QString path = QFileInfo(target).absoluteFilePath();
    if (live.engine() == Engine::Sqlite) {
        const QString livePath = Canonical(live.config().sqlitePath);
        const QString chosen = Canonical(path);
        // After folders are resolved, a target equal to the live file or its -wal, -shm or
        // -journal companion is refused.
        for (const QString& own :
             {livePath, livePath + QStringLiteral("-wal"), livePath + QStringLiteral("-shm"),
              livePath + QStringLiteral("-journal")})
            if (chosen == own)
                throw DbError(QStringLiteral("%1 is the database in use; a backup goes to a file "
                                             "of its own")
                                  .arg(path));
    }
    // Checked early so no work is done for a taken name. Publish's link still refuses a file that
    // appears in the meantime.
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("%1 already exists; an existing file is never overwritten. "
                                     "Choose another name.")
                          .arg(path));
    // Refused on both engines; on SQLite, VACUUM cannot run inside an open transaction.
    if (live.InTransaction())
        throw DbError(QStringLiteral("A backup cannot be taken inside a unit of work"));
    MakeFolder(QFileInfo(path).absolutePath());

    PartFile part(path);
    // Read once from the live database and later compared with the version the backup holds.
    const qint64 liveVersion = SchemaVersion(live);
    if (live.engine() == Engine::Sqlite) {
        // Into an empty file that already exists: VACUUM INTO keeps the
        // owner-only mode it was made with.
        live.Execute(QStringLiteral("VACUUM INTO ?"), {part.path()});
        CheckSqliteBackup(part.path(), liveVersion);
    } else {
        const DatabaseConfig& c = live.config();
        // --no-password stops pg_dump from prompting; any password comes only through the file
        // RunPgTool makes.
        QString why = RunPgTool(QStringLiteral("pg_dump"),
                                {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                 QStringLiteral("--file=") + part.path(),
                                 QStringLiteral("--dbname=") + ConnInfo(c)},
                                c);
        // A dump that pg_dump reports as written is still listed by pg_restore before it is
        // accepted.
        if (why.isEmpty())
            why = pg::ArchiveRefusal(part.path(), c);
        if (!why.isEmpty())
            throw DbError(why);
        if (options.restoreCheck) {
            // The scratch database is dropped whether the check passes or throws: by the catch, or
            // by the line after the block.
            const QString scratch = pg::NewDatabaseName(QStringLiteral("zemlo_check"));
            pg::RestoreInto(live, part.path(), scratch);
            try {
                QString error;
                auto copy = Database::Open(pg::ConfigFor(c, scratch), &error);
                if (!copy)
                    throw DbError(
                        QStringLiteral("The restored backup does not open: %1").arg(error));
                CheckOpenedBackup(*copy, liveVersion, QFileInfo(path).fileName());
            } catch (...) {
                pg::DropDatabase(live, scratch);
                throw;
            }
            pg::DropDatabase(live, scratch);
        }
    }
    Publish(part.path(), path);
    // The size is that of the published name, which is the same file the part was linked from.
    return {path, QFileInfo(path).size()};
}

BackupFile TakeBackup(Database& live, const PathValues& paths, const BackupOptions& options)
{
    const QString folder = BackupFolder(paths);
    MakeFolder(folder);
    // The first candidate carries the current time to the second.
    const QString first = DefaultBackupPath(paths, live.engine());
    QString path = first;
    // Two backups in the same second (a scheduled one and one by hand)
    // each get a file of their own.
    for (int n = 2; QFileInfo::exists(path); ++n) {
        const QFileInfo info(first);
        path = info.dir().filePath(
            QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    }
    // A name taken between this check and the link is still refused inside TakeBackup.
    return TakeBackup(live, path, options);
}

namespace pg {

DatabaseConfig ConfigFor(const DatabaseConfig& server, const QString& name)
{
    DatabaseConfig c = server;
    c.name = name;
    // readOnly is cleared whatever the server's was. A caller that only reads, such as
    // OpenReadOnly in the backup view, sets it again after upgrading.
    c.readOnly = false;
    return c;
}

QString NewDatabaseName(const QString& stem)
{
    // Combines the lowered stem, the time to the second and four random hex digits, e.g.
    // zemlo_check_<yyyyMMddHHmmss>_<4 hex>. Two calls in the same second therefore usually differ.
    return QStringLiteral("%1_%2_%3")
        .arg(stem.toLower(),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")))
        .arg(QRandomGenerator::global()->bounded(0x10000), 4, 16, QLatin1Char('0'));
}

QString ArchiveRefusal(const QString& file, const DatabaseConfig& server)
{
    QByteArray list;
    const QString why =
        RunPgTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, server, &list);
    if (!why.isEmpty())
        return QStringLiteral("%1 is not a readable database archive (%2)").arg(file, why);
    return QString();
}

void RestoreInto(const Database& server, const QString& file, const QString& newName)
{
    if (server.engine() != Engine::Postgres)
        throw DbError(QStringLiteral("Not a PostgreSQL database"));
    // The archive is checked before CREATE DATABASE, so an unreadable file leaves no database
    // behind.
    const QString refusal = ArchiveRefusal(file, server.config());
    if (!refusal.isEmpty())
        throw DbError(refusal);
    server.Execute(QStringLiteral("CREATE DATABASE %1").arg(PgIdentifier(newName)));
    // --no-owner and --no-privileges make the restored objects belong to the connecting user.
    // --exit-on-error stops at the first error, so a partial restore is reported and then dropped.
    const QString why = RunPgTool(
        QStringLiteral("pg_restore"),
        {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
         QStringLiteral("--exit-on-error"), QStringLiteral("--no-password"),
         QStringLiteral("--dbname=") + ConnInfo(ConfigFor(server.config(), newName)), file},
        server.config());
    if (!why.isEmpty()) {
        DropDatabase(server, newName);
        throw DbError(why);
    }
}

void DropDatabase(const Database& server, const QString& name)
{
    try {
        // IF EXISTS lets a drop of an already removed database succeed. Any other failure is
        // swallowed, so callers can drop inside a catch block without hiding the first error.
        server.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(PgIdentifier(name)));
    } catch (const DbError&) {
        // Left for the administrator: the name says what it was for.
    }
}

} // namespace pg

} // namespace zemlo::db
