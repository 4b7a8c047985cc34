// `zemlo mail`: a visit's report exported and mailed through the [Mail]
// account, for a timer or another system (ReportMail.h).
#include "Command.h"
#include "LabDatabase.h"
#include "MailSettings.h"
#include "Options.h"
#include "ProgramSettings.h"
#include "ReportMail.h"

#include <limits>

namespace zemlo::cli {

namespace {

// The server took the message and its answer was lost: a caller that
// retries on failure must not send it again unchecked.
constexpr int kMaybeSent = 3;

// Exit statuses: 2 for usage errors, 1 for an invalid address or a report or send failure,
// kMaybeSent when the server's answer was lost, and 0 when the server accepted the message.
class MailCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("mail"); }
    QString summary() const override
    {
        return QStringLiteral("a visit's report by e-mail: --home DIR --visit ID --to ADDRESS");
    }
    bool drawsPages() const override { return true; }

    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("visit"), QStringLiteral("to")},
                     {QStringLiteral("help")});
        // Whatever happens below, this process will hold the mail password.
        delivery::KeepOutOfCoreDumps();
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo mail [--home DIR] --visit ID --to ADDRESS\n"
                   "  Exports the laboratory report of the visit as PDF into the NetReport\n"
                   "  folder of the home (the patient's name and the booking code, reduced\n"
                   "  to safe characters), laid out by the template of the visit's centre,\n"
                   "  and mails it to ADDRESS through the account of the [Mail] section of\n"
                   "  zemlo.ini: subject \"PATIENT Dr. DOCTOR\", the booking's date, names\n"
                   "  and tests as text, the PDF attached. ADDRESS must be exactly one\n"
                   "  address (\"Reciepients Email Address Is Invalid\" otherwise). The\n"
                   "  exit status is 0 only when the mail server accepted the message, 1\n"
                   "  when it did not or the report could not be made, 3 when the server\n"
                   "  took the message but its answer was lost, so it may have been\n"
                   "  delivered (do not send it again unchecked); nothing is sent again\n"
                   "  by itself. The visit is not marked printed.\n";
            return 0;
        }
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        // Both --visit and --to are required. The check runs only when no earlier error was set,
        // so only the first error is reported.
        if (error.isEmpty() &&
            (!opts.has(QStringLiteral("visit")) || !opts.has(QStringLiteral("to"))))
            error = QStringLiteral("name --visit ID and --to ADDRESS");
        qint64 visitId = 0;
        // The visit id is read with 1 and the largest qint64 as the bounds passed. When that
        // fails, error is set and value_or(0) yields 0, which is never used because the check
        // below returns 2.
        if (error.isEmpty())
            visitId = opts.number(QStringLiteral("visit"), 0, 1, std::numeric_limits<qint64>::max(),
                                  &error)
                          .value_or(0);
        if (!error.isEmpty()) {
            err << "zemlo mail: " << error << "\n";
            return 2;
        }
        // The address is trimmed before it is checked. A rejected address exits with 1, not 2,
        // with the same message text used elsewhere for an invalid recipient.
        const QString to = opts.value(QStringLiteral("to")).trimmed();
        if (!delivery::IsSingleAddress(to)) {
            err << "zemlo mail: " << delivery::kInvalidRecipientMessage << "\n";
            return 1;
        }

        const QString home = opts.value(QStringLiteral("home"));
        // The database is opened only after every argument is checked. OpenLabDatabase writes its
        // own reason to err.
        auto db = OpenLabDatabase(name(), home, err);
        if (!db)
            return 1;
        const PathValues paths = ResolvePaths(ResolveHome(home));
        Session session;
        session.UserCode = kAdminUser;
        try {
            // Stored settings are loaded first, then SEND MAIL SMTP is forced to 1, before the
            // account is loaded and the mail is sent.
            LoadSettings(*db, session);
            // This command has only the server to send through.
            session.Settings.Set(QStringLiteral("SEND MAIL SMTP"), 1);
            const std::optional<delivery::MailVisit> visit = delivery::LoadMailVisit(*db, visitId);
            if (!visit) {
                err << "zemlo mail: there is no visit " << visitId << "\n";
                return 1;
            }
            const QString templateName = delivery::CentreTemplate(*db, visit->centreCode);
            // A visit whose centre has no report template cannot be laid out, so nothing is
            // exported or sent.
            if (templateName.isEmpty()) {
                err << "zemlo mail: Centre Report File Not Found\n";
                return 1;
            }
            QStringList warnings;
            const delivery::MailAccount account =
                delivery::LoadMailAccount(*db, session, paths, &warnings);
            // Account warnings are printed, but sending still goes ahead.
            for (const QString& w : warnings)
                err << "zemlo mail: " << w << "\n";
            const delivery::ReportMailFacts facts = delivery::FactsOf(*visit);
            const delivery::SendOutcome sent = delivery::SendVisitReport(
                *db, session, paths, account, *visit, visit->bookingCode, templateName,
                {to,
                 delivery::ReportMailSubject(facts),
                 delivery::ReportMailText(facts, delivery::MailTextKind::Single),
                 {}});
            if (!sent.sent) {
                err << "zemlo mail: " << sent.error << "\n";
                // An uncertain failure maps to kMaybeSent (3); any other failure maps to 1.
                return sent.failure == delivery::MailFailure::Uncertain ? kMaybeSent : 1;
            }
            // The output is one tab-separated line: the visit id, the address and the exported
            // PDF's file path.
            out << visitId << '\t' << to << '\t' << sent.file << "\n";
            return 0;
        } catch (const DbError& e) {
            err << "zemlo mail: " << e.description() << "\n";
            return 1;
        }
    }
};

} // namespace

std::unique_ptr<Command> MakeMailCommand()
{
    return std::make_unique<MailCommand>();
}

} // namespace zemlo::cli
