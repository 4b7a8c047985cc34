#include "AppCommands.h"

#include "Frm_Backup.h"
#include "Frm_Restore.h"
#include "MainWindow.h"
#include "MaintenanceRights.h"
#include "Session.h"
#include "StartUp.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zemlo::app {

void RegisterMaintenanceCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;

    window.registerCommand(QStringLiteral("mnuCreateBackup"), [w, &db, &session, &installation] {
        if (MayOpenMaintenance(db, session, QStringLiteral("Create Backup")))
            w->openChild(new Frm_Backup(db, installation.paths));
    });
    window.registerCommand(QStringLiteral("mnuUseBackup"), [w, &db, &session, &installation] {
        if (!MayOpenMaintenance(db, session, QStringLiteral("Use Backup")))
            return;
        auto* screen = new Frm_Restore(installation);
        screen->closeOtherWindows = [w, screen] {
            for (QMdiSubWindow* sub : w->mdiArea()->subWindowList())
                if (sub->widget() != screen)
                    sub->close();
        };
        screen->connectionChanged = [w] { w->refreshCaption(); };
        w->openChild(screen);
    });
}

} // namespace zemlo::app
