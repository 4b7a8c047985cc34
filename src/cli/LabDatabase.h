#pragma once
// Opens the lab database of an installation home for a batch command.

#include "Database.h"
#include "InstallationConfig.h"
#include "LabLocks.h"
#include "Paths.h"
#include "Schema.h"

#include <QFileInfo>
#include <QLockFile>
#include <QTextStream>

namespace zemlo::cli {

namespace detail {

// Opens `config` and refuses a database this program must not work on.
inline std::unique_ptr<Database>
OpenCheckedLabDatabase(const QString& prefix, const DatabaseConfig& config, QTextStream& err)
{
    QString why;
    auto db = Database::Open(config, &why);
    if (!db) {
        err << prefix << "cannot open " << config.Describe() << ": " << why << "\n";
        return nullptr;
    }
    try {
        why = db::LabDatabaseRefusal(*db);
    } catch (const DbError& e) {
        why = e.description();
    }
    if (!why.isEmpty()) {
        err << prefix << why << "\n";
        return nullptr;
    }
    return db;
}

} // namespace detail

// Refuses, with the reason on `err` after "zemlo <command>: ", a data
// location outside the home, a database that cannot be opened, and one this
// program must not work on (another program's, or a newer version's).
inline std::unique_ptr<Database> OpenLabDatabase(const QString& command, const QString& home,
                                                 QTextStream& err)
{
    const QString prefix = QStringLiteral("zemlo %1: ").arg(command);
    const PathValues paths = ResolvePaths(ResolveHome(home));
    if (!paths.DataLocationError.isEmpty()) {
        err << prefix << paths.DataLocationError << "\n";
        return nullptr;
    }
    const InstallationConfig config = LoadInstallationConfig(paths);
    if (!config.warning.isEmpty())
        err << prefix << config.warning << "\n";
    QString why;
    if (config.database.engine == Engine::Sqlite && QFileInfo::exists(config.database.sqlitePath))
        why = db::LabFileRefusal(config.database.sqlitePath);
    if (!why.isEmpty()) {
        err << prefix << why << "\n";
        return nullptr;
    }
    // The command holds the laboratory open, as the desktop program does,
    // until it ends: a restore waits for it (its database file is not
    // replaced under it), and it does not start while a restore runs. Taken
    // only for a laboratory: a home without one is left as it is.
    static std::unique_ptr<QLockFile> held;
    const bool laboratory =
        config.database.engine != Engine::Sqlite || QFileInfo::exists(config.database.sqlitePath);
    if (!held && laboratory && QFileInfo(paths.ProgramFolder).isDir()) {
        QString lockError;
        held = TakeWorkstationLock(paths, &lockError);
        if (!held) {
            err << prefix << lockError << "\n";
            return nullptr;
        }
    }
    return detail::OpenCheckedLabDatabase(prefix, config.database, err);
}

// The same for the database a --database URL names
// (postgresql://user@host:port/name or a file), outside any installation.
inline std::unique_ptr<Database> OpenLabDatabaseAt(const QString& command, const QString& url,
                                                   QTextStream& err)
{
    const QString prefix = QStringLiteral("zemlo %1: ").arg(command);
    QString why;
    const std::optional<DatabaseConfig> config = DatabaseConfig::FromUrl(url, &why);
    if (!config) {
        err << prefix << why << "\n";
        return nullptr;
    }
    return detail::OpenCheckedLabDatabase(prefix, *config, err);
}

} // namespace zemlo::cli
