#include "VisitReports.h"

#include "JsonLines.h" // CollectingPrompter
#include "LabReportChecks.h"
#include "LabReportPrinting.h"
#include "LabReportQuery.h"
#include "ReportError.h"
#include "SaveBatch.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace zemlo::cli {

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

QString FileStem(const VisitFacts& v)
{
    QString reg = v.regNo;
    reg.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    return QStringLiteral("%1-R%2-B%3")
        .arg(v.dated.isValid() ? v.dated.toString(Qt::ISODate) : QStringLiteral("undated"),
             reg.isEmpty() ? QStringLiteral("0") : reg)
        .arg(v.bookingId);
}

namespace {

using reporting::LabReportPrinter;

const QString kNotReady = QStringLiteral("Report Not Ready to Print ");
const QString kNoTemplate = QStringLiteral("Centre Report File Not Found");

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

class VisitPrinter
{
public:
    VisitPrinter(Database& db, const Session& session, const PathValues& paths)
        : m_db(db), m_session(session), m_paths(paths), m_printer(db, session, paths)
    {
    }

    VisitPrint Print(const VisitFacts& v, const QString& file)
    {
        // What the printer tells the operator becomes the visit's reason.
        CollectingPrompter prompter;
        ScopedPrompter installed(prompter);
        VisitPrint out;
        if (!reporting::ValidPrint(m_db, v.bookingId))
            return Refuse(kNotReady);
        const QString main = reporting::MainReportTemplate(m_db, m_session, v.bookingId);
        if (main.isEmpty())
            return Refuse(
                QStringLiteral("%1: the centre \"%2\" names no report template")
                    .arg(kNoTemplate, v.centreCode.isEmpty() ? QStringLiteral("?") : v.centreCode));

        const bool sequence = m_session.Settings.On(QStringLiteral("TEST RESULT SEQUENCE"));
        // One printer for every visit: its templates are read once.
        LabReportPrinter& printer = m_printer;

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
        // print it: the printer turns it into "TR" over the designed rows,
        // without the groups that printed apart.
        reporting::LabReportFilter filter;
        filter.bookingIds = {v.bookingId};
        filter.excludedGroups = printedGroups;
        filter.testResultSequence = sequence;
        const QString query = reporting::ReportQuery(filter);

        prompter.Take();
        if (reporting::ISReportReady(m_db, query)) {
            printer.Renderer().SetPrintToFile(file);
            if (!printer.PrintAndMark(main, query, {v.bookingId}, printedGroups)) {
                out.reason = Joined(out.reason, prompter.Take());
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
    LabReportPrinter m_printer;
};

} // namespace

VisitPrint PrintVisit(Database& db, const Session& session, const PathValues& paths,
                      const VisitFacts& visit, const QString& file)
{
    return VisitPrinter(db, session, paths).Print(visit, file);
}

void PrintDay(Database& db, const Session& session, const PathValues& paths, const QDate& day,
              const QString& centre, const QString& folder,
              const std::function<void(const DayLine&)>& each)
{
    const QDir into(QFileInfo(folder).absoluteFilePath());
    VisitPrinter printer(db, session, paths);
    // The marks of many visits share a commit (a commit per visit waited
    // for the disk longer than its PDF took to write), each visit's under a
    // savepoint: a visit whose report or marks failed is not marked, and
    // the others are. A visit's line is told once its marks are committed,
    // the lines in registration order; a batch whose commit fails tells
    // its visits as failed (their files stay, unmarked, to be printed
    // again).
    SaveBatch batch(db);
    std::vector<DayLine> waiting;
    const auto tell = [&] {
        for (const DayLine& l : waiting)
            each(l);
        waiting.clear();
    };
    try {
        for (const VisitFacts& v : VisitsOfDay(db, day, centre)) {
            DayLine line;
            line.visit = v;
            if (HasIncompleteTests(db, v.bookingId))
                line.text = QStringLiteral("results not complete");
            else if (reporting::IsSpecialReport(db, v.bookingId))
                line.text = QStringLiteral("a special report: print it from result entry");
            if (!line.text.isEmpty()) {
                waiting.push_back(line);
                if (batch.Pending() == 0)
                    tell();
                continue;
            }
            const size_t at = waiting.size();
            waiting.push_back(line);
            try {
                batch.Run(
                    [&] {
                        const VisitPrint done =
                            printer.Print(v, into.filePath(FileStem(v) + QStringLiteral(".pdf")));
                        DayLine& l = waiting[at];
                        if (done.printed) {
                            l.outcome = DayLine::Outcome::Printed;
                            l.text = done.files.value(0);
                        } else {
                            l.outcome =
                                done.refused ? DayLine::Outcome::Skipped : DayLine::Outcome::Failed;
                            l.text = done.reason;
                        }
                        return SaveBatch::Committed();
                    },
                    [&waiting, at](const QString& reason) {
                        DayLine& l = waiting[at];
                        if (l.outcome == DayLine::Outcome::Printed)
                            l.text = QStringLiteral("%1 written but not marked: %2")
                                         .arg(QFileInfo(l.text).fileName(), reason);
                        l.outcome = DayLine::Outcome::Failed;
                    });
            } catch (const DbError& e) {
                // The visit could not be read, or its marks failed: undone
                // alone, and its file (if written) left unmarked.
                DayLine& l = waiting[at];
                if (l.outcome == DayLine::Outcome::Printed)
                    l.text = QStringLiteral("%1 written but not marked: %2")
                                 .arg(QFileInfo(l.text).fileName(), e.description());
                else if (l.outcome != DayLine::Outcome::Failed)
                    l.text = e.description();
                l.outcome = DayLine::Outcome::Failed;
            }
            if (batch.Pending() == 0)
                tell();
        }
    } catch (const DbError&) {
        // The visits already printed keep their marks and their lines.
        batch.Commit();
        tell();
        throw;
    }
    batch.Commit();
    tell();
}

} // namespace zemlo::cli
