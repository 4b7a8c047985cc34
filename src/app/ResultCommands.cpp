#include "AppCommands.h"

#include "Frm_TestResult.h"
#include "Frm_TestResultTestWise.h"
#include "Frm_UpdateStatus.h"
#include "MainWindow.h"
#include "ResultPrintHooks.h"
#include "Session.h"
#include "StartUp.h"

namespace zemlo::app {

void RegisterResultCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;
    const PathValues paths = installation.paths;
    window.registerCommand(QStringLiteral("mnuResultPatientWise"), [w, &db, &session, paths] {
        auto* screen = new results::Frm_TestResult(db, session);
        results::ConnectPrinting(screen->hooks,
                                 std::make_shared<results::ResultPrinting>(db, session, paths));
        w->openChild(screen);
    });
    window.registerCommand(QStringLiteral("mnuResultTestWise"), [w, &db, &session] {
        w->openChild(new results::Frm_TestResultTestWise(db, session));
    });
    window.registerCommand(QStringLiteral("mnuMarkBookingOk"), [w, &db, &session] {
        w->openChild(new results::Frm_UpdateStatus(db, session));
    });
}

} // namespace zemlo::app
