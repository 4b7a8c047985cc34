/*
 * Copies a finished query into memory: first the column names and the types the driver reports,
 * then every row as a vector of QVariant. Later lookups by row and column never go back to the
 * connection.
 */
#include "RecordSet.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zemlo {

RecordSet RecordSet::FromQuery(QSqlQuery& query)
{
    RecordSet rs;
    const QSqlRecord record = query.record();
    const int columns = record.count();
    for (int i = 0; i < columns; ++i) {
        rs.m_fields << record.fieldName(i);
        rs.m_types.push_back(record.field(i).metaType());
    }
    while (query.next()) {
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i)
            row.push_back(query.value(i));
        rs.m_rows.push_back(std::move(row));
    }
    // finish() releases the query's result set once all rows are copied, but the query object
    // stays with the caller.
    query.finish();
    return rs;
}

int RecordSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        // This is a linear search that ignores case, and the first match wins. If two columns
        // differ only in case, the lower position is the one found.
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QMetaType RecordSet::fieldType(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_types.size()))
        return {};
    return m_types[static_cast<size_t>(column)];
}

QVariant RecordSet::value(int row, int column) const
{
    // An out-of-range row or column gives an invalid QVariant instead of throwing, and that
    // includes the -1 that fieldIndex answers for an unknown name. row(), by contrast, uses at()
    // and throws.
    if (row < 0 || row >= size() || column < 0 || column >= columnCount())
        return {};
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

QVariant RecordSet::value(int row, const QString& field) const
{
    return value(row, fieldIndex(field));
}

} // namespace zemlo
