/*
 * Registers two commands. The web reporting screen opens on today's date. The FTP login dialog
 * runs modally only when MayEditFtpAccount allows it, and it is given the password file named in
 * the web report settings.
 */
#include "AppCommands.h"

#include "Frm_FtpLogin.h"
#include "Frm_WebReporting.h"
#include "FtpUploadAccount.h"
#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"
#include "WebReportSettings.h"

#include <QDate>

namespace zemlo::app {

void RegisterWebReportCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;
    const PathValues* paths = &installation.paths;
    window.registerCommand(QStringLiteral("mnuWebReporting"), [w, &db, &session, paths] {
        w->openChild(new delivery::Frm_WebReporting(db, session, *paths, QDate::currentDate()));
    });
    window.registerCommand(QStringLiteral("FtpLogin"), [w, &db, &session, paths] {
        if (!delivery::MayEditFtpAccount(db, session))
            return;
        // The settings are loaded again each time the command runs.
        delivery::Frm_FtpLogin login(
            db, delivery::WebReportSettings::Load(*paths).ownFtpPasswordFile, w);
        login.exec();
    });
}

} // namespace zemlo::app
