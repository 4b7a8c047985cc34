/*
 * Registers the report and printing commands on the main window. Each command builds a child
 * screen on the installation's main database, the session and the installation's paths, sets the
 * screen's callbacks (SMS, net report, special printing), and only then opens it. The management
 * and account reports get one command per menu entry the report registry recognises, and each one
 * runs its report through a Qt asker and a renderer.
 */
#include "AppCommands.h"

#include "Frm_InternetReport.h"
#include "Frm_Printing.h"
#include "Frm_ReportPartly.h"
#include "MainMenu.h"
#include "MainWindow.h"
#include "ManagementReports.h"
#include "PartlyNetReport.h"
#include "ReportQuestions.h"
#include "ReportRenderer.h"
#include "ResultPrinting.h"
#include "Session.h"
#include "StartUp.h"

namespace zemlo::app {

void RegisterReportPrintingCommands(MainWindow& window, Installation& installation,
                                    Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;
    const PathValues* paths = &installation.paths;
    Installation* inst = &installation;
    // paths and inst point into the installation, so these commands depend on the installation
    // outliving the main window's command table.
    window.registerCommand(QStringLiteral("mnuPrintReportPartly"), [w, &db, &session, paths, inst] {
        auto* screen = new reporting::Frm_ReportPartly(db, session, *paths);
        ConnectPartlySms(*screen, *w, *inst, session);
        // The screen pointer is captured and passed last to SendPartlyReport; the callback is set
        // before openChild, so it is already in place when the screen first shows.
        screen->netReport = [&db, &session, paths, screen](
                                qint64 bookingId, const QList<qint64>& testIds,
                                const QString& templateFile, const QStringList& templateFiles) {
            delivery::SendPartlyReport(db, session, *paths, bookingId, testIds, templateFile,
                                       templateFiles, screen);
        };
        w->openChild(screen);
    });
    window.registerCommand(QStringLiteral("mnuInternetReporting"), [w, &db, &session, paths] {
        w->openChild(new delivery::Frm_InternetReport(db, session, *paths));
    });
    window.registerCommand(QStringLiteral("mnuReportsChart"), [w, &db, &session, paths] {
        auto* screen = new reporting::Frm_Printing(db, session, *paths);
        // A special visit prints from result entry's rules: its special
        // groups on their own templates, then the rest of the visit.
        screen->Rules().printSpecial = [&db, &session, paths](qint64 bookingId) {
            // A new ResultPrinting is built for every special visit, and Print gets an empty
            // second argument.
            results::ResultPrinting(db, session, *paths).Print(bookingId, {});
        };
        w->openChild(screen);
    });

    // The management and account reports: each menu entry the registry
    // knows runs its report by the entry's caption.
    for (const MenuItemDef& item : MainMenuItems()) {
        // Submenus, top-level entries (level 0) and captions the registry does not find are
        // skipped; for example, a level-2 entry whose caption is found gets a command under its
        // own item.name.
        if (item.subMenu || item.level == 0 || !reporting::FindManagementReport(item.caption))
            continue;
        // The caption is copied so the lambda holds its own string rather than a reference to the
        // menu table's item.
        const QString caption = item.caption;
        window.registerCommand(item.name, [w, &db, paths, caption] {
            // A fresh asker and renderer are built each time the command runs.
            reporting::QtReportAsker asker(w);
            report::ReportRenderer renderer(db, *paths);
            reporting::RunManagementReport(db, caption, asker, renderer, paths->ReportFolder);
        });
    }
}

} // namespace zemlo::app
