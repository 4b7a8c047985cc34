#pragma once
// The three kinds of field the form routines know: numbers, dates and
// texts. A table's kinds come from its declared column types; a query's
// from the values the driver hands back. Also the display text of a value,
// which every grid, box and list of the program shows the same way.

#include "Database.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <vector>

namespace zemlo {

enum class FieldKind { Number, Date, Text, Other };

// "Number", "Date", "Text"; "Other" for anything else.
QString FieldKindName(FieldKind kind);

// The kind of a declared column type of either engine: integers, reals,
// decimals and yes/no are numbers; date and time types are dates; fixed and
// variable texts are texts; anything else (binary data) is Other.
FieldKind FieldKindOfType(const QString& declaredType);

// The kind of a value as a query returned it. SQLite returns dates as ISO
// text, so a text that reads as a stored date counts as a date.
FieldKind FieldKindOfValue(const QVariant& value);

struct TableField
{
    QString name; // as the table stores it
    FieldKind kind = FieldKind::Other;
    QString type; // the declared type
};

// The fields of a table in table order. Throws DbError for a name that is
// not an identifier or a table without columns (one that does not exist).
std::vector<TableField> TableFields(const Database& db, const QString& table);

// True for a text such as "2013-03-05" or "2013-03-05 10:30:00", the way
// SQLite hands back a stored date.
bool LooksLikeStoredDate(const QString& text);

// The text a screen shows for a value: Null as "", whole numbers without a
// decimal point, other numbers without an exponent, dates as dd/MMM/yyyy
// (with the time of day "hh:mm AP" when there is one).
QString ValueText(const QVariant& value);

} // namespace zemlo
