/*
 * Reads and writes the [Database] group of the installation's INI file, then lays the data
 * switch's remembered choice over it. LoadInstallationConfig starts from the embedded SQLite file
 * at paths.DatabasePath, moves to PostgreSQL when Engine says so, and then passes the result to
 * ApplyDataLocation. That function may replace the database name or the SQLite path with the
 * single line read from the data-location file. For PostgreSQL the line is accepted only when
 * SwitchableDatabases lists the name; for SQLite only when it is a relative path to an existing
 * file under the program folder. Problems become one warning string, and a later warning
 * overwrites an earlier one.
 */
#include "InstallationConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace zemlo {

namespace {

// The data switch's choice, when it is one this installation allows.
void ApplyDataLocation(const PathValues& paths, InstallationConfig& out,
                       const QStringList& switchable)
{
    // A missing or unreadable file leaves the configured database as it is, and gives no warning.
    QFile file(DataLocationFile(paths));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Only the first line counts; anything after it is ignored.
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty())
        return;
    static const QString kPg = QStringLiteral("postgresql:");
    if (out.database.engine == Engine::Postgres) {
        // A line without the prefix, or with nothing after it, gives an empty name and so the
        // warning; "postgresql:lab2" gives "lab2".
        const QString name = line.startsWith(kPg) ? line.mid(kPg.size()) : QString();
        if (!name.isEmpty() && switchable.contains(name))
            out.database.name = name;
        else
            out.warning = QStringLiteral("data-location names \"%1\", which is not a database "
                                         "listed in zemlo.ini; the configured one is used.")
                              .arg(line);
        return;
    }
    // Cleaning both paths folds "..". With home /opt/z, "../x.db" becomes /opt/x.db and fails the
    // prefix test. The added '/' keeps a sibling folder such as /opt/z2 from passing.
    const QString home = QDir::cleanPath(paths.ProgramFolder);
    const QString path = QDir::cleanPath(QDir(home).filePath(line));
    if (!QDir::isAbsolutePath(line) && path.startsWith(home + QLatin1Char('/')) &&
        QFileInfo(path).isFile())
        out.database.sqlitePath = path;
    else
        out.warning = QStringLiteral("data-location names \"%1\", which is not a database file "
                                     "inside the installation home; %2 is used.")
                          .arg(line, out.database.sqlitePath);
}

} // namespace

QString DataLocationFile(const PathValues& paths)
{
    return QDir(paths.ProgramFolder).filePath(QStringLiteral("data-location"));
}

QStringList SwitchableDatabases(const PathValues& paths)
{
    QSettings ini(paths.ConfigPath, QSettings::IniFormat);
    // The configured Name comes first, with the same default the loader uses, so the configured
    // database is always in the list.
    QStringList names = {ini.value(QStringLiteral("Database/Name"), QStringLiteral("zemlopath"))
                             .toString()
                             .trimmed()};
    QString others = ini.value(QStringLiteral("Database/Others")).toString();
    // In INI format QSettings reads an unquoted comma list as a string list, so it is joined back
    // before splitting; a single name stays a plain string.
    if (ini.value(QStringLiteral("Database/Others")).typeId() == QMetaType::QStringList)
        others = ini.value(QStringLiteral("Database/Others")).toStringList().join(QLatin1Char(','));
    // Blank and repeated names are dropped and first-seen order is kept: Name=lab1 with
    // Others=lab2,lab1, ,lab3 gives lab1, lab2, lab3.
    for (const QString& n : others.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty() && !names.contains(n.trimmed()))
            names << n.trimmed();
    return names;
}

InstallationConfig LoadInstallationConfig(const PathValues& paths)
{
    InstallationConfig out;
    // These defaults stay in force when the INI file, its group or its Engine entry is missing.
    out.database.engine = Engine::Sqlite;
    out.database.sqlitePath = paths.DatabasePath;

    QSettings ini(paths.ConfigPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Database"));
    const QString engine = ini.value(QStringLiteral("Engine")).toString().trimmed().toLower();
    // Engine is compared trimmed and lower-cased, so "PostgreSQL " matches.
    if (engine == QLatin1String("postgresql") || engine == QLatin1String("postgres")) {
        DatabaseConfig& db = out.database;
        db.engine = Engine::Postgres;
        db.host = ini.value(QStringLiteral("Host"), QStringLiteral("127.0.0.1")).toString();
        db.port = ini.value(QStringLiteral("Port"), 5432).toInt();
        db.name = ini.value(QStringLiteral("Name"), QStringLiteral("zemlopath")).toString();
        db.user = ini.value(QStringLiteral("User")).toString();
        db.passFile = ini.value(QStringLiteral("PassFile")).toString();
        db.options = ini.value(QStringLiteral("Options")).toString();
        // Only the presence of Password is checked; its value is never read into the
        // configuration.
        if (ini.contains(QStringLiteral("Password")))
            out.warning = QStringLiteral("zemlo.ini holds a Password entry, which is ignored: keep "
                                         "the password in a password file named by PassFile.");
    } else if (!engine.isEmpty() && engine != QLatin1String("sqlite")) {
        // Any other non-empty Engine keeps the SQLite defaults set above and only warns.
        out.warning =
            QStringLiteral("zemlo.ini names an unknown Engine; the embedded database is used.");
    }
    ini.endGroup();
    // Runs after endGroup. The switchable list is read only for PostgreSQL; the SQLite branch
    // never consults it.
    ApplyDataLocation(paths, out,
                      out.database.engine == Engine::Postgres ? SwitchableDatabases(paths)
                                                              : QStringList());
    return out;
}

bool SaveInstallationConfig(const PathValues& paths, const DatabaseConfig& config)
{
    QSettings ini(paths.ConfigPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Database"));
    // Removing the empty key inside the group deletes every existing [Database] entry, including
    // Others and any Password, before the new values are written.
    ini.remove(QString());
    if (config.engine == Engine::Sqlite) {
        ini.setValue(QStringLiteral("Engine"), QStringLiteral("sqlite"));
    } else {
        ini.setValue(QStringLiteral("Engine"), QStringLiteral("postgresql"));
        ini.setValue(QStringLiteral("Host"), config.host);
        ini.setValue(QStringLiteral("Port"), config.port);
        ini.setValue(QStringLiteral("Name"), config.name);
        ini.setValue(QStringLiteral("User"), config.user);
        // An empty PassFile or Options is left out rather than written as an empty key.
        if (!config.passFile.isEmpty())
            ini.setValue(QStringLiteral("PassFile"), config.passFile);
        if (!config.options.isEmpty())
            ini.setValue(QStringLiteral("Options"), config.options);
    }
    ini.endGroup();
    // sync writes now, so status reflects this save; false means the file could not be written or
    // read.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace zemlo
