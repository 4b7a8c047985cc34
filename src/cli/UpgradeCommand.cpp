/*
 * Provides the `upgrade` subcommand in two stages on the installation at --home. First it runs
 * db::UpgradeSchema with db::UpgradeSteps on the laboratory database, then prints the resulting
 * schema version, the number of steps applied and each duplicate it resolved. After that it
 * installs the shipped report templates into the folders resolved from the same home, listing
 * those added, updated or kept. A database error in the first stage returns 1 before any template
 * is touched. Bad options answer 2.
 */
#include "Command.h"
#include "LabDatabase.h"
#include "Options.h"
#include "Schema.h"
#include "ShippedTemplates.h"

namespace zemlo::cli {

namespace {

class UpgradeCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("upgrade"); }
    QString summary() const override
    {
        return QStringLiteral(
            "bring a laboratory's database and templates up to this version [--home DIR]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home")}, {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo upgrade [--home DIR]\n"
                   "  Applies the schema changes this version brings to the laboratory's\n"
                   "  database, each in a transaction of its own; rows are kept. Refuses a\n"
                   "  database that is not a laboratory's or is newer than this program.\n"
                   "  Codes and numbers that must be unique and were stored more than once\n"
                   "  are made unique first; each change is listed as \"Resolved: ...\".\n"
                   "  Then adds the shipped report templates the laboratory lacks, and\n"
                   "  brings those it left as shipped to this version's text; templates\n"
                   "  the laboratory changed are kept as they are.\n";
            return 0;
        }
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        if (!error.isEmpty()) {
            err << "zemlo upgrade: " << error << "\n";
            return 2;
        }
        // Resolved once and used for both stages, so the schema and the templates are upgraded in
        // the same installation.
        const QString home = ResolveHome(opts.value(QStringLiteral("home")));
        auto db = OpenLabDatabase(name(), home, err);
        if (!db)
            return 1;
        try {
            QStringList resolved;
            const int steps = db::UpgradeSchema(*db, db::UpgradeSteps(), &resolved);
            // The noun follows the count: 1 prints "(1 step applied)", 0 prints "(0 steps
            // applied)".
            out << "Schema version " << db::SchemaVersion(*db) << " (" << steps
                << (steps == 1 ? " step" : " steps") << " applied)\n";
            for (const QString& line : resolved)
                out << "Resolved: " << line << "\n";
        } catch (const DbError& e) {
            err << "zemlo upgrade: " << e.description() << "\n";
            return 1;
        }
        db::TemplateInstall templates;
        // `error` is empty at this point, since any parse or argument error already returned 2, so
        // it holds only what the installer reports.
        if (!db::InstallShippedTemplates(ResolvePaths(home), &templates, &error)) {
            err << "zemlo upgrade: " << error << "\n";
            return 1;
        }
        // A group with no names prints nothing, so an installation whose templates need no change
        // prints only the schema lines.
        auto list = [&](const char* what, const QStringList& names) {
            if (!names.isEmpty())
                out << "Templates " << what << ": " << names.join(QStringLiteral(", ")) << "\n";
        };
        list("added", templates.added);
        list("brought up to date", templates.updated);
        list("kept as the laboratory changed them", templates.kept);
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeUpgradeCommand()
{
    return std::make_unique<UpgradeCommand>();
}

} // namespace zemlo::cli
