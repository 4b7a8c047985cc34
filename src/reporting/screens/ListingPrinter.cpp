/*
 * Turns a look-up list's lines into text pages in the shared report engine and opens them in the
 * print preview. The installed handler returns false without opening a preview when a page cannot
 * be written.
 */
#include "ListingPrinter.h"

#include "Desig.h"
#include "SystemPrintBackEnd.h"
#include "TextReports.h"
#include "frm_Preview.h"

#include <algorithm>

namespace zemlo::reporting {

bool WriteListingPages(Desig& engine, const ui::ListingRequest& request)
{
    // Old pages are cleared first; if the folder cannot be cleared, nothing is written.
    if (!engine.ClearFolder(engine.job().OutputFolder))
        return false;
    // At least one line per page, which keeps the page division safe when the count is zero or
    // negative.
    const int perPage = std::max(1, request.linesPerPage);
    const int lineCount = static_cast<int>(request.lines.size());
    // Rounds up: 45 lines at 20 per page give 3 pages. An empty listing still gives one blank
    // page.
    const int pages = std::max(1, (lineCount + perPage - 1) / perPage);
    for (int page = 1; page <= pages; ++page) {
        engine.StartPage(page);
        for (int i = (page - 1) * perPage; i < std::min(lineCount, page * perPage); ++i) {
            engine.PageBuffer().append(request.lines.at(i));
            engine.NewLines(1);
        }
        // Writing stops at the first page that fails.
        if (!engine.WritePage())
            return false;
    }
    return true;
}

void InstallListingPrinter(QWidget* parent)
{
    ui::InstallListingPrinter([parent](const ui::ListingRequest& request) {
        Desig& engine = ReportEngine();
        if (!WriteListingPages(engine, request))
            return false;
        SystemPrintBackEnd backEnd;
        ShowReportPreview(engine, backEnd, parent, PreviewSource::TextPages);
        return true;
    });
}

} // namespace zemlo::reporting
