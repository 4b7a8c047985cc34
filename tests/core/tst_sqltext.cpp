// Value and text routines: the texts operators see and the stored formats
// that hold them.
#include "Counters.h"
#include "SqlText.h"

#include <gtest/gtest.h>

using namespace zemlo;

TEST(SqlText, SqlDateIsMonthFirstOrTheWordNull)
{
    // A QDate is written month first between hash marks, so 5 March 2013 comes out as
    // #03/05/2013#.
    EXPECT_EQ(SqlDate(QDate(2013, 3, 5)), "#03/05/2013#");
    // Typed text is read day first, so "05/03/2013" is 5 March, and a month given by name reads
    // the same way.
    EXPECT_EQ(SqlDate(QStringLiteral("05/03/2013")), "#03/05/2013#"); // typed day first
    EXPECT_EQ(SqlDate(QStringLiteral("05/Mar/2013")), "#03/05/2013#");
    // An impossible day such as 31 February, an unfilled input mask and a null variant all give
    // the bare word Null, with no hash marks.
    EXPECT_EQ(SqlDate(QStringLiteral("31/02/2013")), "Null");
    EXPECT_EQ(SqlDate(QStringLiteral("__/__/____")), "Null");
    EXPECT_EQ(SqlDate(QVariant()), "Null");
}

TEST(SqlText, DateTextsForBoxesAndLookups)
{
    // The reverse direction puts the day first for a box to show; text that is no date gives Null
    // here too.
    EXPECT_EQ(SwapDayMonthText(QDate(2013, 3, 5)), "05/03/2013");
    EXPECT_EQ(SwapDayMonthText(QStringLiteral("abc")), "Null");
    // Lookups want the month by name, and a one-digit day is padded, so "5/12/2013" gives
    // "05/Dec/2013".
    EXPECT_EQ(DayMonthNameText(QStringLiteral("05/03/2013")), "05/Mar/2013");
    EXPECT_EQ(DayMonthNameText(QStringLiteral("5/12/2013")), "05/Dec/2013");
    EXPECT_EQ(DayMonthNameText(QStringLiteral("__/__/____")), "Null");
    EXPECT_EQ(DayMonthNameText(QStringLiteral("31/02/2013")), "Null");
}

TEST(SqlText, LikePattern)
{
    const struct
    {
        const char* typed;
        const char* pattern;
    } cases[] = {
        {"ab*cd", "AB%CD%"}, {"  gupta ", "%GUPTA%"}, {"*ram", "%RAM%"}, {"Ravi*", "RAVI%%"},
        {"", "%%"},
    };
    // The cases show two rules. Text with no * gets % on both sides, so "  gupta " becomes
    // "%GUPTA%" and the empty text becomes "%%". Text with a * has each * turned into % and one %
    // added at the end, so "Ravi*" becomes "RAVI%%". Every case is also trimmed and upper-cased.
    for (const auto& c : cases)
        EXPECT_EQ(LikePattern(QString::fromLatin1(c.typed)), QString::fromLatin1(c.pattern))
            << c.typed;
}

TEST(SqlText, NzNumberTakesTheLeadingNumber)
{
    const struct
    {
        QVariant value;
        double expected;
    } cases[] = {
        {QVariant(), 0},
        {QVariant(QStringLiteral("12.5 mg")), 12.5},
        {QVariant(QStringLiteral("abc")), 0},
        {QVariant(QStringLiteral(" -3")), -3},
        {QVariant(QStringLiteral("1 200")), 1200},
        {QVariant(QStringLiteral(".5")), 0.5},
        {QVariant(42), 42},
        {QVariant(true), 1},
    };
    // The leading number of a text is taken and the rest ignored: "12.5 mg" gives 12.5, a space
    // inside digits is skipped so "1 200" gives 1200, and a null or text with no number gives 0.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NzNumber(c.value), c.expected) << c.value.toString().toStdString();
    // NullToText gives an empty string for a null, and NzValue gives its fallback only for a null,
    // so 3 stays 3.
    EXPECT_EQ(NullToText(QVariant()), "");
    EXPECT_EQ(NzValue(QVariant(), 7).toInt(), 7);
    EXPECT_EQ(NzValue(3, 7).toInt(), 3);
}

TEST(SqlText, FormatNumberPatterns)
{
    const struct
    {
        double value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {57, "00000", "00057"},
        {123456, "00000", "123456"},
        {57, "", "57"},
        {12.5, "", "12.5"},
        {3.14159, "0.00", "3.14"},
        {1234567.5, "#,##0.00", "1,234,567.50"},
        {7, "#000", "007"},
        {0.5, "#.##", ".5"},
        {-4, "000", "-004"},
    };
    // A run of 0s pads with zeros but never cuts a longer number (123456 stays whole). A # adds a
    // digit only when one is needed, and a comma groups thousands. Decimals are rounded to the
    // pattern's places. An empty pattern prints the plain number, and the minus sign goes before
    // the padding.
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.expected))
            << c.value << " " << c.pattern;
}

TEST(SqlText, CounterFormats)
{
    // The prefix goes before the padded number, so PT with 00000 turns 57 into PT00057.
    EXPECT_EQ(FormatCounter(57, QStringLiteral("PT"), QStringLiteral("00000")), "PT00057");
    EXPECT_EQ(FormatCounter(57, QVariant(), QStringLiteral("00000")), "00057");
    EXPECT_EQ(FormatCounter(57, QVariant(), QVariant()), "57");
    // A prefix without a pattern is not used; the number is never empty.
    EXPECT_EQ(FormatCounter(57, QStringLiteral("PT"), QVariant()), "57");
}
