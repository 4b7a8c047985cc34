#pragma once
// Where the cell editor of an editable grid goes on each key, as a rule
// without widgets. Rows count as the grids show them: row 0 is the header,
// row 1 the first data row, the last row the empty row for a new entry.
// Editable columns are listed left to right ("2,3"); the first and last of
// the list are the first and last editable columns. Only Enter stores what
// was typed.

#include <QList>
#include <QString>
#include <optional>

namespace zemlo::ui {

enum class EditorKey { Enter, Escape, Left, Right, Up, Down, Other };

// "2,3" gives {2, 3}; blanks are ignored. Nothing when an entry is not a
// whole number.
std::optional<QList<int>> ParseColumnList(const QString& list);

struct EditorState
{
    int rows = 0; // including the header row
    int row = 1;
    int col = 0;
    bool caretAtStart = true; // the caret stands before the first character
    bool caretAtEnd = true;   // ... after the last one
    bool allSelected = false; // the whole text is selected
};

struct EditorMove
{
    bool store = false;  // write the editor's text into the current cell first
    bool addRow = false; // add an empty row at the end first
    bool moves = false;  // the cursor goes to (row, col)
    int row = 0;
    int col = 0;
};

EditorMove GridEditorMove(EditorKey key, const EditorState& state, const QList<int>& editable);

} // namespace zemlo::ui
