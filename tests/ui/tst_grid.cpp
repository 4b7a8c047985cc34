// The editable grid: the cell editor's keys, row keys and column set-up,
// driven with keys offscreen.
#include "EditableGrid.h"
#include "GridRoutines.h"
#include "Prompter.h"
#include "ScreenHarness.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::ui;

namespace {

// "SNo", "Code", "Test", "Rate" with the editable columns "2,3": the header,
// one filled row and the empty row for a new entry.
class GridFixture : public testing::Test
{
protected:
    // Each case in the first test calls this again, so it must rebuild the whole grid: four
    // columns, the editor's name, the editable columns, three rows, row 1's texts and a shown
    // window. The checks on the editor's visibility, focus and geometry depend on the grid being
    // shown.
    void SetUp() override
    {
        // Each entry is heading|width, with the width in twips. The column test below shows the
        // scale: 1500 twips come out as a column 100 pixels wide.
        m_grid.setColumns(QStringLiteral("SNo|600,Code|900,Test|2400,Rate|900"));
        m_grid.setEditorName(QStringLiteral("Txt_GrdTest"));
        // Only columns 2 and 3 take the editor. Enter on column 0 passes over columns 0 and 1 and
        // opens column 2.
        m_grid.setEditableColumns(QStringLiteral("2,3"));
        // Row 0 holds the headings, so three rows give one filled data row (1) and one empty row
        // (2).
        m_grid.setRows(3);
        m_grid.setCellText(1, 1, QStringLiteral("CBC"));
        m_grid.setCellText(1, 2, QStringLiteral("Blood count"));
        m_grid.setCellText(1, 3, QStringLiteral("150"));
        m_grid.resize(500, 300);
        test::Show(&m_grid);
    }
    // The cell is set before the editor is placed, so the editor opens over that cell with its
    // text selected, as the checks after each key expect.
    void placeAt(int row, int col)
    {
        m_grid.setGridCell(row, col);
        m_grid.placeEditor();
    }
    QLineEdit* editor() { return m_grid.editor(); }

    // Records every message the grid shows and gives the answers queued with answerNext. Members
    // are built in order of declaration, so m_installed installs it after it exists and removes it
    // before it is destroyed.
    ScriptedPrompter m_prompter;
    ScopedPrompter m_installed{m_prompter};
    // Declared last, so it is destroyed first, while the scripted prompter is still installed.
    EditableGrid m_grid;
};

// Each case places the editor, may type, presses one key, then checks the cell it lands on, the
// row count and what was stored. Example, the first case: typing 120 at (2,3) and pressing Return
// stores 120 in (2,3) and adds row 3. The editor moves to (3,2), the first editable column of the
// new row, and rowAdded fires once (4 - 3).
TEST_F(GridFixture, EditorKeysMoveStoreAndAddRowsAsListed)
{
    const struct
    {
        const char* name;
        int row, col;
        const char* typed; // replaces the selected cell text before the key
        Qt::Key key;
        int toRow, toCol, rows;
        // A value of -1 means the key must leave the cell's text as it was and emit no
        // cellCommitted.
        int storedRow, storedCol; // -1: nothing stored
    } cases[] = {
        {"Enter on the last column of the last row adds a row", 2, 3, "120", Qt::Key_Return, 3, 2,
         4, 2, 3},
        {"Right on the last column of the last row stays in the row", 2, 3, "99", Qt::Key_Right, 2,
         2, 3, -1, -1},
        {"Esc in the first column of row 1 goes to its last column", 1, 2, "x", Qt::Key_Escape, 1,
         3, 3, -1, -1},
        {"Esc in the first column goes to the row above", 2, 2, "", Qt::Key_Escape, 1, 3, 3, -1,
         -1},
        {"Esc in a later column goes back one column", 2, 3, "", Qt::Key_Escape, 2, 2, 3, -1, -1},
        {"Enter before the last column stores and moves right", 1, 2, "ESR", Qt::Key_Enter, 1, 3, 3,
         1, 2},
        {"Enter on the last column of a middle row goes down", 1, 3, "175", Qt::Key_Return, 2, 2, 3,
         1, 3},
        {"Enter on a column not listed moves to the next listed one", 1, 0, "", Qt::Key_Return, 1,
         2, 3, -1, -1},
        {"Up on row 1 stays", 1, 3, "", Qt::Key_Up, 1, 3, 3, -1, -1},
        {"Down goes one row down", 1, 3, "", Qt::Key_Down, 2, 3, 3, -1, -1},
        {"Down on the last row stays", 2, 2, "", Qt::Key_Down, 2, 2, 3, -1, -1},
    };
    // Each case starts from the same three rows, whatever an earlier case added or stored. Row 2
    // is emptied cell by cell because an earlier case may have stored text there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        m_grid.setRows(3);
        m_grid.setCellText(1, 2, QStringLiteral("Blood count"));
        m_grid.setCellText(1, 3, QStringLiteral("150"));
        for (int col = 0; col < 4; ++col)
            m_grid.setCellText(2, col, QString());
        // The spies are made after the reset, so they count only this case's signals.
        QSignalSpy committed(&m_grid, &EditableGrid::cellCommitted);
        QSignalSpy added(&m_grid, &EditableGrid::rowAdded);
        placeAt(c.row, c.col);
        const QString before = m_grid.cellText(c.row, c.col);
        // An empty typed text means the key is pressed on the cell's own text. Otherwise the
        // typing replaces the text, which placeAt left selected.
        if (*c.typed)
            QTest::keyClicks(editor(), QString::fromLatin1(c.typed));
        QTest::keyClick(editor(), c.key);

        EXPECT_EQ(m_grid.gridRow(), c.toRow);
        EXPECT_EQ(m_grid.gridCol(), c.toCol);
        EXPECT_EQ(m_grid.rows(), c.rows);
        // Only the first case adds a row, so the count is 1 there and 0 everywhere else.
        EXPECT_EQ(added.count(), c.rows - 3);
        if (c.storedRow >= 0) {
            EXPECT_EQ(m_grid.cellText(c.storedRow, c.storedCol), QString::fromLatin1(c.typed));
            ASSERT_EQ(committed.count(), 1);
            // The third argument of cellCommitted carries the stored text.
            EXPECT_EQ(committed.at(0).at(2).toString(), QString::fromLatin1(c.typed));
        } else {
            EXPECT_EQ(m_grid.cellText(c.row, c.col), before) << "nothing may be stored";
            EXPECT_EQ(committed.count(), 0);
        }
        // The editor lies over the new cell with that cell's text, selected.
        EXPECT_TRUE(editor()->isVisible());
        EXPECT_TRUE(editor()->hasFocus());
        // Model rows are one below grid rows because grid row 0 holds the headings, so grid row
        // toRow is model row toRow - 1.
        EXPECT_EQ(editor()->geometry(),
                  m_grid.visualRect(m_grid.model()->index(c.toRow - 1, c.toCol)));
        EXPECT_EQ(editor()->text(), m_grid.cellText(c.toRow, c.toCol));
        EXPECT_EQ(editor()->selectedText(), editor()->text());
    }
}

// The editor starts with all of "Blood count" selected. End clears the selection and puts the
// caret at the end, and Left then moves the caret inside the text. Right goes back to the end, and
// a second Right leaves the cell for column 3. That cell opens fully selected, so Left steps back
// like Esc, and nothing is stored on the way.
TEST_F(GridFixture, ArrowsInsideTheTextMoveTheCaretOnly)
{
    placeAt(1, 2);
    QTest::keyClick(editor(), Qt::Key_End);
    QTest::keyClick(editor(), Qt::Key_Left); // caret inside the text: no move
    EXPECT_EQ(m_grid.gridCol(), 2);
    QTest::keyClick(editor(), Qt::Key_Right); // caret moves to the end
    EXPECT_EQ(m_grid.gridCol(), 2);
    QTest::keyClick(editor(), Qt::Key_Right); // at the end: next column
    EXPECT_EQ(m_grid.gridCol(), 3);
    QTest::keyClick(editor(), Qt::Key_Left); // whole text selected: as Esc
    EXPECT_EQ(m_grid.gridCol(), 2);
    EXPECT_EQ(m_grid.cellText(1, 2), "Blood count");
}

// A printable key pressed on the grid itself, over an editable cell, opens the editor. That first
// character becomes the editor's text.
TEST_F(GridFixture, TypingOnAnEditableCellOpensTheEditor)
{
    m_grid.setGridCell(2, 2);
    m_grid.setFocus();
    QTest::keyClick(&m_grid, 'L');
    // The editor has the focus now; the rest of the typing goes there.
    ASSERT_EQ(QApplication::focusWidget(), editor());
    QTest::keyClicks(editor(), QStringLiteral("FT"));
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), "LFT");
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(m_grid.cellText(2, 2), "LFT");
    // The editor carries the name given to setEditorName in SetUp.
    EXPECT_EQ(editor()->objectName(), "Txt_GrdTest");
}

// The grid has columns 0 to 3, so 7 in the list is rejected. One Information message names the
// column, GridEditorKeys returns false, and the cell keeps its text.
TEST_F(GridFixture, AListWithAColumnTheGridLacksIsReported)
{
    placeAt(1, 2);
    EXPECT_FALSE(GridEditorKeys(&m_grid, editor(), Qt::Key_Return, QStringLiteral("2,7")));
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_EQ(m_prompter.messages()[0].icon, MessageIcon::Information);
    EXPECT_TRUE(m_prompter.messages()[0].text.contains("7"));
    EXPECT_EQ(m_grid.cellText(1, 2), "Blood count");
}

// Delete is ignored with only three rows and asks nothing. Insert asks first, and on Ok an empty
// row goes in before row 1, pushing CBC down to row 2. Delete asks the same way: Cancel keeps all
// four rows, and Ok removes the current row.
TEST_F(GridFixture, RowKeysAskBeforeInsertingAndRemoving)
{
    m_grid.setRowKeysEnabled(true);
    m_grid.setGridCell(1, 1);
    m_grid.setFocus();
    // Delete needs more than 3 rows.
    QTest::keyClick(&m_grid, Qt::Key_Delete);
    EXPECT_TRUE(m_prompter.messages().empty());

    // The queued answer is used by the next question the grid asks.
    m_prompter.answerNext(Answer::Ok);
    QTest::keyClick(&m_grid, Qt::Key_Insert);
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_EQ(m_prompter.messages()[0].text, "Insert a Row before  1");
    EXPECT_EQ(m_prompter.messages()[0].title, "Add Rows");
    EXPECT_EQ(m_grid.rows(), 4);
    EXPECT_EQ(m_grid.cellText(1, 1), "");
    EXPECT_EQ(m_grid.cellText(2, 1), "CBC");

    m_grid.setGridCell(2, 1);
    m_prompter.answerNext(Answer::Cancel);
    QTest::keyClick(&m_grid, Qt::Key_Delete);
    EXPECT_EQ(m_prompter.messages().back().text, "Remove  Row No 2");
    EXPECT_EQ(m_prompter.messages().back().title, "Delete Rows");
    EXPECT_EQ(m_grid.rows(), 4);
    m_prompter.answerNext(Answer::Ok);
    QTest::keyClick(&m_grid, Qt::Key_Delete);
    EXPECT_EQ(m_grid.rows(), 3);
    // The removed row was row 2, which held CBC, so the empty inserted row 1 is left.
    EXPECT_EQ(m_grid.cellText(1, 1), "");
}

// Row 0 takes the headings. A width of 0 hides the column, 1500 twips become 100 pixels, and a
// heading with no width stays visible.
TEST(GridColumns, WidthsInTwipsHiddenColumnsAndClearing)
{
    EditableGrid grid;
    SetGridColumns(&grid, QStringLiteral("ID|0,Name|1500,Age"));
    ASSERT_EQ(grid.cols(), 3);
    EXPECT_EQ(grid.cellText(0, 1), "Name");
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnWidth(1), 100);
    EXPECT_FALSE(grid.isColumnHidden(2));

    grid.setRows(5);
    grid.setCellText(1, 1, QStringLiteral("Gupta"));
    grid.setCellText(3, 1, QStringLiteral(" gurdeep "));
    // The match ignores case and surrounding blanks: " gurdeep " in column 1 matches "GURDEEP".
    // Column 2 is empty, so "Gupta" is not found there.
    EXPECT_TRUE(GridColumnContains(&grid, 1, QStringLiteral("GURDEEP")));
    EXPECT_FALSE(GridColumnContains(&grid, 2, QStringLiteral("Gupta")));
    // With true the grid keeps the heading row and one empty row. With false it keeps only the
    // heading row, whose texts stay.
    ClearGrid(&grid, true);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cellText(1, 1), "");
    ClearGrid(&grid, false);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.cellText(0, 2), "Age");
}

} // namespace
