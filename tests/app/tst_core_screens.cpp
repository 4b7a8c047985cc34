// The profile, settings and user screens on every engine: what their
// saves keep, that a screen which could not load its record never saves
// over the stored one, and the keys an operator uses.
#include "DataAccess.h"
#include "EditableGrid.h"
#include "Frm_Owner.h"
#include "Frm_Settings.h"
#include "Frm_User.h"
#include "LabFixture.h"
#include "ProgramSettings.h"
#include "Users.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTest>

using namespace zemlo;

namespace {

// The screens here read the lab's Owner, MasterSetting and MasterList rows and the user store, so
// each test also isolates the store.
class CoreScreens : public test::LabTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first so the laboratory exists before the user store is touched.
        test::LabTest::SetUp();
        QStandardPaths::setTestModeEnabled(true); // keeps the user's own store out of it
        // Font and FontSize are blanked so a value left by an earlier test cannot reach the
        // settings screen.
        for (const char* key : {"Font", "FontSize"})
            SetUserStoreValue(QLatin1String(key), QString());
    }
    // Every row of a query, each as its values joined by "|".
    QStringList Snapshot(const QString& sql)
    {
        // Every column becomes a string and each row one "|"-joined line, so a whole table
        // compares with one equality; row order is whatever the query returns.
        QStringList rows;
        QSqlQuery q = db().Exec(sql);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Table names cannot be bound parameters, so they are spliced into the text; the tests use
    // this to make a table vanish while a screen loads.
    void RenameTable(const QString& from, const QString& to)
    {
        db().Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to));
    }
};

// The profile screen's editor on a row, with the text typed into it.
void TypeIntoRow(app::Frm_Owner& screen, int profileRow, const QString& text)
{
    // GridRowOf maps a profile field index to its grid row; column 1 holds the value.
    ui::EditableGrid* grid = screen.grid();
    grid->setGridCell(app::Frm_Owner::GridRowOf(profileRow), 1);
    grid->placeEditor();
    // The editor is cleared first so the typed text replaces the old value rather than adding to
    // it, and Return commits it.
    grid->editor()->clear();
    QTest::keyClicks(grid->editor(), text);
    QTest::keyClick(grid->editor(), Qt::Key_Return);
}

} // namespace

TEST_P(CoreScreens, ProfileSaveKeepsTheHiddenFields)
{
    // These columns are not edited by the screen, so the save must carry them through unchanged.
    db().Execute(
        QStringLiteral("UPDATE Owner SET GmailID = 'lab@example.org', Password = 'mail-secret', "
                       "LabCode = 'L7', MsgNote = 'standing note', OwnPhone1 = '0755'"));
    {
        app::Frm_Owner screen(db());
        screen.show();
        EXPECT_EQ(screen.windowTitle(), "Owner Profile");
        EXPECT_EQ(screen.ModeText(), "Edit");
        ui::EditableGrid* grid = screen.grid();
        // Profile field 11 shows OwnPhone1, here "0755".
        EXPECT_EQ(grid->cellText(app::Frm_Owner::GridRowOf(11), 1), "0755");
        // The firm name does not open on a click; Ctrl+Shift+A opens it.
        grid->setGridCell(app::Frm_Owner::GridRowOf(0), 1);
        grid->placeEditor();
        EXPECT_FALSE(grid->editorVisible());
        QTest::keyClick(&screen, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(grid->editorVisible());
        grid->editor()->setText(QStringLiteral("City Lab"));
        QTest::keyClick(grid->editor(), Qt::Key_Return);
        // Telephone rows take digits only; the others refuse the apostrophe.
        grid->setGridCell(app::Frm_Owner::GridRowOf(12), 1);
        grid->placeEditor();
        grid->editor()->clear();
        QTest::keyClicks(grid->editor(), QStringLiteral("98a1'"));
        EXPECT_EQ(grid->editor()->text(), "981");
        QTest::keyClick(grid->editor(), Qt::Key_Return);
        // The apostrophe is refused on text rows too, so "Dr. D'Souza" is stored as "Dr. DSouza".
        TypeIntoRow(screen, 1, QStringLiteral("Dr. D'Souza"));
        // Enter on the last row hands over to "Ok"; Enter there closes, and
        // closing saves.
        TypeIntoRow(screen, static_cast<int>(OwnerProfileFields().size()) - 1,
                    QStringLiteral("9811"));
        // Return on the last row moves focus to Ok instead of wrapping round.
        ASSERT_EQ(screen.focusWidget(), screen.okButton());
        QTest::keyClick(screen.okButton(), Qt::Key_Return);
        EXPECT_FALSE(screen.isVisible());
    }
    // Typed fields changed, hidden ones kept, CCode read back as "C01", OwnAdd7 kept as one blank,
    // and exactly one Owner row remains.
    QSqlQuery q = db().Exec(
        QStringLiteral("SELECT FirmName, Owner, OwnPhone2, GmailID, Password, LabCode, MsgNote, "
                       "CCode, OwnAdd7, SMSCenterNo FROM Owner"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "City Lab");
    EXPECT_EQ(q.value(1).toString(), "Dr. DSouza");
    EXPECT_EQ(q.value(2).toString(), "981");
    EXPECT_EQ(q.value(3).toString(), "lab@example.org");
    EXPECT_EQ(q.value(4).toString(), "mail-secret");
    EXPECT_EQ(q.value(5).toString(), "L7");
    EXPECT_EQ(q.value(6).toString(), "standing note");
    EXPECT_EQ(q.value(7).toString(), "C01");
    EXPECT_EQ(q.value(8).toString(), " ") << "an empty value is kept as one blank";
    EXPECT_EQ(q.value(9).toString(), "9811");
    EXPECT_FALSE(q.next());
}

// A profile or settings screen whose load failed (here: a table missing
// while it opened, back by the time it saves) shows the error and leaves
// the stored rows exactly as they were.
TEST_P(CoreScreens, ProfileThatFailedToLoadIsNeverSaved)
{
    db().Execute(QStringLiteral("UPDATE Owner SET GmailID = 'lab@example.org', LabCode = 'L7', "
                                "OwnAdd1 = '12, Civil Lines'"));
    // The whole Owner row is taken before the screen opens, to compare after it closes.
    const QStringList before = Snapshot(QStringLiteral("SELECT * FROM Owner"));
    // OwnerSetup is absent only while the screen is built; restored at once, a save would now
    // succeed, so an unchanged row shows no save was tried.
    RenameTable(QStringLiteral("OwnerSetup"), QStringLiteral("OwnerSetupAway"));
    {
        app::Frm_Owner screen(db());
        RenameTable(QStringLiteral("OwnerSetupAway"), QStringLiteral("OwnerSetup"));
        // The failed load reports itself once, as a critical message.
        ASSERT_EQ(m_prompter.messages().size(), 1u);
        EXPECT_EQ(m_prompter.messages()[0].icon, MessageIcon::Critical);
        EXPECT_FALSE(screen.CanSave());
        screen.show();
        // An edit typed into the unloaded screen must still not be written.
        TypeIntoRow(screen, 4, QStringLiteral("typed over nothing"));
        EXPECT_TRUE(screen.close()) << "a screen with nothing loaded closes without saving";
    }
    EXPECT_EQ(Snapshot(QStringLiteral("SELECT * FROM Owner")), before);
    // Still one message: closing raised no save error or question.
    EXPECT_EQ(m_prompter.messages().size(), 1u);
}

TEST_P(CoreScreens, SettingsThatFailedToLoadAreNeverSaved)
{
    // Both queries are ordered so the snapshots compare row for row.
    const QString listed = QStringLiteral(
        "SELECT FldName, FldValue, Authority FROM MasterList ORDER BY FldName, FldValue");
    const QString setting =
        QStringLiteral("SELECT DateFormat, Seperator, RegType FROM MasterSetting");
    // Stored values are moved off their defaults, so a save that wrote screen defaults back would
    // change the snapshot.
    db().Execute(QStringLiteral("UPDATE MasterList SET FldValue = '1' WHERE Authority = 1"));
    db().Execute(QStringLiteral("UPDATE MasterSetting SET RegType = 'Y'"));
    const QStringList listedBefore = Snapshot(listed);
    const QStringList settingBefore = Snapshot(setting);

    RenameTable(QStringLiteral("MasterSetting"), QStringLiteral("MasterSettingAway"));
    // MasterSetting is missing only during construction, so loading fails but a save would find
    // the table.
    app::Frm_Settings screen(db(), m_session);
    RenameTable(QStringLiteral("MasterSettingAway"), QStringLiteral("MasterSetting"));
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    // The Save button is off, yet SaveAndExit is called directly to prove the screen itself
    // refuses to write.
    EXPECT_FALSE(screen.CommandButton(ui::MaintenanceScreen::Command::Save)->isEnabled());
    screen.SaveAndExit();
    EXPECT_EQ(Snapshot(listed), listedBefore);
    EXPECT_EQ(Snapshot(setting), settingBefore);
}

TEST_P(CoreScreens, SettingsCombosKeepStoredValuesOutsideTheirLists)
{
    // A date format and a font size not in the combo lists are stored, and the combos must show
    // them rather than fall back.
    db().Execute(QStringLiteral("UPDATE MasterSetting SET DateFormat = 'yyyy-MM-dd'"));
    SetUserStoreValue(QStringLiteral("FontSize"), QStringLiteral("13"));
    int closed = 0;
    {
        app::Frm_Settings screen(db(), m_session);
        // onClosed counts closings; after the scope it must have fired exactly once.
        screen.onClosed = [&closed] { ++closed; };
        screen.show();
        EXPECT_EQ(screen.findChild<QComboBox*>(QStringLiteral("cboDateFormat"))->currentText(),
                  "yyyy-MM-dd");
        EXPECT_EQ(screen.findChild<QComboBox*>(QStringLiteral("cboFontSize"))->currentText(), "13");
        // The font button leaves the stored font size as it was.
        screen.findChild<QPushButton*>(QStringLiteral("Cmd_Font"))->click();
        EXPECT_EQ(UserStoreValue(QStringLiteral("FontSize")), "13");
        // Save writes and closes in one step; the stored date format survives the write.
        screen.CommandButton(ui::MaintenanceScreen::Command::Save)->click();
        EXPECT_FALSE(screen.isVisible()) << "saves and exits";
    }
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT DateFormat FROM MasterSetting")),
              "yyyy-MM-dd");
}

TEST_P(CoreScreens, SettingsScreenSavesTheTicksAndClosesOnEsc)
{
    int closed = 0;
    {
        app::Frm_Settings screen(db(), m_session);
        screen.onClosed = [&closed] { ++closed; };
        screen.show();
        EXPECT_EQ(screen.windowTitle(), "Application Settings");
        QListWidget* list = screen.list();
        const QList<QListWidgetItem*> found =
            list->findItems(QStringLiteral("USE AUTO CR NO"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // Ticking the setting and choosing Monthly must reach both the session and the table.
        found.first()->setCheckState(Qt::Checked);
        screen.findChild<QComboBox*>(QStringLiteral("cboRegType"))
            ->setCurrentText(QStringLiteral("Monthly"));
        screen.SaveAndExit();
        EXPECT_FALSE(screen.isVisible());
    }
    // The session's settings are refreshed by the save, not only the database.
    EXPECT_TRUE(m_session.Settings.On(QStringLiteral("USE AUTO CR NO")));
    // "Monthly" is stored as its code "M".
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT RegType FROM MasterSetting")), "M");

    app::Frm_Settings again(db(), m_session);
    again.onClosed = [&closed] { ++closed; };
    again.show();
    // Esc on the list closes the second screen; the counter spans both screens, giving 2.
    QTest::keyClick(again.list(), Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(closed, 2);
}

TEST_P(CoreScreens, UserScreenAddsAUserFromTheKeyboard)
{
    app::Frm_User screen(db(), m_session, UserMode::AddUser);
    screen.show();
    // The keyboard checks depend on focus, which needs the window active.
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.userBox()->setFocus();
    QTest::keyClicks(screen.userBox(), QStringLiteral("mina"));
    QTest::keyClick(screen.userBox(), Qt::Key_Return);
    // Enter in a box moves focus on: user, then password, then confirmation, then Ok.
    ASSERT_EQ(QApplication::focusWidget(), screen.passwordBox());
    QTest::keyClicks(screen.passwordBox(), QStringLiteral("Pw-1"));
    QTest::keyClick(screen.passwordBox(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), screen.confirmBox());
    QTest::keyClicks(screen.confirmBox(), QStringLiteral("Pw-1"));
    QTest::keyClick(screen.confirmBox(), Qt::Key_Return);
    QWidget* ok = QApplication::focusWidget();
    ASSERT_EQ(ok->objectName(), "Cmd_OK");
    EXPECT_FALSE(
        RecordExists(db(), QStringLiteral("SELECT * FROM UserInfo WHERE UserCode = 'mina'")))
        << "Enter in a box moves on; only Ok adds";
    // Only Return on Ok adds the user; then the login works, the name joins the user list, the
    // password box is emptied and no message appears.
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_TRUE(CheckLogin(db(), QStringLiteral("mina"), QStringLiteral("Pw-1")));
    EXPECT_GE(screen.userBox()->findText(QStringLiteral("mina")), 0);
    EXPECT_TRUE(screen.passwordBox()->text().isEmpty());
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join('/').toStdString();

    // Esc closes the screen as Rejected even after a user was added.
    QTest::keyClick(screen.userBox(), Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.result(), QDialog::Rejected);
}

// The mark of a password made for the user is his alone, and any change of
// his password (the user screen's too) takes it away.
TEST_P(CoreScreens, PasswordChangeClearsTheMarkOfAMadePassword)
{
    // mina gets password Pw-1, then both users are marked as needing a change.
    AddUser(db(), QStringLiteral("mina"), QStringLiteral("Pw-1"), QStringLiteral("Pw-1"));
    RequirePasswordChange(db(), QStringLiteral("Admin"));
    RequirePasswordChange(db(), QStringLiteral("mina"));
    EXPECT_TRUE(MustChangePassword(db(), QStringLiteral("Admin")));
    // Changing mina's password clears only her mark: Admin stays marked, and an unknown user reads
    // as unmarked.
    ASSERT_TRUE(ChangeUserPassword(db(), QStringLiteral("mina"), QStringLiteral("Pw-1"),
                                   QStringLiteral("Pw-2")));
    EXPECT_FALSE(MustChangePassword(db(), QStringLiteral("mina")));
    EXPECT_TRUE(MustChangePassword(db(), QStringLiteral("Admin")));
    EXPECT_FALSE(MustChangePassword(db(), QStringLiteral("nobody")));
}

// Each test runs once per engine from TestEngines, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, CoreScreens, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);
