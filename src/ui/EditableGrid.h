#pragma once
// The grid of every grid screen, with its floating cell editor.
//
// Rows are counted the way the screens' rules count them: row 0 is the
// header, row 1 the first data row, and on entry grids the last row is the
// empty row for a new entry. `rows()`, `cellText()` and `gridRow()` use that
// numbering; QTableWidget's own rowCount() does not count the header.
//
// Editing goes through one text box (the cell editor, named by the screen,
// e.g. "Txt_GrdBooking") laid over the current cell. In the editor Enter
// stores the text and moves on, Esc and the arrows move without storing,
// and Enter at the end of the last row adds a row (see GridNavigation.h).
// A click, Enter or typing on an editable cell opens the editor there.
//
//   grid->setColumns("SNo|600,Test|2400,Rate|900");
//   grid->setEditorName("Txt_GrdBooking");
//   grid->setEditableColumns({1, 2});
//   connect(grid, &EditableGrid::cellCommitted, this, &Screen::onCell);
//
// A screen that wants keys of its own in the editor (F1 for a look-up)
// installs an event filter on editor(); it sees the keys first.

#include <QList>
#include <QTableWidget>

class QLineEdit;

namespace zemlo::ui {

class EditableGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit EditableGrid(QWidget* parent = nullptr);

    // One entry per column: header text, optionally "|" and the width in
    // twips (0 hides the column): "SNo|600,Test|2400,Rate".
    void setColumns(const QString& list);
    int cols() const { return columnCount(); }
    void setCols(int cols) { setColumnCount(cols); }

    // Rows including the header row; at least 1.
    int rows() const { return rowCount() + 1; }
    void setRows(int rows);
    // Row 0 is the header. Cells that do not exist read as "".
    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);
    // A row's texts, column by column.
    QStringList rowTexts(int row) const;

    // The key that matches a column to a field name; the header text
    // unless set.
    QString columnKey(int col) const;
    void setColumnKey(int col, const QString& key);
    int columnWidthTwips(int col) const;
    void setColumnWidthTwips(int col, int twips);

    // The current cell in grid numbering (row 0 when there is no data row).
    int gridRow() const;
    int gridCol() const;
    void setGridCell(int row, int col);

    // An empty row put in before `row`, or `row` taken out (data rows only).
    void insertGridRow(int row);
    void removeGridRow(int row);
    // With `keepRow` the header and one blank data row stay, else the header.
    void clearRows(bool keepRow);
    void setHeaderBold(bool bold);

    // The cell editor.
    QLineEdit* editor() const { return m_editor; }
    void setEditorName(const QString& name);
    QList<int> editableColumns() const { return m_editable; }
    void setEditableColumns(const QList<int>& columns);
    // The list as text, "2,3"; false when it is not a list of numbers.
    bool setEditableColumns(const QString& list);
    QString editableColumnsText() const;
    bool isEditableColumn(int col) const { return m_editable.contains(col); }
    // Lays the editor over the current cell with its text, selected.
    void placeEditor();
    void hideEditor();
    bool editorVisible() const;

    // Insert and Delete on the grid add and remove rows, after asking.
    void setRowKeysEnabled(bool enabled) { m_rowKeys = enabled; }

    // Used by the routines that store and move; screens listen to these.
    void notifyCommitted(int row, int col, const QString& text)
    {
        emit cellCommitted(row, col, text);
    }
    void notifyRowAdded(int row) { emit rowAdded(row); }

signals:
    // Enter stored `text` into (row, col).
    void cellCommitted(int row, int col, const QString& text);
    // Enter at the end of the last row added `row`.
    void rowAdded(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void editorPlaced(int row, int col);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followEditor();
    void onCellClicked(int row, int col);

    QLineEdit* m_editor = nullptr;
    QList<int> m_editable;
    QStringList m_keys;
    bool m_rowKeys = false;
};

} // namespace zemlo::ui
