// Where the database and folders are, with and without a data-location file.
#include "Paths.h"
#include "Prompter.h"
#include "StartUp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;

namespace {

// The ASSERT leaves only this helper on failure, not the calling test; QFile writes and closes the
// file when it is destroyed.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

TEST(Paths, DataLocationFileLastLineCounts)
{
    const struct
    {
        // Only the last line of ZemloPath.txt names the data location, so an empty last line means
        // no custom location even when earlier lines have text.
        const char* name;
        const char* content; // nullptr: no file
        const char* dataLocation;
    } cases[] = {
        {"no file", nullptr, ""},
        {"three lines", "A\nB\nLab2\n", "Lab2"},
        {"last line empty", "A\nB\n\n", ""},
        {"empty file", "", ""},
        {"windows line ends", "Old\r\nLab3\r\n", "Lab3"},
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        if (c.content)
            WriteFile(QDir(home.path()).filePath("ZemloPath.txt"), c.content);
        // The data folder is the home itself or home/<name>; Data.db and Report sit in it, while
        // the template Report folder always stays directly under the home.
        const PathValues p = ResolvePaths(home.path());
        const QString loc = QString::fromLatin1(c.dataLocation);
        EXPECT_EQ(p.DataLocationName, loc) << c.name;
        // CustomDataLocation is true exactly when a non-empty name was read.
        EXPECT_EQ(p.CustomDataLocation, !loc.isEmpty()) << c.name;
        const QString dataFolder = loc.isEmpty() ? home.path() : home.path() + "/" + loc;
        EXPECT_EQ(p.DatabasePath, dataFolder + "/Data.db") << c.name;
        EXPECT_EQ(p.ReportFolder, dataFolder + "/Report") << c.name;
        EXPECT_EQ(p.TemplateFolder, home.path() + "/Report") << c.name;
        // The cell-counter database never moves with the data.
        EXPECT_EQ(p.CellDataPath, home.path() + "/Data/CellData.db") << c.name;
    }
}

// The data folder is always inside the home: a data-location file that
// climbs out of it or names an absolute folder is refused, and nothing is
// read or made there.
TEST(Paths, ADataLocationOutsideTheHomeIsRefused)
{
    const struct
    {
        const char* content;
        // The suffix is appended to the home path: "Lab2/../Lab3" is accepted as /Lab3, and "."
        // resolves to the home itself.
        const char* dataFolder; // under the home; nullptr: refused
    } cases[] = {
        {"../../../etc\n", nullptr},
        {"/etc\n", nullptr},
        {"Lab2/../../other\n", nullptr},
        {"..\n", nullptr},
        {"Lab2/../Lab3\n", "/Lab3"},
        {"Lab2/Year26\n", "/Lab2/Year26"},
        {".\n", ""},
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        WriteFile(QDir(home.path()).filePath("ZemloPath.txt"), c.content);
        const PathValues p = ResolvePaths(home.path());
        if (c.dataFolder) {
            EXPECT_TRUE(p.DataLocationError.isEmpty()) << c.content;
            EXPECT_EQ(p.DataFolder, home.path() + c.dataFolder) << c.content;
            continue;
        }
        // On refusal the error names the reason, and every path still points inside the home.
        EXPECT_TRUE(p.DataLocationError.contains("not inside the installation home")) << c.content;
        for (const QString& path : {p.DataFolder, p.DatabasePath, p.ReportFolder})
            EXPECT_TRUE(path.startsWith(home.path())) << c.content << " " << path.toStdString();
        ScriptedPrompter prompter;
        ScopedPrompter installed(prompter);
        // OpenInstallation refuses the installation and shows DataLocationError as its only
        // message.
        EXPECT_FALSE(OpenInstallation(home.path())) << c.content;
        ASSERT_EQ(prompter.messages().size(), 1u) << c.content;
        EXPECT_EQ(prompter.messages()[0].text, p.DataLocationError);
    }
}

TEST(Paths, PrepareFoldersMakesMissingOnesAndKeepsTheRest)
{
    QTemporaryDir home;
    const PathValues p = ResolvePaths(home.path());
    // A file already in the Images folder must survive PrepareFolders untouched.
    ASSERT_TRUE(QDir().mkpath(p.ImagesFolder));
    WriteFile(p.ImagesFolder + "/Shades.dat", "Blue");
    QString error;
    ASSERT_TRUE(PrepareFolders(p, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(p.TempFolder).isDir());
    EXPECT_TRUE(QFileInfo(p.TempAllFolder).isDir());
    EXPECT_TRUE(QFileInfo::exists(p.ImagesFolder + "/Shades.dat"));

    // A read-only temp folder is made writable again.
    QFile::setPermissions(p.TempFolder, QFile::ReadOwner | QFile::ExeOwner);
    // After the temp folder has been made read-only for its owner, a second call is expected to
    // restore write permission.
    ASSERT_TRUE(PrepareFolders(p, &error));
    EXPECT_TRUE(QFileInfo(p.TempFolder).isWritable());
}

// The option, else ZEMLO_HOME, else the current folder when it holds a
// laboratory, else the user's laboratory under XDG_DATA_HOME.
TEST(Paths, HomeFromOptionThenEnvironmentThenCurrentLabThenUsersLab)
{
    // a and b are candidate homes, current is an empty working folder, and data stands in for
    // XDG_DATA_HOME.
    QTemporaryDir a, b, current, data;
    // The working folder and XDG_DATA_HOME are saved so they can be restored at the end.
    const QString before = QDir::currentPath();
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("ZEMLO_HOME", b.path().toUtf8());
    EXPECT_EQ(ResolveHome(a.path()), a.path());
    EXPECT_EQ(ResolveHome(QString()), b.path());
    qunsetenv("ZEMLO_HOME");
    // current holds none of the marker files yet, so the home falls through to the user's
    // laboratory under data.
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    EXPECT_EQ(ResolveHome(QString()), data.path() + "/ZemloPath/lab");
    EXPECT_EQ(UserLabHome(), data.path() + "/ZemloPath/lab");
    // Any one of these files alone makes the current folder a laboratory; each is removed again so
    // that the next is tested on its own.
    for (const char* name : {"Data.db", "zemlo.ini", "ZemloPath.txt"}) {
        WriteFile(current.filePath(QLatin1String(name)), "");
        EXPECT_EQ(ResolveHome(QString()), current.path()) << name;
        QFile::remove(current.filePath(QLatin1String(name)));
    }
    // Put back the working folder and environment changed above, so later tests see them as
    // before.
    QDir::setCurrent(before);
    qputenv("XDG_DATA_HOME", dataHome);
}
