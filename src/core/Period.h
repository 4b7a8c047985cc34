#pragma once
// The period the operator chose last, set by the period dialog (and by the
// billing screens from their own date fields), read by the searches and
// reports that ask for one. The dates are values to bind; their SqlDate
// text ("#03/01/2013#") is there for whatever shows or compares it.

#include <QDate>
#include <QString>
#include <QVariant>

namespace zemlo {

// Invalid when empty.
extern QDate DateRangeFrom;
extern QDate DateRangeTo;
// Set once "OK" closed the dialog; cleared by "Cancel".
extern bool DateRangeChosen;

// SqlDate of the dates; "" when empty.
QString DateRangeFromText();
QString DateRangeToText();

void SetDateRange(const QDate& from, const QDate& to);
// Both dates empty, nothing chosen.
void ClearDateRange();

// The rule of "OK": the start is the starting date when it is a date, else
// the ending date; the end is the ending date when it is a date, else the
// start (and the ending box then shows the start). Neither a date: not ok.
struct PeriodChoice
{
    bool ok = false;
    QDate from;
    QDate to;
    bool endTakesStart = false; // the ending box must show `from`
};
PeriodChoice ChoosePeriod(const QVariant& start, const QVariant& end);

} // namespace zemlo
