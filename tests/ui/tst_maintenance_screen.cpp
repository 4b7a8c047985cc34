// The base of the maintenance screens: modes and captions, the guards on
// saving (a failed load, a refused save, a database error) and the keys
// that move between fields and close.
#include "Database.h"
#include "MaintenanceScreen.h"
#include "ScreenHarness.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zemlo;
using namespace zemlo::test;
using namespace zemlo::ui;

namespace {

// A screen with two text boxes, a check box and the four commands; what
// its save does is set by the test.
class SampleScreen final : public MaintenanceScreen
{
public:
    // Refresh is called only after every control exists, because the RefreshScreen override looks
    // both text boxes up by name and uses what it finds without a null check.
    SampleScreen() : MaintenanceScreen(QStringLiteral("Frm_Sample"), QStringLiteral("Sample"))
    {
        auto* layout = new QVBoxLayout(this);
        // These object names are the ones box() looks up; the refused-save test passes "txt_name"
        // in lower case and still expects the focus to land on Txt_Name.
        for (const char* name : {"Txt_Code", "Txt_Name"}) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QLatin1String(name));
            layout->addWidget(box);
        }
        auto* flag = new QCheckBox(QStringLiteral("Active"), this);
        flag->setObjectName(QStringLiteral("Chk_Active"));
        layout->addWidget(flag);
        // The buttons come from MakeCommandButton and the tests reach them through CommandButton.
        // Adding them after the check box puts Save right after Chk_Active in the layout, which is
        // the step the Enter test expects.
        for (Command c : {Command::Save, Command::Delete, Command::Refresh, Command::Exit})
            layout->addWidget(MakeCommandButton(c));
        Refresh();
    }
    // Gives null for a name that matches no line edit, since findChild finds nothing.
    QLineEdit* box(const char* name) const { return findChild<QLineEdit*>(QLatin1String(name)); }

    // Decides what SaveRecord answers. By default it reports success; tests swap in a refusal or a
    // throw.
    std::function<bool()> save = [] { return true; };
    // Counts every call of SaveRecord, whether or not the save succeeds. It stays at 0 only when a
    // guard in the base stops the save before SaveRecord is reached.
    int saves = 0;
    int refreshes = 0;

    using MaintenanceScreen::LoadFailedWith;
    using MaintenanceScreen::RefuseSave;
    using MaintenanceScreen::SetEditMode;
    using MaintenanceScreen::SetEscapeKey;
    using MaintenanceScreen::SetSaveOnClose;

protected:
    // The count goes up before save() runs, so a save that throws is still counted.
    bool SaveRecord() override
    {
        ++saves;
        return save();
    }
    // Clears only the two text boxes; the check box keeps its state.
    void RefreshScreen() override
    {
        ++refreshes;
        box("Txt_Code")->clear();
        box("Txt_Name")->clear();
    }
};

// Installs a ScriptedPrompter for each test, so messages and statuses are recorded instead of
// being shown.
class MaintenanceScreenTest : public testing::Test
{
protected:
    ScriptedPrompter m_prompter;
    // Declared after m_prompter, so the prompter is built before it is installed and is destroyed
    // after it is uninstalled.
    ScopedPrompter m_installed{m_prompter};
};

} // namespace

// A fresh screen is in Add mode with a "&Save" caption. SetEditMode(42) switches to Edit,
// "&Update" and key 42, and pressing Refresh brings back Add, a null key and empty fields.
TEST_F(MaintenanceScreenTest, ModeSetsTheSaveCaptionAndTheLoadedKey)
{
    SampleScreen screen;
    QPushButton* save = screen.CommandButton(MaintenanceScreen::Command::Save);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->objectName(), "Cmd_Save");
    EXPECT_EQ(screen.CommandButton(MaintenanceScreen::Command::Refresh)->text(), "&Refresh");
    // The Refresh command's button carries the object name Cmd_Cancel, not one built from its
    // caption.
    EXPECT_EQ(screen.CommandButton(MaintenanceScreen::Command::Refresh)->objectName(),
              "Cmd_Cancel");
    EXPECT_EQ(screen.ModeText(), "Add");
    EXPECT_EQ(save->text(), "&Save");

    screen.SetEditMode(42);
    EXPECT_EQ(screen.ModeText(), "Edit");
    EXPECT_EQ(save->text(), "&Update");
    EXPECT_EQ(screen.LoadedKey(), QVariant(42));

    // Text typed before Refresh shows that the refresh empties the fields.
    screen.box("Txt_Name")->setText(QStringLiteral("typed"));
    screen.CommandButton(MaintenanceScreen::Command::Refresh)->click();
    EXPECT_EQ(screen.ModeText(), "Add");
    EXPECT_EQ(save->text(), "&Save");
    EXPECT_TRUE(screen.LoadedKey().isNull());
    EXPECT_TRUE(screen.box("Txt_Name")->text().isEmpty());
}

// A failed load shows its error once as Critical and disables Save and Delete. Save then returns
// false without reaching SaveRecord.
TEST_F(MaintenanceScreenTest, NothingIsSavedOrDeletedAfterAFailedLoad)
{
    SampleScreen screen;
    screen.LoadFailedWith(QStringLiteral("no such table: Doctor"));
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_EQ(m_prompter.messages()[0].text, "no such table: Doctor");
    EXPECT_EQ(m_prompter.messages()[0].icon, MessageIcon::Critical);
    EXPECT_FALSE(screen.CommandButton(MaintenanceScreen::Command::Save)->isEnabled());
    EXPECT_FALSE(screen.CommandButton(MaintenanceScreen::Command::Delete)->isEnabled());
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(screen.saves, 0);

    // Closing a screen that saves on close lets it go without saving.
    screen.SetSaveOnClose(true);
    // The screen is shown so that close() acts on a visible window.
    Show(&screen);
    EXPECT_TRUE(screen.close());
    EXPECT_EQ(screen.saves, 0);

    // A record loaded afterwards can be saved again.
    screen.SetEditMode(7);
    EXPECT_TRUE(screen.CommandButton(MaintenanceScreen::Command::Save)->isEnabled());
    EXPECT_TRUE(screen.Save());
    EXPECT_EQ(screen.saves, 1);
}

// A refusal puts two information texts on the prompter: the field's own message, then the base's
// "Please check your entries ". The focus goes to the named field with its text selected, and the
// other entries are kept.
TEST_F(MaintenanceScreenTest, RefusedOrFailedSaveKeepsTheEntryAndFocusesTheField)
{
    SampleScreen screen;
    Show(&screen);
    screen.box("Txt_Code")->setText(QStringLiteral("D01"));
    screen.box("Txt_Name")->setText(QStringLiteral("Gupta"));
    screen.CommandButton(MaintenanceScreen::Command::Save)->setFocus();
    // RefuseSave's own return value is what SaveRecord returns, so the refusal is also the save's
    // result.
    screen.save = [&] {
        return screen.RefuseSave(QStringLiteral("txt_name"), QStringLiteral("Please fill Name"));
    };
    // Return on the focused Save button presses it, which runs SaveRecord once.
    QTest::keyClick(screen.CommandButton(MaintenanceScreen::Command::Save), Qt::Key_Return);
    EXPECT_EQ(screen.saves, 1);
    EXPECT_EQ(m_prompter.texts(), (QStringList{"Please fill Name", "Please check your entries "}));
    EXPECT_EQ(m_prompter.messages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(QApplication::focusWidget(), screen.box("Txt_Name"));
    EXPECT_EQ(screen.box("Txt_Name")->selectedText(), "Gupta");
    EXPECT_EQ(screen.box("Txt_Code")->text(), "D01");

    m_prompter.clear();
    // A DbError thrown inside SaveRecord is caught by Save, shown as its bare text, and turned
    // into false. The typed name survives.
    screen.save = []() -> bool { throw DbError(QStringLiteral("disk I/O error")); };
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(m_prompter.texts(), QStringList{"disk I/O error"});
    EXPECT_EQ(screen.box("Txt_Name")->text(), "Gupta");

    // Closing saves first; a save that does not succeed keeps it open.
    screen.SetSaveOnClose(true);
    // With save-on-close set, close() runs Save first. The save still throws, so close() returns
    // false and the window stays up.
    EXPECT_FALSE(screen.close());
    EXPECT_TRUE(screen.isVisible());
    screen.save = [] { return true; };
    // Once saving succeeds, the same close goes through and hides the screen.
    EXPECT_TRUE(screen.close());
    EXPECT_FALSE(screen.isVisible());
}

// Return moves focus to the next control and selects its text. Esc moves back, and keypad Enter
// acts like Return. Only Return on the Save button itself saves. With EscapeKey::Close set, Esc
// closes the screen.
TEST_F(MaintenanceScreenTest, EnterMovesOnAndPressesButtonsEscMovesBackOrCloses)
{
    SampleScreen screen;
    Show(&screen);
    QLineEdit* code = screen.box("Txt_Code");
    QLineEdit* name = screen.box("Txt_Name");
    code->setFocus();
    name->setText(QStringLiteral("Gupta"));
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(name->selectedText(), "Gupta") << "the operator types over the text";
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), code);
    // The keypad modifier marks this as the keypad Enter key, which moves on just like Return.
    QTest::keyClick(code, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(name, Qt::Key_Return);
    QWidget* flag = QApplication::focusWidget();
    ASSERT_EQ(flag->objectName(), "Chk_Active");
    // Enter on the check box moves the focus to Save without pressing it, so saves is still 0.
    QTest::keyClick(flag, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen.CommandButton(MaintenanceScreen::Command::Save));
    EXPECT_EQ(screen.saves, 0) << "Enter in a field never saves";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(screen.saves, 1);

    // In this mode Esc in a field closes the whole screen instead of moving back.
    screen.SetEscapeKey(MaintenanceScreen::EscapeKey::Close);
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
}
