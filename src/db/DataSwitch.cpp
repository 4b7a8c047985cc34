/*
 * Decides whether the operator's choice of another laboratory database may be switched to, and
 * records it in the data-location file. CandidateConfig turns the choice into a read-only
 * configuration or a refusal. SwitchRefusal then opens that candidate and asks whether it holds a
 * whole laboratory database. SwitchData repeats that check before writing one line. Nothing here
 * touches the current database; the written line takes effect only when start-up runs again.
 */
#include "DataSwitch.h"

#include "InstallationConfig.h"
#include "Schema.h"
#include "Session.h"
#include "Users.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace zemlo::db {

namespace {

// The prefix is optional on a typed name and always written by SwitchData, so postgresql:lab2 and
// lab2 name the same database.
const QString kPgPrefix = QStringLiteral("postgresql:");

// The candidate's configuration, or the refusal in `why`.
std::optional<DatabaseConfig> CandidateConfig(const PathValues& paths,
                                              const DatabaseConfig& current, const QString& choice,
                                              QString* why)
{
    DatabaseConfig config = current;
    // Every candidate is opened read-only, so looking at it cannot change it.
    config.readOnly = true;
    const QString chosen = choice.trimmed();
    if (current.engine == Engine::Postgres) {
        const QString name = chosen.startsWith(kPgPrefix) ? chosen.mid(kPgPrefix.size()) : chosen;
        if (!SwitchableDatabases(paths).contains(name)) {
            *why = QStringLiteral("The database \"%1\" is not listed in zemlo.ini ([Database] "
                                  "Name or Others).")
                       .arg(name);
            return std::nullopt;
        }
        config.name = name;
        return config;
    }
    const QString home = QDir::cleanPath(paths.ProgramFolder);
    // A relative choice is taken from the installation home, so Labs/b.db means <home>/Labs/b.db.
    const QString path = QDir::cleanPath(QDir(home).absoluteFilePath(chosen));
    // canonicalFilePath resolves links and is empty for a missing file. A link inside the home
    // that points elsewhere is therefore judged by where it points.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString realHome = QFileInfo(home).canonicalFilePath();
    if (!QFileInfo(path).isFile() || real.isEmpty()) {
        *why = QStringLiteral("The selected file is not a database.");
        return std::nullopt;
    }
    // The trailing slash keeps a sibling folder whose name merely begins like the home's, such as
    // /opt/zemlo2 beside /opt/zemlo, from counting as inside it.
    if (!real.startsWith(realHome + QLatin1Char('/'))) {
        *why = QStringLiteral("%1 is not inside the installation home %2; only a laboratory "
                              "database inside the home can be chosen.")
                   .arg(path, home);
        return std::nullopt;
    }
    // Backups and the program's working copies are never worked on: a
    // laboratory switched onto one would write into it.
    for (const QString& folder :
         {QDir(home).filePath(QStringLiteral("Backup")), paths.TempFolder, paths.TempAllFolder}) {
        const QString realFolder = QFileInfo(folder).canonicalFilePath();
        // A folder that does not exist has an empty canonical path and is skipped.
        if (!realFolder.isEmpty() && real.startsWith(realFolder + QLatin1Char('/'))) {
            *why = QStringLiteral("%1 is a backup or a working copy, not a laboratory's database; "
                                  "look at a backup with \"Use Backup\", or restore it.")
                       .arg(path);
            return std::nullopt;
        }
    }
    // Hidden names are the ones the backup and restore code gives its unfinished files, such as
    // .lab.db.part-<hex> and .lab.db.restore-<hex>.
    if (QFileInfo(real).fileName().startsWith(QLatin1Char('.'))) {
        *why = QStringLiteral("%1 is a file the program is still writing, not a laboratory's "
                              "database.")
                   .arg(path);
        return std::nullopt;
    }
    *why = WholeLabFileRefusal(real);
    if (!why->isEmpty())
        return std::nullopt;
    config.sqlitePath = real;
    return config;
}

} // namespace

bool CheckAdminPassword(const Database& db, const QString& typed)
{
    Session admin;
    admin.UserCode = QStringLiteral("Admin");
    // An empty password is refused before the database is asked.
    return !typed.isEmpty() && ConfirmPassword(db, admin, typed);
}

QString SwitchRefusal(const PathValues& paths, const DatabaseConfig& current, const QString& choice)
{
    QString why;
    const std::optional<DatabaseConfig> config = CandidateConfig(paths, current, choice, &why);
    if (!config)
        return why;
    auto db = Database::Open(*config, &why);
    if (!db)
        return QStringLiteral("%1 cannot be opened: %2").arg(choice, why);
    try {
        // The refusal check may itself throw; its message is answered like any other refusal.
        return WholeLabDatabaseRefusal(*db);
    } catch (const DbError& e) {
        return e.description();
    }
}

void SwitchData(const PathValues& paths, const DatabaseConfig& current, const QString& choice)
{
    const QString why = SwitchRefusal(paths, current, choice);
    if (!why.isEmpty())
        throw DbError(why);
    QString line;
    if (current.engine == Engine::Postgres) {
        const QString name = choice.trimmed();
        // The written line always carries the prefix, whether or not the operator typed it.
        line = name.startsWith(kPgPrefix) ? name : kPgPrefix + name;
    } else {
        const QString home = QFileInfo(paths.ProgramFolder).canonicalFilePath();
        // The line is the canonical file relative to the canonical home, so
        // <home>/Labs/../Labs/b.db is written as Labs/b.db.
        line = QDir(home).relativeFilePath(
            QFileInfo(QDir(paths.ProgramFolder).absoluteFilePath(choice.trimmed()))
                .canonicalFilePath());
    }
    // QSaveFile writes to a temporary file and renames it on commit. A failed write therefore
    // leaves the previous data-location file as it was.
    QSaveFile file(DataLocationFile(paths));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
        file.write(line.toUtf8() + '\n') < 0 || !file.commit())
        throw DbError(QStringLiteral("Cannot write %1").arg(DataLocationFile(paths)));
}

} // namespace zemlo::db
