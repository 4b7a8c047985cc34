// The first start of an installed program: the user's laboratory it makes,
// and the templates a newer version brings to a laboratory.
#include "Database.h"
#include "FirstStart.h"
#include "InstallationConfig.h"
#include "Users.h"
#include "Version.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file does not stop the test;
// the caller's comparison reports the mismatch instead.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper only leaves the helper: the failure is recorded, but the calling
// test goes on past the call.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

TEST(FirstStart, MakesTheLaboratoryWithACatalogueAndAPasswordToBeChanged)
{
    QTemporaryDir root;
    // The home sits under a folder that does not exist yet, so the test expects
    // MakeFirstLaboratory to create the parent folders as well.
    const QString home = root.filePath(QStringLiteral("ZemloPath/lab"));
    // The same random password is used later to log in as Admin and to check that Admin must
    // change it.
    const QString password = app::RandomFirstPassword();
    QString error;
    ASSERT_TRUE(app::MakeFirstLaboratory(home, password, &error)) << error.toStdString();

    const PathValues paths = ResolvePaths(home);
    EXPECT_TRUE(HoldsLaboratory(home));
    EXPECT_TRUE(QFileInfo::exists(QDir(home).filePath(QStringLiteral("AuditKey"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(paths.ReportFolder).filePath(QStringLiteral("TR.rpt"))));
    EXPECT_EQ(ReadFile(QDir(home).filePath(QStringLiteral(".version"))).trimmed(),
              QByteArray(ZemloVersion()));
    // Opens the database that the installation config names, so the test checks what
    // MakeFirstLaboratory recorded rather than a path of its own.
    auto db = Database::Open(LoadInstallationConfig(paths).database, &error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_TRUE(CheckLogin(*db, QStringLiteral("Admin"), password));
    EXPECT_TRUE(MustChangePassword(*db, QStringLiteral("Admin")));
    // A count above zero shows that a starter catalogue was seeded into Test.
    QSqlQuery tests = db->Exec(QStringLiteral("SELECT COUNT(*) FROM Test"));
    ASSERT_TRUE(tests.next());
    EXPECT_GT(tests.value(0).toInt(), 0) << "the starter catalogue";
}

// The shipped templates are brought in once per new version: a template the
// laboratory removed comes back after an upgrade, not at every start.
TEST(FirstStart, TemplatesComeWithANewVersionOnly)
{
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("lab"));
    QString error;
    ASSERT_TRUE(app::MakeFirstLaboratory(home, QStringLiteral("pw-123"), &error));
    const PathValues paths = ResolvePaths(home);
    const QString receipt = QDir(paths.TemplateFolder).filePath(QStringLiteral("RECEIPT.txt"));
    const QString versionFile = QDir(home).filePath(QStringLiteral(".version"));

    // With the template removed and .version unchanged, the upgrade call must leave it missing.
    ASSERT_TRUE(QFile::remove(receipt));
    ASSERT_TRUE(app::UpgradeTemplatesForThisVersion(paths, &error));
    EXPECT_FALSE(QFileInfo::exists(receipt)) << "the same version again";

    // Writing an older version into .version makes the next call count as an upgrade. Afterwards
    // the receipt is back and .version holds the current version again.
    WriteFile(versionFile, "0.0.1\n");
    ASSERT_TRUE(app::UpgradeTemplatesForThisVersion(paths, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(receipt));
    EXPECT_EQ(ReadFile(versionFile).trimmed(), QByteArray(ZemloVersion()));
}
