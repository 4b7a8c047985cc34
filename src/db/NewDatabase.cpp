#include "NewDatabase.h"

#include "InstallationConfig.h"
#include "Schema.h"

#include <QDir>
#include <QFileInfo>

namespace zemlo::db {

namespace {

// Every counter name the program draws, reads or resets.
const char* const kCounterNames[] = {
    "BookingID",   "TestID",     "DoctorID",   "DoctorCode",       "HelpCode",
    "OutsourceLabID", "KitID",   "ProductCode", "ProductIn",       "ProductOut",
    "VoucherNo",   "BookingAlert", "SENDERID", "USER",             "PASSWORD",
    "BookingCode", "CYTO",       "HISTO",      "ReceiptCode",      "IPD",
    "OPD",         "WRBalanceReports", "WRDailyLimit", "WRDefRptFile", "WRToralLimit",
};

void InsertFinancialYear(Database& db, const QDate& today)
{
    const YearSpan year = FinancialYearOf(today);
    db.Execute(QStringLiteral("INSERT INTO FinancialYear (SessionID, SDOFY, EDOFY, ODOFY, Tag, "
                              "IsActive) VALUES (?, ?, ?, ?, ?, 1)"),
               {1, year.first, year.last, year.first, year.tag});
}

void InsertCounters(Database& db)
{
    for (const char* name : kCounterNames)
        db.Execute(QStringLiteral("INSERT INTO CounterProfile (CounterName, CounterValue) "
                                  "VALUES (?, 1)"),
                   {QString::fromLatin1(name)});
}

} // namespace

YearSpan FinancialYearOf(const QDate& day)
{
    const int startYear = day.month() >= 4 ? day.year() : day.year() - 1;
    YearSpan span;
    span.first = QDate(startYear, 4, 1);
    span.last = QDate(startYear + 1, 3, 31);
    span.tag = QStringLiteral("%1-%2")
                   .arg(startYear % 100, 2, 10, QLatin1Char('0'))
                   .arg((startYear + 1) % 100, 2, 10, QLatin1Char('0'));
    return span;
}

void FillDefaults(Database& db, const NewDatabaseOptions& options)
{
    Transaction tx(db);
    InsertFinancialYear(db, options.today);
    InsertCounters(db);
    tx.Commit();
}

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
            return fail(QStringLiteral("%1 already exists; it is left as it is").arg(config.sqlitePath));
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
        return fail(QStringLiteral("%1 already holds tables; it is left as it is").arg(config.Describe()));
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
