/*
 * Registers the patient history command on the main window. Each run opens a new history screen
 * and fills its two hooks. One hook opens the booking screen and the other opens patient-wise
 * result entry, each through its own menu command, and then loads the given booking. A hook does
 * nothing more when OpenScreen returns no screen.
 */
#include "AppCommands.h"

#include "ChildScreens.h"
#include "Frm_Booking.h"
#include "Frm_History.h"
#include "Frm_TestResult.h"
#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"

namespace zemlo::app {

void RegisterHistoryCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;

    window.registerCommand(QStringLiteral("mnuPatientHistory"), [w, &db, &session, &installation] {
        auto* screen = new frontdesk::Frm_History(db, session, installation.paths);
        screen->hooks.openBooking = [w](qint64 bookingId) {
            if (auto* booking = OpenScreen<frontdesk::Frm_Booking>(w, QStringLiteral("mnuBooking")))
                booking->GetBooking(bookingId);
        };
        screen->hooks.openResults = [w](qint64 bookingId) {
            if (auto* results = OpenScreen<results::Frm_TestResult>(
                    w, QStringLiteral("mnuResultPatientWise"))) {
                results->Refresh();
                results->OpenVisit(bookingId);
            }
        };
        w->openChild(screen);
    });
}

} // namespace zemlo::app
