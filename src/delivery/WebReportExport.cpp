/*
 * Writes one visit's laboratory report to a PDF file. It normalises the template name, builds the
 * report query filtered to the one booking, checks that the booking has finished results, and has
 * the renderer print to the file. Every failure, whether thrown or found afterwards, comes back as
 * text in `error` with a false result.
 */
#include "WebReportExport.h"

#include "LabReportChecks.h"
#include "LabReportQuery.h"
#include "ReportError.h"
#include "ReportRenderer.h"

#include <QFile>

namespace zemlo::delivery {

bool ExportVisitLabReportPdf(const Database& db, const PathValues& paths, qint64 bookingId,
                             const QString& templateFile, const QString& pdfFile, QString* error)
{
    QString name = templateFile.trimmed();
    // "TestResult.rpt" becomes "TestResult"; a name that is blank or only ".rpt" ends up empty and
    // is refused.
    if (name.endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive))
        name.chop(4);
    if (name.isEmpty()) {
        *error = QStringLiteral("Please Select A Valid File");
        return false;
    }
    reporting::LabReportFilter filter;
    filter.bookingIds = {bookingId};
    const QString query = reporting::ReportQuery(filter);
    try {
        if (!reporting::ISReportReady(db, query)) {
            *error = QStringLiteral("The visit has no finished results to report.");
            return false;
        }
        // The old file is removed first, so the existence check at the end reflects this render
        // and not an earlier one.
        QFile::remove(pdfFile);
        report::ReportRenderer renderer(db, paths);
        renderer.SetPrintToFile(pdfFile);
        renderer.ShowReport(name, query, paths.ReportFolder, true);
    } catch (const report::ReportError& e) {
        *error = QStringLiteral("The report could not be exported: %1").arg(e.description());
        return false;
    } catch (const DbError& e) {
        *error = QStringLiteral("The report could not be exported: %1").arg(e.description());
        return false;
    }
    // A render that returns without throwing but writes no file still counts as a failure.
    if (!QFile::exists(pdfFile)) {
        *error = QStringLiteral("The report could not be exported.");
        return false;
    }
    return true;
}

} // namespace zemlo::delivery
