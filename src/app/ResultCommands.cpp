#include "AppCommands.h"

#include "CellDataStore.h"
#include "ChildScreens.h"
#include "Frm_Booking.h"
#include "Frm_CellData.h"
#include "Frm_History.h"
#include "Frm_Image.h"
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
    Installation* inst = &installation;
    window.registerCommand(QStringLiteral("mnuResultPatientWise"), [w, &db, &session, paths, inst] {
        auto* screen = new results::Frm_TestResult(db, session);
        ConnectResultSms(*screen, *w, *inst, session);
        results::ConnectPrinting(screen->hooks,
                                 std::make_shared<results::ResultPrinting>(db, session, paths));
        // F9: the patient's history of the line's test.
        screen->hooks.history = [w](const QString& patient, const QString& doctor, qint64 testId,
                                    const QDate& from) {
            if (auto* history =
                    OpenScreen<frontdesk::Frm_History>(w, QStringLiteral("mnuPatientHistory")))
                history->ShowPatient(patient, doctor, testId, from);
        };
        // F12: the booking screen, on the visit when one is open.
        screen->hooks.bookingForm = [w](qint64 bookingId) {
            auto* booking = OpenScreen<frontdesk::Frm_Booking>(w, QStringLiteral("mnuBooking"));
            if (booking && bookingId > 0)
                booking->GetBooking(bookingId);
        };
        // "&Images": the visit's pictures, never without a visit.
        screen->hooks.images = [&db, &session, paths, screen](qint64 bookingId) {
            if (bookingId == 0)
                return;
            results::Frm_Image images(db, session, paths, bookingId, screen);
            images.exec();
        };
        // "&Cell Counter [F10]": the cell counter's screen with the visit's
        // Reg No.
        screen->hooks.cellCounter = [w](qint64 regNo) {
            if (auto* cell = OpenScreen<results::Frm_CellData>(w, QStringLiteral("CellCounter")))
                cell->SetRegNo(regNo);
        };
        w->openChild(screen);
    });
    // The cell counter's screen (F10, a double-click on the background):
    // "&Result Entry" hands its reading to patient-wise result entry.
    Database* cellDb = installation.CellDataConnection.get();
    window.registerCommand(QStringLiteral("CellCounter"), [w, &db, cellDb] {
        auto* screen = new results::Frm_CellData(db, cellDb);
        screen->resultEntry = [w, cellDb](const results::CellReading& reading, qint64 regNo) {
            auto* entry =
                OpenScreen<results::Frm_TestResult>(w, QStringLiteral("mnuResultPatientWise"));
            const qint64 row = reading.rowId;
            return entry && entry->Viewdoc(reading, regNo, [cellDb, row] {
                if (cellDb)
                    results::CellDataStore(*cellDb).MarkTaken(row);
            });
        };
        w->openChild(screen);
    });
    // The link keeps nothing to write back when the program closes.
    window.registerCommand(QStringLiteral("CellShutdown"), [] {});
    window.registerCommand(QStringLiteral("mnuResultTestWise"), [w, &db, &session] {
        w->openChild(new results::Frm_TestResultTestWise(db, session));
    });
    window.registerCommand(QStringLiteral("mnuMarkBookingOk"), [w, &db, &session] {
        w->openChild(new results::Frm_UpdateStatus(db, session));
    });
}

} // namespace zemlo::app
