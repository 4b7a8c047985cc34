#include "Command.h"
#include "LabDatabase.h"
#include "Options.h"
#include "Schema.h"

namespace zemlo::cli {

namespace {

class UpgradeCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("upgrade"); }
    QString summary() const override
    {
        return QStringLiteral(
            "bring a laboratory's database to this version's schema [--home DIR]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home")}, {QStringLiteral("help")});
        QString error;
        if (!opts.parse(args, &error) || !opts.positional().isEmpty()) {
            err << "zemlo upgrade: "
                << (error.isEmpty() ? QStringLiteral("unexpected arguments") : error) << "\n";
            return 2;
        }
        if (opts.has(QStringLiteral("help"))) {
            out << "zemlo upgrade [--home DIR]\n"
                   "  Applies the schema changes this version brings to the laboratory's\n"
                   "  database, each in a transaction of its own; rows are kept.\n";
            return 0;
        }
        auto db = OpenLabDatabase(opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;
        const int before = db::SchemaVersion(*db);
        if (before > db::LatestSchemaVersion()) {
            err << "zemlo upgrade: the database is at version " << before
                << ", newer than this program (" << db::LatestSchemaVersion() << ")\n";
            return 1;
        }
        try {
            const int steps = db::UpgradeSchema(*db);
            out << "Schema version " << db::SchemaVersion(*db) << " (" << steps
                << (steps == 1 ? " step" : " steps") << " applied)\n";
        } catch (const DbError& e) {
            err << "zemlo upgrade: " << e.description() << "\n";
            return 1;
        }
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeUpgradeCommand()
{
    return std::make_unique<UpgradeCommand>();
}

} // namespace zemlo::cli
