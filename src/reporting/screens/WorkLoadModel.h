#pragma once
// The work summary's rows for a grid: the texts of WorkSummary's rows, the
// row colours of a complete visit (printed or not), Find's highlighting
// and the green of a saved doctor-account mark.

#include "WorkSummary.h"

#include <QAbstractTableModel>

namespace zemlo::reporting {

class WorkLoadModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit WorkLoadModel(const WorkSummary& summary, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_summary(summary)
    {
    }

    // The rows changed in the summary: the grid reads them again.
    void Reload()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const WorkSummary& m_summary;
};

} // namespace zemlo::reporting
