#pragma once
// How the demo generator makes result values that look as result entry
// would have saved them: the reference range chosen for the patient, values
// drawn around it, abnormal marks, calculated lines and the interpretation
// of zone sizes. The rules mirror result entry's so the demo data passes
// its own checks.

#include "DemoRandom.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zemlo::db::demo {

// Indexes into a parameter's seven range fields, in TestItem order.
enum RangeColumn { kDefault, kQuater, kOne, kSix, kTwelve, kMale, kFemale };

// The range field for a patient's age and sex.
RangeColumn NormalColumn(int ageDay, int ageMonth, int ageYear, const QString& sex);
// The range text of `column`, or the default when that field is empty.
QString NormalText(const QStringList& ranges, RangeColumn column);

// A number read the way a leading-number reader does ("12 mg" is 12, "NIL" 0).
double LeadingNumber(const QString& text);

struct Range
{
    enum Form { None, Between, Below, Above, Upto } form = None;
    double low = 0;
    double high = 0;
};
Range ParseRange(const QString& normal);

// Whether result entry marks `result` as outside `normal`.
bool IsAbnormal(const QString& result, const QString& normal);

// A value for the range: inside it when `inside`, else beyond a bound.
// Nothing for a range of no numeric form.
std::optional<double> DrawValue(const Range& range, bool inside, Random& rng);

// True when a formula text calculates rather than names a line.
bool IsCalculation(const QString& formula);

// Evaluates a formula strictly left to right, as result entry does.
// `operand` answers the value of a line code (nothing when unknown); a
// number stands for itself and "~a:b" for a random number between a and b.
// A comparison ends the evaluation with the value so far.
std::optional<double> Evaluate(const QString& formula,
                               const std::function<std::optional<double>(const QString&)>& operand,
                               Random& rng);

QString FormatValue(double value, int decimals);

// "Resistant", "Intermediate" or "*Sensitive" for a zone size against the
// breakpoints "low - high" of a sensitivity line.
QString Interpretation(const QString& breakpoints, double zone);

} // namespace zemlo::db::demo
