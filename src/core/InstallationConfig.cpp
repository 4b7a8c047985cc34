#include "InstallationConfig.h"

#include <QSettings>

namespace zemlo {

InstallationConfig LoadInstallationConfig(const PathValues& paths)
{
    InstallationConfig out;
    out.database.engine = Engine::Sqlite;
    out.database.sqlitePath = paths.DatabasePath;

    QSettings ini(paths.ConfigPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Database"));
    const QString engine = ini.value(QStringLiteral("Engine")).toString().trimmed().toLower();
    if (engine == QLatin1String("postgresql") || engine == QLatin1String("postgres")) {
        DatabaseConfig& db = out.database;
        db.engine = Engine::Postgres;
        db.host = ini.value(QStringLiteral("Host"), QStringLiteral("127.0.0.1")).toString();
        db.port = ini.value(QStringLiteral("Port"), 5432).toInt();
        db.name = ini.value(QStringLiteral("Name"), QStringLiteral("zemlopath")).toString();
        db.user = ini.value(QStringLiteral("User")).toString();
        db.passFile = ini.value(QStringLiteral("PassFile")).toString();
        db.options = ini.value(QStringLiteral("Options")).toString();
        if (ini.contains(QStringLiteral("Password")))
            out.warning = QStringLiteral("zemlo.ini holds a Password entry, which is ignored: keep "
                                         "the password in a password file named by PassFile.");
    } else if (!engine.isEmpty() && engine != QLatin1String("sqlite")) {
        out.warning =
            QStringLiteral("zemlo.ini names an unknown Engine; the embedded database is used.");
    }
    ini.endGroup();
    return out;
}

bool SaveInstallationConfig(const PathValues& paths, const DatabaseConfig& config)
{
    QSettings ini(paths.ConfigPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Database"));
    ini.remove(QString());
    if (config.engine == Engine::Sqlite) {
        ini.setValue(QStringLiteral("Engine"), QStringLiteral("sqlite"));
    } else {
        ini.setValue(QStringLiteral("Engine"), QStringLiteral("postgresql"));
        ini.setValue(QStringLiteral("Host"), config.host);
        ini.setValue(QStringLiteral("Port"), config.port);
        ini.setValue(QStringLiteral("Name"), config.name);
        ini.setValue(QStringLiteral("User"), config.user);
        if (!config.passFile.isEmpty())
            ini.setValue(QStringLiteral("PassFile"), config.passFile);
        if (!config.options.isEmpty())
            ini.setValue(QStringLiteral("Options"), config.options);
    }
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace zemlo
