// The backup windows: "Backup /Restore" behind its access word, and Use
// Backup, which puts the program on a backup read only and back; who may
// open them.
#include "BackupView.h"
#include "DataAccess.h"
#include "DataSwitch.h"
#include "DatabaseBackup.h"
#include "Frm_Backup.h"
#include "Frm_RemoveRefreshData.h"
#include "Frm_Restore.h"
#include "Frm_SwitchData.h"
#include "InstallationConfig.h"
#include "LabFixture.h"
#include "MainWindow.h"
#include "NewDatabase.h"
#include "NewLabFromMasters.h"
#include "ProgramSettings.h"
#include "Rights.h"
#include "ScreenHarness.h"
#include "StartUp.h"
#include "Users.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

using namespace zemlo;
using namespace zemlo::test;

namespace {

// Fixture for the backup and data windows. Each test runs once per engine listed by TestEngines
// (see the instantiation at the end), and GetParam selects the Sqlite or Postgres branch.
class MaintenanceScreens : public LabTest
{
protected:
    // Lists both hidden and ordinary files in ProgramFolder/Backup, so any file left by a
    // cancelled backup makes the emptiness check fail.
    QStringList Backups() const
    {
        return QDir(QDir(m_lab.paths().ProgramFolder).filePath("Backup"))
            .entryList(QDir::Files | QDir::Hidden);
    }
    // Finds the child control by object name and clicks it with the left button; the control must
    // be a QPushButton.
    void Click(QWidget* screen, const char* name)
    {
        QTest::mouseClick(qobject_cast<QPushButton*>(Control(screen, name)), Qt::LeftButton);
    }
};

TEST_P(MaintenanceScreens, BackupNeedsItsWordAndWritesOnlyWhenAFileIsChosen)
{
    app::Frm_Backup screen(db(), m_lab.paths());
    Show(&screen);
    // The destination button stays disabled until the access word has been accepted.
    EXPECT_FALSE(screen.destinationButton()->isEnabled());
    Type(screen.accessBox(), QStringLiteral("safety"));
    Key(screen.accessBox(), Qt::Key_Return);
    // "safety" in lower case is refused; only "SAFETY", typed next, enables the button and fills
    // the name box with a "Data-" name.
    EXPECT_FALSE(screen.destinationButton()->isEnabled()) << "the word is case-sensitive";

    Type(screen.accessBox(), QStringLiteral("SAFETY"));
    Key(screen.accessBox(), Qt::Key_Return);
    ASSERT_TRUE(screen.destinationButton()->isEnabled());
    EXPECT_TRUE(screen.nameBox()->text().startsWith(QStringLiteral("Data-")));

    // The file dialog cancelled: nothing is written.
    Click(&screen, "Cmd_SetPath");
    // No file was queued with chooseFileNext, so the scripted file dialog counts as cancelled.
    // Exactly one dialog must have been asked, with that title.
    ASSERT_EQ(m_prompter.fileChoices().size(), 1u);
    EXPECT_EQ(m_prompter.fileChoices().back().title, QStringLiteral("Data Backup "));
    EXPECT_TRUE(Backups().isEmpty()) << Backups().join(',').toStdString();

    // The target lies inside the Backup folder, so Backups() sees it and must list nothing else.
    const QString target = QDir(QDir(m_lab.paths().ProgramFolder).filePath("Backup"))
                               .filePath(QStringLiteral("chosen.db"));
    m_prompter.chooseFileNext(target);
    Click(&screen, "Cmd_SetPath");
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(Backups(), QStringList{QStringLiteral("chosen.db")});
    ASSERT_FALSE(m_prompter.texts().isEmpty());
    // The success message is "Data Backup Saved", a newline, the full target path and a newline,
    // followed by whatever else the window adds.
    EXPECT_TRUE(m_prompter.texts().last().startsWith(QStringLiteral("Data Backup Saved\n") +
                                                     target + QLatin1Char('\n')))
        << m_prompter.texts().last().toStdString();
    EXPECT_EQ(screen.pathLabel()->text(), target);

    // The same name again: refused with its reason, the first file kept.
    const QDateTime written = QFileInfo(target).lastModified();
    // Choosing the same path again must be refused with a reason containing "never overwritten";
    // an unchanged modification time shows the file was not rewritten.
    m_prompter.chooseFileNext(target);
    Click(&screen, "Cmd_SetPath");
    EXPECT_TRUE(m_prompter.texts().last().contains(QStringLiteral("never overwritten")));
    EXPECT_EQ(QFileInfo(target).lastModified(), written);
}

TEST_P(MaintenanceScreens, UseBackupNamesTheBackupInTheCaptionAndCloses)
{
    // Takes a real backup of the live data for the restore window to select.
    const QString file = QDir(m_lab.paths().ProgramFolder).filePath(QStringLiteral("b.backup"));
    db::TakeBackup(db(), file);
    Installation installation;
    installation.paths = m_lab.paths();
    // Gives the installation its own second connection to the test database, separate from db().
    installation.MainConnection = m_lab.testDatabase().openAnother();
    const QString firm = LookupFirm();
    // The caption is recorded before any backup is used, so closing the backup must restore
    // exactly this text.
    const QString liveCaption = app::MainWindow::CaptionFor(installation, firm);

    // Counts calls to the closeOtherWindows hook; selecting a backup must call it exactly once.
    int closes = 0;
    {
        // The window lives in its own scope, so it is destroyed before CloseBackup runs on the
        // installation.
        app::Frm_Restore screen(installation);
        screen.closeOtherWindows = [&] { ++closes; };
        Show(&screen);
        m_prompter.chooseFileNext(file);
        Click(&screen, "Cmd_Select");
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(app::MainWindow::CaptionFor(installation, firm)
                        .endsWith(QStringLiteral("Backup: %1 (read only)").arg(file)));
        EXPECT_EQ(screen.pathLabel()->text(), file);
        EXPECT_EQ(m_prompter.texts().last(), file + QStringLiteral("\nData connected"));

        // Cmd_Close returns to the main data: the caption matches the recorded one and the state
        // label reads "Main Data connected".
        Click(&screen, "Cmd_Close");
        EXPECT_EQ(app::MainWindow::CaptionFor(installation, firm), liveCaption);
        EXPECT_EQ(screen.stateLabel()->text(), QStringLiteral("Main Data connected"));
    }
    db::CloseBackup(installation);
}

// Each window checks its command's right; with "USER CONTROLLING" on only
// Admin opens them.
TEST_P(MaintenanceScreens, OnlyTheRightHolderOpensAndOnlyAdminUnderUserControlling)
{
    // Only RAVI holds the "Create Backup" right; ASHA is given none here.
    AddRights(QStringLiteral("RAVI"), {QStringLiteral("Create Backup")});
    struct Case
    {
        const char* user;
        bool controlling;
        bool allowed;
    };
    // Admin is allowed even with USER CONTROLLING on. RAVI is allowed only while it is off, and
    // ASHA is never allowed.
    const Case cases[] = {
        {"Admin", true, true},
        {"RAVI", false, true},
        {"RAVI", true, false},
        {"ASHA", false, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a copy of the fixture session, so one case's user and setting
        // never carry into the next.
        Session s = m_session;
        s.UserCode = QString::fromLatin1(c.user);
        s.Settings.Set(QStringLiteral("USER CONTROLLING"), c.controlling ? 1 : 0);
        EXPECT_EQ(MayOpenMaintenanceTool(db(), s, QStringLiteral("Create Backup")), c.allowed)
            << c.user << " controlling " << c.controlling;
    }
}

// The data switch opens with Admin's password alone, refuses what is no
// laboratory database of this installation, and a switch brings the other
// laboratory's settings and financial year with the next start.
TEST_P(MaintenanceScreens, SwitchDataTakesOnlyAdminAndALaboratoryAndStartsOnIt)
{
    const PathValues& paths = m_lab.paths();
    InsertUser(db(), QStringLiteral("RAVI"), QStringLiteral("ravi-pw"));
    // The Admin password check is case-sensitive, and an ordinary user's password is rejected.
    EXPECT_TRUE(db::CheckAdminPassword(db(), QStringLiteral("Admin-Pass1")));
    EXPECT_FALSE(db::CheckAdminPassword(db(), QStringLiteral("admin-pass1")));
    EXPECT_FALSE(db::CheckAdminPassword(db(), QStringLiteral("ravi-pw")))
        << "an ordinary user's password opens the switch";

    // The other laboratory, with its own year tag and a setting of its own.
    const DatabaseConfig current = m_lab.testDatabase().config();
    // The other laboratory's config starts as a copy of the current one, so only its file path or
    // database name differs.
    DatabaseConfig other = current;
    QString choice;
    if (GetParam() == Engine::Sqlite) {
        ASSERT_TRUE(QDir(paths.ProgramFolder).mkpath(QStringLiteral("Lab2")));
        other.sqlitePath = QDir(paths.ProgramFolder).filePath(QStringLiteral("Lab2/Data.db"));
        choice = other.sqlitePath;
    } else {
        other = CreatePgDatabase();
        choice = other.name;
        SaveInstallationConfig(paths, current);
        QSettings ini(paths.ConfigPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Database/Others"), other.name);
    }
    {
        QString error;
        auto lab2 = Database::Open(other, &error, true);
        ASSERT_TRUE(lab2) << error.toStdString();
        db::CreateNewDatabase(*lab2, Options());
        // The tag Z99 and USER CONTROLLING set to 1 mark this laboratory, so the next start can be
        // shown to run on it.
        lab2->Execute(QStringLiteral("UPDATE FinancialYear SET Tag = 'Z99'"));
        lab2->Execute(QStringLiteral(
            "UPDATE MasterList SET FldValue = '1' WHERE FldName = 'USER CONTROLLING'"));
    }

    // Refused, with nothing remembered: a file that is no database, and a
    // database this installation does not list.
    const QString notes = QDir(paths.ProgramFolder).filePath(QStringLiteral("notes.db"));
    {
        // A plain text file given a .db name: not a database at all.
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a laboratory\n");
    }
    // A backup (a laboratory would write into it) and a file holding only
    // a version table (it would take the laboratory's place empty).
    const QString backup = QDir(paths.ProgramFolder).filePath(QStringLiteral("Backup/Data-1.db"));
    const QString versionOnly = QDir(paths.ProgramFolder).filePath(QStringLiteral("bare.db"));
    // The backup copy and the version-only file are built for Sqlite only; Postgres checks a
    // single unlisted database name.
    if (GetParam() == Engine::Sqlite) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(backup).path()));
        // The backup is a byte copy of a full laboratory, yet it must still be refused.
        ASSERT_TRUE(QFile::copy(other.sqlitePath, backup));
        DatabaseConfig bare = other;
        bare.sqlitePath = versionOnly;
        QString error;
        auto db = Database::Open(bare, &error, true);
        ASSERT_TRUE(db) << error.toStdString();
        // Holds only a SchemaVersion table with one row and no laboratory tables.
        db->ExecScript({QStringLiteral("CREATE TABLE SchemaVersion (Version INTEGER)"),
                        QStringLiteral("INSERT INTO SchemaVersion VALUES (1)")});
    }
    const QStringList refused =
        GetParam() == Engine::Sqlite
            ? QStringList{notes, QStringLiteral("/etc/hostname"), backup, versionOnly}
            : QStringList{QStringLiteral("postgres")};
    // Every bad choice must be refused both ways: SwitchRefusal gives a non-empty reason and
    // SwitchData throws DbError.
    for (const QString& bad : refused) {
        EXPECT_FALSE(db::SwitchRefusal(paths, current, bad).isEmpty()) << bad.toStdString();
        EXPECT_THROW(db::SwitchData(paths, current, bad), DbError);
    }
    // None of the refused attempts may write the data location file.
    EXPECT_FALSE(QFileInfo::exists(DataLocationFile(paths)));

    // Through the window: Admin's password, the choice, Connect.
    Installation installation;
    installation.paths = paths;
    installation.MainConnection = m_lab.testDatabase().openAnother();
    {
        app::Frm_SwitchData screen(installation);
        Show(&screen);
        // An ordinary user's password keeps Browse disabled and shows "Invalid Password.".
        Type(screen.passwordBox(), QStringLiteral("ravi-pw"));
        Key(screen.passwordBox(), Qt::Key_Return);
        EXPECT_FALSE(screen.browseButton()->isEnabled());
        EXPECT_EQ(m_prompter.texts().last(), QStringLiteral("Invalid Password."));
        // The choice is queued before the Admin password is typed, because Connect is expected to
        // be enabled right after Return, with no Browse click in between.
        if (GetParam() == Engine::Sqlite)
            m_prompter.chooseFileNext(choice);
        else
            m_prompter.answerTextNext(choice);
        Type(screen.passwordBox(), QStringLiteral("Admin-Pass1"));
        Key(screen.passwordBox(), Qt::Key_Return);
        ASSERT_TRUE(screen.connectButton()->isEnabled())
            << m_prompter.texts().join('|').toStdString();
        Click(&screen, "Cmd_Connect");
        EXPECT_EQ(m_prompter.texts().last(), QStringLiteral("Connected Successfuly."));
        EXPECT_TRUE(screen.connected());
    }

    // The next start is on the other laboratory.
    std::unique_ptr<Installation> started = OpenInstallation(paths.ProgramFolder);
    // OpenInstallation reads the program folder afresh, so the Z99 tag and USER CONTROLLING come
    // from the switched-to laboratory.
    ASSERT_TRUE(started) << m_prompter.texts().join('|').toStdString();
    EXPECT_EQ(started->financialSession.Tag, QStringLiteral("Z99"));
    Session fresh;
    LoadSettings(*started->MainConnection, fresh);
    EXPECT_TRUE(fresh.Settings.On(QStringLiteral("USER CONTROLLING")));
    // Both connections are released first, because Postgres refuses to drop a database while
    // sessions are still connected to it.
    started.reset();
    installation.MainConnection.reset();
    if (GetParam() == Engine::Postgres)
        DropPgDatabase(other.name);
}

// Remove Refresh Data makes a new laboratory of this one's masters: the
// catalogue, doctors, users and settings come along, the visits and the
// counters' progress do not, and this laboratory is left exactly as it was.
TEST_P(MaintenanceScreens, NewLabFromMastersLeavesThisOneAsItWas)
{
    const PathValues& paths = m_lab.paths();
    InsertUser(db(), QStringLiteral("RAVI"), QStringLiteral("ravi-pw"));
    // The doctor is master data and must reach the new laboratory; the booking is a visit and must
    // not.
    db().Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor) VALUES "
                                "(7, 'D001', 'DR. SEN')"));
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Patient) VALUES "
                                "(1, 1, 'A PATIENT')"));
    const QString counter =
        QStringLiteral("SELECT CounterValue FROM CounterProfile WHERE CounterName = 'BookingID'");
    // The counter is read before it is raised to 500; the new laboratory must hold this earlier
    // value, not 500.
    const QString freshCounter = LookupText(db(), counter);
    db().Execute(QStringLiteral(
        "UPDATE CounterProfile SET CounterValue = 500 WHERE CounterName = 'BookingID'"));
    // The tag Q42 must carry over into the new laboratory's FinancialYear.
    db().Execute(QStringLiteral("UPDATE FinancialYear SET Tag = 'Q42'"));
    // Captures Booking, Doctor and CounterProfile, the last in a fixed order, so the later
    // comparison shows this laboratory was left unchanged.
    auto snapshot = [&] {
        return std::vector<Table>{m_lab.Rows("SELECT * FROM Booking"),
                                  m_lab.Rows("SELECT * FROM Doctor"),
                                  m_lab.Rows("SELECT * FROM CounterProfile ORDER BY CounterName")};
    };
    const auto before = snapshot();

    // For Sqlite the choice is a path relative to ProgramFolder (joined below); for Postgres it is
    // a name from NewDatabaseName.
    const QString choice = GetParam() == Engine::Sqlite
                               ? QStringLiteral("Lab2/Data.db")
                               : db::pg::NewDatabaseName(QStringLiteral("zemlo_test_newlab"));
    app::Frm_RemoveRefreshData screen(db(), paths);
    Show(&screen);
    Type(screen.passwordBox(), QStringLiteral("ravi-pw"));
    Key(screen.passwordBox(), Qt::Key_Return);
    // An ordinary user's password leaves the New Lab button hidden.
    EXPECT_TRUE(screen.newLabButton()->isHidden()) << "an ordinary user's password opens it";
    Type(screen.passwordBox(), QStringLiteral("Admin-Pass1"));
    Key(screen.passwordBox(), Qt::Key_Return);
    ASSERT_FALSE(screen.newLabButton()->isHidden());
    // The new name is queued first, then a Yes for the confirmation that follows.
    m_prompter.answerTextNext(choice);
    m_prompter.answerNext(Answer::Yes);
    Click(&screen, "Cmd_NewLab");
    EXPECT_TRUE(screen.switched()) << m_prompter.texts().join('|').toStdString();
    EXPECT_EQ(snapshot(), before);

    // The new laboratory's config is the test config with only its path or name replaced.
    DatabaseConfig made = m_lab.testDatabase().config();
    if (GetParam() == Engine::Sqlite)
        made.sqlitePath = QDir(paths.ProgramFolder).filePath(choice);
    else
        made.name = choice;
    {
        QString error;
        auto lab2 = Database::Open(made, &error);
        ASSERT_TRUE(lab2) << error.toStdString();
        EXPECT_EQ(LookupText(*lab2, QStringLiteral("SELECT Doctor FROM Doctor")),
                  QStringLiteral("DR. SEN"));
        EXPECT_EQ(LookupText(*lab2, QStringLiteral("SELECT COUNT(*) FROM Booking")),
                  QStringLiteral("0"));
        EXPECT_EQ(LookupText(*lab2, counter), freshCounter);
        EXPECT_EQ(LookupText(*lab2, QStringLiteral("SELECT Tag FROM FinancialYear")),
                  QStringLiteral("Q42"));
        EXPECT_TRUE(db::CheckAdminPassword(*lab2, QStringLiteral("Admin-Pass1")));
        // The new laboratory must hold two user codes, one of them RAVI, added above.
        EXPECT_EQ(UserCodes(*lab2).size(), 2);
    }
    // A second run under the same name replaces nothing.
    EXPECT_THROW(db::MakeLabFromMasters(db(), paths, choice), DbError);
    // Each run makes its own Postgres database, so it is dropped here.
    if (GetParam() == Engine::Postgres)
        DropPgDatabase(choice);
}

// Runs every test of the fixture once per engine, with EngineParamName naming each run.
INSTANTIATE_TEST_SUITE_P(Engines, MaintenanceScreens, testing::ValuesIn(TestEngines()),
                         EngineParamName);

} // namespace
