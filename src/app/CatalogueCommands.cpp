#include "AppCommands.h"

#include "Frm_SPLNote.h"
#include "Frm_Test.h"
#include "Frm_TestGroup.h"
#include "Frm_TestProfile.h"
#include "Frm_UpdateTest.h"
#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"
#include "TestSkin.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zemlo::app {

namespace {

// The screen's child window brought forward when it is open.
template <typename Screen> Screen* OpenScreen(MainWindow* w)
{
    for (QMdiSubWindow* sub : w->mdiArea()->subWindowList())
        if (auto* open = qobject_cast<Screen*>(sub->widget())) {
            w->mdiArea()->setActiveSubWindow(sub);
            sub->showNormal();
            return open;
        }
    return nullptr;
}

// The test screen: the one already open, else a new child window.
catalogue::Frm_Test* TestScreen(MainWindow* w, Database& db, Session& session,
                                Installation& installation)
{
    if (auto* open = OpenScreen<catalogue::Frm_Test>(w))
        return open;
    auto* screen = new catalogue::Frm_Test(db, session, installation.paths);
    w->openChild(screen);
    return screen;
}

} // namespace

void RegisterCatalogueCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;

    window.registerCommand(QStringLiteral("mnuTestMaster"), [w, &db, &session, &installation] {
        TestScreen(w, db, session, installation);
    });
    window.registerCommand(QStringLiteral("mnuTestGroup"), [w, &db, &session, &installation] {
        auto* screen = new catalogue::Frm_TestGroup(db, session.FirmName);
        // "&Show Test Structure": the marked test on the test screen.
        screen->openTest = [w, &db, &session, &installation](const QString& code) {
            TestScreen(w, db, session, installation)->OpenTest(code);
        };
        w->openChild(screen);
    });
    window.registerCommand(QStringLiteral("mnuProfile"), [w, &db, &session, &installation] {
        w->openChild(new catalogue::Frm_TestProfile(db, session, installation.paths));
    });
    window.registerCommand(QStringLiteral("mnuSpecialNotes"), [w, &db, &installation] {
        w->openChild(new catalogue::Frm_SPLNote(db, installation.paths.ProgramFolder));
    });
    // "Update Test" of the About window.
    window.registerCommand(QStringLiteral("TestAppearance"), [w, &db, &installation] {
        w->openChild(new catalogue::TestSkin(db, installation.paths));
    });
    // The test revision tool (About, "Test"): tests copied from another
    // laboratory's database, TestData.db in the installation home unless
    // another is named.
    window.registerCommand(QStringLiteral("TestRevision"), [w, &db, &installation] {
        if (OpenScreen<catalogue::Frm_UpdateTest>(w))
            return;
        auto* screen = new catalogue::Frm_UpdateTest(db, installation.paths.ProgramFolder);
        w->openChild(screen);
        screen->OpenSource();
    });
}

} // namespace zemlo::app
