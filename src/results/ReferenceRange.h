#pragma once
// Reference ranges: which range field of a parameter fits the patient,
// and the abnormal mark of a result outside its range. How a value and a
// range text are read is ResultValue.h: the one reader the report's H/L
// column, the delta check and the import use too.

#include <QString>
#include <QStringList>

namespace zemlo::results {

// The TestItem range field for an age and sex: "NormalQuater", "Normal1",
// "Normal6", "Normal12", "NormalMale", "NormalFemale" or "NormalDefault".
// Empty ages count as 0; 1 to 29 days count as a month; months are rounded
// to the nearest whole number, halves to the even one.
QString GetNormalCol(int ageDay, int ageMonth, int ageYear, const QString& sex);

// The range fields of TestItem in their stored order.
const QStringList& NormalColumns();

// Whether `result` lies outside `normal`: a number (0 and negative values
// included, "*" marks ignored) below or above the range, a qualified value
// whose every possible value is. Text ("NIL", "1,2") is never outside.
bool IsAbnormal(const QString& result, const QString& normal);

// `result` with "*" in front when it lies outside `normal` and has none
// yet; any other result as it is. Blank, "(Insert)" and "(Comment)"
// results are never marked.
QString FlagAbnormal(const QString& result, const QString& normal);

} // namespace zemlo::results
