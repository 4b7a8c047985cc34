#include "AppCommands.h"

#include "Frm_Booking.h"
#include "Frm_History.h"
#include "Frm_TestResult.h"
#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zemlo::app {

namespace {

// The open child window showing a screen of type T, brought to the front;
// null when none is open.
template <typename T> T* FrontScreen(MainWindow* w)
{
    for (QMdiSubWindow* sub : w->mdiArea()->subWindowList())
        if (auto* screen = qobject_cast<T*>(sub->widget())) {
            w->mdiArea()->setActiveSubWindow(sub);
            sub->showNormal();
            screen->raise();
            return screen;
        }
    return nullptr;
}

// The screen of a menu command, opened as the menu opens it (with the hooks
// its subsystem fills) or the one already open.
template <typename T> T* OpenScreen(MainWindow* w, const QString& command)
{
    if (T* open = FrontScreen<T>(w))
        return open;
    w->runCommand(command);
    return FrontScreen<T>(w);
}

} // namespace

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

    // F9 on a result line: every result entry screen that opens gets the
    // history of the line's test.
    QObject::connect(window.mdiArea(), &QMdiArea::subWindowActivated, w, [w](QMdiSubWindow* sub) {
        auto* results = sub ? qobject_cast<results::Frm_TestResult*>(sub->widget()) : nullptr;
        if (!results || results->hooks.history)
            return;
        results->hooks.history = [w](const QString& patient, const QString& doctor, qint64 testId,
                                     const QDate& from) {
            if (auto* history =
                    OpenScreen<frontdesk::Frm_History>(w, QStringLiteral("mnuPatientHistory")))
                history->ShowPatient(patient, doctor, testId, from);
        };
    });
}

} // namespace zemlo::app
