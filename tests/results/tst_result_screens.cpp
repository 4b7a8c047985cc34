// The result entry screens over the real tables, on every engine: a
// visit's results typed through the keys, flagged, calculated and saved;
// a second save; a save failing at each statement; the previous result
// and its delta mark; and the work status update.
#include "DateBox.h"
#include "EditableGrid.h"
#include "Frm_Browse.h"
#include "Frm_Help.h"
#include "Frm_TestResult.h"
#include "Frm_TestResultTestWise.h"
#include "Frm_UpdateStatus.h"
#include "ListingPrint.h"
#include "PrintFixture.h"
#include "ResultDesk.h"
#include "ResultPrintHooks.h"
#include "ResultsFixture.h"
#include "ScreenHarness.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::results;
using namespace zemlo::test;

namespace {

class ResultScreens : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        MakeResultsLab(db());
        session().Settings.Set(QStringLiteral("HIGHLIGHT ABNORMAL VALUES"), 1);
        prompter().clear();
    }

    // Opens visit 1 by its registration number, as the operator does.
    void OpenByRegNo(Frm_TestResult& screen)
    {
        Show(&screen);
        static_cast<ui::DateBox*>(Control(&screen, QStringLiteral("Dated")))->setDate(kVisitDate);
        auto* regNo = static_cast<QLineEdit*>(Control(&screen, QStringLiteral("RegNo")));
        regNo->setText(QStringLiteral("1"));
        Key(regNo, Qt::Key_Return);
        ASSERT_EQ(screen.Visit().bookingId, 1);
    }

    // Types each text into the current result cell and confirms it.
    void Enter(Frm_TestResult& screen, const QStringList& values)
    {
        QLineEdit* editor = screen.Grid()->editor();
        for (const QString& v : values) {
            if (!v.isNull()) {
                editor->selectAll();
                QTest::keyClicks(editor, v);
            }
            QTest::keyClick(editor, Qt::Key_Return);
        }
    }

    Table Stored()
    {
        return Rows(QStringLiteral("SELECT Item, TestValue FROM TestResult WHERE BookingID = 1 "
                                   "ORDER BY ItemOrder"));
    }
};

} // namespace

// HB 20 against the man's 13-17 and TC 250 against "< 200" are marked,
// TLC 3000 below 4000 too; the ratio is computed from TC and HDL; Enter on
// the entry row asks to save and Yes writes every line and completes the
// tests, URINE too, whose default the operator confirmed with Enter. A second save of the corrected
// visit leaves one row per line.
TEST_P(ResultScreens, KeyboardEntryFlagsCalculatesAndSavesOnce)
{
    Frm_TestResult screen(db(), session());
    OpenByRegNo(screen);
    EXPECT_EQ(screen.windowTitle(), "Test Result Entry ");
    // HB, TLC, PLT (kept), Sugar (kept), the foot note, TC, HDL, the ratio.
    Enter(screen, {"20", "3000", QString(), QString(), QString(), "250", "50", QString()});
    const ResultLines& lines = screen.Visit().lines;
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].value, "*20");
    EXPECT_EQ(lines[1].value, "*3000");
    EXPECT_EQ(lines[5].value, "*250");
    EXPECT_EQ(lines[6].value, "50");
    EXPECT_EQ(lines[7].value.left(1), "5");
    EXPECT_EQ(screen.Grid()->cellText(screen.RowOfLine(0), 0), "!");
    EXPECT_EQ(screen.Grid()->cellText(screen.RowOfLine(6), 0), "");

    prompter().answerNext(Answer::Yes);
    Enter(screen, {QString()}); // on the entry row
    EXPECT_TRUE(prompter().texts().contains("Do you want to save this entry"));
    const Table saved = Stored();
    ASSERT_EQ(saved.size(), 8u);
    EXPECT_EQ(saved[0], (QStringList{"Haemoglobin", "*20"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestID, IsOk FROM BookingItem WHERE BookingID = 1 "
                                  "ORDER BY TestID")),
              (Table{{"10", "1"}, {"20", "1"}, {"30", "1"}, {"40", "1"}}));
    EXPECT_EQ(screen.Visit().bookingId, 0); // cleared for the next visit

    OpenByRegNo(screen);
    EXPECT_EQ(screen.ModeText(), "Edit");
    Enter(screen, {"15"});
    EXPECT_TRUE(screen.Save());
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TestResult WHERE BookingID = 1")),
              (Table{{"8"}}));
    EXPECT_EQ(Stored()[0], (QStringList{"Haemoglobin", "15"}));
}

// A scanner types a tube's sample id into the visit box and ends with
// Enter: that visit opens, with its own day and RegNo shown, whatever day
// the box showed. An id no visit has opens nothing.
TEST_P(ResultScreens, AScannedSampleIdOpensItsVisit)
{
    db().Execute(QStringLiteral("INSERT INTO VisitSample (SampleNo, BookingID, TubeNo, Container) "
                                "VALUES ('261201000101', 1, 1, 'EDTA')"));
    Frm_TestResult screen(db(), session());
    Show(&screen);
    auto* dated = static_cast<ui::DateBox*>(Control(&screen, QStringLiteral("Dated")));
    dated->setDate(kVisitDate.addDays(12));
    auto* regNo = static_cast<QLineEdit*>(Control(&screen, QStringLiteral("RegNo")));
    regNo->setFocus();
    QTest::keyClicks(regNo, QStringLiteral("261201000199"));
    Key(regNo, Qt::Key_Return);
    EXPECT_EQ(screen.Visit().bookingId, 0);
    EXPECT_TRUE(prompter().texts().contains("No visit has the sample id 261201000199."));

    regNo->clear();
    QTest::keyClicks(regNo, QStringLiteral("261201000101"));
    Key(regNo, Qt::Key_Return);
    EXPECT_EQ(screen.Visit().bookingId, 1);
    EXPECT_EQ(regNo->text(), QStringLiteral("1"));
    EXPECT_EQ(dated->date(), kVisitDate);
    EXPECT_EQ(screen.Visit().lines.size(), 8u);
}

// The keys of the result cell: Space turns a short-note code into its
// heading, Insert writes a rich-text result, Shift+Ctrl+Insert adds a line
// to the test and Shift+Ctrl+Delete takes it out again; the buttons of
// parts not built stay hidden until their hook is set; "&Delete" clears
// the visit's results after its question.
TEST_P(ResultScreens, ResultCellKeysHooksAndDelete)
{
    db().Execute(QStringLiteral("INSERT INTO SpNote (Code, Heading, Detail, ShortNote) VALUES "
                                "('ADQ', '  Adequate on smear', '', 1)"));
    Frm_TestResult screen(db(), session());
    EXPECT_FALSE(Control(&screen, QStringLiteral("Cmd_Print"))->isVisibleTo(&screen));
    QList<qint64> printed;
    screen.hooks.printReport = [](qint64, const QList<qint64>&) { return true; };
    screen.hooks.printSaved = [&](qint64 booking, const QList<qint64>&) {
        printed << booking;
        return true;
    };
    const QString rtf = QStringLiteral("{\\rtf1 Sugar traces only}");
    screen.textEditor = [rtf](const QString&) { return QStringList{rtf}; };
    OpenByRegNo(screen);
    EXPECT_TRUE(Control(&screen, QStringLiteral("Cmd_Print"))->isVisible());
    EXPECT_FALSE(Control(&screen, QStringLiteral("Cmd_Images"))->isVisibleTo(&screen));

    QLineEdit* editor = screen.Grid()->editor();
    Enter(screen, {"13", "5000"});
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("ADQ"));
    QTest::keyClick(editor, Qt::Key_Space);
    EXPECT_EQ(editor->text(), "Adequate on smear");
    QTest::keyClick(editor, Qt::Key_Return);
    // Sugar has no range: Insert opens the rich-text box.
    QTest::keyClick(editor, Qt::Key_Insert);
    EXPECT_EQ(screen.Visit().lines[3].value, "(Insert)");
    EXPECT_EQ(screen.Visit().lines[3].valueDesc, rtf);

    const size_t lines = screen.Visit().lines.size();
    screen.Grid()->setGridCell(screen.RowOfLine(0), 5);
    screen.Grid()->placeEditor();
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(screen.Visit().lines.size(), lines + 1);
    EXPECT_EQ(screen.Visit().lines[1].testId, 10);
    EXPECT_EQ(screen.Visit().lines[1].item, "");
    EXPECT_EQ(screen.Visit().lines[2].itemOrder, 3);
    prompter().answerNext(Answer::Ok);
    QTest::keyClick(editor, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(screen.Visit().lines.size(), lines);

    EXPECT_TRUE(screen.Save());
    EXPECT_EQ(printed, (QList<qint64>{1}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestValue, TestValueDesc FROM TestResult WHERE "
                                  "BookingID = 1 AND ItemOrder IN (3, 4) ORDER BY ItemOrder")),
              (Table{{"Adequate on smear", ""}, {"(Insert)", rtf}}));

    OpenByRegNo(screen);
    prompter().answerNext(Answer::Ok);
    EXPECT_TRUE(screen.Delete());
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TestResult")), (Table{{"0"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT SUM(IsOk) FROM BookingItem")), (Table{{"0"}}));
}

// Group-wise entry shows one group of the visit at a time: the first
// group's save question saves it alone and opens the next; the last asks
// the visit's question. Each group's rows are kept by the other's save.
TEST_P(ResultScreens, GroupWiseEntrySavesGroupByGroup)
{
    db().Execute(QStringLiteral("INSERT INTO TestGroup (GroupID, GroupName, GroupSNo) VALUES "
                                "(1, 'HAEMATOLOGY', 1), (2, 'URINE', 2)"));
    db().Execute(QStringLiteral("UPDATE Test SET GroupID = 2 WHERE TestID = 20"));
    session().Settings.Set(QStringLiteral("GROUP WISE RESULT ENTRY"), 1);
    Frm_TestResult screen(db(), session());
    OpenByRegNo(screen);
    ASSERT_EQ(screen.Groups().size(), 2u);
    EXPECT_TRUE(Control(&screen, QStringLiteral("Lst_Group"))->isVisible());
    for (const ResultLine& l : screen.Visit().lines)
        EXPECT_NE(l.testId, 20);
    Enter(screen, {"14"});
    screen.Grid()->setGridCell(screen.Grid()->rows() - 1, 5);
    screen.Grid()->placeEditor();
    prompter().answerNext(Answer::Yes);
    Enter(screen, {QString()});
    EXPECT_TRUE(prompter().texts().contains("Save the HAEMATOLOGY  Group Result"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestValue FROM TestResult WHERE Item = 'Haemoglobin'")),
              (Table{{"14"}}));
    ASSERT_FALSE(screen.Visit().lines.empty());
    EXPECT_EQ(screen.Visit().lines[0].testId, 20);

    prompter().answerNext(Answer::Yes);
    Enter(screen, {"Trace", QString(), QString()});
    EXPECT_TRUE(prompter().texts().contains("Do You Want to Save This Entry"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Item, TestValue FROM TestResult WHERE Item IN "
                                  "('Haemoglobin', 'Sugar') ORDER BY Item")),
              (Table{{"Haemoglobin", "14"}, {"Sugar", "Trace"}}));
}

// Every list the screens open runs on the engine and finds the visit or
// test it should: the day's incomplete visit, no completed one yet, the
// visit by a part of the patient's name, the test of the day.
TEST_P(ResultScreens, TheListsRunOnTheEngine)
{
    const auto count = [&](const ResultList& list) {
        QSqlQuery q = db().Exec(list.sql, list.params);
        int n = 0;
        while (q.next())
            ++n;
        return n;
    };
    struct Case
    {
        const char* name;
        ResultList list;
        int rows;
    };
    const Case cases[] = {
        {"incomplete visits", VisitLists::Incomplete(db(), kVisitDate), 1},
        {"completed visits", VisitLists::Completed(db(), kVisitDate), 0},
        {"by patient", VisitLists::ByField(db(), "Patient", "ra", kVisitDate, QDate()), 1},
        {"by reg no", VisitLists::ByField(db(), "RegNo", "1", kVisitDate.addDays(-7), kVisitDate),
         1},
        {"due today", VisitLists::DueToday(db(), kVisitDate), 0},
        {"visits of the day", VisitLists::OfDay(db(), kVisitDate), 1},
        {"option values", VisitLists::OptionValues(10, 1), 0},
        {"remarks", VisitLists::Remarks(), 0},
        {"short notes", VisitLists::ShortNotes(), 0},
        {"diagnoses", VisitLists::Diagnoses("fever"), 0},
        {"incomplete tests", TestLists::Incomplete(db(), kVisitDate), 3},
        {"completed tests", TestLists::Completed(db(), kVisitDate), 1},
        {"tests due", TestLists::DueOn(db(), kVisitDate), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(count(c.list), c.rows) << c.name;
}

// A test-wise save failing at any statement of a visit leaves that
// visit's results and marks as they were.
TEST_P(ResultScreens, TestWiseSaveFailingChangesNothing)
{
    TestSheetLoad load = TestWiseResults::Load(db(), session().Settings, "CBC", kVisitDate);
    ASSERT_TRUE(load.sheet);
    load.sheet->lines[0].value = "15";
    const QString state = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM TestResult), (SELECT SUM(IsOk) FROM BookingItem)");
    const Table before = Rows(state);
    FailEachStatementInTurn(
        db(),
        [&] {
            TestSheet sheet = *load.sheet;
            bool failed = false;
            const QList<qint64> written =
                TestWiseResults::Save(db(), prompter(), session(), sheet, &failed);
            return !failed && written == QList<qint64>{1};
        },
        [&](int n) { EXPECT_EQ(Rows(state), before) << n; });
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestValue FROM TestResult WHERE Item = 'Haemoglobin'")),
              (Table{{"15"}}));
}

// A save failing at any of its statements leaves the stored results, the
// marks, remark and Work row as they were, and the entry on the screen.
TEST_P(ResultScreens, AFailedSaveChangesNothingAndKeepsTheEntry)
{
    Frm_TestResult screen(db(), session());
    OpenByRegNo(screen);
    Enter(screen, {"20", "3000"});
    const QString state = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM TestResult), (SELECT SUM(IsOk) FROM BookingItem), "
        "(SELECT Remark FROM Booking WHERE BookingID = 1), (SELECT TestResult FROM Work)");
    const Table before = Rows(state);
    const int statements = FailEachStatementInTurn(
        db(), [&] { return screen.Save(); },
        [&](int n) {
            EXPECT_EQ(Rows(state), before) << n;
            EXPECT_EQ(screen.Visit().bookingId, 1) << n;
            EXPECT_EQ(screen.Grid()->cellText(screen.RowOfLine(0), 5), "*20") << n;
        });
    EXPECT_GT(statements, 2);
    EXPECT_EQ(Stored().size(), 8u);
}

// An earlier visit of the same CR No shows its HB beside the new one; a
// new value more than the limit away is marked for a second look.
TEST_P(ResultScreens, PreviousResultAndDeltaMark)
{
    db().Execute(QStringLiteral("UPDATE TestItem SET DeltaLimit = 2 WHERE TestID = 10 AND "
                                "ItemOrder = 1"));
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, Patient, "
                                "Sex, AgeYear, RegNo, CRNo) VALUES (2, 90, ?, 'RAM', 'Male', 40, "
                                "1, 555)"),
                 {db().Bindable(kVisitDate.addDays(-30))});
    db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, BookingCode, ItemOrder, "
                                "TestID, TestCode, IsOk, IsPrinted) VALUES (2, 90, 1, 10, 'CBC', "
                                "1, 1)"));
    db().Execute(QStringLiteral("INSERT INTO TestResult (BookingID, BookingCode, RegNo, Dated, "
                                "ItemOrder, TestID, Item, TestValue, Isfill) VALUES (2, 90, 1, ?, "
                                "1, 10, 'Haemoglobin', '12.5', 1)"),
                 {db().Bindable(kVisitDate.addDays(-30))});
    Frm_TestResult screen(db(), session());
    OpenByRegNo(screen);
    const int row = screen.RowOfLine(0);
    EXPECT_EQ(screen.Grid()->cellText(row, 15), "12.5");
    EXPECT_EQ(screen.Grid()->cellText(row, 16), kVisitDate.addDays(-30).toString("dd/MM/yyyy"));
    Enter(screen, {"13.5"});
    EXPECT_EQ(screen.Grid()->cellText(row, 15), "12.5");
    screen.Grid()->setGridCell(row, 5);
    screen.Grid()->placeEditor();
    Enter(screen, {"16"});
    EXPECT_EQ(screen.Grid()->cellText(row, 15), QStringLiteral("\u0394 12.5"));
}

// "Update Status": one question with the count, then every test of the
// marked visits done and printed and the user on their Work rows, in one
// transaction; No writes nothing.
TEST_P(ResultScreens, StatusUpdateAsksOnceWithTheCountInOneTransaction)
{
    ASSERT_EQ(WorkStatus::Pending(db()).size(), 1u);
    prompter().answerNext(Answer::No);
    EXPECT_FALSE(WorkStatus::Close(db(), prompter(), session(), {1}).saved);
    EXPECT_EQ(prompter().texts(), (QStringList{WorkStatus::Question(1)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT SUM(IsOk) FROM BookingItem")), (Table{{"1"}}));

    const QString state =
        QStringLiteral("SELECT (SELECT SUM(IsOk) + SUM(IsPrinted) FROM BookingItem), "
                       "(SELECT TestResult FROM Work), (SELECT Printing FROM Work)");
    const Table before = Rows(state);
    FailEachStatementInTurn(
        db(),
        [&] {
            prompter().answerNext(Answer::Yes);
            return WorkStatus::Close(db(), prompter(), session(), {1, 1}).saved;
        },
        [&](int n) { EXPECT_EQ(Rows(state), before) << n; });
    EXPECT_EQ(Rows(state), (Table{{"8", session().UserCode, session().UserCode}}));
    EXPECT_TRUE(WorkStatus::Pending(db()).empty());
}

// Test-wise entry of CBC for the day's two visits: each visit's lines get
// the range of its own patient, HB 20 for the man and HB 10 for the woman
// are both marked, and the save completes CBC on both visits, keeping
// what the visits hold besides (the outsourced TSH's stored result).
TEST_P(ResultScreens, TestWiseEntryOfOneTestForSeveralVisits)
{
    StoreOutsourcedResult(db());
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, Patient, "
                                "Sex, AgeYear, RegNo) VALUES (2, 102, ?, 'SITA', 'Female', 30, "
                                "2)"),
                 {db().Bindable(kVisitDate)});
    db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, BookingCode, ItemOrder, "
                                "TestID, TestCode, IsOk, IsPrinted) VALUES (2, 102, 1, 10, "
                                "'CBC', 0, 0)"));
    Frm_TestResultTestWise screen(db(), session());
    Show(&screen);
    EXPECT_EQ(screen.windowTitle(), "Test Wise Result Entry");
    static_cast<ui::DateBox*>(Control(&screen, QStringLiteral("Dated")))->setDate(kVisitDate);
    auto* code = static_cast<QLineEdit*>(Control(&screen, QStringLiteral("TestCode")));
    QTest::keyClicks(code, QStringLiteral("cbc"));
    EXPECT_EQ(code->text(), "CBC");
    Key(code, Qt::Key_Return);
    const ResultLines& lines = screen.Sheet().lines;
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].normal, "13-17");
    EXPECT_EQ(lines[3].normal, "12-16");
    QLineEdit* editor = screen.Grid()->editor();
    for (const char* v : {"20", "", "", "10", "", ""}) {
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(v).isEmpty() ? editor->text() : v);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    EXPECT_EQ(Text(&screen, QStringLiteral("Patient")), "SITA");
    prompter().answerNext(Answer::Yes);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT BookingID, Item, TestValue FROM TestResult WHERE "
                            "Item = 'Haemoglobin' OR TestID = 40 ORDER BY BookingID, "
                            "ItemOrder")),
        (Table{{"1", "Haemoglobin", "*20"}, {"1", "TSH", "2.5"}, {"2", "Haemoglobin", "*10"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID, IsOk FROM BookingItem WHERE TestID = 10 "
                                  "ORDER BY BookingID")),
              (Table{{"1", "1"}, {"2", "1"}}));
    EXPECT_TRUE(screen.Sheet().lines.empty());
}

// Typing limits of test-wise entry: the result takes 20 characters, the
// unit 10 and the range 15; with "&Move curser in all columns" the key
// that fills the cell moves on. A longer text asks for the Insert key.
TEST_P(ResultScreens, TestWiseTypingLimits)
{
    Frm_TestResultTestWise screen(db(), session());
    Show(&screen);
    static_cast<ui::DateBox*>(Control(&screen, QStringLiteral("Dated")))->setDate(kVisitDate);
    auto* code = static_cast<QLineEdit*>(Control(&screen, QStringLiteral("TestCode")));
    QTest::keyClicks(code, QStringLiteral("CBC"));
    Key(code, Qt::Key_Return);
    ui::EditableGrid* grid = screen.Grid();
    QLineEdit* editor = grid->editor();
    const QString typed = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    const int result = 7, unit = 9, normal = 10;
    const int row = screen.RowOfLine(0);
    struct Case
    {
        bool moveInAll;
        int column;
        int kept; // characters the cell holds
        bool movesOn;
    };
    for (const Case& c :
         {Case{false, result, 20, false}, Case{false, normal, 15, false},
          Case{true, result, 20, true}, Case{true, unit, 10, true}, Case{true, normal, 15, true}}) {
        SCOPED_TRACE(c.column);
        static_cast<QCheckBox*>(Control(&screen, QStringLiteral("Chk_Moveinall")))
            ->setChecked(c.moveInAll);
        grid->setGridCell(row, c.column);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        if (c.movesOn) {
            EXPECT_EQ(grid->cellText(row, c.column), typed.left(c.kept));
            EXPECT_FALSE(grid->gridRow() == row && grid->gridCol() == c.column);
        } else {
            EXPECT_EQ(editor->text(), typed.left(c.kept));
        }
    }
    // Moving on from the last line's range makes the entry row a line of
    // the same visit and test, numbered after it.
    const ResultLine last = screen.Sheet().lines.back();
    grid->setGridCell(screen.RowOfLine(screen.Sheet().lines.size() - 1), normal);
    editor->selectAll();
    QTest::keyClicks(editor, typed.left(15));
    ASSERT_EQ(screen.Sheet().lines.size(), 4u);
    const ResultLine& added = screen.Sheet().lines.back();
    EXPECT_EQ(added.bookingId, last.bookingId);
    EXPECT_EQ(added.testId, last.testId);
    EXPECT_EQ(added.itemOrder, last.itemOrder + 1);
    EXPECT_EQ(grid->gridRow(), screen.RowOfLine(3));
    EXPECT_EQ(grid->cellText(grid->gridRow(), 1), "101");

    grid->setGridCell(screen.RowOfLine(1), result);
    editor->setText(typed);
    prompter().clear();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Apostrophe);
    EXPECT_EQ(editor->text(), typed.left(24));
    EXPECT_EQ(prompter().statusTexts(), QStringList({"Press Insert Key For More Feeding"}));
}

// The cell counter's values open the visit of the registration number and
// fill the lines they name, flagged with highlighting off; refresh
// releases them.
TEST_P(ResultScreens, AnalyserValuesFillTheVisit)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    session().Settings.Set(QStringLiteral("HIGHLIGHT ABNORMAL VALUES"), 0);
    db().Execute(QStringLiteral("UPDATE TestItem SET Formula = 'HGB' WHERE TestID = 10 AND "
                                "ItemOrder = 1"));
    Frm_TestResult screen(db(), session());
    Show(&screen);
    static_cast<ui::DateBox*>(Control(&screen, QStringLiteral("Dated")))->setDate(kVisitDate);
    ASSERT_TRUE(screen.Viewdoc({{"HGB", "18.26"}, {"TLC", ""}, {"PLT", "Clumped"}}, 1));
    EXPECT_EQ(screen.Visit().bookingId, 1);
    EXPECT_EQ(screen.Visit().lines[0].value, "*18.3");
    EXPECT_EQ(screen.Visit().lines[2].value, "Clumped");
    EXPECT_EQ(screen.Grid()->cellText(screen.RowOfLine(0), 5), "*18.3");
    EXPECT_EQ(screen.AnalyserValues().size(), 3u);
    screen.Refresh();
    EXPECT_TRUE(screen.AnalyserValues().empty());
    EXPECT_FALSE(screen.Viewdoc({{"HGB", "15"}}, 99));
    QLocale::setDefault(before);
}

// The platelets' canned texts: PgDn with "MULTI SELECTION BROWSE" takes
// three marked texts into the line and two new lines of the same test and
// short name (a rich text becomes "(Insert)"); with "SHOW AUTO HELP LIST" a
// blank typed on the line opens the pick list, and on a line without
// canned texts the blank is typed.
TEST_P(ResultScreens, OptionValuesMarkSeveralAndBlankOpensHelp)
{
    const QString rtf = QStringLiteral("{\\rtf1 Clumped platelets}");
    db().Execute(QStringLiteral("UPDATE TestItem SET HelpCode = 'PLTH' WHERE TestID = 10 AND "
                                "ItemOrder = 3"));
    db().Execute(QStringLiteral("INSERT INTO TestHelp (TestID, HelpCode, SNo, HelpDesc, "
                                "HelpDescRtf) VALUES (10, 'PLTH', 1, 'Adequate', NULL), "
                                "(10, 'PLTH', 2, 'Reduced', NULL), (10, 'PLTH', 3, 'Clumped', ?)"),
                 {rtf});
    session().Settings.Set(QStringLiteral("MULTI SELECTION BROWSE"), 1);
    session().Settings.Set(QStringLiteral("SHOW AUTO HELP LIST"), 1);
    Frm_TestResult screen(db(), session());
    OpenByRegNo(screen);
    QLineEdit* editor = screen.Grid()->editor();
    QTest::keyClick(editor, Qt::Key_Space); // HB has no canned texts
    EXPECT_EQ(editor->text(), " ");
    Enter(screen, {"13", "5000"});
    QTimer::singleShot(0, [] {
        auto* list = qobject_cast<ui::Frm_Help*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        list->choose(1);
    });
    QTest::keyClick(editor, Qt::Key_Space);
    EXPECT_EQ(screen.Visit().lines[2].value, "Reduced");
    QTest::keyClick(editor, Qt::Key_Escape); // back to the platelets

    QTimer::singleShot(0, [] {
        auto* list = qobject_cast<ui::Frm_Browse*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), "Option Values");
        for (int row : {0, 1, 2})
            list->toggleMark(row);
        list->okMarked();
    });
    QTest::keyClick(editor, Qt::Key_PageDown);
    const ResultLines& lines = screen.Visit().lines;
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[2].value, "Adequate");
    for (size_t k : {3u, 4u}) {
        EXPECT_EQ(lines[k].testId, 10);
        EXPECT_EQ(lines[k].isn, "PLT");
        EXPECT_EQ(lines[k].item, "");
    }
    EXPECT_EQ(lines[3].value, "Reduced");
    EXPECT_EQ(lines[4].value, "(Insert)");
    EXPECT_EQ(lines[4].valueDesc, rtf);
    EXPECT_TRUE(lines[4].fill);
    EXPECT_EQ(lines[5].testId, 20);
}

// The status screen lists the pending visit; a click marks it, and
// "&Update" asks once and closes it; with nothing left the window closes.
TEST_P(ResultScreens, UpdateStatusScreenMarksAndCloses)
{
    Frm_UpdateStatus screen(db(), session());
    Show(&screen);
    ASSERT_EQ(screen.Grid()->rowCount(), 1);
    EXPECT_EQ(screen.Grid()->item(0, 3)->text(), "RAM");
    QTest::keyClicks(screen.Grid(), QStringLiteral("ra"));
    EXPECT_EQ(screen.SearchText(), "RA");
    screen.ToggleMark(0);
    EXPECT_EQ(screen.Grid()->item(0, 6)->text(), "YES");
    prompter().answerNext(Answer::Yes);
    screen.Update();
    EXPECT_TRUE(prompter().texts().contains(WorkStatus::Question(1)));
    EXPECT_TRUE(prompter().texts().contains("No Record found"));
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(Rows(QStringLiteral("SELECT MIN(IsOk), MIN(IsPrinted) FROM BookingItem")),
              (Table{{"1", "1"}}));
}

// "&Filter" keeps the rows like the green cells of the column (else the
// current cell), on a date cell the rows within the period asked for;
// "&Remove" shows them all again.
TEST_P(ResultScreens, UpdateStatusFilterAndRemove)
{
    const QDate later = kVisitDate.addDays(3);
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, Patient, "
                                "Doctor) VALUES (2, 102, ?, 'SITA', 'SELF'), "
                                "(3, 103, ?, 'GITA', 'DR A')"),
                 {db().Bindable(later), db().Bindable(kVisitDate)});
    db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, BookingCode, ItemOrder, "
                                "TestID, TestCode, IsOk, IsPrinted) VALUES "
                                "(2, 102, 1, 40, 'TSH', 0, 0), (3, 103, 1, 40, 'TSH', 0, 0)"));
    Frm_UpdateStatus screen(db(), session());
    Show(&screen);
    QTableWidget* grid = screen.Grid();
    ASSERT_EQ(grid->rowCount(), 3);
    auto visible = [&](int column) {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (!grid->isRowHidden(r))
                texts << grid->item(r, column)->text();
        return texts;
    };
    // Visits by BookingID descending: GITA, SITA, RAM.
    grid->setCurrentCell(0, 4);
    screen.Filter();
    EXPECT_EQ(visible(3), QStringList({"GITA"}));
    screen.RemoveFilter();
    EXPECT_EQ(visible(3).size(), 3);
    EXPECT_EQ(grid->currentRow(), 0);
    for (int row : {1, 2}) {
        grid->setCurrentCell(row, 3);
        QTest::keyClick(grid, Qt::Key_Space, Qt::ControlModifier);
    }
    grid->setCurrentCell(0, 3);
    screen.Filter();
    EXPECT_EQ(visible(3), QStringList({"SITA", "RAM"}));
    EXPECT_EQ(grid->currentRow(), 1);
    screen.RemoveFilter();
    // The period dialog opens with the cell's date; one day keeps that day.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->findChild<QPushButton*>(QStringLiteral("Cmd_OK"))->click();
    });
    grid->setCurrentCell(0, 1);
    screen.Filter();
    EXPECT_EQ(visible(3), QStringList({"GITA", "RAM"}));
    // Marks survive the filter; "&Update" closes the marked visits.
    screen.RemoveFilter();
    screen.SelectAll();
    prompter().answerNext(Answer::Yes);
    screen.Update();
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM BookingItem WHERE IsOk = 0")),
              (Table{{"0"}}));
}

// "&Asc" and "&Desc" sort dates as dates and numbers as numbers, not as
// their texts; "&Print" hands the visible rows to the listing printer
// under "Update Status" and closes the window.
TEST_P(ResultScreens, UpdateStatusSortsByValueAndPrints)
{
    db().Execute(QStringLiteral("UPDATE Booking SET BookingCode = 9 WHERE BookingID = 1"));
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, Patient, "
                                "Doctor) VALUES (2, 10, ?, 'SITA', 'SELF')"),
                 {db().Bindable(QDate(2026, 11, 15))});
    db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, BookingCode, ItemOrder, "
                                "TestID, TestCode, IsOk, IsPrinted) VALUES "
                                "(2, 10, 1, 40, 'TSH', 0, 0)"));
    Frm_UpdateStatus screen(db(), session());
    Show(&screen);
    QTableWidget* grid = screen.Grid();
    ASSERT_EQ(grid->rowCount(), 2);
    auto column = [&](int c) {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << grid->item(r, c)->text();
        return texts;
    };
    auto sort = [&](int c, const char* button) {
        grid->setCurrentCell(0, c);
        static_cast<QPushButton*>(Control(&screen, QLatin1String(button)))->click();
    };
    sort(1, "Cmd_Asc");
    EXPECT_EQ(column(1), (QStringList{"15/11/2026", "01/12/2026"}));
    sort(1, "Cmd_Desc");
    EXPECT_EQ(column(1), (QStringList{"01/12/2026", "15/11/2026"}));
    sort(2, "Cmd_Asc");
    EXPECT_EQ(column(2), (QStringList{"9", "10"}));

    std::vector<ui::ListingRequest> printed;
    const ui::ListingPrinter before = ui::InstallListingPrinter([&](const ui::ListingRequest& r) {
        printed.push_back(r);
        return true;
    });
    auto* print = static_cast<QPushButton*>(Control(&screen, QStringLiteral("Cmd_Print")));
    EXPECT_TRUE(print->isVisible());
    print->click();
    ui::InstallListingPrinter(before);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].caption, QStringLiteral("Update Status"));
    const QString listing = printed[0].lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(listing.contains(QStringLiteral("SITA")) && listing.contains(QStringLiteral("RAM")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("PATIENT"))) << listing.toStdString();
    EXPECT_FALSE(screen.isVisible());
}

// The save and "&Print" reach the printing rules: a saved visit prints on
// its centre's template, is marked and leaves the screen; a printer that
// fails leaves the visit unmarked and on the screen.
TEST_P(ResultScreens, SaveAndPrintButtonReachThePrintingRules)
{
    MakePrintableVisit(db(), paths());
    RecordingReportDisplay display;
    report::ScopedReportDisplay installed(display);
    Frm_TestResult screen(db(), session());
    ConnectPrinting(screen.hooks, std::make_shared<ResultPrinting>(db(), session(), paths()));
    OpenByRegNo(screen);
    Enter(screen, {"13", "5000"});
    prompter().answerNext(Answer::Yes);
    EXPECT_TRUE(screen.Save());
    ASSERT_EQ(display.Titles(), (QStringList{"TestResult"}));
    EXPECT_TRUE(display.reports[0].text.contains(QStringLiteral("Haemoglobin = 13")))
        << display.reports[0].text.toStdString();
    EXPECT_EQ(screen.Visit().bookingId, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MIN(IsPrinted) FROM BookingItem WHERE TestID = 10")),
              (Table{{"1"}}));

    db().Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 0"));
    display.failPrinting = true;
    OpenByRegNo(screen);
    auto* print = static_cast<QPushButton*>(Control(&screen, QStringLiteral("Cmd_Print")));
    ASSERT_TRUE(print->isVisible());
    prompter().answerNext(Answer::Yes);
    print->click();
    EXPECT_EQ(screen.Visit().bookingId, 1);
    EXPECT_EQ(display.reports.size(), 1u);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MAX(IsPrinted) FROM BookingItem")), (Table{{"0"}}));
}

// "&Save" with nothing typed goes on to the print step: a new visit is
// "Report Not Ready to Print " and stays; a completed one prints.
TEST_P(ResultScreens, SaveWithNothingChangedSaysSoOrPrints)
{
    MakePrintableVisit(db(), paths());
    RecordingReportDisplay display;
    report::ScopedReportDisplay installed(display);
    Frm_TestResult screen(db(), session());
    ConnectPrinting(screen.hooks, std::make_shared<ResultPrinting>(db(), session(), paths()));
    OpenByRegNo(screen);
    screen.Save();
    EXPECT_TRUE(prompter().texts().contains(QStringLiteral("Report Not Ready to Print ")))
        << prompter().texts().join('|').toStdString();
    EXPECT_EQ(screen.Visit().bookingId, 1);
    EXPECT_TRUE(display.reports.empty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TestResult")), (Table{{"0"}}));

    Enter(screen, {"13"});
    prompter().answerNext(Answer::Yes);
    ASSERT_TRUE(screen.Save());
    ASSERT_EQ(display.reports.size(), 1u);
    db().Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 0"));
    OpenByRegNo(screen);
    prompter().clear();
    prompter().answerNext(Answer::Yes);
    screen.Save();
    EXPECT_FALSE(prompter().texts().contains(QStringLiteral("Report Not Ready to Print ")));
    EXPECT_EQ(display.reports.size(), 2u);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MIN(IsPrinted) FROM BookingItem WHERE TestID = 10")),
              (Table{{"1"}}));
}

ZEMLO_SCREEN_TEST(ResultScreens);
