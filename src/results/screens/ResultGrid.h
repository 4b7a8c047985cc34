#pragma once
// How both result entry grids show a line: the abnormal mark, the previous
// result with the delta-check mark, and the heading row of a test or visit.

#include "EditableGrid.h"
#include "ResultLine.h"

namespace zemlo::results {

struct GridColumns
{
    int mark = 0;  // narrow column in front: "!" for an abnormal result
    int order = 1; // itemorder / SNo
    int name = 4;
    int result = 5;
    int unit = 8;
    int normal = 9;
    int previous = 15;
    int previousDate = 16;
};

// Paints a line's result, range and previous result cells from the line.
void ShowLine(ui::EditableGrid* grid, int row, const ResultLine& line, const GridColumns& c);
// A heading row: `text` across the visible columns, bold on grey.
void ShowHeading(ui::EditableGrid* grid, int row, const QString& text, const GridColumns& c);
// Colours of the result cell alone, after its text changed.
void PaintResult(ui::EditableGrid* grid, int row, const ResultLine& line, const GridColumns& c);

} // namespace zemlo::results
