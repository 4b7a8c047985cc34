/*
 * Keeps the last chosen period in process-wide globals and applies the rule of the period dialog's
 * OK button.
 */
#include "Period.h"

#include "SqlText.h"

namespace zemlo {

QDate DateRangeFrom;
QDate DateRangeTo;
bool DateRangeChosen = false;

QString DateRangeFromText()
{
    return DateRangeFrom.isValid() ? SqlDate(DateRangeFrom) : QString();
}

QString DateRangeToText()
{
    return DateRangeTo.isValid() ? SqlDate(DateRangeTo) : QString();
}

// Leaves DateRangeChosen unchanged; only ClearDateRange resets it.
void SetDateRange(const QDate& from, const QDate& to)
{
    DateRangeFrom = from;
    DateRangeTo = to;
}

void ClearDateRange()
{
    DateRangeFrom = QDate();
    DateRangeTo = QDate();
    DateRangeChosen = false;
}

PeriodChoice ChoosePeriod(const QVariant& start, const QVariant& end)
{
    PeriodChoice choice;
    const QDate s = ToDate(start);
    const QDate e = ToDate(end);
    // With the start blank and the end on 5 March, the period runs from 5 March to 5 March, and
    // endTakesStart stays false.
    if (s.isValid())
        choice.from = s;
    else if (e.isValid())
        choice.from = e;
    else
        return choice;
    choice.ok = true;
    if (e.isValid()) {
        choice.to = e;
    } else {
        choice.to = choice.from;
        choice.endTakesStart = true;
    }
    return choice;
}

} // namespace zemlo
