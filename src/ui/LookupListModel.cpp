/*
 * Keeps every loaded record in `m_rows`, in list order, and `m_visible` holds the indexes of the
 * records no filter hides. The public row numbers are positions among the visible rows, and
 * `visibleRow` turns them into records. Each operation that reorders or hides records does so
 * between beginResetModel and endResetModel and calls rebuildVisible before the reset ends.
 * Searches reorder `m_rows` itself through bringToTop, so the new order lasts. Highlight, bold,
 * green cells, row marks and heights live on each record, so they move with it through sorting and
 * filtering.
 */
#include "LookupListModel.h"

#include "Database.h"
#include "SqlText.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>

namespace zemlo::ui {

namespace {

const QColor kHighlight(210, 232, 255);  // rows found by a search
const QColor kMarkedCell(144, 238, 144); // Ctrl+Space
const QColor kMarkedRow(178, 235, 178);  // chosen in a multi-select list

// Tries AsDate first and falls back to ToDate. A value neither can read gives an invalid date, and
// filterByDates hides rows with an invalid date.
QDate DateOf(const QVariant& v)
{
    const QDate d = AsDate(v);
    return d.isValid() ? d : ToDate(v);
}

} // namespace

LookupListModel::LookupListModel(QObject* parent) : QAbstractTableModel(parent) {}

void LookupListModel::load(const RecordSet& rows)
{
    beginResetModel();
    m_fields = rows.fieldNames();
    m_headings.clear();
    for (const QString& f : m_fields)
        m_headings << f.toUpper();
    // A column whose values are all Null keeps the Text kind.
    m_kinds.assign(static_cast<size_t>(rows.columnCount()), FieldKind::Text);
    // The kind of a column is that of its first value that is not Null.
    for (int c = 0; c < rows.columnCount(); ++c) {
        for (int r = 0; r < rows.size(); ++r) {
            const QVariant v = rows.value(r, c);
            if (!v.isNull()) {
                m_kinds[static_cast<size_t>(c)] = FieldKindOfValue(v);
                break;
            }
        }
    }
    m_rows.clear();
    m_rows.reserve(static_cast<size_t>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        Row row;
        for (int c = 0; c < rows.columnCount(); ++c) {
            const QVariant v = rows.value(r, c);
            row.values << v;
            // Texts are made once here. Search, find, text filters and text sorting all compare
            // these strings rather than the values.
            row.texts << ValueText(v);
        }
        m_rows.push_back(std::move(row));
    }
    // Cleared so that the first find over the new rows does not clear marks left from the old
    // ones.
    m_lastFindColumn = -1;
    rebuildVisible();
    endResetModel();
}

void LookupListModel::setHeadings(const QStringList& headings)
{
    m_headings = headings;
    // With no columns the range is still emitted as 0..0.
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

void LookupListModel::setMultiSelect(bool on)
{
    // A reset is used because turning multi-select on or off adds or removes the "Yes" column.
    beginResetModel();
    m_multiSelect = on;
    endResetModel();
}

FieldKind LookupListModel::columnKind(int column) const
{
    // The "Yes" column of multi-select mode is out of range here, so it counts as Text and is
    // left-aligned.
    if (column < 0 || column >= dataColumns())
        return FieldKind::Text;
    return m_kinds[static_cast<size_t>(column)];
}

int LookupListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_visible.size());
}

int LookupListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : dataColumns() + (m_multiSelect ? 1 : 0);
}

QVariant LookupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = visibleRow(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (c == dataColumns())
            return row.marked ? QStringLiteral("Yes") : QString();
        // `value` answers an empty string for the "Yes" column's index in the tooltip role.
        return row.texts.value(c);
    case Qt::ToolTipRole:
        // The whole value, for cells too narrow to show it.
        return row.texts.value(c);
    case Qt::BackgroundRole:
        // Priority runs from green cell, to marked row, to search highlight. A green cell shows
        // green even on a marked row.
        if (row.greenCells.contains(c))
            return QBrush(kMarkedCell);
        if (row.marked)
            return QBrush(kMarkedRow);
        if (row.highlighted)
            return QBrush(kHighlight);
        return {};
    case Qt::FontRole:
        if (row.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (columnKind(c) == FieldKind::Number)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant LookupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section < dataColumns() ? m_headings.value(section) : QString();
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

QString LookupListModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return visibleRow(row).texts.value(column);
}

QVariant LookupListModel::value(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return visibleRow(row).values.value(column);
}

QStringList LookupListModel::rowTexts(int row) const
{
    return row < 0 || row >= rowCount() ? QStringList() : visibleRow(row).texts;
}

QVariantList LookupListModel::rowValues(int row) const
{
    return row < 0 || row >= rowCount() ? QVariantList() : visibleRow(row).values;
}

bool LookupListModel::isHighlighted(int row) const
{
    return row >= 0 && row < rowCount() && visibleRow(row).highlighted;
}

bool LookupListModel::isBold(int row) const
{
    return row >= 0 && row < rowCount() && visibleRow(row).bold;
}

void LookupListModel::rebuildVisible()
{
    m_visible.clear();
    // Holds indexes into `m_rows`, so it must be rebuilt after each change of order or of
    // `hidden`. Stale indexes would make visibleRow answer the wrong record or run past the end.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].hidden)
            m_visible.push_back(i);
}

template <typename Match> int LookupListModel::bringToTop(Match match)
{
    // A stable partition. Hidden rows go to `rest` even when they match, so they neither count nor
    // move up.
    std::vector<Row> matched, rest;
    for (Row& r : m_rows) {
        if (!r.hidden && match(r))
            matched.push_back(std::move(r));
        else
            rest.push_back(std::move(r));
    }
    const int count = static_cast<int>(matched.size());
    // Replacing `m_rows` removes the moved-from records. Every record ends up in either `matched`
    // or `rest`, so none is lost.
    m_rows = std::move(matched);
    for (Row& r : rest)
        m_rows.push_back(std::move(r));
    return count;
}

int LookupListModel::searchPrefix(int column, const QString& prefix)
{
    beginResetModel();
    int count = 0;
    if (prefix.isEmpty()) {
        for (Row& r : m_rows)
            r.highlighted = false;
    } else {
        // For example, take visible rows "Bak", "Ala", "Bor" and the prefix "b". The order becomes
        // Bak, Bor, Ala and the count is 2.
        count = bringToTop([&](const Row& r) {
            return r.texts.value(column).startsWith(prefix, Qt::CaseInsensitive);
        });
        // Only the first `count` records are highlighted, so the rows that matched the previous
        // prefix but not this one lose their highlight.
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_rows[i].highlighted = static_cast<int>(i) < count;
    }
    rebuildVisible();
    endResetModel();
    return count;
}

int LookupListModel::findContaining(int column, const QString& text)
{
    beginResetModel();
    // A find in a different column keeps the earlier marks, so finds in two columns add up. An
    // empty `text` is contained in every text, so it marks every visible row.
    if (column == m_lastFindColumn)
        for (Row& r : m_rows)
            r.highlighted = r.bold = false;
    m_lastFindColumn = column;
    const int count = bringToTop(
        [&](const Row& r) { return r.texts.value(column).contains(text, Qt::CaseInsensitive); });
    for (int i = 0; i < count; ++i)
        m_rows[static_cast<size_t>(i)].highlighted = m_rows[static_cast<size_t>(i)].bold = true;
    rebuildVisible();
    endResetModel();
    return count;
}

void LookupListModel::sortBy(int column, bool ascending)
{
    const FieldKind kind = columnKind(column);
    // Null values sort first when ascending. The descending comparator swaps its arguments, so
    // they sort last when descending.
    auto less = [&](const Row& a, const Row& b) {
        const QVariant& va = a.values.value(column);
        const QVariant& vb = b.values.value(column);
        // Empty values sort first, as they do in the database.
        if (va.isNull() || vb.isNull())
            return va.isNull() && !vb.isNull();
        switch (kind) {
        case FieldKind::Number:
            return va.toDouble() < vb.toDouble();
        case FieldKind::Date:
            return AsDateTime(va) < AsDateTime(vb);
        default:
            return a.texts.value(column).compare(b.texts.value(column), Qt::CaseInsensitive) < 0;
        }
    };
    beginResetModel();
    // Stable, so rows that compare equal keep their order from earlier sorts or searches. Hidden
    // rows are sorted too, and they come back in that order.
    if (ascending)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&](const Row& a, const Row& b) { return less(b, a); });
    rebuildVisible();
    endResetModel();
}

void LookupListModel::filterByTexts(int column, const QStringList& keep)
{
    beginResetModel();
    // Only hides and never unhides, so successive filters narrow the list until showAll. The match
    // is exact and case-sensitive.
    for (Row& r : m_rows)
        if (!keep.contains(r.texts.value(column)))
            r.hidden = true;
    rebuildVisible();
    endResetModel();
}

void LookupListModel::filterByDates(int column, const QDate& from, const QDate& to)
{
    beginResetModel();
    for (Row& r : m_rows) {
        const QDate d = DateOf(r.values.value(column));
        // Both ends are inclusive.
        if (!d.isValid() || d < from || d > to)
            r.hidden = true;
    }
    rebuildVisible();
    endResetModel();
}

void LookupListModel::showAll()
{
    beginResetModel();
    for (Row& r : m_rows)
        r.hidden = false;
    rebuildVisible();
    endResetModel();
}

void LookupListModel::clearMarks()
{
    beginResetModel();
    // Order and hidden flags stay the same, so the visible index needs no rebuild. Green cells and
    // row marks are kept.
    for (Row& r : m_rows)
        r.highlighted = r.bold = false;
    m_lastFindColumn = -1;
    endResetModel();
}

void LookupListModel::toggleCellMark(int row, int column)
{
    if (row < 0 || row >= rowCount())
        return;
    Row& r = visibleRow(row);
    // QSet::remove answers false when the cell was not marked, and then the cell is marked
    // instead.
    if (!r.greenCells.remove(column))
        r.greenCells.insert(column);
    emit dataChanged(index(row, column), index(row, column));
}

bool LookupListModel::isCellMarked(int row, int column) const
{
    return row >= 0 && row < rowCount() && visibleRow(row).greenCells.contains(column);
}

QStringList LookupListModel::markedTexts(int column) const
{
    QStringList texts;
    // Runs over every record, hidden or not, in list order, and gives one text per record with
    // that cell marked.
    for (const Row& r : m_rows)
        if (r.greenCells.contains(column))
            texts << r.texts.value(column);
    return texts;
}

void LookupListModel::setRowMarked(int row, bool marked)
{
    if (row < 0 || row >= rowCount())
        return;
    visibleRow(row).marked = marked;
    // The whole row is repainted so its colour and its "Yes" cell change together.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool LookupListModel::isRowMarked(int row) const
{
    return row >= 0 && row < rowCount() && visibleRow(row).marked;
}

std::vector<QStringList> LookupListModel::markedRowTexts() const
{
    std::vector<QStringList> texts;
    for (const Row& r : m_rows)
        if (r.marked)
            texts.push_back(r.texts);
    return texts;
}

std::vector<QVariantList> LookupListModel::markedRowValues() const
{
    std::vector<QVariantList> values;
    for (const Row& r : m_rows)
        if (r.marked)
            values.push_back(r.values);
    return values;
}

void LookupListModel::setRowHeights(const std::vector<int>& heightsTwips)
{
    // Indexed by record in list order, hidden records included, not by visible row. Records past
    // the end of `heightsTwips` keep the height they had.
    for (size_t i = 0; i < m_rows.size() && i < heightsTwips.size(); ++i)
        m_rows[i].heightTwips = heightsTwips[i];
}

int LookupListModel::rowHeight(int row) const
{
    // 0 means no height is set. LookupTable::applyRowHeights then uses the standard line.
    return row < 0 || row >= rowCount() ? 0 : visibleRow(row).heightTwips;
}

std::vector<QStringList> LookupListModel::visibleTexts() const
{
    std::vector<QStringList> texts;
    for (int r = 0; r < rowCount(); ++r)
        texts.push_back(visibleRow(r).texts);
    return texts;
}

} // namespace zemlo::ui
