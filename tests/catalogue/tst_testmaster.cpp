// The test master's rules on a new laboratory's real tables, on every
// engine: a test is saved whole or not at all, an Edit keeps what other
// screens stored, codes stay unique without case, copied parameters go in
// at the row they were asked for, and a test a profile lists stays.
#include "DemoData.h"
#include "NewLab.h"
#include "TestMaster.h"
#include "TestParameters.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using namespace zemlo::test;

namespace {

// Builds a parameter with every text column filled, so saves and reloads carry each column. For
// example, "Haemoglobin" gives formula "HAE" and testValue "Haemoglobin default". ISN and help
// code are empty unless passed.
TestParameter Parameter(const QString& item, const QString& isn = {}, const QString& helpCode = {})
{
    TestParameter p;
    p.isn = isn;
    p.item = item;
    p.testValue = item + QStringLiteral(" default");
    p.unit = QStringLiteral("g/dL");
    p.normalDefault = QStringLiteral("12-16");
    p.normalQuater = QStringLiteral("10-14");
    p.normal1 = QStringLiteral("10.5-14");
    p.normal6 = QStringLiteral("11-14");
    p.normal12 = QStringLiteral("11.5-15");
    p.normalMale = QStringLiteral("13-17");
    p.normalFemale = QStringLiteral("12-15");
    p.formula = item.left(3).toUpper();
    // The apostrophe makes each save store a quote inside a text value.
    p.comment = QStringLiteral("it's measured");
    p.helpCode = helpCode;
    return p;
}

// Fixture with one group, HAEMATOLOGY (GroupSNo 1), one category, CompID 4 'SPECIAL', and centres
// C01 and C02 with Centretype 1. The tests expect those two centres to get rate rows.
class TestMasterRules : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        db().Execute(QStringLiteral("INSERT INTO TestGroup (GroupName, GroupSNo) VALUES "
                                    "('HAEMATOLOGY', 1)"));
        db().Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory, CompValue) "
                                    "VALUES (4, 'SPECIAL', 10)"));
        // Two centres with rate lists of their own; the lab's centre has none.
        for (const char* code : {"C01", "C02"})
            db().Execute(QStringLiteral("INSERT INTO Centre (CentreCode, CentreName, Centretype) "
                                        "VALUES (?, ?, 1)"),
                         {QLatin1String(code), QStringLiteral("Centre ") + QLatin1String(code)});
    }

    // A new test saved through the rules; answers its TestID.
    qint64 AddTest(const QString& code, const std::vector<TestParameter>& parameters)
    {
        // Each call builds a fresh master. Open on a code not yet stored starts a new entry under
        // that code.
        TestMaster master(db(), settings);
        master.Refresh();
        master.Open(code);
        TestRecord& t = master.record();
        t.testName = code + QStringLiteral(" test");
        // The lowercase name is expected to resolve to HAEMATOLOGY, stored as GroupID 1.
        master.ChooseGroup(QStringLiteral("haematology"));
        master.ChooseCategory(QStringLiteral("SPECIAL"));
        t.rate = 150;
        t.reportDays = 1;
        t.testSno = 3;
        // The backslash and apostrophe check that ResultPass is stored exactly as typed.
        t.resultPass = QStringLiteral("{\\rtf1 \\'b5L it's}");
        t.printRefValue = QStringLiteral("Yes");
        t.specialReport = QStringLiteral("ResultHB");
        t.pCode = QStringLiteral("work sheet");
        t.parameters = parameters;
        // On failure, every prompt text is printed joined by '|', showing which rule refused the
        // save.
        EXPECT_TRUE(master.Save().saved) << prompter().texts().join(QLatin1Char('|')).toStdString();
        // The TestID is read back by code, not taken from the master.
        return *TestIdOfCode(db(), code);
    }

    // The whole row with every column, so a comparison also covers columns the master never shows.
    Table TestRow(qint64 id)
    {
        return Rows(QStringLiteral("SELECT * FROM Test WHERE TestID = ?"), {id});
    }
    // Snapshot of the catalogue tables and the TestID counter. Each table's rows follow a marker
    // row holding its query, so rows cannot pass as another table's when two snapshots are
    // compared.
    Table Stored()
    {
        Table all = Rows(QStringLiteral("SELECT * FROM Test ORDER BY TestID"));
        for (const char* sql :
             {"SELECT * FROM TestItem ORDER BY TestID, ItemOrder",
              "SELECT * FROM CentreRate ORDER BY CentreCode, TestID",
              "SELECT * FROM TestHelp ORDER BY HelpCode, SNo",
              "SELECT CounterValue FROM CounterProfile WHERE CounterName = 'TestID'"}) {
            const Table rows = Rows(QLatin1String(sql));
            all.push_back({QLatin1String(sql)});
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    }

    // Handed to each TestMaster built here. The last validation check sets two entries before
    // building its master.
    SettingsValues settings;
};

} // namespace

TEST_P(TestMasterRules, ANewTestIsWrittenWithItsParametersAndCentreRates)
{
    // The counter is read before the save, because the new test is expected to take exactly this
    // value as its TestID.
    const Table counter = Rows(
        QStringLiteral("SELECT CounterValue FROM CounterProfile WHERE CounterName = 'TestID'"));
    // The code is typed lowercase to show it is stored uppercased.
    const qint64 id = AddTest(QStringLiteral("hb"),
                              {Parameter(QStringLiteral("Haemoglobin"), QStringLiteral("HGB")),
                               Parameter(QStringLiteral("PCV"))});
    EXPECT_EQ(id, counter[0][0].toLongLong());
    // Code and initial are both stored as "HB", with no initial set. DeptID is D001, GroupID 1
    // comes from the chosen name, CompID 4 from 'SPECIAL', and ResultPass is unchanged.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DeptID, TestCode, TestInitial, TestType, GroupID, "
                                  "CompID, ResultPass FROM Test")),
              (Table{{"D001", "HB", "HB", "1", "1", "4", "{\\rtf1 \\'b5L it's}"}}));
    // ItemOrder counts from 1 in list order, and the parameter without ISN is stored with an empty
    // one.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestCode, ItemOrder, ISN, Item FROM TestItem ORDER BY "
                                  "ItemOrder")),
              (Table{{"HB", "1", "HGB", "Haemoglobin"}, {"HB", "2", "", "PCV"}}));
    // Each Centretype-1 centre gets a rate row at 0. It carries the uppercased code but the name
    // exactly as typed.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CentreCode, TestID, TestCode, TestName, Rate FROM "
                                  "CentreRate ORDER BY CentreCode")),
              (Table{{"C01", QString::number(id), "HB", "hb test", "0"},
                     {"C02", QString::number(id), "HB", "hb test", "0"}}));
}

// The row is compared whole: only the column the operator changed differs,
// the columns of other screens (KitID, GroupName, PrintProfileName) stay.
TEST_P(TestMasterRules, AnEditSaveKeepsEveryColumnItDoesNotChange)
{
    const qint64 id = AddTest(QStringLiteral("HB"), {Parameter(QStringLiteral("Haemoglobin"))});
    // These columns are set behind the master, standing for values other screens store.
    db().Execute(
        QStringLiteral("UPDATE Test SET KitID = 7, GroupName = 'HAEM', "
                       "PrintProfileName = 'Yes', ResultFail = 'fail note' WHERE TestID = ?"),
        {id});
    // Result entry's delta limit lives on the parameter rows the save rewrites.
    db().Execute(QStringLiteral("UPDATE TestItem SET DeltaLimit = 2.5 WHERE TestID = ?"), {id});
    // Taken after those updates, so the save must keep them.
    Table expected = TestRow(id);

    TestMaster master(db(), settings);
    master.Refresh();
    // Whichever button is pressed at "Entry Found", the test opens for editing. Cancel is used to
    // show that.
    prompter().answerNext(Answer::Cancel); // "Entry Found": editing whichever button
    ASSERT_TRUE(master.Open(QStringLiteral("hb")));
    EXPECT_EQ(master.mode(), TestMode::Editing);
    master.record().testName = QStringLiteral("Haemogram");
    ASSERT_TRUE(master.Save().saved) << prompter().texts().join(QLatin1Char('|')).toStdString();

    // The column list and the SELECT * row are expected to line up position by position, so the
    // TestName cell is found by its index. The name is matched without case.
    const QStringList columns = db().Columns(QStringLiteral("Test"));
    ASSERT_EQ(columns.size(), expected[0].size());
    const auto name = std::find_if(columns.begin(), columns.end(), [](const QString& c) {
        return c.compare(QLatin1String("TestName"), Qt::CaseInsensitive) == 0;
    });
    ASSERT_NE(name, columns.end());
    // Only the TestName cell is changed in the expected row. Any other difference fails the test.
    expected[0][name - columns.begin()] = QStringLiteral("Haemogram");
    EXPECT_EQ(TestRow(id), expected);
    // The centres' rate rows take the new name.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT TestName FROM CentreRate")),
              (Table{{"Haemogram"}}));
    // After saving, the master is back to adding.
    EXPECT_EQ(master.mode(), TestMode::Adding);
    // 2.5 doubled gives the whole number 5, showing DeltaLimit survived the rewrite of the
    // parameter rows.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DeltaLimit * 2 FROM TestItem WHERE TestID = ?"), {id}),
              (Table{{"5"}}));
}

// A code typed anew over an opened test renames it: its parameters and
// the centres' rate lists follow, under the same TestID.
TEST_P(TestMasterRules, ARenamedTestIsRenamedInTheRateLists)
{
    const qint64 id = AddTest(QStringLiteral("HB"), {Parameter(QStringLiteral("Haemoglobin"))});
    // A rate that is not zero, which the rename must carry over.
    db().Execute(QStringLiteral("UPDATE CentreRate SET Rate = 120 WHERE CentreCode = 'C01'"));
    TestMaster master(db(), settings);
    master.Refresh();
    ASSERT_TRUE(master.Open(QStringLiteral("HB")));
    // Typing a new code over the loaded test does not open another entry. Open answers false and
    // the master stays in Editing, so the save renames HB.
    EXPECT_FALSE(master.Open(QStringLiteral("hgb")));
    EXPECT_EQ(master.mode(), TestMode::Editing);
    master.record().testName = QStringLiteral("Haemoglobin (Hb)");
    ASSERT_TRUE(master.Save().saved) << prompter().texts().join(QLatin1Char('|')).toStdString();
    // The TestID is unchanged and the new code is stored uppercased as HGB.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestID, TestCode FROM Test")),
              (Table{{QString::number(id), "HGB"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT TestCode FROM TestItem")), (Table{{"HGB"}}));
    // C01 keeps its 120 and C02 its 0. Only code and name follow the rename.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CentreCode, TestID, TestCode, TestName, Rate FROM "
                                  "CentreRate ORDER BY CentreCode")),
              (Table{{"C01", QString::number(id), "HGB", "Haemoglobin (Hb)", "120"},
                     {"C02", QString::number(id), "HGB", "Haemoglobin (Hb)", "0"}}));
}

// Adding and editing, failing at each statement in turn: the stored test,
// its parameters, the centre rates and the counter are as they were.
TEST_P(TestMasterRules, ASaveFailingAtAnyStatementChangesNothing)
{
    const qint64 id = AddTest(QStringLiteral("HB"), {Parameter(QStringLiteral("Haemoglobin"))});
    // The first pass adds a new test, ESR. The second edits HB, taking its snapshot after the
    // first pass's successful save.
    for (const bool editing : {false, true}) {
        const Table before = Stored();
        int run = 0;
        // The helper's result is checked below as the number of statements it went through.
        const int statements = FailEachStatementInTurn(
            db(),
            [&] {
                // Only the save's own statements fail: the count starts
                // once the entry is made.
                const int failAt = ++run;
                db().FailNthStatement(0);
                TestMaster master(db(), settings);
                master.Refresh();
                master.Open(editing ? QStringLiteral("HB") : QStringLiteral("ESR"));
                TestRecord& t = master.record();
                t.testName = QStringLiteral("Renamed");
                master.ChooseGroup(QStringLiteral("HAEMATOLOGY"));
                t.parameters = {Parameter(QStringLiteral("One")), Parameter(QStringLiteral("Two"))};
                db().FailNthStatement(failAt);
                return master.Save().saved;
            },
            [&](int n) {
                // After every failed run, each catalogue table and the counter equal the snapshot
                // from before the pass.
                EXPECT_EQ(Stored(), before) << "editing " << editing << ", failing " << n;
            });
        // More than three statements means the save was broken at several points, not just its
        // first.
        EXPECT_GT(statements, 3);
    }
    // The editing pass's last, unfailed run is the one expected to leave the new name.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestName FROM Test WHERE TestID = ?"), {id}),
              (Table{{"Renamed"}}));
}

TEST_P(TestMasterRules, AnExistingCodeTypedAnewIsRefusedWhateverItsCase)
{
    AddTest(QStringLiteral("HB"), {Parameter(QStringLiteral("Haemoglobin"))});
    // ESR's id is kept to check later that opening "esr" loads this test.
    const qint64 esr = AddTest(QStringLiteral("ESR"), {Parameter(QStringLiteral("ESR 1 hr"))});
    const Table before = Stored();

    // A new test typed with a stored code: Cancel writes nothing, OK leaves
    // the stored test as it was.
    for (const Answer answer : {Answer::Cancel, Answer::Ok}) {
        TestMaster master(db(), settings);
        master.Refresh();
        master.record().testCode = QStringLiteral("hB");
        master.record().testName = QStringLiteral("Typed anew");
        master.ChooseGroup(QStringLiteral("HAEMATOLOGY"));
        master.record().parameters = {Parameter(QStringLiteral("Other"))};
        prompter().answerNext(answer);
        EXPECT_EQ(master.Save().saved, answer == Answer::Ok);
        EXPECT_EQ(prompter().messages().back().text,
                  QStringLiteral("Entry Found !! \r\nChange/Modify Entry"));
        EXPECT_EQ(Stored(), before);
    }

    // Another test renamed to the code, in another case: refused when the
    // code is left and again inside the save.
    TestMaster master(db(), settings);
    master.Refresh();
    ASSERT_TRUE(master.Open(QStringLiteral("esr")));
    ASSERT_EQ(master.loadedId(), esr);
    master.record().testCode = QStringLiteral("hb");
    // Leaving the code field with another test's code is refused and the field is cleared.
    EXPECT_TRUE(master.RefuseCodeOfAnother());
    EXPECT_EQ(master.record().testCode, QString());
    // Typed again in another case, the save itself refuses it with a problem and writes nothing.
    master.record().testCode = QStringLiteral("Hb");
    const SaveResult r = master.Save();
    EXPECT_FALSE(r.saved);
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(r.problem->message, QStringLiteral("Testcode Exist try another"));
    EXPECT_EQ(Stored(), before);
}

TEST_P(TestMasterRules, CopiedParametersGoInAtTheCurrentRowWithoutShortNames)
{
    // The source test's parameters have ISNs, which the copy is expected to drop.
    AddTest(QStringLiteral("LFT"), {Parameter(QStringLiteral("Bilirubin"), QStringLiteral("BIL")),
                                    Parameter(QStringLiteral("SGPT"), QStringLiteral("ALT"))});
    TestMaster master(db(), settings);
    master.Refresh();
    master.Open(QStringLiteral("PANEL"));
    std::vector<TestParameter>& rows = master.record().parameters;
    // The code typed into a row inserted between two parameters.
    rows = {Parameter(QStringLiteral("First")), Parameter(QStringLiteral("lft")),
            Parameter(QStringLiteral("Last"))};

    // Cancel at the prompt copies nothing, and the list keeps its three rows.
    prompter().answerNext(Answer::Cancel);
    EXPECT_EQ(master.CopyParametersAt(1, QStringLiteral("lft")), std::nullopt);
    EXPECT_EQ(rows.size(), 3u);
    // A code with no stored test gives nullopt.
    EXPECT_EQ(master.CopyParametersAt(1, QStringLiteral("NOSUCH")), std::nullopt);

    prompter().answerNext(Answer::Ok);
    // With Ok, the typed row 1 is replaced by LFT's two parameters. The result 3 is the row after
    // them: 1 + 2.
    EXPECT_EQ(master.CopyParametersAt(1, QStringLiteral("lft")), std::optional<int>(3));
    EXPECT_EQ(prompter().messages().back().text, QStringLiteral("Add this Test"));
    QStringList items, isns;
    for (const TestParameter& p : rows) {
        items << p.item;
        isns << p.isn;
    }
    EXPECT_EQ(items, (QStringList{"First", "Bilirubin", "SGPT", "Last"}));
    // Short names are cleared on the copied rows, and the typed rows had none.
    EXPECT_EQ(isns, (QStringList{"", "", "", ""}));
    // Other columns come across, such as normalFemale from the stored parameter.
    EXPECT_EQ(rows[2].normalFemale, QStringLiteral("12-15"));

    // At the blank entry row they are appended.
    prompter().answerNext(Answer::Ok);
    // Row 4 equals the list's size, the blank entry row, so the two are appended. The result is 4
    // + 2 = 6.
    EXPECT_EQ(master.CopyParametersAt(4, QStringLiteral("LFT")), std::optional<int>(6));
    EXPECT_EQ(rows.back().item, QStringLiteral("SGPT"));
    EXPECT_EQ(rows.size(), 6u);
}

TEST_P(TestMasterRules, ATestAProfileListsIsNotDeleted)
{
    const qint64 hb = AddTest(QStringLiteral("HB"), {Parameter(QStringLiteral("Haemoglobin"))});
    // A profile (TestType 0) written straight to the table, whose item below is HB.
    db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestType, GroupID) "
                                "VALUES (90, 'CBC', 'Blood count', 0, 1)"));
    db().Execute(QStringLiteral("INSERT INTO TestProfile (TestID, GroupID, ItemOrder, "
                                "TestProfileItemID) VALUES (90, 1, 1, ?)"),
                 {hb});
    const Table before = Stored();

    TestMaster master(db(), settings);
    master.Refresh();
    ASSERT_TRUE(master.Open(QStringLiteral("HB")));
    prompter().answerNext(Answer::Ok); // "Delete/Remove This Entry"
    // Although Ok is pressed, the delete is refused. The problem names the listing profile, CBC,
    // and is also shown through the prompter.
    const SaveResult r = master.Delete();
    EXPECT_FALSE(r.saved);
    ASSERT_TRUE(r.problem);
    EXPECT_TRUE(r.problem->message.contains(QStringLiteral("CBC")))
        << r.problem->message.toStdString();
    EXPECT_EQ(prompter().messages().back().text, r.problem->message);
    EXPECT_EQ(Stored(), before);

    // Opening the profile here is refused.
    TestMaster other(db(), settings);
    other.Refresh();
    // A profile's code is refused with "This Is Profile" and the master stays in Adding, so
    // profiles can't be edited here.
    EXPECT_FALSE(other.Open(QStringLiteral("cbc")));
    EXPECT_EQ(prompter().messages().back().text, QStringLiteral("This Is Profile"));
    EXPECT_EQ(other.mode(), TestMode::Adding);
}

// A deleted test takes its parameters and centre rates; a help code's
// texts go only with the last parameter that uses the code; bookings stay.
TEST_P(TestMasterRules, ADeleteTakesTheTestAndWhatOnlyItUses)
{
    // HB uses help codes COL and FILM. URINE also uses COL, so after HB goes, FILM has no user and
    // COL still has one.
    const qint64 hb = AddTest(QStringLiteral("HB"),
                              {Parameter(QStringLiteral("Colour"), {}, QStringLiteral("COL")),
                               Parameter(QStringLiteral("Film"), {}, QStringLiteral("FILM"))});
    AddTest(QStringLiteral("URINE"),
            {Parameter(QStringLiteral("Colour"), {}, QStringLiteral("COL"))});
    // All help texts are stored under HB's TestID, including COL's, which URINE shares.
    for (const char* code : {"COL", "FILM"})
        db().Execute(QStringLiteral("INSERT INTO TestHelp (TestID, HelpCode, SNo, HelpDesc) "
                                    "VALUES (?, ?, 1, 'text')"),
                     {hb, QLatin1String(code)});
    db().Execute(QStringLiteral("INSERT INTO TestHelp (TestID, HelpCode, SNo, HelpDesc) VALUES "
                                "(?, 'COL', 2, 'text')"),
                 {hb});

    // A booking and a result for HB, expected to survive the delete unchanged.
    db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, ItemOrder, TestID, TestCode, "
                                "Rate) VALUES (1, 1, ?, 'HB', 150)"),
                 {hb});
    db().Execute(QStringLiteral("INSERT INTO TestResult (BookingID, ItemOrder, TestID, Item, "
                                "TestValue) VALUES (1, 1, ?, 'Colour', 'Pale')"),
                 {hb});
    const Table visits = Rows(QStringLiteral("SELECT * FROM BookingItem"));
    const Table results = Rows(QStringLiteral("SELECT * FROM TestResult"));

    TestMaster master(db(), settings);
    master.Refresh();
    // In adding mode nothing is loaded, so Delete fails.
    EXPECT_FALSE(master.Delete().saved); // adding mode: nothing to delete
    ASSERT_TRUE(master.Open(QStringLiteral("HB")));
    // Cancel at the confirmation keeps the test.
    prompter().answerNext(Answer::Cancel);
    EXPECT_FALSE(master.Delete().saved);
    EXPECT_TRUE(TestIdOfCode(db(), QStringLiteral("HB")));

    prompter().answerNext(Answer::Ok);
    EXPECT_TRUE(master.Delete().saved);
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestCode FROM Test")), (Table{{"URINE"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TestItem WHERE TestID = ?"), {hb}),
              (Table{{"0"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT TestCode FROM CentreRate")), (Table{{"URINE"}}));
    // FILM's text is gone and both COL texts stay, although they sit under HB's TestID. The help
    // code, not the TestID, decides.
    EXPECT_EQ(Rows(QStringLiteral("SELECT HelpCode, SNo FROM TestHelp ORDER BY SNo")),
              (Table{{"COL", "1"}, {"COL", "2"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM BookingItem")), visits);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM TestResult")), results);
    EXPECT_EQ(master.mode(), TestMode::Adding);
}

TEST_P(TestMasterRules, AnIncompleteEntryIsRefusedWithTheFirstRuleItBreaks)
{
    // One broken entry. It holds what to change on an otherwise valid test, the expected message,
    // and the field the problem names.
    struct Case
    {
        const char* name;
        std::function<void(TestMaster&)> change;
        const char* message;
        const char* field;
    };
    // Each case breaks one rule of a valid entry, so the reported problem is the one that rule
    // gives.
    const std::vector<Case> cases = {
        {"only the entry row", [](TestMaster& m) { m.record().parameters.clear(); },
         "Please Fill At least one row on the test", "ReportDays"},
        {"first row blank",
         [](TestMaster& m) {
             m.record().parameters.insert(m.record().parameters.begin(), TestParameter());
         },
         "Please Fill At least one row on the test", "ReportDays"},
        {"no group name", [](TestMaster& m) { m.ChooseGroup(QString()); },
         "Please fill Group Name ", "GroupName"},
        {"a group that is missing",
         [](TestMaster& m) { m.ChooseGroup(QStringLiteral("SEROLOGY")); },
         "Please select Test Group ", "GroupName"},
        {"no code", [](TestMaster& m) { m.record().testCode.clear(); }, "Please fill Test Code ",
         "TestCode"},
        {"no name", [](TestMaster& m) { m.record().testName = QStringLiteral("  "); },
         "Please fill Test Name ", "TestName"},
    };
    const Table before = Stored();
    // Every case starts from a new master with a valid entry, so earlier cases can't leak in.
    for (const Case& c : cases) {
        TestMaster master(db(), settings);
        master.Refresh();
        master.Open(QStringLiteral("NEW"));
        master.record().testName = QStringLiteral("New test");
        master.ChooseGroup(QStringLiteral("HAEMATOLOGY"));
        master.record().parameters = {Parameter(QStringLiteral("Item"))};
        c.change(master);
        const SaveResult r = master.Save();
        EXPECT_FALSE(r.saved) << c.name;
        ASSERT_TRUE(r.problem) << c.name;
        EXPECT_EQ(r.problem->message, QLatin1String(c.message)) << c.name;
        EXPECT_EQ(r.problem->field, QLatin1String(c.field)) << c.name;
    }
    // No refused save wrote anything.
    EXPECT_EQ(Stored(), before);

    // The test type is asked only when both settings are on.
    settings.Set(QStringLiteral("MULTI CUT SYSTEM"), 1);
    settings.Set(QStringLiteral("KORVEL SETTING"), 1);
    TestMaster master(db(), settings);
    master.Refresh();
    master.Open(QStringLiteral("NEW"));
    master.record().testName = QStringLiteral("New test");
    master.ChooseGroup(QStringLiteral("HAEMATOLOGY"));
    master.record().parameters = {Parameter(QStringLiteral("Item"))};
    // Choosing no category leaves compId 0, which the rule refuses.
    master.ChooseCategory(QString());
    EXPECT_EQ(master.record().compId, 0);
    // ValidSave reports the problem without saving, and nullopt once the entry is valid.
    ASSERT_TRUE(master.ValidSave());
    EXPECT_EQ(master.ValidSave()->message, QStringLiteral("Please Fill Test Type"));
    master.ChooseCategory(QStringLiteral("SPECIAL"));
    EXPECT_EQ(master.record().compId, 4);
    EXPECT_EQ(master.ValidSave(), std::nullopt);
}

// Every test of the demo catalogue opened and saved unchanged leaves every
// catalogue table as it was.
TEST_P(TestMasterRules, TheDemoCatalogueSavesUnchanged)
{
    {
        // Clearing the categories and writing the starter catalogue are committed together.
        Transaction tx(db());
        // The starter catalogue brings its own commission categories.
        db().Execute(QStringLiteral("DELETE FROM Compliment"));
        db::WriteStarterCatalogue(db());
        tx.Commit();
    }
    // The snapshot also covers TestProfile, which the saves must not touch.
    const auto catalogue = [&] {
        Table all = Stored();
        const Table profiles = Rows(QStringLiteral("SELECT * FROM TestProfile ORDER BY TestID, "
                                                   "ItemOrder, TestProfileItemID"));
        all.insert(all.end(), profiles.begin(), profiles.end());
        return all;
    };
    const Table before = catalogue();
    // Only TestType 1 codes are opened, since a profile's code is refused here.
    const Table codes = Rows(QStringLiteral("SELECT TestCode FROM Test WHERE TestType = 1 ORDER "
                                            "BY TestCode"));
    ASSERT_GT(codes.size(), 10u);
    int saved = 0;
    for (const QStringList& code : codes) {
        TestMaster master(db(), settings);
        master.Refresh();
        // A code that fails to open is skipped, but the count below requires every code to open
        // and save.
        if (!master.Open(code[0]))
            continue;
        EXPECT_TRUE(master.Save().saved)
            << code[0].toStdString() << ": " << prompter().texts().join('|').toStdString();
        ++saved;
    }
    EXPECT_EQ(saved, static_cast<int>(codes.size()));
    // Saving each test unchanged leaves every table, the counter included, as it was.
    EXPECT_EQ(catalogue(), before);
}

TEST(SpecialReport, IsTheChosenFilesNameWithoutItsExtension)
{
    // Either path separator is accepted and the extension's case doesn't matter. A wildcard in the
    // name gives an empty result.
    const std::pair<const char*, const char*> cases[] = {
        {"/lab/Report/ResultHB.Rpt", "ResultHB"},
        {"C:\\lab\\Report\\ResultLFT.rpt", "ResultLFT"},
        {"/lab/Report/Result*.Rpt", ""},
        {"Sugar.Rpt", "Sugar"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(SpecialReportOfFile(QLatin1String(path)), QLatin1String(name)) << path;
}

ZEMLO_LAB_TEST(TestMasterRules);
