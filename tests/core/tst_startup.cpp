// Start-up: messages for a missing or broken database, the financial year
// gate before the login, and the order of the later steps.
#include "NewDatabase.h"
#include "Prompter.h"
#include "Schema.h"
#include "StartUp.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;

namespace {

// Today is in December 2026, so the new laboratory's financial year runs from 1 April 2026 to 31
// March 2027, which is what the first test checks.
db::NewDatabaseOptions Options()
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("s3cret-Pass");
    o.today = QDate(2026, 12, 13);
    return o;
}

} // namespace

// Each test runs once for every engine from TestEngines. m_installed is declared after m_prompter,
// so it is built after it, and every message shown during a test is recorded in m_prompter.
class StartUpTest : public testing::TestWithParam<Engine>
{
protected:
    // A laboratory in `m_home` on the engine under test.
    void MakeLab()
    {
        QString url, error;
        // Only the Postgres run creates a server database of its own. On other engines url stays
        // empty when it is passed to InitInstallation.
        if (GetParam() == Engine::Postgres) {
            m_pg = test::CreatePgDatabase();
            url = m_pg.Describe();
        }
        ASSERT_TRUE(db::InitInstallation(m_home.path(), url, Options(), &error))
            << error.toStdString();
    }
    void TearDown() override { test::DropPgDatabase(m_pg.name); }

    QTemporaryDir m_home;
    DatabaseConfig m_pg;
    ScriptedPrompter m_prompter;
    ScopedPrompter m_installed{m_prompter};
};

TEST_P(StartUpTest, OpensTheLabAndRunsTheStepsInOrder)
{
    MakeLab();
    QStringList order;
    // Each step appends its name, so the order list records the sequence in which StartUp called
    // them.
    StartUpSteps steps;
    steps.SetPrinterCodes = [&](Installation&) { order << "printer"; };
    steps.LoadSettings = [&](Installation&) { order << "settings"; };
    steps.LoadUserFonts = [&](Installation&) { order << "fonts"; };
    steps.ShowLogin = [&](Installation& inst) {
        order << "login";
        // The login accepts only if StartUp opened the main connection before calling this step.
        return inst.MainConnection != nullptr;
    };
    // StartUp is given the home folder, not the installation made by MakeLab, so it opens
    // everything itself.
    auto inst = StartUp(m_home.path(), steps);
    ASSERT_TRUE(inst);
    EXPECT_EQ(order, QStringList({"printer", "settings", "fonts", "login"}));
    EXPECT_TRUE(m_prompter.messages().empty()) << m_prompter.texts().join("|").toStdString();
    // These are the year bounds that follow from Options' today, 13 December 2026.
    EXPECT_EQ(inst->financialSession.SDOFY, QDate(2026, 4, 1));
    EXPECT_EQ(inst->financialSession.EDOFY, QDate(2027, 3, 31));
    EXPECT_FALSE(inst->financialSession.Tag.isEmpty());
    EXPECT_TRUE(inst->CellDataConnection);
    EXPECT_EQ(inst->MainConnection->engine(), GetParam());
    EXPECT_TRUE(QDir(inst->paths.TempAllFolder).exists());

    // A refused login ends the start.
    steps.ShowLogin = [](Installation&) { return false; };
    // The same steps with a refusing login make StartUp return nothing.
    EXPECT_FALSE(StartUp(m_home.path(), steps));
}

TEST_P(StartUpTest, NoActiveFinancialYearNeverReachesTheLogin)
{
    MakeLab();
    {
        auto inst = OpenInstallation(m_home.path());
        ASSERT_TRUE(inst);
        // Every year is marked inactive. The braces close the installation and its connection
        // before StartUp opens the home again.
        inst->MainConnection->Execute(QStringLiteral("UPDATE FinancialYear SET IsActive = 0"));
    }
    bool loginShown = false;
    StartUpSteps steps;
    steps.ShowLogin = [&](Installation&) { return loginShown = true; };
    // The financial year check runs before the login, so StartUp fails and ShowLogin is never
    // called.
    EXPECT_FALSE(StartUp(m_home.path(), steps));
    EXPECT_FALSE(loginShown);
}

TEST_P(StartUpTest, MissingCellDataIsShownAndTolerated)
{
    MakeLab();
    // Only the CellData file is removed. Opening still succeeds, with a null CellDataConnection
    // and exactly one message naming the missing path.
    ASSERT_TRUE(QFile::remove(m_home.path() + "/Data/CellData.db"));
    auto inst = OpenInstallation(m_home.path());
    ASSERT_TRUE(inst);
    EXPECT_FALSE(inst->CellDataConnection);
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_EQ(m_prompter.messages()[0].text,
              MissingDatabaseMessage(m_home.path() + "/Data/CellData.db"));
}

// The desktop program refuses a database of a newer version, as `zemlo`
// does: its settings step asks the same check, and the start ends there.
TEST_P(StartUpTest, ANewerProgramsDatabaseNeverReachesTheLogin)
{
    MakeLab();
    {
        auto inst = OpenInstallation(m_home.path());
        ASSERT_TRUE(inst);
        // The stored schema version is raised to one past the newest version this program knows.
        inst->MainConnection->Execute(QStringLiteral("UPDATE SchemaVersion SET Version = ?"),
                                      {db::LatestSchemaVersion() + 1});
    }
    bool loginShown = false;
    StartUpSteps steps;
    // The check sits in LoadSettings, which runs before ShowLogin. When it fails, StartUp ends
    // with a single message that mentions the newer version.
    steps.LoadSettings = [](Installation& inst) { db::CheckLabDatabase(*inst.MainConnection); };
    steps.ShowLogin = [&](Installation&) { return loginShown = true; };
    EXPECT_FALSE(StartUp(m_home.path(), steps));
    EXPECT_FALSE(loginShown);
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_TRUE(m_prompter.messages()[0].text.contains("newer version"))
        << m_prompter.messages()[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, StartUpTest, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);

TEST(StartUpFailures, MissingDatabaseNamesTheFileLookedFor)
{
    QTemporaryDir home;
    // ZemloPath.txt names the subfolder Lab2, so the expected message carries the full path
    // home/Lab2/Data.db, not the home folder alone.
    QFile f(home.path() + "/ZemloPath.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Lab2\n");
    f.close();
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    EXPECT_FALSE(OpenInstallation(home.path()));
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text,
              home.path() + "/Lab2/Data.db\nNot Found software requires this file to run properly");
}

namespace {

// This collects every Qt message text, so the broken-database test can show that none was logged.
QStringList g_warnings;
void KeepWarning(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_warnings << text;
}

} // namespace

TEST(StartUpFailures, BrokenDatabaseAsksForTheVendor)
{
    QTemporaryDir home;
    QFile f(home.path() + "/Data.db");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has a database's name but holds 4096 bytes of the letter x.
    f.write(QByteArray(4096, 'x')); // not a database
    f.close();
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    g_warnings.clear();
    // The handler is installed only around OpenInstallation and the previous one is restored
    // straight after, so messages from other code are not collected.
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
    EXPECT_FALSE(OpenInstallation(home.path()));
    qInstallMessageHandler(previous);
    ASSERT_FALSE(prompter.messages().empty());
    EXPECT_TRUE(prompter.messages()[0].text.endsWith("Contect your application vendor"))
        << prompter.messages()[0].text.toStdString();
    // The failed connection is gone without a word ("... is still in use").
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
}

TEST(StartUpFailures, PostgresPasswordNeverShown)
{
    QTemporaryDir home;
    QFile f(home.path() + "/zemlo.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Nothing listens on port 1; the password must not appear anywhere.
    f.write("[Database]\nEngine=postgresql\nHost=127.0.0.1\nPort=1\nName=lab\nUser=lab\n"
            "Password=hunter2-secret\n");
    f.close();
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    EXPECT_FALSE(OpenInstallation(home.path()));
    ASSERT_GE(prompter.messages().size(), 2u); // the ignored entry, then the failure
    // Each message is checked, not only the failure, so the password may appear in none of them.
    for (const Message& m : prompter.messages())
        EXPECT_FALSE(m.text.contains("hunter2")) << m.text.toStdString();
}
