#pragma once
// An on-screen grid drawn onto pages as it is shown: the visible columns at
// their screen widths, the heading row repeated on every page, a page
// header line above it and page numbers below. Wider grids turn the paper
// to landscape and, if need be, shrink to fit its width.

#include "RenderedReport.h"

#include <QString>
#include <vector>

class QAbstractItemModel;

namespace zemlo::report {

struct GridPrintLayout
{
    QString header;                // printed at the top of every page
    std::vector<int> columnWidths; // pixels as on screen; 0 leaves a column out
    std::vector<int>
        rowHeights; // pixels as on screen, 0 for a hidden row (empty: the text's height)
    bool firstRowIsHeading = false; // the grid has no header row of its own
    QString title = QStringLiteral("Report Viewer");
};

RenderedReport RenderGrid(const QAbstractItemModel& model, const GridPrintLayout& layout);

} // namespace zemlo::report
