#pragma once
// The rules behind the form and grid saves, without widgets: the value
// collection, how a typed text becomes a value of a number, date or text
// field, and the unit of work that writes a record or a parent's rows.
//
// Values are bound parameters. The apostrophe still becomes a back-quote
// in saved texts because operators expect to see it that way; it is not
// what keeps the statement safe.

#include "Database.h"
#include "RecordWriter.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace zemlo {

// A statement with its values:
// {"SELECT * FROM Help WHERE frmName = ?", {name}}.
struct BoundSql
{
    QString sql;
    QVariantList params;
    bool isEmpty() const { return sql.trimmed().isEmpty(); }
};

// Values keyed by field name (ignoring case) that a save takes for fields
// with no control on the screen. A caller places them just before the save;
// every save empties the collection when it ends, however it ends.
class SaveValueCollection
{
public:
    void Place(const QString& field, const QVariant& value);
    bool Contains(const QString& field) const;
    QVariant Value(const QString& field) const;
    bool IsEmpty() const { return m_values.isEmpty(); }
    void Clear() { m_values.clear(); }

private:
    QHash<QString, QVariant> m_values;
};

// The process-wide collection.
SaveValueCollection& SaveValues();

// The apostrophe as the back-quote.
QString BackQuoted(const QString& text);
// An empty (or blank) text is 0; a number as typed is that number (an
// integer when it has no decimals); anything else answers nothing.
std::optional<QVariant> NumberValue(const QString& text);
// The date a text names, or a Null date when it names none.
QVariant DateValue(const QString& text);
// A time of day stored in a date field sits on the zero date 30/Dec/1899.
QVariant TimeValue(const QTime& time);

enum class SaveMode { Add, Edit, None };
// "Add" and "Edit" (ignoring case); anything else writes nothing.
SaveMode SaveModeOf(const QString& mode);

// Writes one record in one unit of work: mode Add inserts `values`; mode
// Edit sets them in the row `key` names (the key the record was loaded
// with) and keeps every other stored column. Answers false (and writes
// nothing) for a mode that is neither. Any failure undoes everything and
// throws DbError; RecordChanged when the loaded row is no longer there.
bool WriteRecord(Database& db, SaveMode mode, const QString& table, const ColumnValues& key,
                 const ColumnValues& values);

// Writes the rows of one parent in one unit of work: mode Add inserts
// them; mode Edit replaces the parent's rows (those with `parentKey`) by
// them, so another workstation never sees the rows missing. Answers false
// (and writes nothing) for a mode that is neither. Any failure undoes
// everything and throws DbError.
bool WriteRows(Database& db, SaveMode mode, const QString& table, const ColumnValues& parentKey,
               const std::vector<ColumnValues>& rows);

} // namespace zemlo
