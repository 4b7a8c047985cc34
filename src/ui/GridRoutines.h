#pragma once
// The grid routines every grid screen shares. Rows are numbered with the
// header as row 0 (see EditableGrid.h).

#include <QString>

class QLineEdit;

namespace zemlo::ui {

class EditableGrid;

// One column per entry of the list, each a header text, "|" and optionally
// a width in twips ("SNo|600"); 0 hides the column.
void SetGridColumns(EditableGrid* grid, const QString& list);
// With `keepRow`: the header and one blank data row; without: the header.
void ClearGrid(EditableGrid* grid, bool keepRow);
void BoldHeaderRow(EditableGrid* grid);

// Lays `editor` exactly over the grid's current cell, gives it the cell's
// text, shows it with the whole text selected and focuses it.
void PlaceEditor(QLineEdit* editor, EditableGrid* grid);

// The cell editor's key handling (Qt key code) with the editable columns as
// text ("2,3"); see GridNavigation.h. Answers whether the key moved the
// editor. A column the grid does not have is reported as an information
// message.
bool GridEditorKeys(EditableGrid* grid, QLineEdit* editor, int key, const QString& editableColumns);

// Insert: "Insert a Row before  " + row (OK/Cancel, "Add Rows") puts an empty
// row in at `row`. Delete, only on grids of more than 3 rows: "Remove  Row No "
// + row (OK/Cancel, "Delete Rows") takes the row out.
void GridRowKeys(int key, EditableGrid* grid, int row);

// Whether a data row holds the trimmed text in column `col`, ignoring case.
bool GridColumnContains(const EditableGrid* grid, int col, const QString& text);

} // namespace zemlo::ui
