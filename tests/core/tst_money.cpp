// Money: exact paise, read from typed text and from stored doubles, and the
// two roundings the accounts use.
#include "Money.h"

#include <gtest/gtest.h>

using namespace zemlo;

// A case with nullopt paise is text that Parse must refuse.
TEST(Money, ParseReadsTypedAmounts)
{
    // Both digit groupings are accepted ("1,250.50" and "2,50,000"); a stray, leading, trailing or
    // doubled comma, an exponent, "nan", a third decimal and a value beyond the qint64 range are
    // all refused.
    const struct
    {
        const char* text;
        std::optional<qint64> paise;
    } cases[] = {
        {"380", 38000},
        {" 126.67 ", 12667},
        {"126.6", 12660},
        {".5", 50},
        {"5.", 500},
        {"-0.50", -50},
        {"+7", 700},
        {"1,250.50", 125050},
        {"2,50,000", 25000000},
        {"126.675", std::nullopt}, // a third decimal is not money
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1,", std::nullopt},
        {",5", std::nullopt},
        {"1,,2", std::nullopt},
        {"12a", std::nullopt},
        {"1e3", std::nullopt},
        {"nan", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Money> m = Money::Parse(QString::fromLatin1(c.text));
        // The assert stops the case before *c.paise is read whenever the presence of a value
        // disagrees.
        ASSERT_EQ(m.has_value(), c.paise.has_value()) << c.text;
        if (m) {
            EXPECT_EQ(m->Paise(), *c.paise) << c.text;
        }
    }
}

TEST(Money, StoredDoublesComeBackToThePaisa)
{
    // Doubles are rounded to the nearest paisa: 0.1 + 0.2 is 0.30000000000000004 and gives 30, and
    // 126.6654 gives 12667.
    EXPECT_EQ(Money::FromVariant(QVariant(126.67)).Paise(), 12667);
    EXPECT_EQ(Money::FromVariant(QVariant(0.1 + 0.2)).Paise(), 30);
    EXPECT_EQ(Money::FromVariant(QVariant(126.6654)).Paise(), 12667); // an old unrounded cut
    // An integer is read as rupees (760 gives 76000 paise), and text is parsed as typed.
    EXPECT_EQ(Money::FromVariant(QVariant(qint64(760))).Paise(), 76000);
    EXPECT_EQ(Money::FromVariant(QVariant(QStringLiteral("759.99"))).Paise(), 75999);
    // A null value and text that cannot be parsed both read as zero rather than failing.
    EXPECT_EQ(Money::FromVariant(QVariant()).Paise(), 0);
    EXPECT_EQ(Money::FromVariant(QVariant(QStringLiteral("abc"))).Paise(), 0);
    // Infinity and 1e19 rupees (1e21 paise, beyond qint64) give no value.
    EXPECT_FALSE(Money::FromDouble(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Money::FromDouble(1e19));
    // Every paisa survives the double column.
    for (qint64 p : {1LL, 12667LL, 75999LL, 99999999999LL, -4567LL})
        EXPECT_EQ(Money::FromVariant(Money::FromPaise(p).ToVariant()).Paise(), p) << p;
}

TEST(Money, ToStringHasTwoDecimals)
{
    // There are always two decimals, the sign comes before the leading zero, and a default Money
    // prints 0.00.
    EXPECT_EQ(Money::FromPaise(12667).ToString(), "126.67");
    EXPECT_EQ(Money::FromPaise(76000).ToString(), "760.00");
    EXPECT_EQ(Money::FromPaise(-50).ToString(), "-0.50");
    EXPECT_EQ(Money::FromPaise(5).ToString(), "0.05");
    EXPECT_EQ(Money().ToString(), "0.00");
}

TEST(Money, PercentRoundsToThePaisa)
{
    // Each case multiplies paise by percent over 100 and rounds to the paisa, halves away from
    // zero: 38000 × 33.333 / 100 = 12666.54 gives 12667, and ±502.5 gives ±503.
    const struct
    {
        qint64 paise;
        double percent;
        qint64 expected;
    } cases[] = {
        {38000, 33.333, 12667},                // 126.6654
        {38000, 66.667, 25333},                // 253.3346
        {100000, 20, 20000},                   //
        {1005, 50, 503},                       // 5.025: half a paisa away from zero
        {-1005, 50, -503},                     //
        {33300, 10.01, 3333},                  // 33.3333
        {76000, 100, 76000},                   //
        {12345, 0, 0},                         //
        {99999999999, 33.333333, 33333333000}, // 33333332999.67 paise
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::FromPaise(c.paise).Percent(c.percent).Paise(), c.expected)
            << c.paise << " x " << c.percent;
    // The cuts of a visit add up with what is left to the laboratory.
    const Money amount = Money::FromRupees(380);
    // The cut is 12667 paise, and 38000 − 12667 = 25333 paise, so the cut and the remainder add
    // back to exactly 380.
    const Money cut = amount.Percent(33.333);
    EXPECT_EQ((amount - cut).ToString(), "253.33");
}

TEST(Money, WholeRupeesAndPercentages)
{
    using H = Money::Halves;
    // ToEven sends 12.50 to 12 and 13.50 to 14; AwayFromZero sends ±350.50 to ±351 and leaves
    // 350.49 at 350.
    EXPECT_EQ(Money::FromPaise(1250).Whole(H::ToEven).Paise(), 1200);
    EXPECT_EQ(Money::FromPaise(1350).Whole(H::ToEven).Paise(), 1400);
    EXPECT_EQ(Money::FromPaise(35050).Whole(H::AwayFromZero).Paise(), 35100);
    EXPECT_EQ(Money::FromPaise(-35050).Whole(H::AwayFromZero).Paise(), -35100);
    EXPECT_EQ(Money::FromPaise(35049).Whole(H::AwayFromZero).Paise(), 35000);
    // 12.5% of 100 is 12.50 and 13.5% is 13.50, so ToEven gives 12 and 14.
    EXPECT_EQ(Money::FromRupees(100).PercentWhole(12.5, H::ToEven), Money::FromRupees(12));
    EXPECT_EQ(Money::FromRupees(100).PercentWhole(13.5, H::ToEven), Money::FromRupees(14));
    // 3.495 rupees: rounded once, not first to 3.50 and then to 4.
    EXPECT_EQ(Money::FromPaise(699).PercentWhole(50, H::ToEven), Money::FromRupees(3));
    // 50 of 300 is 16.67% and gives 17; 25 of 200 is exactly 12.5% and goes to the even 12; a zero
    // base gives 0 instead of dividing by zero.
    EXPECT_EQ(Money::WholePercent(Money::FromRupees(50), Money::FromRupees(300), H::ToEven), 17);
    EXPECT_EQ(Money::WholePercent(Money::FromRupees(25), Money::FromRupees(200), H::ToEven), 12);
    EXPECT_EQ(Money::WholePercent(Money::FromRupees(5), Money(), H::ToEven), 0);
}

TEST(Money, SumsAreExact)
{
    Money total;
    // Ten additions of 0.10 come to exactly one rupee, because the sums are kept in whole paise.
    for (int i = 0; i < 10; ++i)
        total += *Money::Parse(u"0.10");
    EXPECT_EQ(total, Money::FromRupees(1));
    EXPECT_EQ(Money::FromRupees(380) - *Money::Parse(u"126.67") - *Money::Parse(u"253.33"),
              Money());
}
