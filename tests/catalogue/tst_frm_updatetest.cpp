// "Update tests" over a laboratory file, on every engine: a missing file is
// reported, the ticked tests are copied, the others are not, and the other
// database is only read.
#include "Frm_UpdateTest.h"
#include "NewLab.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using namespace zemlo::test;

namespace {

// Adds nothing to NewLabTest; each test runs against that fixture's fresh laboratory database and
// prompter.
class UpdateTestScreen : public NewLabTest
{
};

} // namespace

TEST_P(UpdateTestScreen, CopiesTheTickedTestsOfTheFileNamed)
{
    // The directory and the TestData.db created in it are removed when `dir` leaves scope at the
    // end of the test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Frm_UpdateTest screen(db(), dir.path());
    // With no file yet, OpenSource fails. It still fills the path box with the default name in
    // that directory and reports that path followed by "File not Found".
    EXPECT_FALSE(screen.OpenSource());
    const QString defaultPath = dir.filePath(QStringLiteral("TestData.db"));
    EXPECT_EQ(screen.pathBox()->text(), defaultPath);
    EXPECT_EQ(prompter().messages().back().text,
              defaultPath + QStringLiteral("\r\nFile not Found "));

    {
        // The source is built inside its own block so the unique_ptr closes that connection before
        // the screen opens the file and before its bytes are read.
        DatabaseConfig config;
        config.sqlitePath = defaultPath;
        QString error;
        std::unique_ptr<Database> source = Database::Open(config, &error, true);
        ASSERT_TRUE(source) << error.toStdString();
        db::CreateNewDatabase(*source, NewLab::DefaultOptions());
        source->Execute(QStringLiteral("INSERT INTO TestGroup (GroupName) VALUES ('HAEMATOLOGY')"));
        source->Execute(QStringLiteral(
            "INSERT INTO Test (TestID, TestCode, TestName, TestType, GroupID) VALUES "
            "(11, 'HB', 'Haemoglobin', 1, 1), (12, 'ESR', 'ESR', 1, 1)"));
    }
    db().Execute(QStringLiteral("INSERT INTO TestGroup (GroupName) VALUES ('HAEMATOLOGY')"));
    // Reads the whole file, or gives an empty array when it cannot be opened. Comparing the bytes
    // before and after proves the screen never wrote to the source.
    const auto bytes = [&] {
        QFile file(defaultPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());

    // Enter in the path box opens the source and fills the list with its tests.
    QTest::keyClick(screen.pathBox(), Qt::Key_Return);
    QTreeWidget* list = screen.list();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // ESR is listed first, so item 1 is HB; ticking only HB must copy HB and leave ESR behind.
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("ESR"));
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // UpdateTests returns how many tests it copied: one here.
    EXPECT_EQ(screen.UpdateTests(), 1);
    EXPECT_EQ(prompter().messages().back().text, QStringLiteral("Tests Updated"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestCode, TestName FROM Test")),
              (Table{{"HB", "Haemoglobin"}}));
    // The connection the screen holds on the source throws DbError on a write.
    EXPECT_THROW(screen.source()->Execute(QStringLiteral("DELETE FROM Test")), DbError);
    EXPECT_EQ(bytes(), before);
}

// The other database named by its address (here this laboratory's own) is
// read, and a write through that connection is refused by the engine.
TEST_P(UpdateTestScreen, AWriteThroughTheSourceConnectionFails)
{
    db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestType) VALUES "
                                "(11, 'HB', 'Haemoglobin', 1)"));
    Frm_UpdateTest screen(db(), QString());
    // The address described from this laboratory's own config makes the source and the target the
    // same database.
    screen.pathBox()->setText(db().config().Describe());
    ASSERT_TRUE(screen.OpenSource()) << prompter().texts().join('|').toStdString();
    ASSERT_EQ(screen.list()->topLevelItemCount(), 1);
    // An update, a delete and a table creation each throw through the source connection. The check
    // below confirms the stored row is untouched.
    for (const char* sql :
         {"UPDATE Test SET TestName = 'x'", "DELETE FROM Test", "CREATE TABLE Scratch (A INTEGER)"})
        EXPECT_THROW(screen.source()->Execute(QLatin1String(sql)), DbError) << sql;
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestCode, TestName FROM Test")),
              (Table{{"HB", "Haemoglobin"}}));
}

ZEMLO_LAB_TEST(UpdateTestScreen);
