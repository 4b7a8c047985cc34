// The booking grid's figures: the total as the spare row shows it, and
// delivery dates from report days.
#include "BookingGrid.h"

#include <gtest/gtest.h>

using namespace zemlo::frontdesk;

namespace {

// Builds a one-row input where only the rate and the report-days text vary; id 1 and code "T" are
// the same for every row, and an omitted days argument leaves report days empty.
BookingRow Row(const char* rate, const char* days = "")
{
    BookingRow r;
    r.testId = 1;
    r.testCode = QStringLiteral("T");
    r.rate = QLatin1String(rate);
    r.reportDays = QLatin1String(days);
    return r;
}

// One total check: each rate becomes its own row, and shown is the total text ValidateGrid is
// expected to give.
struct TotalCase
{
    const char* name;
    std::vector<const char*> rates;
    const char* shown;
};

TEST(BookingGrid, TotalIsAWholeNumberOfAtLeastTwoDigits)
{
    // Traced: 150 + 200.50 = 350.50 rounds half up to 351; 3 + 4 = 7 is padded to "07"; 10.25 +
    // 10.20 = 20.45 rounds down to 20; "abc" and "1e19" each count 0, and no rows give "00".
    const TotalCase cases[] = {
        {"half rounds up", {"150", "200.50"}, "351"},
        {"small total padded", {"3", "4"}, "07"},
        {"text rate counts 0", {"abc", "12"}, "12"},
        {"no rates", {}, "00"},
        {"below a half rounds down", {"10.25", "10.20"}, "20"},
        {"a rate that is no amount counts 0", {"1e19"}, "00"},
    };
    for (const TotalCase& c : cases) {
        std::vector<BookingRow> rows;
        for (const char* rate : c.rates)
            rows.push_back(Row(rate));
        EXPECT_EQ(ValidateGrid(rows, QDate(2026, 1, 1)).text, QLatin1String(c.shown)) << c.name;
    }
}

struct DateCase
{
    const char* name;
    const char* days;
    QDate visit;
    const char* shown;
};

TEST(BookingGrid, ReportDaysBecomeTheDeliveryDate)
{
    // Two report days from 30/12/2012 cross the year to 01/01/2013; a dd/MM/yyyy date is rewritten
    // with the month's short name, while that form and plain text pass unchanged.
    const DateCase cases[] = {
        {"over the year's end", "2", QDate(2012, 12, 30), "01/01/2013"},
        {"same day", "0", QDate(2012, 12, 30), "30/12/2012"},
        {"a date already shown is rewritten", "05/01/2013", QDate(2012, 12, 30), "05/Jan/2013"},
        {"a rewritten date stays", "05/Jan/2013", QDate(2012, 12, 30), "05/Jan/2013"},
        {"other text is left", "soon", QDate(2012, 12, 30), "soon"},
    };
    for (const DateCase& c : cases) {
        // ValidateGrid writes the delivery date back into the row's reportDays, so the row is read
        // after the call.
        std::vector<BookingRow> rows{Row("1", c.days)};
        ValidateGrid(rows, c.visit);
        EXPECT_EQ(rows[0].reportDays, QLatin1String(c.shown)) << c.name;
    }
    // A date typed or shown in the grid, read back as the delivery date.
    const struct
    {
        const char* text;
        QDate date; // invalid: not a date
    } typed[] = {
        {"01/01/2013", QDate(2013, 1, 1)},
        {"31/12/2013", QDate(2013, 12, 31)},
        {"05/Jan/2013", QDate(2013, 1, 5)},
        {"28/Feb/2013", QDate(2013, 2, 28)},
        {"5/1/2013", QDate(2013, 1, 5)},
        {"2013-01-05", QDate(2013, 1, 5)},
        {" 05/01/2013 ", QDate(2013, 1, 5)},
        {"31/02/2013", QDate()},
        {"30/Feb/2013", QDate()},
        {"05/Jax/2013", QDate()},
        {"05/13/2013", QDate()},
        {"soon", QDate()},
    };
    // DeliveryDate accepts numeric, short-month, single-digit and ISO dates and trims spaces, but
    // gives no value for 31/02, 30/Feb, an unknown month name, month 13 or plain text.
    for (const auto& t : typed) {
        const std::optional<QDate> d =
            DeliveryDate(QString::fromLatin1(t.text), QDate(2012, 12, 30));
        EXPECT_EQ(d.value_or(QDate()), t.date) << t.text;
        // Checked apart from the value: a non-date must come back empty, not as an optional
        // holding an invalid QDate.
        EXPECT_EQ(d.has_value(), t.date.isValid()) << t.text;
    }
}

} // namespace
