// The backup windows: "Backup /Restore" behind its access word, and Use
// Backup, which puts the program on a backup read only and back; who may
// open them.
#include "BackupView.h"
#include "DatabaseBackup.h"
#include "Frm_Backup.h"
#include "Frm_Restore.h"
#include "LabFixture.h"
#include "MainWindow.h"
#include "MaintenanceRights.h"
#include "ScreenHarness.h"
#include "StartUp.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zemlo;
using namespace zemlo::test;

namespace {

class MaintenanceScreens : public LabTest
{
protected:
    QStringList Backups() const
    {
        return QDir(QDir(m_lab.paths().ProgramFolder).filePath("Backup"))
            .entryList(QDir::Files | QDir::Hidden);
    }
    void Click(QWidget* screen, const char* name)
    {
        QTest::mouseClick(qobject_cast<QPushButton*>(Control(screen, name)), Qt::LeftButton);
    }
};

TEST_P(MaintenanceScreens, BackupNeedsItsWordAndWritesOnlyWhenAFileIsChosen)
{
    app::Frm_Backup screen(db(), m_lab.paths());
    Show(&screen);
    EXPECT_FALSE(screen.destinationButton()->isEnabled());
    Type(screen.accessBox(), QStringLiteral("safety"));
    Key(screen.accessBox(), Qt::Key_Return);
    EXPECT_FALSE(screen.destinationButton()->isEnabled()) << "the word is case-sensitive";

    Type(screen.accessBox(), QStringLiteral("SAFETY"));
    Key(screen.accessBox(), Qt::Key_Return);
    ASSERT_TRUE(screen.destinationButton()->isEnabled());
    EXPECT_TRUE(screen.nameBox()->text().startsWith(QStringLiteral("Data-")));

    // The file dialog cancelled: nothing is written.
    Click(&screen, "Cmd_SetPath");
    ASSERT_EQ(m_prompter.fileChoices().size(), 1u);
    EXPECT_EQ(m_prompter.fileChoices().back().title, QStringLiteral("Data Backup "));
    EXPECT_TRUE(Backups().isEmpty()) << Backups().join(',').toStdString();

    const QString target = QDir(QDir(m_lab.paths().ProgramFolder).filePath("Backup"))
                               .filePath(QStringLiteral("chosen.db"));
    m_prompter.chooseFileNext(target);
    Click(&screen, "Cmd_SetPath");
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(Backups(), QStringList{QStringLiteral("chosen.db")});
    ASSERT_FALSE(m_prompter.texts().isEmpty());
    EXPECT_TRUE(m_prompter.texts().last().startsWith(QStringLiteral("Data Backup Saved\n") +
                                                     target + QLatin1Char('\n')))
        << m_prompter.texts().last().toStdString();
    EXPECT_EQ(screen.pathLabel()->text(), target);

    // The same name again: refused with its reason, the first file kept.
    const QDateTime written = QFileInfo(target).lastModified();
    m_prompter.chooseFileNext(target);
    Click(&screen, "Cmd_SetPath");
    EXPECT_TRUE(m_prompter.texts().last().contains(QStringLiteral("never overwritten")));
    EXPECT_EQ(QFileInfo(target).lastModified(), written);
}

TEST_P(MaintenanceScreens, UseBackupNamesTheBackupInTheCaptionAndCloses)
{
    const QString file = QDir(m_lab.paths().ProgramFolder).filePath(QStringLiteral("b.backup"));
    db::TakeBackup(db(), file);
    Installation installation;
    installation.paths = m_lab.paths();
    installation.MainConnection = m_lab.testDatabase().openAnother();
    const QString firm = LookupFirm();
    const QString liveCaption = app::MainWindow::CaptionFor(installation, firm);

    int closes = 0;
    {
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
    AddRights(QStringLiteral("RAVI"), {QStringLiteral("Create Backup")});
    struct Case
    {
        const char* user;
        bool controlling;
        bool allowed;
    };
    const Case cases[] = {
        {"Admin", true, true},
        {"RAVI", false, true},
        {"RAVI", true, false},
        {"ASHA", false, false},
    };
    for (const Case& c : cases) {
        Session s = m_session;
        s.UserCode = QString::fromLatin1(c.user);
        s.Settings.Set(QStringLiteral("USER CONTROLLING"), c.controlling ? 1 : 0);
        EXPECT_EQ(MayOpenMaintenance(db(), s, QStringLiteral("Create Backup")), c.allowed)
            << c.user << " controlling " << c.controlling;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MaintenanceScreens, testing::ValuesIn(TestEngines()),
                         EngineParamName);

} // namespace
