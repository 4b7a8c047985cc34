// zemlo: the command-line companion (create a laboratory, demo data,
// batch jobs).
#include "Command.h"
#include "Version.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace zemlo::cli {

// The order here is the order the usage text lists the commands, and main scans this list both to
// choose the application type and to dispatch.
std::vector<std::unique_ptr<Command>> AllCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(MakeInitCommand());
    commands.push_back(MakePathsCommand());
    commands.push_back(MakeCounterCommand());
    commands.push_back(MakeAccessWordCommand());
    commands.push_back(MakeDemoCommand());
    commands.push_back(MakeUpgradeCommand());
    commands.push_back(MakeAuditCommand());
    commands.push_back(MakeBookCommand());
    commands.push_back(MakeReceiptCommand());
    commands.push_back(MakeResultsCommand());
    commands.push_back(MakeReportCommand());
    commands.push_back(MakeBackupCommand());
    commands.push_back(MakeRestoreCommand());
    commands.push_back(MakeMailCommand());
    commands.push_back(MakeKeysCommand());
    commands.push_back(MakeVerifyCommand());
    commands.push_back(MakeAnalyserCommand());
    return commands;
}

} // namespace zemlo::cli

int main(int argc, char* argv[])
{
    // The commands are created before any application object, because the kind of application
    // depends on what the named command needs.
    auto commands = zemlo::cli::AllCommands();
    // Fonts and PDF pages need a GUI application; a program without
    // screens runs it on the offscreen platform, with or without a display.
    bool drawsPages = false;
    // Only an exact match of argv[1] with a command that draws pages selects the GUI application;
    // "--help", "--version" and unknown names run on the console application.
    if (argc > 1)
        for (const auto& c : commands)
            drawsPages =
                drawsPages || (c->drawsPages() && c->name() == QString::fromLocal8Bit(argv[1]));
    std::unique_ptr<QCoreApplication> app;
    if (drawsPages) {
        // A platform already set in the environment is kept; only an unset or empty one becomes
        // offscreen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("zemlo"));
    QCoreApplication::setOrganizationName(QStringLiteral("ROre"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    // mid(1) drops the program path, so args starts with the command name.
    QStringList args = QCoreApplication::arguments().mid(1);
    // Each name is padded to the longest name plus two: with a longest name of 8 characters, every
    // name takes 10 columns, so the summaries line up.
    auto usage = [&](QTextStream& s) {
        qsizetype width = 0;
        for (const auto& c : commands)
            width = std::max(width, c->name().size());
        s << "usage: zemlo --version | zemlo <command> [options]\n\ncommands:\n";
        for (const auto& c : commands)
            s << "  " << c->name().leftJustified(width + 2) << c->summary() << "\n";
        s << "\n'zemlo <command> --help' tells the options of a command.\n";
    };
    // No arguments is a usage error: the usage goes to stderr and the exit code is 2, while
    // "--help" prints the same text to stdout and exits with 0.
    if (args.isEmpty()) {
        usage(err);
        return 2;
    }
    if (args.first() == QLatin1String("--version") || args.first() == QLatin1String("version")) {
        out << "zemlo " << zemlo::ZemloVersion() << Qt::endl;
        return 0;
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("help")) {
        usage(out);
        return 0;
    }
    // takeFirst removes the command name, so the command receives only its own options.
    const QString name = args.takeFirst();
    for (const auto& c : commands) {
        if (c->name() == name) {
            const int rc = c->execute(args, out, err);
            // Both streams are flushed before the command's exit code is returned from main.
            out.flush();
            err.flush();
            return rc;
        }
    }
    // An unknown command also exits with 2 after printing the usage.
    err << "zemlo: unknown command '" << name << "'\n";
    usage(err);
    return 2;
}
