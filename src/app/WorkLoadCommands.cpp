/*
 * Registers the work load command, whose screen leads to a visit's other screens. If a work load
 * screen is already in front, the command refills it instead of opening a second one. Otherwise it
 * builds the screen and fills its hooks: some open or reuse another screen (booking, results,
 * partial report, history), and others show the address, print, delete or mail the visit. The
 * hooks capture the screen, the main window and the database without owning them.
 */
#include "AppCommands.h"

#include "BookingDesk.h"
#include "ChildScreens.h"
#include "Frm_Address.h"
#include "Frm_Booking.h"
#include "Frm_History.h"
#include "Frm_Receipt.h"
#include "Frm_ReportPartly.h"
#include "Frm_TestResult.h"
#include "Frm_WorkLoad.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "ResultPrinting.h"
#include "Session.h"
#include "StartUp.h"
#include "VisitDeletion.h"
#include "VisitReportMail.h"

namespace zemlo::app {

void RegisterWorkLoadCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;
    window.registerCommand(QStringLiteral("mnuWorkLoad"), [w, &db, &session, &installation] {
        // Returning after Fill keeps a single work load screen; no new hooks are built.
        if (auto* open = FrontScreen<reporting::Frm_WorkLoad>(w)) {
            open->Fill();
            return;
        }
        const PathValues* paths = &installation.paths;
        auto* screen = new reporting::Frm_WorkLoad(db, session, *paths);
        reporting::WorkLoadHooks& hooks = screen->hooks;
        hooks.openBooking = [w](qint64 bookingId) {
            if (auto* booking = OpenScreen<frontdesk::Frm_Booking>(w, QStringLiteral("mnuBooking")))
                booking->GetBooking(bookingId);
        };
        // The second argument and the date are ignored; only the booking id is used.
        hooks.openResults = [w](qint64 bookingId, qint64, const QDate&) {
            if (auto* results = OpenScreen<results::Frm_TestResult>(
                    w, QStringLiteral("mnuResultPatientWise"))) {
                results->Refresh();
                results->OpenVisit(bookingId);
            }
        };
        hooks.openReceipt = [w, &db, &session, paths](qint64 bookingId, const QDate& dated,
                                                      qint64 regNo, const QString& patient,
                                                      double amount) {
            // A new receipt screen is made on every call rather than reusing an open one. It is
            // opened before ShowVisit, and 0 is passed as the third field of the visit.
            auto* receipt = new frontdesk::Frm_Receipt(db, session, *paths);
            w->openChild(receipt);
            receipt->ShowVisit({bookingId, dated, 0, regNo, amount, patient});
        };
        hooks.openPartly = [w](const QDate& dated, qint64 regNo) {
            if (auto* partly = OpenScreen<reporting::Frm_ReportPartly>(
                    w, QStringLiteral("mnuPrintReportPartly")))
                partly->OpenVisit(dated, regNo);
        };
        hooks.openHistory = [w] { w->runCommand(QStringLiteral("mnuPatientHistory")); };
        // When ReadVisitAddress finds nothing for the booking, no dialog is shown.
        hooks.openAddress = [&db, screen](qint64 bookingId) {
            const std::optional<frontdesk::VisitAddress> address =
                frontdesk::ReadVisitAddress(db, bookingId);
            if (!address)
                return;
            frontdesk::Frm_Address dialog(screen);
            dialog.setAddress(*address);
            dialog.UpdateVisit(db, bookingId);
            dialog.exec();
        };
        // The laboratory report as result entry prints it: the histogram
        // report first under "CELL INTERFACING", special groups on their
        // own templates, then the rest of the visit.
        hooks.printReport = [&db, &session, paths](qint64 bookingId) {
            results::ResultPrinting printing(db, session, *paths);
            // The hook calls back into the same printing object; the reference stays valid only
            // because Print runs within this lambda while printing exists.
            printing.histogramReport = [&printing](qint64 id) {
                return printing.HistogramReport(id);
            };
            printing.Print(bookingId, {});
        };
        hooks.deleteVisit = [&db, &session, paths](qint64 bookingId) {
            frontdesk::VisitDeletion rule(db, session);
            rule.SetAuditKeyHome(paths->ProgramFolder);
            // The result is true only when the deletion went through and at least one visit was
            // deleted. For example, one refused booking shows the refusal message and returns
            // false.
            const frontdesk::VisitDeletionResult r = rule.Delete({bookingId});
            if (!r.refused.empty())
                ShowMessage(frontdesk::VisitDeletion::RefusedText(r.refused),
                            MessageIcon::Information);
            return r.done && !r.deleted.empty();
        };
        // The visit's whole report, as Internet Reporting's "&Send Report"
        // mails it.
        hooks.sendMail = [&db, &session, paths, screen](qint64 bookingId) {
            // The work load screen is passed as the last argument to MailVisitReport.
            delivery::MailVisitReport(db, session, *paths, bookingId, screen);
        };
        w->openChild(screen);
    });
}

} // namespace zemlo::app
