#pragma once
// The rules behind the form and grid saves, without widgets: the value
// collection, how a typed text becomes a value of a number, date or text
// field, the insert statement, and the unit of work that writes it.
//
// Values are bound parameters. The apostrophe still becomes a back-quote
// in saved texts because operators expect to see it that way; it is not
// what keeps the statement safe.

#include "Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace zemlo {

// A statement with its values, e.g. the delete an "Edit" save runs first:
// {"DELETE FROM Booking WHERE BookingID = ?", {id}}.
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

// "INSERT INTO table (f1, f2) VALUES (?, ?)" with the values. Table and
// field names must be identifiers (throws DbError otherwise).
BoundSql InsertStatement(const QString& table, const QStringList& fields,
                         const QVariantList& values);

enum class SaveMode { Add, Edit, None };
// "Add" and "Edit" (ignoring case); anything else writes nothing.
SaveMode SaveModeOf(const QString& mode);

// Writes the rows in one unit of work: mode Add runs the inserts; mode Edit
// runs `deleteSql` first, then the inserts, so another workstation never
// sees the rows missing. Any failure undoes everything and throws DbError;
// answers false (and writes nothing) for a mode that is neither.
bool WriteRows(Database& db, SaveMode mode, const BoundSql& deleteSql,
               const std::vector<BoundSql>& inserts);

} // namespace zemlo
