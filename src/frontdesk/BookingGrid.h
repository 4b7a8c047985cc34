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

    // A row with nothing in it (skipped by every rule).
    bool IsBlank() const;
};

struct GridTotal
{
    double total = 0; // sum of the rows' rates
    QString text;     // the total as the spare row shows it and Booking.Amount stores it
};

// The numeric value of a rate cell: 0 for text that is not a number.
double RateValue(const QString& rate);

// The total as shown: rounded to a whole number (halves away from zero),
// at least two digits: 351 for 350.5, "07" for 7.
QString FormatTotal(double total);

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

// The test codes of the rows joined by "," (rows without a test skipped),
// as PatientTest.Tests and the audit's test list carry them.
QString JoinedTestCodes(const std::vector<BookingRow>& rows);

} // namespace zemlo::frontdesk
