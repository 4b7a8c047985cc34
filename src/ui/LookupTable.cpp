/*
 * A QTableView over a LookupListModel. It turns keystrokes into a typed search, held in `m_search`
 * and passed to the model's searchPrefix, and turns Enter, double click and cursor moves into
 * signals. Column widths are exchanged in twips and converted with Px and Twips. Every model reset
 * runs applyRowHeights, so the heights a caller stored with setRowHeights show again after each
 * search, sort or filter.
 */
#include "LookupTable.h"

#include "LookupColumns.h"
#include "LookupListModel.h"
#include "Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

namespace zemlo::ui {

LookupTable::LookupTable(LookupListModel* model, QWidget* parent)
    : QTableView(parent), m_model(model)
{
    setModel(model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(true);
    setTabKeyNavigation(false);
    // The lists' widths and heights count about 100 twips a character,
    // which the small grid font of the program's lists meets.
    QFont small = font();
    // The font is capped at 8 points and never enlarged.
    small.setPointSizeF(std::min(small.pointSizeF(), 8.0));
    setFont(small);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(Px(kLineTwips));
    // Rows of the standard height may shrink a little below one line. The rows the model enlarges
    // are set in applyRowHeights.
    verticalHeader()->setMinimumSectionSize(Px(kLineTwips) - 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    QPalette p = palette();
    p.setColor(QPalette::Highlight, QColor(153, 204, 255));
    p.setColor(QPalette::HighlightedText, Qt::black);
    // The same colours are used when inactive, so the current cell stays visible when focus moves
    // to another widget.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(153, 204, 255));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(p);
    // Connected to the model's reset rather than to each caller, because each search, sort and
    // filter resets the model and the rows then take standard heights.
    connect(model, &QAbstractItemModel::modelReset, this, &LookupTable::applyRowHeights);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
}

void LookupTable::clearSearch()
{
    // Only the text is cleared. The highlights and order from the last search stay in the model.
    m_search.clear();
    emit searchTextChanged(m_search);
}

int LookupTable::currentColumnIndex() const
{
    // After a model reset there is no current index, so the last column the cursor was in is used.
    return currentIndex().isValid() ? currentIndex().column() : m_lastColumn;
}

void LookupTable::goTo(int row, int column)
{
    if (m_model->rowCount() == 0)
        return;
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    // Clamped to the data columns, so the cursor never lands on the multi-select "Yes" column.
    column = std::clamp(column, 0, std::max(0, m_model->dataColumns() - 1));
    const QModelIndex index = m_model->index(row, column);
    setCurrentIndex(index);
    scrollTo(index);
}

QList<int> LookupTable::columnWidthsTwips() const
{
    QList<int> widths;
    for (int c = 0; c < m_model->dataColumns(); ++c)
        widths << (isColumnHidden(c) ? 0 : Twips(columnWidth(c)));
    return widths;
}

void LookupTable::setColumnWidthsTwips(const QList<int>& widths)
{
    for (int c = 0; c < widths.size(); ++c) {
        // A width of a few twips hides the column, as callers intend.
        setColumnHidden(c, widths.at(c) <= kHiddenColumnTwips);
        // At least 1 pixel, even for a hidden column.
        setColumnWidth(c, std::max(Px(widths.at(c)), 1));
    }
    if (m_model->multiSelect())
        setColumnHidden(m_model->dataColumns(), true);
}

int LookupTable::totalWidthTwips() const
{
    int total = 0;
    for (int w : columnWidthsTwips())
        if (w > kHiddenColumnTwips)
            total += w;
    return total;
}

int LookupTable::besideColumnsPx() const
{
    // The scroll bar's width is always counted, whether or not a scroll bar shows.
    return 2 * frameWidth() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
}

void LookupTable::applyRowHeights()
{
    const int standard = Px(kLineTwips);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const int twips = m_model->rowHeight(r);
        const int px = twips > 0 ? Px(twips) : standard;
        // A row that is standard now and was standard before is left alone. Only rows that change,
        // or that return to standard, are set.
        if (px != standard || rowHeight(r) != standard)
            setRowHeight(r, px);
    }
}

void LookupTable::search(const QString& text)
{
    // Read before searchPrefix, because its model reset clears the current index.
    const int column = currentColumnIndex();
    const int row = currentRowIndex();
    m_search = text;
    const int matched = m_model->searchPrefix(column, m_search);
    emit searchTextChanged(m_search);
    // When rows matched, they are now at the top, so the cursor goes to the first one. When none
    // matched, the cursor stays on its old row, or row 0 if there was none.
    if (matched > 0) {
        scrollToTop();
        goTo(0, column);
    } else {
        goTo(std::max(row, 0), column);
    }
}

void LookupTable::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is dropped so the Ctrl+Space test compares only Ctrl.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && mods == Qt::ControlModifier) {
        if (currentIndex().isValid())
            m_model->toggleCellMark(currentIndex().row(), currentIndex().column());
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With no current cell, -1 is sent.
        emit rowChosen(currentRowIndex());
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // A Backspace with no search text is consumed and does nothing.
        if (!m_search.isEmpty())
            search(m_search.left(m_search.size() - 1));
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && !(mods & (Qt::ControlModifier | Qt::AltModifier)) &&
        text.at(0).isPrint()) {
        const QChar c = text.at(0);
        // Other printable characters are swallowed. They neither search nor reach the view.
        if (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char(' '))
            search(m_search + c);
        return;
    }
    // Keys without text, such as arrows and Page Up or Down, keep the view's own navigation.
    QTableView::keyPressEvent(event);
}

void LookupTable::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        // Only valid indexes are stored, so `m_lastColumn` still holds the last real column after
        // a reset.
        m_lastColumn = current.column();
        emit cursorMoved(current.row(), current.column());
    }
}

} // namespace zemlo::ui
