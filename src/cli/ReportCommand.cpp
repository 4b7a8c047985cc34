// `zemlo report`: the laboratory report of a visit, or of every complete
// visit of a day, written as PDF for mailing or archiving (VisitReports.h).
#include "Command.h"
#include "LabDatabase.h"
#include "NamedReports.h"
#include "Options.h"
#include "ProgramSettings.h"
#include "Prompter.h"
#include "VisitReports.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace zemlo::cli {

namespace {

// Chooses among three modes from the options: a menu report by --name, one visit's PDF by --visit,
// or every complete visit of a day by --date into --folder.
class ReportCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("report"); }
    QString summary() const override
    {
        return QStringLiteral("laboratory reports as PDF: --home DIR --visit ID [--pdf FILE], or "
                              "--date D [--centre C] --folder DIR, or a menu's report: --name "
                              "CAPTION --from D [--to D] --pdf FILE (--list names them)");
    }
    bool drawsPages() const override { return true; }

    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        // The options of all modes are accepted together; which combinations are allowed is
        // checked after parsing.
        Options opts({QStringLiteral("home"), QStringLiteral("visit"), QStringLiteral("pdf"),
                      QStringLiteral("date"), QStringLiteral("centre"), QStringLiteral("folder"),
                      QStringLiteral("name"), QStringLiteral("from"), QStringLiteral("to"),
                      QStringLiteral("doctor"), QStringLiteral("lab"), QStringLiteral("taker"),
                      QStringLiteral("location"), QStringLiteral("regno"), QStringLiteral("today")},
                     {QStringLiteral("help"), QStringLiteral("list"), QStringLiteral("monthly")});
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
                   "  template). The exit status is 1 when a report could not be written.\n"
                   "zemlo report [--home DIR] --name CAPTION [--from YYYY-MM-DD] [--to "
                   "YYYY-MM-DD]\n"
                   "             [--centre C ...] [--doctor D ...] [--lab L] [--taker T]\n"
                   "             [--location L] [--regno N] [--monthly] [--today YYYY-MM-DD]\n"
                   "             --pdf FILE\n"
                   "zemlo report --list\n"
                   "  Writes a report of the Reports, Account Reports or List menu as PDF.\n"
                   "  CAPTION is the menu's caption (\"Day Collection\"; the & left out, case\n"
                   "  and surrounding blanks ignored); --list prints the captions with their\n"
                   "  templates and what they ask. --to defaults to --from. The centre-wise\n"
                   "  questions are answered \"all\" unless --centre is given; --centre,\n"
                   "  --doctor and --lab pick rows of the report's look-up list by code or\n"
                   "  name and may be repeated where the report takes several. --monthly\n"
                   "  answers the collection summary's daily-or-monthly question. --regno is\n"
                   "  the starting registration number of \"Test Wise Patient Summery\" (0).\n"
                   "  A report without rows writes nothing and exits 1 with its message.\n";
            return 0;
        }
        // Answered before the positional and mode checks, so --list with stray words still lists.
        if (parsed && opts.has(QStringLiteral("list"))) {
            ListNamedReports(out);
            return 0;
        }
        if (parsed && !opts.positional().isEmpty())
            error = QStringLiteral("unexpected arguments");
        // --name hands all options to RunNamedReport before the --visit/--date checks below, and
        // its status is returned unchanged.
        if (error.isEmpty() && opts.has(QStringLiteral("name")))
            return RunNamedReport(opts, out, err);
        const bool byVisit = opts.has(QStringLiteral("visit"));
        const bool byDay = opts.has(QStringLiteral("date"));
        // The equality covers both neither and both: --visit 5 together with --date is refused
        // like a call naming no mode.
        if (error.isEmpty() && byVisit == byDay)
            error = QStringLiteral("name either --visit ID or --date YYYY-MM-DD");
        // Each check runs only while `error` is empty, so the first problem found is the one
        // reported.
        if (error.isEmpty() && byVisit &&
            (opts.has(QStringLiteral("centre")) || opts.has(QStringLiteral("folder"))))
            error = QStringLiteral("--centre and --folder go with --date");
        if (error.isEmpty() && byDay && opts.has(QStringLiteral("pdf")))
            error = QStringLiteral("--pdf goes with --visit; --date writes into --folder");
        if (error.isEmpty() && byDay && opts.value(QStringLiteral("folder")).trimmed().isEmpty())
            error = QStringLiteral("--date needs --folder DIR");
        qint64 visitId = 0;
        if (error.isEmpty() && byVisit) {
            // byVisit guarantees the option is present, so the fallback 0 is never used; the low
            // bound 1 makes --visit 0 or a negative id fail with status 2.
            const auto id = opts.number(QStringLiteral("visit"), 0, 1,
                                        std::numeric_limits<qint64>::max(), &error);
            visitId = id.value_or(0);
        }
        QDate day;
        if (error.isEmpty() && byDay) {
            // Only the ISO form is accepted; an impossible day such as 2026-02-30 parses as
            // invalid and gets the same error.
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
        // Paths are resolved from the same --home value that the database was opened with.
        const PathValues paths = ResolvePaths(ResolveHome(home));
        Session session;
        session.UserCode = kAdminUser;
        try {
            LoadSettings(*db, session);
        } catch (const DbError& e) {
            err << "zemlo report: " << e.description() << "\n";
            return 1;
        }
        // Database errors thrown while printing end the run with status 1.
        try {
            if (byVisit)
                return OneVisit(*db, session, paths, visitId, opts.value(QStringLiteral("pdf")),
                                out, err);
            return OneDay(*db, session, paths, day, opts.value(QStringLiteral("centre")).trimmed(),
                          opts.value(QStringLiteral("folder")), out, err);
        } catch (const DbError& e) {
            err << "zemlo report: " << e.description() << "\n";
            return 1;
        }
    }

private:
    static int OneVisit(Database& db, const Session& session, const PathValues& paths, qint64 id,
                        const QString& pdf, QTextStream& out, QTextStream& err)
    {
        const std::optional<VisitFacts> visit = FindVisit(db, id);
        // An id with no visit is an ordinary failure, status 1, not an options error.
        if (!visit) {
            err << "zemlo report: there is no visit " << id << "\n";
            return 1;
        }
        // Without --pdf the file goes into TempAllFolder under the name FileStem builds; a given
        // --pdf is made absolute against the current directory.
        const QString file =
            pdf.trimmed().isEmpty()
                ? QDir(paths.TempAllFolder).filePath(FileStem(*visit) + QStringLiteral(".pdf"))
                : QFileInfo(pdf).absoluteFilePath();
        const VisitPrint done = PrintVisit(db, session, paths, *visit, file);
        // A reason is shown whether or not the print succeeded; only `printed` decides the status.
        if (!done.reason.isEmpty())
            err << "zemlo report: visit " << id << ": " << done.reason << "\n";
        if (!done.printed)
            return 1;
        // Several paths can come back, one per written file, and each is printed on a line of its
        // own.
        for (const QString& f : done.files)
            out << f << "\n";
        return 0;
    }

    static int OneDay(Database& db, const Session& session, const PathValues& paths,
                      const QDate& day, const QString& centre, const QString& folder,
                      QTextStream& out, QTextStream& err)
    {
        // mkpath also answers true for a folder that already exists, so only a failure to create
        // it stops the run.
        if (!QDir().mkpath(folder)) {
            err << "zemlo report: cannot make the folder " << folder << "\n";
            return 1;
        }
        int printed = 0;
        int skipped = 0;
        int failed = 0;
        // PrintDay calls back once per visit; every outcome writes BookingID and registration
        // number first, and only failures also go to the error stream.
        PrintDay(db, session, paths, day, centre, folder, [&](const DayLine& line) {
            out << line.visit.bookingId << '\t' << line.visit.regNo << '\t';
            switch (line.outcome) {
            case DayLine::Outcome::Printed:
                // Only the file name is printed, as every file lies in --folder.
                out << QFileInfo(line.text).fileName() << '\n';
                ++printed;
                break;
            case DayLine::Outcome::Skipped:
                out << "skipped: " << line.text << '\n';
                ++skipped;
                break;
            case DayLine::Outcome::Failed:
                out << "failed: " << line.text << '\n';
                err << "zemlo report: visit " << line.visit.bookingId << ": " << line.text << "\n";
                ++failed;
                break;
            }
            out.flush();
        });
        out << printed << " reports written, " << skipped << " visits skipped";
        if (failed > 0)
            out << ", " << failed << " failed";
        out << "\n";
        // Skipped visits do not affect the status; e.g. 3 written and 2 skipped prints "3 reports
        // written, 2 visits skipped" and answers 0, while one failure makes it 1.
        return failed > 0 ? 1 : 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeReportCommand()
{
    return std::make_unique<ReportCommand>();
}

} // namespace zemlo::cli
