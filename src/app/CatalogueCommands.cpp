/*
 * Registers the test catalogue's menu commands on the main window. Each command builds a new
 * screen on the installation's main connection and hands it to openChild. The lambdas hold the
 * database, session and installation by reference, so those must live as long as the window can
 * run the commands.
 */
#include "AppCommands.h"

#include "Frm_SPLNote.h"
#include "Frm_Test.h"
#include "Frm_TestGroup.h"
#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"
#include "TestSkin.h"

namespace zemlo::app {

void RegisterCatalogueCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;

    window.registerCommand(QStringLiteral("mnuTestMaster"), [w, &db, &session, &installation] {
        // Frm_Test gets only the report folder, the special notes screen only the program folder,
        // and TestSkin the whole path set.
        w->openChild(new catalogue::Frm_Test(db, session, installation.paths.ReportFolder));
    });
    window.registerCommand(QStringLiteral("mnuTestGroup"),
                           [w, &db] { w->openChild(new catalogue::Frm_TestGroup(db)); });
    window.registerCommand(QStringLiteral("mnuSpecialNotes"), [w, &db, &installation] {
        w->openChild(new catalogue::Frm_SPLNote(db, installation.paths.ProgramFolder));
    });
    // "Update Test" of the About window.
    window.registerCommand(QStringLiteral("TestAppearance"), [w, &db, &installation] {
        w->openChild(new catalogue::TestSkin(db, installation.paths));
    });
}

} // namespace zemlo::app
