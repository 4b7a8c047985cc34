#pragma once
// Small value and text routines: Null handling, the leading-number rule,
// the date texts the operator sees and types, search patterns, and number
// formats such as "00000". Nothing here builds SQL for running: values go
// to the database as bound parameters; these texts are for showing,
// comparing and the few stored formats that hold them.

#include <QDate>
#include <QString>
#include <QVariant>

namespace zemlo {

// Null (or an invalid value) gives "", anything else its text.
QString NullToText(const QVariant& value);
// `fallback` when the value is Null.
QVariant NzValue(const QVariant& value, const QVariant& fallback);
// Null gives 0; otherwise the leading number of the value's text (0 when
// there is none): "12.5 mg" gives 12.5, "abc" 0.
double NzNumber(const QVariant& value);
// The leading-number rule on a text.
double LeadingNumber(const QString& text);

// A date from a value: a date or date-time, or a text written day first
// ("05/03/2013", "5/3/2013", "05/Mar/2013", "05-Mar-2013") or ISO.
// Invalid when the value is not a date.
QDate ToDate(const QVariant& value);
bool IsDate(const QVariant& value);

// "#MM/dd/yyyy#" for a date, the bare word "Null" otherwise.
QString SqlDate(const QVariant& value);
// The date as day/month/year ("05/03/2013") for a masked date box: the first
// two "/"-separated parts of its month-first text swapped, padded to two
// digits, year last. "Null" when not a date.
QString SwapDayMonthText(const QVariant& value);
// "05/03/2013" (day/month/year) gives "05/Mar/2013"; "Null" when not a date.
QString DayMonthNameText(const QString& text);
// "ab*cd" gives "AB%CD%"; " gupta " gives "%GUPTA%": for UPPER(column) LIKE.
QString LikePattern(const QString& typed);

// A number through a format pattern: "00000" pads to five digits, "0.00"
// fixes two decimals, "#,##0" groups thousands; text around the digits is
// kept. An empty pattern gives the plain number.
QString FormatNumber(double value, const QString& pattern);

} // namespace zemlo
