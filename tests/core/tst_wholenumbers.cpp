// Doubles from outside becoming whole numbers: fractions, NaN, infinities
// and numbers beyond the range are refused (or held at the bound), never
// converted blindly.
#include "WholeNumbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace zemlo;

namespace {

// These constants give the non-finite inputs that every routine under test must refuse or clamp.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr std::optional<qint64> kNone = std::nullopt;

struct Case
{
    double value;
    std::optional<qint64> exact;
    std::optional<qint64> rounded;
};

TEST(WholeNumbers, ExactAndRoundedOverTheWholeRange)
{
    const Case cases[] = {
        {0, 0, 0},
        {-0.0, 0, 0},
        {1042, 1042, 1042},
        {1.9, kNone, 2},
        {2.5, kNone, 3},
        {-2.5, kNone, -3},
        {1e19, kNone, kNone},
        {-1e19, kNone, kNone},
        {9223372036854775808.0, kNone, kNone},                             // 2^63
        {9223372036854774784.0, 9223372036854774784, 9223372036854774784}, // below 2^63
        {-9223372036854775808.0, kLowestWhole, kLowestWhole},
        {1e300, kNone, kNone},
        {kInf, kNone, kNone},
        {-kInf, kNone, kNone},
        {kNan, kNone, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ExactWhole(c.value), c.exact);
        EXPECT_EQ(RoundedWhole(c.value), c.rounded);
    }
}

TEST(WholeNumbers, BoundsAreKept)
{
    // The bounds are inclusive, so 5 passes in [1, 5] and 0 and 6 are refused.
    EXPECT_EQ(ExactWhole(5, 1, 5), 5);
    EXPECT_EQ(ExactWhole(6, 1, 5), kNone);
    EXPECT_EQ(ExactWhole(0, 1, 5), kNone);
    // Rounding comes before the bound check: 2147483647.5 rounds to 2147483648, which is over the
    // upper bound and is refused.
    EXPECT_EQ(RoundedWhole(2147483647.4, kLowestWhole, 2147483647), 2147483647);
    EXPECT_EQ(RoundedWhole(2147483647.5, kLowestWhole, 2147483647), kNone);

    // ClampedWhole never refuses. Out-of-range values and infinities go to the nearer bound. NaN
    // gives 0 when 0 is in range and otherwise the lower bound (10 for [10, 20]). In-range values
    // are rounded, so 41.6 gives 42.
    EXPECT_EQ(ClampedWhole(1e300, 0, 99), 99);
    EXPECT_EQ(ClampedWhole(-1e300, 0, 99), 0);
    EXPECT_EQ(ClampedWhole(kInf, -5, 5), 5);
    EXPECT_EQ(ClampedWhole(-kInf, -5, 5), -5);
    EXPECT_EQ(ClampedWhole(kNan, -5, 5), 0);
    EXPECT_EQ(ClampedWhole(kNan, 10, 20), 10);
    EXPECT_EQ(ClampedWhole(50, 100, 200), 100);
    EXPECT_EQ(ClampedWhole(41.6, 0, 99), 42);
}

} // namespace
