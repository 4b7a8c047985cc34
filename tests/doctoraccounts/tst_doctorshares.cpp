// The shares of a visit: the doctor's, the laboratory's and the discount
// always make up the amount, whoever bore the discount, settled or not.
#include "DoctorShares.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::doctoraccounts;

namespace {

Money M(double rupees)
{
    return *Money::FromDouble(rupees);
}

} // namespace

TEST(DoctorShares, ShareTable)
{
    struct Case
    {
        const char* name;
        double amount, cut, discount;
        const char* by;
        double paid;
        double drAmt, labAmt, drDiscount, net, balance;
    };
    const Case cases[] = {
        {"DoctorBearsTheDiscount", 1000, 200, 100, "Doctor", 900, 100, 800, 100, 900, 0},
        {"LabBearsTheDiscount", 1000, 200, 100, "Lab", 900, 200, 700, 0, 900, 0},
        {"NoDiscount", 1000, 200, 0, "", 400, 200, 800, 0, 1000, 600},
        {"DiscountOfNoOneSaidIsTheLabs", 1000, 200, 100, "", 0, 200, 700, 0, 900, 900},
        {"DoctorDiscountAboveHisCutGoesNegative", 1000, 50, 100, "Doctor", 500, -50, 950, 100, 900,
         400},
        {"BearerReadWithoutCaseOrBlanks", 1000, 200, 100, " doctor ", 900, 100, 800, 100, 900, 0},
        {"UnpaidVisit", 300, 30, 0, "Lab", 0, 30, 270, 0, 300, 300},
        // A 33.333 % cut of 380 as booking stores it: the shares are exact.
        {"CutToThePaisa", 380, 126.67, 20.5, "Doctor", 100, 106.17, 253.33, 20.5, 359.5, 259.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shares s = DoctorShares(
            {M(c.amount), M(c.cut), M(c.discount), QString::fromLatin1(c.by), M(c.paid)});
        EXPECT_EQ(s.drAmt, M(c.drAmt));
        EXPECT_EQ(s.labAmt, M(c.labAmt));
        EXPECT_EQ(s.drDiscount, M(c.drDiscount));
        EXPECT_EQ(s.drDiscount + s.labDiscount, M(c.discount));
        EXPECT_EQ(s.net, M(c.net));
        EXPECT_EQ(s.balance, M(c.balance));
        // The shares make up the amount.
        EXPECT_EQ(s.drAmt + s.labAmt + s.discount, M(c.amount));

        // Settled: the stored doctor's share gives back the same split, and
        // the laboratory's share is not cut by the discount twice.
        const Shares settled = DoctorShares(SettledMoney(
            M(c.amount), M(c.discount), QString::fromLatin1(c.by), M(c.paid), s.drAmt));
        EXPECT_EQ(settled.drAmt, s.drAmt);
        EXPECT_EQ(settled.labAmt, s.labAmt);
        EXPECT_EQ(settled.balance, s.balance);
    }
}

// A doctor's share edited before settling moves the laboratory's share by
// the same amount; the sum still holds.
TEST(DoctorShares, EditedSettledShareStillAddsUp)
{
    const Shares s =
        DoctorShares(SettledMoney(M(1000), M(100), QStringLiteral("Lab"), M(900), M(150)));
    EXPECT_EQ(s.drAmt, M(150));
    EXPECT_EQ(s.labAmt, M(750));
    EXPECT_EQ(s.drAmt + s.labAmt + s.discount, M(1000));
}
