// `zemlo receipt`: money received for visits, read as JSON Lines from
// standard input, one receipt per line, saved through the receipt rules
// (one transaction per receipt, the number drawn in it).
#include "Command.h"
#include "FinancialSession.h"
#include "JsonLines.h"
#include "LabDatabase.h"
#include "Options.h"
#include "ProgramSettings.h"
#include "Receipts.h"

namespace zemlo::cli {

namespace {

using frontdesk::ReceiptEntry;
using frontdesk::ReceiptRecord;
using frontdesk::Receipts;

const QStringList kFields = {
    QStringLiteral("booking_id"),
    QStringLiteral("booking_date"),
    QStringLiteral("reg_no"),
    QStringLiteral("date"),
    QStringLiteral("paid"),
    QStringLiteral("discount_percent"),
    QStringLiteral("discount_amount"),
    QStringLiteral("discount_by"),
};

double NumberField(const QJsonObject& o, const QString& name)
{
    const QJsonValue v = o.value(name);
    if (v.isUndefined() || v.isNull())
        return 0;
    if (!v.isDouble() || v.toDouble() < 0)
        throw LineError{QStringLiteral("\"%1\" must be a number of 0 or more").arg(name)};
    return v.toDouble();
}

QDate DateField(const QJsonObject& o, const QString& name, const QDate& otherwise)
{
    const QJsonValue v = o.value(name);
    if (v.isUndefined() || v.isNull())
        return otherwise;
    const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
    if (!v.isString() || !d.isValid())
        throw LineError{QStringLiteral("\"%1\" must be a day written YYYY-MM-DD").arg(name)};
    return d;
}

// The entry as the receipt screen would hold it for the line's visit.
ReceiptEntry EntryOf(const Database& db, const Session& session, const QJsonObject& o,
                     const QDate& today)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!kFields.contains(it.key()))
            throw LineError{QStringLiteral("unknown field \"%1\"").arg(it.key())};
    std::optional<qint64> id;
    if (o.contains(QStringLiteral("booking_id"))) {
        id = static_cast<qint64>(NumberField(o, QStringLiteral("booking_id")));
    } else if (o.contains(QStringLiteral("reg_no"))) {
        const QDate day = DateField(o, QStringLiteral("booking_date"), today);
        id = Receipts::FindVisit(db, day,
                                 static_cast<qint64>(NumberField(o, QStringLiteral("reg_no"))));
    } else {
        throw LineError{QStringLiteral("name the visit by \"booking_id\" or \"reg_no\"")};
    }
    const std::optional<frontdesk::VisitDues> dues = id ? Receipts::Dues(db, *id) : std::nullopt;
    if (!dues)
        throw LineError{QStringLiteral("no such visit")};
    if (!o.contains(QStringLiteral("paid")))
        throw LineError{QStringLiteral("\"paid\" is missing")};

    ReceiptEntry e;
    e.bookingId = dues->bookingId;
    e.regNo = QString::number(dues->regNo);
    e.bookingDate = dues->dated;
    e.dated = DateField(o, QStringLiteral("date"), today);
    e.total = dues->balance;
    e.discountBy = o.value(QStringLiteral("discount_by")).toString(QStringLiteral("Lab"));
    if (e.discountBy != QLatin1String("Lab") && e.discountBy != QLatin1String("Doctor"))
        throw LineError{QStringLiteral("\"discount_by\" must be \"Lab\" or \"Doctor\"")};
    if (o.contains(QStringLiteral("discount_amount"))) {
        e.discountAmount = NumberField(o, QStringLiteral("discount_amount"));
        e.discountPercent = frontdesk::PercentOfDiscount(e.total, e.discountAmount);
    } else {
        e.discountPercent = NumberField(o, QStringLiteral("discount_percent"));
        if (const auto problem = frontdesk::PercentProblem(e.discountPercent))
            throw LineError{*problem};
        e.discountAmount = frontdesk::DiscountOfPercent(e.total, e.discountPercent);
    }
    e.paid = QString::number(NumberField(o, QStringLiteral("paid")), 'g', 15);
    e.receiptNo = Receipts::ProposedNumber(db, session.financialSession);
    e.receiptCode = frontdesk::ReceiptCodeOf(session.financialSession.Tag, e.receiptNo);
    return e;
}

class ReceiptCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("receipt"); }
    QString summary() const override
    {
        return QStringLiteral("take receipts read as JSON Lines from standard input: --home DIR");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home")}, {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo receipt [--home DIR] < receipts.jsonl\n"
                   "  Takes one receipt per line of standard input, each a JSON object:\n"
                   "    {\"booking_id\":12,\"paid\":450,\"discount_percent\":10,\n"
                   "     \"discount_by\":\"Lab\",\"date\":\"2026-12-13\"}\n"
                   "  The visit is named by \"booking_id\", or by \"reg_no\" with\n"
                   "  \"booking_date\" (today unless given). \"discount_amount\" may stand\n"
                   "  for \"discount_percent\"; \"date\" is the receipt date, today unless\n"
                   "  given. Each receipt is checked and saved as the receipt screen saves\n"
                   "  it: numbered in the active financial year, the visit's balance taken\n"
                   "  from its live receipts at the save, a payment above the net amount\n"
                   "  kept as Extra.\n"
                   "  Prints for each receipt: line number, BookingID, receipt number,\n"
                   "  paid, discount and Extra, separated by tabs. A line that cannot be\n"
                   "  saved is reported on standard error with its number and the reason;\n"
                   "  the other lines are still saved, and the exit status is 1.\n";
            return 0;
        }
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        if (!error.isEmpty()) {
            err << "zemlo receipt: " << error << "\n";
            return 2;
        }
        auto db = OpenLabDatabase(name(), opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;
        Session session;
        session.UserCode = kAdminUser;
        try {
            LoadSettings(*db, session);
        } catch (const DbError& e) {
            err << "zemlo receipt: " << e.description() << "\n";
            return 1;
        }
        const std::optional<FinancialSession> year = LoadFinancialSession(*db, 0);
        if (!year) {
            err << "zemlo receipt: no active financial year\n";
            return 1;
        }
        session.financialSession = *year;
        CollectingPrompter prompter;
        ScopedPrompter installed(prompter);

        const QDate today = QDate::currentDate();
        return TakeJsonLines(name(), err, [&](int lineNo, const QJsonObject& line) {
            prompter.Take();
            const ReceiptEntry entry = EntryOf(*db, session, line, today);
            ReceiptRecord saved;
            if (!Receipts::Save(*db, prompter, session, entry, &saved, today).saved) {
                const QString reason = prompter.Take();
                throw LineError{reason.isEmpty() ? QStringLiteral("not saved") : reason};
            }
            out << lineNo << '\t' << saved.bookingId << '\t' << saved.receiptCode << '\t'
                << saved.paid << '\t' << saved.discountAmount << '\t' << saved.extra << '\n';
            out.flush();
        });
    }
};

} // namespace

std::unique_ptr<Command> MakeReceiptCommand()
{
    return std::make_unique<ReceiptCommand>();
}

} // namespace zemlo::cli
