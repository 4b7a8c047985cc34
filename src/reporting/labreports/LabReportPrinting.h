#pragma once
// Printing laboratory reports and marking them printed.
//
// Print first, then mark: a visit is marked (BookingItem.IsPrinted = 1 for
// the visit or the named tests, and its one Work row given today's date and
// the user in Printing, inserted only when the visit has none) in one
// transaction after the renderer printed without error. A renderer or
// printer error marks nothing; it is shown through the prompter.
//
// Which template a visit prints on (MainReportTemplate):
//   - "CUSTOMIZE TEST RESULT" 1: "TestResultDesigned", which is printed as
//     "TR" over the designed report's rows (DesignedReportQuery);
//   - else the template chosen for that visit (ChosenReportFiles), else the
//     centre's (CentreResultFile); empty when none.
//
//   LabReportPrinter printer(db, session, paths);
//   printer.PrintRecord({.query = ReportQuery({.bookingIds = {id}}),
//                        .bookingId = id, .templateName = "TestResult"});

#include "Database.h"
#include "Paths.h"
#include "ReportRenderer.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace zemlo {
struct Session;
}

namespace zemlo::reporting {

// Marks visits printed, in one transaction. `tests` empty marks every item
// of the visits; otherwise only those tests (of a single visit). Throws
// DbError; nothing is marked then.
void MarkPrinted(Database& db, const QList<qint64>& bookingIds, const QList<qint64>& tests,
                 const QString& user, const QDate& today);

// The template a visit's choice or centre gives, the designed report aside.
// Keyed by BookingID so that one visit's choice never prints another.
class ChosenReportFiles
{
public:
    QString For(qint64 bookingId) const { return m_files.value(bookingId); }
    void Set(qint64 bookingId, const QString& name) { m_files.insert(bookingId, name); }
    void Forget(qint64 bookingId) { m_files.remove(bookingId); }

private:
    QHash<qint64, QString> m_files;
};
// The program's one store of chosen templates.
ChosenReportFiles& CurrentChosenReportFiles();

QString MainReportTemplate(const Database& db, const Session& session, qint64 bookingId);

struct PrintJob
{
    QString query{};           // renderer query text (LabReportQuery.h)
    qint64 bookingId = 0;      // the visit whose marks the print sets
    QString templateName{};    // "TestResultDesigned" turns into "TR" (setting on)
    bool wordExport = false;   // the second choice exports instead of viewing
    qint64 groupId = 0;        // a group's print narrows query and marks
    QList<qint64> markTests{}; // empty: the whole visit
    // The tests and left-out groups the query was built with; the designed
    // layout reads its own rows, narrowed the same way.
    QList<qint64> testIds{};
    QList<qint64> excludedGroups{};
};

enum class PrintOutcome { Printed, Viewed, Exported, Cancelled, Failed };

class LabReportPrinter
{
public:
    LabReportPrinter(Database& db, const Session& session, const PathValues& paths);

    // Printer choice and print-to-PDF for the calls that follow.
    report::ReportRenderer& Renderer() { return m_renderer; }

    // The print-or-view step with its questions (reprint, print, view,
    // export). Viewing a first print enables the viewer's print and export
    // buttons only for "Admin". Failures are shown and answer Failed. An
    // empty query or template name asks nothing and answers Cancelled.
    PrintOutcome PrintRecord(const PrintJob& job);

    // Prints without questions, then marks the visits (batch screen,
    // history, `zemlo report`). False, with nothing marked, when printing
    // or marking failed (the reason shown through the prompter).
    // `excludedGroups` are the groups the query leaves out of a single
    // visit; the designed layout leaves them out too.
    bool PrintAndMark(const QString& templateName, const QString& query,
                      const QList<qint64>& bookingIds, const QList<qint64>& excludedGroups = {});
    // Shows the report with the viewer's print and export buttons off;
    // marks nothing. False when it failed (shown). The template is shown as
    // named: for the designed report pass "TR" and DesignedReportQuery.
    bool ShowOnly(const QString& templateName, const QString& query);

private:
    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    report::ReportRenderer m_renderer;
};

} // namespace zemlo::reporting
