// `zemlo book`: visits from JSON Lines on standard input, one visit per
// line, booked through the booking rules (each visit whole or not at all;
// a few hundred visits share a commit, see SaveBatch).
#include "Booking.h"
#include "Command.h"
#include "JsonLines.h"
#include "LabDatabase.h"
#include "Options.h"
#include "ProfileOverlap.h"
#include "ProgramSettings.h"
#include "Schema.h"

#include <QSqlQuery>

namespace zemlo::cli {

namespace {

using frontdesk::Booking;
using frontdesk::BookingEntry;
using frontdesk::CodeEntry;
using frontdesk::ProfileOverlap;

// Fills the entry from one line, checked by the rules of BookFields();
// throws LineError.
void FillEntry(const Database& db, Booking& booking, const QJsonObject& o, const QDate& today)
{
    // Every field is read through FieldValues under the rules of BookFields(), with today given
    // for the limits of the date.
    const FieldValues f(o, BookFields(), today);
    BookingEntry& e = booking.entry();
    // Without "date" the entry keeps the date it had before the call.
    if (const std::optional<QDate> d = f.day(QStringLiteral("date")))
        e.dated = *d;
    const QString centre = f.text(QStringLiteral("centre"));
    // An empty centre leaves the entry's default centre in place; a given one is upper-cased.
    if (!centre.isEmpty())
        e.centreCode = centre.toUpper();
    const QString sex = f.text(QStringLiteral("sex"));
    const QString prefix = f.text(QStringLiteral("prefix"));
    // A prefix takes its sex from its row in the prefix table, matched without regard to case. An
    // explicit "sex" further down still overrides it.
    if (!prefix.isEmpty()) {
        e.prefix = prefix;
        QSqlQuery q = db.Exec(QStringLiteral("SELECT Sex FROM prefix WHERE UPPER(prefix) = ?"),
                              {prefix.toUpper()});
        if (q.next() && !q.value(0).toString().isEmpty())
            e.sex = q.value(0).toString();
    } else if (!sex.isEmpty()) {
        // No prefix given: the first one of the patient's sex, not the
        // list's first ("Mr." before a woman's name).
        QSqlQuery q = db.Exec(QStringLiteral("SELECT prefix FROM prefix WHERE UPPER(Sex) = ?"),
                              {sex.toUpper()});
        if (q.next())
            e.prefix = q.value(0).toString();
    }
    e.patient = f.text(QStringLiteral("patient"));
    // "patient" is the one text field that must not be empty.
    if (e.patient.isEmpty())
        throw LineError{QStringLiteral("\"patient\" is missing")};
    if (!sex.isEmpty())
        e.sex = sex;
    // Missing ages count as 0.
    e.ageYear = static_cast<int>(f.whole(QStringLiteral("age_years")).value_or(0));
    e.ageMonth = static_cast<int>(f.whole(QStringLiteral("age_months")).value_or(0));
    e.ageDay = static_cast<int>(f.whole(QStringLiteral("age_days")).value_or(0));
    const QString doctor = f.text(QStringLiteral("doctor")).toUpper();
    if (!doctor.isEmpty()) {
        // The code is matched without regard to case. If two doctors share it, ORDER BY DoctorID
        // makes the lowest DoctorID win.
        QSqlQuery q = db.Exec(QStringLiteral("SELECT DoctorID, DoctorCode, Doctor FROM Doctor "
                                             "WHERE UPPER(DoctorCode) = ? ORDER BY DoctorID"),
                              {doctor});
        if (!q.next())
            throw LineError{QStringLiteral("unknown doctor code \"%1\"").arg(doctor)};
        e.doctorId = q.value(0).toLongLong();
        e.doctorCode = q.value(1).toString();
        e.doctor = q.value(2).toString();
    }
    e.mob = f.text(QStringLiteral("mobile"));
    e.email = f.text(QStringLiteral("email"));
    e.careOf = f.text(QStringLiteral("record_no")).toUpper();
    // This is 0 when "cr_no" is absent, the case in which a visit gets a new CR No.
    e.crNo = f.whole(QStringLiteral("cr_no")).value_or(0);
    e.sample = f.text(QStringLiteral("sample"));
    e.sampleBy = f.text(QStringLiteral("sample_by"));
    // A missing charge counts as 0. An amount Money::FromDouble rejects becomes an empty Money
    // instead of failing the line.
    e.collCharges =
        Money::FromDouble(f.amount(QStringLiteral("charges")).value_or(0)).value_or(Money());

    const QStringList tests = f.codes(QStringLiteral("tests"));
    if (tests.isEmpty())
        throw LineError{QStringLiteral("\"tests\" must list at least one test code")};
    for (const QString& code : tests) {
        // Each code is entered at index e.rows.size(), the row after the last one entered.
        switch (booking.EnterTestCode(e.rows.size(), code)) {
        case CodeEntry::Priced:
            break;
        case CodeEntry::AlreadyBooked:
            // A code listed twice fails the whole line rather than being booked once.
            throw LineError{QStringLiteral("test \"%1\" is listed twice").arg(code)};
        case CodeEntry::InProfile:
            // The message names the overlap when ProfileOverlap finds one, and falls back to the
            // bare code otherwise.
            throw LineError{ProfileOverlap(db, code, e.rows, e.rows.size()).value_or(code)};
        case CodeEntry::NotFound:
        case CodeEntry::NotValid:
        case CodeEntry::Empty:
            // A missing, invalid or empty code is reported the same way, as an unknown code.
            throw LineError{QStringLiteral("unknown test code \"%1\"").arg(code)};
        }
    }
}

class BookCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("book"); }
    QString summary() const override
    {
        return QStringLiteral("book visits read as JSON Lines: [--home DIR] [--database URL] "
                              "[FILE]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("database")},
                     {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo book [--home DIR] [--database URL] [FILE.jsonl]\n"
                   "  Books one visit per line of FILE (standard input when none or \"-\"),\n"
                   "  each a JSON object:\n"
                   "    {\"date\":\"2026-12-13\",\"centre\":\"LAB\",\"prefix\":\"Mr.\",\n"
                   "     \"patient\":\"RAVI KUMAR\",\"sex\":\"M\",\"age_years\":34,\n"
                   "     \"age_months\":0,\"age_days\":0,\"doctor\":\"D001\",\n"
                   "     \"tests\":[\"CBC\",\"LFT\"],\"mobile\":\"9800000000\",\"email\":\"\",\n"
                   "     \"record_no\":\"\",\"cr_no\":\"\",\"sample\":\"\",\"sample_by\":\"\",\n"
                   "     \"charges\":0}\n"
                   "  Only \"patient\" and \"tests\" are needed; the others default as on the\n"
                   "  booking screen (today, centre LAB, the first prefix, sex M; without a\n"
                   "  prefix, the first prefix of the sex given). Fields are checked as the\n"
                   "  screen checks them: texts within their column and without control\n"
                   "  characters, sex M or F, ages 0-150 years, 0-11 months, 0-31 days,\n"
                   "  the date from 1980-01-01 to a year ahead, cr_no a whole number (or\n"
                   "  its digits as text), charges from 0 to 1000000000 with at most two\n"
                   "  decimals. Each visit is priced, numbered and saved as the booking screen\n"
                   "  saves it, whole or not at all; visits are committed a few hundred at a\n"
                   "  time (at most about a second's worth), so an interrupted run leaves\n"
                   "  whole visits, each printed line a stored one. A visit without a CR No\n"
                   "  gets a new one.\n"
                   "  Prints for each visit booked: line number, BookingID, Lab Reg. No,\n"
                   "  Centre No, amount and the doctor's cut, separated by tabs. A line that\n"
                   "  cannot be booked is reported on standard error as FILE:LINE: reason\n"
                   "  (FILE <stdin> for standard input); the other lines are still booked,\n"
                   "  and the exit status is 1. --database opens that database "
                   "(postgresql://user@host:port/name\n"
                   "  or a file) instead of the one of the installation in DIR.\n";
            return 0;
        }
        // The input is one file or none; none means standard input.
        if (parsed && opts.positional().size() > 1)
            error = QStringLiteral("name one file at most");
        if (!error.isEmpty()) {
            err << "zemlo book: " << error << "\n";
            return 2;
        }
        QFile input;
        // An empty name means the input could not be opened. OpenJsonLines was handed err for the
        // message, and the command exits with 1.
        const QString inputName = OpenJsonLines(name(), opts.positional().value(0), input, err);
        if (inputName.isEmpty())
            return 1;
        // --database takes precedence over --home.
        auto db = opts.has(QStringLiteral("database"))
                      ? OpenLabDatabaseAt(name(), opts.value(QStringLiteral("database")), err)
                      : OpenLabDatabase(name(), opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;

        Session session;
        // Bookings run under the admin user's code. LoadSettings fills the session from the
        // database before Booking is built from it, and a failure there stops the run with 1.
        session.UserCode = kAdminUser;
        try {
            LoadSettings(*db, session);
        } catch (const DbError& e) {
            err << "zemlo book: " << e.description() << "\n";
            return 1;
        }
        // "Please check your entries" follows the reason; the reason is enough.
        CollectingPrompter prompter({QStringLiteral("Please check your entries")});
        ScopedPrompter installed(prompter);
        Booking booking(*db, session);
        booking.Refresh();

        const QDate today = QDate::currentDate();
        // Saves share commits through this batch. TakeJsonLines is given it, so the commits fall
        // between lines.
        SaveBatch batch(*db);
        return TakeJsonLines(
            input, inputName, err, batch, [&](int lineNo, const QJsonObject& line) {
                // Each line is a new visit on today's date unless it names one.
                booking.Clear();
                booking.entry().dated = today;
                // This Take() discards anything an earlier line left, so the text read after a
                // failed Save belongs to this line alone.
                prompter.Take();
                FillEntry(*db, booking, line, today);
                // A Save that did not save turns the collected prompts into the line's error. With
                // no prompt at all, the reason is "not booked".
                if (!booking.Save().saved) {
                    const QString reason = prompter.Take();
                    throw LineError{reason.isEmpty() ? QStringLiteral("not booked") : reason};
                }
                // Printed once the visit's batch is committed: a printed line is
                // a stored visit.
                const frontdesk::SavedVisit v = booking.lastSaved();
                // v and lineNo are copied into the callback, because booking is cleared and reused
                // for the next line before the batch commits.
                return SaveBatch::Committed([&out, lineNo, v] {
                    out << lineNo << '\t' << v.bookingId << '\t' << v.regNo << '\t' << v.bookingCode
                        << '\t' << v.amount << '\t' << v.drCut.ToString() << '\n';
                    out.flush();
                });
            });
    }
};

} // namespace

std::unique_ptr<Command> MakeBookCommand()
{
    return std::make_unique<BookCommand>();
}

} // namespace zemlo::cli
