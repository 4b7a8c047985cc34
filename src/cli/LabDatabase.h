#pragma once
// Opens the lab database of an installation home for a batch command.

#include "Database.h"
#include "InstallationConfig.h"
#include "Paths.h"

#include <QTextStream>

namespace zemlo::cli {

inline std::unique_ptr<Database> OpenLabDatabase(const QString& home, QTextStream& err)
{
    const PathValues paths = ResolvePaths(ResolveHome(home));
    const InstallationConfig config = LoadInstallationConfig(paths);
    if (!config.warning.isEmpty())
        err << config.warning << "\n";
    QString why;
    auto db = Database::Open(config.database, &why);
    if (!db)
        err << "Cannot open " << config.database.Describe() << ": " << why << "\n";
    return db;
}

} // namespace zemlo::cli
