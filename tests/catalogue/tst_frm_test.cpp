// The "Test Master" screen over the stored catalogue, on every engine: a
// test opened, changed and saved keeps what the screen does not show, and
// a code typed into the parameter grid brings that test's parameters in.
#include "DemoData.h"
#include "EditableGrid.h"
#include "Frm_Browse.h"
#include "Frm_Test.h"
#include "Frm_TestHelp.h"
#include "LookupListModel.h"
#include "NewLab.h"
#include "ReportDisplay.h"
#include "ScreenHarness.h"
#include "ShippedTemplates.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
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
    // A second test of the group, TSH, with one parameter and `compId`.
    void AddTsh(const QVariant& compId)
    {
        db().Execute(QStringLiteral("INSERT INTO Test (DeptID, TestID, TestCode, TestName, "
                                    "TestInitial, CompID, Rate, TestType, GroupID, PrintRefValue, "
                                    "PrintSeprate) VALUES ('D001', 6, 'TSH', 'Thyroid', 'TSH', ?, "
                                    "350, 1, 1, 'No', 'No')"),
                     {compId});
        db().Execute(QStringLiteral("INSERT INTO TestItem (TestID, TestCode, ItemOrder, Item) "
                                    "VALUES (6, 'TSH', 1, 'TSH')"));
    }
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

// The scripted prompter's answers, each message shown the way the program
// shows it: a modal window over the screen, which takes the focus while it
// is open.
class ModalPrompter final : public Prompter
{
public:
    explicit ModalPrompter(ScriptedPrompter& inner) : m_inner(inner) {}
    Answer show(const Message& message) override
    {
        QWidget* window = QApplication::activeWindow();
        QDialog box(window);
        QTimer poll;
        int ticks = 0;
        QObject::connect(&poll, &QTimer::timeout, &box, [&] {
            if (QApplication::activeWindow() == &box || ++ticks > 200)
                box.accept();
        });
        poll.start(5);
        box.exec();
        // As a window manager does, the window under the box is active
        // again once it closes.
        if (window && window->isVisible()) {
            window->activateWindow();
            (void)QTest::qWaitForWindowActive(window);
        }
        return m_inner.show(message);
    }
    void status(const QString& text, StatusPicture picture) override
    {
        m_inner.status(text, picture);
    }
    QString chooseFile(const FileChoice& choice) override { return m_inner.chooseFile(choice); }
    std::optional<QColor> chooseColour(const ColourChoice& choice) override
    {
        return m_inner.chooseColour(choice);
    }
    std::optional<QString> askText(const TextRequest& request) override
    {
        return m_inner.askText(request);
    }

private:
    ScriptedPrompter& m_inner;
};

// Types a code over the one in the code box and presses Enter.
void OpenByKeys(Frm_Test& screen, const QString& code)
{
    screen.codeBox()->setFocus();
    screen.codeBox()->selectAll();
    QTest::keyClicks(screen.codeBox(), code);
    QTest::keyClick(screen.codeBox(), Qt::Key_Return);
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

// With the type asked, every test opened shows its own category, none
// when it has none (an empty CompID is 0), and saves what is shown.
TEST_P(TestScreen, TheTypeShowsAndSavesTheTestsOwnCategory)
{
    session().Settings.Set(QStringLiteral("MULTI CUT SYSTEM"), 1);
    session().Settings.Set(QStringLiteral("KORVEL SETTING"), 1);
    db().Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory, CompValue) VALUES "
                                "(1, 'ROUTINE', 10), (2, 'SPECIAL', 20)"));
    db().Execute(QStringLiteral("UPDATE Test SET CompID = 2 WHERE TestID = 5"));
    AddTsh(QVariant(QMetaType(QMetaType::Int)));
    const auto compIds = [&] {
        return Rows(QStringLiteral("SELECT TestCode, COALESCE(CompID, -1) FROM Test ORDER BY "
                                   "TestID"));
    };
    Frm_Test screen(db(), session(), paths());
    Show(&screen);
    auto* type = screen.findChild<QComboBox*>(QStringLiteral("CompCategory"));
    ASSERT_TRUE(type->isVisible());

    OpenByKeys(screen, QStringLiteral("lft"));
    EXPECT_EQ(type->currentText(), QStringLiteral("SPECIAL"));
    OpenByKeys(screen, QStringLiteral("tsh"));
    ASSERT_EQ(screen.LoadedKey().toLongLong(), 6);
    EXPECT_EQ(type->currentText(), QString());
    prompter().clear();
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(prompter().texts().value(0), QStringLiteral("Please Fill Test Type"));
    EXPECT_EQ(compIds(), (Table{{"LFT", "2"}, {"TSH", "-1"}}));

    type->setCurrentIndex(type->findText(QStringLiteral("ROUTINE")));
    ASSERT_TRUE(screen.Save()) << prompter().texts().join('|').toStdString();
    OpenByKeys(screen, QStringLiteral("LFT"));
    EXPECT_EQ(type->currentText(), QStringLiteral("SPECIAL"));
    ASSERT_TRUE(screen.Save()) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(compIds(), (Table{{"LFT", "2"}, {"TSH", "1"}}));
}

// The messages of opening a test take the focus from the code box while
// they are open: opening one test after another, by its code or from the
// list, is never taken for giving the test on screen another's code.
TEST_P(TestScreen, OpeningAnotherTestNeverSaysTheCodeExists)
{
    AddTsh(0);
    ModalPrompter modal(prompter());
    ScopedPrompter installed(modal);
    Frm_Test screen(db(), session(), paths());
    Show(&screen);
    OpenByKeys(screen, QStringLiteral("LFT"));
    ASSERT_EQ(screen.LoadedKey().toLongLong(), 5);
    OpenByKeys(screen, QStringLiteral("TSH"));
    EXPECT_EQ(screen.LoadedKey().toLongLong(), 6);
    EXPECT_EQ(screen.codeBox()->text(), QStringLiteral("TSH"));
    EXPECT_EQ(Text(&screen, QStringLiteral("TestName")), QStringLiteral("Thyroid"));

    screen.codeBox()->setFocus();
    WhenModal<ui::Frm_Browse>([](ui::Frm_Browse* list) { list->choose(0); }); // LFT
    QTest::keyClick(screen.codeBox(), Qt::Key_F1);
    EXPECT_EQ(screen.LoadedKey().toLongLong(), 5);
    EXPECT_FALSE(prompter().texts().contains(QStringLiteral("Testcode Exist try another")))
        << prompter().texts().join('|').toStdString();

    // Another test's code typed over the one on screen and left by Tab is
    // still refused.
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.codeBox()->setFocus();
    screen.codeBox()->selectAll();
    QTest::keyClicks(screen.codeBox(), QStringLiteral("TSH"));
    QTest::keyClick(screen.codeBox(), Qt::Key_Tab);
    EXPECT_EQ(prompter().texts().last(), QStringLiteral("Testcode Exist try another"));
    EXPECT_TRUE(screen.codeBox()->text().isEmpty());
}

// F3 in a named group lists its tests and opens the one chosen; F1 in a
// field without a list of its own gives the field's look-up.
TEST_P(TestScreen, F3InTheGroupAndF1InTheOtherFields)
{
    AddTsh(0);
    db().Execute(QStringLiteral("INSERT INTO TestGroup (GroupName, GroupSNo) VALUES "
                                "('SEROLOGY', 2)"));
    db().Execute(QStringLiteral("INSERT INTO Help (frmName, Ctlname, sql) VALUES ('Frm_Test', "
                                "'ReportDays', 'SELECT DISTINCT ReportDays FROM Test')"));
    Frm_Test screen(db(), session(), paths());
    Show(&screen);
    auto* group = screen.findChild<QComboBox*>(QStringLiteral("GroupName"));
    group->setCurrentText(QStringLiteral("haematology"));
    group->setFocus();
    QStringList listed;
    WhenModal<ui::Frm_Browse>([&](ui::Frm_Browse* list) {
        for (int r = 0; r < list->model()->rowCount(); ++r)
            listed << list->model()->rowTexts(r).value(0);
        list->choose(1);
    });
    QTest::keyClick(group, Qt::Key_F3);
    EXPECT_EQ(listed, (QStringList{"LFT", "TSH"}));
    EXPECT_EQ(screen.LoadedKey().toLongLong(), 6);

    // A group without tests lists nothing.
    group->setCurrentText(QStringLiteral("SEROLOGY"));
    group->setFocus();
    QTest::keyClick(group, Qt::Key_F3);
    EXPECT_EQ(screen.LoadedKey().toLongLong(), 6);

    auto* days = screen.findChild<QLineEdit*>(QStringLiteral("ReportDays"));
    days->setFocus();
    bool looked = false;
    WhenModal<ui::Frm_Browse>([&](ui::Frm_Browse* list) {
        looked = true;
        list->reject();
    });
    QTest::keyClick(days, Qt::Key_F1);
    EXPECT_TRUE(looked);
    auto* rate = screen.findChild<QLineEdit*>(QStringLiteral("Rate"));
    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_F1);
    EXPECT_EQ(prompter().lastStatus(), QStringLiteral("No help provide  !!  "));
}

// The foot note shows on the screen as it prints; Insert in it edits it.
TEST_P(TestScreen, TheFootNoteShowsAndInsertEditsIt)
{
    Frm_Test screen(db(), session(), paths());
    screen.setTextEditor([](const QString&) {
        return QStringList{QStringLiteral("{\\rtf1 Fasting sample}"),
                           QStringLiteral("Fasting sample")};
    });
    Show(&screen);
    auto* note = screen.findChild<QTextEdit*>(QStringLiteral("ResultPass"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    OpenByKeys(screen, QStringLiteral("LFT"));
    EXPECT_EQ(note->toPlainText(), QStringLiteral("µ"));
    note->setFocus();
    QTest::keyClick(note, Qt::Key_Insert);
    EXPECT_EQ(note->toPlainText(), QStringLiteral("Fasting sample"));
    ASSERT_TRUE(screen.Save()) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ResultPass FROM Test WHERE TestID = 5")),
              (Table{{"{\\rtf1 Fasting sample}"}}));
    EXPECT_TRUE(note->toPlainText().isEmpty());
}

ZEMLO_LAB_TEST(TestScreen);
