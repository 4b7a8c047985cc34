#pragma once
// Lays a template out over its rows: groups, totals, page breaks, page
// headers and footers, sub-reports. The result is a RenderedReport that
// the viewer, the printer, the PDF writer and the document export share.

#include "RenderedReport.h"
#include "ReportData.h"
#include "ReportTemplate.h"
#include "TemplateCache.h"

#include <QHash>
#include <QString>
#include <memory>

namespace zemlo {
class Database;
}

namespace zemlo::report {

// Rows and formula values a caller hands in for one sub-report by name.
struct SubreportInput
{
    ReportData data;
    QHash<QString, QString> formulas; // name -> text
};

struct ReportInputs
{
    QHash<QString, QString> formulas;          // name -> text, as written "<name>value<\name>"
    QHash<QString, SubreportInput> subreports; // key: sub-report name, lower case
    // Sub-reports that bring their own query run it here; their template
    // files are looked for in this folder.
    const Database* db = nullptr;
    QString templateFolder;
    // Where sub-report templates are kept between runs (the renderer's);
    // without one each run reads its own.
    TemplateCache* templates = nullptr;
};

// Throws ReportError (a field the data lacks, a sub-report that cannot be
// read or run, a page with no room between its header and footer).
RenderedReport RenderReport(const std::shared_ptr<const ReportTemplate>& report,
                            const ReportData& data, const ReportInputs& inputs);

} // namespace zemlo::report
