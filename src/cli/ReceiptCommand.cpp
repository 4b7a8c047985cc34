// `zemlo receipt`: money received for visits, read as JSON Lines from
// standard input, one receipt per line, saved through the receipt rules
// (each receipt whole or not at all, the number drawn in the transaction
// that stores it; a few hundred receipts share a commit).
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

// The entry as the receipt screen would hold it for the line's visit.
// The line is checked by the rules of ReceiptFields().
ReceiptEntry EntryOf(const Database& db, const Session& session, const QJsonObject& o,
                     const QDate& today)
{
    // Reads the JSON object by the rules of ReceiptFields(), with `today` handed over for the day
    // checks.
    const FieldValues f(o, ReceiptFields(), today);
    std::optional<qint64> id;
    // booking_id wins when both ways of naming the visit are given; reg_no is looked up on
    // booking_date, or on today when that field is absent.
    if (f.has(QStringLiteral("booking_id"))) {
        id = f.whole(QStringLiteral("booking_id"));
    } else if (f.has(QStringLiteral("reg_no"))) {
        const QDate day = f.day(QStringLiteral("booking_date")).value_or(today);
        // An unknown registration number leaves `id` empty, which ends at the "no such visit"
        // error below.
        id = Receipts::FindVisit(db, day, *f.whole(QStringLiteral("reg_no")));
    } else {
        throw LineError{QStringLiteral("name the visit by \"booking_id\" or \"reg_no\"")};
    }
    // Dues is asked only when an id was found, so an unresolved reg_no and a booking_id with no
    // visit both give the same "no such visit".
    const std::optional<frontdesk::VisitDues> dues = id ? Receipts::Dues(db, *id) : std::nullopt;
    if (!dues)
        throw LineError{QStringLiteral("no such visit")};
    // Checked after the visit, so a line lacking both a known visit and "paid" reports the visit
    // first.
    if (!f.has(QStringLiteral("paid")))
        throw LineError{QStringLiteral("\"paid\" is missing")};

    ReceiptEntry e;
    // Booking id, registration number and booking date come from the stored visit, not from the
    // line, so a line that named its visit by reg_no still records the BookingID.
    e.bookingId = dues->bookingId;
    e.regNo = QString::number(dues->regNo);
    e.bookingDate = dues->dated;
    e.dated = f.day(QStringLiteral("date")).value_or(today);
    // The total is the visit's outstanding balance, so a discount is worked on what is still owed.
    e.total = dues->balance;
    if (f.has(QStringLiteral("discount_by")))
        e.discountBy = f.text(QStringLiteral("discount_by"));
    // A given discount_amount takes precedence over discount_percent, and the percent is derived
    // from it; otherwise the amount is derived from the percent.
    if (f.has(QStringLiteral("discount_amount"))) {
        e.discountAmount = *f.amount(QStringLiteral("discount_amount"));
        e.discountPercent = frontdesk::PercentOfDiscount(e.total, e.discountAmount);
    } else {
        // Without either field the percent is 0; a percent that PercentProblem objects to rejects
        // the line with that message.
        e.discountPercent = f.amount(QStringLiteral("discount_percent")).value_or(0);
        if (const auto problem = frontdesk::PercentProblem(e.discountPercent))
            throw LineError{*problem};
        e.discountAmount = frontdesk::DiscountOfPercent(e.total, e.discountPercent);
    }
    // Two decimals at most, as checked: written so they read back exactly.
    e.paid = QString::number(*f.amount(QStringLiteral("paid")), 'f', 2);
    // The proposed number is drawn within the active financial year, and the receipt code is built
    // from that year's Tag and the number.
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
        return QStringLiteral("take receipts read as JSON Lines: [--home DIR] [FILE]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home")}, {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo receipt [--home DIR] [FILE.jsonl]\n"
                   "  Takes one receipt per line of FILE (standard input when none or \"-\"),\n"
                   "  each a JSON object:\n"
                   "    {\"booking_id\":12,\"paid\":450,\"discount_percent\":10,\n"
                   "     \"discount_by\":\"Lab\",\"date\":\"2026-12-13\"}\n"
                   "  The visit is named by \"booking_id\", or by \"reg_no\" with\n"
                   "  \"booking_date\" (today unless given). \"discount_amount\" may stand\n"
                   "  for \"discount_percent\"; \"date\" is the receipt date, today unless\n"
                   "  given. Each receipt is checked and saved as the receipt screen saves\n"
                   "  it (receipts are committed a few hundred at a time, each whole or not\n"
                   "  at all, each printed line a stored receipt): numbered in the active "
                   "financial year, the visit's balance taken\n"
                   "  from its live receipts at the save, a payment above the net amount\n"
                   "  kept as Extra. Fields are checked as the screen checks them: ids and\n"
                   "  numbers whole, from 1; amounts from 0 to 1000000000 and percentages\n"
                   "  from 0 to 100, with at most two decimals; days from 1980-01-01 to a\n"
                   "  year ahead; \"discount_by\" \"Lab\" or \"Doctor\".\n"
                   "  Prints for each receipt: line number, BookingID, receipt number,\n"
                   "  paid, discount and Extra, separated by tabs. A line that cannot be\n"
                   "  saved is reported on standard error as FILE:LINE: reason (FILE\n"
                   "  <stdin> for standard input); the other lines are still saved, and the\n"
                   "  exit status is 1.\n";
            return 0;
        }
        // Zero positional words is allowed and leaves the file name empty for OpenJsonLines; two
        // or more are refused with status 2.
        if (parsed && opts.positional().size() > 1)
            error = QStringLiteral("name one file at most");
        if (!error.isEmpty()) {
            err << "zemlo receipt: " << error << "\n";
            return 2;
        }
        QFile input;
        const QString inputName = OpenJsonLines(name(), opts.positional().value(0), input, err);
        // An empty answered name means the input could not be opened; OpenJsonLines had the error
        // stream to report why.
        if (inputName.isEmpty())
            return 1;
        auto db = OpenLabDatabase(name(), opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;
        // The run works as kAdminUser, and settings are loaded before the financial year so that
        // the session is complete before any line is read.
        Session session;
        session.UserCode = kAdminUser;
        try {
            LoadSettings(*db, session);
        } catch (const DbError& e) {
            err << "zemlo receipt: " << e.description() << "\n";
            return 1;
        }
        const std::optional<FinancialSession> year = LoadFinancialSession(*db, 0);
        // Without an active financial year no receipt number can be proposed, so the command stops
        // before reading input.
        if (!year) {
            err << "zemlo receipt: no active financial year\n";
            return 1;
        }
        session.financialSession = *year;
        // While `installed` lives, the collecting prompter is the installed one, so messages that
        // Save would show are gathered instead and can become the line's error.
        CollectingPrompter prompter;
        ScopedPrompter installed(prompter);

        const QDate today = QDate::currentDate();
        // SaveBatch groups the per-line saves into shared commits; TakeJsonLines drives it line by
        // line and reports a thrown LineError against its line while the other lines go on.
        SaveBatch batch(*db);
        return TakeJsonLines(
            input, inputName, err, batch, [&](int lineNo, const QJsonObject& line) {
                // Emptied first so that the reason read after a failed save holds this line's
                // messages only, not leftovers from the previous line.
                prompter.Take();
                const ReceiptEntry entry = EntryOf(*db, session, line, today);
                ReceiptRecord saved;
                if (!Receipts::Save(*db, prompter, session, entry, &saved, today).saved) {
                    const QString reason = prompter.Take();
                    throw LineError{reason.isEmpty() ? QStringLiteral("not saved") : reason};
                }
                // Printed once the receipt's batch is committed.
                return SaveBatch::Committed([&out, lineNo, saved] {
                    out << lineNo << '\t' << saved.bookingId << '\t' << saved.receiptCode << '\t'
                        << saved.paid << '\t' << saved.discountAmount << '\t' << saved.extra
                        << '\n';
                    // Flushed per receipt, so each printed line stands for a committed receipt
                    // even if the run stops later.
                    out.flush();
                });
            });
    }
};

} // namespace

std::unique_ptr<Command> MakeReceiptCommand()
{
    return std::make_unique<ReceiptCommand>();
}

} // namespace zemlo::cli
