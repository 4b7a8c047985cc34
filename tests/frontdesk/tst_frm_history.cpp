// The "Patient History " screen offscreen: the search from its fields into
// the grid, the one marked row, and commands that need a marked row.
#include "DateBox.h"
#include "EditableGrid.h"
#include "Frm_History.h"
#include "HistoryLab.h"
#include "ScreenHarness.h"
#include "ScreenRoutines.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Fixture over the history laboratory. Each search shows dates as dd-MM-yyyy, and report display
// calls are recorded in display instead of being shown.
class HistoryScreen : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        MakeHistoryLab(db(), paths());
        // The format and the "-" separator give the dates as "02-11-2026" in the DATED column.
        db().Execute(QStringLiteral("UPDATE MasterSetting SET DateFormat = 'dd/MM/yyyy', "
                                    "Seperator = '-'"));
    }

    static void Click(QWidget* screen, const char* button)
    {
        static_cast<QPushButton*>(Control(screen, QLatin1String(button)))->click();
    }
    // Collects one column from row 1 onwards. Data rows start there, so rows() 1 means an empty
    // grid.
    static QStringList Column(ui::EditableGrid* grid, int col)
    {
        QStringList out;
        for (int r = 1; r < grid->rows(); ++r)
            out << grid->cellText(r, col);
        return out;
    }

    // display is declared before installed, so it is built first and destroyed last; installed
    // never refers to a destroyed display.
    HistoryDisplay display;
    report::ScopedReportDisplay installed{display};
};

TEST_P(HistoryScreen, SearchMarkAndCommands)
{
    Frm_History screen(db(), session(), paths());
    std::vector<qint64> opened;
    // The hook records the BookingID the Booking command opens, instead of opening a screen.
    screen.hooks.openBooking = [&](qint64 id) { opened.push_back(id); };
    Show(&screen);
    EXPECT_EQ(screen.windowTitle(), "Patient History ");
    EXPECT_FALSE(Control(&screen, "Cmd_MakeBill")->isVisible());
    EXPECT_FALSE(Control(&screen, "Cmd_Delete")->isVisible());
    QStringList order;
    for (QWidget* w : ui::TabControls(&screen))
        order << w->objectName();
    // The tab order runs through the search fields to Cmd_Search, then the grid and Cmd_Booking.
    EXPECT_EQ(order.mid(0, 10).join(','), "FromDate,ToDate,Patient,Doctor,CrNo,TestCode,"
                                          "DiagnoseCode,Cmd_Search,Grd_History,Cmd_Booking");

    static_cast<ui::DateBox*>(Control(&screen, "FromDate"))->setDate(kHistoryFrom);
    static_cast<ui::DateBox*>(Control(&screen, "ToDate"))->setDate(kHistoryTo);
    QLineEdit* cr = static_cast<QLineEdit*>(Control(&screen, "CrNo"));
    cr->setFocus();
    QTest::keyClicks(cr, QStringLiteral("1a0-0"));
    EXPECT_EQ(cr->text(), "100") << "CR No. takes digits and the point only";
    cr->clear();
    // An apostrophe in the name still lets the search below return its three rows.
    Type(Control(&screen, "Patient"), QStringLiteral("o'neil"));

    // Commands before a search or without a marked row do nothing.
    Click(&screen, "Cmd_Print");
    Click(&screen, "Cmd_Booking");
    Click(&screen, "Cmd_ShowAll"); // no test code
    EXPECT_TRUE(display.calls.empty());
    EXPECT_TRUE(opened.empty());

    // The search fills the grid and leaves the cursor on row 1 in column 7, the "Send to print"
    // column.
    Click(&screen, "Cmd_Search");
    ui::EditableGrid* grid = screen.grid();
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "DATED");
    EXPECT_EQ(grid->horizontalHeaderItem(7)->text(), "Send to print");
    EXPECT_EQ(Column(grid, 1), (QStringList{"02-11-2026", "20-11-2026", "20-11-2026"}));
    EXPECT_EQ(Column(grid, 3), (QStringList{"5", "1", "3"}));
    EXPECT_EQ(grid->gridRow(), 1);
    EXPECT_EQ(grid->gridCol(), 7);
    // With rows found but none marked, Print and Booking still do nothing.
    Click(&screen, "Cmd_Print");
    Click(&screen, "Cmd_Booking");
    EXPECT_TRUE(display.calls.empty());
    EXPECT_TRUE(opened.empty());

    // A click marks its row only; Space marks the current row instead.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(2, 2)).center());
    EXPECT_EQ(Column(grid, 7), (QStringList{"", "", "YES"}));
    // Space on row 1 moves the single mark there and clears the clicked row's.
    grid->setGridCell(1, 7);
    Key(grid, Qt::Key_Space);
    EXPECT_EQ(Column(grid, 7), (QStringList{"YES", "", ""}));

    Click(&screen, "Cmd_Booking");
    // Booking opens the marked row's booking, id 1.
    EXPECT_EQ(opened, std::vector<qint64>{1});
    Click(&screen, "Cmd_Print");
    ASSERT_EQ(display.calls.size(), 1u);
    EXPECT_TRUE(display.calls[0].printed);
    // Printing records one display call marked printed, and sets IsPrinted on booking 1's items.
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID FROM BookingItem WHERE IsPrinted = 1 "
                                  "GROUP BY BookingID")),
              (Table{{"1"}}));

    // Refresh empties the search fields and the grid.
    Click(&screen, "Cmd_Cancel");
    EXPECT_EQ(Text(&screen, "Patient"), "");
    EXPECT_EQ(grid->rows(), 1);
}

TEST_P(HistoryScreen, ResultEntryOpensTheTestHistory)
{
    Frm_History screen(db(), session(), paths());
    Show(&screen);
    // The grid shows one row, and TestCode is filled from the test history.
    screen.ShowPatient(QStringLiteral("O`NEIL MARY"), QStringLiteral("DR. SHARMA"), 20,
                       QDate(2026, 10, 1));
    EXPECT_EQ(Text(&screen, "TestCode"), "SUGAR");
    EXPECT_EQ(Column(screen.grid(), 0), (QStringList{"1"}));
    // ShowAll, now with a test code, displays a text containing 92 and marks the one row YES.
    Click(&screen, "Cmd_ShowAll");
    ASSERT_EQ(display.calls.size(), 1u);
    EXPECT_TRUE(display.calls[0].text.contains("92"));
    EXPECT_EQ(Column(screen.grid(), 7), (QStringList{"YES"}));
}

} // namespace

ZEMLO_SCREEN_TEST(HistoryScreen);
