/*
 * Prints, views or exports a booking's laboratory report and records what was printed.
 * LabReportPrinter keeps the database, session, paths and a renderer; PrintRecord picks the
 * template and query, checks whether the booking or group was printed before, asks the user, then
 * renders and, for a print, marks the items and the Work row through MarkVisits. PrintAndMark
 * prints and marks without asking, and ShowOnly only displays. MainReportTemplate picks a
 * booking's template, reading the process-wide ChosenReportFiles.
 */
#include "LabReportPrinting.h"

#include "LabReportChecks.h"
#include "LabReportQuery.h"
#include "Prompter.h"
#include "ReportError.h"
#include "ReportFailures.h"
#include "Session.h"

#include <QSet>
#include <QStringList>

namespace zemlo::reporting {

namespace {

const QString kDesignedTemplate = QStringLiteral("TestResultDesigned");
const QString kDesignedLayout = QStringLiteral("TR");
const QString kReprintTitle = QStringLiteral("Reprint Report");

// "TestResultDesigned" prints as the designed layout while the laboratory
// has it in force; otherwise it is a template of its own like any other.
bool IsDesigned(const QString& templateName, const Session& session)
{
    // The setting is checked first; the name is compared trimmed and case-insensitively, so "
    // testresultdesigned" also counts.
    return session.Settings.On(QStringLiteral("CUSTOMIZE TEST RESULT")) &&
           templateName.trimmed().compare(kDesignedTemplate, Qt::CaseInsensitive) == 0;
}

QString Marks(qsizetype n)
{
    // Builds n placeholders for an IN list, e.g. 3 gives "?, ?, ?".
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QList<qint64> Distinct(const QList<qint64>& ids)
{
    // Keeps first occurrences in their order: [5, 3, 5] gives [5, 3].
    QList<qint64> out;
    QSet<qint64> seen;
    for (qint64 id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            out << id;
        }
    return out;
}

// The marks of a print: the visits' items (the named tests, of one group
// when `groupId` is not 0), and one Work row per visit.
void MarkVisits(Database& db, const QList<qint64>& bookingIds, const QList<qint64>& tests,
                qint64 groupId, const QString& user, const QDate& today)
{
    // Repeated booking IDs are dropped so each visit gets one Work update; an empty list writes
    // nothing and opens no transaction.
    const QList<qint64> visits = Distinct(bookingIds);
    if (visits.isEmpty())
        return;
    Transaction tx(db);
    QVariantList params;
    for (qint64 id : visits)
        params << id;
    // Placeholders and params are appended in the same order: visits first, then tests, then the
    // group.
    QString sql = QStringLiteral("UPDATE BookingItem SET IsPrinted = 1 WHERE BookingID IN (%1)")
                      .arg(Marks(visits.size()));
    const QList<qint64> named = Distinct(tests);
    // With no tests named, every item of the visits is marked, limited to the group when one is
    // given.
    if (!named.isEmpty()) {
        sql += QStringLiteral(" AND TestID IN (%1)").arg(Marks(named.size()));
        for (qint64 id : named)
            params << id;
    }
    if (groupId != 0) {
        sql += QStringLiteral(" AND TestID IN (SELECT TestID FROM Test WHERE GroupID = ?)");
        params << groupId;
    }
    db.Execute(sql, params);

    // A visit keeps one work row: a reprint brings it up to date.
    for (qint64 id : visits) {
        // The result is used as the changed row count: zero means the visit has no Work row yet,
        // so one is inserted.
        if (db.Execute(
                QStringLiteral("UPDATE Work SET Dated = ?, Printing = ? WHERE BookingID = ?"),
                {today, user, id}) == 0)
            db.Execute(
                QStringLiteral("INSERT INTO Work (BookingID, Printing, Dated) VALUES (?, ?, ?)"),
                {id, user, today});
    }
    // Item marks and Work rows commit together.
    tx.Commit();
}

bool AnyPrinted(const Database& db, qint64 bookingId, qint64 groupId)
{
    // Group 0 asks about any item of the visit; otherwise only about items of tests in that group.
    if (groupId == 0)
        return db
            .Exec(QStringLiteral(
                      "SELECT 1 FROM BookingItem WHERE IsPrinted = 1 AND BookingID = ? LIMIT 1"),
                  {bookingId})
            .next();
    return db
        .Exec(QStringLiteral("SELECT 1 FROM BookingItem i INNER JOIN Test t ON t.TestID = "
                             "i.TestID WHERE i.IsPrinted = 1 AND i.BookingID = ? AND "
                             "t.GroupID = ? LIMIT 1"),
              {bookingId, groupId})
        .next();
}

Answer AskThreeWay(bool wordExport, const QString& title)
{
    Message m;
    // The No line depends on the job: export to Word, or view on screen.
    m.text = QStringLiteral("Yes   : Enter to Print  \n") +
             (wordExport ? QStringLiteral("No   : Export In Word Press  \n")
                         : QStringLiteral("No   : To view on Screen     \n")) +
             QStringLiteral("Cancel   : Esc to Cancel ");
    m.title = title;
    m.icon = MessageIcon::Question;
    m.buttons = MessageButtons::YesNoCancel;
    // Enter answers Yes, which prints.
    m.defaultAnswer = Answer::Yes;
    return CurrentPrompter().show(m);
}

bool AskPrintAgain()
{
    Message m;
    m.text = QStringLiteral("All ready Printed  !! \nPrint Again ");
    m.title = kReprintTitle;
    m.icon = MessageIcon::Question;
    m.buttons = MessageButtons::OkCancel;
    // Defaults to Cancel; only Ok counts as yes.
    m.defaultAnswer = Answer::Cancel;
    return CurrentPrompter().show(m) == Answer::Ok;
}

} // namespace

void MarkPrinted(Database& db, const QList<qint64>& bookingIds, const QList<qint64>& tests,
                 const QString& user, const QDate& today)
{
    // Group 0 means the item update is not limited to one group.
    MarkVisits(db, bookingIds, tests, 0, user, today);
}

ChosenReportFiles& CurrentChosenReportFiles()
{
    // One instance shared by the whole process, created on the first call.
    static ChosenReportFiles files;
    return files;
}

QString MainReportTemplate(const Database& db, const Session& session, qint64 bookingId)
{
    // Order of choice: the designed template when the setting is on, then a file chosen for this
    // booking, then the booking's centre file, which may be empty.
    if (session.Settings.On(QStringLiteral("CUSTOMIZE TEST RESULT")))
        return kDesignedTemplate;
    const QString chosen = CurrentChosenReportFiles().For(bookingId).trimmed();
    if (!chosen.isEmpty())
        return chosen;
    return CentreResultFile(db, bookingId);
}

// The renderer is built from the same database and paths the printer keeps.
LabReportPrinter::LabReportPrinter(Database& db, const Session& session, const PathValues& paths)
    : m_db(db), m_session(session), m_paths(paths), m_renderer(db, paths)
{
}

PrintOutcome LabReportPrinter::PrintRecord(const PrintJob& job)
{
    QString name = job.templateName.trimmed();
    QString query = job.query.trimmed();
    // With nothing to print, returns Cancelled without asking or touching the database.
    if (query.isEmpty() || name.isEmpty())
        return PrintOutcome::Cancelled;
    const bool sequence = m_session.Settings.On(QStringLiteral("TEST RESULT SEQUENCE"));
    // The designed layout replaces both name and query; with a group the group's designed query is
    // used, otherwise one filtered to this booking, its tests and its excluded groups.
    if (IsDesigned(name, m_session)) {
        name = kDesignedLayout;
        query = job.groupId > 0
                    ? DesignedReportQuery(job.bookingId, job.groupId, sequence)
                    : DesignedReportQuery(LabReportFilter{.bookingIds = {job.bookingId},
                                                          .testIds = job.testIds,
                                                          .excludedGroups = job.excludedGroups,
                                                          .testResultSequence = sequence});
    } else if (job.groupId > 0) {
        // A group print of any other template replaces the job's query with the group query.
        query = GroupReportQuery(job.bookingId, job.groupId, sequence);
    }

    bool printed = false;
    try {
        // A failed read is shown and stops the call before any prompt.
        printed = AnyPrinted(m_db, job.bookingId, job.groupId);
    } catch (const DbError& e) {
        ShowError(e.description());
        return PrintOutcome::Failed;
    }

    // Marking runs only after the render returns, so a failed print leaves items unmarked; a
    // failed mark still reports Failed after printing.
    const auto printAndMark = [&] {
        try {
            m_renderer.ShowReport(name, query, m_paths.ReportFolder, true);
        } catch (const report::ReportError& e) {
            ShowError(e.description());
            return PrintOutcome::Failed;
        } catch (const DbError& e) {
            ShowError(e.description());
            return PrintOutcome::Failed;
        }
        try {
            MarkVisits(m_db, {job.bookingId}, job.markTests, job.groupId, m_session.UserCode,
                       QDate::currentDate());
        } catch (const DbError& e) {
            ShowError(e.description());
            return PrintOutcome::Failed;
        }
        return PrintOutcome::Printed;
    };

    // For a printed report, Ok prints at once; Cancel here does not end the call but falls through
    // to the three-way question under the reprint title.
    if (printed && AskPrintAgain())
        return printAndMark();

    // Yes and Ok both print; No falls through to the export or view below.
    switch (AskThreeWay(job.wordExport, printed ? kReprintTitle : QString())) {
    case Answer::Yes:
    case Answer::Ok:
        return printAndMark();
    case Answer::No:
        break;
    case Answer::Cancel:
        return PrintOutcome::Cancelled;
    }

    try {
        if (job.wordExport) {
            // The export file name is the template name and booking ID, e.g. "TR_1234" for the
            // designed layout and booking 1234. Exporting marks nothing.
            m_renderer.ExportReportDoc(name, query,
                                       QStringLiteral("%1_%2").arg(name).arg(job.bookingId));
            return PrintOutcome::Exported;
        }
        // A first print is marked: only "Admin" may print it from the viewer.
        const bool buttons = printed || m_session.IsAdmin();
        // This viewing path calls no marking.
        m_renderer.SetPrintButton(buttons);
        m_renderer.SetExportButton(buttons);
        m_renderer.ShowReport(name, query, m_paths.ReportFolder, false);
        return PrintOutcome::Viewed;
    } catch (const report::ReportError& e) {
        ShowError(e.description());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // Reached only after a caught error.
    return PrintOutcome::Failed;
}

bool LabReportPrinter::PrintAndMark(const QString& templateName, const QString& query,
                                    const QList<qint64>& bookingIds,
                                    const QList<qint64>& excludedGroups)
{
    QString name = templateName.trimmed();
    QString sql = query.trimmed();
    if (IsDesigned(name, m_session)) {
        name = kDesignedLayout;
        // Excluded groups apply only to a single-booking print; with several bookings no group is
        // excluded.
        sql = DesignedReportQuery(LabReportFilter{
            .bookingIds = bookingIds,
            .excludedGroups = bookingIds.size() == 1 ? excludedGroups : QList<qint64>{},
            .testResultSequence = m_session.Settings.On(QStringLiteral("TEST RESULT SEQUENCE"))});
    }
    // Without rows of its own a template would print its stored query.
    if (sql.isEmpty() || bookingIds.isEmpty())
        return false;
    // Rendering and marking run in one callable: if ShowReport throws, MarkPrinted is not reached.
    // All given bookings are marked with no test filter.
    return ShowingReportErrors([&] {
        m_renderer.ShowReport(name, sql, m_paths.ReportFolder, true);
        MarkPrinted(m_db, bookingIds, {}, m_session.UserCode, QDate::currentDate());
    });
}

bool LabReportPrinter::ShowOnly(const QString& templateName, const QString& query)
{
    // A blank query returns false without rendering.
    if (query.trimmed().isEmpty())
        return false;
    return ShowingReportErrors([&] {
        // Both viewer buttons are turned off, and nothing is marked.
        m_renderer.SetPrintButton(false);
        m_renderer.SetExportButton(false);
        m_renderer.ShowReport(templateName, query, m_paths.ReportFolder, false);
    });
}

} // namespace zemlo::reporting
