/*
 * Registers the `paths` subcommand. It resolves the home folder from the --home value through
 * ResolveHome, turns it into a PathValues set and prints each field as its name padded to twenty
 * columns, followed by the value. Options are checked first: --help prints usage and answers 0,
 * while a parse error or any stray positional word answers 2. Every value is printed even when
 * resolving the data location ran into a problem; that problem then goes to the error stream and
 * the status is 1.
 */
#include "Command.h"
#include "Options.h"
#include "Paths.h"

namespace zemlo::cli {

namespace {

class PathsCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("paths"); }
    QString summary() const override
    {
        return QStringLiteral("print the resolved path values [--home DIR]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home")}, {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo paths [--home DIR]\n  Prints where the installation keeps its files.\n";
            return 0;
        }
        // Runs only after a successful parse, so the parser's own message in `error` is never
        // overwritten by this one.
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        if (!error.isEmpty()) {
            err << "zemlo paths: " << error << "\n";
            return 2;
        }
        const PathValues p = ResolvePaths(ResolveHome(opts.value(QStringLiteral("home"))));
        // leftJustified pads to 20 characters and does not cut a longer name, so a longer name
        // only pushes its value further right.
        auto line = [&](const char* name, const QString& value) {
            out << QString::fromLatin1(name).leftJustified(20) << value << "\n";
        };
        line("ProgramFolder", p.ProgramFolder);
        line("DataLocationName", p.DataLocationName);
        line("CustomDataLocation",
             p.CustomDataLocation ? QStringLiteral("true") : QStringLiteral("false"));
        line("DataFolder", p.DataFolder);
        line("DatabasePath", p.DatabasePath);
        line("ReportFolder", p.ReportFolder);
        line("TemplateFolder", p.TemplateFolder);
        line("TempFolder", p.TempFolder);
        line("TempAllFolder", p.TempAllFolder);
        line("ImagesFolder", p.ImagesFolder);
        line("NetReportFolder", p.NetReportFolder);
        line("CellDataPath", p.CellDataPath);
        line("ConfigPath", p.ConfigPath);
        // Checked after all lines are out, so the user sees every resolved path next to the reason
        // the data location failed.
        if (!p.DataLocationError.isEmpty()) {
            err << "zemlo paths: " << p.DataLocationError << "\n";
            return 1;
        }
        return 0;
    }
};

} // namespace

// Each call builds a fresh command object owned by the caller.
std::unique_ptr<Command> MakePathsCommand()
{
    return std::make_unique<PathsCommand>();
}

} // namespace zemlo::cli
