/*
 * Registers the doctor account screens. The navigator gets two callbacks filled in here: the
 * password confirmation and the opening of its targets as child windows. Doctor billing reads its
 * discount setting from the session each time the menu runs.
 */
#include "AppCommands.h"

#include "Frm_DoctorBilling.h"
#include "Frm_DoctorPatient.h"
#include "Frm_DrBillNavi.h"
#include "Frm_DrBillPayRec.h"
#include "Frm_Password.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "Session.h"
#include "StartUp.h"
#include "Users.h"

namespace zemlo::app {

void RegisterDoctorAccountCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;

    // The navigator, under Security > "Navigator" (Account Reports >
    // "Doctor Account" is the management report of that name); its settled
    // account and vouchers open only after the user's own password is typed
    // again (checked against its stored hash).
    window.registerCommand(QStringLiteral("mnuNavigator"), [w, &db, &session, &installation] {
        auto* screen = new doctoraccounts::Frm_DrBillNavi(db, installation.paths, session.FirmName,
                                                          session.UserCode);
        // The hook captures the screen pointer so that the prompt is parented to the navigator.
        // The prompt runs modally and answers true only when it is accepted.
        screen->confirmPassword = [&db, &session, screen] {
            Frm_Password prompt(
                [&db, &session](const QString& typed) {
                    // A database error while checking is shown and counts as a wrong password, so
                    // the exception never reaches the dialog.
                    try {
                        return ConfirmPassword(db, session, typed);
                    } catch (const DbError& e) {
                        ShowError(e.description());
                        return false;
                    }
                },
                screen);
            return prompt.exec() == QDialog::Accepted;
        };
        // Any target other than "DoctorPatient" is passed to Frm_DrBillPayRec as it stands.
        screen->openTarget = [w, &db, &installation](const QString& target) {
            if (target == QStringLiteral("DoctorPatient"))
                w->openChild(new doctoraccounts::Frm_DoctorPatient(db, installation.paths));
            else
                w->openChild(new doctoraccounts::Frm_DrBillPayRec(db, installation.paths, target));
        };
        w->openChild(screen);
    });

    window.registerCommand(QStringLiteral("mnuDoctorBilling"), [w, &db, &session, &installation] {
        // The discount flag is read when the command runs, so a changed setting applies to the
        // next screen that is opened.
        w->openChild(new doctoraccounts::Frm_DoctorBilling(
            db, installation.paths, session.FirmName, session.UserCode,
            session.Settings.On(QStringLiteral("APPLY DR DIS ON BILL"))));
    });
}

} // namespace zemlo::app
