// Errors in the program's own application object: a database error thrown
// by a slot is caught at the slot (ConnectGuarded), shown, and never reaches
// the last guard in notify; the program, its windows and the typed entry go
// on. The guard lives in the application object, so this test program
// makes its own.
#include "Application.h"
#include "Database.h"
#include "GuardedSlot.h"
#include "Prompter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zemlo;

namespace {

QStringList g_escaped;

void KeepEscapes(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg && text.startsWith(QStringLiteral("An error escaped")))
        g_escaped << text;
}

} // namespace

TEST(LastGuard, AGuardedSlotsErrorIsShownAndTheEntrySurvives)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    g_escaped.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepEscapes);
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    auto* entry = new QLineEdit(&screen);
    auto* save = new QPushButton(QStringLiteral("&Save"), &screen);
    layout->addWidget(entry);
    layout->addWidget(save);
    ConnectGuarded(save, &QPushButton::clicked, &screen,
                   [] { throw DbError(QStringLiteral("database is locked")); });
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    QTest::keyClicks(entry, QStringLiteral("GUPTA R K"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(prompter.texts(), QStringList{"database is locked"});
    EXPECT_EQ(prompter.messages()[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(entry->text(), "GUPTA R K");

    // The program goes on taking keys and clicks.
    QTest::keyClicks(entry, QStringLiteral(" JR"));
    EXPECT_EQ(entry->text(), "GUPTA R K JR");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(prompter.texts().size(), 2);

    // Work the operator did not start (a timer) as well.
    QTimer::singleShot(0, [] {
        RunGuarded([] { throw DbError(QStringLiteral("server closed the connection")); });
    });
    QTest::qWait(50);
    EXPECT_EQ(prompter.texts().last(), "server closed the connection");
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_escaped.isEmpty()) << g_escaped.join(QLatin1Char('\n')).toStdString();
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
