/*
 * A dialog base that holds a grid of a query's rows, a capitalised find box, a record-count status
 * line and a column of tool buttons. `showRows` loads a `RecordSet` into the model, sizes columns
 * and rows, and places the window. The tool slots each act on the grid's current column and then
 * move the cursor back to the top row. `updateStatus` runs whenever the cursor moves, keeping
 * "Record n of m" and the "&Find In" caption matched to the current cell. Derived windows add
 * their own buttons to `panel()` through `addButton` and name themselves with `setCaption`.
 */
#include "BrowseWindow.h"

#include "ColourScheme.h"
#include "Frm_Date.h"
#include "GuardedSlot.h"
#include "ListingPrint.h"
#include "LookupListModel.h"
#include "LookupSizing.h"
#include "LookupTable.h"
#include "Period.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::ui {

namespace {

// The tool panel's fixed width in twips; `showRows` adds it to the window's width.
constexpr int kPanelTwips = 1650;
// Around the grid and between the grid and the panel.
constexpr int kMarginPx = 8;

} // namespace

BrowseWindow::BrowseWindow(const QString& objectName, QWidget* parent) : ScreenDialog(parent)
{
    setObjectName(objectName);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_model = new LookupListModel(this);
    m_table = new LookupTable(m_model, this);
    m_table->setObjectName(QStringLiteral("Grd_Browse"));

    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("Txt_Entry"));
    m_entry->setPlaceholderText(QStringLiteral("Find text"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Lbl_Status"));
    m_status->setMinimumWidth(Px(2200));
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Created before the first `addButton` call, since that call adds every button to it.
    m_panel = new QVBoxLayout;
    m_panel->setSpacing(4);
    m_findIn = addButton(QStringLiteral("Cmd_FindIn"), QStringLiteral("&Find In "));
    ConnectGuarded(m_findIn, &QPushButton::clicked, this, &BrowseWindow::findIn);
    ConnectGuarded(addButton(QStringLiteral("Cmd_Asc"), QStringLiteral("&Asc")),
                   &QPushButton::clicked, this, &BrowseWindow::sortAscending);
    ConnectGuarded(addButton(QStringLiteral("Cmd_Desc"), QStringLiteral("&Desc")),
                   &QPushButton::clicked, this, &BrowseWindow::sortDescending);
    ConnectGuarded(addButton(QStringLiteral("Cmd_Filter"), QStringLiteral("Fil&ter")),
                   &QPushButton::clicked, this, &BrowseWindow::filter);
    ConnectGuarded(addButton(QStringLiteral("Cmd_Remove"), QStringLiteral("&Remove")),
                   &QPushButton::clicked, this, &BrowseWindow::removeFilter);
    ConnectGuarded(addButton(QStringLiteral("Cmd_Refresh"), QStringLiteral("Refres&h")),
                   &QPushButton::clicked, this, &BrowseWindow::refresh);
    ConnectGuarded(addButton(QStringLiteral("Cmd_Print"), QStringLiteral("&Print")),
                   &QPushButton::clicked, this, &BrowseWindow::print);
    m_panel->addStretch(1);

    auto* panelBox = new QWidget(this);
    panelBox->setLayout(m_panel);
    panelBox->setFixedWidth(Px(kPanelTwips));
    m_panel->setContentsMargins(0, 0, 0, 0);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(kMarginPx, kMarginPx, kMarginPx, 4);
    body->setSpacing(kMarginPx);
    body->addWidget(m_table, 1);
    body->addWidget(panelBox);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 8);
    bottom->addWidget(m_entry, 1);
    bottom->addWidget(m_status);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    // `setText` sends the caret to the end, so it is saved and put back; `textEdited` does not
    // fire for `setText`, so this does not loop.
    connect(m_entry, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The find text is typed in capitals.
        const int caret = m_entry->cursorPosition();
        m_entry->setText(text.toUpper());
        m_entry->setCursorPosition(caret);
    });
    ConnectGuarded(m_entry, &QLineEdit::returnPressed, this, &BrowseWindow::findIn);
    ConnectGuarded(m_table, &LookupTable::cursorMoved, this, &BrowseWindow::updateStatus);
    // Text typed into the grid's own search is shown in the box, in capitals as well.
    connect(m_table, &LookupTable::searchTextChanged, this,
            [this](const QString& text) { m_entry->setText(text.toUpper()); });
}

QPushButton* BrowseWindow::addButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // No tool button becomes the dialog's default, so Enter in Txt_Entry reaches `returnPressed`
    // and `findIn` rather than a button.
    b->setAutoDefault(false);
    b->setDefault(false);
    // With tab focus only, a mouse click on a tool leaves focus in the grid, and the tools act on
    // the grid's current column.
    b->setFocusPolicy(Qt::TabFocus);
    m_panel->addWidget(b);
    return b;
}

void BrowseWindow::setCaption(const QString& caption)
{
    // The caption is kept because `print` uses it as the title of the listing.
    m_caption = caption;
    setWindowTitle(caption);
    PaintForm(this, caption);
}

void BrowseWindow::showRows(const RecordSet& rows, const QString& sql,
                            const QHash<int, int>& widths, const FieldSizeResolver& sizes,
                            int fixedHeightTwips, const QList<int>& exactWidths)
{
    m_model->load(rows);
    // Computed column widths are then overridden, column by column, by `exactWidths`; with two
    // exact widths and five columns, only columns 0 and 1 change.
    QList<int> columnWidths = LookupColumnWidths(*m_model, sql, widths, sizes, 4000);
    for (int c = 0; c < exactWidths.size() && c < columnWidths.size(); ++c)
        columnWidths[c] = exactWidths.at(c);
    m_table->setColumnWidthsTwips(columnWidths);
    // Row heights are derived from the final column widths, so they must be set after the widths
    // are applied.
    m_model->setRowHeights(LookupRowHeights(*m_model, columnWidths));
    m_table->applyRowHeights();

    // Without a fixed height, the height comes from the first 18 rows at most, plus the header and
    // 110 px, clamped between Px(5000) and Px(9000). For example, three 20 px rows and a 24 px
    // header give 194 px, which is then raised to Px(5000).
    int heightPx = fixedHeightTwips > 0 ? Px(fixedHeightTwips) : 0;
    if (heightPx == 0) {
        int rowsPx = 0;
        for (int r = 0; r < std::min(m_model->rowCount(), 18); ++r)
            rowsPx += m_table->rowHeight(r);
        heightPx = std::clamp(rowsPx + m_table->horizontalHeader()->sizeHint().height() + 110,
                              Px(5000), Px(9000));
    }
    // Beside the columns: 500 twips, or what the grid's frame and scroll bar
    // and the margins take when that is more, so that no column is cut.
    const int besidePx = m_table->besideColumnsPx() + 3 * kMarginPx;
    PlaceLookupWindow(
        this, m_table->totalWidthTwips() + std::max(500, Twips(besidePx)) + kPanelTwips, heightPx);
    // The height is locked only when the caller asked for a fixed one; otherwise the window can
    // still be resized.
    if (fixedHeightTwips > 0)
        setFixedHeight(heightPx);
    updateStatus();
}

void BrowseWindow::updateStatus()
{
    const int row = m_table->currentRowIndex();
    // The row index is zero-based, hence the +1; with no current row (-1) this reads "Record 0 of
    // m".
    m_status->setText(QStringLiteral("Record ") + QString::number(row + 1) +
                      QStringLiteral(" of ") + QString::number(m_model->records()));
    // `value()` gives an empty heading for an out-of-range column, so the button then reads just
    // "&Find In ".
    const QString heading = m_model->headings().value(m_table->currentColumnIndex());
    m_findIn->setText(QStringLiteral("&Find In ") + heading);
}

void BrowseWindow::findIn()
{
    const int column = m_table->currentColumnIndex();
    if (m_model->findContaining(column, m_entry->text()) > 0) {
        m_table->scrollToTop();
        m_table->goTo(0, column);
    } else {
        m_table->goTo(0, column);
    }
    m_table->setFocus();
}

void BrowseWindow::sortAscending()
{
    const int column = m_table->currentColumnIndex();
    m_model->sortBy(column, true);
    m_table->goTo(0, column);
}

void BrowseWindow::sortDescending()
{
    const int column = m_table->currentColumnIndex();
    m_model->sortBy(column, false);
    m_table->goTo(0, column);
}

void BrowseWindow::filter()
{
    const int row = m_table->currentRowIndex();
    const int column = m_table->currentColumnIndex();
    if (row < 0)
        return;
    // A date cell asks for a period that starts and ends at the cell's date; an empty date cell
    // falls through to the text filter.
    if (m_model->columnKind(column) == FieldKind::Date && !m_model->text(row, column).isEmpty()) {
        const QDate cell = AsDate(m_model->value(row, column));
        if (!AskPeriod(this, cell, cell))
            return;
        m_model->filterByDates(column, DateRangeFrom, DateRangeTo);
    } else {
        QStringList keep = m_model->markedTexts(column);
        // With nothing marked, the filter keeps only rows equal to the current cell's text.
        if (keep.isEmpty())
            keep << m_model->text(row, column);
        m_model->filterByTexts(column, keep);
    }
    m_table->goTo(0, column);
    updateStatus();
}

void BrowseWindow::removeFilter()
{
    const int column = m_table->currentColumnIndex();
    m_model->showAll();
    m_table->scrollToTop();
    m_table->goTo(0, column);
    updateStatus();
}

void BrowseWindow::refresh()
{
    // Only marks and the typed search are cleared; the rows, sort order and filter stay as they
    // are.
    m_model->clearMarks();
    m_table->clearSearch();
    m_table->goTo(0, 0);
}

void BrowseWindow::print()
{
    const QList<int> widths = m_table->columnWidthsTwips();
    // At least 1, so the division below never divides by zero.
    const int letter = std::max(1, m_table->fontMetrics().horizontalAdvance(QLatin1Char('A')));
    QStringList headings;
    QList<int> chars;
    QList<int> columns;
    for (int c = 0; c < widths.size(); ++c) {
        // Columns this narrow are hidden and left out of both the headings and the rows.
        if (widths.at(c) <= kHiddenColumnTwips)
            continue;
        columns << c;
        headings << m_model->headings().value(c);
        // Characters per column are the pixel width over the width of "A", plus one; for example,
        // 100 px at 7 px per letter gives 15.
        chars << Px(widths.at(c)) / letter + 1;
    }
    std::vector<QStringList> rows;
    for (const QStringList& all : m_model->visibleTexts()) {
        QStringList row;
        for (int c : columns)
            row << all.value(c);
        rows.push_back(row);
    }
    ListingRequest request;
    request.caption = m_caption;
    request.lines = ListingLines(m_caption, headings, chars, rows);
    if (PrintListing(request))
        reject();
}

} // namespace zemlo::ui
