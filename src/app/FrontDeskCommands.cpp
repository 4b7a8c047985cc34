#include "AppCommands.h"

#include "Frm_Booking.h"
#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"

namespace zemlo::app {

void RegisterFrontDeskCommands(MainWindow& window, Installation& installation, Session& session)
{
    // Doctors, commission classes and the doctors' rate lists.

    // Centres and their rates, samples and diagnoses.

    // Booking. The receipt, result entry, outsourcing and doctor screens
    // fill the booking screen's hooks here once they exist.
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;
    window.registerCommand(QStringLiteral("mnuBooking"), [w, &db, &session, &installation] {
        w->openChild(new frontdesk::Frm_Booking(db, session, installation.paths));
    });
}

} // namespace zemlo::app
