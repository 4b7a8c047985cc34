// The price of a typed test code for every combination of the doctor's
// list setting, the doctor and the centre; the "+" and "-" of a centre's
// rate list.
#include "CentreFixture.h"
#include "NewLab.h"
#include "TestPrice.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;

namespace {

class Pricing : public test::NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        test::InsertPriceList(db());
    }
};

} // namespace

TEST_P(Pricing, EveryRouteToAPrice)
{
    const struct
    {
        bool setting;
        const char* doctorId;
        const char* doctorCode;
        const char* centre;
        const char* code;
        qint64 testId; // 0: not found
        double rate;
        int reportDays;
    } cases[] = {
        // Doctor's list on, a doctor with a list: his list only, whatever the centre.
        {true, "7", "D7", "LAB", "cbc", 1, 120, 1},
        {true, "7", "D7", "OWN", "ESR", 2, 40, 2},
        {true, "7", "D7", "MAIN", "CBC", 1, 120, 1},
        {true, "7", "D7", "OWN", "LFT", 0, 0, 0}, // missing from his list: no fall-back
        // A doctor without a list: the centre's own list without report days.
        {true, "8", "D8", "LAB", "CBC", 1, 200, 1},
        {true, "8", "D8", "OWN", "CBC", 1, 150, 0},
        {true, "8", "D8", "OWN", "LFT", 0, 0, 0},
        {true, "8", "D8", "MAIN", "CBC", 1, 200, 1}, // back on the main list
        // No doctor (or half of one): the centre's list with the test's days.
        {true, "", "", "LAB", "CBC", 1, 200, 1},
        {true, "", "", " own ", "C'BC", 1, 150, 1},
        {true, "7", "", "OWN", "ESR", 2, 50, 2},
        {true, "", "", "OWN", "LFT", 0, 0, 0},
        {true, "", "", "MAIN", "CBC", 1, 200, 1},
        {true, "", "", "NOWHERE", "CBC", 1, 200, 1},
        // Doctor's list off: LAB takes Test, any other centre its rows first.
        {false, "7", "D7", "lab", "CBC", 1, 200, 1},
        {false, "7", "D7", "OWN", "CBC", 1, 150, 0},
        {false, "", "", "OWN", "LFT", 3, 500, 3},
        {false, "", "", "MAIN", "CBC", 1, 170, 0}, // its kept rows still price it
        {false, "", "", "MAIN", "ESR", 2, 60, 2},
        {false, "", "", "NOWHERE", "ESR", 2, 60, 2},
        {false, "", "", "LAB", "XYZ", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<TestPrice> p =
            LookupTestRate(db(), c.setting, QLatin1String(c.code), QLatin1String(c.centre),
                           QLatin1String(c.doctorId), QLatin1String(c.doctorCode));
        const std::string name = std::string(c.setting ? "on " : "off ") + c.doctorId + "/" +
                                 c.doctorCode + " " + c.centre + " " + c.code;
        if (c.testId == 0) {
            EXPECT_FALSE(p.has_value()) << name;
            continue;
        }
        ASSERT_TRUE(p.has_value()) << name;
        EXPECT_EQ(p->testId, c.testId) << name;
        EXPECT_EQ(p->rate, c.rate) << name;
        EXPECT_EQ(p->reportDays, c.reportDays) << name;
    }
}

ZEMLO_LAB_TEST(Pricing);

TEST(RateAdjustment, HalvesGoToTheEvenNeighbourOfTheExactProduct)
{
    const struct
    {
        const char* rate;
        const char* percent;
        RateChange change;
        const char* result;
    } cases[] = {
        {"95", "10", RateChange::Raise, "105"},          // 9.5 -> 10
        {"85", "10", RateChange::Raise, "93"},           // 8.5 -> 8
        {"25", "10", RateChange::Raise, "27"},           // 2.5 -> 2
        {"95", "10", RateChange::Lower, "85"},           // 9.5 -> 10
        {"85.50", "10", RateChange::Lower, "76.50"},     // 8.55 -> 9
        {"1250.50", "10", RateChange::Raise, "1250.50"}, // longer than six characters
        {"1250.50", "10", RateChange::Lower, "1125.50"},
        {"1250.5", "10", RateChange::Raise, "1375.5"}, // 125.05 -> 125
        {"100", "12.5", RateChange::Raise, "112"},     // 12.5 -> 12
        {"5", "50", RateChange::Raise, "7"},           // 2.5 -> 2
        {"0.5", "100", RateChange::Raise, "0.5"},      // 0.5 -> 0
        {"1.15", "100", RateChange::Lower, "0.15"},    // 1.15 -> 1
        {"0", "10", RateChange::Raise, "0"},
        {"", "10", RateChange::Raise, ""},
        {"95", "", RateChange::Raise, "95"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdjustedRate(QLatin1String(c.rate), QLatin1String(c.percent), c.change),
                  QLatin1String(c.result))
            << c.rate << (c.change == RateChange::Raise ? " + " : " - ") << c.percent;

    EXPECT_EQ(PercentageProblem(QStringLiteral("101")), "This Value Can't Be More Than 100");
    EXPECT_EQ(PercentageProblem(QStringLiteral("100.5")), "This Value Can't Be More Than 100");
    EXPECT_EQ(PercentageProblem(QStringLiteral("100")), std::nullopt);
    EXPECT_EQ(PercentageProblem(QStringLiteral("7.5")), std::nullopt);
}
