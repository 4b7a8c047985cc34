#include "AppCommands.h"

#include "ChildScreens.h"
#include "Frm_Bill.h"
#include "Frm_Booking.h"
#include "Frm_Centre.h"
#include "Frm_DayRegister.h"
#include "Frm_Diagnose.h"
#include "Frm_Doctor.h"
#include "Frm_DoctorRateList.h"
#include "Frm_DrAssignComp.h"
#include "Frm_OutLab.h"
#include "Frm_OutSamplereceving.h"
#include "Frm_OutSource.h"
#include "Frm_PanelBill.h"
#include "Frm_Receipt.h"
#include "Frm_Sample.h"
#include "Frm_TestResult.h"
#include "Frm_Voucher.h"
#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"
#include "frm_Compliment.h"

namespace zemlo::app {

namespace {

// The doctor screen, with its rate list, classes and assignment buttons.
frontdesk::Frm_Doctor* OpenDoctorScreen(MainWindow* w, Database& db, Session& session,
                                        Installation& installation)
{
    const auto assign = [w, &db] { w->openChild(new frontdesk::Frm_DrAssignComp(db)); };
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
    return screen;
}

} // namespace

void RegisterFrontDeskCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;

    // Doctors, commission classes and the doctors' rate lists.
    window.registerCommand(QStringLiteral("mnuDoctorProfile"), [w, &db, &session, &installation] {
        OpenDoctorScreen(w, db, session, installation);
    });

    // Centres and their rates, samples and diagnoses.
    window.registerCommand(QStringLiteral("mnuCentre"), [w, &db, &installation] {
        w->openChild(new frontdesk::Frm_Centre(db, installation.paths));
    });
    window.registerCommand(QStringLiteral("mnuSampleList"),
                           [w, &db] { w->openChild(new frontdesk::Frm_Sample(db)); });
    window.registerCommand(QStringLiteral("mnuDiagnoseProfile"),
                           [w, &db] { w->openChild(new frontdesk::Frm_Diagnose(db)); });

    // Booking. The receipt, doctor, result-entry and outsourcing screens
    // fill its hooks.
    window.registerCommand(QStringLiteral("mnuBooking"), [w, &db, &session, &installation] {
        auto* screen = new frontdesk::Frm_Booking(db, session, installation.paths);
        frontdesk::BookingHooks& hooks = screen->hooks();
        // The payment of a visit just saved; never removes a receipt.
        hooks.MakeReceipt = [&db, &session, &installation, screen](const frontdesk::SavedVisit& v) {
            frontdesk::Frm_Receipt::MakeReceipt(
                db, session, installation.paths,
                {v.bookingId, v.dated, v.bookingCode, v.regNo, v.amount.toDouble(), v.patient},
                screen);
        };
        hooks.Receipt = [w] { w->runCommand(QStringLiteral("mnuReceipt")); };
        // Result entry: on the visit just saved, or empty for F2.
        hooks.ShowTestResultForm = [w](const frontdesk::SavedVisit& v) {
            auto* results =
                OpenScreen<results::Frm_TestResult>(w, QStringLiteral("mnuResultPatientWise"));
            if (results && v.bookingId > 0) {
                results->Refresh();
                results->OpenVisit(v.bookingId);
            }
        };
        hooks.NewDoctor = [w, &db, &session, &installation](const QString& code, const QString&) {
            frontdesk::Frm_Doctor* doctor = OpenDoctorScreen(w, db, session, installation);
            if (!code.trimmed().isEmpty())
                doctor->OpenDoctor(code);
        };
        // The tests sent out: chosen on the outsourcing screen, stored by
        // the booking's own save.
        hooks.Outsource =
            [&db, screen](
                const frontdesk::OutsourceVisit& v) -> std::optional<frontdesk::OutsourceChoice> {
            frontdesk::Frm_OutSource out(db, v, screen);
            out.exec();
            return out.choice();
        };
        w->openChild(screen);
    });

    // Receipts and dues.
    window.registerCommand(QStringLiteral("mnuReceipt"), [w, &db, &session, &installation] {
        w->openChild(new frontdesk::Frm_Receipt(db, session, installation.paths));
    });

    // Patient bills and centre billing; F7 on the bill puts the day
    // register in front.
    window.registerCommand(QStringLiteral("mnuPatientBill"), [w, &db, &session, &installation] {
        auto* bill = new frontdesk::Frm_Bill(db, session, installation.paths);
        bill->hooks().DayRegister = [w, &db] { w->openChild(new frontdesk::Frm_DayRegister(db)); };
        w->openChild(bill);
    });
    window.registerCommand(QStringLiteral("mnuCentreBilling"), [w, &db, &session, &installation] {
        w->openChild(new frontdesk::Frm_PanelBill(db, session, installation.paths));
    });

    // Outside laboratories, and the receiving of the samples sent there.
    window.registerCommand(QStringLiteral("mnuOutsourceLab"), [w, &db, &installation] {
        w->openChild(new frontdesk::Frm_OutLab(db, installation.paths));
    });
    window.registerCommand(QStringLiteral("mnuOutSourceSampleReceiving"), [w, &db] {
        frontdesk::Frm_OutSamplereceving receiving(db, w);
        receiving.exec();
    });

    // The daily cash vouchers.
    window.registerCommand(QStringLiteral("mnuDailyVoucher"), [w, &db, &installation] {
        w->openChild(new frontdesk::Frm_Voucher(db, installation.paths));
    });
}

} // namespace zemlo::app
