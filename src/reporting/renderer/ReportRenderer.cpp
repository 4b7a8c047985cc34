/*
 * Turns template names and queries into laid-out reports and sends them to the viewer, a printer,
 * a PDF file or an ODT file. Each entry point cleans the template name, finds the .rpt file in one
 * or more folders, and runs the query (the template's own query when none is given). It then hands
 * the rows, formula values and sub-report data to RenderReport. When a print-to-file path is set,
 * printing writes a PDF instead. Viewer options are read from the setters at the moment Show runs,
 * and warnings and the opening of exported documents go through replaceable callbacks.
 */
#include "ReportRenderer.h"

#include "ReportCode.h"

#include "FieldDefinitions.h"
#include "LayoutEngine.h"
#include "OdtExport.h"
#include "ReportArguments.h"
#include "ReportData.h"
#include "ReportDisplay.h"
#include "ReportError.h"
#include "ReportPainter.h"
#include "TemplateReader.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace zemlo::report {

namespace {

// Trace: "*Bill.RPT " loses its star, is trimmed to "Bill.RPT" and loses the extension in any
// letter case, giving "Bill". What is left must pass IsPlainFileName; otherwise the name as given
// is reported.
QString TemplateName(const QString& name)
{
    QString n = name;
    n.remove(QLatin1Char('*'));
    n = n.trimmed();
    if (n.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
        n.chop(4);
    if (!IsPlainFileName(n))
        throw ReportError(QStringLiteral("\"%1\" is not a report template name").arg(name));
    return n;
}

QString OutputName(const QString& name)
{
    const QString n = name.trimmed();
    if (!IsPlainFileName(n))
        throw ReportError(QStringLiteral("\"%1\" is not a file name").arg(name));
    return n;
}

QString LocateTemplate(const QStringList& folders, const QString& name)
{
    // Folders are tried in order and the first match wins. When no folder has the file, the error
    // names the path the first folder would have held.
    for (const QString& folder : folders) {
        const QString path = FindFileIgnoringCase(folder, name, QStringLiteral(".rpt"));
        if (!path.isEmpty())
            return path;
    }
    throw ReportError(QStringLiteral("Cannot find the report template %1")
                          .arg(QDir(folders.value(0)).filePath(name + QStringLiteral(".rpt"))));
}

} // namespace

ReportRenderer::ReportRenderer(const Database& db, const PathValues& paths)
    : m_db(db), m_paths(paths)
{
    // By default, warnings go unquoted to the Qt warning log, and documents are opened through the
    // desktop's handler for local files.
    m_warn = [](const QString& text) { qWarning().noquote() << text; };
    m_openDocument = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
}

QString ReportRenderer::DefaultFolder(const QString& folder) const
{
    // A blank or all-space folder means ProgramFolder/Report.
    return folder.trimmed().isEmpty()
               ? QDir(m_paths.ProgramFolder).filePath(QStringLiteral("Report"))
               : folder;
}

RenderedReport ReportRenderer::Render(const QString& templateName, const QString& query,
                                      const QString& folder, const QString& subreports,
                                      const QString& formulaValues) const
{
    const QString name = TemplateName(templateName);
    // Only the given folder is searched, and the template is read through m_templates, the
    // renderer's shared cache.
    const QString path = LocateTemplate({folder}, name);
    const std::shared_ptr<const ReportTemplate> tmpl = m_templates.Read(path);
    // An empty or blank query falls back to the query stored in the template.
    const QString sql = query.trimmed().isEmpty() ? tmpl->query : query;
    ReportData data = RunReportQuery(m_db, ParseReportQuery(m_db, sql));
    // A laboratory report carries its signed code for the templates' QR.
    if (HasReportCodeFields(data)) {
        QStringList warnings;
        // The report-code pass replaces the rows; each warning it collects goes to m_warn instead
        // of stopping the report.
        data = WithReportCodes(data, m_db, m_paths.ProgramFolder, &warnings);
        for (const QString& w : warnings)
            m_warn(w);
    }

    ReportInputs inputs;
    inputs.db = &m_db;
    inputs.templateFolder = folder;
    inputs.templates = &m_templates;
    inputs.formulas = ParseFormulaValues(formulaValues);
    // Each sub-report's query runs now. A failure is rethrown with the sub-report's name in front,
    // so the caller can tell which sub-report failed.
    for (const SubreportArgument& given : ParseSubreports(subreports)) {
        SubreportInput sub;
        try {
            sub.data = RunReportQuery(m_db, ParseReportQuery(m_db, given.query));
        } catch (const ReportError& e) {
            throw ReportError(QStringLiteral("Sub-report %1: %2").arg(given.name, e.description()));
        }
        sub.formulas = given.formulas;
        // Sub-reports are stored under their lower-cased names.
        inputs.subreports.insert(given.name.toLower(), sub);
    }
    return RenderReport(tmpl, data, inputs);
}

RenderedReport ReportRenderer::RenderRows(const QString& templateName, const ReportData& rows,
                                          const QString& folder,
                                          const QHash<QString, QString>& formulas) const
{
    const QString name = TemplateName(templateName);
    // Unlike Render, the template is read straight from its file by ReadTemplateFile, and no
    // sub-reports or report codes are added to the rows.
    const QString path = LocateTemplate({folder}, name);
    ReportInputs inputs;
    inputs.db = &m_db;
    inputs.templateFolder = folder;
    inputs.formulas = formulas;
    return RenderReport(ReadTemplateFile(path), rows, inputs);
}

void ReportRenderer::ShowRows(const QString& templateName, const ReportData& rows,
                              const QString& folder, const QHash<QString, QString>& formulas,
                              bool print)
{
    const RenderedReport report = RenderRows(templateName, rows, folder, formulas);
    if (print)
        Print(report);
    else
        Show(report, 94);
}

void ReportRenderer::Print(const RenderedReport& report) const
{
    // A print-to-file path replaces the printer entirely.
    if (!m_printToFile.isEmpty()) {
        WritePdf(report, m_printToFile);
        return;
    }
    CurrentReportDisplay().Print(report, m_printerName);
}

void ReportRenderer::Show(const RenderedReport& report, int zoomPercent) const
{
    // Options are read from the current setters here, so a setter called before a Show call
    // affects that call. Exports made from the viewer go to NetReportFolder.
    ViewerOptions options;
    options.zoomPercent = zoomPercent;
    options.printButton = m_printButton;
    options.exportButton = m_exportButton;
    options.printerName = m_printerName;
    options.exportFolder = m_paths.NetReportFolder;
    CurrentReportDisplay().Show(report, options);
}

void ReportRenderer::ShowReport(const QString& templateName, const QString& query,
                                const QString& folder, bool print)
{
    const RenderedReport report = Render(templateName, query, folder);
    if (print)
        Print(report);
    else
        Show(report, 94);
}

void ReportRenderer::ShowReportEx(const QString& query, const QString& templateName,
                                  const QString& folder, const QString& subreports,
                                  const QString& formulaValues, const QString& mode)
{
    const RenderedReport report =
        Render(templateName, query, DefaultFolder(folder), subreports, formulaValues);
    // Only "Print", in any letter case and with blanks around it, prints; any other mode,
    // including an unknown one, shows the report at zoom 100.
    if (mode.trimmed().compare(QLatin1String("Print"), Qt::CaseInsensitive) == 0)
        Print(report);
    else
        Show(report, 100);
}

QString ReportRenderer::ExportReportPdf(const QString& query, const QString& templateName,
                                        const QString& folder, const QString& subreports,
                                        const QString& formulaValues, const QString& fileName)
{
    // The file name is checked and the path built before rendering, so a bad name fails before the
    // query runs.
    const QString path =
        QDir(m_paths.NetReportFolder).filePath(OutputName(fileName) + QStringLiteral(".pdf"));
    const RenderedReport report =
        Render(templateName, query, DefaultFolder(folder), subreports, formulaValues);
    WritePdf(report, path);
    return path;
}

QString ReportRenderer::ExportReportDoc(const QString& templateName, const QString& query,
                                        const QString& fileName)
{
    const QString name = TemplateName(templateName);
    // The program's own Report folder first, as this export has always
    // read; a laboratory whose templates live with its data (a data folder
    // of its own) still finds them there.
    const QString programReports = QDir(m_paths.ProgramFolder).filePath(QStringLiteral("Report"));
    const QString path = LocateTemplate({programReports, m_paths.ReportFolder}, name);
    // Rendering uses the folder where the template was found, so Render finds the same file again
    // and that folder becomes the report's template folder.
    const QString folder = QFileInfo(path).absolutePath();
    const QString output =
        QDir(m_paths.TempFolder)
            .filePath(OutputName(fileName.trimmed().isEmpty() ? name : fileName) +
                      QStringLiteral(".odt"));
    const RenderedReport report = Render(name, query, folder);
    WriteOdt(report, output);
    // With no open callback set, the document is only written. When opening fails, the file stays
    // in TempFolder and the error names it.
    if (m_openDocument && !m_openDocument(output))
        throw ReportError(
            QStringLiteral("The document %1 was saved but could not be opened.").arg(output));
    return output;
}

QString ReportRenderer::WriteFieldDefinitions(const QString& templateName, const QString& query,
                                              const QString& folder)
{
    const QString name = TemplateName(templateName);
    // An existing .ttx whose name differs only in letter case is rewritten; otherwise a new file
    // is named after the cleaned template name.
    QString path = FindFileIgnoringCase(folder, name, QStringLiteral(".ttx"));
    if (path.isEmpty())
        path = QDir(folder).filePath(name + QStringLiteral(".ttx"));
    const ReportData data = RunReportQuery(m_db, ParseReportQuery(m_db, query));
    WriteFieldDefinitionFile(data, path);
    return path;
}

} // namespace zemlo::report
