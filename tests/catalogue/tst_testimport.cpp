// Copying tests from another laboratory's database into this one, on every
// engine (the other database is a laboratory file): new TestIDs, groups and
// categories found by name, help codes renumbered where they collide, one
// transaction per test, and a run that stops at a code this laboratory has.
#include "NewLab.h"
#include "TestImport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using namespace zemlo::test;

namespace {

// Fixture with two databases: db(), the laboratory's own, and m_source, a second laboratory file
// in a temporary directory. The source holds three tests, and the local side is arranged so the
// import must match names, renumber a help code and take TestIDs from 40 on.
class TestImportRun : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        // The directory must exist before its path is used. A failed ASSERT in SetUp ends the test
        // before any database is opened.
        ASSERT_TRUE(m_dir.isValid());
        DatabaseConfig config;
        config.sqlitePath = m_dir.filePath(QStringLiteral("TestData.db"));
        QString error;
        // The source config sets only sqlitePath, so the source is a SQLite file whichever engine
        // db() runs on.
        m_source = Database::Open(config, &error, true);
        ASSERT_TRUE(m_source) << error.toStdString();
        // Gives the source the schema a new laboratory gets, so the inserts below find their
        // tables and columns.
        db::CreateNewDatabase(*m_source, NewLab::DefaultOptions());
        Database& src = *m_source;
        // The source's Test rows use GroupID 2 for 'Haematology' and 3 for 'HORMONES'. Locally
        // only 'HAEMATOLOGY' exists, so HB and ESR match it by name despite the case, and TSH has
        // no group.
        src.Execute(QStringLiteral("INSERT INTO TestGroup (GroupName) VALUES ('SEROLOGY'), "
                                   "('Haematology'), ('HORMONES')"));
        // Source category 7 'SPECIAL' is expected to land as local CompID 3 'Special', matched by
        // name without case. CompID 0 on ESR and TSH stays 0.
        src.Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory) VALUES "
                                   "(7, 'SPECIAL')"));
        // HB (group 2, category 7, help code H1), ESR (group 2), TSH (group 3).
        src.Execute(QStringLiteral(
            "INSERT INTO Test (TestID, TestCode, TestName, TestInitial, Rate, TestType, GroupID, "
            "CompID, ResultPass, PCode, KitID) VALUES "
            "(11, 'HB', 'Haemoglobin', 'Hb', 150, 1, 2, 7, '{\\rtf1 \\''b5}', 'sheet', 4), "
            "(12, 'ESR', 'ESR', 'ESR', 80, 1, 2, 0, '', '', 4), "
            "(13, 'TSH', 'TSH', 'TSH', 300, 1, 3, 0, '', '', 4)"));
        // HB has two parameters, and only the first carries help code H1. ESR has one parameter,
        // and TSH has none.
        src.Execute(QStringLiteral(
            "INSERT INTO TestItem (TestID, TestCode, ItemOrder, ISN, Item, NormalMale, HelpCode) "
            "VALUES (11, 'HB', 1, 'HGB', 'Haemoglobin', '13-17', 'H1'), "
            "(11, 'HB', 2, '', 'Colour', '', ''), (12, 'ESR', 1, '', 'ESR 1 hr', '0-20', '')"));
        // Two help texts under H1, both expected to follow HB under a renumbered code.
        src.Execute(QStringLiteral("INSERT INTO TestHelp (TestID, HelpCode, SNo, HelpDesc) VALUES "
                                   "(11, 'H1', 1, 'Low'), (11, 'H1', 2, 'High')"));

        // This becomes local group 1. The expected rows give both copied tests GroupID 1.
        db().Execute(QStringLiteral("INSERT INTO TestGroup (GroupName) VALUES ('HAEMATOLOGY')"));
        db().Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory) VALUES "
                                    "(3, 'Special')"));
        // The laboratory already owns help code H1, so the imported H1 must take another code.
        db().Execute(QStringLiteral("INSERT INTO TestHelp (TestID, HelpCode, SNo, HelpDesc) "
                                    "VALUES (1, 'H1', 1, 'ours')"));
        // With the counter at 40, the first copied test is expected as TestID 40 and the next as
        // 41.
        db().Execute(QStringLiteral("UPDATE CounterProfile SET CounterValue = 40 WHERE "
                                    "CounterName = 'TestID'"));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_source;
};

} // namespace

TEST_P(TestImportRun, CopiesTestsUnderNewNumbersWithGroupsAndCategoriesByName)
{
    // All three source tests are offered, including TSH, whose group is missing locally.
    ASSERT_EQ(ImportableTests(*m_source).size(), 3u);
    // The return value counts the tests copied, here 2.
    EXPECT_EQ(ImportTests(db(), *m_source, {11, 12}), 2);
    EXPECT_EQ(prompter().messages().back().text, QStringLiteral("Tests Updated"));
    // DeptID is filled with D001 and group and category are mapped by name. The SQL literal's
    // doubled quote was stored as one, so ResultPass arrives as {\rtf1 \'b5}. KitID is expected
    // empty although the source had 4.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestID, TestCode, DeptID, GroupID, CompID, ResultPass, "
                                  "PCode, KitID FROM Test ORDER BY TestID")),
              (Table{{"40", "HB", "D001", "1", "3", "{\\rtf1 \\'b5}", "sheet", ""},
                     {"41", "ESR", "D001", "1", "0", "", "", ""}}));
    const Table items = Rows(QStringLiteral("SELECT TestID, ItemOrder, ISN, Item, HelpCode FROM "
                                            "TestItem ORDER BY TestID, ItemOrder"));
    ASSERT_EQ(items.size(), 3u);
    // The renumbered code is read from HB's first parameter, TestID 40 and ItemOrder 1, so its
    // exact value need not be known.
    const QString newHelp = items[0][4];
    EXPECT_NE(newHelp, QStringLiteral("H1")) << "H1 is this laboratory's already";
    EXPECT_FALSE(newHelp.isEmpty());
    // Item order, ISN and text are kept, and only HelpCode changes. Parameters without a help code
    // stay empty.
    EXPECT_EQ(items, (Table{{"40", "1", "HGB", "Haemoglobin", newHelp},
                            {"40", "2", "", "Colour", ""},
                            {"41", "1", "", "ESR 1 hr", ""}}));
    // The laboratory's own H1 text is untouched. The copied texts keep their SNo under the new
    // code and the new TestID.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestID, HelpCode, SNo, HelpDesc FROM TestHelp ORDER BY "
                                  "TestID, SNo")),
              (Table{{"1", "H1", "1", "ours"},
                     {"40", newHelp, "1", "Low"},
                     {"40", newHelp, "2", "High"}}));
}

// The run stops at a code this laboratory has (in any case) or a group it
// lacks; the tests before stay copied, nothing of the refused one is written.
TEST_P(TestImportRun, StopsAtAnExistingCodeOrAMissingGroup)
{
    // Stored lowercase, this 'esr' is expected to block the source's 'ESR', so codes are compared
    // without case.
    db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestType, GroupID) "
                                "VALUES (5, 'esr', 'Ours', 1, 1)"));
    // Tests go in the order given. HB is copied, ESR stops the run, TSH is never reached, and the
    // result is 1.
    EXPECT_EQ(ImportTests(db(), *m_source, {11, 12, 13}), 1);
    EXPECT_EQ(prompter().messages().back().text, QStringLiteral("Test Code All Ready Exist"));
    // The local 'esr' (TestID 5) sorts before the copied HB (TestID 40).
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestCode FROM Test ORDER BY TestID")),
              (Table{{"esr"}, {"HB"}}));

    // TSH alone is refused because its group HORMONES is missing here, and the message names that
    // group.
    EXPECT_EQ(ImportTests(db(), *m_source, {13}), 0);
    EXPECT_TRUE(prompter().messages().back().text.contains(QStringLiteral("HORMONES")));
    // Only esr and HB are in Test. TestItem holds just HB's two parameters, since ESR's and TSH's
    // were never written.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Test")), (Table{{"2"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TestItem")), (Table{{"2"}}));
}

TEST_P(TestImportRun, ATestFailingAtAnyStatementIsNotCopiedAtAll)
{
    // Snapshot of Test, TestItem, TestHelp and the TestID and HelpCode counters, joined into one
    // table so a single comparison covers them all.
    const auto stored = [&] {
        Table all = Rows(QStringLiteral("SELECT * FROM Test ORDER BY TestID"));
        for (const char* sql : {"SELECT * FROM TestItem ORDER BY ItemOrder",
                                "SELECT * FROM TestHelp ORDER BY HelpCode, SNo",
                                "SELECT CounterName, CounterValue FROM CounterProfile WHERE "
                                "CounterName IN ('TestID', 'HelpCode')"}) {
            const Table rows = Rows(QLatin1String(sql));
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    };
    const Table before = stored();
    // The import of HB is the run that is expected to succeed. After each run, the check is handed
    // the failing statement's number n and demands an unchanged snapshot.
    FailEachStatementInTurn(
        db(), [&] { return ImportTests(db(), *m_source, {11}) == 1; },
        [&](int n) { EXPECT_EQ(stored(), before) << n; });
    // Afterwards TestItem holds HB's two parameters once, so exactly one copy of HB was written
    // across all the runs.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TestItem")), (Table{{"2"}}));
}

ZEMLO_LAB_TEST(TestImportRun);
