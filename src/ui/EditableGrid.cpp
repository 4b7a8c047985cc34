/*
 * Implements the grid on QTableWidget and converts the screens' numbering in every accessor: grid
 * row 0 is the header item and grid row n is table row n-1. Cells are never edited in place. One
 * hidden QLineEdit on the viewport serves as the cell editor, and a click, Enter or a printable
 * key on an editable column lays it over the cell through PlaceEditor. Scroll and header-resize
 * signals keep it over the current cell, and its navigation keys pass through the event filter to
 * GridEditorKeys. Column keys and the editable-column list are state kept here; the editor
 * routines receive the list as text from editableColumnsText.
 */
#include "EditableGrid.h"

#include "GridNavigation.h"
#include "GridRoutines.h"
#include "Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace zemlo::ui {

EditableGrid::EditableGrid(QWidget* parent) : QTableWidget(parent)
{
    // Built-in editing is switched off so that every edit goes through the floating editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(Px(300) + 2);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(0);
    setWordWrap(true);

    // The editor is a child of the viewport, so its geometry uses the same coordinates as
    // visualRect, which followEditor applies.
    m_editor = new QLineEdit(viewport());
    m_editor->setObjectName(QStringLiteral("Txt_Grd"));
    m_editor->setFrame(false);
    m_editor->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid palette(highlight); }"));
    m_editor->hide();
    // The filter lets eventFilter see the editor's key presses before the line edit handles them.
    m_editor->installEventFilter(this);

    // Any scroll or header resize moves an open editor along with its cell.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &EditableGrid::followEditor);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &EditableGrid::followEditor);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &EditableGrid::followEditor);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &EditableGrid::followEditor);
    connect(this, &QTableWidget::cellClicked, this, &EditableGrid::onCellClicked);
}

void EditableGrid::setColumns(const QString& list)
{
    SetGridColumns(this, list);
}

void EditableGrid::setRows(int rows)
{
    // The header is not a table row, so setRows(5) makes 4 table rows; 0 or 1 leaves only the
    // header.
    setRowCount(std::max(rows, 1) - 1);
}

QString EditableGrid::cellText(int row, int col) const
{
    if (row == 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* i = item(row - 1, col);
    return i ? i->text() : QString();
}

void EditableGrid::setCellText(int row, int col, const QString& text)
{
    // rows() counts the header, so valid rows run from 0 to rows()-1; writes out of range are
    // dropped.
    if (col < 0 || col >= columnCount() || row < 0 || row >= rows())
        return;
    if (row == 0) {
        QTableWidgetItem* h = horizontalHeaderItem(col);
        if (!h) {
            h = new QTableWidgetItem;
            setHorizontalHeaderItem(col, h);
        }
        h->setText(text);
        return;
    }
    QTableWidgetItem* i = item(row - 1, col);
    if (!i) {
        i = new QTableWidgetItem;
        // New data cells are enabled and selectable but not editable, in line with NoEditTriggers.
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row - 1, col, i);
    }
    i->setText(text);
}

QStringList EditableGrid::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < columnCount(); ++c)
        texts << cellText(row, c);
    return texts;
}

QString EditableGrid::columnKey(int col) const
{
    // QList::value answers an empty string past the end of the list, so a column with no key set
    // falls back to its header text.
    const QString key = m_keys.value(col);
    return key.isEmpty() ? cellText(0, col) : key;
}

void EditableGrid::setColumnKey(int col, const QString& key)
{
    while (m_keys.size() <= col)
        m_keys << QString();
    m_keys[col] = key;
}

int EditableGrid::columnWidthTwips(int col) const
{
    // A hidden column reads as 0 twips, matching setColumnWidthTwips, where 0 or less hides the
    // column.
    return isColumnHidden(col) ? 0 : Twips(columnWidth(col));
}

void EditableGrid::setColumnWidthTwips(int col, int twips)
{
    if (twips <= 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, Px(twips));
}

int EditableGrid::gridRow() const
{
    // Table row 0 is grid row 1; with no current row the answer is 0, the header.
    return currentRow() < 0 ? 0 : currentRow() + 1;
}

int EditableGrid::gridCol() const
{
    return std::max(currentColumn(), 0);
}

void EditableGrid::setGridCell(int row, int col)
{
    // The header row and cells out of range are ignored, so only data cells can become current.
    if (row < 1 || row >= rows() || col < 0 || col >= columnCount())
        return;
    setCurrentCell(row - 1, col);
}

void EditableGrid::insertGridRow(int row)
{
    // row may equal rows(), which inserts at table row rowCount(), after the last data row.
    if (row < 1 || row > rows())
        return;
    insertRow(row - 1);
    emit rowInserted(row);
}

void EditableGrid::removeGridRow(int row)
{
    // Unlike insertGridRow, row must name an existing data row.
    if (row < 1 || row >= rows())
        return;
    // The editor is hidden first so that it does not stay over a cell whose row has shifted.
    hideEditor();
    removeRow(row - 1);
    emit rowRemoved(row);
}

void EditableGrid::clearRows(bool keepRow)
{
    hideEditor();
    // setRowCount(1) keeps the items already in table row 0, so the kept data row is blanked cell
    // by cell.
    setRowCount(keepRow ? 1 : 0);
    if (keepRow)
        for (int c = 0; c < columnCount(); ++c)
            setCellText(1, c, QString());
}

void EditableGrid::setHeaderBold(bool bold)
{
    QFont f = horizontalHeader()->font();
    f.setBold(bold);
    horizontalHeader()->setFont(f);
}

void EditableGrid::setEditorName(const QString& name)
{
    m_editor->setObjectName(name);
}

void EditableGrid::setEditableColumns(const QList<int>& columns)
{
    m_editable = columns;
}

bool EditableGrid::setEditableColumns(const QString& list)
{
    // When the text does not parse, the previous list stays in force.
    const std::optional<QList<int>> columns = ParseColumnList(list);
    if (!columns)
        return false;
    m_editable = *columns;
    return true;
}

QString EditableGrid::editableColumnsText() const
{
    QStringList parts;
    for (int c : m_editable)
        parts << QString::number(c);
    // {1, 2} becomes "1,2", the form that GridEditorKeys receives.
    return parts.join(QLatin1Char(','));
}

void EditableGrid::placeEditor()
{
    PlaceEditor(m_editor, this);
}

void EditableGrid::hideEditor()
{
    m_editor->hide();
}

bool EditableGrid::editorVisible() const
{
    return m_editor->isVisible();
}

void EditableGrid::followEditor()
{
    // There is nothing to follow while the editor is hidden or when no cell is current.
    if (!m_editor->isVisible() || currentRow() < 0 || currentColumn() < 0)
        return;
    m_editor->setGeometry(visualRect(model()->index(currentRow(), currentColumn())));
}

void EditableGrid::onCellClicked(int row, int col)
{
    // A click on a column that is not editable only selects the cell, through the table's default
    // handling.
    if (isEditableColumn(col)) {
        setCurrentCell(row, col);
        placeEditor();
    }
}

bool EditableGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl and Alt combinations pass to the editor untouched. Enter, Esc, Up and Down are consumed
    // once GridEditorKeys has acted; Left and Right are consumed only when it answers true, and
    // otherwise reach the editor.
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
            GridEditorKeys(this, m_editor, key->key(), editableColumnsText());
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Inside the text the arrows move the caret.
            return GridEditorKeys(this, m_editor, key->key(), editableColumnsText());
        default:
            return false;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void EditableGrid::keyPressEvent(QKeyEvent* event)
{
    const int row = gridRow();
    const int col = gridCol();
    // With row keys enabled, Insert and Delete go to GridRowKeys on any row, the header included.
    if (m_rowKeys && (event->key() == Qt::Key_Insert || event->key() == Qt::Key_Delete)) {
        GridRowKeys(event->key(), this, row);
        return;
    }
    // Enter on a data row opens the editor, first jumping to the first editable column when the
    // current column is not editable.
    if (row >= 1 && !m_editable.isEmpty() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (!isEditableColumn(col))
            setGridCell(row, m_editable.first());
        placeEditor();
        return;
    }
    const QString text = event->text();
    // placeEditor selects the cell's text, so the inserted character replaces it and typing starts
    // a fresh entry.
    if (row >= 1 && isEditableColumn(col) && !text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        placeEditor();
        m_editor->insert(text);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace zemlo::ui
