#include "AuditTrail.h"
#include "Command.h"
#include "LabDatabase.h"
#include "Options.h"

namespace zemlo::cli {

namespace {

// Checks the hash chain of the audit rows of visit changes.
class AuditCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("audit"); }
    QString summary() const override
    {
        return QStringLiteral("check the audit rows of visit changes: verify [--home DIR]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home")}, {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo audit verify [--home DIR]\n"
                   "  Walks the chain of the Log rows in LogID order. Prints the first row that\n"
                   "  was changed, removed or put in out of turn and exits with 1, or says the\n"
                   "  chain is whole and exits with 0. Rows written before the chain began\n"
                   "  are counted, not checked.\n";
            return 0;
        }
        if (parsed && opts.positional() != QStringList{QStringLiteral("verify")})
            error = QStringLiteral("name the action: verify");
        if (!error.isEmpty()) {
            err << "zemlo audit: " << error << "\n";
            return 2;
        }
        auto db = OpenLabDatabase(name(), opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;
        try {
            const AuditChainCheck check = VerifyAuditChain(*db);
            out << check.message << "\n";
            return check.whole ? 0 : 1;
        } catch (const DbError& e) {
            err << "zemlo audit: " << e.description() << "\n";
            return 1;
        }
    }
};

} // namespace

std::unique_ptr<Command> MakeAuditCommand()
{
    return std::make_unique<AuditCommand>();
}

} // namespace zemlo::cli
