/*
 * Grid helpers shared by the grid screens: headings and widths from a text list, clearing, laying
 * a QLineEdit over the current cell, and turning its keys into moves through GridEditorMove. Two
 * numberings meet here. The view's current row counts data rows from 0, while grid rows count the
 * header as row 0, hence cellText(row + 1) in PlaceEditor. GridEditorKeys stores and adds rows
 * before moving, then calls PlaceEditor so the editor follows the new cell.
 */
#include "GridRoutines.h"

#include "EditableGrid.h"
#include "GridNavigation.h"
#include "Prompter.h"

#include <QHeaderView>
#include <QLineEdit>

namespace zemlo::ui {

void SetGridColumns(EditableGrid* grid, const QString& list)
{
    // Every comma-separated entry becomes a column, even an empty one, so the entry count sets the
    // column count.
    const QStringList entries = list.split(QLatin1Char(','));
    grid->setColumnCount(static_cast<int>(entries.size()));
    for (int c = 0; c < entries.size(); ++c) {
        const QString entry = entries.at(c);
        // The last "|" splits heading from width, so a heading may itself hold "|": "Rate|A|900"
        // gives heading "Rate|A" and width 900.
        const qsizetype bar = entry.lastIndexOf(QLatin1Char('|'));
        const QString header = bar < 0 ? entry : entry.left(bar);
        grid->setCellText(0, c, header);
        // Any column key set earlier is cleared.
        grid->setColumnKey(c, QString());
        if (bar < 0)
            continue;
        bool ok = false;
        // A width that is not a whole number leaves the column's width as it was.
        const int twips = entry.mid(bar + 1).trimmed().toInt(&ok);
        if (ok)
            grid->setColumnWidthTwips(c, twips);
    }
}

void ClearGrid(EditableGrid* grid, bool keepRow)
{
    grid->clearRows(keepRow);
}

void BoldHeaderRow(EditableGrid* grid)
{
    grid->setHeaderBold(true);
}

void PlaceEditor(QLineEdit* editor, EditableGrid* grid)
{
    const int row = grid->currentRow();
    const int col = grid->currentColumn();
    // Without a current cell the editor stays where it is.
    if (row < 0 || col < 0)
        return;
    // visualRect is in viewport coordinates, so the editor must be a child of the viewport to sit
    // exactly over the cell.
    if (editor->parentWidget() != grid->viewport())
        editor->setParent(grid->viewport());
    const QModelIndex index = grid->model()->index(row, col);
    grid->scrollTo(index);
    editor->setGeometry(grid->visualRect(index));
    editor->setText(grid->cellText(row + 1, col));
    editor->show();
    editor->raise();
    // With the whole text selected, the next character typed replaces it, and a Left straight away
    // counts as allSelected and steps back.
    editor->selectAll();
    editor->setFocus();
    emit grid->editorPlaced(row + 1, col);
}

namespace {

EditorKey EditorKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return EditorKey::Enter;
    case Qt::Key_Escape:
        return EditorKey::Escape;
    case Qt::Key_Left:
        return EditorKey::Left;
    case Qt::Key_Right:
        return EditorKey::Right;
    case Qt::Key_Up:
        return EditorKey::Up;
    case Qt::Key_Down:
        return EditorKey::Down;
    default:
        return EditorKey::Other;
    }
}

} // namespace

bool GridEditorKeys(EditableGrid* grid, QLineEdit* editor, int key, const QString& editableColumns)
{
    const EditorKey k = EditorKeyOf(key);
    if (k == EditorKey::Other)
        return false;
    const std::optional<QList<int>> editable = ParseColumnList(editableColumns);
    QString problem;
    // A list that is not numbers, or is empty, is reported and the key is left unhandled.
    if (!editable || editable->isEmpty())
        problem = QStringLiteral("The editable columns \"%1\" are not a list of column numbers")
                      .arg(editableColumns);
    else
        for (int c : *editable)
            if (c < 0 || c >= grid->cols())
                problem = QStringLiteral("The grid has no column %1").arg(c);
    if (!problem.isEmpty()) {
        ShowMessage(problem, MessageIcon::Information);
        return false;
    }

    EditorState state;
    state.rows = grid->rows();
    state.row = grid->gridRow();
    state.col = grid->gridCol();
    const int length = static_cast<int>(editor->text().size());
    // With a selection, caretAtStart looks at where the selection starts, while caretAtEnd looks
    // at the cursor position, which after selectAll stands at the end.
    const int caret =
        editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
    state.caretAtStart = caret == 0;
    state.caretAtEnd = editor->cursorPosition() == length;
    state.allSelected = length > 0 && editor->selectedText().size() == length;

    // The checks above ensure `editable` holds a non-empty list here.
    const EditorMove move = GridEditorMove(k, state, *editable);
    if (!move.moves)
        return false;
    if (move.store) {
        grid->setCellText(state.row, state.col, editor->text());
        grid->notifyCommitted(state.row, state.col, editor->text());
    }
    if (move.addRow) {
        // The row is added before setGridCell, so the target row of the move exists.
        grid->setRows(grid->rows() + 1);
        grid->notifyRowAdded(grid->rows() - 1);
    }
    grid->setGridCell(move.row, move.col);
    PlaceEditor(editor, grid);
    return true;
}

void GridRowKeys(int key, EditableGrid* grid, int row)
{
    Message m;
    m.buttons = MessageButtons::OkCancel;
    m.icon = MessageIcon::Question;
    if (key == Qt::Key_Insert) {
        // Insert on the header row does nothing.
        if (row < 1)
            return;
        m.text = QStringLiteral("Insert a Row before  ") + QString::number(row);
        m.title = QStringLiteral("Add Rows");
        if (CurrentPrompter().show(m) == Answer::Ok)
            grid->insertGridRow(row);
        return;
    }
    // A grid of 3 rows or fewer, header included, never loses a row this way, and the header row
    // is never removed.
    if (key == Qt::Key_Delete && grid->rows() > 3 && row >= 1) {
        m.text = QStringLiteral("Remove  Row No ") + QString::number(row);
        m.title = QStringLiteral("Delete Rows");
        if (CurrentPrompter().show(m) == Answer::Ok)
            grid->removeGridRow(row);
    }
}

bool GridColumnContains(const EditableGrid* grid, int col, const QString& text)
{
    const QString wanted = text.trimmed();
    // Row 0, the header, is never compared.
    for (int r = 1; r < grid->rows(); ++r)
        if (grid->cellText(r, col).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace zemlo::ui
