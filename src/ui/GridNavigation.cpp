/*
 * Turns a key on the cell editor into an EditorMove without touching widgets. ParseColumnList
 * reads the editable columns, GridEditorMove picks the target cell for each key, and the helpers
 * find the next listed column or the step back. The caller applies a move's store and addRow
 * before moving. The first and last entries are taken as the leftmost and rightmost editable
 * columns, and NextListed relies on the list rising left to right.
 */
#include "GridNavigation.h"

#include <QStringList>

namespace zemlo::ui {

std::optional<QList<int>> ParseColumnList(const QString& list)
{
    QList<int> columns;
    QString compact = list;
    // Blanks go before splitting, so " 2, 3 " gives {2, 3}. An empty or all-blank list gives an
    // empty list, while "2,,3" gives nothing because the empty entry is not a number.
    compact.remove(QLatin1Char(' '));
    if (compact.isEmpty())
        return columns;
    for (const QString& entry : compact.split(QLatin1Char(','))) {
        bool ok = false;
        const int c = entry.toInt(&ok);
        if (!ok)
            return std::nullopt;
        columns << c;
    }
    return columns;
}

namespace {

EditorMove MoveTo(int row, int col)
{
    EditorMove m;
    m.moves = true;
    m.row = row;
    m.col = col;
    return m;
}

// The first listed column right of `col`, if any.
std::optional<int> NextListed(const QList<int>& editable, int col)
{
    for (int c : editable)
        if (c > col)
            return c;
    return std::nullopt;
}

EditorMove Back(const EditorState& s, const QList<int>& editable)
{
    const int first = editable.first();
    const int last = editable.last();
    // From the first editable column, back goes to the last editable column of the row above,
    // never above row 1. With {2,3}, row 3 column 2 goes to row 2 column 3.
    if (s.col == first)
        return MoveTo(s.row > 1 ? s.row - 1 : s.row, last);
    const qsizetype at = editable.indexOf(s.col);
    if (at > 0)
        return MoveTo(s.row, editable.at(at - 1));
    // A column not in the list steps back to the first editable column of the same row.
    return MoveTo(s.row, first);
}

} // namespace

EditorMove GridEditorMove(EditorKey key, const EditorState& s, const QList<int>& editable)
{
    // With no editable columns, no key moves the editor.
    if (editable.isEmpty())
        return {};
    const int first = editable.first();
    const int last = editable.last();
    const int lastRow = s.rows - 1;
    const bool listed = editable.contains(s.col);

    switch (key) {
    case EditorKey::Enter: {
        // On the last editable column, Enter stores and wraps to the first column of the next row.
        // On the last row, addRow asks for an empty row first, so the target exists. With 4 rows
        // and {2,3}, row 3 column 3 goes to row 4 column 2 with addRow.
        if (s.col == last) {
            EditorMove m = MoveTo(s.row + 1, first);
            m.store = true;
            m.addRow = s.row >= lastRow;
            return m;
        }
        if (listed) {
            // A listed column that is not the last always has a listed column to its right, so the
            // dereference holds.
            EditorMove m = MoveTo(s.row, *NextListed(editable, s.col));
            m.store = true;
            return m;
        }
        // Enter from a column outside the list moves without storing anything.
        if (const std::optional<int> next = NextListed(editable, s.col))
            return MoveTo(s.row, *next);
        return MoveTo(s.row < lastRow ? s.row + 1 : s.row, first);
    }
    case EditorKey::Escape:
        return Back(s, editable);
    case EditorKey::Left:
        // Left leaves the cell only when the caret cannot go further left in the text; otherwise
        // the editor handles it.
        if (s.caretAtStart || s.allSelected)
            return Back(s, editable);
        return {};
    case EditorKey::Right:
        if (!s.caretAtEnd)
            return {};
        if (s.col == last)
            return MoveTo(s.row < lastRow ? s.row + 1 : s.row, first);
        if (const std::optional<int> next = NextListed(editable, s.col))
            return MoveTo(s.row, *next);
        return MoveTo(s.row < lastRow ? s.row + 1 : s.row, first);
    case EditorKey::Up:
        // Up stops at row 1, so the editor never lands on the header row.
        if (s.row > 1)
            return MoveTo(s.row - 1, s.col);
        return {};
    case EditorKey::Down:
        if (s.row < lastRow)
            return MoveTo(s.row + 1, s.col);
        return {};
    case EditorKey::Other:
        break;
    }
    return {};
}

} // namespace zemlo::ui
