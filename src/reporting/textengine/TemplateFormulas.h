#pragma once
// The formulas of "FM" template items: date and time of printing, page
// numbers and continuation texts, the patient's age, joined field values
// and amounts in words. A formula is its name, "(", arguments, ")"; the
// name is the text before the first "(" in capitals. A formula not listed
// gives empty text.

#include "TemplateRecord.h"

#include <QDateTime>
#include <QString>

namespace zemlo::reporting {

// What a formula reads: the record and page being rendered.
struct FormulaContext
{
    TemplateRecord record;
    int pageNo = 1;
    bool continueFlag = false;
    bool richPass = false; // the rich-text pass of a run (the text pass otherwise)
    QDateTime now = QDateTime::currentDateTime();
};

// The text of `formula` (width is used by NUMTOTXT only). NUMTOTXT(Field)
// gives the amount in words cut to the width; NUMTOTXT(Field,n) gives line
// n of the words broken at blanks into lines of the width. A formula without
// "(" shows "Fm not found " and the formula (text pass) or "Fm not found"
// (rich-text pass) and gives "". Throws TemplateError where a formula
// cannot be computed (NUMTOTXT of a Null or non-number, a missing field,
// CONCATSINGLE without "&").
QString EvaluateFormula(const QString& formula, int width, const FormulaContext& context);

} // namespace zemlo::reporting
