/*
 * Shows a query's rows in the look-up window and hands the chosen row, or every marked row, to
 * LookupSelection. The constructor wires Enter and clicks for both modes, and open sets the mode
 * for one use before the rows are shown.
 */
#include "Frm_Browse.h"

#include "DataAccess.h"
#include "GuardedSlot.h"
#include "LookupListModel.h"
#include "LookupSelection.h"
#include "LookupTable.h"

#include <QPushButton>

namespace zemlo::ui {

Frm_Browse::Frm_Browse(QWidget* parent) : BrowseWindow(QStringLiteral("Frm_Browse"), parent)
{
    m_ok = addButton(QStringLiteral("Cmd_Ok"), QStringLiteral("Ok"));
    ConnectGuarded(m_ok, &QPushButton::clicked, this, &Frm_Browse::okMarked);
    connect(addButton(QStringLiteral("Cmd_Exit"), QStringLiteral("E&xit")), &QPushButton::clicked,
            this, &QDialog::reject);
    // Ok appears only when open is asked for multi-select.
    m_ok->hide();

    ConnectGuarded(table(), &LookupTable::rowChosen, this, &Frm_Browse::choose);
    // A double click chooses a row only in single-select; in multi-select, a single click toggles
    // the row's mark instead.
    ConnectGuarded(table(), &LookupTable::rowDoubleClicked, this, [this](int row) {
        if (!m_multiSelect)
            choose(row);
    });
    ConnectGuarded(table(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (m_multiSelect)
            toggleMark(index.row());
    });
    setCaption(QStringLiteral("SEARCH ENGINE"));
}

bool Frm_Browse::open(const Database& db, const LookupRequest& request)
{
    // Cleared before the query runs, so a failed or empty query leaves no earlier choice behind.
    LookupSelection.Clear();
    const std::optional<RecordSet> rows = OpenQuery(db, request.sql, request.params);
    if (!HasRows(rows))
        return false;
    m_multiSelect = request.multiSelect;
    m_ok->setVisible(m_multiSelect);
    model()->setMultiSelect(m_multiSelect);
    setCaption(request.caption.isEmpty() ? QStringLiteral("SEARCH ENGINE") : request.caption);
    showRows(*rows, request.sql, request.columnWidths, request.fieldSizes,
             m_multiSelect ? 6500 : 0);
    // A default column beyond the data columns falls back to column 0.
    const int column = request.defaultColumn < model()->dataColumns() ? request.defaultColumn : 0;
    table()->goTo(0, column);
    table()->setFocus();
    return true;
}

void Frm_Browse::choose(int row)
{
    if (row < 0)
        return;
    if (m_multiSelect) {
        // Enter in multi-select marks the current row and then finishes as Ok does, so that row is
        // always among those handed back.
        model()->setRowMarked(row, true);
        okMarked();
        return;
    }
    LookupSelection.SetRow(model()->rowTexts(row), model()->rowValues(row));
    accept();
}

void Frm_Browse::toggleMark(int row)
{
    model()->setRowMarked(row, !model()->isRowMarked(row));
}

void Frm_Browse::okMarked()
{
    std::vector<FieldKind> kinds;
    // One kind is collected per data column, so LookupSelection can join each column's values the
    // way its kind needs.
    for (int c = 0; c < model()->dataColumns(); ++c)
        kinds.push_back(model()->columnKind(c));
    // Every marked row counts, also those a filter hides now.
    LookupSelection.SetRows(kinds, model()->markedRowTexts(), model()->markedRowValues());
    accept();
}

} // namespace zemlo::ui
