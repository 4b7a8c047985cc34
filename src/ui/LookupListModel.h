#pragma once
// The rows of a look-up list and everything the operator does to them:
// the typed search that brings matching rows to the top, the find that
// sets them bold, sorting, filters that hide rows, green marks on cells,
// and marked rows when several may be chosen. No widgets: the look-up
// windows show it in a table view.

#include "FieldKinds.h"
#include "RecordSet.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QSet>
#include <QStringList>
#include <vector>

namespace zemlo::ui {

class LookupListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit LookupListModel(QObject* parent = nullptr);

    // Takes the rows; the headings are the field names unless set later.
    void load(const RecordSet& rows);
    void setHeadings(const QStringList& headings);
    QStringList headings() const { return m_headings; }
    // In multi-select mode a further last column holds "Yes" for marked rows.
    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }

    int dataColumns() const { return static_cast<int>(m_kinds.size()); }
    int records() const { return static_cast<int>(m_rows.size()); }
    FieldKind columnKind(int column) const;
    QString fieldName(int column) const { return m_fields.value(column); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Visible rows, as shown.
    QString text(int row, int column) const;
    QVariant value(int row, int column) const;
    QStringList rowTexts(int row) const;
    QVariantList rowValues(int row) const;
    bool isHighlighted(int row) const;
    bool isBold(int row) const;

    // Rows whose text in `column` begins with `prefix` (ignoring case) move
    // to the top in their order, highlighted; the others lose the mark. An
    // empty prefix only clears the marks. Answers how many matched.
    int searchPrefix(int column, const QString& prefix);
    // Rows whose text in `column` contains `text` (ignoring case) are set
    // bold and highlighted and moved to the top in their order. Searching
    // the column searched last clears the earlier marks first. Answers how
    // many matched.
    int findContaining(int column, const QString& text);
    void sortBy(int column, bool ascending);
    // Hides the rows whose text in `column` is none of `keep`.
    void filterByTexts(int column, const QStringList& keep);
    // Hides the rows whose date in `column` lies outside from..to.
    void filterByDates(int column, const QDate& from, const QDate& to);
    void showAll();
    // Clears highlighting and bold.
    void clearMarks();

    // Green cell marks (Ctrl+Space) that the filter keeps.
    void toggleCellMark(int row, int column);
    bool isCellMarked(int row, int column) const;
    QStringList markedTexts(int column) const;

    // Marked rows of a multi-select list. A row keeps its mark while a
    // filter hides it, and the marked rows are all of them, hidden or not,
    // in list order.
    void setRowMarked(int row, bool marked);
    bool isRowMarked(int row) const;
    std::vector<QStringList> markedRowTexts() const;
    std::vector<QVariantList> markedRowValues() const;

    // Heights (twips) the window has worked out for each record.
    void setRowHeights(const std::vector<int>& heightsTwips);
    int rowHeight(int row) const;
    // The visible rows' texts, for heights and printing.
    std::vector<QStringList> visibleTexts() const;

private:
    struct Row
    {
        QVariantList values;
        QStringList texts;
        bool highlighted = false;
        bool bold = false;
        bool marked = false;
        bool hidden = false;
        QSet<int> greenCells;
        int heightTwips = 0;
    };
    const Row& visibleRow(int row) const { return m_rows[m_visible[static_cast<size_t>(row)]]; }
    Row& visibleRow(int row) { return m_rows[m_visible[static_cast<size_t>(row)]]; }
    void rebuildVisible();
    // Moves the rows matching `match` to the top, in their order.
    template <typename Match> int bringToTop(Match match);

    QStringList m_fields;
    QStringList m_headings;
    std::vector<FieldKind> m_kinds;
    std::vector<Row> m_rows;
    std::vector<size_t> m_visible;
    bool m_multiSelect = false;
    int m_lastFindColumn = -1;
};

} // namespace zemlo::ui
