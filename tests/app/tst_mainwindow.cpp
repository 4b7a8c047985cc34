// The main window and the login window, driven as an operator would.
#include "AppCommands.h"
#include "DataAccess.h"
#include "EditableGrid.h"
#include "Frm_Authority.h"
#include "Frm_Booking.h"
#include "Frm_Date.h"
#include "Frm_DelBooking.h"
#include "Frm_DeleteBooking.h"
#include "Frm_DrBillNavi.h"
#include "Frm_History.h"
#include "Frm_Login.h"
#include "Frm_Maintain.h"
#include "Frm_NewPassword.h"
#include "Frm_Owner.h"
#include "Frm_Password.h"
#include "Frm_Printing.h"
#include "Frm_Reminder.h"
#include "Frm_TestResult.h"
#include "Frm_User.h"
#include "Frm_UserReport.h"
#include "MainWindow.h"
#include "NewDatabase.h"
#include "ProgramSettings.h"
#include "Prompter.h"
#include "ReportDisplay.h"
#include "ScreenHarness.h"
#include "Session.h"
#include "StartUp.h"
#include "Users.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace zemlo;

// Each test gets a fresh installation in its own temporary directory, a session that acts as Admin
// without going through the login window, and a scripted prompter. The tests read back from the
// prompter every message the code under test raised, and queue answers and file choices on it.
class Screens : public testing::Test
{
protected:
    // The order matters: test mode comes before any settings store is touched, the installation is
    // created before it is opened, and the session's settings are loaded from the opened database
    // before the user and firm are filled in.
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true); // keep the user's own settings store out of it
        // Every test starts with the same Color value in the user store, whatever an earlier run
        // left there.
        SetUserStoreValue(QStringLiteral("Color"), QString());
        db::NewDatabaseOptions options;
        // Every test types this password, sometimes in another case, because login ignores case.
        options.adminPassword = QStringLiteral("Admin-Pass1");
        QString error;
        // A failed assertion here stops SetUp, and gtest then skips the test body; the creation
        // error is printed with it.
        ASSERT_TRUE(db::InitInstallation(m_home.path(), QString(), options, &error))
            << error.toStdString();
        m_installation = OpenInstallation(m_home.path());
        ASSERT_TRUE(m_installation);
        // This fills the session much as a login would, but the user code is set directly. Tests
        // that need another user overwrite UserCode, or build their own Session.
        LoadSettings(db(), m_session);
        m_session.UserCode = QStringLiteral("Admin");
        m_session.FirmName = LookupText(db(), QStringLiteral("SELECT FirmName FROM Owner"));
    }
    // This is only valid after SetUp has opened the installation.
    Database& db() { return *m_installation->MainConnection; }
    // Only the in-memory settings of m_session change. Windows and commands built on m_session see
    // the new value the next time they read it, as the toolbar and USER CONTROLLING checks below
    // rely on.
    void SetSetting(const QString& key, int value) { m_session.Settings.Set(key, value); }

    // The directory and the installation inside it are removed when the fixture is destroyed.
    QTemporaryDir m_home;
    ScriptedPrompter m_prompter;
    // The prompter is installed for the fixture's lifetime. Members are destroyed in reverse
    // order, so this scope ends before m_prompter goes.
    ScopedPrompter m_installed{m_prompter};
    std::unique_ptr<Installation> m_installation;
    // The session is declared after the installation, so it is destroyed first.
    Session m_session;
};

TEST_F(Screens, LoginKeysAndMessages)
{
    // Accepting this window writes the user code and firm name into m_session.
    app::Frm_Login login(*m_installation, m_session);
    login.show();
    EXPECT_EQ(login.windowTitle(), "Login ZemloPath");
    // Labels with a buddy are field captions that draw "&" as a mnemonic. Only the free-standing
    // notes are collected, and there must be exactly one.
    const QStringList notes = [&] {
        QStringList texts;
        for (const QLabel* label : login.findChildren<QLabel*>())
            if (!label->buddy())
                texts << label->text();
        return texts;
    }();
    EXPECT_EQ(notes, QStringList{"Enter User Name & Password for Logon  or press ESC for exit."})
        << "a label without a buddy shows every \"&\"";
    // Admin is offered in the user box before anything is typed.
    EXPECT_EQ(login.userBox()->currentText(), "Admin");
    EXPECT_GE(login.userBox()->findText(QStringLiteral("Admin")), 0);

    // The code is typed in the wrong case. Return in the user box only moves the focus on to the
    // password box.
    login.userBox()->setCurrentText(QStringLiteral("aDMIN"));
    QTest::keyClick(login.userBox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(login.focusWidget(), login.passwordBox());
    // A wrong password raises one message and leaves the window open.
    QTest::keyClicks(login.passwordBox(), QStringLiteral("wrong"));
    QTest::keyClick(login.passwordBox(), Qt::Key_Return);
    EXPECT_EQ(m_prompter.texts(), QStringList{"Please Enter Valid Login User Name or Password."});
    EXPECT_TRUE(login.isVisible());

    // The right password in upper case is accepted, because the check ignores case.
    login.passwordBox()->setText(QStringLiteral("ADMIN-PASS1"));
    QTest::keyClick(login.passwordBox(), Qt::Key_Return);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(m_session.UserCode, "Admin") << "the code as stored, not as typed";
    EXPECT_FALSE(m_session.FirmName.isEmpty());
}

// A password made for the user (the first start's Admin) is replaced at
// his login before the program goes on: Cancel leaves the login window up
// and the mark in place; the same password again, or two that differ, are
// refused.
TEST_F(Screens, MarkedUserChoosesHisOwnPasswordAtLogin)
{
    // Admin is marked so that his next login must choose a new password.
    RequirePasswordChange(db(), QStringLiteral("Admin"));
    app::Frm_Login login(*m_installation, m_session);
    test::Show(&login);
    // The handler waits for the next Frm_NewPassword and must be registered before the key press
    // that opens it. Rejecting it cancels the login.
    test::WhenModal<app::Frm_NewPassword>([](app::Frm_NewPassword* choose) { choose->reject(); });
    login.passwordBox()->setText(QStringLiteral("ADMIN-PASS1"));
    QTest::keyClick(login.passwordBox(), Qt::Key_Return);
    EXPECT_TRUE(login.isVisible());
    EXPECT_NE(login.result(), QDialog::Accepted);
    // A cancelled change empties the password box, so the operator types it again.
    EXPECT_TRUE(login.passwordBox()->text().isEmpty());
    EXPECT_TRUE(MustChangePassword(db(), QStringLiteral("Admin")));

    // All four tries run inside one dialog. The first repeats the login password in another case
    // and is refused. The second has a confirmation that differs. The third has only spaces and
    // counts as no password. The fourth is accepted, and its messages are checked below in the
    // same order.
    test::WhenModal<app::Frm_NewPassword>([](app::Frm_NewPassword* choose) {
        const QPair<const char*, const char*> tries[] = {{"admin-pass1", "admin-pass1"},
                                                         {"Lab-42", "Lab-43"},
                                                         {"  ", "  "},
                                                         {"Lab-42", "Lab-42"}};
        for (const auto& [fresh, confirm] : tries) {
            choose->passwordBox()->setText(QLatin1String(fresh));
            choose->confirmBox()->setText(QLatin1String(confirm));
            choose->findChild<QPushButton*>(QStringLiteral("Cmd_OK"))->click();
        }
    });
    login.passwordBox()->setText(QStringLiteral("ADMIN-PASS1"));
    QTest::keyClick(login.passwordBox(), Qt::Key_Return);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(m_prompter.texts(),
              (QStringList{"Choose a password other than the one you logged in with.",
                           "The new password and its confirmation differ; type them again.",
                           "Type a new password."}));
    EXPECT_FALSE(MustChangePassword(db(), QStringLiteral("Admin")));
    // The new password is matched regardless of case, like any login.
    EXPECT_TRUE(CheckLogin(db(), QStringLiteral("admin"), QStringLiteral("LAB-42")));
    // After the change the old password no longer works.
    EXPECT_FALSE(CheckLogin(db(), QStringLiteral("admin"), QStringLiteral("ADMIN-PASS1")));
}

// Ctrl+Shift+F12 asks the audit access word and opens the user reports;
// "Emp DayRpt" of the About window runs the user day report's command.
TEST_F(Screens, AuditWordOpensTheUserReports)
{
    app::Frm_Login login(*m_installation, m_session);
    test::Show(&login);
    QString reportsTitle;
    // The handlers fire in the order the modals appear: first the access word prompt, then the
    // user reports.
    test::WhenModal<app::Frm_Password>([](app::Frm_Password* prompt) {
        prompt->passwordBox()->setText(QStringLiteral("ZEMLO-AUDITOR"));
        QTest::keyClick(prompt->passwordBox(), Qt::Key_Return);
    });
    // The title is recorded before the dialog is rejected, so the check after the key press has
    // something to compare.
    test::WhenModal<app::Frm_UserReport>([&reportsTitle](app::Frm_UserReport* reports) {
        reportsTitle = reports->windowTitle();
        reports->reject();
    });
    // Both modal handlers run inside this one key press.
    QTest::keyClick(&login, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(reportsTitle, "User Report");

    // The second half runs the same feature through the main window's command table instead of the
    // About window.
    app::MainWindow window(*m_installation, m_session);
    app::RegisterAppCommands(window, *m_installation, m_session);
    bool asked = false;
    // The period prompt is cancelled. The test only needs to see that the report asked for its
    // period.
    test::WhenModal<ui::Frm_Date>([&asked](ui::Frm_Date* period) {
        asked = true;
        period->cancel();
    });
    // runCommand returns true even when the command ends early, as the refused-rights and
    // cancelled-prompt tests show, so the flag below is what proves the report ran.
    EXPECT_TRUE(window.runCommand(QStringLiteral("UserDayReport")));
    EXPECT_TRUE(asked);
}

// Login ignores case; the menus that follow it must too.
TEST_F(Screens, LoginInAnotherCaseStillGetsTheUsersMenus)
{
    // Ravi is stored with this exact spelling, and his rights rows below use it.
    AddUser(db(), QStringLiteral("Ravi"), QStringLiteral("Ravi-Pass1"),
            QStringLiteral("Ravi-Pass1"));
    // The pre-increment gives the rows SNo 2 and 3.
    int sno = 1;
    // Ravi gets the Transaction menu and its Receipt entry, with MnuType 0, but no Booking.
    for (const char* m : {"&Transaction", "Receipt"})
        db().Execute(
            QStringLiteral("INSERT INTO Authority (FirmName, UserCode, ModuleName, SNo, MnuType) "
                           "VALUES (?, 'Ravi', ?, ?, 0)"),
            {m_session.FirmName, QString::fromLatin1(m), ++sno});
    // Each case is a code and a password both typed in another case than stored, the code login
    // must store, and whether Booking should show.
    struct Case
    {
        const char* typed;
        const char* password;
        const char* stored;
        bool seesBooking;
    };
    for (const Case& c :
         {Case{"admin", "admin-pass1", "Admin", true}, Case{"ravi", "RAVI-PASS1", "Ravi", false}}) {
        // The prompter is cleared per case, so the empty-messages check sees only this login.
        m_prompter.clear();
        // A fresh session for each case keeps the first login's user and firm out of the second.
        Session session;
        LoadSettings(db(), session);
        app::Frm_Login login(*m_installation, session);
        login.userBox()->setCurrentText(QString::fromLatin1(c.typed));
        login.passwordBox()->setText(QString::fromLatin1(c.password));
        QTest::keyClick(login.passwordBox(), Qt::Key_Return);
        ASSERT_EQ(login.result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(session.UserCode, c.stored);

        app::MainWindow window(*m_installation, session);
        // The rights are looked up under the stored code, so "ravi" typed in lower case still
        // finds the rows stored under "Ravi".
        EXPECT_TRUE(window.ApplyMenuRights()) << c.typed;
        EXPECT_TRUE(m_prompter.texts().isEmpty()) << c.typed;
        EXPECT_TRUE(window.menuAction(QStringLiteral("MNU_Transaction"))->isVisible()) << c.typed;
        EXPECT_TRUE(window.menuAction(QStringLiteral("mnuReceipt"))->isVisible()) << c.typed;
        EXPECT_EQ(window.menuAction(QStringLiteral("mnuBooking"))->isVisible(), c.seesBooking)
            << c.typed;
    }
}

// The user screen works on other users' passwords; the password checks of
// the session stay those of the user who logged in.
TEST_F(Screens, UserScreenLeavesThePasswordChecksToTheLoggedInUser)
{
    // The session is now really logged in as Admin, with the exact-case password.
    ASSERT_TRUE(
        Login(db(), m_session, QStringLiteral("admin"), QStringLiteral("Admin-Pass1"), QString()));
    // In add-user mode the screen writes another user, Mina, while the session stays Admin's.
    app::Frm_User screen(db(), m_session, UserMode::AddUser);
    screen.userBox()->setCurrentText(QStringLiteral("Mina"));
    screen.passwordBox()->setText(QStringLiteral("mina-pass"));
    screen.confirmBox()->setText(QStringLiteral("mina-pass"));
    screen.Ok();
    ASSERT_TRUE(CheckLogin(db(), QStringLiteral("Mina"), QStringLiteral("mina-pass")));
    // ConfirmPassword checks the session's user, not the last user saved. Mina's password fails,
    // Admin's in the wrong case fails, and only Admin's exact text passes.
    EXPECT_FALSE(ConfirmPassword(db(), m_session, QStringLiteral("mina-pass")));
    EXPECT_FALSE(ConfirmPassword(db(), m_session, QStringLiteral("admin-pass1")));
    EXPECT_TRUE(ConfirmPassword(db(), m_session, QStringLiteral("Admin-Pass1")));
}

// Nobody opens the rights screen without holding its right; the user who
// holds no rights at all is told so and gets no rights screen.
TEST_F(Screens, TheRightsScreenOpensOnlyForItsOwnRight)
{
    // Ravi has no Authority rows at all.
    AddUser(db(), QStringLiteral("Ravi"), QStringLiteral("p"), QStringLiteral("p"));
    m_session.UserCode = QStringLiteral("Ravi");
    app::MainWindow window(*m_installation, m_session);
    app::RegisterAppCommands(window, *m_installation, m_session);
    // With no rights, ApplyMenuRights answers false and raises the first expected message.
    EXPECT_FALSE(window.ApplyMenuRights());
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
    // The command still returns true, but it opens no screen and adds the second message.
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuAuthority")));
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(m_prompter.texts(), (QStringList{"Please Asing Authority In This User Acoount",
                                               "This is Not Authorised for Using From Authority\n"
                                               "Please Contact For Administrator "}));

    // A single Authority row is enough for the rights screen to open in the main window.
    db().Execute(QStringLiteral("INSERT INTO Authority (FirmName, UserCode, ModuleName, SNo, "
                                "MnuType) VALUES (?, 'Ravi', 'Authority', 2, 0)"),
                 {m_session.FirmName});
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuAuthority")));
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
}

// Security > "Navigator" opens the doctor account navigator; Account
// Reports > "Doctor Account" is the management report, not the navigator.
TEST_F(Screens, NavigatorOpensTheDoctorAccountNavigator)
{
    app::MainWindow window(*m_installation, m_session);
    app::RegisterAppCommands(window, *m_installation, m_session);
    // "Doctor Account" is the account report: it asks for its period.
    test::WhenModal<ui::Frm_Date>([](ui::Frm_Date* period) { period->cancel(); });
    window.menuAction(QStringLiteral("mnuDoctorAccount"))->trigger();
    // qobject_cast returns nullptr for any other widget, so no open child may be the navigator.
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        EXPECT_EQ(qobject_cast<doctoraccounts::Frm_DrBillNavi*>(sub->widget()), nullptr);
    // The navigator opens with no question, as the only child, because the cancelled report opened
    // none.
    window.menuAction(QStringLiteral("mnuNavigator"))->trigger();
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    auto* navigator = qobject_cast<doctoraccounts::Frm_DrBillNavi*>(
        window.mdiArea()->subWindowList()[0]->widget());
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->windowTitle(), "Doctor Account");
}

TEST_F(Screens, MenusFollowRightsAndSettingsOnActivation)
{
    // This user is stored in lower case, and so are his rows.
    AddUser(db(), QStringLiteral("ravi"), QStringLiteral("p"), QStringLiteral("p"));
    int sno = 1;
    // These are the Transaction menu and two of its entries, with SNo 2 to 4.
    for (const char* m : {"&Transaction", "Receipt", "Patient Bill"})
        db().Execute(
            QStringLiteral("INSERT INTO Authority (FirmName, UserCode, ModuleName, SNo, MnuType) "
                           "VALUES (?, 'ravi', ?, ?, 0)"),
            {m_session.FirmName, QString::fromLatin1(m), ++sno});
    m_session.UserCode = QStringLiteral("ravi");
    // Both settings go into the session before the window is built, so the first ApplyMenuRights
    // reads them.
    SetSetting(QStringLiteral("SHOW TOOLBAR"), 1);
    SetSetting(QStringLiteral("WEB REPORTING"), 1);

    app::MainWindow window(*m_installation, m_session);
    ASSERT_TRUE(window.ApplyMenuRights());
    EXPECT_TRUE(window.menuAction(QStringLiteral("mnuReceipt"))->isVisible());
    // Booking has no row, and the Master menu was never granted.
    EXPECT_FALSE(window.menuAction(QStringLiteral("mnuBooking"))->isVisible());
    EXPECT_FALSE(window.menuAction(QStringLiteral("MNU_Master"))->isVisible());
    EXPECT_TRUE(window.menuAction(QStringLiteral("mnuWebReporting"))->isVisible())
        << "the setting shows it whatever the rights";
    EXPECT_TRUE(window.menuAction(QStringLiteral("mnuNavigator"))->isVisible())
        << "HIDE MENU 0 shows it whatever ACTIVE ISN says";

    // Only Receipt, Patient Bill and Exit are enabled, in toolbar order. Exit needs no row.
    QStringList enabled;
    for (QAction* a : window.toolBar()->actions())
        if (a->isEnabled())
            enabled << a->text();
    EXPECT_EQ(enabled, (QStringList{"Receipt", "Patient Bill", "Exit"}));

    // The toolbar setting is switched off and the user changed to Admin. ApplyActivationRules
    // re-reads the settings on the existing window, and the toolbar hides whatever the user's
    // rights.
    SetSetting(QStringLiteral("SHOW TOOLBAR"), 0);
    m_session.UserCode = QStringLiteral("Admin");
    window.ApplyActivationRules();
    EXPECT_TRUE(window.toolBar()->isHidden());

    // "Receipt" without its menu: the whole Transaction menu stays hidden.
    db().Execute(QStringLiteral(
        "DELETE FROM Authority WHERE UserCode = 'ravi' AND ModuleName = '&Transaction'"));
    m_session.UserCode = QStringLiteral("ravi");
    // A second window is built because the rows are read when the rights are applied, after the
    // Transaction row was deleted.
    app::MainWindow second(*m_installation, m_session);
    ASSERT_TRUE(second.ApplyMenuRights());
    EXPECT_FALSE(second.menuAction(QStringLiteral("MNU_Transaction"))->isVisible());
}

TEST_F(Screens, CancellingTheExitQuestionKeepsEveryWindow)
{
    app::MainWindow window(*m_installation, m_session);
    app::RegisterAppCommands(window, *m_installation, m_session);
    window.show();
    // One child window is opened so the test can prove that cancelling exit keeps it.
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuAuthority")));
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);

    // The queued Cancel answers the exit question that the Exit menu raises. Exactly one question
    // is asked, with this text and title.
    m_prompter.answerNext(Answer::Cancel);
    window.menuAction(QStringLiteral("MNU_Exit"))->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_EQ(m_prompter.messages()[0].text, "Are you sure to Exit ");
    EXPECT_EQ(m_prompter.messages()[0].title, "Exit from ZemloPath");

    // Ok is queued for the question that closing raises, and the window then goes.
    m_prompter.answerNext(Answer::Ok);
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Screens, RightsScreenGrantsFromTheModuleList)
{
    AddUser(db(), QStringLiteral("ravi"), QStringLiteral("p"), QStringLiteral("p"));
    app::Frm_Authority screen(db(), m_session);
    screen.show();
    EXPECT_EQ(screen.windowTitle(), "Access Authority");
    // Before Ctrl+Shift+A the tree has more than one row. After it, the tree holds the complete
    // module list of more than 50 rows.
    ASSERT_GT(screen.rights().size(), 1);
    QTest::keyClick(&screen, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_GT(screen.rights().size(), 50) << "the complete module list";

    // Choosing ravi loads his rights, which are none so far.
    screen.userBox()->setCurrentText(QStringLiteral("ravi"));
    EXPECT_FALSE(screen.rights().AnyTicked());
    // Ticking "Receipt" in the tree ticks its menu too.
    QList<QTreeWidgetItem*> found =
        screen.tree()->findItems(QStringLiteral("Receipt"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    found.first()->setCheckState(0, Qt::Checked);
    // Save writes the ticked rows in tree order. The menu is written with MnuType 1 and its entry
    // with 0, which the query below reads back by SNo.
    ASSERT_TRUE(screen.Save());
    const QStringList modules = [&] {
        QStringList m;
        QSqlQuery q = db().Exec(QStringLiteral(
            "SELECT ModuleName, MnuType FROM Authority WHERE UserCode = 'ravi' ORDER BY SNo"));
        while (q.next())
            m << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        return m;
    }();
    EXPECT_EQ(modules, (QStringList{"&Transaction/1", "Receipt/0"}));
    // The last message names the firm and the user the rights were saved for.
    EXPECT_EQ(m_prompter.texts().last(), QStringLiteral("Module Saved For Firm /User  ") +
                                             m_session.FirmName + QStringLiteral(" ... ravi"));
}

TEST_F(Screens, ProfileScreenInTheMainWindowSavesAndClosesOnEsc)
{
    app::MainWindow window(*m_installation, m_session);
    app::RegisterAppCommands(window, *m_installation, m_session);
    window.show();
    // The profile screen opens as the only child, so index 0 is it.
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuOwnerProfile")));
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    auto* screen = qobject_cast<app::Frm_Owner*>(window.mdiArea()->subWindowList()[0]->widget());
    ASSERT_NE(screen, nullptr);
    ui::EditableGrid* grid = screen->grid();
    // The cell in grid column 1 of the row for field 4 is stored as OwnAdd1, as the final check
    // shows.
    grid->setGridCell(app::Frm_Owner::GridRowOf(4), 1);
    // The editor has to be placed on the cell before keys reach it. Return commits the typed text
    // to the cell.
    grid->placeEditor();
    QTest::keyClicks(grid->editor(), QStringLiteral("Civil Lines"));
    QTest::keyClick(grid->editor(), Qt::Key_Return);
    // Escape saves and closes the screen. Posted deletions are flushed so that the closed frame
    // has left the child list before it is checked.
    QTest::keyClick(screen, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT OwnAdd1 FROM Owner")), "Civil Lines");
}

// "Customise Report" of the settings screen opens the layout screen, and
// its "Create Header" the letterhead editor, both in the main window.
TEST_F(Screens, CustomiseReportOpensTheLayoutScreenAndItsEditor)
{
    app::MainWindow window(*m_installation, m_session);
    app::RegisterAppCommands(window, *m_installation, m_session);
    window.show();
    // Each button opens a new child, and subWindowList keeps creation order, so index 1 is the
    // layout screen and index 2 its header editor.
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuProgramSettings")));
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    QWidget* settings = window.mdiArea()->subWindowList()[0]->widget();
    settings->findChild<QPushButton*>(QStringLiteral("Cmd_Customise"))->click();
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 2);
    QWidget* layout = window.mdiArea()->subWindowList()[1]->widget();
    EXPECT_EQ(layout->windowTitle(), QStringLiteral("Cr Settings"));
    layout->findChild<QPushButton*>(QStringLiteral("Cmd_Header"))->click();
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 3);
    EXPECT_EQ(window.mdiArea()->subWindowList()[2]->widget()->windowTitle(),
              QStringLiteral("Create Report Header"));
}

// Screens hand a visit to each other through the main window: result
// entry's F9 and F12 open history and booking, booking's F2 comes back to
// the result entry already open, and the batch printing screen hands its
// special visits to result entry's printing.
TEST_F(Screens, ScreensHandAVisitToEachOther)
{
    app::MainWindow window(*m_installation, m_session);
    app::RegisterAppCommands(window, *m_installation, m_session);
    window.show();
    // Both lambdas query the area again on each call, so they always reflect the latest openings.
    const auto windows = [&] { return window.mdiArea()->subWindowList().size(); };
    const auto active = [&] { return window.mdiArea()->activeSubWindow()->widget(); };

    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuResultPatientWise")));
    auto* results = qobject_cast<results::Frm_TestResult*>(active());
    ASSERT_NE(results, nullptr);
    // The main window wires these hooks when it opens result entry. Calling them stands in for F9
    // and F12.
    ASSERT_TRUE(results->hooks.history && results->hooks.bookingForm);

    // The history hook opens Frm_History as a new, active child.
    results->hooks.history(QStringLiteral("Asha"), QString(), 0, QDate::currentDate());
    ASSERT_EQ(windows(), 2);
    EXPECT_NE(qobject_cast<frontdesk::Frm_History*>(active()), nullptr);

    // The booking hook opens booking as a third child.
    results->hooks.bookingForm(0);
    ASSERT_EQ(windows(), 3);
    auto* booking = qobject_cast<frontdesk::Frm_Booking*>(active());
    ASSERT_NE(booking, nullptr);
    ASSERT_TRUE(booking->hooks().ShowTestResultForm);
    // Going back from booking with an empty visit brings the open result entry forward and opens
    // no fourth window.
    booking->hooks().ShowTestResultForm(frontdesk::SavedVisit());
    EXPECT_EQ(windows(), 3);
    EXPECT_EQ(active(), results);

    // The batch printing screen is found by type, since activation order does not tell which child
    // it is. Its rules must be set to print the special visits.
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuReportsChart")));
    QWidget* batch = nullptr;
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        if (qobject_cast<reporting::Frm_Printing*>(sub->widget()))
            batch = sub->widget();
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(static_cast<reporting::Frm_Printing*>(batch)->Rules().printSpecial);
}

// Any screen that closes itself leaves no empty frame in the main window,
// whether or not it is a maintenance screen.
TEST_F(Screens, AScreenThatClosesItselfTakesItsFrameAlong)
{
    // No commands are registered, so the child is any plain widget opened straight through
    // openChild.
    app::MainWindow window(*m_installation, m_session);
    window.show();
    auto* screen = new QWidget;
    screen->setObjectName(QStringLiteral("Frm_Plain"));
    // openChild puts the widget inside a new frame in the MDI area.
    window.openChild(screen);
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    // The screen closes itself, not its frame. Deletions are flushed, events processed, and
    // deletions flushed again, so deletions posted while the first ones run are carried out before
    // the check.
    screen->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());

    // A frame closed by the operator takes its screen without trouble.
    auto* other = new QWidget;
    other->setObjectName(QStringLiteral("Frm_Other"));
    window.openChild(other);
    // This time the operator closes the frame, and the screen inside goes with it.
    window.mdiArea()->subWindowList()[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
}

TEST_F(Screens, WallpaperIsChosenThroughThePrompter)
{
    app::MainWindow window(*m_installation, m_session);
    app::RegisterAppCommands(window, *m_installation, m_session);
    // The brush is kept so that each call can be checked for whether it changed the background.
    const QBrush before = window.mdiArea()->background();
    // With no file queued the prompter gives no choice, and the background stays as it was.
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuWallPaper"))); // cancelled
    EXPECT_TRUE(window.mdiArea()->background() == before);
    // One open-file question was asked, with this title.
    ASSERT_EQ(m_prompter.fileChoices().size(), 1u);
    EXPECT_EQ(m_prompter.fileChoices()[0].kind, FileChoiceKind::Open);
    EXPECT_EQ(m_prompter.fileChoices()[0].title, "Select WallPaper for your Screen");

    const QString picture = m_home.filePath(QStringLiteral("wall.png"));
    // A real 8 by 8 picture is saved in the test home, so the chosen path loads.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    // The queued path answers the next file question, and the background becomes a texture brush.
    m_prompter.chooseFileNext(picture);
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuWallPaper")));
    EXPECT_FALSE(window.mdiArea()->background() == before);
    EXPECT_FALSE(window.mdiArea()->background().texture().isNull());
}

TEST_F(Screens, ReminderNeedsASubjectAndClearsAfterSaving)
{
    app::Frm_Reminder screen(db(), m_session);
    screen.toBox()->setText(QStringLiteral("ravi"));
    // A message without a subject is refused with one message.
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(m_prompter.texts(), QStringList{"Please fill subject "});
    screen.subjectBox()->setText(QStringLiteral("Calibrate analyser"));
    screen.textBox()->setPlainText(QStringLiteral("Before 10 o'clock"));
    ASSERT_TRUE(screen.Save());
    // A successful save empties the subject box for the next reminder.
    EXPECT_TRUE(screen.subjectBox()->text().isEmpty());
    QSqlQuery q =
        db().Exec(QStringLiteral("SELECT MsgFrom, MsgTo, Subject, Reminder, Dated FROM reminder"));
    ASSERT_TRUE(q.next());
    // The sender comes from the session's user, and the date is today's.
    EXPECT_EQ(q.value(0).toString(), "Admin");
    EXPECT_EQ(q.value(1).toString(), "ravi");
    EXPECT_EQ(q.value(3).toString(), "Before 10 o'clock");
    EXPECT_EQ(AsDate(q.value(4)), QDate::currentDate());
}

// "Delete Booking" and the About title's maintenance window: only for a
// user with the menu's right (with USER CONTROLLING only Admin), and their
// commands only after the user's own password, checked against its hash.
TEST_F(Screens, DeletionWindowsAskTheRightAndTheUsersOwnPassword)
{
    // Ravi starts with no rights.
    AddUser(db(), QStringLiteral("Ravi"), QStringLiteral("Ravi-Pass1"),
            QStringLiteral("Ravi-Pass1"));
    m_session.UserCode = QStringLiteral("Ravi");
    app::MainWindow window(*m_installation, m_session);
    app::RegisterAppCommands(window, *m_installation, m_session);
    m_prompter.clear();
    // Both commands are refused with the Delete Booking message, so the maintenance window needs
    // the same right.
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuDeleteBooking")));
    ASSERT_TRUE(window.runCommand(QStringLiteral("Maintenance")));
    EXPECT_EQ(m_prompter.texts(),
              (QStringList{"This is Not Authorised for Using From Delete Booking\n"
                           "Please Contact For Administrator ",
                           "This is Not Authorised for Using From Delete Booking\n"
                           "Please Contact For Administrator "}));

    db().Execute(QStringLiteral("INSERT INTO Authority (FirmName, UserCode, ModuleName, SNo, "
                                "MnuType) VALUES (?, 'Ravi', 'Delete Booking', 2, 0)"),
                 {m_session.FirmName});
    // Under USER CONTROLLING the right alone is not enough, and only Admin gets past.
    SetSetting(QStringLiteral("USER CONTROLLING"), 1);
    m_prompter.clear();
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuDeleteBooking")));
    EXPECT_EQ(m_prompter.texts(), QStringList{"Only Admin Can Delete Entries "});

    // Without USER CONTROLLING the right is enough; Admin's password is not
    // Ravi's.
    SetSetting(QStringLiteral("USER CONTROLLING"), 0);
    QStringList shown;
    // Inside the password window: Admin's password fails for Ravi, empties the box and keeps the
    // delete buttons hidden. Ravi's own password with Return shows both buttons, and "Delete
    // Selected" opens the selection screen.
    test::WhenModal<app::Frm_DeleteBooking>([&](app::Frm_DeleteBooking* prompt) {
        EXPECT_EQ(prompt->windowTitle(), "Password");
        EXPECT_FALSE(test::Control(prompt, "Cmd_DeleteBookings")->isVisible());
        prompt->passwordBox()->setText(QStringLiteral("Admin-Pass1"));
        // The failed try is the only message, "Invalid Password.", checked after the command.
        EXPECT_FALSE(prompt->ok());
        EXPECT_TRUE(prompt->passwordBox()->text().isEmpty());
        EXPECT_FALSE(test::Control(prompt, "Cmd_DeleteBookings")->isVisible());
        prompt->passwordBox()->setText(QStringLiteral("Ravi-Pass1"));
        QTest::keyClick(prompt->passwordBox(), Qt::Key_Return);
        for (const char* name : {"Cmd_DeleteBookings", "Cmd_DeleteSelected"})
            if (test::Control(prompt, QLatin1String(name))->isVisible())
                shown << QLatin1String(name);
        static_cast<QPushButton*>(test::Control(prompt, "Cmd_DeleteSelected"))->click();
    });
    m_prompter.clear();
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuDeleteBooking")));
    EXPECT_EQ(m_prompter.texts(), QStringList{"Invalid Password."});
    EXPECT_EQ(shown, (QStringList{"Cmd_DeleteBookings", "Cmd_DeleteSelected"}));
    // The selection screen opens as the only child.
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(qobject_cast<frontdesk::Frm_DelBooking*>(
        window.mdiArea()->subWindowList().front()->widget()));

    // The maintenance window: its further commands, "User Report" only
    // with USER CONTROLLING; every command has its screen.
    m_session.UserCode = QStringLiteral("Admin");
    // For each value of USER CONTROLLING, Admin opens the window with his password. The visible
    // buttons other than OK and Cancel are collected in child order, and any disabled one is
    // marked "(off)", which none should be.
    for (int controlling : {0, 1}) {
        SetSetting(QStringLiteral("USER CONTROLLING"), controlling);
        QStringList commands;
        test::WhenModal<app::Frm_Maintain>([&](app::Frm_Maintain* prompt) {
            prompt->passwordBox()->setText(QStringLiteral("Admin-Pass1"));
            EXPECT_TRUE(prompt->ok());
            for (QPushButton* b : prompt->findChildren<QPushButton*>())
                if (b->isVisible() && b->objectName() != QStringLiteral("Cmd_OK") &&
                    b->objectName() != QStringLiteral("Cmd_Cancel"))
                    commands << b->text() + (b->isEnabled() ? QString() : QStringLiteral(" (off)"));
            prompt->reject();
        });
        ASSERT_TRUE(window.runCommand(QStringLiteral("Maintenance")));
        QStringList expected{"Delete Bookings", "Delete Selected", "DayAcReport", "DoctorPatient"};
        if (controlling)
            expected << QStringLiteral("User Report");
        EXPECT_EQ(commands, expected) << controlling;
    }
}

// The report menus run their reports by caption: a list without rows says
// "No Record" and shows nothing; with rows the viewer shows the report; a
// cancelled period ends the entry without a word.
TEST_F(Screens, ReportMenuEntriesRunTheirReports)
{
    // This display records the first page's text of every report shown or printed, in place of a
    // viewer.
    class Recording final : public report::ReportDisplay
    {
    public:
        void Show(const report::RenderedReport& r, const report::ViewerOptions&) override
        {
            shown << r.PageText(0);
        }
        void Print(const report::RenderedReport& r, const QString&) override
        {
            shown << r.PageText(0);
        }
        QStringList shown;
    } display;
    // The recording display replaces the viewer until the end of the test.
    report::ScopedReportDisplay installed(display);
    app::MainWindow window(*m_installation, m_session);
    app::RegisterAppCommands(window, *m_installation, m_session);

    // With no rows the entry says "No Record" and shows nothing.
    db().Execute(QStringLiteral("DELETE FROM Diagnose"));
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuDignoseCode")));
    EXPECT_EQ(m_prompter.texts(), QStringList{"No Record"});
    EXPECT_TRUE(display.shown.isEmpty());

    m_prompter.clear();
    // With one row the report is shown exactly once, with the row and the report heading on its
    // first page.
    db().Execute(QStringLiteral("INSERT INTO Diagnose (DiagnoseCode, DiagnoseName) "
                                "VALUES ('D9', 'Typhoid')"));
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuDignoseCode")));
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join('|').toStdString();
    ASSERT_EQ(display.shown.size(), 1);
    EXPECT_TRUE(display.shown[0].contains(QStringLiteral("Typhoid")));
    EXPECT_TRUE(display.shown[0].contains(QStringLiteral("DIAGNOSIS CODES")));

    // A cancelled period ends the entry with no message and no further report.
    test::WhenModal<ui::Frm_Date>([](ui::Frm_Date* period) { period->cancel(); });
    ASSERT_TRUE(window.runCommand(QStringLiteral("mnuDatewiseBooking")));
    EXPECT_TRUE(m_prompter.texts().isEmpty());
    EXPECT_EQ(display.shown.size(), 1);
}
