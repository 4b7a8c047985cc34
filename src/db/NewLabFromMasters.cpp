/*
 * Makes a further laboratory database from the masters of the one open. A new database first gets
 * the schema and day-one rows. Then each table of TablesOfANewLab is emptied and refilled from the
 * same table in the source, copying only the columns both share. On SQLite the new laboratory is a
 * file inside the installation home, removed again if filling fails. On PostgreSQL it is a new
 * database on the same server, dropped on failure and otherwise added to `Database/Others` in the
 * ini file; the caller gets back the path or the database name.
 */
#include "NewLabFromMasters.h"

#include "DatabaseBackup.h"
#include "NewDatabase.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlRecord>

namespace zemlo::db {

namespace {

// FillDefaults refuses an empty password, so some value is needed; two random 64-bit numbers
// written in base 36 give at most 26 characters.
QString ThrowawayPassword()
{
    // The new database's own Admin row is replaced by the copied users.
    return QString::number(QRandomGenerator::system()->generate64(), 36) +
           QString::number(QRandomGenerator::system()->generate64(), 36);
}

void CopyTable(const Database& source, Database& target, const QString& table)
{
    // Columns are paired by name ignoring case, so source "DOCNAME" fills target "DocName"; a
    // source column the target lacks is dropped, and a target column the source lacks is left out
    // of the insert.
    const QStringList targetColumns = target.Columns(table);
    QSqlQuery rows = source.Exec(QStringLiteral("SELECT * FROM %1").arg(table));
    const QSqlRecord record = rows.record();
    QList<int> from;
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        for (const QString& c : targetColumns)
            if (c.compare(record.fieldName(i), Qt::CaseInsensitive) == 0) {
                from << i;
                names << Database::QuoteIdentifier(c);
            }
    // The day-one rows are deleted even when no column matches, so such a table ends up empty
    // rather than keeping its defaults.
    target.Execute(QStringLiteral("DELETE FROM %1").arg(table));
    if (names.isEmpty())
        return;
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    // One statement is prepared and then run once per source row, with the values in the order of
    // `from` and `names`.
    PreparedStatement insert =
        target.Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    while (rows.next()) {
        QVariantList values;
        for (int i : from)
            values << rows.value(i);
        insert.Run(values);
    }
}

// CreateNewDatabase commits its own transaction before the copy begins, so a failure here undoes
// only the copy; both callers therefore throw the whole database away.
void Fill(const Database& source, Database& target)
{
    NewDatabaseOptions options;
    options.adminPassword = ThrowawayPassword();
    CreateNewDatabase(target, options);
    Transaction tx(target);
    for (const QString& table : TablesOfANewLab())
        CopyTable(source, target, table);
    tx.Commit();
}

} // namespace

const QStringList& TablesOfANewLab()
{
    static const QStringList tables = {
        // the catalogue
        QStringLiteral("TestGroup"), QStringLiteral("Test"), QStringLiteral("TestItem"),
        QStringLiteral("TestProfile"), QStringLiteral("TestHelp"), QStringLiteral("SpNote"),
        QStringLiteral("Sample"), QStringLiteral("Diagnose"), QStringLiteral("Help"),
        QStringLiteral("prefix"), QStringLiteral("ComboList"),
        // doctors, centres, outsourcing laboratories and their rates
        QStringLiteral("Doctor"), QStringLiteral("Compliment"), QStringLiteral("DoctorCategory"),
        QStringLiteral("DoctorRate"), QStringLiteral("Centre"), QStringLiteral("CentreRate"),
        QStringLiteral("OutsourceLab"), QStringLiteral("OutsourceLabRate"),
        // users, rights, settings and the financial years
        QStringLiteral("UserInfo"), QStringLiteral("Authority"), QStringLiteral("Owner"),
        QStringLiteral("OwnerSetup"), QStringLiteral("MasterList"), QStringLiteral("MasterSetting"),
        QStringLiteral("CrSettings"), QStringLiteral("Tabsetting"), QStringLiteral("GridSetup"),
        QStringLiteral("FinancialYear")};
    return tables;
}

QString MakeLabFromMasters(const Database& source, const PathValues& paths, const QString& choice)
{
    const QString chosen = choice.trimmed();
    if (chosen.isEmpty())
        throw DbError(QStringLiteral("No name given for the new laboratory"));
    DatabaseConfig config = source.config();
    config.readOnly = false;
    config.readOnlyReason.clear();
    if (config.engine == Engine::Sqlite) {
        // A relative name is taken from the home; "../x" resolves outside it and is refused, and
        // the added "/" also rejects the home itself and sibling folders such as "<home>2".
        const QString home = QDir::cleanPath(paths.ProgramFolder);
        const QString path = QDir::cleanPath(QDir(home).absoluteFilePath(chosen));
        if (!path.startsWith(home + QLatin1Char('/')))
            throw DbError(
                QStringLiteral("%1 is not inside the installation home %2").arg(path, home));
        if (QFileInfo::exists(path))
            throw DbError(QStringLiteral("%1 already exists; a new laboratory never replaces a "
                                         "file")
                              .arg(path));
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw DbError(QStringLiteral("Cannot create the folder of %1").arg(path));
        config.sqlitePath = path;
        QString error;
        auto target = Database::Open(config, &error, true);
        if (!target)
            throw DbError(error);
        try {
            Fill(source, *target);
        } catch (...) {
            // The connection is closed first so the database file, WAL file and shared-memory file
            // can then be removed.
            target.reset();
            for (const QString& s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(path + s);
            throw;
        }
        return path;
    }
    // The name goes unquoted into CREATE DATABASE, so only a lowercase letter followed by up to 62
    // lowercase letters, digits or "_" is accepted, 63 characters at most.
    static const QRegularExpression plain(QStringLiteral("^[a-z][a-z0-9_]{0,62}$"));
    if (!plain.match(chosen).hasMatch())
        throw DbError(QStringLiteral("A new database name is written in small letters, digits and "
                                     "\"_\", starting with a letter"));
    source.Execute(QStringLiteral("CREATE DATABASE %1").arg(chosen));
    try {
        QString error;
        auto target = Database::Open(pg::ConfigFor(config, chosen), &error);
        if (!target)
            throw DbError(error);
        Fill(source, *target);
    } catch (...) {
        pg::DropDatabase(source, chosen);
        throw;
    }
    // The ini file keeps the extra databases as one comma-separated value; an absent or empty
    // value splits to an empty list.
    QSettings ini(paths.ConfigPath, QSettings::IniFormat);
    QStringList others = ini.value(QStringLiteral("Database/Others"))
                             .toString()
                             .split(QLatin1Char(','), Qt::SkipEmptyParts);
    others << chosen;
    ini.setValue(QStringLiteral("Database/Others"), others.join(QLatin1Char(',')));
    ini.sync();
    return chosen;
}

} // namespace zemlo::db
