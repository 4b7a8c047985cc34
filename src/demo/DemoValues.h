#pragma once
// How the demo generator makes result values that look as result entry
// would have saved them: the reference range chosen for the patient, values
// drawn around it, abnormal marks, calculated lines and the interpretation
// of zone sizes. The rules are result entry's own (src/results), so the
// demo data passes its checks.

#include "DemoRandom.h"
#include "ReferenceRange.h"
#include "ResultValue.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zemlo::db::demo {

// Indexes into a parameter's seven range fields, in TestItem order.
enum RangeColumn { kDefault, kQuater, kOne, kSix, kTwelve, kMale, kFemale };

// The range field result entry chooses for a patient's age and sex.
RangeColumn NormalColumn(int ageDay, int ageMonth, int ageYear, const QString& sex);
// The range text of `column`, or the default when that field is empty.
QString NormalText(const QStringList& ranges, RangeColumn column);

// A value for the range: inside it when `inside`, else beyond a bound.
// Nothing for a range of no numeric form.
std::optional<double> DrawValue(const ReferenceRange& range, bool inside, Random& rng);

// True when a formula text calculates rather than names a line.
bool IsCalculation(const QString& formula);

// Evaluates a formula as result entry reads it. `operand` answers the
// value of a line code (nothing when unknown); a number stands for itself
// and "~a:b" for a random number between a and b. A comparison ends the
// evaluation with the value so far.
std::optional<double> Evaluate(const QString& formula,
                               const std::function<std::optional<double>(const QString&)>& operand,
                               Random& rng);

QString FormatValue(double value, int decimals);

} // namespace zemlo::db::demo
