#pragma once
// Sizes of the look-up lists, in twips: column widths from the defined size
// of each field, row heights from the longest text, and the field sizes
// themselves, which the schema knows (the database engines do not report
// them for query columns).

#include "FieldKinds.h"

#include <QList>
#include <QString>
#include <functional>

namespace zemlo::ui {

// A column the caller narrowed to at most this many twips keeps its width;
// the same columns count as hidden for row heights and printing.
inline constexpr int kHiddenColumnTwips = 100;
// The width of a column whose width the rules leave as it is.
inline constexpr int kDefaultColumnTwips = 1200;
inline constexpr int kLineTwips = 300;

struct FieldSize
{
    int size = 0;      // characters
    bool memo = false; // long text
};

// Up to 16 characters 800; 17 to 30 1200; 31 to 50 2500; 51 to 255 2500
// when the first record's value is at least 11 characters long, else
// `currentWidth`; memo 3500; any other size 1000.
int LookupColumnWidth(const FieldSize& size, int firstValueLength, int currentWidth);

// 300 twips times the largest, over the visible columns (wider than 100
// twips), of characters x 100 / column width rounded to the nearest whole
// number (halves to even); 300 when that is 0.
int LookupRowHeight(const QList<int>& textLengths, const QList<int>& columnWidths);

// The defined size of a field of a query: from the schema's table named
// after FROM or JOIN in the query that has the field, else any table of the
// schema that has it, else by the value's kind (numbers and dates as 8
// characters, texts as 255).
FieldSize SchemaFieldSize(const QString& sql, const QString& field, FieldKind kind);

// The field's name as the query writes it: PostgreSQL answers unquoted
// names in lower case, which is not how the operator should read them.
QString FieldNameAsWritten(const QString& sql, const QString& field);

using FieldSizeResolver =
    std::function<FieldSize(const QString& sql, const QString& field, FieldKind kind)>;

} // namespace zemlo::ui
