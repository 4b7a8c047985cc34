/*
 * Paints result lines and heading rows into an EditableGrid at the columns a GridColumns names.
 * ShowLine writes every text cell of a line and then calls PaintResult, which can also be called
 * on its own after the result text changes, to set the abnormal and delta-check colours. Every
 * styling step goes through Cell, so a cell that has no item yet gets an empty one first.
 */
#include "ResultGrid.h"

#include "DeltaCheck.h"

#include <QFont>

namespace zemlo::results {

namespace {

const QColor kAbnormal(255, 128, 128); // pink, as the laboratories know it
// Grey behind heading rows; kDelta marks a previous result that moved too far, and kPrevious is
// the plain shade of previous-result cells.
const QColor kHeading(224, 228, 236);
const QColor kDelta(255, 200, 80);
const QColor kPrevious(244, 244, 244);

QTableWidgetItem* Cell(ui::EditableGrid* grid, int row, int col)
{
    // setCellText counts rows one above item(): grid row r is item row r - 1. An empty text is set
    // first so that the styling below has an item to work on.
    if (!grid->item(row - 1, col))
        grid->setCellText(row, col, QString());
    return grid->item(row - 1, col);
}

} // namespace

void PaintResult(ui::EditableGrid* grid, int row, const ResultLine& line, const GridColumns& c)
{
    // A result is abnormal when its text starts with '*'. "*12.5" turns bold dark red on pink,
    // with "!" in the mark column; "12.5" clears all of that, so repainting after an edit undoes
    // an earlier mark.
    const bool abnormal = line.value.startsWith(QLatin1Char('*'));
    QTableWidgetItem* value = Cell(grid, row, c.result);
    QFont font = value->font();
    font.setBold(abnormal);
    value->setFont(font);
    value->setBackground(abnormal ? QBrush(kAbnormal) : QBrush());
    value->setForeground(abnormal ? QBrush(QColor(160, 0, 0)) : QBrush());
    grid->setCellText(row, c.mark, abnormal ? QStringLiteral("!") : QString());
    QTableWidgetItem* mark = Cell(grid, row, c.mark);
    mark->setForeground(QBrush(QColor(200, 0, 0)));
    mark->setTextAlignment(Qt::AlignCenter);
    // The mark takes the result's font, so "!" is bold together with it.
    mark->setFont(font);

    QTableWidgetItem* previous = Cell(grid, row, c.previous);
    // When DeltaExceeded holds, the previous-result cell turns orange and bold and gets a tooltip
    // naming the limit; otherwise it is plain light grey with no tooltip.
    const bool moved = DeltaExceeded(line);
    previous->setBackground(moved ? QBrush(kDelta) : QBrush(kPrevious));
    QFont pf = previous->font();
    pf.setBold(moved);
    previous->setFont(pf);
    previous->setToolTip(moved ? QStringLiteral("Moved more than %1 since the last result: "
                                                "check again")
                                     .arg(*line.deltaLimit)
                               : QString());
}

void ShowLine(ui::EditableGrid* grid, int row, const ResultLine& line, const GridColumns& c)
{
    // An item order of 0 shows blank.
    grid->setCellText(row, c.order, line.itemOrder ? QString::number(line.itemOrder) : QString());
    grid->setCellText(row, c.name, line.item);
    grid->setCellText(row, c.result, line.value);
    grid->setCellText(row, c.unit, line.unit);
    grid->setCellText(row, c.normal, line.normal);
    QString before, when;
    if (line.previous) {
        before = line.previous->value;
        when = line.previous->dated.toString(QStringLiteral("dd/MM/yyyy"));
        // A previous value that moved too far also gets a "Δ " prefix, so the warning shows
        // without colour.
        if (DeltaExceeded(line))
            before = QStringLiteral("\u0394 ") + before;
    }
    grid->setCellText(row, c.previous, before);
    grid->setCellText(row, c.previousDate, when);
    Cell(grid, row, c.previousDate)->setBackground(QBrush(kPrevious));
    // Green for a help-linked line wins over cyan for the first line of a test.
    if (line.helpLinked)
        Cell(grid, row, c.order)->setBackground(QBrush(QColor(0, 255, 0)));
    else if (line.firstOfTest)
        Cell(grid, row, c.order)->setBackground(QBrush(QColor(128, 255, 255)));
    PaintResult(grid, row, line, c);
}

void ShowHeading(ui::EditableGrid* grid, int row, const QString& text, const GridColumns& c)
{
    // Every column is cleared first, so no text is left from a line shown earlier in this row.
    for (int col = 0; col < grid->cols(); ++col)
        grid->setCellText(row, col, QString());
    grid->setCellText(row, c.name, text);
    QTableWidgetItem* item = Cell(grid, row, c.name);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    for (int col = 0; col < grid->cols(); ++col) {
        QTableWidgetItem* cell = Cell(grid, row, col);
        cell->setBackground(QBrush(kHeading));
        // Heading cells lose the editable flag, so they cannot be typed into.
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    }
}

} // namespace zemlo::results
