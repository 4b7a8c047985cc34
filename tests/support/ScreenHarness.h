#pragma once
// The fixture for screen tests: the new laboratory of NewLab.h (a fresh
// home, the real schema on each engine, the session, a scripted prompter
// that records every message and answers questions from a script), and
// helpers to show a screen offscreen, type into it, answer its modal
// windows and read back what the operator would see and what reached the
// database.
//
//   class BookingScreen : public zemlo::test::ScreenTest {};
//   TEST_P(BookingScreen, SavesTheVisit) {
//       Frm_Booking screen(db());
//       Show(&screen);
//       Type(Control(&screen, "Txt_Name"), "GUPTA");
//       Key(Control(&screen, "Txt_Name"), Qt::Key_Return);
//       WhenModal<Frm_Browse>([](Frm_Browse* list) { list->choose(0); });
//       Key(Control(&screen, "Txt_Doctor"), Qt::Key_F1);
//       EXPECT_EQ(Rows("SELECT PatientName FROM Booking"), (Table{{"GUPTA"}}));
//   }
//   ZEMLO_SCREEN_TEST(BookingScreen);

#include "Database.h"
#include "NewLab.h"
#include "Paths.h"
#include "Prompter.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zemlo::test {

// Shows the screen offscreen and waits until it can take keys.
void Show(QWidget* screen);
// The control of a screen by name (ignoring case); fails the test if none.
QWidget* Control(const QWidget* screen, const QString& name);
// What the operator sees in a control (ControlText).
QString Text(const QWidget* screen, const QString& name);
void Type(QWidget* widget, const QString& text);
void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Closes the window after `timeoutMs` if it is still open, failing the test.
void CloseIfStillOpen(QPointer<QWidget> window, int timeoutMs);

// Runs `action` on the next modal window of type T as soon as it opens,
// then lets the code that opened it go on. A window that is still open
// after `action` (or never opens) fails the test after `timeoutMs`, and an
// open one is closed so the test cannot hang.
template <typename T> void WhenModal(std::function<void(T*)> action, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, action, timeoutMs]() {
        *waited += 10;
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> guard(window);
            action(window);
            if (guard && guard->isVisible())
                CloseIfStillOpen(guard, timeoutMs);
            return;
        }
        if (*waited >= timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "The expected modal window never opened";
        }
    });
    timer->start();
}

// The fixture: a fresh home, database and scripted prompter per test.
class ScreenTest : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    Database& db() { return m_lab->db(); }
    const PathValues& paths() const { return m_lab->paths(); }
    ScriptedPrompter& prompter() { return m_lab->prompter(); }
    Session& session() { return m_lab->session(); }
    NewLab& lab() { return *m_lab; }

    // Creates a table for the test unless the database already has one of
    // that name (the schema may define it): "Help", "frmName TEXT, ...".
    void EnsureTable(const QString& name, const QString& columns);

    // The rows of a query as texts (ValueText of each value).
    Table Rows(const QString& sql, const QVariantList& params = {});

private:
    std::unique_ptr<NewLab> m_lab;
};

} // namespace zemlo::test

// Instantiates a ScreenTest suite for every test engine.
#define ZEMLO_SCREEN_TEST(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, testing::ValuesIn(zemlo::test::TestEngines()),        \
                             zemlo::test::EngineParamName)
