// The outsourcing master, the receiving list, the day books and the
// voucher screens over their rules, on every engine.
#include "BookingLab.h"
#include "DateBox.h"
#include "EditableGrid.h"
#include "Frm_DayAcReport.h"
#include "Frm_DayRegister.h"
#include "Frm_OutLab.h"
#include "Frm_OutSamplereceving.h"
#include "Frm_Voucher.h"
#include "ScreenHarness.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// kDay is a fixed date, so stored dates compare as exact text; kDay plus 2 days is stored as
// "15/Dec/2026".
class DayBookScreens : public BookingLab
{
protected:
    const QDate kDay{2026, 12, 13};

    // Unlike the centre helper, this clears the editor and uses the harness's Type and Key.
    static void TypeCell(ui::EditableGrid* grid, int row, int col, const QString& text)
    {
        grid->setGridCell(row, col);
        grid->placeEditor();
        grid->editor()->clear();
        Type(grid->editor(), text);
        Key(grid->editor(), Qt::Key_Return);
    }

    // The next voucher number is shown only as placeholder text, while the field itself stays
    // empty.
    static QString Placeholder(const QWidget* screen)
    {
        return qobject_cast<QLineEdit*>(Control(screen, QLatin1String("VoucherNo")))
            ->placeholderText();
    }

    static QString Label(const QWidget* screen, const char* name)
    {
        return qobject_cast<QLabel*>(Control(screen, QLatin1String(name)))->text();
    }
};

TEST_P(DayBookScreens, TheLabMasterOpensAStoredCodeAndSavesItsRateList)
{
    Frm_OutLab s(db(), paths());
    Show(&s);
    // "mega" shows as MEGA, and an unknown code stays in Add mode.
    Type(Control(&s, "OutLabCode"), QStringLiteral("mega"));
    Key(Control(&s, "OutLabCode"), Qt::Key_Return);
    EXPECT_EQ(Text(&s, "OutLabCode"), QStringLiteral("MEGA"));
    EXPECT_EQ(s.Mode(), ui::ScreenMode::Add);
    Type(Control(&s, "OutLabName"), QStringLiteral("mega labs"));
    TypeCell(s.grid(), 1, 1, QStringLiteral("cbc"));
    TypeCell(s.grid(), 1, 3, QStringLiteral("150"));
    // The duplicate CBC in row 2 is refused and LFT is typed in its place. LFT is given no rate,
    // yet it is stored with 250, and the name is stored title-cased as "Mega Labs".
    TypeCell(s.grid(), 2, 1, QStringLiteral("CBC"));
    EXPECT_TRUE(prompter().texts().contains("Test all ready in List"));
    TypeCell(s.grid(), 2, 1, QStringLiteral("LFT"));
    ASSERT_TRUE(s.Save()) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(Rows("SELECT OutLabCode, OutLabName, RateType FROM OutsourceLab"),
              (Table{{"MEGA", "Mega Labs", "No"}}));
    EXPECT_EQ(Rows("SELECT TestCode, Rate FROM OutsourceLabRate ORDER BY TestCode"),
              (Table{{"CBC", "150"}, {"LFT", "250"}}));

    // Mixed-case "Mega" finds the stored lab and opens it in Edit mode with its rate list.
    Type(Control(&s, "OutLabCode"), QStringLiteral("Mega"));
    Key(Control(&s, "OutLabCode"), Qt::Key_Return);
    EXPECT_EQ(s.Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(Text(&s, "OutLabName"), QStringLiteral("Mega Labs"));
    EXPECT_EQ(s.grid()->cellText(2, 1), QStringLiteral("LFT"));
}

TEST_P(DayBookScreens, ReceivingMarksTheClickedRows)
{
    // The laboratory is saved with three catalogue tests, and a booking outsources all three to
    // it.
    OutLabEntry lab{0, "A", "Alpha", false, 0, {}, {}, {}, {}, {}};
    for (const char* code : {"CBC", "LFT", "GLU"})
        lab.rates.push_back(*CatalogueTest(db(), QLatin1String(code)));
    ASSERT_TRUE(SaveOutLab(db(), prompter(), lab).saved);
    auto b = NewBooking();
    b->entry().patient = QStringLiteral("SENT OUT");
    std::vector<OutsourcedTest> tests;
    for (const char* code : {"CBC", "LFT", "GLU"})
        tests.push_back(*OutLabTest(db(), lab.id, QLatin1String(code)));
    b->ApplyOutsourcing(lab.id, tests);
    ASSERT_TRUE(b->Save().saved);

    Frm_OutSamplereceving s(db());
    Show(&s);
    EXPECT_GE(Control(&s, "OutLabName")->width(), 260); // a full laboratory name fits
    // No visit falls on the next day, so choosing the lab reports "No Record found".
    s.SetVisitDate(kDay.addDays(1));
    s.ChooseLab(lab.id);
    EXPECT_EQ(prompter().texts().value(0), QStringLiteral("No Record found"));
    s.SetVisitDate(kDay);
    s.SetReceivingDate(kDay.addDays(2));
    s.ChooseLab(lab.id);
    // Four rows means the header plus the three outsourced tests.
    ASSERT_EQ(s.grid()->rows(), 4);
    // Rows 1 and 3 (CBC and GLU) are marked, and column 8 shows "YES".
    s.ToggleMark(1);
    s.ToggleMark(3);
    EXPECT_EQ(s.grid()->cellText(3, 8), QStringLiteral("YES"));
    // Receive stores IsOk 1 and the receiving date only for the marked rows. It then reloads with
    // just the unreceived LFT, which is why the grid has 2 rows.
    s.Receive();
    EXPECT_EQ(Rows("SELECT TestCode, IsOk, SampleReceivingDate FROM OutsourceItem ORDER BY "
                   "ItemOrder"),
              (Table{{"CBC", "1", "15/Dec/2026"}, {"LFT", "0", ""}, {"GLU", "1", "15/Dec/2026"}}));
    ASSERT_EQ(s.grid()->rows(), 2); // the one still pending
    EXPECT_EQ(s.grid()->cellText(1, 7), QStringLiteral("LFT"));
}

// An empty day shows an empty grid and a zero total, not the last day's.
TEST_P(DayBookScreens, TheDayRegisterOfAnEmptyDayTotalsZero)
{
    // The CBC and LFT visit totals 350.00.
    Book({"CBC", "LFT"}, kDay, "LAB", "ONE");
    Frm_DayRegister s(db());
    Show(&s);
    s.SetDate(kDay);
    s.Reload();
    EXPECT_EQ(s.grid()->cellText(1, 2), QStringLiteral("ONE"));
    EXPECT_EQ(Label(&s, "Lbl_Amount"), QStringLiteral("Total Amount (Rs.) : 350.00"));
    // Enter on Dated reloads the grid without calling Reload. The empty day leaves only the header
    // row and resets the total, instead of keeping 350.00.
    s.SetDate(kDay.addDays(1));
    Key(Control(&s, "Dated"), Qt::Key_Return);
    EXPECT_EQ(s.grid()->rows(), 1);
    EXPECT_EQ(Label(&s, "Lbl_Amount"), QStringLiteral("Total Amount (Rs.) : 0.00"));
}

TEST_P(DayBookScreens, TheDayAccountMarksSavesAndCancelPrintsNothing)
{
    Book({"CBC"}, kDay, "LAB", "ONE");
    Book({"LFT"}, kDay, "LAB", "TWO");
    Frm_DayAcReport s(db(), paths());
    Show(&s);
    s.SetDate(kDay);
    s.Reload();
    // Row 2 loads already marked, and toggling it clears the mark. The amount label then reads
    // 100.00.
    EXPECT_EQ(s.grid()->cellText(2, 11), QStringLiteral("YES"));
    s.ToggleMark(2);
    EXPECT_EQ(s.grid()->cellText(2, 11), QString());
    EXPECT_TRUE(Label(&s, "Lbl_Amount").startsWith("Amount : 100.00      | Net : 100.00"));
    // A failed save keeps the marks as the operator left them.
    db().FailNthStatement(2);
    s.SaveList();
    db().FailNthStatement(0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM DayAcReport"), (Table{{"0"}}));
    EXPECT_EQ(s.grid()->cellText(2, 11), QString());
    s.SaveList();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM DayAcReport"), (Table{{"1"}}));
    prompter().clear();
    // Cancel answers the print-or-screen question, and nothing further is prompted.
    prompter().answerNext(Answer::Cancel);
    s.Show(true);
    EXPECT_EQ(prompter().texts(), QStringList{" Click Yes  :- Print \r\n Click No   :- Screen   "});
}

TEST_P(DayBookScreens, AVoucherIsTypedTotalledAndSaved)
{
    Frm_Voucher s(db(), paths());
    Show(&s);
    // The field is empty with "001" as its placeholder. 100 plus 50.50 makes 150.50 in the
    // read-only total, stored numerically as 150.5.
    EXPECT_EQ(Text(&s, "VoucherNo"), QString());
    EXPECT_EQ(Placeholder(&s), QStringLiteral("001"));
    qobject_cast<ui::DateBox*>(Control(&s, "Dated"))->setDate(kDay);
    TypeCell(s.grid(), 1, 1, QStringLiteral("Courier"));
    TypeCell(s.grid(), 1, 2, QStringLiteral("100"));
    TypeCell(s.grid(), 2, 1, QStringLiteral("Tea"));
    TypeCell(s.grid(), 2, 2, QStringLiteral("50.50"));
    EXPECT_EQ(Text(&s, "TotalAmount"), QStringLiteral("150.50"));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(Control(&s, "TotalAmount"))->isReadOnly());
    ASSERT_TRUE(s.Save()) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(
        Rows("SELECT VoucherNo, Sno, Particular, Amount, TotalAmount FROM Voucher ORDER "
             "BY Sno"),
        (Table{{"001", "1", "Courier", "100", "150.5"}, {"001", "2", "Tea", "50.5", "150.5"}}));
    // After the save the field is empty again and the placeholder moves on to "002".
    EXPECT_EQ(Text(&s, "VoucherNo"), QString());
    EXPECT_EQ(Placeholder(&s), QStringLiteral("002"));
}

// Two workstations open the screen on the same next number: each save
// draws its own, unless one was typed.
TEST_P(DayBookScreens, TwoScreensSavingVouchersStoreDifferentNumbers)
{
    // Both screens show "001". The second save draws "002" instead of reusing its placeholder, and
    // a typed "A-7" is stored as typed.
    Frm_Voucher first(db(), paths()), second(db(), paths());
    for (Frm_Voucher* s : {&first, &second}) {
        Show(s);
        EXPECT_EQ(Placeholder(s), QStringLiteral("001"));
        TypeCell(s->grid(), 1, 1, QStringLiteral("Tea"));
        TypeCell(s->grid(), 1, 2, QStringLiteral("10"));
    }
    ASSERT_TRUE(first.Save()) << prompter().texts().join('|').toStdString();
    ASSERT_TRUE(second.Save()) << prompter().texts().join('|').toStdString();
    Type(Control(&first, "VoucherNo"), QStringLiteral("A-7"));
    TypeCell(first.grid(), 1, 1, QStringLiteral("Post"));
    TypeCell(first.grid(), 1, 2, QStringLiteral("5"));
    ASSERT_TRUE(first.Save()) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(Rows("SELECT VoucherID, VoucherNo FROM Voucher ORDER BY VoucherID"),
              (Table{{"1", "001"}, {"2", "002"}, {"3", "A-7"}}));
}

// An amount that reads as none is refused by its line, never stored as 0;
// a middle line can be taken out.
TEST_P(DayBookScreens, AVoucherLineIsRefusedForItsAmountOrTakenOut)
{
    Frm_Voucher s(db(), paths());
    Show(&s);
    qobject_cast<ui::DateBox*>(Control(&s, "Dated"))->setDate(kDay);
    TypeCell(s.grid(), 1, 1, QStringLiteral("Courier"));
    TypeCell(s.grid(), 1, 2, QStringLiteral("100"));
    TypeCell(s.grid(), 2, 1, QStringLiteral("Tea"));
    // "50.505" has three decimals and is refused with its line number. Nothing is stored, not even
    // the valid lines.
    TypeCell(s.grid(), 2, 2, QStringLiteral("50.505"));
    TypeCell(s.grid(), 3, 1, QStringLiteral("Post"));
    TypeCell(s.grid(), 3, 2, QStringLiteral("5"));
    prompter().clear();
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(prompter().texts().value(0),
              QStringLiteral("Line 2: \"50.505\" is not an amount (rupees and at most two "
                             "decimals)"));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Voucher"), (Table{{"0"}}));

    // Deleting row 2 (Tea) leaves 100 plus 5, so the total is 105.00, and the remaining lines are
    // numbered 1 and 2.
    s.grid()->setGridCell(2, 1);
    s.DeleteRow();
    EXPECT_EQ(Text(&s, "TotalAmount"), QStringLiteral("105.00"));
    ASSERT_TRUE(s.Save()) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(Rows("SELECT Sno, Particular, Amount, TotalAmount FROM Voucher ORDER BY Sno"),
              (Table{{"1", "Courier", "100", "105"}, {"2", "Post", "5", "105"}}));
}

// Instantiates the fixture's parameterised tests.
ZEMLO_LAB_TEST(DayBookScreens);

} // namespace
