// Shows one screen of the program in its main window, on a new laboratory,
// for looking at it as the operator would: run under a display (xvfb-run)
// with the command that opens it ("mnuOwnerProfile", "mnuProgramSettings",
// "mnuAddUser", ...) and, optionally, a PNG file that receives a screenshot
// of the whole display.
#include "AppCommands.h"
#include "DataAccess.h"
#include "Frm_RemoveRefreshData.h"
#include "Frm_SwitchData.h"
#include "MainWindow.h"
#include "NewDatabase.h"
#include "ProgramSettings.h"
#include "QtPrompter.h"
#include "Session.h"
#include "StartUp.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

using namespace zemlo;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // leaves the user's own settings alone
    const QString command =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("mnuOwnerProfile");
    const QString shot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir home;
    db::NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("gallery");
    QString error;
    if (!db::InitInstallation(home.path(), QString(), options, &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    std::unique_ptr<Installation> installation = OpenInstallation(home.path());
    if (!installation)
        return 1;
    Database& db = *installation->MainConnection;
    db.Execute(QStringLiteral(
        "UPDATE Owner SET FirmName = 'City Pathology Lab', Owner = 'Dr. R. K. Gupta', "
        "OwnDegree = 'MD (Pathology)', OwnAdd1 = '12, Civil Lines', OwnAdd2 = 'Ludhiana', "
        "OwnPhone1 = '01612345678', OwnMobile = '9812345678'"));
    Session session;
    LoadSettings(db, session);
    session.UserCode = QStringLiteral("Admin");
    session.FirmName = LookupText(db, QStringLiteral("SELECT FirmName FROM Owner"));

    app::MainWindow window(*installation, session);
    app::RegisterAppCommands(window, *installation, session);
    ui::QtPrompter prompter(&window);
    ScopedPrompter installed(prompter);
    window.resize(1200, 900);
    window.move(0, 0);
    window.show();
    if (!shot.isEmpty()) {
        // Modal screens run their own loop: the picture is taken from there.
        QTimer::singleShot(1500, [&shot] {
            QProcess::execute(QStringLiteral("import"),
                              {QStringLiteral("-window"), QStringLiteral("root"), shot});
            QCoreApplication::exit(0);
        });
    }
    // The data switch opens from the login window, not from a menu.
    window.registerCommand(QStringLiteral("SwitchData"), [&window, &installation] {
        app::Frm_SwitchData dataSwitch(*installation, &window);
        dataSwitch.exec();
    });
    window.registerCommand(QStringLiteral("RemoveRefreshData"), [&window, &installation] {
        app::Frm_RemoveRefreshData reset(*installation->MainConnection, installation->paths,
                                         &window);
        reset.exec();
    });
    QTimer::singleShot(200, [&window, &command] {
        if (!window.runCommand(command))
            QTextStream(stderr) << "no command " << command << '\n';
    });
    return app.exec();
}
