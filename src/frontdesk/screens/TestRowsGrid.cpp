/*
 * Builds and drives the test grid shared by the booking and bill screens. MakeTestGrid creates it
 * with the screen filtering its keys. ShowTestRows writes BookingRow values into rows 1 to n with
 * a bold total row after them, and ReadTestRows reads those rows back. ConnectRowButtons and
 * TestRowKeys insert or delete rows through GridRowKeys. The OutId column, and the outside cost
 * kept under it in the cell's Qt::UserRole as paise, are handled only when the grid has more than
 * OutId columns.
 */
#include "TestRowsGrid.h"

#include "EditableGrid.h"
#include "GridRoutines.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

namespace zemlo::frontdesk {

using enum testgrid::Col;

ui::EditableGrid* MakeTestGrid(QWidget* screen, const QString& name, const QString& columns,
                               int minimumHeight)
{
    auto* grid = new ui::EditableGrid(screen);
    grid->setObjectName(name);
    grid->setColumns(columns);
    grid->setEditorName(QStringLiteral("Txt_GrdBooking"));
    // Only the code column takes typing; the other cells are written by ShowTestRows.
    grid->setEditableColumns(QList<int>{Code});
    grid->setHeaderBold(true);
    grid->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    grid->setMinimumHeight(minimumHeight);
    // Both the grid and its editor report their keys to the screen, which can then pass them to
    // TestRowKeys.
    grid->installEventFilter(screen);
    grid->editor()->installEventFilter(screen);
    return grid;
}

void ConnectRowButtons(ui::EditableGrid* grid, QPushButton* insertRow, QPushButton* deleteRow)
{
    QObject::connect(insertRow, &QPushButton::clicked, grid, [grid] {
        // With no current row or the heading current, max(1, ...) makes the insert happen before
        // row 1.
        ui::GridRowKeys(Qt::Key_Insert, grid, std::max(1, grid->gridRow()));
    });
    QObject::connect(deleteRow, &QPushButton::clicked, grid, [grid] {
        const int r = grid->gridRow();
        // Only rows 1 to rows() - 2 are deleted; the heading and the spare row stay.
        if (r >= 1 && r < grid->rows() - 1)
            ui::GridRowKeys(Qt::Key_Delete, grid, r);
    });
}

void FocusTestRow(ui::EditableGrid* grid, int row)
{
    // The row is clamped to the test rows and the spare row. For example, with 4 rows a request
    // for row 9 lands on row 3, and one for row 0 lands on row 1.
    grid->setGridCell(std::clamp(row, 1, grid->rows() - 1), Code);
    grid->placeEditor();
}

void ShowTestRows(ui::EditableGrid* grid, const std::vector<BookingRow>& rows, const QString& total)
{
    // A grid with 6 or fewer columns has no OutId, and that column is skipped when writing.
    const bool withOutId = grid->cols() > OutId;
    // The current cell is saved before clearRows so it can be put back at the end.
    const int row = grid->gridRow();
    const int col = grid->gridCol();
    grid->clearRows(true);
    grid->setRows(static_cast<int>(rows.size()) + 2);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const BookingRow& r = rows[static_cast<size_t>(i)];
        const int g = i + 1;
        grid->setCellText(g, SNo, QString::number(g));
        // A test id of 0 shows as an empty cell.
        grid->setCellText(g, Id, r.testId == 0 ? QString() : QString::number(r.testId));
        grid->setCellText(g, Code, r.testCode);
        grid->setCellText(g, Name, r.testName);
        grid->setCellText(g, Days, r.reportDays);
        grid->setCellText(g, Rate, r.rate);
        if (withOutId) {
            grid->setCellText(g, OutId, r.outId);
            // What the outside laboratory charges is not shown but must
            // come back with the row (OutsourceItem.Rate).
            if (QTableWidgetItem* cell = grid->item(g - 1, OutId))
                cell->setData(Qt::UserRole, r.outCost.Paise());
        }
    }
    const int spare = grid->rows() - 1;
    // With no rows, the spare row stays empty and has no "Total" label.
    grid->setCellText(spare, Rate, rows.empty() ? QString() : total);
    grid->setCellText(spare, Days, rows.empty() ? QString() : QStringLiteral("Total"));
    // Every row's font and alignment are set each time, so a row that was the total row earlier
    // goes back to plain text.
    for (int g = 1; g <= spare; ++g)
        for (int c = 0; c < grid->cols(); ++c)
            if (QTableWidgetItem* item = grid->item(g - 1, c)) {
                QFont f = item->font();
                f.setBold(g == spare);
                item->setFont(f);
                const bool right = c == Rate || (g == spare && c == Days);
                item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            }
    // A column below 0, meaning no current cell, falls back to the code column.
    grid->setGridCell(std::clamp(row, 1, spare), col < 0 ? Code : col);
}

std::vector<BookingRow> ReadTestRows(const ui::EditableGrid* grid)
{
    const bool withOutId = grid->cols() > OutId;
    std::vector<BookingRow> rows;
    const int spare = grid->rows() - 1;
    // Rows 1 to spare - 1 are read; the spare row, which holds the code being typed and the total,
    // is left out.
    for (int g = 1; g < spare; ++g) {
        BookingRow r;
        // An empty or non-numeric Id cell gives 0.
        r.testId = grid->cellText(g, Id).trimmed().toLongLong();
        r.testCode = grid->cellText(g, Code).trimmed();
        r.testName = grid->cellText(g, Name).trimmed();
        r.reportDays = grid->cellText(g, Days).trimmed();
        r.rate = grid->cellText(g, Rate).trimmed();
        if (withOutId) {
            r.outId = grid->cellText(g, OutId).trimmed();
            // The cost is read only when the row has an OutId; otherwise outCost stays as
            // BookingRow sets it.
            if (const QTableWidgetItem* cell = grid->item(g - 1, OutId); cell && !r.outId.isEmpty())
                r.outCost = Money::FromPaise(cell->data(Qt::UserRole).toLongLong());
        }
        rows.push_back(r);
    }
    return rows;
}

bool TestRowKeys(ui::EditableGrid* grid, const QKeyEvent* event, bool allowed, bool hideEditor)
{
    // The keypad flag is dropped so the keypad's Insert and Delete count too; no modifier other
    // than exactly Ctrl+Shift is accepted.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods != (Qt::ControlModifier | Qt::ShiftModifier) ||
        (key != Qt::Key_Insert && key != Qt::Key_Delete))
        return false;
    const int r = grid->gridRow();
    // Insert works on any row. Delete works only on rows 1 to rows() - 2, so the spare row is
    // never removed.
    if (allowed && (key == Qt::Key_Insert || (r >= 1 && r < grid->rows() - 1))) {
        if (hideEditor)
            grid->hideEditor();
        ui::GridRowKeys(key, grid, std::max(1, r));
    }
    // True for any Ctrl+Shift+Insert or Delete, even when nothing is done, so the caller can take
    // the key.
    return true;
}

} // namespace zemlo::frontdesk
