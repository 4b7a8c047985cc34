// The doctor account screens through their widgets on the laboratory of
// DoctorLab.h, on every engine: each screen's main path and a refusal.
#include "DateBox.h"
#include "DoctorLab.h"
#include "EditableGrid.h"
#include "Frm_Browse.h"
#include "Frm_DoctorBilling.h"
#include "Frm_DoctorPatient.h"
#include "Frm_DrBillNavi.h"
#include "Frm_DrBillPayRec.h"
#include "GridPreview.h"
#include "LookupListModel.h"
#include "Period.h"
#include "PrintService.h"
#include "ReportData.h"
#include "ScreenHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace zemlo;
using namespace zemlo::doctoraccounts;
using namespace zemlo::test;

namespace {

// The same laboratory rows on a screen fixture. Report requests are collected in m_reports instead
// of being rendered.
class DoctorScreens : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The rows go in after the base set-up, which provides db().
        DoctorLabRows(db()).Fill();
    }
    static QDate Day(int month, int day) { return DoctorLabRows::Day(month, day); }

    // The screen's period set to January and February, its reports taken.
    template <typename Screen> void Prepare(Screen* screen, const char* from, const char* to)
    {
        // The hook is set before Show, so a report asked for at any point is caught. Returning
        // true tells the screen that the report ran.
        screen->runReport = [this](const reporting::ReportRequest& r) {
            m_reports.push_back(r);
            return true;
        };
        Show(screen);
        // The two date boxes are named differently on each screen, so the caller passes their
        // names.
        static_cast<ui::DateBox*>(Control(screen, QString::fromLatin1(from)))->setDate(Day(1, 1));
        static_cast<ui::DateBox*>(Control(screen, QString::fromLatin1(to)))->setDate(Day(2, 28));
    }
    static void Click(QWidget* screen, const char* button)
    {
        static_cast<QPushButton*>(Control(screen, QString::fromLatin1(button)))->click();
    }
    QString LastMessage()
    {
        // An empty QString when nothing has been prompted yet, so last() is never called on an
        // empty list.
        return prompter().texts().isEmpty() ? QString() : prompter().texts().last();
    }

    // A report query's values of one column, run the way the renderer runs it.
    QStringList ReportColumn(const QString& query, const char* field)
    {
        // Runs the query the same way DoctorReports::Run does and reads the column the same way.
        const report::ReportData data =
            report::RunReportQuery(db(), report::ParseReportQuery(db(), query));
        const int c = data.FieldIndex(QString::fromLatin1(field));
        EXPECT_GE(c, 0) << field;
        QStringList values;
        for (int r = 0; r < data.size(); ++r)
            values << QString::number(data.Value(r, c).toDouble());
        return values;
    }

    // Every report request, in the order the screen asked for them.
    std::vector<reporting::ReportRequest> m_reports;
};

} // namespace

TEST_P(DoctorScreens, VoucherScreenPaysAVisitOnce)
{
    Frm_DrBillPayRec screen(db(), paths(), QStringLiteral("Payment"));
    Prepare(&screen, "FDate", "TDate");
    EXPECT_EQ(Text(&screen, "PatientType"), QStringLiteral("Referred"));
    // On a Payment screen, voucher type index 0 switches the patient type to Bill and index 1 back
    // to Referred.
    auto* type = static_cast<QComboBox*>(Control(&screen, "VouType"));
    type->setCurrentIndex(0);
    emit type->activated(0);
    EXPECT_EQ(Text(&screen, "PatientType"), QStringLiteral("Bill"));
    type->setCurrentIndex(1);
    emit type->activated(1);
    EXPECT_EQ(Text(&screen, "PatientType"), QStringLiteral("Referred"));

    // Return on the to-date loads doctor 3's Referred visits. Row 1 is visit 5: DrAmt 20 (column
    // 9), LabAmt 360 (column 10), and clicking column 11 ticks it.
    screen.ChooseDoctor(3, QStringLiteral("Dr B Rao"));
    Key(Control(&screen, "TDate"), Qt::Key_Return); // loads the list
    ui::EditableGrid* grid = screen.grid();
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->cellText(1, 9), QStringLiteral("20.00"));
    EXPECT_EQ(grid->cellText(1, 10), QStringLiteral("360.00"));
    screen.ClickCell(1, 11);
    EXPECT_EQ(grid->cellText(1, 11), QStringLiteral("YES"));
    // A laboratory share typed is kept; the figures saved are the lines',
    // never read back from what a cell shows.
    screen.ClickCell(1, 10);
    ASSERT_TRUE(grid->editorVisible());
    grid->editor()->setText(QStringLiteral("350.5"));
    Key(grid->editor(), Qt::Key_Return);
    EXPECT_EQ(grid->cellText(1, 10), QStringLiteral("350.50"));
    grid->setCellText(1, 9, QStringLiteral("999"));
    Click(&screen, "Cmd_Save");
    EXPECT_EQ(LastMessage(), QStringLiteral("Save Records in Doctor Account "));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DrBillPayRecNo, BookingID, DrAmt, LabAmt FROM "
                                  "DrBillPayRec")),
              (Table{{"1", "5", "20", "350.5"}}));
    // Visit 5 is already in voucher 1, so the second save writes nothing and names the patient.
    Click(&screen, "Cmd_Save"); // again: nothing more, and it says so
    EXPECT_EQ(LastMessage(), QStringLiteral("Nothing was saved: already in a voucher, or not this "
                                            "doctor's visit: Patient 5 (visit 5)"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM DrBillPayRec")), (Table{{"1"}}));
    Click(&screen, "Cmd_Screen");
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].name, QStringLiteral("DoctorVoucher"));

    // Refresh moves the voucher number on to 2 and leaves no doctor chosen, so both save and print
    // refuse.
    Click(&screen, "Cmd_Refresh");
    EXPECT_EQ(Text(&screen, "DrBillPayRecNo"), QStringLiteral("2"));
    Click(&screen, "Cmd_Save");
    EXPECT_EQ(LastMessage(), QStringLiteral(" This Doctor Not Exist\nSelect valid Doctor"));
    Click(&screen, "Cmd_Print");
    EXPECT_EQ(LastMessage(), QStringLiteral("Please Select Doctor"));
}

TEST_P(DoctorScreens, NavigatorStatementsAndGuardedCommands)
{
    Frm_DrBillNavi screen(db(), paths(), QStringLiteral("ZEMLO"), QStringLiteral("Admin"));
    Prepare(&screen, "FDate", "ToDate");
    Click(&screen, "Cmd_Show");
    QTableWidget* doctors = screen.doctorGrid();
    // The three doctors are listed, the two namesakes as separate rows sharing the name in column
    // 2. Clicking column 3 marks doctor 1.
    ASSERT_EQ(doctors->rowCount(), 3);
    EXPECT_EQ(doctors->item(0, 2)->text(), doctors->item(1, 2)->text()); // namesakes, two lines
    emit doctors->cellClicked(0, 3);
    EXPECT_EQ(doctors->item(0, 3)->text(), QStringLiteral("True"));
    Click(&screen, "Cmd_DrBilling");
    ui::EditableGrid* grid = screen.statementGrid();
    ASSERT_EQ(grid->rows(), 3);
    // Row 1 is visit 1, with a padded serial and a dd/mm/yyyy date. Column 7 holds the doctor's
    // discount: 100 on visit 1, 0 on visit 2, whose 50 the lab bore. Visit 2's net is 450.
    EXPECT_EQ(grid->cellText(1, 0), QStringLiteral(" 1"));
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("31/01/2026"));
    EXPECT_EQ(grid->cellText(1, 7), QStringLiteral("100.00")); // the doctor's discount
    EXPECT_EQ(grid->cellText(2, 7), QStringLiteral("0.00"));
    EXPECT_EQ(grid->cellText(2, 8), QStringLiteral("450.00"));
    EXPECT_EQ(grid->cellText(1, 11), QStringLiteral("100.00"));
    // The totals label sums the doctor's share, 100+100=200.
    EXPECT_TRUE(Text(&screen, "Lbl_Amount").contains(QStringLiteral("DrAmt : 200.00")));

    auto* type = static_cast<QComboBox*>(Control(&screen, "PatientType"));
    type->setCurrentText(QStringLiteral("Bill"));
    // Choosing Bill reruns the statement, which leaves only visit 2's line. A cell must be current
    // before Print sends the report.
    emit type->activated(2);
    EXPECT_EQ(grid->rows(), 2);
    grid->setGridCell(1, 1);
    Click(&screen, "Cmd_Print");
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].name, QStringLiteral("NaviDoctorBilling"));

    Click(&screen, "Cmd_DoctorCollect");
    // The collection line shows the doctor code in brackets, so A1 and A2 can be told apart.
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("Dr A Sharma  (A1)")); // namesakes told apart

    // Refusals: a blank date, the doctor box while the list is shown, a
    // password not confirmed.
    static_cast<ui::DateBox*>(Control(&screen, "ToDate"))->setDate(QDate());
    // An empty to-date stops the summary with the to-date message.
    Click(&screen, "Cmd_DrSummary");
    EXPECT_EQ(LastMessage(), QStringLiteral("To Date Cannot Be Blank."));
    Key(Control(&screen, "Doctor"), Qt::Key_F1);
    EXPECT_EQ(LastMessage(), QStringLiteral("Please Uncheck Show Dr. List.....???"));
    QStringList opened;
    bool confirm = false;
    // Both hooks replace the password dialog and the opening of another screen. While confirm is
    // false, PayBill opens nothing. Once it is true, each command opens its target in turn.
    screen.confirmPassword = [&confirm] { return confirm; };
    screen.openTarget = [&opened](const QString& target) { opened << target; };
    Click(&screen, "Cmd_PayBill");
    EXPECT_TRUE(opened.isEmpty());
    confirm = true;
    Click(&screen, "Cmd_Reffer");
    Click(&screen, "Cmd_Modify");
    EXPECT_EQ(opened, (QStringList{"Payment", "DoctorPatient"}));
}

TEST_P(DoctorScreens, NavigatorListsTheAccountOfTheDoctorPicked)
{
    // A category stored twice, as a laboratory's rows from before the
    // categories were kept unique by an index may hold it: listed once.
    db().Execute(QStringLiteral("DROP INDEX ux_Compliment_CompCategory"));
    for (const auto& [id, category] :
         {std::pair{1, "Surgeon"}, std::pair{2, "Surgeon"}, std::pair{3, "Clinic"}})
        db().Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory, CompValue) "
                                    "VALUES (?, ?, 10)"),
                     {id, QString::fromLatin1(category)});
    Frm_DrBillNavi screen(db(), paths(), QStringLiteral("ZEMLO"), QStringLiteral("Admin"));
    Prepare(&screen, "FDate", "ToDate");
    auto* caseType = static_cast<QComboBox*>(Control(&screen, "Cmb_CaseType"));
    QStringList categories;
    for (int i = 0; i < caseType->count(); ++i)
        categories << caseType->itemText(i);
    categories.sort();
    EXPECT_EQ(categories, (QStringList{"Clinic", "Surgeon"}));
    EXPECT_NE(Control(&screen, "Txt_CompPer"), nullptr);

    Click(&screen, "Cmd_Show");
    QTableWidget* doctors = screen.doctorGrid();
    ASSERT_EQ(doctors->rowCount(), 3);
    auto* unsaved = static_cast<QRadioButton*>(Control(&screen, "Opt_UnSaved"));
    auto* saved = static_cast<QRadioButton*>(Control(&screen, "Opt_Saved"));
    ui::EditableGrid* grid = screen.statementGrid();

    // The namesake (doctor 2) is told apart by the line picked.
    emit doctors->cellClicked(1, 2);
    unsaved->click();
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->cellText(1, 2), QStringLiteral("3"));
    EXPECT_EQ(grid->cellText(1, 10), QStringLiteral("80.00"));

    // Doctor 1's unsaved list has visits 1 and 2, but not visit 4. Visit 1 shows discount 100 by
    // Doctor, DrAmt 100 and LabAmt 800. Visit 2 shows LabAmt 350.
    emit doctors->cellClicked(0, 2);
    unsaved->click();
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->cellText(1, 2), QStringLiteral("1"));
    EXPECT_EQ(grid->cellText(1, 6), QStringLiteral("100.00"));
    EXPECT_EQ(grid->cellText(1, 7), QStringLiteral("Doctor"));
    EXPECT_EQ(grid->cellText(1, 10), QStringLiteral("100.00"));
    EXPECT_EQ(grid->cellText(1, 11), QStringLiteral("800.00"));
    EXPECT_EQ(grid->cellText(2, 11), QStringLiteral("350.00"));

    // Visit 2 settled with an edited doctor amount: the saved list shows
    // the stored figure, the unsettled list no longer has it.
    std::vector<AccountLine> lines = DoctorAccounts::Unsettled(db(), 1, Day(2, 1), Day(2, 1));
    ASSERT_EQ(lines.size(), 1u);
    lines[0].ticked = true;
    lines[0].drAmt = Money::FromRupees(90);
    lines[0].labAmt = Money::FromRupees(360);
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, lines));
    unsaved->click();
    EXPECT_EQ(grid->rows(), 2);
    saved->click();
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->cellText(1, 0), QStringLiteral(" 1"));
    EXPECT_EQ(grid->cellText(1, 2), QStringLiteral("2"));
    EXPECT_EQ(grid->cellText(1, 10), QStringLiteral("90.00"));
    EXPECT_TRUE(Text(&screen, "Lbl_Amount").contains(QStringLiteral("DrAmt : 90.00")));

    // No doctor: nothing is listed.
    Click(&screen, "Cmd_Refresh");
    saved->click();
    EXPECT_EQ(grid->rows(), 1);
}

TEST_P(DoctorScreens, GridEditorsMoveOverTheirColumns)
{
    // Where the editor stands after each step, and whether it can change
    // the cell there (false: shown read-only, or hidden when the column is -1).
    struct Step
    {
        std::function<void(ui::EditableGrid*)> act;
        int col;
        bool changes;
    };
    // Takes the grid's row number, as cellText uses it, and emits the signal's row one lower.
    auto click = [](int row, int col) {
        return [row, col](ui::EditableGrid* g) { emit g->cellClicked(row - 1, col); };
    };
    auto key = [](Qt::Key k) { return [k](ui::EditableGrid* g) { Key(g->editor(), k); }; };
    auto walk = [](ui::EditableGrid* grid, const std::vector<Step>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            steps[i].act(grid);
            SCOPED_TRACE(testing::Message() << "step " << i);
            // After each step the editor is checked three ways: shown or hidden, on which column,
            // and editable or read-only.
            EXPECT_EQ(grid->editorVisible(), steps[i].col >= 0);
            if (steps[i].col >= 0) {
                EXPECT_EQ(grid->gridCol(), steps[i].col);
                EXPECT_EQ(!grid->editor()->isReadOnly(), steps[i].changes);
            }
        }
    };

    Frm_DoctorPatient account(db(), paths());
    Prepare(&account, "FDate", "ToDate");
    // Doctor 1's unsettled visits. Return moves 5 to 6 (read-only) and then to 8, skipping 7.
    // Escape steps back to 6. Clicking column 6, row 2 or column 12 opens nothing.
    account.ChooseDoctor(1);
    ASSERT_EQ(account.grid()->rows(), 3);
    // Enter and Esc over 4,5,6,8,9,10,11; "By" (6) only shown; no editor on
    // the last row nor on a text column.
    walk(account.grid(), {{click(1, 5), 5, true},
                          {key(Qt::Key_Return), 6, false},
                          {key(Qt::Key_Return), 8, true},
                          {key(Qt::Key_Escape), 6, false},
                          {click(1, 6), -1, false},
                          {click(2, 5), -1, false},
                          {click(1, 12), -1, false}});
    // The read-only editor that passed over "By" changed nothing.
    EXPECT_EQ(account.grid()->cellText(1, 6), QStringLiteral("Doctor")); // untouched

    Frm_DrBillPayRec voucher(db(), paths(), QStringLiteral("Payment"));
    Prepare(&voucher, "FDate", "TDate");
    // Doctor 3's Payment list. A click opens Dis (7). Return moves to 8. Escape walks back over 6
    // (read-only), 5 (editable) and 4 (read-only). Clicks on 4 and 3 open nothing.
    voucher.ChooseDoctor(3, QStringLiteral("Dr B Rao"));
    Key(Control(&voucher, "TDate"), Qt::Key_Return);
    ASSERT_EQ(voucher.grid()->rows(), 2);
    // Enter and Esc over 4,5,6,8,9,10; "Tests" (4) and "DisBy" (6) only
    // shown; a click opens the editor on "Dis" (7) too.
    walk(voucher.grid(), {{click(1, 7), 7, true},
                          {key(Qt::Key_Return), 8, true},
                          {key(Qt::Key_Escape), 6, false},
                          {key(Qt::Key_Escape), 5, true},
                          {key(Qt::Key_Escape), 4, false},
                          {click(1, 4), -1, false},
                          {click(1, 3), -1, false}});
    voucher.grid()->setGridCell(1, 4);
    // A key typed on a read-only column opens no editor.
    Key(voucher.grid(), Qt::Key_5); // typing on "Tests" opens nothing
    EXPECT_FALSE(voucher.grid()->editorVisible());
}

TEST_P(DoctorScreens, NavigatorPrintsTheGridAndListsEveryVisitOfTheMarkedDoctors)
{
    Frm_DrBillNavi screen(db(), paths(), QStringLiteral("ZEMLO"), QStringLiteral("Admin"));
    Prepare(&screen, "FDate", "ToDate");

    // "Show All List": doctors 1 and 3 marked; visit 4 (left out of the
    // account) is not listed.
    WhenModal<ui::Frm_Browse>([](ui::Frm_Browse* list) {
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Doctor..."));
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const qint64 id = list->model()->data(list->model()->index(r, 0)).toLongLong();
            if (id == 1 || id == 3)
                list->toggleMark(r);
        }
        list->okMarked();
    });
    Click(&screen, "Cmd_ShowAll");
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].name, QStringLiteral("ShowAllPtList"));
    // Visit 4, off the account, is left out of the listed visits 1, 2 and 5.
    EXPECT_EQ(ReportColumn(m_reports[0].query, "BookingID"), (QStringList{"1", "2", "5"}));

    // PrintTb: the grid as shown, headed by the firm and the user.
    Click(&screen, "Cmd_Show");
    emit screen.doctorGrid()->cellClicked(0, 3);
    Click(&screen, "Cmd_DrBilling");
    ASSERT_EQ(screen.statementGrid()->rows(), 3);
    bool previewed = false;
    // The print preview is caught while modal. It checks for one page headed with the firm and
    // user given to the constructor, then closes so the click can return.
    WhenModal<report::GridPreviewWindow>([&previewed](report::GridPreviewWindow* preview) {
        previewed = true;
        EXPECT_EQ(preview->pageCount(), 1);
        EXPECT_TRUE(preview->findChild<QPushButton*>(QStringLiteral("PDF"))->isVisible());
        const QString page = preview->pages().PageText(0);
        EXPECT_TRUE(page.contains(QStringLiteral("ZEMLO Admin"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Patient 2"))) << page.toStdString();
        preview->close();
    });
    Click(&screen, "Cmd_PrintTb");
    EXPECT_TRUE(previewed);

    // No visit in the period.
    static_cast<ui::DateBox*>(Control(&screen, "FDate"))->setDate(Day(6, 1));
    static_cast<ui::DateBox*>(Control(&screen, "ToDate"))->setDate(Day(6, 30));
    WhenModal<ui::Frm_Browse>([](ui::Frm_Browse* list) {
        list->toggleMark(0);
        list->okMarked();
    });
    Click(&screen, "Cmd_ShowAll");
    EXPECT_EQ(LastMessage(), QStringLiteral("No Receord Found In These Date Period...????"));
    EXPECT_EQ(m_reports.size(), 1u);
}

TEST_P(DoctorScreens, DoctorPatientSettlesTickedVisits)
{
    Frm_DoctorPatient screen(db(), paths());
    Prepare(&screen, "FDate", "ToDate");
    // Save with no doctor is refused. On the saved list, Print with no doctor is refused too.
    Click(&screen, "Cmd_Save");
    EXPECT_EQ(LastMessage(), QStringLiteral(" This Doctor Not Exist\nSelect valid Doctor"));
    static_cast<QRadioButton*>(Control(&screen, "Saved"))->click();
    Click(&screen, "Cmd_Print");
    EXPECT_EQ(LastMessage(), QStringLiteral("Please Select Doctor"));
    static_cast<QRadioButton*>(Control(&screen, "Unsaved"))->click();

    screen.ChooseDoctor(1);
    ui::EditableGrid* grid = screen.grid();
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->cellText(1, 0), QStringLiteral("1"));
    EXPECT_EQ(grid->cellText(1, 11), QStringLiteral("800.00"));
    // Ticking visit 1 puts only that line into the totals: 1000, discount 100, net 900, paid 900,
    // balance 0.
    screen.ClickRow(1, 3);
    EXPECT_EQ(Text(&screen, "Lbl_Amount"),
              QStringLiteral("Amount : 1000.00      | Disc : 100.00      | Net : 900.00      | "
                             "Paid : 900.00      | Bal : 0.00      (Rs.) "));
    Click(&screen, "Cmd_Save");
    EXPECT_EQ(LastMessage(), QStringLiteral("Save Records in Doctor Account "));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DoctorID, BookingID, DrAmt FROM DoctorRecord")),
              (Table{{"1", "1", "100"}}));
    // The settled visit leaves the unsettled list. The saved list shows it ticked in column 13,
    // and Print sends DoctorPatientWT.
    EXPECT_EQ(grid->rows(), 2); // the settled visit left the list
    static_cast<QRadioButton*>(Control(&screen, "Saved"))->click();
    EXPECT_EQ(grid->cellText(1, 13), QStringLiteral("YES"));
    Click(&screen, "Cmd_Print");
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].name, QStringLiteral("DoctorPatientWT"));
}

TEST_P(DoctorScreens, DoctorBillingReports)
{
    // Doctor 1's Compliment of '10' is what fills the Discount box when that doctor is chosen. It
    // then goes into the report as a formula value.
    db().Execute(QStringLiteral("UPDATE Doctor SET Compliment = '10' WHERE DoctorID = 1"));
    Frm_DoctorBilling screen(db(), paths(), QStringLiteral("ZEMLO"), QStringLiteral("Admin"), true);
    Prepare(&screen, "StartDate", "EndDate");
    Click(&screen, "Cmd_OK");
    EXPECT_TRUE(DateRangeChosen);
    auto* doctor = screen.doctorBox();
    // A blank entry and the three doctors, with the namesakes as separate entries found by id.
    ASSERT_EQ(doctor->count(), 4); // blank and three doctors, namesakes apart
    doctor->setCurrentIndex(doctor->findData(1));
    emit doctor->activated(doctor->currentIndex());
    EXPECT_EQ(Text(&screen, "Discount"), QStringLiteral("10"));
    Click(&screen, "Cmd_Screen");
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].name, QStringLiteral("DoctorBilling"));
    EXPECT_EQ(m_reports[0].formulaValues, QStringLiteral("<Discount>10<\\Discount>"));

    static_cast<QCheckBox*>(Control(&screen, "Chk_CRView"))->setChecked(false);
    Click(&screen, "Cmd_Summary");
    // With doctor 1 still chosen, the summary has a single line, named with the doctor code.
    EXPECT_EQ(screen.summaryGrid()->rowCount(), 1);
    EXPECT_EQ(screen.summaryGrid()->item(0, 0)->text(), QStringLiteral("Dr A Sharma  (A1)"));
    EXPECT_EQ(m_reports.back().name, QStringLiteral("DrBillingSummery"));

    static_cast<ui::DateBox*>(Control(&screen, "StartDate"))->setDate(Day(6, 1));
    static_cast<ui::DateBox*>(Control(&screen, "EndDate"))->setDate(Day(6, 30));
    Click(&screen, "Cmd_Summary");
    // A June period has no visits, so the summary refuses.
    EXPECT_EQ(LastMessage(), QStringLiteral("No Record Found/Selected  !!  "));

    // "Doctor Wise Balance" of doctor 1: the visits that still owe money.
    static_cast<ui::DateBox*>(Control(&screen, "StartDate"))->setDate(Day(1, 1));
    static_cast<ui::DateBox*>(Control(&screen, "EndDate"))->setDate(Day(2, 28));
    // The period is confirmed again and doctor 1 chosen again before asking for the balance.
    Click(&screen, "Cmd_OK");
    doctor->setCurrentIndex(doctor->findData(1));
    emit doctor->activated(doctor->currentIndex());
    Click(&screen, "Cmd_Balance");
    EXPECT_EQ(m_reports.back().name, QStringLiteral("DoctorWiseBalance"));
    EXPECT_EQ(ReportColumn(m_reports.back().query, "BookingID"), (QStringList{"2", "4"}));
    // Only the visits that still owe: visit 2 owes 250 and visit 4 owes 300. Visit 1 owes nothing.
    EXPECT_EQ(ReportColumn(m_reports.back().query, "Balance"), (QStringList{"250", "300"}));

    Click(&screen, "Cmd_Cancel");
    // Cancel clears both the chosen flag and the from-date.
    EXPECT_FALSE(DateRangeChosen);
    EXPECT_FALSE(DateRangeFrom.isValid());
}

ZEMLO_SCREEN_TEST(DoctorScreens);
