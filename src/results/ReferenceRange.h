#pragma once
// Reference ranges: which range field of a parameter fits the patient, how
// a range text is read, and when a result lies outside it.
//
// Range texts are free text. Four forms are understood, tried in order:
//   "low - high"  a number, a hyphen and a number at the start of the text
//                 ("4.5-11.0", "12 - 16", "-2 - 2"); a hyphen anywhere else
//                 ("Non-Reactive", "Adult: 0.5-1.5") makes no numeric range
//   "< limit"     a value above the limit is outside
//   "> limit"     a value below the limit is outside
//   "UPTO limit"  (any case) as "<"
// Value and bounds are compared in single precision, the precision result
// arithmetic works in, so a value typed like a bound equals it.

#include <QString>
#include <QStringList>
#include <optional>

namespace zemlo::results {

// The TestItem range field for an age and sex: "NormalQuater", "Normal1",
// "Normal6", "Normal12", "NormalMale", "NormalFemale" or "NormalDefault".
// Empty ages count as 0; 1 to 29 days count as a month; months are rounded
// to the nearest whole number, halves to the even one.
QString GetNormalCol(int ageDay, int ageMonth, int ageYear, const QString& sex);

// The range fields of TestItem in their stored order.
const QStringList& NormalColumns();

// A number read the way a leading-number reader does: leading blanks
// skipped, the number ends where it cannot go on; no number reads 0.
double LeadingNumber(const QString& text);
// The value of a text that is wholly a number (blanks around allowed, no
// exponent); nothing for anything else ("NIL", "12 mg", "").
std::optional<double> WholeNumber(const QString& text);

struct Range
{
    enum Form { None, Between, Below, Above, Upto } form = None;
    double low = 0;
    double high = 0;
};
Range ParseRange(const QString& normal);

// Whether `result` lies outside `normal`. Every "*" of the result is
// ignored. A result that is wholly a number is always weighed, 0 and
// negative values included. Otherwise: against "low - high" a text counts
// only when it starts with a number above 0 ("NIL" never is outside it);
// against the other forms a text that is not wholly a number is outside.
bool IsAbnormal(const QString& result, const QString& normal);

// `result` with "*" in front when it lies outside `normal` and has none
// yet; any other result as it is. Blank, "(Insert)" and "(Comment)"
// results are never marked.
QString FlagAbnormal(const QString& result, const QString& normal);

} // namespace zemlo::results
