/*
 * Builds the Installation the rest of the program reads. OpenInstallation resolves the paths,
 * prepares the folders, loads the configuration, opens the main and cell-counter databases and
 * loads the financial session; it shows each failure and answers nullptr on a fatal one. StartUp
 * then runs the caller's hooks in a fixed order: printer codes, settings, user fonts, login.
 */
#include "StartUp.h"

#include "Prompter.h"

#include <QFileInfo>

namespace zemlo {

QString MissingDatabaseMessage(const QString& databasePath)
{
    return databasePath + QLatin1Char('\n') +
           QStringLiteral("Not Found software requires this file to run properly");
}

QString VendorMessage(const QString& description)
{
    // The vendor text follows the description directly; no separator is added here.
    return description + QStringLiteral("Contect your application vendor");
}

std::unique_ptr<Installation> OpenInstallation(const QString& programFolder)
{
    auto inst = std::make_unique<Installation>();
    inst->paths = ResolvePaths(programFolder);
    // Each fatal step shows its message and returns nullptr, and the partly built installation is
    // destroyed with its pointer.
    if (!inst->paths.DataLocationError.isEmpty()) {
        ShowError(inst->paths.DataLocationError);
        return nullptr;
    }

    QString error;
    if (!PrepareFolders(inst->paths, &error)) {
        ShowMessage(VendorMessage(error));
        return nullptr;
    }

    inst->config = LoadInstallationConfig(inst->paths);
    // A configuration warning is shown, but start-up goes on.
    if (!inst->config.warning.isEmpty())
        ShowMessage(inst->config.warning, MessageIcon::Warning);

    const DatabaseConfig& dbConfig = inst->config.database;
    // Only SQLite is checked for its file beforehand; a PostgreSQL failure comes from
    // Database::Open.
    if (dbConfig.engine == Engine::Sqlite && !QFileInfo::exists(dbConfig.sqlitePath)) {
        // The path shown is the file actually looked for, also when the
        // data-location file points elsewhere.
        ShowMessage(MissingDatabaseMessage(dbConfig.sqlitePath));
        return nullptr;
    }
    inst->MainConnection = Database::Open(dbConfig, &error);
    if (!inst->MainConnection) {
        ShowMessage(VendorMessage(error));
        return nullptr;
    }

    // The cell-counter database lives beside the program whatever the data
    // location; without it only the counter link is unavailable.
    if (!QFileInfo::exists(inst->paths.CellDataPath)) {
        ShowMessage(MissingDatabaseMessage(inst->paths.CellDataPath));
    } else {
        DatabaseConfig cell;
        cell.engine = Engine::Sqlite;
        cell.sqlitePath = inst->paths.CellDataPath;
        inst->CellDataConnection = Database::Open(cell, &error);
        // A failed cell-counter open is shown, and start-up goes on with CellDataConnection left
        // empty.
        if (!inst->CellDataConnection)
            ShowMessage(VendorMessage(error));
    }

    // Without an active financial year nothing is returned, even though the connections are open.
    const auto fs = LoadFinancialSession(*inst->MainConnection, 0);
    if (!fs) {
        ShowMessage(QStringLiteral("The database holds no active financial year; "
                                   "the program cannot start."));
        return nullptr;
    }
    inst->financialSession = *fs;
    return inst;
}

std::unique_ptr<Installation> StartUp(const QString& programFolder, const StartUpSteps& steps)
{
    auto inst = OpenInstallation(programFolder);
    if (!inst)
        return nullptr;
    // Each hook is optional and an empty one is skipped; only DbError is caught here, so other
    // exceptions leave StartUp.
    try {
        if (steps.SetPrinterCodes)
            steps.SetPrinterCodes(*inst);
        if (steps.LoadSettings)
            steps.LoadSettings(*inst);
        if (steps.LoadUserFonts)
            steps.LoadUserFonts(*inst);
    } catch (const DbError& e) {
        ShowError(e.description());
        return nullptr;
    }
    // A missing login hook lets start-up succeed; one that answers false ends it.
    if (steps.ShowLogin && !steps.ShowLogin(*inst))
        return nullptr;
    return inst;
}

} // namespace zemlo
