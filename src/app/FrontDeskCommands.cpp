#include "AppCommands.h"

#include "Frm_Centre.h"
#include "Frm_Diagnose.h"
#include "Frm_Sample.h"
#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"

namespace zemlo::app {

void RegisterFrontDeskCommands(MainWindow& window, Installation& installation, Session& session)
{
    // Doctors, commission classes and the doctors' rate lists.

    // Centres and their rates, samples and diagnoses.
    {
        Database& db = *installation.MainConnection;
        MainWindow* w = &window;
        window.registerCommand(QStringLiteral("mnuCentre"), [w, &db, &installation] {
            w->openChild(new frontdesk::Frm_Centre(db, installation.paths));
        });
        window.registerCommand(QStringLiteral("mnuSampleList"),
                               [w, &db] { w->openChild(new frontdesk::Frm_Sample(db)); });
        window.registerCommand(QStringLiteral("mnuDiagnoseProfile"),
                               [w, &db] { w->openChild(new frontdesk::Frm_Diagnose(db)); });
    }

    (void)window;
    (void)installation;
    (void)session;
}

} // namespace zemlo::app
