// zemlo: the command-line companion (create a laboratory, demo data,
// batch jobs).
#include "Command.h"
#include "Version.h"

#include <QCoreApplication>
#include <cstdio>

namespace zemlo::cli {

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
    return commands;
}

} // namespace zemlo::cli

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zemlo"));
    QCoreApplication::setOrganizationName(QStringLiteral("ROre"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = QCoreApplication::arguments().mid(1);
    auto commands = zemlo::cli::AllCommands();
    auto usage = [&](QTextStream& s) {
        qsizetype width = 0;
        for (const auto& c : commands)
            width = std::max(width, c->name().size());
        s << "usage: zemlo --version | zemlo <command> [options]\n\ncommands:\n";
        for (const auto& c : commands)
            s << "  " << c->name().leftJustified(width + 2) << c->summary() << "\n";
        s << "\n'zemlo <command> --help' tells the options of a command.\n";
    };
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
    const QString name = args.takeFirst();
    for (const auto& c : commands) {
        if (c->name() == name) {
            const int rc = c->execute(args, out, err);
            out.flush();
            err.flush();
            return rc;
        }
    }
    err << "zemlo: unknown command '" << name << "'\n";
    usage(err);
    return 2;
}
