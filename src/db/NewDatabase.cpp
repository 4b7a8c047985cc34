#include "NewDatabase.h"

#include "InstallationConfig.h"
#include "Schema.h"

#include <QDir>
#include <QFileInfo>

namespace zemlo::db {

void CreateNewDatabase(Database& db, const NewDatabaseOptions& options)
{
    Transaction tx(db);
    CreateSchema(db);
    FillDefaults(db, options);
    tx.Commit();
}

bool InitInstallation(const QString& home, const QString& databaseUrl,
                      const NewDatabaseOptions& options, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (options.adminPassword.isEmpty())
        return fail(QStringLiteral("The Admin password must not be empty"));
    if (!QDir().mkpath(home))
        return fail(QStringLiteral("Cannot create the folder %1").arg(home));
    const PathValues paths = ResolvePaths(home);
    QString why;
    if (!PrepareFolders(paths, &why))
        return fail(why);
    for (const QString& folder : {paths.DataFolder, paths.ReportFolder, paths.TemplateFolder,
                                  paths.NetReportFolder, QFileInfo(paths.CellDataPath).path()})
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("Cannot create the folder %1").arg(folder));

    DatabaseConfig config;
    if (databaseUrl.isEmpty()) {
        config.engine = Engine::Sqlite;
        config.sqlitePath = paths.DatabasePath;
        if (QFileInfo::exists(config.sqlitePath))
            return fail(
                QStringLiteral("%1 already exists; it is left as it is").arg(config.sqlitePath));
    } else {
        auto parsed = DatabaseConfig::FromUrl(databaseUrl, &why);
        if (!parsed)
            return fail(why);
        config = *parsed;
    }

    auto db = Database::Open(config, &why, /*create=*/true);
    if (!db)
        return fail(QStringLiteral("Cannot open %1: %2").arg(config.Describe(), why));
    if (!db->Tables().isEmpty())
        return fail(
            QStringLiteral("%1 already holds tables; it is left as it is").arg(config.Describe()));
    try {
        CreateNewDatabase(*db, options);
    } catch (const DbError& e) {
        return fail(e.description());
    }

    if (!QFileInfo::exists(paths.CellDataPath)) {
        DatabaseConfig cell;
        cell.sqlitePath = paths.CellDataPath;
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
    config.password.clear();
    if (!SaveInstallationConfig(paths, config))
        return fail(QStringLiteral("Cannot write %1").arg(paths.ConfigPath));
    return true;
}

} // namespace zemlo::db
