// The "Test Master" screen over the stored catalogue, on every engine: a
// test opened, changed and saved keeps what the screen does not show, and
// a code typed into the parameter grid brings that test's parameters in.
#include "DemoData.h"
#include "EditableGrid.h"
#include "Frm_Browse.h"
#include "Frm_Test.h"
#include "Frm_TestHelp.h"
#include "NewLab.h"
#include "ReportDisplay.h"
#include "ScreenHarness.h"
#include "ShippedTemplates.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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
    Table HelpCodes()
    {
        return Rows(QStringLiteral("SELECT ItemOrder, HelpCode FROM TestItem WHERE TestID = 5 "
                                   "ORDER BY ItemOrder"));
    }
};

// Runs "&Create Help" with `action` on the help editor if it opens;
// answers whether it opened.
bool CreateHelp(Frm_Test& screen, const std::function<void(Frm_TestHelp*)>& action)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* help = qobject_cast<Frm_TestHelp*>(QApplication::activeModalWidget());
        if (!help)
            return;
        opened = true;
        action(help);
        if (help->isVisible())
            help->close();
    });
    screen.CreateHelp();
    QApplication::processEvents();
    return opened;
}

class RecordingDisplay final : public report::ReportDisplay
{
public:
    void Show(const report::RenderedReport& report, const report::ViewerOptions&) override
    {
        for (int p = 0; p < report.PageCount(); ++p)
            shown << report.PageText(p).simplified();
    }
    void Print(const report::RenderedReport&, const QString&) override {}
    QStringList shown;
};

} // namespace

TEST_P(TestScreen, AnOpenedTestSavedFromTheScreenKeepsWhatItDoesNotShow)
{
    Table expected = TestRow();
    const Table items = Rows(QStringLiteral("SELECT * FROM TestItem ORDER BY ItemOrder"));
    Frm_Test screen(db(), session(), paths());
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
    Frm_Test screen(db(), session(), paths());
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
    Frm_Test screen(db(), session(), paths());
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
    Frm_Test screen(db(), session(), paths());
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
    Frm_Test screen(db(), session(), paths());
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
    Frm_Test screen(db(), session(), paths());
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
    Frm_Test screen(db(), session(), paths());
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

// "&Create Help" on a parameter row: the code the editor makes lands in the
// row (green number), the cursor moves down, and saving the test keeps it;
// deleting the help clears the cell. On the entry row nothing opens.
TEST_P(TestScreen, CreateHelpPutsTheCodeIntoTheParameterRow)
{
    Frm_Test screen(db(), session(), paths());
    Show(&screen);
    screen.OpenTest(QStringLiteral("LFT"));
    ui::EditableGrid* grid = screen.grid();
    const auto ignore = [](Frm_TestHelp*) {};
    grid->setGridCell(3, 2); // the entry row
    EXPECT_FALSE(CreateHelp(screen, ignore));
    grid->setCurrentCell(-1, -1); // no row
    EXPECT_FALSE(CreateHelp(screen, ignore));

    grid->setGridCell(2, 2);
    ASSERT_TRUE(CreateHelp(screen, [](Frm_TestHelp* help) {
        help->grid()->setGridCell(1, 1);
        help->grid()->placeEditor();
        help->grid()->editor()->setText(QStringLiteral("Raised"));
        QTest::keyClick(help->grid()->editor(), Qt::Key_Return);
        EXPECT_TRUE(help->Save());
    }));
    const Table helps = Rows(QStringLiteral("SELECT TestID, HelpCode, HelpDesc FROM TestHelp"));
    ASSERT_EQ(helps.size(), 1u);
    const QString code = helps[0][1];
    EXPECT_EQ(helps[0][0], QStringLiteral("5"));
    EXPECT_TRUE(code.startsWith(QStringLiteral("Liv"))) << code.toStdString();
    EXPECT_EQ(grid->cellText(2, 14), code);
    EXPECT_EQ(grid->item(1, 0)->background().color(), QColor(0, 255, 0));
    EXPECT_EQ(grid->gridRow(), 3);
    ASSERT_TRUE(screen.Save()) << prompter().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(HelpCodes(), (Table{{"1", ""}, {"2", code}}));

    screen.OpenTest(QStringLiteral("LFT"));
    EXPECT_EQ(grid->cellText(2, 14), code);
    grid->setGridCell(2, 2);
    ASSERT_TRUE(CreateHelp(screen, [&](Frm_TestHelp* help) {
        EXPECT_EQ(help->grid()->cellText(1, 1), QStringLiteral("Raised"));
        prompter().answerNext(Answer::Ok);
        EXPECT_TRUE(help->Delete());
    }));
    EXPECT_TRUE(grid->cellText(2, 14).isEmpty());
    ASSERT_TRUE(screen.Save());
    EXPECT_EQ(HelpCodes(), (Table{{"1", ""}, {"2", ""}}));
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM TestHelp")).empty());
}

// In the grid's edit box: Shift+Ctrl+Insert puts a row in and the rows are
// numbered again; F1 in the name column puts the chosen test's code in.
TEST_P(TestScreen, GridKeysInsertARowAndListTheTests)
{
    Frm_Test screen(db(), session(), paths());
    Show(&screen);
    screen.OpenTest(QStringLiteral("LFT"));
    ui::EditableGrid* grid = screen.grid();
    grid->setGridCell(1, 2);
    grid->placeEditor();
    prompter().answerNext(Answer::Ok);
    QTest::keyClick(grid->editor(), Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(grid->rows(), 5);
    EXPECT_EQ(grid->rowTexts(1).mid(0, 3), (QStringList{"1", "", ""}));
    EXPECT_EQ(grid->rowTexts(2).mid(0, 3), (QStringList{"2", "S", "Bilirubin"}));

    grid->setGridCell(1, 2);
    grid->placeEditor();
    WhenModal<ui::Frm_Browse>([](ui::Frm_Browse* list) { list->choose(0); });
    QTest::keyClick(grid->editor(), Qt::Key_F1);
    EXPECT_EQ(grid->editor()->text(), QStringLiteral("LFT"));
}

// "&Print" runs the shipped "Test" template over the test on screen; a
// code without stored parameters prints nothing.
TEST_P(TestScreen, PrintShowsTheTestSheet)
{
    QString error;
    ASSERT_TRUE(db::InstallShippedTemplates(paths(), nullptr, &error)) << error.toStdString();
    RecordingDisplay display;
    report::ScopedReportDisplay installed(display);
    Frm_Test screen(db(), session(), paths());
    auto* print = screen.findChild<QPushButton*>(QStringLiteral("Cmd_Print"));
    screen.codeBox()->setText(QStringLiteral("NEW"));
    print->click();
    EXPECT_TRUE(display.shown.isEmpty());

    screen.OpenTest(QStringLiteral("LFT"));
    print->click();
    ASSERT_EQ(display.shown.size(), 1) << prompter().texts().join('|').toStdString();
    for (const char* text : {"Liver function", "HAEMATOLOGY", "Bilirubin", "SGPT", "0.2-1.2"})
        EXPECT_TRUE(display.shown[0].contains(QLatin1String(text)))
            << text << " in " << display.shown[0].toStdString();
}

ZEMLO_LAB_TEST(TestScreen);
