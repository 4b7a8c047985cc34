// The rate and category list: checked whole, only changed rows written by
// their key, "Records Updated" after the commit.
#include "NewLab.h"
#include "TestRateList.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using zemlo::test::Table;

namespace {

// Exercises the rate and category list. SetUp adds category 71 and three tests, two of which share
// the code HB. Each test loads the rows with TestRateList::Load, changes rates or categories, and
// calls UpdateList. It then compares TestID, Rate and CompID read back by Stored, along with the
// prompter's messages.
class RateList : public test::NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        db().Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory, CompValue) "
                                    "VALUES (71, 'SPECIAL', 20)"));
        // Two tests share a code: rows go by TestID. (A laboratory's rows
        // from before codes were kept unique by an index.)
        db().Execute(QStringLiteral("DROP INDEX ux_Test_TestCode"));
        // Rows 1 and 2 differ only by TestID, so a write matched by code would change both.
        db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, Rate, CompID, "
                                    "TestType) VALUES (1, 'HB', 'Haemoglobin', 100, 0, 1), "
                                    "(2, 'HB', 'Haemoglobin old', 90, 0, 1), "
                                    "(3, 'ESR', 'ESR', 60, 71, 1)"));
        prompter().clear();
    }
    Table Stored()
    {
        return Rows(QStringLiteral("SELECT TestID, Rate, CompID FROM Test ORDER BY TestID"));
    }
};

} // namespace

TEST_P(RateList, ChangedRowsAreWrittenByTheirKeyOnly)
{
    std::vector<TestRateRow> rows = TestRateList::Load(db());
    ASSERT_EQ(rows.size(), 3u);
    // ESR carries CompID 71, and Load returns its category name with it.
    EXPECT_EQ(rows[2].compCategory, "SPECIAL");
    rows[0].rate = 120;
    rows[0].compId = 71;
    // Meanwhile another workstation changes the rate of a row left alone.
    auto other = lab().testDatabase().openAnother();
    // Row 3 was loaded with rate 60 and is left alone here. The expected 70 shows that the save
    // did not write it back.
    other->Execute(QStringLiteral("UPDATE Test SET Rate = 70 WHERE TestID = 3"));
    ASSERT_TRUE(TestRateList::UpdateList(db(), prompter(), rows).saved);
    // Row 2 keeps 90 and 0 even though it shares its code with the changed row 1.
    EXPECT_EQ(Stored(), (Table{{"1", "120", "71"}, {"2", "90", "0"}, {"3", "70", "71"}}));
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages().front().text, "Records Updated");
}

TEST_P(RateList, ABadRowAnywhereOrAFailureWritesNothing)
{
    const Table before = Stored();
    const struct
    {
        double rate;
        qint64 compId;
        const char* message;
    } cases[] = {{-5, 0, "The rate of ESR is below zero"},
                 {60, 99, "The category of ESR is not in the list"}};
    for (const auto& c : cases) {
        prompter().clear();
        std::vector<TestRateRow> rows = TestRateList::Load(db());
        rows[0].rate = 150;
        rows[2].rate = c.rate;
        rows[2].compId = c.compId;
        EXPECT_FALSE(TestRateList::UpdateList(db(), prompter(), rows).saved);
        ASSERT_EQ(prompter().messages().size(), 1u);
        EXPECT_EQ(prompter().messages().front().text, QString::fromUtf8(c.message));
        EXPECT_EQ(Stored(), before);
    }
    // Kept across every run, so a "Records Updated" said during any failed run is still caught.
    bool updatedSaid = false;
    const auto save = [&] {
        prompter().clear();
        std::vector<TestRateRow> rows = TestRateList::Load(db());
        rows[0].rate = 150;
        rows[1].compId = 71;
        const bool saved = TestRateList::UpdateList(db(), prompter(), rows).saved;
        for (const Message& m : prompter().messages())
            updatedSaid = updatedSaid || m.text == QLatin1String("Records Updated");
        return saved;
    };
    test::FailEachStatementInTurn(db(), save, [&](int n) {
        EXPECT_EQ(Stored(), before) << n;
        EXPECT_FALSE(updatedSaid) << n;
    });
    EXPECT_TRUE(updatedSaid);
    // Row 1 takes rate 150, row 2 takes category 71, and ESR is unchanged.
    EXPECT_EQ(Stored(), (Table{{"1", "150", "0"}, {"2", "90", "71"}, {"3", "60", "71"}}));
}

ZEMLO_LAB_TEST(RateList);
