/*
 * Exports one visit's laboratory report as a PDF. It builds the report query for the visit and the
 * chosen tests, and refuses when no line is ready. It then makes sure the report folder exists,
 * picks a file name not yet taken there, and has the renderer write the file.
 */
#include "ExportBooking.h"

#include "LabReportChecks.h"
#include "LabReportQuery.h"
#include "MailMessage.h"
#include "ReportError.h"
#include "ReportRenderer.h"
#include "Session.h"

#include <QDir>
#include <QFile>

namespace zemlo::delivery {

QString ExportBooking(const Database& db, const Session& session, const PathValues& paths,
                      const ExportRequest& request)
{
    reporting::LabReportFilter filter;
    filter.bookingIds = {request.bookingId};
    filter.testIds = request.testIds;
    filter.testResultSequence = session.Settings.On(QStringLiteral("TEST RESULT SEQUENCE"));
    const QString query = reporting::ReportQuery(filter);
    if (!reporting::ISReportReady(db, query))
        throw report::ReportError(QStringLiteral("Report Not Ready to Print "));

    const QDir folder(paths.NetReportFolder);
    // An empty folder name is refused first, since QDir would read it as the working folder;
    // mkpath also succeeds when the folder already exists.
    if (paths.NetReportFolder.isEmpty() || !QDir().mkpath(folder.absolutePath()))
        throw report::ReportError(
            QStringLiteral("The report folder %1 cannot be made.").arg(paths.NetReportFolder));
    const QString stem = FreeFileStem(request.fileName, request.bookingId, [&](const QString& s) {
        return QFile::exists(folder.filePath(s + QStringLiteral(".pdf")));
    });

    // "TestResult.rpt" and "TestResult" name the same template.
    QString templateName = request.templateName.trimmed();
    if (templateName.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
        templateName.chop(4);
    report::ReportRenderer renderer(db, paths);
    return renderer.ExportReportPdf(query, templateName, paths.ReportFolder, QString(), QString(),
                                    stem);
}

} // namespace zemlo::delivery
