/*
 * Makes a user's first laboratory and keeps the shipped templates in step with the program's
 * version. MakeFirstLaboratory creates the database through InitInstallation and then opens it
 * again from the installation's configuration to ensure the audit key. It ends with the template
 * check, which writes .version. A failure at any step stops there, with the reason in error.
 */
#include "FirstStart.h"

#include "AuditKey.h"
#include "DemoData.h"
#include "InstallationConfig.h"
#include "NewDatabase.h"
#include "ShippedTemplates.h"
#include "Users.h"
#include "Version.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace zemlo::app {

namespace {

QString VersionFile(const PathValues& paths)
{
    return QDir(paths.ProgramFolder).filePath(QStringLiteral(".version"));
}

} // namespace

QString RandomFirstPassword()
{
    // The alphabet leaves out 0, O, 1, l and I, which leaves 57 symbols. Twelve draws from the
    // system's random source give about 70 bits.
    static const QString letters =
        QStringLiteral("abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int i = 0; i < 12; ++i)
        password += letters.at(QRandomGenerator::system()->bounded(int(letters.size())));
    return password;
}

bool MakeFirstLaboratory(const QString& home, const QString& adminPassword, QString* error)
{
    db::NewDatabaseOptions options;
    options.adminPassword = adminPassword;
    // The mark goes in with the catalogue, in the transaction that makes
    // the database: there is never an Admin whose made-up password stays.
    options.catalogue = [](Database& db) {
        db::WriteStarterCatalogue(db);
        RequirePasswordChange(db, QStringLiteral("Admin"));
    };
    if (!db::InitInstallation(home, QString(), options, error))
        return false;
    const PathValues paths = ResolvePaths(home);
    // This is a second connection, opened from the configuration that ResolvePaths and
    // LoadInstallationConfig read for this home.
    auto db = Database::Open(LoadInstallationConfig(paths).database, error);
    if (!db)
        return false;
    // A DbError from EnsureAuditKey becomes the error text and a false answer.
    try {
        EnsureAuditKey(*db, home);
    } catch (const DbError& e) {
        *error = e.description();
        return false;
    }
    return UpgradeTemplatesForThisVersion(paths, error);
}

QString FirstPasswordMessage(const QString& home, const QString& password)
{
    return QStringLiteral("A new laboratory was made in %1, with a starter catalogue of tests.\n\n"
                          "Log in as Admin with the password:\n\n    %2\n\n"
                          "It is shown only this once; you choose your own at the first login.")
        .arg(QDir::toNativeSeparators(home), password);
}

bool UpgradeTemplatesForThisVersion(const PathValues& paths, QString* error)
{
    const QByteArray version = ZemloVersion();
    QFile recorded(VersionFile(paths));
    // A missing or unreadable file, or a different version, falls through to installing. Trimming
    // lets the newline written below still match.
    if (recorded.open(QIODevice::ReadOnly) && recorded.readAll().trimmed() == version)
        return true;
    db::TemplateInstall templates;
    if (!db::InstallShippedTemplates(paths, &templates, error))
        return false;
    // QSaveFile replaces .version only on commit, so an interrupted write keeps the old record,
    // and the next start installs the templates again.
    QSaveFile file(VersionFile(paths));
    if (!file.open(QIODevice::WriteOnly) || file.write(version + '\n') < 0 || !file.commit()) {
        *error = QStringLiteral("Cannot write %1").arg(VersionFile(paths));
        return false;
    }
    return true;
}

} // namespace zemlo::app
