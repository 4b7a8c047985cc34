/*
 * Implements the screen fixture and its helpers. Each test gets its own NewLab built for its
 * engine, and teardown closes any visible windows before the database goes. The free helpers show
 * a screen, find controls by name and read or type into them. CloseIfStillOpen arms a one-shot
 * timer that fails the test if a window is still open.
 */
#include "ScreenHarness.h"

#include "Controls.h"

#include <QWidget>

namespace zemlo::test {

void ScreenTest::SetUp()
{
    m_lab = std::make_unique<NewLab>(GetParam());
}

void ScreenTest::TearDown()
{
    // Windows a test left open must not outlive its database.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    // Processing events lets the close events be handled while the database still exists.
    QCoreApplication::processEvents();
    m_lab.reset();
}

void ScreenTest::EnsureTable(const QString& name, const QString& columns)
{
    // An existing table is left untouched, and the name and columns are placed into the SQL as
    // text.
    if (!db().TableExists(name))
        db().Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns));
}

void Show(QWidget* screen)
{
    screen->show();
    screen->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(screen));
    QCoreApplication::processEvents();
}

QWidget* Control(const QWidget* screen, const QString& name)
{
    QWidget* control = ui::FindControl(screen, name);
    // A missing control marks the test failed but still returns null.
    EXPECT_NE(control, nullptr) << "no control " << name.toStdString();
    return control;
}

QString Text(const QWidget* screen, const QString& name)
{
    return ui::ControlText(Control(screen, name));
}

void Type(QWidget* widget, const QString& text)
{
    QTest::keyClicks(widget, text);
}

void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
}

Table ScreenTest::Rows(const QString& sql, const QVariantList& params)
{
    return m_lab->Rows(sql, params);
}

void CloseIfStillOpen(QPointer<QWidget> window, int timeoutMs)
{
    // The QPointer becomes null if the window is deleted first, and then the timer does nothing.
    QTimer::singleShot(timeoutMs, [window]() {
        if (window && window->isVisible()) {
            ADD_FAILURE() << "A modal window stayed open: " << window->objectName().toStdString();
            window->close();
        }
    });
}

} // namespace zemlo::test
