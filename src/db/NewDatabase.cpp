#include "NewDatabase.h"

#include "InstallationConfig.h"
#include "Schema.h"
#include "ShippedTemplates.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace zemlo::db {

namespace {

// A laboratory's files are its owner's alone: everything made while this
// lives is readable by the owner only. SQLite gives a database's WAL and
// shared-memory files the permissions of the database file, so they follow
// when the program opens it later. (The umask is the process's; `zemlo`
// and the tests make one home at a time.)
class OwnerOnlyFiles final
{
public:
    OwnerOnlyFiles() : m_saved(::umask(S_IRWXG | S_IRWXO)) {}
    ~OwnerOnlyFiles() { ::umask(m_saved); }
    OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
    OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

private:
    mode_t m_saved;
};

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// `paths` with the home `from` replaced by `to` (the data folder lies inside
// the home, see ResolvePaths).
PathValues MovedPaths(PathValues p, const QString& from, const QString& to)
{
    for (QString* path : {&p.ProgramFolder, &p.TempFolder, &p.TempAllFolder, &p.ImagesFolder,
                          &p.DataFolder, &p.DatabasePath, &p.ReportFolder, &p.TemplateFolder,
                          &p.NetReportFolder, &p.CellDataPath, &p.ConfigPath})
        *path = to + path->mid(from.size());
    return p;
}

// Moves the files of `stage` into the existing folder `home`, keeping what
// the home already holds, with `last` (the files whose presence makes a home
// a laboratory's) after everything else and in the order given.
bool MoveInto(const QString& stage, const QString& home, const QStringList& last, QString* error)
{
    QStringList files;
    QDirIterator it(stage, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = home + path.mid(stage.size());
        if (QFileInfo(path).isDir()) {
            if (!QDir().mkpath(target)) {
                *error = QStringLiteral("Cannot create the folder %1").arg(target);
                return false;
            }
        } else if (!last.contains(path)) {
            files << path;
        }
    }
    for (const QString& path : last)
        if (QFileInfo::exists(path))
            files << path;
    QStringList madeLast;
    for (const QString& path : files) {
        const QString target = home + path.mid(stage.size());
        if (!last.contains(path) && QFileInfo::exists(target))
            continue; // the home's own copy (a template, the cell-counter data) stays
        if (!QFile::rename(path, target)) {
            // Take back what would make the home look made.
            for (const QString& made : madeLast)
                QFile::remove(made);
            *error = QStringLiteral("Cannot move %1 to %2").arg(path, target);
            return false;
        }
        if (last.contains(path))
            madeLast << target;
    }
    return true;
}

} // namespace

void CreateNewDatabase(Database& db, const NewDatabaseOptions& options)
{
    Transaction tx(db);
    CreateSchema(db);
    FillDefaults(db, options);
    if (options.catalogue)
        options.catalogue(db);
    tx.Commit();
}

bool InitInstallation(const QString& homeFolder, const QString& databaseUrl,
                      const NewDatabaseOptions& options, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (options.adminPassword.isEmpty())
        return fail(QStringLiteral("The Admin password must not be empty"));

    const QString home = QDir::cleanPath(QFileInfo(homeFolder).absoluteFilePath());
    const QFileInfo homeInfo(home);
    if (homeInfo.exists() && !homeInfo.isDir())
        return fail(QStringLiteral("%1 is a file, not a folder").arg(home));
    const PathValues paths = ResolvePaths(home);
    if (!paths.DataLocationError.isEmpty())
        return fail(paths.DataLocationError);
    for (const QString& made :
         {paths.ConfigPath, paths.DatabasePath, QDir(home).filePath(QStringLiteral("Data.db"))})
        if (QFileInfo::exists(made))
            return fail(QStringLiteral("%1 already holds a laboratory (%2 exists); it is left as "
                                       "it is")
                            .arg(home, made));

    DatabaseConfig config;
    QString why;
    if (!databaseUrl.isEmpty()) {
        auto parsed = DatabaseConfig::FromUrl(databaseUrl, &why);
        if (!parsed)
            return fail(why);
        if (parsed->engine != Engine::Postgres)
            return fail(QStringLiteral("--database names a PostgreSQL database "
                                       "(postgresql://user@host:port/name); without it the "
                                       "laboratory's database is %1")
                            .arg(paths.DatabasePath));
        config = *parsed;
    }

    // The home is made in a hidden folder: beside it when the home is new
    // (then moved into place in one rename), else inside it.
    const bool newHome = !homeInfo.exists();
    if (newHome && !QDir().mkpath(homeInfo.absolutePath()))
        return fail(QStringLiteral("Cannot create the folder %1").arg(homeInfo.absolutePath()));
    const OwnerOnlyFiles ownerOnly;
    QTemporaryDir stage(
        newHome
            ? QStringLiteral("%1/.%2-init-XXXXXX").arg(homeInfo.absolutePath(), homeInfo.fileName())
            : QDir(home).filePath(QStringLiteral(".zemlo-init-XXXXXX")));
    if (!stage.isValid())
        return fail(QStringLiteral("Cannot make a working folder %1 for %2: %3")
                        .arg(stage.path(), home, stage.errorString()));
    const PathValues staged = MovedPaths(paths, home, QDir::cleanPath(stage.path()));

    if (!PrepareFolders(staged, &why))
        return fail(why);
    for (const QString& folder : {staged.DataFolder, staged.ReportFolder, staged.TemplateFolder,
                                  staged.NetReportFolder, QFileInfo(staged.CellDataPath).path()})
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("Cannot create the folder %1").arg(folder));
    if (!InstallShippedTemplates(staged, nullptr, &why))
        return fail(why);
    {
        DatabaseConfig cell;
        cell.sqlitePath = staged.CellDataPath;
        auto cellDb = Database::Open(cell, &why, /*create=*/true);
        if (!cellDb)
            return fail(QStringLiteral("Cannot create %1: %2").arg(paths.CellDataPath, why));
        try {
            CreateCellDataSchema(*cellDb);
        } catch (const DbError& e) {
            return fail(e.description());
        }
    }
    // The password of a PostgreSQL address is used for this run only.
    DatabaseConfig stored = config;
    stored.password.clear();
    if (!SaveInstallationConfig(staged, stored))
        return fail(QStringLiteral("Cannot write %1").arg(paths.ConfigPath));

    if (config.engine == Engine::Sqlite)
        config.sqlitePath = staged.DatabasePath;
    {
        auto db = Database::Open(config, &why, /*create=*/true);
        if (!db)
            return fail(QStringLiteral("Cannot open %1: %2").arg(config.Describe(), why));
        if (!db->Tables().isEmpty())
            return fail(QStringLiteral("%1 already holds tables; it is left as it is")
                            .arg(config.Describe()));
        try {
            CreateNewDatabase(*db, options);
        } catch (const DbError& e) {
            return fail(e.description());
        }
    }
    for (const QString& file : {staged.DatabasePath, staged.CellDataPath, staged.ConfigPath})
        if (QFileInfo::exists(file))
            QFile::setPermissions(file, kOwnerOnly);

    if (newHome) {
        if (!QDir().rename(stage.path(), home))
            return fail(QStringLiteral("Cannot move %1 to %2").arg(stage.path(), home));
        return true;
    }
    if (!MoveInto(QDir::cleanPath(stage.path()), home, {staged.DatabasePath, staged.ConfigPath},
                  &why))
        return fail(why);
    return true;
}

} // namespace zemlo::db
