/*
 * Runs the print requests of result entry, each through the same two gates: entryChecks rebuilds a
 * minimal VisitResults from the stored Booking row and runs PatientResults::ValidSave, and
 * readyToPrint runs reporting::ValidPrint and tells the operator when it fails. printVisit, shared
 * by Print and AfterSave, first lets the histogram report and the special groups print on
 * templates of their own, collecting their group ids, then prints the main report through
 * m_printer with those groups left out of its filter. In AfterSave, Print, PrintGroup,
 * SpecialReport and PrintWithPictures, a DbError from the database calls is shown with ShowError
 * and the answer becomes false.
 */
#include "ResultPrinting.h"

#include "LabReportChecks.h"
#include "LabReportQuery.h"
#include "Prompter.h"
#include "ReportDisplay.h"
#include "ReportError.h"
#include "ReportFailures.h"
#include "Session.h"
#include "TestResultPictures.h"
#include "VisitResults.h"

#include <QDate>

namespace zemlo::results {

using reporting::PrintOutcome;

ResultPrinting::ResultPrinting(Database& db, const Session& session, const PathValues& paths)
    : m_db(db), m_session(session), m_paths(paths), m_printer(db, session, paths)
{
}

QString ResultPrinting::NotReadyMessage()
{
    return QStringLiteral("Report Not Ready to Print ");
}

QString ResultPrinting::NoTemplateMessage()
{
    return QStringLiteral("Centre Report File Not Found");
}

bool ResultPrinting::wordExport() const
{
    return m_session.Settings.On(QStringLiteral("PRINT+EXPORT WORD"));
}

bool ResultPrinting::testResultSequence() const
{
    return m_session.Settings.On(QStringLiteral("TEST RESULT SEQUENCE"));
}

// The probe carries only the date, registration number and centre read from Booking, and ValidSave
// judges the visit from those alone. A missing Booking row fails without any message, and so does
// a problem whose message is empty.
bool ResultPrinting::entryChecks(qint64 bookingId) const
{
    const QVariantList row = m_db.FirstRow(
        QStringLiteral("SELECT Dated, RegNo, CareOf FROM Booking WHERE BookingID = ?"),
        {bookingId});
    if (row.isEmpty())
        return false;
    VisitResults probe;
    probe.bookingId = bookingId;
    probe.dated = row.value(0).toDate();
    probe.regNo = row.value(1).toLongLong();
    probe.careOf = row.value(2).toString();
    if (const std::optional<FieldProblem> problem =
            PatientResults::ValidSave(m_db, m_session, probe)) {
        if (!problem->message.isEmpty())
            ShowStatus(problem->message);
        return false;
    }
    return true;
}

bool ResultPrinting::readyToPrint(qint64 bookingId)
{
    if (reporting::ValidPrint(m_db, bookingId))
        return true;
    ShowMessage(NotReadyMessage(), MessageIcon::Information);
    return false;
}

// readyToPrint runs here before the centre file is looked up, so printVisit is called with checked
// set and does not run ValidPrint, or show its message, a second time.
bool ResultPrinting::AfterSave(qint64 bookingId, const QList<qint64>& savedTests)
{
    if (bookingId == 0 || !readyToPrint(bookingId))
        return false;
    try {
        const QString centreFile = reporting::CentreResultFile(m_db, bookingId);
        if (centreFile.isEmpty()) {
            ShowStatus(NoTemplateMessage());
            return false;
        }
        // The centre file is recorded as the visit's chosen report file before printing starts, so
        // it stays recorded even when printVisit fails afterwards.
        reporting::CurrentChosenReportFiles().Set(bookingId, centreFile);
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    return printVisit(bookingId, savedTests, true);
}

bool ResultPrinting::Print(qint64 bookingId, const QList<qint64>& savedTests)
{
    return printVisit(bookingId, savedTests, false);
}

// The steps run in a fixed order: entry checks, readiness (unless checked), main template, the
// reports printed apart, then the main report. Any group printed apart must be known before the
// main filter is built.
bool ResultPrinting::printVisit(qint64 bookingId, const QList<qint64>& savedTests, bool checked)
{
    try {
        if (bookingId == 0 || !entryChecks(bookingId))
            return false;
        if (!checked && !readyToPrint(bookingId))
            return false;
        const QString mainTemplate = reporting::MainReportTemplate(m_db, m_session, bookingId);
        if (mainTemplate.isEmpty()) {
            ShowStatus(NoTemplateMessage());
            return false;
        }

        // Groups printed on a report of their own, left out of the main one.
        QList<qint64> printedApart;
        // The histogram step needs both the setting and a callback. When the visit has a haemogram
        // group and the callback printed it, JOINT INTERFACE REPORT lets that report stand for the
        // whole visit and answers true at once; otherwise only the haemogram group is left out of
        // the main report.
        if (m_session.Settings.On(QStringLiteral("CELL INTERFACING")) && histogramReport) {
            const qint64 haemogram = reporting::HaemogramGroup(m_db, bookingId);
            if (haemogram != 0 && histogramReport(bookingId)) {
                if (m_session.Settings.On(QStringLiteral("JOINT INTERFACE REPORT")))
                    return true;
                printedApart << haemogram;
            }
        }
        // A failed special group stops the request before the main report is printed.
        if (reporting::IsSpecialReport(m_db, bookingId) &&
            !specialGroups(bookingId, 0, &printedApart))
            return false;

        reporting::LabReportFilter filter;
        filter.bookingIds = {bookingId};
        filter.excludedGroups = printedApart;
        filter.testResultSequence = testResultSequence();
        const QString query = reporting::ReportQuery(filter);
        // A query that ISReportReady turns down ends the request as finished (true), not as a
        // failure.
        if (!reporting::ISReportReady(m_db, query))
            return true;
        reporting::PrintJob job;
        job.query = query;
        job.bookingId = bookingId;
        job.templateName = mainTemplate;
        job.wordExport = wordExport();
        job.markTests = savedTests;
        // The designed report reads rows of its own: they too leave out
        // the groups printed apart.
        if (!printedApart.isEmpty() &&
            mainTemplate.compare(QStringLiteral("TestResultDesigned"), Qt::CaseInsensitive) == 0) {
            job.templateName = QStringLiteral("TR");
            job.query = reporting::DesignedReportQuery(filter);
        }
        // Every outcome other than Failed counts as done, including a report that was only viewed
        // or a question the operator declined.
        return m_printer.PrintRecord(job) != PrintOutcome::Failed;
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
}

// onlyGroup 0 selects every group, and a group without a template is passed over. The checks run
// again before each group that will print, so a visit that fails them stops at the first such
// group.
bool ResultPrinting::specialGroups(qint64 bookingId, qint64 onlyGroup, QList<qint64>* printed)
{
    for (const reporting::SpecialGroup& group : reporting::SpecialGroups(m_db, bookingId)) {
        if ((onlyGroup != 0 && group.groupId != onlyGroup) || group.templateName.isEmpty())
            continue;
        if (!entryChecks(bookingId) || !readyToPrint(bookingId))
            return false;
        const QString query =
            reporting::GroupReportQuery(bookingId, group.groupId, testResultSequence());
        // A group whose query is not ready is skipped, and the loop goes on with the next group.
        if (!reporting::ISReportReady(m_db, query))
            continue;
        reporting::PrintJob job;
        job.query = query;
        job.bookingId = bookingId;
        job.templateName = group.templateName;
        job.wordExport = wordExport();
        job.groupId = group.groupId;
        const PrintOutcome outcome = m_printer.PrintRecord(job);
        if (outcome == PrintOutcome::Failed)
            return false;
        // Only a group that left the program on its own template stays
        // out of the main report; one the operator just looked at, or
        // declined, still prints there.
        if (outcome == PrintOutcome::Printed || outcome == PrintOutcome::Exported)
            printed->append(group.groupId);
    }
    return true;
}

bool ResultPrinting::PrintGroup(qint64 bookingId, qint64 groupId)
{
    if (bookingId == 0)
        return false;
    try {
        // The centre file is fetched first. For a special-report visit it is replaced by the
        // group's special template. When that template is empty, the centre file is fetched again
        // and the query becomes the whole visit's report, with no group set in its filter; only
        // job.groupId names the group.
        QString templateName = reporting::CentreResultFile(m_db, bookingId);
        if (!readyToPrint(bookingId))
            return false;
        if (reporting::IsSpecialReport(m_db, bookingId))
            templateName = reporting::PrintSpecialReport(m_db, bookingId, groupId);
        QString query;
        if (!templateName.isEmpty()) {
            query = reporting::GroupReportQuery(bookingId, groupId, testResultSequence());
        } else {
            templateName = reporting::CentreResultFile(m_db, bookingId);
            reporting::LabReportFilter filter;
            filter.bookingIds = {bookingId};
            filter.testResultSequence = testResultSequence();
            query = reporting::ReportQuery(filter);
        }
        if (templateName.isEmpty()) {
            ShowStatus(NoTemplateMessage());
            return false;
        }
        reporting::PrintJob job;
        job.query = query;
        job.bookingId = bookingId;
        job.templateName = templateName;
        job.groupId = groupId;
        return m_printer.PrintRecord(job) != PrintOutcome::Failed;
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
}

// For a named group, an empty special template means there is nothing to print, so the answer is
// false. Group 0 prints every special group of the visit. The printed list only collects what
// specialGroups appends and is not used afterwards.
bool ResultPrinting::SpecialReport(qint64 bookingId, qint64 groupId)
{
    if (bookingId == 0)
        return false;
    try {
        if (groupId != 0 &&
            reporting::PrintSpecialReport(m_db, bookingId, groupId).trimmed().isEmpty())
            return false;
        QList<qint64> printed;
        return specialGroups(bookingId, groupId, &printed);
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
}

bool ResultPrinting::showPicturesOnly(qint64 bookingId) const
{
    // Looked at only: the viewer cannot print or export what is not marked.
    try {
        report::ViewerOptions options;
        options.zoomPercent = 94;
        options.printButton = false;
        options.exportButton = false;
        report::CurrentReportDisplay().Show(
            reporting::RenderTestResultWithPictures(m_db, m_paths, bookingId), options);
        return true;
    } catch (const report::ReportError& e) {
        ShowError(e.description());
        return false;
    }
}

bool ResultPrinting::PrintWithPictures(qint64 bookingId)
{
    if (bookingId == 0) {
        ShowMessage(QStringLiteral("Booking No not found "), MessageIcon::Information);
        return false;
    }
    try {
        if (!readyToPrint(bookingId))
            return false;
        // The visit counts as printed before when any of its BookingItem rows has IsPrinted = 1.
        const bool printedBefore =
            !m_db.FirstRow(QStringLiteral("SELECT 1 FROM BookingItem WHERE IsPrinted = 1 AND "
                                          "BookingID = ?"),
                           {bookingId})
                 .isEmpty();
        Prompter& prompter = CurrentPrompter();
        bool print = false;
        // For a visit printed before, Ok reprints. Cancel then offers viewing on screen, and
        // declining that as well still answers true. For a new visit the default answer is Ok, so
        // Enter prints and Esc views.
        if (printedBefore) {
            print = prompter.show({QStringLiteral("All ready Printed  !! \nPrint Again "),
                                   QStringLiteral("Reprint Report"), MessageIcon::Question,
                                   MessageButtons::OkCancel, Answer::Cancel}) == Answer::Ok;
            if (!print) {
                if (prompter.show({QStringLiteral(" OK to view on Screen  "), QString(),
                                   MessageIcon::Question, MessageButtons::OkCancel,
                                   Answer::Cancel}) != Answer::Ok)
                    return true;
            }
        } else {
            print = prompter.show({QStringLiteral(" Enter to Print \n Esc to view on Screen"),
                                   QString(), MessageIcon::Question, MessageButtons::OkCancel,
                                   Answer::Ok}) == Answer::Ok;
        }
        if (!print)
            return showPicturesOnly(bookingId);
        if (!reporting::ShowTestResultWithPictures(m_db, m_paths, bookingId, true))
            return false;
        // The visit is marked printed only after ShowTestResultWithPictures returned true, under
        // the session's user code and today's date.
        reporting::MarkPrinted(m_db, {bookingId}, {}, m_session.UserCode, QDate::currentDate());
        return true;
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
}

// The exported document is named after the template and the booking: template "Lab" with booking
// 42 gives "Lab-42". The answer is whatever ShowingReportErrors returns for the export.
bool ResultPrinting::Export(qint64 bookingId)
{
    if (bookingId == 0)
        return false;
    const QString templateName = reporting::CentreResultFile(m_db, bookingId);
    if (templateName.isEmpty()) {
        ShowStatus(NoTemplateMessage());
        return false;
    }
    return reporting::ShowingReportErrors([&] {
        reporting::LabReportFilter filter;
        filter.bookingIds = {bookingId};
        filter.testResultSequence = testResultSequence();
        m_printer.Renderer().ExportReportDoc(templateName, reporting::ReportQuery(filter),
                                             templateName + QLatin1Char('-') +
                                                 QString::number(bookingId));
    });
}

} // namespace zemlo::results
