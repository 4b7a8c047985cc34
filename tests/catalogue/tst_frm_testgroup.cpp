// The group screen over the starter catalogue, on every engine: the groups
// and the order of each group's tests load as stored; a reorder and an
// edited group written by "&UpdateList" touch only the rows changed here.
#include "DemoData.h"
#include "EditableGrid.h"
#include "Frm_TestGroup.h"
#include "NewLab.h"
#include "ScreenHarness.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using namespace zemlo::test;

namespace {

// Each test starts from an empty catalogue refilled with only the starter groups and tests,
// written in one transaction, with the prompter's record cleared so that it holds only messages
// raised by the test itself. Groups and TestsOf read the stored rows in serial order, so grid row
// r stands for groups[r - 1] and tests[k][0] and tests[k][3] are a test's serial and code. Shown
// turns a grid into the same row-and-column shape, so the screen can be compared with the table
// directly. The tests drive the screen through its methods, its grid commits and the operator's
// keys, then check the stored rows and the prompter's messages.
class GroupScreen : public NewLabTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first because every later step here goes through its db() and
        // prompter().
        NewLabTest::SetUp();
        // Rows that refer to another table go before the rows they refer to: items before tests,
        // which use TestID, and tests before groups, which use GroupID.
        for (const char* table : {"TestItem", "TestProfile", "Test", "TestGroup", "Compliment"})
            db().Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        {
            Transaction tx(db());
            db::WriteStarterCatalogue(db());
            tx.Commit();
        }
        prompter().clear();
    }
    Table Groups()
    {
        // The screen's group grid follows this same GroupSNo order, as the first test checks.
        return Rows(QStringLiteral("SELECT GroupID, GroupSNo, GroupName FROM TestGroup "
                                   "ORDER BY GroupSNo"));
    }
    Table TestsOf(const QString& groupId)
    {
        // The group id arrives as text and is bound as an integer. Rows come back in TestSno
        // order, which is the order the test grid shows them.
        return Rows(QStringLiteral("SELECT TestSno, TestName, Rate, TestCode, TestInitial, "
                                   "ReportDays FROM Test WHERE GroupID = ? ORDER BY TestSno"),
                    {groupId.toLongLong()});
    }
    // Grid rows 1.. as the table of the given columns.
    static Table Shown(const ui::EditableGrid* grid, int columns)
    {
        Table out;
        // Row 0 is not a data row; an empty grid still reports one row. mid keeps only the first
        // columns, because the grid may carry more.
        for (int r = 1; r < grid->rows(); ++r)
            out.push_back(grid->rowTexts(r).mid(0, columns));
        return out;
    }
};

} // namespace

TEST_P(GroupScreen, TheStarterGroupsAndTheirTestsLoadInOrder)
{
    const Table groups = Groups();
    ASSERT_GE(groups.size(), 2u);
    Frm_TestGroup screen(db(), session().FirmName);
    EXPECT_EQ(Shown(screen.groupGrid(), 3), groups);
    // One row means only the non-data row is present.
    EXPECT_EQ(screen.testGrid()->rows(), 1); // no group selected, no tests
    bool anyTests = false;
    for (int r = 1; r <= static_cast<int>(groups.size()); ++r) {
        screen.SelectGroup(r);
        const Table tests = TestsOf(groups[r - 1][0]);
        // This flag stops the test passing when every group happens to be empty.
        anyTests = anyTests || !tests.empty();
        EXPECT_EQ(Shown(screen.testGrid(), 6), tests) << groups[r - 1][2].toStdString();
    }
    EXPECT_TRUE(anyTests);
}

TEST_P(GroupScreen, AReorderAndARenameWriteOnlyTheChangedRows)
{
    const Table groups = Groups();
    // Row stays 0 until a match is found, and the loop condition stops at the first match.
    int row = 0; // the first group with three tests or more
    for (int r = 1; r <= static_cast<int>(groups.size()) && row == 0; ++r)
        if (TestsOf(groups[r - 1][0]).size() >= 3)
            row = r;
    ASSERT_GT(row, 0);
    const QString groupId = groups[row - 1][0];
    // A snapshot of the whole table, used later to prove that every row this test does not touch
    // is left unchanged.
    const Table allTests = Rows(QStringLiteral("SELECT * FROM Test ORDER BY TestID"));
    const Table tests = TestsOf(groupId);
    // Ids are in the same TestSno order as tests, so ids[k] belongs to tests[k].
    const Table ids = Rows(QStringLiteral("SELECT TestID FROM Test WHERE GroupID = ? "
                                          "ORDER BY TestSno"),
                           {groupId.toLongLong()});

    Frm_TestGroup screen(db(), session().FirmName);
    screen.SelectGroup(row);
    screen.MarkTest(1);
    EXPECT_EQ(screen.testGrid()->cellText(1, 6), QStringLiteral("YES"));
    // The mark follows the row as it moves: it goes from row 1 to row 2, then row 3, then back to
    // row 2.
    screen.MoveDown();
    screen.MoveDown();
    screen.MoveUp(); // the first test is now second
    EXPECT_EQ(screen.testGrid()->cellText(2, 6), QStringLiteral("YES"));
    EXPECT_EQ(screen.testGrid()->cellText(1, 6), QString());

    // A serial already used by another group is refused where it is typed.
    ui::EditableGrid* grid = screen.groupGrid();
    // Any group other than the edited one will do; its serial is the duplicate.
    const int other = row == 1 ? 2 : 1;
    grid->setCellText(row, 1, groups[other - 1][1]);
    grid->notifyCommitted(row, 1, groups[other - 1][1]);
    EXPECT_EQ(prompter().texts().value(0), QStringLiteral("GroupNo All ready Exist"));
    // After the refusal the cell goes back to the row's own stored serial.
    EXPECT_EQ(grid->cellText(row, 1), groups[row - 1][1]);
    grid->setCellText(row, 2, QStringLiteral("Renamed Group"));
    grid->notifyCommitted(row, 2, QStringLiteral("Renamed Group"));

    // Meanwhile another workstation renames the other group and moves the
    // third test: neither row changed here, so both keep that.
    auto another = lab().testDatabase().openAnother();
    // A second connection writes behind the screen's back.
    another->Execute(QStringLiteral("UPDATE TestGroup SET GroupName = 'Elsewhere' "
                                    "WHERE GroupID = ?"),
                     {groups[other - 1][0].toLongLong()});
    another->Execute(QStringLiteral("UPDATE Test SET TestSno = 99 WHERE TestID = ?"),
                     {ids[2][0].toLongLong()});

    // Cleared so the check below sees only what the save reports.
    prompter().clear();
    // The Save command is the button captioned "&UpdateList".
    ASSERT_TRUE(screen.CommandButton(ui::MaintenanceScreen::Command::Save)->text() ==
                QStringLiteral("&UpdateList"));
    screen.CommandButton(ui::MaintenanceScreen::Command::Save)->click();
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Records Updated")});

    Table expectedGroups = groups;
    expectedGroups[row - 1][2] = QStringLiteral("Renamed Group");
    expectedGroups[other - 1][2] = QStringLiteral("Elsewhere");
    EXPECT_EQ(Groups(), expectedGroups);

    // Only the first two tests of the group swapped places.
    const QStringList columns = db().Columns(QStringLiteral("Test"));
    // Column names from SELECT * are matched without regard to case. A missing name records a
    // failure and falls back to column 0.
    const auto column = [&](const char* name) {
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return static_cast<size_t>(c);
        ADD_FAILURE() << name;
        return size_t{0};
    };
    const size_t id = column("TestID"), sno = column("TestSno");
    // The first two tests trade serials, and the third keeps the other workstation's 99. For
    // example, with serials 1, 2 and 3, ids[0] gets 2, ids[1] gets 1 and ids[2] gets 99.
    const QString newSno[] = {tests[1][0], tests[0][0], QStringLiteral("99")};
    Table expectedTests = allTests;
    for (int k = 0; k < 3; ++k)
        for (QStringList& t : expectedTests)
            if (t[id] == ids[k][0])
                t[sno] = newSno[k];
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM Test ORDER BY TestID")), expectedTests);
    // The screen shows what is stored, the group still selected.
    EXPECT_EQ(screen.groupGrid()->cellText(row, 2), QStringLiteral("Renamed Group"));
    // The former second test now heads the list, so the grid was reloaded in stored order.
    EXPECT_EQ(screen.testGrid()->cellText(1, 2), tests[1][2]);
}

// Adding from the two boxes (Enter in NewGroupName) and deleting the
// current group row, through the keys the operator uses.
TEST_P(GroupScreen, GroupsAddedAndDeletedFromTheBoxesAndTheGrid)
{
    Frm_TestGroup screen(db(), session().FirmName);
    auto* serial = screen.findChild<QLineEdit*>(QStringLiteral("Txt_GroupSNo"));
    auto* name = screen.findChild<QLineEdit*>(QStringLiteral("NewGroupName"));
    const Table before = Groups();
    // The name is lowered, and later given a leading space, so the duplicate check must ignore
    // case and that space.
    const QString used = before[0][1], usedName = before[0][2].toLower();
    struct Case
    {
        QString serial, name, message;
        // True when both boxes are emptied after the message.
        bool cleared;
    } cases[] = {
        {used, QStringLiteral("Fresh"), QStringLiteral("GroupNo All ready Exist"), false},
        {QStringLiteral("90"), QStringLiteral(" ") + usedName,
         QStringLiteral("Group All ready Exist"), false},
        {QStringLiteral("90"), QString(), QStringLiteral("Blank Field Not Excepted"), true},
        {QString(), QStringLiteral("Fresh"), QStringLiteral("Blank Field Not Excepted"), true},
    };
    for (const Case& c : cases) {
        prompter().clear();
        serial->setText(c.serial);
        name->setText(c.name);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(prompter().texts(), QStringList{c.message}) << c.name.toStdString();
        EXPECT_EQ(name->text().isEmpty() && serial->text().isEmpty(), c.cleared)
            << c.name.toStdString();
        // No refused case may store a row.
        EXPECT_EQ(Groups(), before);
    }

    prompter().clear();
    serial->setText(QStringLiteral("90"));
    // Typed in lower case, but stored and shown with each word capitalised.
    QTest::keyClicks(name, QStringLiteral("urine tests"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(serial->text().isEmpty() && name->text().isEmpty());
    const Table after = Groups();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().mid(1), (QStringList{"90", "Urine Tests"}));
    ui::EditableGrid* grid = screen.groupGrid();
    // The grid shows each group plus the non-data row.
    ASSERT_EQ(grid->rows(), static_cast<int>(after.size()) + 1);
    EXPECT_EQ(grid->cellText(grid->rows() - 1, 2), QStringLiteral("Urine Tests"));

    // A group with tests stays; the new, empty one goes.
    grid->setGridCell(1, 1);
    prompter().clear();
    // Shift+Ctrl+Delete is the operator's delete chord for the current row.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    // The message starts with that prefix, two spaces included; the rest is not checked.
    EXPECT_TRUE(prompter().texts().value(0).startsWith(QStringLiteral("You Can't Delete  ")))
        << prompter().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Groups(), after);
    grid->setGridCell(grid->rows() - 1, 1);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Groups(), before);
    // The deleted row also leaves the grid.
    EXPECT_EQ(grid->rows(), static_cast<int>(before.size()) + 1);
}

// Selecting a group with tests mends what older entries left behind: a
// parameter carries its test's code again, and the laboratory's own
// centre exists under the firm's name (made once, then renamed). A group
// without tests changes nothing.
TEST_P(GroupScreen, SelectingAGroupWithTestsMendsCodesAndTheLabCentre)
{
    const Table groups = Groups();
    int withTests = 0;
    for (int r = 1; r <= static_cast<int>(groups.size()) && withTests == 0; ++r)
        if (!TestsOf(groups[r - 1][0]).empty())
            withTests = r;
    ASSERT_GT(withTests, 0);
    const Table item = Rows(QStringLiteral("SELECT TestID, ItemOrder FROM TestItem ORDER BY "
                                           "TestID, ItemOrder"));
    ASSERT_FALSE(item.empty());
    // One parameter's code is spoiled so that it no longer matches its test's code.
    db().Execute(QStringLiteral("UPDATE TestItem SET TestCode = 'OLD' WHERE TestID = ? AND "
                                "ItemOrder = ?"),
                 {item[0][0].toLongLong(), item[0][1].toInt()});
    // Serial 99 sorts last, so this empty group is grid row groups.size() + 1.
    db().Execute(QStringLiteral("INSERT INTO TestGroup (GroupSNo, GroupName) VALUES (99, 'Zz')"));
    db().Execute(QStringLiteral("DELETE FROM Centre WHERE UPPER(CentreCode) = 'LAB'"));
    const QString mismatches = QStringLiteral(
        "SELECT COUNT(*) FROM TestItem INNER JOIN Test ON TestItem.TestID = Test.TestID "
        "WHERE TestItem.TestCode <> Test.TestCode");
    const QString lab = QStringLiteral("SELECT CentreCode, CentreName, Centretype FROM Centre "
                                       "WHERE UPPER(CentreCode) = 'LAB'");
    {
        // This screen lives in its own scope and is gone before the second firm's screen is built.
        Frm_TestGroup screen(db(), QStringLiteral("First Firm"));
        // Selecting the empty group must leave both the spoiled code and the missing centre as
        // they are.
        screen.SelectGroup(static_cast<int>(groups.size()) + 1); // the empty group
        EXPECT_EQ(Rows(mismatches), (Table{{"1"}}));
        EXPECT_TRUE(Rows(lab).empty());
        screen.SelectGroup(withTests);
        EXPECT_EQ(Rows(mismatches), (Table{{"0"}}));
        // The centre is created under this screen's firm name with a Centretype of 0.
        EXPECT_EQ(Rows(lab), (Table{{"LAB", "First Firm", "0"}}));
    }
    Frm_TestGroup screen(db(), QStringLiteral("Second Firm"));
    screen.SelectGroup(withTests);
    // Still exactly one LAB row, now carrying the second firm's name.
    EXPECT_EQ(Rows(lab), (Table{{"LAB", "Second Firm", "0"}}));
    // The mending happens silently, with no prompt of any kind.
    EXPECT_TRUE(prompter().messages().empty()) << prompter().texts().join('|').toStdString();
}

// A double click on the list opens the marked test on the test screen, only
// with "&Show Test Structure" ticked.
TEST_P(GroupScreen, ShowTestStructureOpensTheDoubleClickedTest)
{
    const Table groups = Groups();
    int row = 0;
    for (int r = 1; r <= static_cast<int>(groups.size()) && row == 0; ++r)
        if (TestsOf(groups[r - 1][0]).size() >= 2)
            row = r;
    ASSERT_GT(row, 0);
    const Table tests = TestsOf(groups[row - 1][0]);
    Frm_TestGroup screen(db(), session().FirmName);
    QStringList opened;
    // The hook is replaced so the test records which codes would be opened.
    screen.openTest = [&](const QString& code) { opened << code; };
    // The screen must be shown so the viewport has geometry for the mouse position.
    Show(&screen);
    screen.SelectGroup(row);
    ui::EditableGrid* list = screen.testGrid();
    // Model row r - 1 is grid row r, because the model has no non-data row.
    const auto doubleClick = [&](int r) {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualRect(list->model()->index(r - 1, 1)).center());
    };
    doubleClick(2);
    // With the box unticked, a double click opens nothing.
    EXPECT_TRUE(opened.isEmpty());
    screen.findChild<QCheckBox*>(QStringLiteral("Chk_ShowTestStructure"))->setChecked(true);
    doubleClick(2);
    // The code opened is tests[1][3], the TestCode of the double-clicked second test.
    EXPECT_EQ(opened, QStringList{tests[1][3]});
    // A double click also marks the row.
    EXPECT_EQ(list->cellText(2, 6), QStringLiteral("YES"));
}

// Shift+Ctrl+Insert puts an empty row into the group grid; filled in, it
// is stored as a new group by "&UpdateList"; left blank it is not.
TEST_P(GroupScreen, ARowInsertedIntoTheGroupGridBecomesANewGroup)
{
    const Table before = Groups();
    Frm_TestGroup screen(db(), session().FirmName);
    Show(&screen);
    ui::EditableGrid* grid = screen.groupGrid();
    grid->setGridCell(1, 1);
    grid->setFocus();
    for (int k = 0; k < 2; ++k) {
        // Each insert asks a question, answered here with Ok.
        prompter().answerNext(Answer::Ok);
        QTest::keyClick(grid, Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
    }
    // Two inserted rows plus the non-data row are added on top of the stored groups.
    ASSERT_EQ(grid->rows(), static_cast<int>(before.size()) + 3);
    // The rows go in above the current row 1, pushing the first stored group down to row 3.
    EXPECT_EQ(grid->rowTexts(3).mid(1, 2), before[0].mid(1, 2));
    for (auto [col, text] :
         {std::pair{1, QStringLiteral("95")}, {2, QStringLiteral("Zeta Panel")}}) {
        // Only the first inserted row is filled in; row 2 stays blank.
        grid->setCellText(1, col, text);
        grid->notifyCommitted(1, col, text);
    }
    screen.SelectGroup(3);
    prompter().clear();
    ASSERT_TRUE(screen.Save()) << prompter().texts().join('|').toStdString();
    const Table after = Groups();
    // A single new group is stored, so the blank row was not saved.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().mid(1), (QStringList{"95", "Zeta Panel"}));
}

ZEMLO_LAB_TEST(GroupScreen);
