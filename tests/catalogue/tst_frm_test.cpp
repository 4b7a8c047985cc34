// The "Test Master" screen over the stored catalogue, on every engine: a
// test opened, changed and saved keeps what the screen does not show, and
// a code typed into the parameter grid brings that test's parameters in.
#include "DemoData.h"
#include "EditableGrid.h"
#include "Frm_Browse.h"
#include "Frm_Test.h"
#include "NewLab.h"
#include "ScreenHarness.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using namespace zemlo::test;

namespace {

class TestScreen : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        db().Execute(QStringLiteral("INSERT INTO TestGroup (GroupName, GroupSNo) VALUES "
                                    "('HAEMATOLOGY', 1)"));
        db().Execute(QStringLiteral(
            "INSERT INTO Test (DeptID, TestID, TestCode, TestName, TestInitial, TestSno, CompID, "
            "Rate, ResultPass, ResultFail, ReportDays, TestType, GroupID, PrintRefValue, "
            "PrintSeprate, SpecialReport, PCode, GroupName, PrintProfileName, KitID) VALUES "
            "('D001', 5, 'LFT', 'Liver function', 'LFT', 2, 3, 400, '{\\rtf1 \\''b5}', 'fail', 1, "
            "1, 1, 'Yes', 'No', 'ResultLFT', 'sheet', 'LIVER', 'Yes', 9)"));
        int order = 0;
        for (const char* item : {"Bilirubin", "SGPT"})
            db().Execute(QStringLiteral("INSERT INTO TestItem (TestID, TestCode, ItemOrder, ISN, "
                                        "Item, Unit, NormalMale, HelpCode) VALUES "
                                        "(5, 'LFT', ?, 'S', ?, 'mg/dL', '0.2-1.2', '')"),
                         {++order, QLatin1String(item)});
    }
    Table TestRow() { return Rows(QStringLiteral("SELECT * FROM Test WHERE TestID = 5")); }
};

} // namespace

TEST_P(TestScreen, AnOpenedTestSavedFromTheScreenKeepsWhatItDoesNotShow)
{
    Table expected = TestRow();
    const Table items = Rows(QStringLiteral("SELECT * FROM TestItem ORDER BY ItemOrder"));
    Frm_Test screen(db(), session(), paths().ReportFolder);
    screen.OpenTest(QStringLiteral("lft"));
    ASSERT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(screen.grid()->rows(), 4); // header, two parameters, the entry row
    EXPECT_EQ(screen.grid()->cellText(2, 2), QStringLiteral("SGPT"));
    screen.findChild<QLineEdit*>(QStringLiteral("TestName"))->setText(QStringLiteral("LFT panel"));
    ASSERT_TRUE(screen.Save()) << prompter().texts().join(QLatin1Char('|')).toStdString();

    const QStringList columns = db().Columns(QStringLiteral("Test"));
    const auto name = std::find_if(columns.begin(), columns.end(), [](const QString& c) {
        return c.compare(QLatin1String("TestName"), Qt::CaseInsensitive) == 0;
    });
    ASSERT_NE(name, columns.end());
    expected[0][name - columns.begin()] = QStringLiteral("LFT panel");
    EXPECT_EQ(TestRow(), expected);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM TestItem ORDER BY ItemOrder")), items);
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Add);
    EXPECT_TRUE(screen.codeBox()->text().isEmpty());
}

// Typed in lower case, the code shows in upper case; Enter opens the test
// and moves on; a profile's code is refused and the screen cleared.
// The demo catalogue through the screen: each test opened and saved as
// shown leaves every catalogue table as it was.
TEST_P(TestScreen, TheDemoCatalogueSavesUnchangedFromTheScreen)
{
    db().Execute(QStringLiteral("DELETE FROM TestItem"));
    db().Execute(QStringLiteral("DELETE FROM Test"));
    {
        Transaction tx(db());
        db::WriteStarterCatalogue(db());
        tx.Commit();
    }
    const auto catalogue = [&] {
        Table all;
        for (const char* sql : {"SELECT * FROM Test ORDER BY TestID",
                                "SELECT * FROM TestItem ORDER BY TestID, "
                                "ItemOrder",
                                "SELECT * FROM TestHelp ORDER BY HelpCode, SNo",
                                "SELECT * FROM TestProfile ORDER BY TestID, ItemOrder"}) {
            const Table rows = Rows(QLatin1String(sql));
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    };
    const Table before = catalogue();
    const Table codes = Rows(QStringLiteral("SELECT TestCode FROM Test WHERE TestType = 1"));
    Frm_Test screen(db(), session(), paths().ReportFolder);
    for (const QStringList& code : codes) {
        screen.OpenTest(code[0]);
        ASSERT_EQ(screen.Mode(), ui::ScreenMode::Edit) << code[0].toStdString();
        EXPECT_TRUE(screen.Save())
            << code[0].toStdString() << ": " << prompter().texts().join('|').toStdString();
    }
    EXPECT_EQ(catalogue(), before);
}

TEST_P(TestScreen, EnterInTheCodeOpensTheTest)
{
    db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestType, GroupID) "
                                "VALUES (90, 'CBC', 'Blood count', 0, 1)"));
    db().Execute(QStringLiteral("INSERT INTO TestProfile (TestID, GroupID, ItemOrder, "
                                "TestProfileItemID) VALUES (90, 1, 1, 5)"));
    Frm_Test screen(db(), session(), paths().ReportFolder);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.codeBox()->setFocus();
    QTest::keyClicks(screen.codeBox(), QStringLiteral("l f't"));
    EXPECT_EQ(screen.codeBox()->text(), QStringLiteral("LFT"));
    QTest::keyClick(screen.codeBox(), Qt::Key_Return);
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(screen.LoadedKey().toLongLong(), 5);
    EXPECT_EQ(screen.findChild<QLineEdit*>(QStringLiteral("TestName"))->text(),
              QStringLiteral("Liver function"));
    EXPECT_NE(QApplication::focusWidget(), screen.codeBox());

    auto* rate = screen.findChild<QLineEdit*>(QStringLiteral("Rate"));
    rate->clear();
    rate->setFocus();
    QTest::keyClicks(rate, QStringLiteral("2a5.5"));
    EXPECT_EQ(rate->text(), QStringLiteral("25.5"));

    screen.Refresh();
    screen.codeBox()->setFocus();
    QTest::keyClicks(screen.codeBox(), QStringLiteral("cbc"));
    QTest::keyClick(screen.codeBox(), Qt::Key_Return);
    EXPECT_EQ(prompter().messages().back().text, QStringLiteral("This Is Profile"));
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Add);
    EXPECT_TRUE(screen.codeBox()->text().isEmpty());
}

// The foot note keeps its rich text whole; the work sheet takes the
// editor's plain text and stays as it was when the editor is cancelled;
// the special report is the chosen template's name.
TEST_P(TestScreen, FootNoteWorkSheetAndSpecialReportAreKeptAsEdited)
{
    Frm_Test screen(db(), session(), paths().ReportFolder);
    QStringList given;
    QStringList answer;
    screen.setTextEditor([&](const QString& rtf) {
        given << rtf;
        return answer;
    });
    screen.EditWorkSheet(); // no code: the editor does not open
    EXPECT_TRUE(given.isEmpty());
    screen.OpenTest(QStringLiteral("LFT"));

    answer = {QStringLiteral("{\\rtf1 sheet}"), QStringLiteral("sheet")}; // cancelled
    screen.EditWorkSheet();
    answer = {QStringLiteral("{\\rtf1 \\'b5mol/L it's}"), QStringLiteral("µmol/L it's")};
    screen.EditFootNote();
    EXPECT_EQ(given, (QStringList{"sheet", "{\\rtf1 \\'b5}"}));
    given.clear();

    // A default result through the editor, on Insert in its cell.
    answer = {QStringLiteral("{\\rtf1 \\'b5 high}"), QStringLiteral("µ high")};
    screen.grid()->setGridCell(1, 3);
    screen.grid()->placeEditor();
    QTest::keyClick(screen.grid()->editor(), Qt::Key_Insert);
    EXPECT_EQ(screen.grid()->cellText(1, 3), QStringLiteral("{\\rtf1 \\'b5 high}"));

    prompter().chooseFileNext(paths().ReportFolder + QStringLiteral("/ResultLFT2.Rpt"));
    screen.ChooseSpecialReport();
    EXPECT_EQ(prompter().fileChoices().back().title, QStringLiteral("Select Special Report File "));
    ASSERT_TRUE(screen.Save()) << prompter().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(given, (QStringList{""}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestValue FROM TestItem WHERE ItemOrder = 1")),
              (Table{{"{\\rtf1 \\'b5 high}"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PCode, ResultPass, SpecialReport FROM Test WHERE "
                                  "TestID = 5")),
              (Table{{"sheet", "{\\rtf1 \\'b5mol/L it's}", "ResultLFT2"}}));

    screen.OpenTest(QStringLiteral("LFT"));
    answer = {QStringLiteral("{\\rtf1 new sheet}"), QStringLiteral("new sheet")};
    screen.EditWorkSheet();
    ASSERT_TRUE(screen.Save());
    EXPECT_EQ(Rows(QStringLiteral("SELECT PCode FROM Test WHERE TestID = 5")),
              (Table{{"new sheet"}}));
}

// Searching by the test list and by a part of the name, in any case,
// opens the test chosen.
TEST_P(TestScreen, TheTestListsOpenTheChosenTest)
{
    Frm_Test screen(db(), session(), paths().ReportFolder);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));

    WhenModal<ui::Frm_Browse>([](ui::Frm_Browse* list) { list->choose(0); });
    screen.Search();
    EXPECT_EQ(screen.LoadedKey().toLongLong(), 5);

    screen.Refresh();
    auto* name = screen.findChild<QLineEdit*>(QStringLiteral("TestName"));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("function"));
    WhenModal<ui::Frm_Browse>([](ui::Frm_Browse* list) { list->choose(0); });
    QTest::keyClick(name, Qt::Key_F3);
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(name->text(), QStringLiteral("Liver function"));
}

// Rows put in or taken out through the buttons, after asking, and the
// parameters numbered again.
TEST_P(TestScreen, RowsInsertedAndDeletedAreNumberedAgain)
{
    Frm_Test screen(db(), session(), paths().ReportFolder);
    screen.OpenTest(QStringLiteral("LFT"));
    ui::EditableGrid* grid = screen.grid();
    auto click = [&](const char* name) {
        screen.findChild<QPushButton*>(QLatin1String(name))->click();
    };
    grid->setGridCell(1, 2);
    prompter().answerNext(Answer::Ok);
    click("Cmd_Insert");
    ASSERT_EQ(grid->rows(), 5);
    auto column = [&](int col) {
        QStringList texts;
        for (int r = 1; r < grid->rows(); ++r)
            texts << grid->cellText(r, col);
        return texts;
    };
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3", ""}));
    EXPECT_EQ(column(2), (QStringList{"", "Bilirubin", "SGPT", ""}));
    grid->setCellText(1, 2, QStringLiteral("Albumin"));

    grid->setGridCell(2, 2);
    prompter().answerNext(Answer::Ok);
    click("Cmd_DeleteRow");
    EXPECT_EQ(column(0), (QStringList{"1", "2", ""}));
    EXPECT_EQ(column(2), (QStringList{"Albumin", "SGPT", ""}));
    ASSERT_TRUE(screen.Save()) << prompter().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemOrder, Item FROM TestItem ORDER BY ItemOrder")),
              (Table{{"1", "Albumin"}, {"2", "SGPT"}}));
}

TEST_P(TestScreen, ACodeTypedIntoTheGridBringsThatTestsParameters)
{
    Frm_Test screen(db(), session(), paths().ReportFolder);
    screen.codeBox()->setText(QStringLiteral("PANEL"));
    screen.OpenTest(QStringLiteral("PANEL"));
    ASSERT_EQ(screen.Mode(), ui::ScreenMode::Add);
    ui::EditableGrid* grid = screen.grid();
    ASSERT_EQ(grid->rows(), 2);
    grid->setCellText(1, 2, QStringLiteral("lft"));
    prompter().answerNext(Answer::Ok); // "Add this Test"
    grid->notifyCommitted(1, 2, QStringLiteral("lft"));
    ASSERT_EQ(grid->rows(), 4);
    EXPECT_EQ(grid->rowTexts(1).mid(0, 3), (QStringList{"1", "", "Bilirubin"}));
    EXPECT_EQ(grid->rowTexts(2).mid(0, 3), (QStringList{"2", "", "SGPT"}));
    EXPECT_EQ(grid->cellText(2, 10), QStringLiteral("0.2-1.2"));

    screen.findChild<QLineEdit*>(QStringLiteral("TestName"))->setText(QStringLiteral("Panel"));
    screen.findChild<QComboBox*>(QStringLiteral("GroupName"))
        ->setCurrentText(QStringLiteral("HAEMATOLOGY"));
    ASSERT_TRUE(screen.Save()) << prompter().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestItem.ItemOrder, Item, ISN FROM TestItem INNER JOIN "
                                  "Test ON TestItem.TestID = Test.TestID WHERE "
                                  "Test.TestCode = 'PANEL' ORDER BY ItemOrder")),
              (Table{{"1", "Bilirubin", ""}, {"2", "SGPT", ""}}));
}

ZEMLO_LAB_TEST(TestScreen);
