// Screens while they are taken apart, and slots that throw: a control of a
// screen never calls into the screen once its destruction has begun, and an
// error thrown by a slot is shown and stops at the slot.
#include "Database.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "ScreenBase.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::ui;

namespace {

// Notes every call of its slots, and whether the screen was already being
// destroyed when it came.
template <typename Base> class ProbeScreen final : public Base
{
public:
    // Each editor reports to the screen: the two line edits through editingFinished and the
    // editable combo through activated. Every report goes through note.
    explicit ProbeScreen(QStringList& calls) : m_calls(calls)
    {
        auto* layout = new QVBoxLayout(this);
        m_first = new QLineEdit(this);
        m_second = new QLineEdit(this);
        m_choice = new QComboBox(this);
        m_choice->setEditable(true);
        layout->addWidget(m_first);
        layout->addWidget(m_second);
        layout->addWidget(m_choice);
        // The screen is the context of every connection, so the connections end with it.
        QObject::connect(m_first, &QLineEdit::editingFinished, this, &ProbeScreen::firstLeft);
        QObject::connect(m_second, &QLineEdit::editingFinished, this,
                         [this] { note(QStringLiteral("second")); });
        QObject::connect(m_choice, &QComboBox::activated, this,
                         [this] { note(QStringLiteral("choice")); });
    }
    // The flag is set in the most-derived destructor body, before the base destructor deletes the
    // child controls. Any slot call caused by that teardown is recorded with the "after
    // destruction began" prefix.
    ~ProbeScreen() override { m_destroying = true; }

    void firstLeft() { note(QStringLiteral("first")); }

    QLineEdit* m_first;
    QLineEdit* m_second;
    QComboBox* m_choice;

private:
    void note(const QString& what)
    {
        // m_calls refers to the caller's list, which must outlive the screen; each test declares
        // the list before it creates the screen.
        m_calls << (m_destroying ? QStringLiteral("after destruction began: ") + what : what);
    }
    QStringList& m_calls;
    bool m_destroying = false;
};

template <typename Base> class ScreenTakenApart : public testing::Test
{
};
using ScreenBases = testing::Types<ScreenDialog, ScreenWidget>;
// The typed test runs once with ScreenDialog and once with ScreenWidget as the base.
TYPED_TEST_SUITE(ScreenTakenApart, ScreenBases);

TYPED_TEST(ScreenTakenApart, ItsControlsStopCallingIntoIt)
{
    // focused 0, 1 and 2 pick the first line edit, the second one and the combo, so each kind of
    // editor is deleted while it has the focus.
    for (int focused = 0; focused < 3; ++focused) {
        SCOPED_TRACE(focused);
        QStringList calls;
        auto* screen = new ProbeScreen<TypeParam>(calls);
        screen->show();
        screen->activateWindow();
        // The window must be active for setFocus to give real keyboard focus. Without that,
        // deleting the screen would not take focus from an editor at all.
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        QWidget* editor = focused == 0   ? static_cast<QWidget*>(screen->m_first)
                          : focused == 1 ? static_cast<QWidget*>(screen->m_second)
                                         : static_cast<QWidget*>(screen->m_choice);
        editor->setFocus();
        // The typed text gives the editor an edit in progress when the screen goes.
        QTest::keyClicks(editor, QStringLiteral("42"));
        ASSERT_EQ(QApplication::focusWidget(), editor);

        // The loop fails if any slot call came after the destructor began, whatever it was.
        delete screen; // closed while the editor has the focus
        for (const QString& call : std::as_const(calls))
            EXPECT_FALSE(call.startsWith(QStringLiteral("after"))) << call.toStdString();
    }
}

// The control case: on a live screen, moving the focus from the first box to the second gives
// exactly one "first" call. The second box has not been left yet.
TEST(ScreenTakenApart, AliveItsControlsStillCallIntoIt)
{
    QStringList calls;
    ProbeScreen<ScreenDialog> screen(calls);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.m_first->setFocus();
    QTest::keyClicks(screen.m_first, QStringLiteral("7"));
    screen.m_second->setFocus();
    EXPECT_EQ(calls, QStringList{"first"});
}

// A key handler of the screen that throws: the error is shown and stops at
// the screen, which goes on taking keys.
class ThrowingKeys final : public ScreenDialog
{
public:
    ThrowingKeys()
    {
        auto* layout = new QVBoxLayout(this);
        entry = new QLineEdit(this);
        layout->addWidget(entry);
    }
    QLineEdit* entry;

protected:
    // F3 throws out of the event handler. The test expects ScreenDialog to catch it and show it,
    // and keys keep reaching the entry afterwards.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_F3)
            throw DbError(QStringLiteral("could not connect to server"));
        // Every other key goes to the base handler.
        ScreenDialog::keyPressEvent(event);
    }
};

TEST(ScreenTakenApart, AnErrorInItsKeyHandlerIsShownAndStopsThere)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    ThrowingKeys screen;
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QTest::keyClick(&screen, Qt::Key_F3);
    EXPECT_EQ(prompter.texts(), QStringList{"could not connect to server"});
    QTest::keyClicks(screen.entry, QStringLiteral("ok"));
    EXPECT_EQ(screen.entry->text(), "ok");
}

// A window with one button; the test connects what it runs.
struct ButtonWindow
{
    // The window is shown here, so the test's key and mouse clicks reach the entry and the button.
    ButtonWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        entry = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("&Save"), &window);
        layout->addWidget(entry);
        layout->addWidget(button);
        window.show();
    }
    QWidget window;
    QLineEdit* entry;
    QPushButton* button;
};

class Saver : public QObject
{
public:
    // Takes the clicked signal's bool, records it and the count, then throws a DbError.
    void save(bool checked)
    {
        ++saves;
        lastChecked = checked;
        throw DbError(QStringLiteral("database is locked"));
    }
    // Throws a std::runtime_error rather than a DbError; its text is expected to be shown in the
    // same way.
    void saveWithoutArguments() { throw std::runtime_error("disk full"); }
    // A const slot; the const_cast lets it count while keeping the const signature that
    // ConnectGuarded must accept.
    void saveQuietly() const { ++const_cast<Saver*>(this)->saves; }
    int saves = 0;
    bool lastChecked = true;
};

// All four guarded slots hang on the same clicked signal and run in connection order. Three of
// them throw and give three messages; saveQuietly does not throw. save and saveQuietly each add
// one, so saves is 2. The plain button is not checkable, so clicked carries false.
TEST(GuardedSlot, AnErrorIsShownAndStopsAtTheSlot)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    ButtonWindow w;
    Saver saver;
    int later = 0;
    // Member slots taking all of the signal's arguments, none, or const;
    // lambdas likewise.
    ConnectGuarded(w.button, &QPushButton::clicked, &saver, &Saver::save);
    ConnectGuarded(w.button, &QPushButton::clicked, &saver, &Saver::saveWithoutArguments);
    ConnectGuarded(w.button, &QPushButton::clicked, &saver, &Saver::saveQuietly);
    ConnectGuarded(w.button, &QPushButton::clicked, &w.window,
                   [](bool) { throw DbError(QStringLiteral("server closed the connection")); });
    // A slot connected after the throwing ones still runs: the emission
    // went on.
    QObject::connect(w.button, &QPushButton::clicked, &w.window, [&] { ++later; });

    QTest::keyClicks(w.entry, QStringLiteral("GUPTA R K"));
    QTest::mouseClick(w.button, Qt::LeftButton);
    EXPECT_EQ(prompter.texts(),
              (QStringList{"database is locked", "disk full", "server closed the connection"}));
    EXPECT_EQ(prompter.messages()[0].icon, MessageIcon::Critical);
    EXPECT_EQ(saver.saves, 2);
    EXPECT_FALSE(saver.lastChecked);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(w.entry->text(), "GUPTA R K");

    // The program goes on taking keys and clicks.
    QTest::keyClicks(w.entry, QStringLiteral(" JR"));
    QTest::mouseClick(w.button, Qt::LeftButton);
    EXPECT_EQ(w.entry->text(), "GUPTA R K JR");
    EXPECT_EQ(later, 2);
    // The second click adds the same three messages again, making six.
    EXPECT_EQ(prompter.texts().size(), 6);
}

// The context object is the receiver. When it goes out of scope the connection goes with it, so
// only the first click runs the lambda.
TEST(GuardedSlot, AReceiverGoneTakesItsConnectionWithIt)
{
    ButtonWindow w;
    int runs = 0;
    {
        QObject context;
        ConnectGuarded(w.button, &QPushButton::clicked, &context, [&] { ++runs; });
        QTest::mouseClick(w.button, Qt::LeftButton);
    }
    QTest::mouseClick(w.button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

// RunGuarded returns true when the work returns normally. When it throws, it shows the error and
// returns false.
TEST(GuardedSlot, RunGuardedAnswersWhetherTheWorkRanToItsEnd)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    EXPECT_TRUE(RunGuarded([] {}));
    EXPECT_FALSE(RunGuarded([] { throw DbError(QStringLiteral("no such table: Test")); }));
    EXPECT_EQ(prompter.texts(), QStringList{"no such table: Test"});
}

} // namespace
