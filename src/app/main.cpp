// zemlopath: the desktop program.
#include "AppCommands.h"
#include "Application.h"
#include "Desig.h"
#include "FirstStart.h"
#include "Frm_Login.h"
#include "Frm_SwitchData.h"
#include "LabLocks.h"
#include "ListingPrinter.h"
#include "MainWindow.h"
#include "ProgramSettings.h"
#include "QtPrompter.h"
#include "ReportJob.h"
#include "ReportPrinting.h"
#include "Schema.h"
#include "Session.h"
#include "StartUp.h"
#include "TextReports.h"
#include "Version.h"

#include <QCommandLineParser>
#include <QScreen>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

// --help and --version print and end: they need no display (the manual
// pages are made from them).
bool AsksHelpOrVersion(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char* argv[])
{
    if (AsksHelpOrVersion(argc, argv) && !HasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!HasDisplay()) {
        QTextStream err(stderr);
        err << "zemlopath needs a display and none was found (DISPLAY is not set).\n"
               "Start it from a desktop session, or under a virtual display:\n"
               "  xvfb-run -a build/bin/zemlopath --home lab\n";
        return 2;
    }

    zemlo::app::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZemloPath"));
    QApplication::setOrganizationName(QStringLiteral("ROre"));
    QApplication::setApplicationVersion(QString::fromLatin1(zemlo::ZemloVersion()));
    // The menu entry the desktop shows the windows under.
    QGuiApplication::setDesktopFileName(QStringLiteral("zemlopath"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ZemloPath laboratory information system"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption homeOption(QStringLiteral("home"),
                                  QStringLiteral("Installation home folder (else ZEMLO_HOME, "
                                                 "else the current folder when it holds a "
                                                 "laboratory, else the user's laboratory "
                                                 "~/.local/share/ZemloPath/lab)."),
                                  QStringLiteral("DIR"));
    parser.addOption(homeOption);
    parser.process(app);

    zemlo::ui::QtPrompter prompter;
    zemlo::ScopedPrompter installed(prompter);
    zemlo::report::ScopedReportDisplay reportDisplay(zemlo::report::ViewerDisplay());

    const QString home = zemlo::ResolveHome(parser.value(homeOption));
    if (home == zemlo::UserLabHome() && !zemlo::HoldsLaboratory(home)) {
        // The first start of an installed program: its user's laboratory.
        const QString password = zemlo::app::RandomFirstPassword();
        QString error;
        if (!zemlo::app::MakeFirstLaboratory(home, password, &error)) {
            zemlo::ShowError(error);
            return 1;
        }
        zemlo::ShowMessage(zemlo::app::FirstPasswordMessage(home, password));
    }
    // Held while the program runs: `zemlo restore` refuses to replace the
    // database under an open laboratory, and this start waits for none.
    QString lockError;
    const std::unique_ptr<QLockFile> openLock =
        zemlo::TakeWorkstationLock(zemlo::ResolvePaths(home), &lockError);
    if (!openLock) {
        zemlo::ShowError(lockError);
        return 1;
    }
    zemlo::Session& session = zemlo::CurrentSession();
    zemlo::StartUpSteps steps;
    steps.SetPrinterCodes = zemlo::reporting::StartUpPrinterCodes;
    steps.LoadSettings = [&session](zemlo::Installation& installation) {
        // A database of a newer version, or no laboratory's, ends the start
        // (StartUp shows why). A laboratory made by an older version gets
        // the tables and columns this one reads before anything reads them.
        zemlo::db::CheckLabDatabase(*installation.MainConnection);
        try {
            // What an upgrade resolved in the stored rows (codes renamed)
            // is told once, at the start that made the change.
            QStringList resolved;
            zemlo::db::UpgradeSchema(*installation.MainConnection, zemlo::db::UpgradeSteps(),
                                     &resolved);
            if (!resolved.isEmpty())
                zemlo::ShowMessage(QStringLiteral("The database was brought up to date; codes "
                                                  "stored more than once were made unique:\n") +
                                   resolved.join(QLatin1Char('\n')));
        } catch (const zemlo::DbError& e) {
            zemlo::ShowError(e.description());
        }
        QString templatesError;
        if (!zemlo::app::UpgradeTemplatesForThisVersion(installation.paths, &templatesError))
            zemlo::ShowError(templatesError);
        session.financialSession = installation.financialSession;
        zemlo::LoadSettings(*installation.MainConnection, session);
        zemlo::reporting::ReportEngine().job().SetLaserPrinting(
            session.Settings.On(QStringLiteral("LASERPRINTING")));
    };
    // The data switch of the login window moves the installation to another
    // database: start-up and login then run again from the beginning, so
    // nothing of the previous database (settings, financial year, users)
    // stays behind.
    bool switched = false;
    steps.ShowLogin = [&session, &switched](zemlo::Installation& installation) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            zemlo::app::Frm_Login::CheckDisplay(screen->depth(), screen->geometry().width());
        zemlo::app::Frm_Login login(installation, session);
        login.openDataSwitch = [&installation, &login, &switched] {
            zemlo::app::Frm_SwitchData dataSwitch(installation, &login);
            if (dataSwitch.exec() == QDialog::Accepted) {
                switched = true;
                login.reject();
            }
        };
        return login.exec() == QDialog::Accepted;
    };
    std::unique_ptr<zemlo::Installation> installation;
    do {
        switched = false;
        session = zemlo::Session();
        installation = zemlo::StartUp(home, steps);
    } while (!installation && switched);
    if (!installation)
        return 1;

    zemlo::app::MainWindow window(*installation, session);
    zemlo::app::RegisterAppCommands(window, *installation, session);
    zemlo::reporting::InstallListingPrinter(&window);
    prompter.setParent(&window);
    prompter.setStatusSink([&window](const QString& text, zemlo::StatusPicture picture) {
        window.showStatus(text, picture);
    });
    // Without a window manager "maximised" means nothing: take the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    window.ApplyMenuRights();
    return app.exec();
}
