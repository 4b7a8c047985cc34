#pragma once
// The laid-out report as an editable word-processor document (.odt): each
// page's elements in reading order, side-by-side elements as rows of
// borderless tables with the widths they have on the page, pictures and
// rich-text blocks kept, a page break after every page.

#include "RenderedReport.h"

#include <QString>

class QTextDocument;

namespace zemlo::report {

// Builds the document (the caller owns it).
void BuildDocument(const RenderedReport& report, QTextDocument* document);

// Writes the .odt file; throws ReportError naming the file on failure.
void WriteOdt(const RenderedReport& report, const QString& path);

} // namespace zemlo::report
