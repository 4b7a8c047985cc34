#pragma once
// The program's one door to the report renderer: show a template over a
// query in the viewer, print it, export it as PDF or as a word-processor
// document, and write the field-definition file of a query.
//
// Templates are "<folder>/<name>.rpt" (stars removed, blanks trimmed, the
// file found without regard to letter case). A name must be a plain file
// name; a template or query that cannot be opened raises ReportError,
// whose description the calling screen shows.
//
//   ReportRenderer renderer(db, paths);
//   renderer.SetPrintButton(false);       // viewer buttons, before a call
//   renderer.ShowReport("Bill", sql, paths.ReportFolder, /*print=*/false);

#include "RenderedReport.h"
#include "ReportData.h"
#include "TemplateCache.h"

#include "Database.h"
#include "Paths.h"

#include <QHash>
#include <QString>
#include <functional>

namespace zemlo::report {

class ReportRenderer
{
public:
    ReportRenderer(const Database& db, const PathValues& paths);

    // Viewer buttons for the calls that follow.
    void SetPrintButton(bool on) { m_printButton = on; }
    void SetExportButton(bool on) { m_exportButton = on; }
    bool PrintButton() const { return m_printButton; }
    bool ExportButton() const { return m_exportButton; }

    // The printer for printing; empty means the workstation's default.
    void SetPrinterName(const QString& name) { m_printerName = name; }
    // Printing then writes this PDF file instead of using a printer.
    void SetPrintToFile(const QString& path) { m_printToFile = path; }
    // Opens an exported document; the default asks the desktop to open it
    // with its default application. Answers false when that failed.
    void SetOpenDocument(std::function<bool(const QString&)> open)
    {
        m_openDocument = std::move(open);
    }

    // Where a report's warnings go (a laboratory report printed without
    // its QR code); the default writes them to the program's log (stderr).
    void SetWarn(std::function<void(const QString&)> warn) { m_warn = std::move(warn); }

    // Shows the report in the viewer at zoom 94, or prints it on the
    // default printer when `print` is set.
    void ShowReport(const QString& templateName, const QString& query, const QString& folder,
                    bool print);
    // As ShowReport with sub-reports ("query;name|..."), formula values
    // ("<name>value<\name>...") and a mode: "Print" prints, "Screen" or ""
    // shows at zoom 100. An empty folder means ProgramFolder/Report.
    void ShowReportEx(const QString& query, const QString& templateName, const QString& folder,
                      const QString& subreports, const QString& formulaValues, const QString& mode);
    // Writes NetReportFolder/<fileName>.pdf and answers its path.
    QString ExportReportPdf(const QString& query, const QString& templateName,
                            const QString& folder, const QString& subreports,
                            const QString& formulaValues, const QString& fileName);
    // Writes TempFolder/<fileName>.odt (the template from ProgramFolder/Report,
    // else ReportFolder), opens it and answers its path. An empty file name
    // takes the template's.
    QString ExportReportDoc(const QString& templateName, const QString& query,
                            const QString& fileName);
    // Rewrites <folder>/<template>.ttx from the query's fields; answers the path.
    QString WriteFieldDefinitions(const QString& templateName, const QString& query,
                                  const QString& folder);

    // The laid-out pages, for callers that draw or save them themselves.
    RenderedReport Render(const QString& templateName, const QString& query, const QString& folder,
                          const QString& subreports = QString(),
                          const QString& formulaValues = QString()) const;
    // Rows a caller built in memory (nothing written to the database), laid
    // out by a template of `folder` with the given formula values.
    RenderedReport RenderRows(const QString& templateName, const ReportData& rows,
                              const QString& folder,
                              const QHash<QString, QString>& formulas = {}) const;
    // As ShowReport over rows built in memory.
    void ShowRows(const QString& templateName, const ReportData& rows, const QString& folder,
                  const QHash<QString, QString>& formulas, bool print);
    // Prints laid-out pages on the chosen or default printer.
    void Print(const RenderedReport& report) const;

private:
    void Show(const RenderedReport& report, int zoomPercent) const;
    QString DefaultFolder(const QString& folder) const;

    const Database& m_db;
    PathValues m_paths;
    bool m_printButton = true;
    bool m_exportButton = true;
    QString m_printerName;
    QString m_printToFile;
    // Templates read once for every report this renderer makes.
    mutable TemplateCache m_templates;
    std::function<bool(const QString&)> m_openDocument;
    std::function<void(const QString&)> m_warn;
};

} // namespace zemlo::report
