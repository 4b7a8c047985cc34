#pragma once
// The test grid of the booking and bill screens: the heading row, one row
// per test, and the spare row after them where the next code is typed and
// the total shows. Both screens keep the same columns; the booking screen
// adds "OutID".

#include "BookingGrid.h"

#include <vector>

class QKeyEvent;
class QPushButton;
class QString;
class QWidget;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::frontdesk {

namespace testgrid {
// The grid's columns; a screen takes them in with `using enum testgrid::Col`.
enum Col { SNo = 0, Id = 1, Code = 2, Name = 3, Days = 4, Rate = 5, OutId = 6 };
} // namespace testgrid

// The grid named `name` on `screen`, with `columns` (see SetGridColumns):
// codes typed in the "Test Code" column, "Test Name" taking the spare
// width, and the screen filtering the keys of the grid and its editor.
ui::EditableGrid* MakeTestGrid(QWidget* screen, const QString& name, const QString& columns,
                               int minimumHeight);

// "Insert Row" puts a row in before the current one; "Delete Row" takes the
// current test row out (never the spare row).
void ConnectRowButtons(ui::EditableGrid* grid, QPushButton* insertRow, QPushButton* deleteRow);

// The editor on the code of `row` (kept between the first row and the
// spare row).
void FocusTestRow(ui::EditableGrid* grid, int row);

// Grid row i (from 1) is rows[i - 1]; the spare row shows "Total" and
// `total` when there are rows. The spare row reads bold as the total row,
// rates line up on the right, and the current cell stays where it was.
void ShowTestRows(ui::EditableGrid* grid, const std::vector<BookingRow>& rows,
                  const QString& total);

// The rows above the spare row, blank ones included (a row put in by
// Insert Row stays, blank).
std::vector<BookingRow> ReadTestRows(const ui::EditableGrid* grid);

// Ctrl+Shift+Insert or Delete on the grid or its editor: a row put in
// before the current one, or the current test row taken out (never the
// spare row), when `allowed`. With `hideEditor` the cell editor is hidden
// first. Answers whether the key was one of them.
bool TestRowKeys(ui::EditableGrid* grid, const QKeyEvent* event, bool allowed, bool hideEditor);

} // namespace zemlo::frontdesk
