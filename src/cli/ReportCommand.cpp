// `zemlo report`: the laboratory report of a visit, or of every complete
// visit of a day, written as PDF for mailing or archiving. It prints
// through the same query, template choice and marks as the printing
// screens: a visit is marked printed (its items and its one Work row) only
// after its report was written.
//
// A visit's special groups (tests with a special template of their own)
// are written to files of their own first; the main report then leaves out
// the groups that printed, so no result prints nowhere.
#include "Command.h"
#include "LabDatabase.h"
#include "LabReportChecks.h"
#include "LabReportPrinting.h"
#include "LabReportQuery.h"
#include "Options.h"
#include "ProgramSettings.h"
#include "ReportError.h"
#include "Session.h"

#include "JsonLines.h" // CollectingPrompter

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <limits>
#include <optional>

namespace zemlo::cli {

namespace {

using reporting::LabReportPrinter;

const QString kNotReady = QStringLiteral("Report Not Ready to Print ");
const QString kNoTemplate = QStringLiteral("Centre Report File Not Found");

struct VisitFacts
{
    qint64 bookingId = 0;
    QDate dated;
    QString regNo;
    QString centreCode;
};

std::optional<VisitFacts> FindVisit(const Database& db, qint64 bookingId)
{
    QSqlQuery q =
        db.Exec(QStringLiteral(
                    "SELECT BookingID, Dated, RegNo, CentreCode FROM Booking WHERE BookingID = ?"),
                {bookingId});
    if (!q.next())
        return std::nullopt;
    return VisitFacts{q.value(0).toLongLong(), q.value(1).toDate(), q.value(2).toString().trimmed(),
                      q.value(3).toString().trimmed()};
}

// The visits of a day (of one centre, or of all), in registration order.
std::vector<VisitFacts> VisitsOfDay(const Database& db, const QDate& day, const QString& centre)
{
    QString sql = QStringLiteral("SELECT BookingID, Dated, RegNo, CentreCode FROM Booking "
                                 "WHERE Dated = ?");
    QVariantList params{db.Bindable(day)};
    if (!centre.isEmpty()) {
        sql += QStringLiteral(" AND UPPER(CentreCode) = UPPER(?)");
        params << centre;
    }
    sql += QStringLiteral(" ORDER BY RegNo, BookingID");
    std::vector<VisitFacts> visits;
    QSqlQuery q = db.Exec(sql, params);
    while (q.next())
        visits.push_back({q.value(0).toLongLong(), q.value(1).toDate(),
                          q.value(2).toString().trimmed(), q.value(3).toString().trimmed()});
    return visits;
}

// A booked test of the visit whose results are not complete yet.
bool HasIncompleteTests(const Database& db, qint64 bookingId)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT COUNT(*) FROM BookingItem WHERE BookingID = ? AND "
                                         "COALESCE(IsOk, 0) = 0"),
                          {bookingId});
    return q.next() && q.value(0).toLongLong() > 0;
}

// "2026-12-13-R12-B345": the day, the registration number and the visit.
QString FileStem(const VisitFacts& v)
{
    QString reg = v.regNo;
    reg.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    return QStringLiteral("%1-R%2-B%3")
        .arg(v.dated.isValid() ? v.dated.toString(Qt::ISODate) : QStringLiteral("undated"),
             reg.isEmpty() ? QStringLiteral("0") : reg)
        .arg(v.bookingId);
}

// "report.pdf" and "HAEMATOLOGY" give "report-HAEMATOLOGY.pdf".
QString GroupFile(const QString& mainFile, const QString& groupName)
{
    QString group = groupName.trimmed();
    group.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    const QFileInfo info(mainFile);
    return info.dir().filePath(
        QStringLiteral("%1-%2.%3")
            .arg(info.completeBaseName(), group.isEmpty() ? QStringLiteral("group") : group,
                 info.suffix().isEmpty() ? QStringLiteral("pdf") : info.suffix()));
}

// What printing one visit came to: the files written, or why not.
struct VisitPrint
{
    bool printed = false;
    bool refused = false; // not ready, no template: the visit was left alone
    QString reason;
    QStringList files;
};

class VisitPrinter
{
public:
    VisitPrinter(Database& db, const Session& session, const PathValues& paths,
                 CollectingPrompter& prompter)
        : m_db(db), m_session(session), m_paths(paths), m_prompter(prompter)
    {
    }

    VisitPrint Print(const VisitFacts& v, const QString& file)
    {
        VisitPrint out;
        if (!reporting::ValidPrint(m_db, v.bookingId))
            return Refuse(kNotReady);
        const QString main = reporting::MainReportTemplate(m_db, m_session, v.bookingId);
        if (main.isEmpty())
            return Refuse(
                QStringLiteral("%1: the centre \"%2\" names no report template")
                    .arg(kNoTemplate, v.centreCode.isEmpty() ? QStringLiteral("?") : v.centreCode));

        const bool sequence = m_session.Settings.On(QStringLiteral("TEST RESULT SEQUENCE"));
        LabReportPrinter printer(m_db, m_session, m_paths);

        // Special groups first, each on its own template and file; a group
        // leaves the main report only when it printed.
        QList<qint64> printedGroups;
        for (const reporting::SpecialGroup& g : reporting::SpecialGroups(m_db, v.bookingId)) {
            if (g.templateName.isEmpty())
                continue;
            const QString query = reporting::GroupReportQuery(v.bookingId, g.groupId, sequence);
            if (!reporting::ISReportReady(m_db, query))
                continue;
            const QString groupFile = GroupFile(file, g.groupName);
            try {
                printer.Renderer().SetPrintToFile(groupFile);
                printer.Renderer().ShowReport(g.templateName, query, m_paths.ReportFolder, true);
                printedGroups << g.groupId;
                out.files << groupFile;
            } catch (const report::ReportError& e) {
                out.reason = QStringLiteral("%1 (%2) stays in the main report: %3")
                                 .arg(g.groupName, g.templateName, e.description());
            }
        }

        // The designed report ("TestResultDesigned") prints as the screens
        // print it: the printer turns it into "TR" over the designed rows.
        reporting::LabReportFilter filter;
        filter.bookingIds = {v.bookingId};
        filter.excludedGroups = printedGroups;
        filter.testResultSequence = sequence;
        const QString query = reporting::ReportQuery(filter);

        m_prompter.Take();
        if (reporting::ISReportReady(m_db, query)) {
            printer.Renderer().SetPrintToFile(file);
            if (!printer.PrintAndMark(main, query, {v.bookingId})) {
                out.reason = Joined(out.reason, m_prompter.Take());
                if (out.reason.isEmpty())
                    out.reason = QStringLiteral("not printed");
                return out;
            }
            out.files.prepend(file);
        } else if (!printedGroups.isEmpty()) {
            // Every result printed on a special template: mark the visit.
            try {
                reporting::MarkPrinted(m_db, {v.bookingId}, {}, m_session.UserCode,
                                       QDate::currentDate());
            } catch (const DbError& e) {
                out.reason = Joined(out.reason, e.description());
                return out;
            }
        } else {
            return Refuse(kNotReady);
        }
        out.printed = true;
        return out;
    }

private:
    static VisitPrint Refuse(const QString& reason)
    {
        VisitPrint out;
        out.refused = true;
        out.reason = reason;
        return out;
    }
    static QString Joined(const QString& a, const QString& b)
    {
        return a.isEmpty() ? b : b.isEmpty() ? a : a + QStringLiteral("; ") + b;
    }

    Database& m_db;
    const Session& m_session;
    const PathValues& m_paths;
    CollectingPrompter& m_prompter;
};

class ReportCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("report"); }
    QString summary() const override
    {
        return QStringLiteral("laboratory reports as PDF: --home DIR --visit ID [--pdf FILE], or "
                              "--date D [--centre C] --folder DIR");
    }
    bool drawsPages() const override { return true; }

    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("visit"), QStringLiteral("pdf"),
                      QStringLiteral("date"), QStringLiteral("centre"), QStringLiteral("folder")},
                     {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo report [--home DIR] --visit ID [--pdf FILE]\n"
                   "zemlo report [--home DIR] --date YYYY-MM-DD [--centre CODE] --folder DIR\n"
                   "  Writes the laboratory report of a visit as PDF, laid out by the template\n"
                   "  of the visit's centre (or the designed report when the laboratory uses\n"
                   "  it), and marks the visit printed afterwards, as the printing screens do.\n"
                   "  Without --pdf the file goes to temp/All of the home, named after the\n"
                   "  day, the registration number and the visit (2026-12-13-R12-B345.pdf).\n"
                   "  Tests with a special template of their own are written beside it, the\n"
                   "  group's name added to the file name, and left out of the main report.\n"
                   "  A visit without stored results is refused with \"Report Not Ready to\n"
                   "  Print \", one whose centre names no template with \"Centre Report File\n"
                   "  Not Found\"; the exit status is then 1.\n"
                   "  --date writes one PDF per complete visit of the day (of the centre, when\n"
                   "  given) into the folder and prints a line for each visit: its BookingID,\n"
                   "  registration number and file, or why it was skipped (results not\n"
                   "  complete, not ready, a special report to print from result entry, no\n"
                   "  template). The exit status is 1 when a report could not be written.\n";
            return 0;
        }
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        const bool byVisit = opts.has(QStringLiteral("visit"));
        const bool byDay = opts.has(QStringLiteral("date"));
        if (error.isEmpty() && byVisit == byDay)
            error = QStringLiteral("name either --visit ID or --date YYYY-MM-DD");
        if (error.isEmpty() && byVisit &&
            (opts.has(QStringLiteral("centre")) || opts.has(QStringLiteral("folder"))))
            error = QStringLiteral("--centre and --folder go with --date");
        if (error.isEmpty() && byDay && opts.has(QStringLiteral("pdf")))
            error = QStringLiteral("--pdf goes with --visit; --date writes into --folder");
        if (error.isEmpty() && byDay && opts.value(QStringLiteral("folder")).trimmed().isEmpty())
            error = QStringLiteral("--date needs --folder DIR");
        qint64 visitId = 0;
        if (error.isEmpty() && byVisit) {
            const auto id = opts.number(QStringLiteral("visit"), 0, 1,
                                        std::numeric_limits<qint64>::max(), &error);
            visitId = id.value_or(0);
        }
        QDate day;
        if (error.isEmpty() && byDay) {
            day = QDate::fromString(opts.value(QStringLiteral("date")).trimmed(), Qt::ISODate);
            if (!day.isValid())
                error = QStringLiteral("--date needs a day written YYYY-MM-DD");
        }
        if (!error.isEmpty()) {
            err << "zemlo report: " << error << "\n";
            return 2;
        }

        const QString home = opts.value(QStringLiteral("home"));
        auto db = OpenLabDatabase(name(), home, err);
        if (!db)
            return 1;
        const PathValues paths = ResolvePaths(ResolveHome(home));
        Session session;
        session.UserCode = kAdminUser;
        try {
            LoadSettings(*db, session);
        } catch (const DbError& e) {
            err << "zemlo report: " << e.description() << "\n";
            return 1;
        }
        CollectingPrompter prompter;
        ScopedPrompter installed(prompter);
        VisitPrinter printer(*db, session, paths, prompter);

        try {
            if (byVisit)
                return OneVisit(*db, printer, visitId, opts.value(QStringLiteral("pdf")), paths,
                                out, err);
            return OneDay(*db, printer, day, opts.value(QStringLiteral("centre")).trimmed(),
                          opts.value(QStringLiteral("folder")), out, err);
        } catch (const DbError& e) {
            err << "zemlo report: " << e.description() << "\n";
            return 1;
        }
    }

private:
    static int OneVisit(Database& db, VisitPrinter& printer, qint64 id, const QString& pdf,
                        const PathValues& paths, QTextStream& out, QTextStream& err)
    {
        const std::optional<VisitFacts> visit = FindVisit(db, id);
        if (!visit) {
            err << "zemlo report: there is no visit " << id << "\n";
            return 1;
        }
        const QString file =
            pdf.trimmed().isEmpty()
                ? QDir(paths.TempAllFolder).filePath(FileStem(*visit) + QStringLiteral(".pdf"))
                : QFileInfo(pdf).absoluteFilePath();
        const VisitPrint done = printer.Print(*visit, file);
        if (!done.printed) {
            err << "zemlo report: visit " << id << ": " << done.reason << "\n";
            return 1;
        }
        if (!done.reason.isEmpty())
            err << "zemlo report: visit " << id << ": " << done.reason << "\n";
        for (const QString& f : done.files)
            out << f << "\n";
        return 0;
    }

    static int OneDay(Database& db, VisitPrinter& printer, const QDate& day, const QString& centre,
                      const QString& folder, QTextStream& out, QTextStream& err)
    {
        if (!QDir().mkpath(folder)) {
            err << "zemlo report: cannot make the folder " << folder << "\n";
            return 1;
        }
        const QDir into(QFileInfo(folder).absoluteFilePath());
        int printed = 0;
        int skipped = 0;
        int failed = 0;
        for (const VisitFacts& v : VisitsOfDay(db, day, centre)) {
            out << v.bookingId << '\t' << v.regNo << '\t';
            QString skip;
            if (HasIncompleteTests(db, v.bookingId))
                skip = QStringLiteral("results not complete");
            else if (reporting::IsSpecialReport(db, v.bookingId))
                skip = QStringLiteral("a special report: print it from result entry");
            if (!skip.isEmpty()) {
                out << "skipped: " << skip << '\n';
                ++skipped;
                continue;
            }
            const VisitPrint done =
                printer.Print(v, into.filePath(FileStem(v) + QStringLiteral(".pdf")));
            if (done.printed) {
                out << QFileInfo(done.files.value(0)).fileName() << '\n';
                ++printed;
            } else if (done.refused) {
                out << "skipped: " << done.reason << '\n';
                ++skipped;
            } else {
                out << "failed: " << done.reason << '\n';
                err << "zemlo report: visit " << v.bookingId << ": " << done.reason << "\n";
                ++failed;
            }
            out.flush();
        }
        out << printed << " reports written, " << skipped << " visits skipped";
        if (failed > 0)
            out << ", " << failed << " failed";
        out << "\n";
        return failed > 0 ? 1 : 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeReportCommand()
{
    return std::make_unique<ReportCommand>();
}

} // namespace zemlo::cli
