#include "AppCommands.h"

#include "Frm_Printing.h"
#include "Frm_ReportPartly.h"
#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"

namespace zemlo::app {

void RegisterReportPrintingCommands(MainWindow& window, Installation& installation,
                                    Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;
    const PathValues* paths = &installation.paths;
    window.registerCommand(QStringLiteral("mnuPrintReportPartly"), [w, &db, &session, paths] {
        w->openChild(new reporting::Frm_ReportPartly(db, session, *paths));
    });
    window.registerCommand(QStringLiteral("mnuReportsChart"), [w, &db, &session, paths] {
        w->openChild(new reporting::Frm_Printing(db, session, *paths));
    });
}

} // namespace zemlo::app
