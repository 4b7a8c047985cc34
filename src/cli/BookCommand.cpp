// `zemlo book`: visits from JSON Lines on standard input, one visit per
// line, booked through the booking rules (one transaction per visit).
#include "Booking.h"
#include "Command.h"
#include "JsonLines.h"
#include "LabDatabase.h"
#include "Options.h"
#include "ProfileOverlap.h"
#include "ProgramSettings.h"
#include "Schema.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <cmath>

namespace zemlo::cli {

namespace {

using frontdesk::Booking;
using frontdesk::BookingEntry;
using frontdesk::CodeEntry;
using frontdesk::ProfileOverlap;

const QStringList kFields = {
    QStringLiteral("date"),       QStringLiteral("centre"),   QStringLiteral("prefix"),
    QStringLiteral("patient"),    QStringLiteral("sex"),      QStringLiteral("age_years"),
    QStringLiteral("age_months"), QStringLiteral("age_days"), QStringLiteral("doctor"),
    QStringLiteral("tests"),      QStringLiteral("mobile"),   QStringLiteral("email"),
    QStringLiteral("record_no"),  QStringLiteral("cr_no"),    QStringLiteral("sample"),
    QStringLiteral("sample_by"),  QStringLiteral("charges"),
};

QString TextField(const QJsonObject& o, const QString& name)
{
    const QJsonValue v = o.value(name);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        throw LineError{QStringLiteral("\"%1\" must be a text").arg(name)};
    return v.toString().trimmed();
}

double NumberField(const QJsonObject& o, const QString& name, bool whole)
{
    const QJsonValue v = o.value(name);
    if (v.isUndefined() || v.isNull())
        return 0;
    const double n = v.toDouble(-1);
    if (!v.isDouble() || n < 0 || (whole && (n != std::floor(n) || n > 100000)))
        throw LineError{QStringLiteral("\"%1\" must be a %2 number of 0 or more")
                            .arg(name, whole ? QStringLiteral("whole") : QString())
                            .simplified()};
    return n;
}

// Fills the entry from one line; throws LineError.
void FillEntry(const Database& db, Booking& booking, const QJsonObject& o)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!kFields.contains(it.key()))
            throw LineError{QStringLiteral("unknown field \"%1\"").arg(it.key())};
    BookingEntry& e = booking.entry();
    const QString date = TextField(o, QStringLiteral("date"));
    if (!date.isEmpty()) {
        const QDate d = QDate::fromString(date, Qt::ISODate);
        if (!d.isValid())
            throw LineError{QStringLiteral("\"date\" must be a day written YYYY-MM-DD")};
        e.dated = d;
    }
    const QString centre = TextField(o, QStringLiteral("centre"));
    if (!centre.isEmpty())
        e.centreCode = centre.toUpper();
    const QString prefix = TextField(o, QStringLiteral("prefix"));
    if (!prefix.isEmpty()) {
        e.prefix = prefix;
        QSqlQuery q = db.Exec(QStringLiteral("SELECT Sex FROM prefix WHERE UPPER(prefix) = ?"),
                              {prefix.toUpper()});
        if (q.next() && !q.value(0).toString().isEmpty())
            e.sex = q.value(0).toString();
    }
    e.patient = TextField(o, QStringLiteral("patient"));
    if (e.patient.isEmpty())
        throw LineError{QStringLiteral("\"patient\" is missing")};
    const QString sex = TextField(o, QStringLiteral("sex"));
    if (!sex.isEmpty())
        e.sex = sex.toUpper();
    e.ageYear = static_cast<int>(NumberField(o, QStringLiteral("age_years"), true));
    e.ageMonth = static_cast<int>(NumberField(o, QStringLiteral("age_months"), true));
    e.ageDay = static_cast<int>(NumberField(o, QStringLiteral("age_days"), true));
    const QString doctor = TextField(o, QStringLiteral("doctor")).toUpper();
    if (!doctor.isEmpty()) {
        QSqlQuery q = db.Exec(QStringLiteral("SELECT DoctorID, DoctorCode, Doctor FROM Doctor "
                                             "WHERE UPPER(DoctorCode) = ? ORDER BY DoctorID"),
                              {doctor});
        if (!q.next())
            throw LineError{QStringLiteral("unknown doctor code \"%1\"").arg(doctor)};
        e.doctorId = q.value(0).toLongLong();
        e.doctorCode = q.value(1).toString();
        e.doctor = q.value(2).toString();
    }
    e.mob = TextField(o, QStringLiteral("mobile"));
    e.email = TextField(o, QStringLiteral("email"));
    e.careOf = TextField(o, QStringLiteral("record_no")).toUpper();
    const QJsonValue cr = o.value(QStringLiteral("cr_no"));
    if (cr.isDouble()) {
        e.crNo = static_cast<qint64>(NumberField(o, QStringLiteral("cr_no"), true));
    } else {
        const QString text = TextField(o, QStringLiteral("cr_no"));
        bool ok = text.isEmpty();
        if (!text.isEmpty())
            e.crNo = text.toLongLong(&ok);
        if (!ok || e.crNo < 0)
            throw LineError{QStringLiteral("\"cr_no\" must be a number")};
    }
    e.sample = TextField(o, QStringLiteral("sample"));
    e.sampleBy = TextField(o, QStringLiteral("sample_by"));
    e.collCharges =
        Money::FromDouble(NumberField(o, QStringLiteral("charges"), false)).value_or(Money());

    const QJsonValue tests = o.value(QStringLiteral("tests"));
    if (!tests.isArray() || tests.toArray().isEmpty())
        throw LineError{QStringLiteral("\"tests\" must list at least one test code")};
    for (const QJsonValue& t : tests.toArray()) {
        if (!t.isString() || t.toString().trimmed().isEmpty())
            throw LineError{QStringLiteral("\"tests\" must hold test codes")};
        const QString code = t.toString().trimmed();
        switch (booking.EnterTestCode(e.rows.size(), code)) {
        case CodeEntry::Priced:
            break;
        case CodeEntry::AlreadyBooked:
            throw LineError{QStringLiteral("test \"%1\" is listed twice").arg(code)};
        case CodeEntry::InProfile:
            throw LineError{ProfileOverlap(db, code, e.rows, e.rows.size()).value_or(code)};
        case CodeEntry::NotFound:
        case CodeEntry::NotValid:
        case CodeEntry::Empty:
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
        return QStringLiteral("book visits read as JSON Lines from standard input: --home DIR "
                              "[--database URL]");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("database")},
                     {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo book [--home DIR] [--database URL] < visits.jsonl\n"
                   "  Books one visit per line of standard input, each a JSON object:\n"
                   "    {\"date\":\"2026-12-13\",\"centre\":\"LAB\",\"prefix\":\"Mr.\",\n"
                   "     \"patient\":\"RAVI KUMAR\",\"sex\":\"M\",\"age_years\":34,\n"
                   "     \"age_months\":0,\"age_days\":0,\"doctor\":\"D001\",\n"
                   "     \"tests\":[\"CBC\",\"LFT\"],\"mobile\":\"9800000000\",\"email\":\"\",\n"
                   "     \"record_no\":\"\",\"cr_no\":\"\",\"sample\":\"\",\"sample_by\":\"\",\n"
                   "     \"charges\":0}\n"
                   "  Only \"patient\" and \"tests\" are needed; the others default as on the\n"
                   "  booking screen (today, centre LAB, the first prefix, sex M). Each visit\n"
                   "  is priced, numbered and saved in one transaction, as the booking\n"
                   "  screen saves it. A visit without a CR No gets a new one.\n"
                   "  Prints for each visit booked: line number, BookingID, Lab Reg. No,\n"
                   "  Centre No, amount and the doctor's cut, separated by tabs. A line that\n"
                   "  cannot be booked is reported on standard error with its number and\n"
                   "  the reason; the other lines are still booked, and the exit status is\n"
                   "  1. --database opens that database (postgresql://user@host:port/name\n"
                   "  or a file) instead of the one of the installation in DIR.\n";
            return 0;
        }
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        if (!error.isEmpty()) {
            err << "zemlo book: " << error << "\n";
            return 2;
        }
        auto db = opts.has(QStringLiteral("database"))
                      ? OpenLabDatabaseAt(name(), opts.value(QStringLiteral("database")), err)
                      : OpenLabDatabase(name(), opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;

        Session session;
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
        return TakeJsonLines(name(), err, [&](int lineNo, const QJsonObject& line) {
            // Each line is a new visit on today's date unless it names one.
            booking.Clear();
            booking.entry().dated = today;
            prompter.Take();
            FillEntry(*db, booking, line);
            if (!booking.Save().saved) {
                const QString reason = prompter.Take();
                throw LineError{reason.isEmpty() ? QStringLiteral("not booked") : reason};
            }
            const frontdesk::SavedVisit& v = booking.lastSaved();
            out << lineNo << '\t' << v.bookingId << '\t' << v.regNo << '\t' << v.bookingCode << '\t'
                << v.amount << '\t' << v.drCut.ToString() << '\n';
            out.flush();
        });
    }
};

} // namespace

std::unique_ptr<Command> MakeBookCommand()
{
    return std::make_unique<BookCommand>();
}

} // namespace zemlo::cli
