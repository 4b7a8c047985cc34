#pragma once
// The rows of one query, read in full and detached from the connection, so
// the caller can move back and forth and count them while the database
// serves others. Fields are found by name ignoring case (PostgreSQL answers
// lower-case names) or by position.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlQuery;

namespace zemlo {

class RecordSet
{
public:
    RecordSet() = default;
    static RecordSet FromQuery(QSqlQuery& query);

    int size() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int columnCount() const { return static_cast<int>(m_fields.size()); }
    const QStringList& fieldNames() const { return m_fields; }
    QString fieldName(int column) const { return m_fields.value(column); }
    // -1 when the query has no such field.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // The type the driver reported for a column.
    QMetaType fieldType(int column) const;

    // An invalid QVariant for a row or field that does not exist.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const;
    const std::vector<QVariant>& row(int r) const { return m_rows.at(static_cast<size_t>(r)); }

private:
    QStringList m_fields;
    std::vector<QMetaType> m_types;
    std::vector<std::vector<QVariant>> m_rows;
};

} // namespace zemlo
