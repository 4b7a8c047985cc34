/*
 * Shows WorkSummary's rows as a flat grid table. Texts come from WorkRow::Text. Colours and bold
 * mark the Find cell, a saved doctor account and complete visits. The summary is held by
 * reference, so Reload must follow every change to its rows.
 */
#include "WorkLoadModel.h"

#include <QColor>
#include <QFont>

namespace zemlo::reporting {

namespace {

const QColor kNotPrintedBack(255, 212, 161);
const QColor kPrintedBack(167, 255, 0);
const QColor kFoundBack(255, 255, 128);
const QColor kSavedBack(0, 200, 0);

} // namespace

int WorkLoadModel::rowCount(const QModelIndex& parent) const
{
    // Flat table: child indexes have no rows.
    return parent.isValid() ? 0 : int(m_summary.Rows().size());
}

int WorkLoadModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kWorkColumnCount;
}

QVariant WorkLoadModel::data(const QModelIndex& index, int role) const
{
    // A row past the summary's end gives no data, for example when the grid reads before Reload.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const WorkRow& r = m_summary.Rows()[size_t(index.row())];
    const int column = index.column();
    const bool found = r.foundColumn == column;
    switch (role) {
    case Qt::DisplayRole:
        return r.Text(column);
    case Qt::TextAlignmentRole:
        // Every column from kWorkAmt to kWorkBalance is right-aligned, so this depends on the
        // order of the column constants.
        if (column >= kWorkAmt && column <= kWorkBalance)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (found) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        // The Find highlight overrides the saved green and the printed or unprinted colours.
        if (found)
            return kFoundBack;
        if (column == kWorkDrAcc && r.drAccSaved)
            return kSavedBack;
        if (column == kWorkPatient && r.complete)
            return r.printed ? kPrintedBack : kNotPrintedBack;
        return {};
    case Qt::ForegroundRole:
        // Printed visits get blue text on green and unprinted ones red on orange; a found cell
        // keeps the default text colour on yellow.
        if (column == kWorkPatient && r.complete && !found)
            return r.printed ? QColor(Qt::blue) : QColor(Qt::red);
        return {};
    default:
        return {};
    }
}

QVariant WorkLoadModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return WorkColumnHeader(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace zemlo::reporting
