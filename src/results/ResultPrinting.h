#pragma once
// Printing a visit's laboratory report from result entry: whether the
// visit may be printed at all, which template it prints on, which test
// groups print first on a template of their own, then the main report
// without them. No widgets: questions and messages go through the
// prompter, reports through the laboratory report printer, which marks a
// visit printed only after printing succeeded.
//
// Every entry point answers whether the request ran to its end (printed,
// viewed, exported, or declined by the operator at a question): the
// screen then moves on. False means nothing more happened (the visit is
// not ready, it has no template, or printing failed): the screen keeps
// the visit as it is.
//
//   ResultPrinting printing(db, session, paths);
//   if (printing.Print(bookingId, visit.savedTests))
//       screen.Refresh();

#include "Database.h"
#include "LabReportPrinting.h"
#include "Paths.h"

#include <QList>
#include <functional>

namespace zemlo {
struct Session;
}

namespace zemlo::results {

class ResultPrinting
{
public:
    ResultPrinting(Database& db, const Session& session, const PathValues& paths);

    // The cell counter's histogram report of a visit holding the
    // "HAEMOGRAM" group, run before every other report under "CELL
    // INTERFACING"; it answers whether it printed. Unset, the step is
    // skipped and the haemogram prints in the main report.
    std::function<bool(qint64 bookingId)> histogramReport;

    reporting::LabReportPrinter& Printer() { return m_printer; }

    // The print that follows a save: the visit must have stored results and
    // its centre a template, which becomes the visit's chosen one.
    bool AfterSave(qint64 bookingId, const QList<qint64>& savedTests);
    // "&Print": special groups first, then the main report; `savedTests`
    // are the tests the print marks (empty: the whole visit).
    bool Print(qint64 bookingId, const QList<qint64>& savedTests);
    // "Print Group": the group on its special template, else the visit on
    // the centre's template, narrowed to the group.
    bool PrintGroup(qint64 bookingId, qint64 groupId);
    // "Spe&cial Rpt": that group on its special template, or (group 0)
    // every special group of the visit on its own.
    bool SpecialReport(qint64 bookingId, qint64 groupId);
    // "Prin&t": the report with the visit's pictures, with the reprint and
    // view questions; marks the visit only after it printed.
    bool PrintWithPictures(qint64 bookingId);
    // "&Export": the report on the centre's template as a word-processor
    // document.
    bool Export(qint64 bookingId);

    // The cell counter's histogram report ("TestResultWithGraph", with its
    // sub-reports TestresultSub and TestResultGraph): after its question it
    // prints (Yes, then marks the visit printed) or shows (No) the report.
    // Answers whether it printed or showed it; false for a visit without
    // stored results, under the analyser model "KX21", or on Cancel.
    bool HistogramReport(qint64 bookingId);
    // Its rows: the visit's printable result lines with Booking.*, the
    // haemogram's alone or (`joint`) every group's. Renderer query text
    // with the visit as a bound value.
    static QString HistogramReportQuery(qint64 bookingId, bool joint);

    // The message of a visit without stored results.
    static QString NotReadyMessage();
    // The status text of a visit whose centre has no template.
    static QString NoTemplateMessage();

private:
    bool printVisit(qint64 bookingId, const QList<qint64>& savedTests, bool checked);
    // The entry checks over the stored visit (date, number, centre number,
    // the right to enter results).
    bool entryChecks(qint64 bookingId) const;
    // ValidPrint, saying so when the visit has no results.
    bool readyToPrint(qint64 bookingId);
    // Prints the special groups of the visit (all, or the one named);
    // answers false when a check or a print failed, and adds each group
    // that printed to `printed`.
    bool specialGroups(qint64 bookingId, qint64 onlyGroup, QList<qint64>* printed);
    bool showPicturesOnly(qint64 bookingId) const;
    bool wordExport() const;
    bool testResultSequence() const;

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    reporting::LabReportPrinter m_printer;
};

} // namespace zemlo::results
