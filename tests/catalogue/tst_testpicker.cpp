// The test picker's offer for a centre: which groups, which tests at which
// rates; and the ticked tests kept once each, in the order ticked.
#include "NewLab.h"
#include "PickerFixture.h"
#include "TestPicker.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using zemlo::test::Table;

namespace {

class Picker : public test::NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        test::AddPickerCatalogue(db());
    }
    QStringList Groups(const QString& centre)
    {
        QStringList out;
        for (const PickerGroup& g : TestPicker::GroupsFor(db(), centre))
            out << g.groupName;
        return out;
    }
    // "CODE rate" of each test offered in a group.
    QStringList Tests(const QString& centre, const QString& group)
    {
        QStringList out;
        for (const PickerTest& t :
             TestPicker::TestsOf(db(), centre, test::PickerGroupId(db(), group)))
            out << t.testCode + QLatin1Char(' ') + QString::number(t.rate);
        return out;
    }
};

} // namespace

TEST_P(Picker, GroupsAndRatesFollowTheCentre)
{
    const struct
    {
        const char* centre;
        QStringList groups;
        QStringList haematology;
        QStringList biochemistry;
    } cases[] = {
        // The laboratory: every group that has tests, at list prices, by name.
        {"LAB", {"Haematology", "Biochemistry"}, {"ESR 60", "HB 100"}, {"UREA 120", "SUGAR 80"}},
        {" lab ", {"Haematology", "Biochemistry"}, {"ESR 60", "HB 100"}, {"UREA 120", "SUGAR 80"}},
        // Its own list: only its groups, only its tests, at its rates.
        {"OWN", {"Haematology"}, {"ESR 45", "HB 90"}, {}},
        {" own ", {"Haematology"}, {"ESR 45", "HB 90"}, {}},
        // On the main list: what the laboratory is offered, whatever rows its
        // rate list kept, and so is a centre without any rate list.
        {"MAIN", {"Haematology", "Biochemistry"}, {"ESR 60", "HB 100"}, {"UREA 120", "SUGAR 80"}},
        {"Main  ", {"Haematology", "Biochemistry"}, {"ESR 60", "HB 100"}, {"UREA 120", "SUGAR 80"}},
        {"NOWHERE",
         {"Haematology", "Biochemistry"},
         {"ESR 60", "HB 100"},
         {"UREA 120", "SUGAR 80"}},
    };
    for (const auto& c : cases) {
        const QString centre = QString::fromLatin1(c.centre);
        EXPECT_EQ(Groups(centre), c.groups) << c.centre;
        EXPECT_EQ(Tests(centre, QStringLiteral("Haematology")), c.haematology) << c.centre;
        EXPECT_EQ(Tests(centre, QStringLiteral("Biochemistry")), c.biochemistry) << c.centre;
    }
}

TEST_P(Picker, ACentreThatIsNotOnItsOwnListAnyMoreGetsListPrices)
{
    db().Execute(QStringLiteral("UPDATE Centre SET Centretype = 0 WHERE CentreCode = 'OWN'"));
    EXPECT_EQ(Tests(QStringLiteral("OWN"), QStringLiteral("Haematology")),
              (QStringList{"ESR 60", "HB 100"}));
    // The laboratory itself never prices from a rate list, whatever its flag.
    db().Execute(QStringLiteral("UPDATE Centre SET Centretype = 1 WHERE CentreCode = 'LAB'"));
    db().Execute(QStringLiteral("INSERT INTO CentreRate (CentreCode, TestID, TestCode, TestName, "
                                "Rate) VALUES ('LAB', 1, 'HB', 'Haemoglobin', 1)"));
    EXPECT_EQ(Tests(QStringLiteral("LAB"), QStringLiteral("Haematology")),
              (QStringList{"ESR 60", "HB 100"}));
}

ZEMLO_LAB_TEST(Picker);

TEST(PickedTests, KeptOnceEachInTheOrderTicked)
{
    PickedTests picked;
    EXPECT_TRUE(picked.Add(4, QStringLiteral("UREA")));
    EXPECT_TRUE(picked.Add(1, QStringLiteral("HB")));
    EXPECT_FALSE(picked.Add(4, QStringLiteral("UREA")));
    EXPECT_TRUE(picked.Add(2, QStringLiteral("ESR")));
    EXPECT_TRUE(picked.Remove(1));
    EXPECT_FALSE(picked.Remove(1));
    EXPECT_TRUE(picked.Add(1, QStringLiteral("HB")));
    EXPECT_EQ(picked.Items(), (std::vector<PickedTest>{{4, "UREA"}, {2, "ESR"}, {1, "HB"}}));
    EXPECT_EQ(picked.Code(2), "ESR");
    EXPECT_EQ(picked.Code(3), "");
}
