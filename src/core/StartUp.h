#pragma once
// Start-up: prepare the folders, find the database, open the connections,
// load the active financial year, then hand over in a fixed order to the
// printer codes, the settings, the per-user fonts and the login window.
// The later steps are hooks that their own modules fill in.

#include "Database.h"
#include "FinancialSession.h"
#include "InstallationConfig.h"
#include "Paths.h"

#include <functional>
#include <memory>

namespace zemlo {

// What start-up builds and every screen reads for the rest of the run.
class Installation
{
public:
    PathValues paths;
    InstallationConfig config;
    std::unique_ptr<Database> MainConnection;
    std::unique_ptr<Database> CellDataConnection; // may stay empty: counter data only
    FinancialSession financialSession;

    // Use Backup: while a backup is looked at, MainConnection talks to the
    // backup (read only), the configured connection waits here and
    // `BackupInUse` names the file. Releasing `BackupCleanup` removes the
    // backup's working copy once its connection is closed.
    QString BackupInUse;
    std::unique_ptr<Database> ConfiguredConnection;
    std::shared_ptr<void> BackupCleanup;
};

// The message for a failed open: the missing file and "Not Found software
// requires this file to run properly", or the description followed by
// "Contect your application vendor".
QString MissingDatabaseMessage(const QString& databasePath);
QString VendorMessage(const QString& description);

// Steps 1 to 5. Every failure is shown through the prompter. Answers the
// installation only when the main database is open and holds an active
// financial year; a missing cell-counter database is shown and tolerated.
std::unique_ptr<Installation> OpenInstallation(const QString& programFolder);

// A step that finds the installation unusable (a database this program
// must not work on) throws DbError: the start shows its description and ends
// before the login.
struct StartUpSteps
{
    std::function<void(Installation&)> SetPrinterCodes;
    std::function<void(Installation&)> LoadSettings;
    std::function<void(Installation&)> LoadUserFonts;
    // Answers whether the operator logged in; without a login window the
    // program goes straight on.
    std::function<bool(Installation&)> ShowLogin;
};

// The whole start. Nothing when the program must end (failed open, no
// financial year, login refused or cancelled).
std::unique_ptr<Installation> StartUp(const QString& programFolder, const StartUpSteps& steps);

} // namespace zemlo
