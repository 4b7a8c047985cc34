// Patient-wise result entry's rules on both engines: loading a visit's
// lines, the save in one transaction, a second save, a correction back to
// the default, the tests a save does not show, a test booked plain and in
// a profile, the bench's view of a visit, the SMS text and delete.
#include "NewLab.h"
#include "ResultDesk.h"
#include "ResultsFixture.h"
#include "VisitResults.h"

using namespace zemlo;
using namespace zemlo::results;
using test::Table;

namespace {

// Every test starts from a new lab holding visit 1 with tests 10, 20, 30 (a profile with members
// 31 and 32) and the outsourced 40.
class VisitResultsTest : public test::NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        test::MakeResultsLab(db());
    }
    // Loads visit 1. A failed load is recorded as an error, and an empty VisitResults is returned
    // so the test can go on.
    VisitResults Load()
    {
        std::optional<VisitResults> v = PatientResults::Load(db(), session().Settings, 1);
        EXPECT_TRUE(v);
        return v.value_or(VisitResults{});
    }
    // Returns the first line with this item name. Where an item appears twice, as Total
    // Cholesterol can, the tests walk v.lines themselves.
    ResultLine& Line(VisitResults& v, const char* item)
    {
        for (ResultLine& l : v.lines)
            if (l.item == QLatin1String(item))
                return l;
        ADD_FAILURE() << "no line " << item;
        return v.lines.front();
    }
    // Returns only the saved flag. Save also updates v in place, for example its mode and
    // savedTests, which the tests read afterwards.
    bool Save(VisitResults& v)
    {
        return PatientResults::Save(db(), prompter(), session(), v).saved;
    }
    // Every stored line of visit 1. TestProfileTestID shows under which profile a member's line
    // was stored.
    Table Results()
    {
        return Rows(
            QStringLiteral("SELECT TestID, Item, TestValue, Isfill, TestProfileTestID "
                           "FROM TestResult WHERE BookingID = 1 ORDER BY TestID, ItemOrder"));
    }
    // The completion flag of each booked test of visit 1.
    Table Done()
    {
        return Rows(QStringLiteral("SELECT TestID, IsOk FROM BookingItem WHERE BookingID = 1 "
                                   "ORDER BY TestID"));
    }
};

TEST_P(VisitResultsTest, LoadsEachBookedTestsLinesForThePatient)
{
    const VisitResults v = Load();
    // Nothing is stored yet, so the visit opens in Add mode.
    EXPECT_EQ(v.mode, EntryMode::Add);
    EXPECT_EQ(v.normalColumn, QStringLiteral("NormalMale"));
    EXPECT_EQ(v.shownTests, (QList<qint64>{10, 20, 30})); // the outsourced TSH is not shown
    QStringList shown;
    // Formats each line as testId, item, [value], normal, profileId, and flags. Members 31 and 32
    // carry profile 30. HDL and the ratio share test 32, so only HDL is first.
    for (const ResultLine& l : v.lines)
        shown << QStringLiteral("%1 %2 [%3] %4 %5 %6%7")
                     .arg(l.testId)
                     .arg(l.item, l.value, l.normal)
                     .arg(l.profileId)
                     .arg(l.firstOfTest ? QStringLiteral("first") : QString(),
                          l.refValue.isEmpty() ? QString() : QStringLiteral(" note"));
    EXPECT_EQ(shown,
              (QStringList{"10 Haemoglobin [] 13-17 0 first", "10 TLC [] 4000-11000 0 ",
                           "10 Platelets [Adequate]  0 ", "20 Sugar [Nil]  0 first",
                           "20  [(Comment)]  0  note", "31 Total Cholesterol [] < 200 30 first",
                           "32 HDL [] > 40 30 first", "32 TC:HDL Ratio []  30 "}));
}

TEST_P(VisitResultsTest, SavesTheEnteredTestsAndASecondSaveLeavesOneCopy)
{
    VisitResults v = Load();
    Line(v, "Haemoglobin").value = QStringLiteral("14");
    Line(v, "HDL").value = QStringLiteral("45");
    ASSERT_TRUE(Save(v));
    // The booked rows printing marks: the profile's own, not its member's.
    EXPECT_EQ(v.savedTests, (QList<qint64>{10, 30}));
    EXPECT_EQ(v.mode, EntryMode::Edit);
    const Table first = Results();
    // URINE's two lines are stored too, although none of its values was entered.
    EXPECT_EQ(first.size(), 8u); // every line shown, entered or not
    // The profile's own booked row is marked, the untouched URINE is not.
    EXPECT_EQ(Done(), (Table{{"10", "1"}, {"20", "0"}, {"30", "1"}, {"40", "1"}}));
    EXPECT_EQ(Rows("SELECT TestResult FROM Work WHERE BookingID = 1"), (Table{{"Admin"}}));

    // Opened again: the stored lines, in mode Edit; a second save replaces
    // them and leaves who entered them first.
    db().Execute(QStringLiteral("UPDATE Work SET TestResult = 'Ravi' WHERE BookingID = 1"));
    // Work is set to Ravi before the second load, so the check below shows that a later save keeps
    // the first enterer.
    VisitResults again = Load();
    EXPECT_EQ(again.mode, EntryMode::Edit);
    EXPECT_EQ(Line(again, "Haemoglobin").storedValue, QStringLiteral("14"));
    Line(again, "TLC").value = QStringLiteral("8000");
    ASSERT_TRUE(Save(again));
    // A save with nothing changed still reports saved and leaves the row count at 8.
    ASSERT_TRUE(Save(again)); // and once more, unchanged
    const Table second = Results();
    EXPECT_EQ(second.size(), 8u);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TestResult WHERE BookingID = 1 AND Item = 'TLC' AND "
                   "TestValue = '8000'"),
              (Table{{"1"}}));
    EXPECT_EQ(Rows("SELECT TestResult FROM Work WHERE BookingID = 1"), (Table{{"Ravi"}}));
}

// A visit that holds TC both plain and inside the booked LIPID profile
// shows each once, and saves them again and again without a line more.
TEST_P(VisitResultsTest, ATestBookedPlainAndInAProfileIsStoredOnceEach)
{
    // Books TC (31) plainly at ItemOrder 5 next to the LIPID profile that already holds it. This
    // gives 9 lines, one more than before.
    db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, BookingCode, ItemOrder, "
                                "TestID, TestCode, IsOk, IsPrinted) VALUES (1, 101, 5, 31, 'TC', "
                                "0, 0)"));
    VisitResults v = Load();
    ASSERT_EQ(v.lines.size(), 9u);
    std::vector<ResultLine*> tc;
    for (ResultLine& l : v.lines)
        if (l.item == QLatin1String("Total Cholesterol"))
            tc.push_back(&l);
    ASSERT_EQ(tc.size(), 2u);
    tc[0]->value = QStringLiteral("210"); // the profile's
    tc[1]->value = QStringLiteral("190"); // the plain test's
    ASSERT_TRUE(Save(v));
    const QString stored = QStringLiteral(
        "SELECT TestValue, COALESCE(TestProfileTestID, 0) FROM TestResult WHERE BookingID = 1 "
        "AND Item = 'Total Cholesterol' ORDER BY TestValue");
    // Each round changes HDL, to 45 and then 46, so every save has something to write. The count
    // stays 9, and each TC keeps its value under its own profile id, 0 for the plain one via
    // COALESCE.
    for (int round = 0; round < 2; ++round) {
        VisitResults again = Load();
        EXPECT_EQ(again.lines.size(), 9u) << round;
        Line(again, "HDL").value = QString::number(45 + round);
        ASSERT_TRUE(Save(again));
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TestResult WHERE BookingID = 1")),
                  (Table{{"9"}}))
            << round;
        EXPECT_EQ(Rows(stored), (Table{{"190", "0"}, {"210", "30"}})) << round;
    }
    // The bench shows the plain test's line only.
    const TestSheetLoad sheet = TestWiseResults::Load(db(), session().Settings,
                                                      QStringLiteral("TC"), test::kVisitDate, true);
    ASSERT_TRUE(sheet.sheet) << sheet.message.toStdString();
    ASSERT_EQ(sheet.sheet->lines.size(), 1u);
    // The value 190 proves the bench read the plain test's stored row, not the profile's.
    EXPECT_EQ(sheet.sheet->lines[0].value, QStringLiteral("190"));
}

// Test-wise entry lists a visit whose test follows one without parameters
// (which ends the patient-wise lines of the visit).
TEST_P(VisitResultsTest, TheBenchShowsATestAfterABlankOne)
{
    test::AddTest(db(), 50, "XRAY", "Chest X-Ray");
    // Shifts every booked test down one place so XRAY can take ItemOrder 1 and come first.
    db().Execute(QStringLiteral("UPDATE BookingItem SET ItemOrder = ItemOrder + 1"));
    db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, BookingCode, ItemOrder, "
                                "TestID, TestCode, IsOk, IsPrinted) VALUES (1, 101, 1, 50, 'XRAY', "
                                "0, 0)"));
    // A booked test without parameters is reported as the visit's blank test.
    EXPECT_EQ(Load().blankTestId, 50);
    const TestSheetLoad load =
        TestWiseResults::Load(db(), session().Settings, QStringLiteral("CBC"), test::kVisitDate);
    ASSERT_TRUE(load.sheet) << load.message.toStdString();
    TestSheet sheet = *load.sheet;
    // Test-wise CBC still lists visit 1's three CBC lines even though the blank XRAY comes before
    // them.
    ASSERT_EQ(sheet.lines.size(), 3u);
    sheet.lines[0].value = QStringLiteral("14");
    // A test-wise save returns the ids of the visits it saved: here only visit 1.
    EXPECT_EQ(TestWiseResults::Save(db(), prompter(), session(), sheet), (QList<qint64>{1}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestValue FROM TestResult WHERE BookingID = 1 AND "
                                  "Item = 'Haemoglobin'")),
              (Table{{"14"}}));
}

TEST_P(VisitResultsTest, NothingEnteredWritesNothing)
{
    VisitResults v = Load();
    // With nothing entered, the save reports false and writes no row. Test 40 stays complete from
    // the fixture.
    EXPECT_FALSE(Save(v));
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(Done(), (Table{{"10", "0"}, {"20", "0"}, {"30", "0"}, {"40", "1"}}));

    // A test confirmed with its defaults is complete.
    v.confirmedTests.insert(20);
    // Confirming test 20 stores its defaults Nil and (Comment) as filled and completes the test,
    // although no value was typed.
    ASSERT_TRUE(Save(v));
    EXPECT_EQ(Done(), (Table{{"10", "0"}, {"20", "1"}, {"30", "0"}, {"40", "1"}}));
    EXPECT_EQ(Rows("SELECT TestValue, Isfill FROM TestResult WHERE TestID = 20 ORDER BY ItemOrder"),
              (Table{{"Nil", "1"}, {"(Comment)", "1"}}));
}

TEST_P(VisitResultsTest, ACorrectionBackToTheDefaultIsSaved)
{
    VisitResults v = Load();
    Line(v, "Sugar").value = QStringLiteral("Trace");
    ASSERT_TRUE(Save(v));
    VisitResults again = Load();
    // Nil equals the line's default, but the change from the stored Trace is still written.
    Line(again, "Sugar").value = QStringLiteral("Nil");
    ASSERT_TRUE(Save(again));
    EXPECT_EQ(Rows("SELECT TestValue FROM TestResult WHERE TestID = 20 AND Item = 'Sugar'"),
              (Table{{"Nil"}}));
}

TEST_P(VisitResultsTest, ASaveKeepsTheResultsOfTestsItDoesNotShow)
{
    // Stores TSH 2.5 for the outsourced test 40, so the visit opens in Edit mode.
    test::StoreOutsourcedResult(db());
    VisitResults v = Load();
    EXPECT_EQ(v.mode, EntryMode::Edit); // the visit has stored results
    Line(v, "Haemoglobin").value = QStringLiteral("18");
    ASSERT_TRUE(Save(v));
    EXPECT_EQ(Rows("SELECT TestValue FROM TestResult WHERE TestID = 40"), (Table{{"2.5"}}));
    // 8 shown lines plus the kept TSH row give 9.
    EXPECT_EQ(Results().size(), 9u);

    // A test without parameters ends the lines shown: the profile booked
    // after it keeps its stored result through the next save.
    test::AddTest(db(), 50, "BLANK", "Blank test");
    // LIPID moves to ItemOrder 5 and the blank test sits at 3. The lines shown therefore stop
    // after URINE (20), which leaves the profile unshown.
    db().Execute(QStringLiteral("UPDATE BookingItem SET ItemOrder = 5 WHERE TestID = 30"));
    db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, ItemOrder, TestID, IsOk) "
                                "VALUES (1, 3, 50, 0)"));
    VisitResults blank = Load();
    EXPECT_EQ(blank.blankTestId, 50);
    EXPECT_EQ(blank.shownTests, (QList<qint64>{10, 20}));
    Line(blank, "Haemoglobin").value = QStringLiteral("16");
    ASSERT_TRUE(Save(blank));
    // LIPID's three stored member rows survive a save that never showed them.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TestResult WHERE TestProfileTestID = 30"), (Table{{"3"}}));
    EXPECT_EQ(Results().size(), 9u);
}

TEST_P(VisitResultsTest, AFailingStatementChangesNothing)
{
    session().Settings.Set(QStringLiteral("ACTIVE ISN"), 1);
    test::StoreOutsourcedResult(db());
    {
        VisitResults v = Load();
        Line(v, "Sugar").value = QStringLiteral("Trace");
        v.diagnoseCode = QStringLiteral("E11");
        ASSERT_TRUE(Save(v));
    }
    // Gathers every table a save writes to: results, completion, remark, Work, diagnosis and SMS.
    const auto snapshot = [&] {
        Table all;
        for (const char* sql :
             {"SELECT TestID, ItemOrder, Item, TestValue, Isfill FROM TestResult ORDER BY TestID, "
              "ItemOrder",
              "SELECT TestID, IsOk FROM BookingItem ORDER BY TestID", "SELECT Remark FROM Booking",
              "SELECT TestResult FROM Work",
              "SELECT DiagnoseCode, DiagnoseName FROM PatientDiagnose",
              "SELECT Sms FROM SMSReport"})
            for (const QStringList& row : Rows(QString::fromLatin1(sql)))
                all.push_back(row);
        return all;
    };
    const Table before = snapshot();
    VisitResults v = Load();
    Line(v, "Haemoglobin").value = QStringLiteral("*19");
    Line(v, "HDL").value = QStringLiteral("30");
    v.remark = QStringLiteral("{\\rtf1 see the doctor's note}");
    v.diagnoseCode = QStringLiteral("D50");
    // Runs the save again and again, making a different statement fail each time. The check
    // callback gets the failing statement's number and demands an unchanged snapshot, so a failure
    // anywhere rolls back everything. Each run saves a copy, so each starts from the same unsaved
    // v.
    const int statements = test::FailEachStatementInTurn(
        db(),
        [&] {
            VisitResults copy = v;
            return PatientResults::Save(db(), prompter(), session(), copy).saved;
        },
        [&](int n) { EXPECT_EQ(snapshot(), before) << "statement " << n; });
    EXPECT_GE(statements, 9); // work, results out and in, tests, remark, diagnosis, SMS
    // The last run saved: rich text as it is, the SMS row replaced.
    EXPECT_EQ(Rows("SELECT Remark FROM Booking"), (Table{{"{\\rtf1 see the doctor's note}"}}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM SMSReport"), (Table{{"1"}}));
    // The unshown outsourced result survives the final successful save.
    EXPECT_EQ(Rows("SELECT TestValue FROM TestResult WHERE TestID = 40"), (Table{{"2.5"}}));
}

TEST_P(VisitResultsTest, DeleteClearsTheVisitsResultsAndKeepsItsTests)
{
    session().Settings.Set(QStringLiteral("ACTIVE ISN"), 1);
    VisitResults v = Load();
    Line(v, "Haemoglobin").value = QStringLiteral("14");
    v.diagnoseCode = QStringLiteral("E11");
    ASSERT_TRUE(Save(v));
    const auto visit = [&] {
        Table all = Results();
        for (const char* sql :
             {"SELECT TestID, IsOk, IsPrinted FROM BookingItem ORDER BY TestID",
              "SELECT Remark FROM Booking", "SELECT COUNT(*) FROM PatientDiagnose",
              "SELECT COUNT(*) FROM SMSReport"})
            for (const QStringList& row : Rows(QString::fromLatin1(sql)))
                all.push_back(row);
        return all;
    };
    const Table before = visit();
    // Delete is checked the same way: any failed statement leaves the whole visit as it was, and
    // the final run deletes it.
    test::FailEachStatementInTurn(
        db(), [&] { return PatientResults::Delete(db(), prompter(), 1).saved; },
        [&](int n) { EXPECT_EQ(visit(), before) << "statement " << n; });
    EXPECT_TRUE(Results().empty());
    // Every booked test, the outsourced 40 included, is back to incomplete, while the booking
    // items themselves remain.
    EXPECT_EQ(Done(), (Table{{"10", "0"}, {"20", "0"}, {"30", "0"}, {"40", "0"}}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM PatientDiagnose"), (Table{{"0"}}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM SMSReport"), (Table{{"0"}}));
    EXPECT_EQ(Rows("SELECT Remark FROM Booking"), (Table{{""}}));
}

TEST_P(VisitResultsTest, ShortNotesAreTheNotesMarkedYes)
{
    // NAD is a short note whose heading starts with spaces. LONG is not a short note.
    db().Execute(QStringLiteral("INSERT INTO SpNote (Code, Heading, ShortNote) VALUES "
                                "('NAD', '  No abnormality detected', 1), ('LONG', 'Long', 0)"));
    // The heading comes back without its leading spaces.
    EXPECT_EQ(PatientResults::ShortNoteHeading(db(), QStringLiteral("NAD")),
              QStringLiteral("No abnormality detected"));
    // A note not marked as short gives no heading.
    EXPECT_EQ(PatientResults::ShortNoteHeading(db(), QStringLiteral("LONG")), std::nullopt);
}

ZEMLO_LAB_TEST(VisitResultsTest);

TEST(SmsText, PiecesOfOneTestAndOfAnother)
{
    VisitResults v;
    v.patient = QStringLiteral("RAM");
    // The lines of one test are joined by "; " and tests are joined by ", ". A line with an empty
    // ISN and a value of "(Insert)" leave no piece, which gives "HB - 12.5; TLC - 8000, FBS - 90".
    for (const auto& [test, isn, value] : {std::tuple{1, "HB", "12.5"},
                                           {1, "TLC", "8000"},
                                           {1, "", "x"},
                                           {2, "FBS", "90"},
                                           {2, "RTF", "(Insert)"}}) {
        ResultLine l;
        l.testId = test;
        l.isn = QString::fromLatin1(isn);
        l.value = QString::fromLatin1(value);
        v.lines.push_back(l);
    }
    EXPECT_EQ(PatientResults::SmsText(v),
              QStringLiteral("(RAM) , HB - 12.5; TLC - 8000, FBS - 90"));
    // sampleBy joins the patient name inside the parentheses, after a backslash.
    v.sampleBy = QStringLiteral("Lab");
    EXPECT_TRUE(PatientResults::SmsText(v).startsWith(QStringLiteral("(RAM\\Lab) , HB")));
}

} // namespace
