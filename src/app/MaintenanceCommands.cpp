// The maintenance commands: the backup windows ("Create Backup", "Use
// Backup") and the visit-deletion windows ("Delete Booking" of the menu and
// the maintenance window behind the title of "About ZemloPath"). The
// deletion windows ask the user's own password (checked against its stored
// hash) and open only for a user who may delete visits; a backup is taken
// before any visit goes.
#include "AppCommands.h"

#include "AccessWords.h"
#include "AuditFile.h"
#include "DatabaseBackup.h"
#include "Frm_Backup.h"
#include "Frm_Date.h"
#include "Frm_DayAcReport.h"
#include "Frm_DelBooking.h"
#include "Frm_DeleteBooking.h"
#include "Frm_DoctorPatient.h"
#include "Frm_Maintain.h"
#include "Frm_Password.h"
#include "Frm_Restore.h"
#include "Frm_UserReport.h"
#include "MainWindow.h"
#include "Period.h"
#include "Prompter.h"
#include "Rights.h"
#include "Session.h"
#include "StartUp.h"
#include "Users.h"
#include "VisitDeletion.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zemlo::app {

namespace {

// The copy of the database taken before visits are deleted, to the
// installation's backup folder; a failure keeps every visit.
std::function<bool(QString* error)> BackupBeforeDeletion(Installation& installation)
{
    return [&installation](QString* error) {
        try {
            db::TakeBackup(*installation.MainConnection, installation.paths);
            return true;
        } catch (const DbError& e) {
            if (error)
                *error = e.description();
            return false;
        }
    };
}

Frm_DeleteBooking::Check SessionPassword(Database& db, Session& session)
{
    return [&db, &session](const QString& typed) {
        try {
            return ConfirmPassword(db, session, typed);
        } catch (const DbError& e) {
            ShowError(e.description());
            return false;
        }
    };
}

// Fills the two deletion commands of either window.
void FillDeletionCommands(Frm_DeleteBooking& window, MainWindow* w, Installation& installation,
                          Session& session)
{
    Database& db = *installation.MainConnection;
    Frm_DeleteBooking* self = &window;
    window.deletePeriod = [self, &db, &session, &installation] {
        if (!ui::AskPeriod(self) || !DateRangeFrom.isValid())
            return;
        frontdesk::VisitDeletion rule(db, session);
        rule.SetAuditKeyHome(installation.paths.ProgramFolder);
        rule.DeletePeriod(DateRangeFrom, DateRangeTo, BackupBeforeDeletion(installation));
    };
    window.deleteSelected = [self, w, &db, &session, &installation] {
        auto* screen = new frontdesk::Frm_DelBooking(db, session, installation.paths);
        screen->backupFirst = BackupBeforeDeletion(installation);
        // The list is a child window of the main window: this modal window
        // steps aside so it can be used.
        self->accept();
        w->openChild(screen);
    };
}

} // namespace

void RegisterMaintenanceCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;

    window.registerCommand(QStringLiteral("mnuCreateBackup"), [w, &db, &session, &installation] {
        if (MayOpenMaintenanceTool(db, session, QStringLiteral("Create Backup")))
            w->openChild(new Frm_Backup(db, installation.paths));
    });
    window.registerCommand(QStringLiteral("mnuUseBackup"), [w, &db, &session, &installation] {
        if (!MayOpenMaintenanceTool(db, session, QStringLiteral("Use Backup")))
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

    // A database is put back only while no program has it open: from the
    // command line, with every workstation closed.
    window.registerCommand(QStringLiteral("mnuRestoreBackup"), [&installation] {
        ShowMessage(QStringLiteral("A backup is put back with every workstation's program "
                                   "closed, on the command line:\n\n  zemlo restore --home %1 "
                                   "--from <backup file>\n\nThe database in use is backed up "
                                   "first. To look at a backup without changing anything, use "
                                   "\"Use Backup\".")
                        .arg(installation.paths.ProgramFolder),
                    MessageIcon::Information);
    });
    window.registerCommand(QStringLiteral("mnuDeleteBooking"), [w, &db, &session, &installation] {
        if (!frontdesk::MayOpenVisitDeletion(db, session))
            return;
        Frm_DeleteBooking screen(SessionPassword(db, session), w);
        FillDeletionCommands(screen, w, installation, session);
        screen.exec();
    });

    window.registerCommand(QStringLiteral("Maintenance"), [w, &db, &session, &installation] {
        if (!frontdesk::MayOpenVisitDeletion(db, session))
            return;
        Frm_Maintain screen(SessionPassword(db, session),
                            session.Settings.On(QStringLiteral("USER CONTROLLING")), w);
        FillDeletionCommands(screen, w, installation, session);
        Frm_Maintain* self = &screen;
        // The maintenance window closes and the day account list opens.
        screen.openDayAccount = [self, w, &db, &installation] {
            self->accept();
            w->openChild(new frontdesk::Frm_DayAcReport(db, installation.paths));
        };
        screen.openDoctorPatient = [self, w, &db, &installation] {
            self->accept();
            w->openChild(new doctoraccounts::Frm_DoctorPatient(db, installation.paths));
        };
        screen.openUserReport = [self, w, &db, &installation] {
            self->hide();
            if (!AskAccessWord(db, kAuditAccessWord, w))
                return;
            Frm_UserReport reports(db, installation.paths, DefaultAuditRoot(), w);
            reports.exec();
        };
        screen.exec();
    });
}

} // namespace zemlo::app
