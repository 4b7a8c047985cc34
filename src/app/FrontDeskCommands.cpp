#include "AppCommands.h"

#include "Frm_Centre.h"
#include "Frm_Diagnose.h"
#include "Frm_Doctor.h"
#include "Frm_DoctorRateList.h"
#include "Frm_DrAssignComp.h"
#include "Frm_Receipt.h"
#include "Frm_Sample.h"
#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"
#include "frm_Compliment.h"

namespace zemlo::app {

void RegisterFrontDeskCommands(MainWindow& window, Installation& installation, Session& session)
{
    // Doctors, commission classes and the doctors' rate lists.
    {
        Database& db = *installation.MainConnection;
        MainWindow* w = &window;
        const auto assign = [w, &db] { w->openChild(new frontdesk::Frm_DrAssignComp(db)); };
        window.registerCommand(
            QStringLiteral("mnuDoctorProfile"), [w, &db, &session, &installation, assign] {
                auto* screen = new frontdesk::Frm_Doctor(db, session, installation.paths);
                screen->openRateList = [w, &db, &installation](const QString& doctorCode) {
                    auto* rates = new frontdesk::Frm_DoctorRateList(db, installation.paths);
                    w->openChild(rates);
                    rates->OpenDoctor(doctorCode);
                };
                screen->openCompliment = [w, &db, assign] {
                    auto* classes = new frontdesk::frm_Compliment(db);
                    classes->openAssign = assign;
                    w->openChild(classes);
                };
                screen->openAssign = assign;
                w->openChild(screen);
            });
    }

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

    // Receipts and dues.
    {
        Database& db = *installation.MainConnection;
        MainWindow* w = &window;
        window.registerCommand(QStringLiteral("mnuReceipt"), [w, &db, &session, &installation] {
            w->openChild(new frontdesk::Frm_Receipt(db, session, installation.paths));
        });
    }
}

} // namespace zemlo::app
