#pragma once
// The grid of the look-up windows. Typing letters, digits, "." or a blank
// searches the current column for rows that begin with the typed text and
// brings them to the top; Backspace takes the last character back;
// Ctrl+Space marks the current cell green; Enter or a double click chooses
// the current row.

#include <QList>
#include <QTableView>

namespace zemlo::ui {

class LookupListModel;

class LookupTable final : public QTableView
{
    Q_OBJECT
public:
    explicit LookupTable(LookupListModel* model, QWidget* parent = nullptr);

    LookupListModel* listModel() const { return m_model; }
    QString searchText() const { return m_search; }
    void clearSearch();

    int currentRowIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
    int currentColumnIndex() const;
    // Moves the cursor (clamped to the list) and shows the cell.
    void goTo(int row, int column);

    QList<int> columnWidthsTwips() const;
    void setColumnWidthsTwips(const QList<int>& widths);
    int totalWidthTwips() const;
    // Pixels the grid needs beside its columns: its frame and a vertical
    // scroll bar.
    int besideColumnsPx() const;
    // Applies the heights the model holds for its rows.
    void applyRowHeights();

signals:
    void searchTextChanged(const QString& text);
    // Enter on a row.
    void rowChosen(int row);
    void rowDoubleClicked(int row);
    void cursorMoved(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void search(const QString& text);

    LookupListModel* m_model;
    QString m_search;
    int m_lastColumn = 0;
};

} // namespace zemlo::ui
