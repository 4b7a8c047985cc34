/*
 * Checks the hash chain of the Log audit rows from the command line. The audit key is loaded from
 * the installation home before the database is opened. The head this workstation last recorded is
 * read from the audit folder for that key, and VerifyAuditChain checks the rows against both. Its
 * message is printed, and the exit status is 0 only for a whole chain; bad arguments give 2, and a
 * missing key or a database error gives 1.
 */
#include "AuditChain.h"
#include "AuditFile.h"
#include "AuditKey.h"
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
        return QStringLiteral("check the audit rows of visit changes: verify [--home DIR] "
                              "[--audit-root DIR]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("audit-root")},
                     {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo audit verify [--home DIR] [--audit-root DIR]\n"
                   "  Walks the chain of the Log rows in LogID order with the audit key of the\n"
                   "  installation in DIR (its file AuditKey). Prints the first row that was\n"
                   "  changed, removed, emptied or put in out of turn and exits with 1, or says\n"
                   "  the chain is whole and exits with 0. The rows there were when the key\n"
                   "  was made are checked as one sealed block. The last row this workstation\n"
                   "  recorded, kept in the audit folder (the workstation's own unless\n"
                   "  --audit-root names another), must still be there.\n";
            return 0;
        }
        // The positional arguments must be exactly "verify": nothing else and nothing more.
        if (parsed && opts.positional() != QStringList{QStringLiteral("verify")})
            error = QStringLiteral("name the action: verify");
        if (!error.isEmpty()) {
            err << "zemlo audit: " << error << "\n";
            return 2;
        }
        const QString home = ResolveHome(opts.value(QStringLiteral("home")));
        // The key is loaded before the database opens, so a missing or unreadable key fails with
        // its own message and no connection is made.
        const std::optional<AuditKey> key = LoadAuditKey(home, &error);
        if (!key) {
            err << "zemlo audit: " << error << "\n";
            return 1;
        }
        // Without --audit-root, DefaultAuditRoot() gives the workstation's own audit folder.
        const QString root = opts.has(QStringLiteral("audit-root"))
                                 ? opts.value(QStringLiteral("audit-root"))
                                 : DefaultAuditRoot();
        auto db = OpenLabDatabase(name(), home, err);
        if (!db)
            return 1;
        try {
            const AuditChainCheck check =
                VerifyAuditChain(*db, *key, ReadAuditHead(root, key->Id()));
            out << check.message << "\n";
            // A broken chain exits with 1, and its message goes to standard output, not standard
            // error.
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
