// The "Workload" screen through its widgets: the day of its clock on
// opening, clicks that mark rows and move the totals, Select and Find from
// the buttons, the buttons that hand the current visit on, the refusals
// (Delete by a user other than Admin, Receipt without the right), the
// e-mail hook and the day reports of "KORVEL SETTING".
#include "Frm_WorkLoad.h"
#include "ListingPrint.h"
#include "ScreenHarness.h"

#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace zemlo;
using namespace zemlo::reporting;
using namespace zemlo::test;

namespace {

const QDate kDay{2026, 11, 10};

class WorkLoadScreen : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        int regNo = 0;
        for (const auto& [name, amount, ok] :
             {std::tuple{"ASHA", 500, 1}, std::tuple{"BABU", 300, 0},
              std::tuple{"CABIR", 200, 0}}) {
            ++regNo;
            db().Execute(
                QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, RegNo, "
                               "Patient, AgeYear, Sex, CentreCode, Amount) "
                               "VALUES (?, ?, ?, ?, ?, 40, 'F', 'LAB', ?)"),
                {regNo, regNo, db().Bindable(kDay), regNo, QLatin1String(name), amount});
            db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, TestID, TestCode, "
                                        "IsOk, IsPrinted) VALUES (?, 1, 'CBC', ?, 0)"),
                         {regNo, ok});
            db().Execute(QStringLiteral("INSERT INTO PatientTest (BookingID, TestsInitial) "
                                        "VALUES (?, 'CBC')"),
                         {regNo});
        }
        db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptCode, ReceiptNo, paid, "
                                    "DiscountAmount, IsCancel) VALUES (1, 'R1', 1, 300, 50, 0)"));
    }

    std::unique_ptr<Frm_WorkLoad> Open()
    {
        auto screen = std::make_unique<Frm_WorkLoad>(db(), session(), paths());
        screen->SetClock([] { return kDay; });
        zemlo::test::Show(screen.get());
        return screen;
    }

    void Click(Frm_WorkLoad* screen, const char* button)
    {
        QTest::mouseClick(static_cast<QPushButton*>(Control(screen, QLatin1String(button))),
                          Qt::LeftButton);
    }

    void ClickCell(Frm_WorkLoad* screen, int row, int column)
    {
        QTableView* grid = screen->Grid();
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QString Total(Frm_WorkLoad* screen, int column)
    {
        auto* totals = static_cast<QTableWidget*>(Control(screen, "Grd_Total"));
        return totals->item(0, column) ? totals->item(0, column)->text() : QString();
    }
};

TEST_P(WorkLoadScreen, ShowsTheDayAndMarksRowsByClicks)
{
    auto screen = Open();
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Workload"));
    QTableView* grid = screen->Grid();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    const QModelIndex first = grid->model()->index(0, kWorkBalance);
    EXPECT_EQ(first.data().toString(), QStringLiteral("150.00"));
    // A complete visit not yet printed: its patient in red on light orange.
    EXPECT_EQ(grid->model()->index(0, kWorkPatient).data(Qt::BackgroundRole).value<QColor>(),
              QColor(255, 212, 161));
    EXPECT_TRUE(grid->isColumnHidden(kWorkBookingId));
    EXPECT_EQ(Total(screen.get(), kWorkAmt), QStringLiteral("0.00")); // nothing marked

    ClickCell(screen.get(), 1, kWorkPatient);
    EXPECT_EQ(grid->model()->index(1, kWorkCalculate).data().toString(), QStringLiteral("Yes"));
    EXPECT_EQ(Total(screen.get(), kWorkAmt), QStringLiteral("300.00"));
    EXPECT_EQ(Text(screen.get(), "Lbl_Total"),
              QStringLiteral("Amt:- 300.00  | Dis:- 0.00   | Net:- 300.00   | Paid:- 0.00 | "
                             "Bal:- 300.00 "));
    ClickCell(screen.get(), 2, kWorkDrAcc);
    EXPECT_EQ(grid->model()->index(2, kWorkDrAcc).data().toString(), QStringLiteral("Yes"));
    EXPECT_EQ(grid->model()->index(2, kWorkCalculate).data().toString(), QString());

    // Select on the third row toggles rows 1 to 3.
    screen->SetCurrent(2, kWorkPatient);
    Click(screen.get(), "Cmd_Select");
    QStringList marks;
    for (int r = 0; r < 3; ++r)
        marks << grid->model()->index(r, kWorkCalculate).data().toString();
    EXPECT_EQ(marks, (QStringList{"Yes", "", "Yes"}));
    EXPECT_TRUE(Text(screen.get(), "Lbl_Total").startsWith(QStringLiteral("Amount : 700.00")));
    // The totals keep their look after Select: right-aligned under the
    // money columns, and bold.
    {
        auto* totals = static_cast<QTableWidget*>(Control(screen.get(), "Grd_Total"));
        const QTableWidgetItem* amount = totals->item(0, kWorkAmt);
        ASSERT_TRUE(amount);
        EXPECT_EQ(amount->text(), QStringLiteral("700.00"));
        EXPECT_TRUE(amount->textAlignment() & Qt::AlignRight);
        EXPECT_TRUE(amount->font().bold());
    }

    // Find "ab" in the patient column: BABU and CABIR to the top.
    screen->SetCurrent(0, kWorkPatient);
    Type(Control(screen.get(), "Txt_Find"), QStringLiteral("ab"));
    Key(Control(screen.get(), "Txt_Find"), Qt::Key_Return);
    EXPECT_EQ(grid->model()->index(0, kWorkRegNo).data().toString(), QStringLiteral("2"));
    EXPECT_EQ(grid->model()->index(1, kWorkRegNo).data().toString(), QStringLiteral("3"));
    EXPECT_TRUE(grid->model()->index(0, kWorkPatient).data(Qt::FontRole).value<QFont>().bold());

    // A day without visits: only the headings, and no totals left behind.
    auto* date = static_cast<QDateEdit*>(Control(screen.get(), "DTPicker1"));
    date->setDate(kDay.addDays(1));
    Click(screen.get(), "Cmd_Show");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(Total(screen.get(), kWorkAmt), QString());
    EXPECT_EQ(Text(screen.get(), "Lbl_Total"), QString());
}

// The side listing prints every figure whole, however large, and every
// heading: a cut amount reads as another amount.
TEST_P(WorkLoadScreen, SideListingKeepsAmountsAndHeadingsWhole)
{
    db().Execute(QStringLiteral("UPDATE Booking SET Amount = 12345678.9 WHERE BookingID = 2"));
    db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptCode, ReceiptNo, paid, "
                                "DiscountAmount, IsCancel) VALUES (2, 'R2', 2, 1234567.5, "
                                "1234.25, 0)"));
    QStringList lines;
    const ui::ListingPrinter previous = ui::InstallListingPrinter([&](const ui::ListingRequest& r) {
        lines = r.lines;
        return true;
    });
    auto screen = Open();
    Click(screen.get(), "Cmd_PrintList");
    ui::InstallListingPrinter(previous);
    ASSERT_EQ(lines.size(), 6);
    for (const char* heading : {"Balance", "Paid", "Net", "Dis.", "Amt"})
        EXPECT_TRUE(lines[2].contains(QLatin1String(heading))) << heading;
    const QStringList babu = lines[4].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const char* figure :
         {"12345678.90", "1234.25", "12344444.65", "1234567.50", "11109877.15"})
        EXPECT_TRUE(babu.contains(QLatin1String(figure)))
            << figure << " in " << lines[4].toStdString();
}

TEST_P(WorkLoadScreen, ButtonsHandTheCurrentVisitOnOrRefuse)
{
    auto screen = Open();
    qint64 opened = 0;
    screen->hooks.openBooking = [&](qint64 id) { opened = id; };
    screen->SetCurrent(1, kWorkPatient);
    Click(screen.get(), "Cmd_Booking");
    EXPECT_EQ(opened, 2);

    // Print only for a complete visit.
    qint64 printed = 0;
    screen->hooks.printReport = [&](qint64 id) { printed = id; };
    Click(screen.get(), "Cmd_Print");
    EXPECT_EQ(printed, 0);
    screen->SetCurrent(0, kWorkPatient);
    Click(screen.get(), "Cmd_Print");
    EXPECT_EQ(printed, 1);

    // E-mail is a hook until the mail layer is there.
    Click(screen.get(), "Cmd_Email");
    EXPECT_EQ(prompter().texts().back(), kMailNotAvailable);

    session().UserCode = QStringLiteral("RAVI");
    screen->hooks.deleteVisit = [](qint64) {
        ADD_FAILURE() << "deleted by a user other than Admin";
        return false;
    };
    Click(screen.get(), "Cmd_Delete");
    EXPECT_EQ(prompter().texts().back(), kWorkOnlyAdminDeletes);

    // Receipt without the right: refused by the rights rules, button off.
    bool receipt = false;
    screen->hooks.openReceipt = [&](qint64, const QDate&, qint64, const QString&, double) {
        receipt = true;
    };
    Click(screen.get(), "Cmd_Receipt");
    EXPECT_FALSE(receipt);
    EXPECT_FALSE(Control(screen.get(), "Cmd_Receipt")->isEnabled());
    EXPECT_TRUE(prompter().texts().back().contains(QLatin1String("Receipt")));
}

TEST_P(WorkLoadScreen, DayReportsOnlyWithKorvelSetting)
{
    {
        auto plain = Open();
        EXPECT_EQ(plain->findChild<QPushButton*>(QStringLiteral("Cmd_DaySlip")), nullptr);
    }
    session().Settings.Set(QStringLiteral("KORVEL SETTING"), 1);
    auto screen = Open();
    QStringList shown;
    screen->hooks.showReport = [&](const QString& name, const report::ReportData& rows,
                                   const QHash<QString, QString>&) {
        shown << QStringLiteral("%1 %2").arg(name).arg(rows.size());
    };
    screen->SetCurrent(1, kWorkPatient);
    Click(screen.get(), "Cmd_DaySlip");
    Click(screen.get(), "Cmd_Summary");
    // From the current visit on: visits 2 and 3; one test code among them.
    EXPECT_EQ(shown, (QStringList{"DayWorkingSlip 2", "TestwisePatientSummery 1"}));
}

// Back from another child window, the day is read again: a visit booked
// meanwhile shows, and the marks of before are gone.
TEST_P(WorkLoadScreen, ComingBackFromAnotherWindowReadsTheDayAgain)
{
    QMdiArea area;
    area.resize(1400, 900);
    auto* screen = new Frm_WorkLoad(db(), session(), paths());
    screen->SetClock([] { return kDay; });
    QMdiSubWindow* ours = area.addSubWindow(screen);
    QMdiSubWindow* other = area.addSubWindow(new QWidget);
    zemlo::test::Show(&area);
    ours->show();
    other->show();
    area.setActiveSubWindow(ours);
    screen->SetCurrent(0, kWorkPatient);
    screen->SelectToCurrent();
    ASSERT_TRUE(screen->Summary().Rows()[0].calculate);

    area.setActiveSubWindow(other);
    db().Execute(
        QStringLiteral("INSERT INTO Booking (BookingID, Dated, RegNo, Patient, CentreCode, "
                       "Amount) VALUES (9, ?, 9, 'NEW', 'LAB', 100)"),
        {db().Bindable(kDay)});
    area.setActiveSubWindow(ours);
    EXPECT_EQ(screen->Grid()->model()->rowCount(), 4);
    EXPECT_FALSE(screen->Summary().Rows()[0].calculate);
}

ZEMLO_SCREEN_TEST(WorkLoadScreen);

} // namespace
