#pragma once
// The test grid of a visit, without widgets: its rows, their numbering, the
// delivery dates worked out from report days, and the visit total.
//
// The booking screen's grid has a heading row, the test rows and one spare
// row at the end (where the next code is typed and where the total is
// shown). Only the test rows live here, in grid order: the screen maps grid
// row i (from 1) to rows[i - 1] and shows GridTotal::text in the spare
// row's Rate cell.
//
//   std::vector<BookingRow> rows = ...;          // from the grid
//   const GridTotal t = ValidateGrid(rows, visitDate);
//   // rows[i].reportDays now holds the delivery date as text; show
//   // i + 1 in "SNo" and t.text in the spare row's "Rate".

#include "Money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace zemlo::frontdesk {

// One test row of the grid, one field per column ("SNo" is the row's place).
struct BookingRow
{
    qint64 testId = 0;  // "ID": Test.TestID; 0 while the row holds no priced test
    QString testCode;   // "Test Code"
    QString testName;   // "Test Name"
    QString reportDays; // "Report Days": a day count, or the delivery date once validated
    QString rate;       // "Rate": the price, as priced or typed
    QString outId;      // "OutID": the outsource laboratory; empty for tests done here
    Money outCost;      // what that laboratory charges (not shown; OutsourceItem.Rate)

    // A row with nothing in it (skipped by every rule).
    bool IsBlank() const;
};

struct GridTotal
{
    Money total;  // the exact sum of the rows' rates
    Money amount; // the total as Booking.Amount stores it: whole rupees
    QString text; // `amount` as the spare row shows it
};

// The amount a rate cell holds: 0 for text that is not an amount.
Money RateValue(const QString& rate);

// A rate as a cell shows it: "380" for whole rupees, "126.50" otherwise.
QString RateText(Money rate);

// The total as stored: rounded to whole rupees (halves away from zero).
Money WholeTotal(Money total);
// The total as shown: at least two digits, 351 for 350.50, "07" for 7.
QString FormatTotal(Money total);

// The delivery date a "Report Days" cell stands for: a day count n is the
// visit date plus n days, a date (dd/MM/yyyy, dd/MMM/yyyy or yyyy-MM-dd)
// is itself; nothing for an empty cell or other text.
std::optional<QDate> DeliveryDate(const QString& reportDays, const QDate& visitDate);

// Validates the grid: every "Report Days" cell that holds a day count
// becomes the delivery date written dd/MM/yyyy (2 days on 30/12/2012 give
// "01/01/2013"), one that holds a date is rewritten dd/MMM/yyyy, and the
// rates are totalled. Blank rows add nothing.
GridTotal ValidateGrid(std::vector<BookingRow>& rows, const QDate& visitDate);

// The total of the rows without changing them.
GridTotal TotalOf(const std::vector<BookingRow>& rows);

} // namespace zemlo::frontdesk
