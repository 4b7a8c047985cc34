/*
 * Registers named commands on the main window. The lambdas capture the window pointer and
 * references to the database, session and installation, so these must outlive the window. Screens
 * made with new go to openChild, and dialogs on the stack run modally through exec. A screen's
 * buttons reach other features only through runCommand and a name. Outside programs come from the
 * [Tools] section of the configuration. The remaining groups of commands are registered by the
 * Register functions called at the end.
 */
#include "AppCommands.h"

#include "Desig.h"
#include "FieldLookups.h"
#include "Frm_About.h"
#include "Frm_Authority.h"
#include "Frm_CrSettings.h"
#include "Frm_CrText.h"
#include "Frm_Owner.h"
#include "Frm_Reminder.h"
#include "Frm_Settings.h"
#include "Frm_SystemDate.h"
#include "Frm_User.h"
#include "Frm_UserReport.h"
#include "LookupSelection.h"
#include "MainWindow.h"
#include "PrintService.h"
#include "ProgramSettings.h"
#include "Prompter.h"
#include "ReportJob.h"
#include "Session.h"
#include "StartUp.h"
#include "TextReports.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QUrl>

namespace zemlo::app {

namespace {

// Outside programs are named in the installation's configuration, [Tools].
QStringList ToolCommand(const Installation& installation, const QString& key,
                        const QString& fallback)
{
    QSettings ini(installation.paths.ConfigPath, QSettings::IniFormat);
    const QString command = ini.value(QStringLiteral("Tools/") + key, fallback).toString();
    // splitCommand honours quoting: "\"/opt/my calc\" -x" gives the program "/opt/my calc" and the
    // argument "-x".
    return QProcess::splitCommand(command);
}

void StartTool(const QStringList& command, const QString& what)
{
    // An empty command (no entry and an empty fallback) and a failed start both end in a message
    // showing the command line.
    if (command.isEmpty() || !QProcess::startDetached(command.first(), command.mid(1)))
        ShowMessage(
            QStringLiteral(
                "The %1 could not be started (%2).\nName the program under [Tools] in zemlo.ini.")
                .arg(what, command.join(QLatin1Char(' '))),
            MessageIcon::Information);
}

} // namespace

void PrintLetterHead(Installation& installation, QWidget*)
{
    Message choice;
    choice.text = QStringLiteral(" Enter to Print ") + QLatin1Char('\n') +
                  QStringLiteral(" Esc to View Report on Screen");
    choice.buttons = MessageButtons::OkCancel;
    choice.icon = MessageIcon::Question;
    // Enter (Ok) prints; Esc shows the report on screen.
    const bool print = CurrentPrompter().show(choice) == Answer::Ok;
    reporting::Desig& engine = reporting::ReportEngine();
    // The engine and the job both write to the temp folder, where the page file is looked for
    // afterwards.
    engine.setTempFolder(installation.paths.TempFolder);
    engine.job().OutputFolder = installation.paths.TempFolder;
    reporting::PrintService service(*installation.MainConnection, installation.paths, engine);
    reporting::ReportRequest request;
    request.name = QStringLiteral("LHead");
    request.query = QStringLiteral("SELECT * FROM Owner");
    request.output = print ? reporting::ReportOutput::Print : reporting::ReportOutput::Show;
    // Only a successful on-screen run goes on to the word processor.
    if (!service.Run(request) || print)
        return;
    // The rich-text page goes to the word processor for the final touches.
    const QString page = QDir(installation.paths.TempFolder).filePath(QStringLiteral("001.LSR"));
    if (QFile::exists(page))
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void RegisterAppCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;

    window.registerCommand(QStringLiteral("mnuProgramSettings"), [w, &db, &session] {
        auto* screen = new Frm_Settings(db, session);
        screen->openCustomiseReport = [w] { w->runCommand(QStringLiteral("CustomiseReport")); };
        // On closing, the laser-printing setting is applied to the report job again and the date
        // panel is redrawn.
        screen->onClosed = [w, &session] {
            reporting::ReportEngine().job().SetLaserPrinting(
                session.Settings.On(QStringLiteral("LASERPRINTING")));
            w->refreshDatePanel();
        };
        w->openChild(screen);
    });
    // The laboratory's own report layout ("Customise Report" of the settings
    // screen) and the editors of its letterhead, signature and footer.
    window.registerCommand(QStringLiteral("CustomiseReport"), [w, &db] {
        auto* screen = new reporting::Frm_CrSettings(db);
        screen->openEditor = [w, &db](const QString& item) {
            w->openChild(new reporting::Frm_CrText(db, item));
        };
        w->openChild(screen);
    });
    window.registerCommand(QStringLiteral("mnuOwnerProfile"), [w, &db] {
        auto* screen = new Frm_Owner(db);
        screen->openSqlTool = [w] { w->runCommand(QStringLiteral("SqlTool")); };
        w->openChild(screen);
    });
    // The booking screen's "Re&minder" runs this command.
    window.registerCommand(QStringLiteral("Reminder"),
                           [w, &db, &session] { w->openChild(new Frm_Reminder(db, session)); });
    // A click on the first status panel chooses the colour scheme.
    window.registerCommand(QStringLiteral("ChooseColour"), [w, &db, &installation] {
        // A cancelled list leaves the scheme as it was.
        if (!ui::OpenLookupList(
                db,
                QStringLiteral("SELECT ComboItem AS Color FROM ComboList WHERE ComboGp = 'Color'"),
                {}, QStringLiteral("Color")))
            return;
        // LookupSelection(0) is the chosen row's first column, the Color value.
        const QString scheme = LookupSelection(0);
        QFile shades(QDir(installation.paths.ImagesFolder).filePath(QStringLiteral("Shades.dat")));
        // Shades.dat is overwritten with the scheme. If it cannot be opened, the user store is
        // still updated.
        if (shades.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            shades.write(scheme.toUtf8() + '\n');
        SetUserStoreValue(QStringLiteral("Color"), scheme);
        w->ApplyActivationRules();
    });
    window.registerCommand(QStringLiteral("mnuAuthority"), [w, &db, &session] {
        // Without the right, nothing opens.
        if (HasRight(db, session, kRightsScreenModule))
            w->openChild(new Frm_Authority(db, session));
    });
    const QList<QPair<QString, UserMode>> userModes = {
        {QStringLiteral("mnuAddUser"), UserMode::AddUser},
        {QStringLiteral("mnuChangeUserPassword"), UserMode::EditUser},
        {QStringLiteral("mnuDeleteUser"), UserMode::DeleteUser}};
    for (const auto& [name, mode] : userModes) {
        // Copied into a plain variable, so each lambda holds its own mode.
        const UserMode m = mode;
        window.registerCommand(name, [w, &db, &session, m] {
            // Modal on the stack with the window as parent, so the command returns only when the
            // dialog has closed.
            Frm_User screen(db, session, m, w);
            screen.exec();
        });
    }
    window.registerCommand(QStringLiteral("SystemDate"), [w] {
        Frm_SystemDate calendar(DefaultSystemDateSetter(), w);
        calendar.onDateSet = [w] { w->refreshDatePanel(); };
        calendar.exec();
    });
    window.registerCommand(QStringLiteral("mnuLetterHead"),
                           [w, &installation] { PrintLetterHead(installation, w); });
    window.registerCommand(QStringLiteral("mnuAboutUs"), [w, &db, &session] {
        Frm_About about(db, w);
        // The web-reporting offer appears only when WEB REPORTING is on.
        if (session.Settings.On(QStringLiteral("WEB REPORTING")))
            about.OfferWebReporting([w] { w->runCommand(QStringLiteral("FtpLogin")); });
        about.openTestRevision = [w] { w->runCommand(QStringLiteral("TestRevision")); };
        about.openTestAppearance = [w] { w->runCommand(QStringLiteral("TestAppearance")); };
        about.openUserDayReport = [w] { w->runCommand(QStringLiteral("UserDayReport")); };
        about.openTabOrder = [w] { w->runCommand(QStringLiteral("ReviseTabOrder")); };
        about.openMaintenance = [w] { w->runCommand(QStringLiteral("Maintenance")); };
        about.exec();
    });
    window.registerCommand(QStringLiteral("UserDayReport"), [w, &db, &installation] {
        ShowUserDayReport(db, installation.paths, w);
    });
    window.registerCommand(QStringLiteral("mnuWallPaper"), [w, &installation] {
        const QString file = ChooseFileToOpen(
            QStringLiteral("Select WallPaper for your Screen"),
            QDir(installation.paths.ProgramFolder).filePath(QStringLiteral("WALLPAPER")),
            QStringLiteral("Pictures (*.Bmp *.bmp *.Jpg *.jpg *.jpeg)"));
        // A cancelled dialog returns an empty name and leaves the wallpaper unchanged.
        if (!file.isEmpty())
            w->setWallpaper(file);
    });
    window.registerCommand(QStringLiteral("mnuCalculater"), [&installation] {
        StartTool(ToolCommand(installation, QStringLiteral("Calculator"),
                              QStringLiteral("gnome-calculator")),
                  QStringLiteral("calculator"));
    });
    window.registerCommand(QStringLiteral("mnuWordDocument"), [&installation] {
        const QStringList command =
            ToolCommand(installation, QStringLiteral("WordProcessor"), QString());
        if (!command.isEmpty()) {
            StartTool(command, QStringLiteral("word processor"));
            return;
        }
        // Without a configured word processor: a new text file in the
        // desktop's default editor.
        const QString file =
            QDir(installation.paths.TempFolder).filePath(QStringLiteral("Document.txt"));
        QFile touch(file);
        // The file is created only when missing, so text already in it is kept.
        if (!touch.exists() && touch.open(QIODevice::WriteOnly))
            touch.close();
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            ShowMessage(QStringLiteral("No text editor is set up on this desktop."),
                        MessageIcon::Information);
    });

    // The other command groups are registered after these ones, on the same window.
    RegisterCatalogueCommands(window, installation, session);
    RegisterFrontDeskCommands(window, installation, session);
    RegisterResultCommands(window, installation, session);
    RegisterHistoryCommands(window, installation, session);
    RegisterDoctorAccountCommands(window, installation, session);
    RegisterReportPrintingCommands(window, installation, session);
    RegisterWorkLoadCommands(window, installation, session);
    RegisterSmsCommands(window, installation, session);
    RegisterWebReportCommands(window, installation, session);
    RegisterMaintenanceCommands(window, installation, session);
    RegisterDataToolCommands(window, installation, session);
}

} // namespace zemlo::app
