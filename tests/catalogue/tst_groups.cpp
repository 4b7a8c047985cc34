// The group list: checked whole before anything is written, only changed
// rows written, in one transaction, "Records Updated" after the commit;
// the order of the tests inside a group.
#include "DataAccess.h"
#include "NewLab.h"
#include "TestGroups.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using zemlo::test::Table;

namespace {

// Exercises the test-group screen against a new laboratory. SetUp replaces the groups with three
// numbered ones, puts three tests under Biochemistry (two of them sharing a code) and clears the
// prompter. Each test loads groups and a group's tests through TestGroups, edits them in memory,
// and hands them to UpdateList, AddGroup or DeleteGroup. It then compares the tables read back by
// StoredGroups and Order, and the prompter's texts from Messages, with snapshots or expected
// values. The failure tests run a save through FailEachStatementInTurn and check after each failed
// statement that nothing was written.
class Groups : public test::NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        // Emptying the table first makes these three the only groups, so the tests can index
        // Load's result as Haematology, Biochemistry, Serology, and later a fourth group added by
        // the test.
        db().Execute(QStringLiteral("DELETE FROM TestGroup"));
        // The serial numbers 1 to 3 are what the duplicate-number refusals collide with, e.g.
        // giving Serology's row the number 1.
        const char* groups[][2] = {{"1", "Haematology"}, {"2", "Biochemistry"}, {"3", "Serology"}};
        for (const auto& g : groups)
            db().Execute(
                QStringLiteral("INSERT INTO TestGroup (GroupSNo, GroupName) VALUES (?, ?)"),
                {QString::fromUtf8(g[0]).toInt(), QString::fromUtf8(g[1])});
        // GroupID is assigned by the database, so it is looked up by name; all three tests below
        // are filed under it.
        m_biochemistry = LookupText(db(), QStringLiteral("SELECT GroupID FROM TestGroup WHERE "
                                                         "GroupName = 'Biochemistry'"))
                             .toLongLong();
        // Two tests share a code: TestSno goes by TestID, never by code. (A
        // laboratory's rows from before codes were kept unique by an index.)
        db().Execute(QStringLiteral("DROP INDEX ux_Test_TestCode"));
        // The columns are TestID, a code that also serves as the name, and TestSno. TestsOf
        // returns the tests by TestSno, so the starting order is 32, 31, 33.
        const char* tests[][3] = {{"31", "SUGAR", "2"}, {"32", "UREA", "1"}, {"33", "UREA", "3"}};
        for (const auto& t : tests)
            db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestSno, "
                                        "TestType, GroupID) VALUES (?, ?, ?, ?, 1, ?)"),
                         {QString::fromUtf8(t[0]).toInt(), QString::fromUtf8(t[1]),
                          QString::fromUtf8(t[1]), QString::fromUtf8(t[2]).toInt(),
                          m_biochemistry});
        // Cleared so that each test's Messages() holds only what its own calls said.
        prompter().clear();
    }
    // Ordered by GroupID rather than GroupSNo, so a snapshot still lines up after a save renumbers
    // groups.
    Table StoredGroups()
    {
        return Rows(QStringLiteral("SELECT GroupID, GroupSNo, GroupName FROM TestGroup "
                                   "ORDER BY GroupID"));
    }
    // Keyed by TestID, so the two UREA tests stay distinguishable.
    Table Order()
    {
        return Rows(QStringLiteral("SELECT TestID, TestSno FROM Test ORDER BY TestID"));
    }
    // Keeps the texts in the order shown, so a test can check that exactly one message was given
    // and what it said.
    QStringList Messages()
    {
        QStringList out;
        for (const Message& m : prompter().messages())
            out << m.text;
        return out;
    }
    qint64 m_biochemistry = 0;
};

} // namespace

// Moving a test renumbers the list; the list writes TestSno by TestID.
TEST_P(Groups, TheOrderOfTestsIsWrittenByTheirKey)
{
    std::vector<GroupTest> tests = TestGroups::TestsOf(db(), m_biochemistry);
    ASSERT_EQ(tests.size(), 3u);
    EXPECT_EQ(tests[0].testId, 32);
    // At either end the move is refused and the list stays 32, 31, 33.
    EXPECT_FALSE(TestGroups::MoveUp(tests, 0));
    EXPECT_FALSE(TestGroups::MoveDown(tests, 2));
    // 32, 31, 33 becomes 31, 32, 33; MoveUp(2) then gives 31, 33, 32.
    EXPECT_TRUE(TestGroups::MoveDown(tests, 0)); // 31, 32, 33
    EXPECT_TRUE(TestGroups::MoveUp(tests, 2));   // 31, 33, 32
    // The groups are passed unchanged, so the only change to write is the test order.
    ASSERT_TRUE(TestGroups::UpdateList(db(), prompter(), TestGroups::Load(db()), tests).saved);
    // The position becomes TestSno: 31 gets 1, 33 gets 2 and 32 gets 3. Each is written by TestID,
    // so the two UREA rows receive different numbers.
    EXPECT_EQ(Order(), (Table{{"31", "1"}, {"32", "3"}, {"33", "2"}}));
    EXPECT_EQ(Messages(), QStringList{"Records Updated"});
    // Reports read groups by GroupSNo, then tests by TestSno.
    EXPECT_EQ(TestGroups::TestsOf(db(), m_biochemistry)[1].testId, 33);
}

// Every row is checked before any is written; a bad row anywhere writes
// nothing and says nothing of records updated.
TEST_P(Groups, ABadRowAnywhereWritesNothing)
{
    // Each case puts one bad value into a row, while row 1 carries a valid rename and the tests
    // are reordered. A refusal must therefore drop those good changes too. Number 1 is
    // Haematology's, " haematology " matches it once trimmed and compared without case, and both a
    // blank name and number 0 count as blank.
    const struct
    {
        int row;
        int sno;
        const char* name;
        const char* message;
    } cases[] = {{2, 1, "Serology", "GroupNo All ready Exist"},
                 {2, 3, " haematology ", "Group All ready Exist"},
                 {2, 3, "  ", "Blank Field Not Excepted"},
                 {1, 0, "Biochemistry", "Blank Field Not Excepted"}};
    const Table before = StoredGroups(), order = Order();
    for (const auto& c : cases) {
        prompter().clear();
        // Reloaded for each case because the previous case edited its own copies.
        std::vector<GroupRow> groups = TestGroups::Load(db());
        groups[1].groupName = QStringLiteral("Biochemistry Section"); // a good change
        groups[static_cast<size_t>(c.row)].groupSNo = c.sno;
        groups[static_cast<size_t>(c.row)].groupName = QString::fromUtf8(c.name);
        std::vector<GroupTest> tests = TestGroups::TestsOf(db(), m_biochemistry);
        TestGroups::MoveDown(tests, 0);
        EXPECT_FALSE(TestGroups::UpdateList(db(), prompter(), groups, tests).saved) << c.message;
        // Only the refusal is said, never "Records Updated".
        EXPECT_EQ(Messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(StoredGroups(), before) << c.message;
        EXPECT_EQ(Order(), order) << c.message;
    }
}

// Only the rows changed on this screen are written: a group another
// workstation renamed meanwhile keeps its new name.
TEST_P(Groups, OnlyChangedRowsAreWritten)
{
    // Loaded before the other connection renames Serology, so row 2 in memory still says Serology.
    // Because only row 0 is changed, row 2 must not be written back.
    std::vector<GroupRow> groups = TestGroups::Load(db());
    auto other = lab().testDatabase().openAnother();
    other->Execute(QStringLiteral("UPDATE TestGroup SET GroupName = 'Immunology' "
                                  "WHERE GroupName = 'Serology'"));
    groups[0].groupSNo = 9;
    // An empty test list leaves no test order to write.
    ASSERT_TRUE(TestGroups::UpdateList(db(), prompter(), groups, {}).saved);
    // Haematology, now number 9, sorts last, and Immunology survives.
    EXPECT_EQ(Rows(QStringLiteral("SELECT GroupSNo, GroupName FROM TestGroup ORDER BY GroupSNo")),
              (Table{{"2", "Biochemistry"}, {"3", "Immunology"}, {"9", "Haematology"}}));
}

TEST_P(Groups, AListFailingAtAnyStatementChangesNothing)
{
    const Table before = StoredGroups(), order = Order();
    // Each run changes a group number, a group name and the test order, so a failure at any point
    // has several kinds of write to undo.
    const auto save = [&] {
        prompter().clear();
        std::vector<GroupRow> groups = TestGroups::Load(db());
        groups[0].groupSNo = 7;
        groups[2].groupName = QStringLiteral("Immunology");
        std::vector<GroupTest> tests = TestGroups::TestsOf(db(), m_biochemistry);
        TestGroups::MoveDown(tests, 1);
        return TestGroups::UpdateList(db(), prompter(), groups, tests).saved;
    };
    test::FailEachStatementInTurn(db(), save, [&](int n) {
        EXPECT_EQ(StoredGroups(), before) << n;
        EXPECT_EQ(Order(), order) << n;
        EXPECT_FALSE(Messages().contains(QStringLiteral("Records Updated"))) << n;
    });
    EXPECT_EQ(Messages(), QStringList{"Records Updated"});
    // Starting from 32, 31, 33, MoveDown(1) gives 32, 33, 31, so the numbers become 32→1, 33→2,
    // 31→3.
    EXPECT_EQ(Order(), (Table{{"31", "3"}, {"32", "1"}, {"33", "2"}}));
}

TEST_P(Groups, AddingAndDeletingGroups)
{
    // " serology " clashes with Serology once trimmed and compared without case, 2 is
    // Biochemistry's number, and 0 or a blank name is a blank field.
    const struct
    {
        int sno;
        const char* name;
        const char* message;
    } refusals[] = {{4, " serology ", "Group All ready Exist"},
                    {2, "Immunology", "GroupNo All ready Exist"},
                    {0, "Immunology", "Blank Field Not Excepted"},
                    {4, " ", "Blank Field Not Excepted"}};
    const Table before = StoredGroups();
    for (const auto& r : refusals) {
        prompter().clear();
        EXPECT_FALSE(
            TestGroups::AddGroup(db(), prompter(), r.sno, QString::fromUtf8(r.name)).saved);
        EXPECT_EQ(Messages(), QStringList{QString::fromUtf8(r.message)});
        EXPECT_EQ(StoredGroups(), before);
    }
    ASSERT_TRUE(TestGroups::AddGroup(db(), prompter(), 4, QStringLiteral("Immunology")).saved);
    EXPECT_EQ(StoredGroups().size(), 4u);

    prompter().clear();
    const std::vector<GroupRow> groups = TestGroups::Load(db());
    // Biochemistry still holds three tests, so the delete is refused with a message naming the
    // group.
    EXPECT_FALSE(TestGroups::DeleteGroup(db(), prompter(), groups[1]).saved); // Biochemistry
    EXPECT_EQ(Messages(), QStringList{"You Can't Delete  Biochemistry\r\n First Delete all Test "
                                      "of this Group"});
    // groups[3] is the Immunology just added, which has no tests. Removing it brings the table
    // back to its earlier contents.
    ASSERT_TRUE(TestGroups::DeleteGroup(db(), prompter(), groups[3]).saved);
    EXPECT_EQ(StoredGroups(), before);
}

ZEMLO_LAB_TEST(Groups);
