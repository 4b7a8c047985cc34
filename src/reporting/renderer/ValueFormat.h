#pragma once
// How report values become text, numbers and yes/no answers. Values come
// from the database (numbers, texts, dates; Null), from formula values
// handed in by the caller (always text) and from expressions.

#include <QString>
#include <QVariant>

namespace zemlo::report {

bool IsNull(const QVariant& value);
bool IsNumberType(const QVariant& value);
bool IsDateType(const QVariant& value);

// A text that is wholly a number ("12", "-3.5", " 7 ") answers true and the
// number; anything else answers false.
bool ParseNumber(const QString& text, double* number);

// Numbers for arithmetic and totals: numbers as they are, number texts by
// their value, Null and other texts 0.
double ToNumber(const QVariant& value);
// The value as the report shows it without a format: dates as
// "dd/MMM/yyyy" (with the time when it is not midnight), whole numbers
// without decimals, other numbers with up to 10 significant decimals.
QString ToText(const QVariant& value);
// Yes/no: numbers are true when not 0; texts "true", "yes", "1" (any case).
bool ToBool(const QVariant& value);

// The value through a format: for dates a date pattern ("dd/MM/yyyy",
// "hh:mm"), for numbers (and number texts) a number pattern ("0.00",
// "#,##0", "00000"). An empty format gives ToText.
QString FormatValue(const QVariant& value, const QString& format);

// Equal, less or greater (-1, 0, 1): two numbers (or number texts) by value,
// dates by time, texts ignoring case; Null as the empty text.
int CompareValues(const QVariant& a, const QVariant& b);

} // namespace zemlo::report
