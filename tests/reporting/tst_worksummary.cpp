// The daily work summary's rules on both engines: the day's money as the
// live receipts give it, totals of the marked rows, Select, Find and
// Filter on the held rows, the doctor-account marks saved only where they
// changed (and refused as a whole when another workstation got there
// first), and Delete through the one visit-delete rule.
#include "NewLab.h"
#include "ReportRenderer.h"
#include "SaveRace.h"
#include "ShippedTemplates.h"
#include "TestDatabase.h"
#include "VisitDeletion.h"
#include "WorkSummary.h"

using namespace zemlo;
using namespace zemlo::reporting;
using namespace zemlo::test;

namespace {

// The day that Visit and Receipt write by default and that Filled reads, so only rows given
// another date fall outside the summary.
const QDate kDay{2026, 11, 10};

// Helpers that write visits and receipts straight into the test database and read back what
// WorkSummary and the saves left there; ZEMLO_LAB_TEST at the end instantiates the parameterised
// tests.
class WorkSummaryTest : public NewLabTest
{
protected:
    // Builds one INSERT from column/value pairs, one ? per column, with each value passed through
    // db().Bindable first; for example {{"BookingID",1},{"paid",300}} gives INSERT INTO Receipt
    // (BookingID,paid) VALUES (?,?).
    void Insert(const char* table, const std::vector<std::pair<const char*, QVariant>>& row)
    {
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (const auto& [name, value] : row) {
            names << QLatin1String(name);
            marks << QStringLiteral("?");
            values << db().Bindable(value);
        }
        db().Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(QLatin1String(table), names.join(','), marks.join(',')),
                     values);
    }

    // A visit with one booked test; `ok` and `printed` mark the test.
    void Visit(qint64 id, qint64 regNo, const QString& patient, double amount,
               const QDate& day = kDay, const char* centre = "LAB", int ok = 0, int printed = 0)
    {
        // Every visit starts with DrAccView 0, so the doctor-mark tests know the stored mark
        // before they change it; the amount is also written as the single item's Rate.
        Insert("Booking", {{"BookingID", id},
                           {"BookingCode", id},
                           {"Dated", day},
                           {"RegNo", regNo},
                           {"Patient", patient},
                           {"AgeYear", 30},
                           {"Sex", "M"},
                           {"CentreCode", centre},
                           {"Doctor", "Dr. One"},
                           {"Amount", amount},
                           {"DrAccView", 0}});
        // IsOk and IsPrinted on this one item decide whether the visit counts as complete or
        // printed in the tests below.
        Insert("BookingItem", {{"BookingID", id},
                               {"BookingCode", id},
                               {"ItemOrder", 1},
                               {"TestID", 1},
                               {"TestCode", "CBC"},
                               {"Rate", amount},
                               {"IsOk", ok},
                               {"IsPrinted", printed}});
        Insert("PatientTest", {{"BookingID", id}, {"Tests", "CBC"}, {"TestsInitial", "CBC"}});
    }

    // A nonzero cancelled sets IsCancel; ReceiptNo is always 1 and the date always kDay, so only
    // paid, discount and cancellation vary between receipts.
    void Receipt(qint64 id, const char* code, double paid, double discount, int cancelled)
    {
        Insert("Receipt", {{"BookingID", id},
                           {"ReceiptCode", code},
                           {"ReceiptNo", 1},
                           {"Dated", kDay},
                           {"paid", paid},
                           {"DiscountAmount", discount},
                           {"IsCancel", cancelled}});
    }

    // Returns a fresh WorkSummary for kDay; an empty centre reads every centre, as
    // CentreProgressAndCompletion shows by getting all three visits.
    WorkSummary Filled(const QString& centre = QString())
    {
        WorkSummary day(db());
        day.Fill(kDay, centre);
        return day;
    }

    // Texts of one column in the rows' current order, so after Find, Sort or Filter the list shows
    // the reordering.
    QStringList Column(const WorkSummary& day, int column)
    {
        QStringList texts;
        for (const WorkRow& r : day.Rows())
            texts << r.Text(column);
        return texts;
    }

    // The stored mark read as text, compared with "0" or "1"; at(0) needs the booking row to
    // exist.
    QString DrAccView(qint64 id)
    {
        return Rows(QStringLiteral("SELECT DrAccView FROM Booking WHERE BookingID = ?"), {id})
            .at(0)
            .at(0);
    }
};

// Worked money for ASHA: amount 500, live receipts R1 (300 paid, 50 discount) and R3 (zero) with
// the cancelled R2 ignored, giving net 500 - 50 = 450 and balance 450 - 300 = 150.
TEST_P(WorkSummaryTest, MoneyComesFromTheLiveReceiptsOnly)
{
    Visit(1, 1, QStringLiteral("ASHA"), 500);
    Receipt(1, "R1", 300, 50, 0);
    Receipt(1, "R2", 100, 0, 1); // cancelled: counts nowhere
    Receipt(1, "R3", 0, 0, 0);
    Visit(2, 2, QStringLiteral("BINA"), 500);
    Visit(3, 3, QStringLiteral("OTHER DAY"), 700, kDay.addDays(1));

    const WorkSummary day = Filled();
    ASSERT_EQ(day.Rows().size(), 2u); // one row per visit whatever it holds
    const WorkRow& paid = day.Rows()[0];
    // The patient cell carries the name with age and sex from the booking, 30 and M as Visit
    // writes them.
    EXPECT_EQ(paid.patient, QStringLiteral("ASHA   30/M"));
    EXPECT_EQ(paid.Text(kWorkDis), QStringLiteral("50.00"));
    EXPECT_EQ(paid.Text(kWorkNet), QStringLiteral("450.00"));
    EXPECT_EQ(paid.Text(kWorkPaid), QStringLiteral("300.00"));
    EXPECT_EQ(paid.Text(kWorkBalance), QStringLiteral("150.00"));
    const WorkRow& unpaid = day.Rows()[1];
    // With no receipt, discount and paid stay blank rather than 0.00, while net and balance equal
    // the full 500.
    EXPECT_EQ(unpaid.Text(kWorkDis), QString());
    EXPECT_EQ(unpaid.Text(kWorkPaid), QString());
    EXPECT_EQ(unpaid.Text(kWorkNet), QStringLiteral("500.00"));
    EXPECT_EQ(unpaid.Text(kWorkBalance), QStringLiteral("500.00"));

    // The totals grid sums the rows.
    const WorkTotals all = day.Totals(true);
    // Totals over both rows: amount 500 + 500 = 1000, discount 50, net 950, paid 300, balance 650.
    EXPECT_EQ(all.amount, Money::FromRupees(1000));
    EXPECT_EQ(all.discount, Money::FromRupees(50));
    EXPECT_EQ(all.net, Money::FromRupees(950));
    EXPECT_EQ(all.paid, Money::FromRupees(300));
    EXPECT_EQ(all.balance, Money::FromRupees(650));
    EXPECT_EQ(WorkSummary::TotalsLabel(all),
              QStringLiteral("Amt:- 1000.00  | Dis:- 50.00   | Net:- 950.00   | Paid:- 300.00 | "
                             "Bal:- 650.00 "));

    // A day without visits has no rows.
    WorkSummary empty(db());
    // The day before holds no visits, so Fill leaves no rows and the totals stay at a default
    // Money.
    empty.Fill(kDay.addDays(-1), QString());
    EXPECT_TRUE(empty.Rows().empty());
    EXPECT_EQ(empty.Totals(true).amount, Money());
}

TEST_P(WorkSummaryTest, CentreProgressAndCompletion)
{
    // Visit 1 is complete and unprinted at LAB, visit 2 is printed at "lab" in lower case, and
    // visit 3 is untouched at another centre.
    Visit(1, 1, QStringLiteral("A"), 100, kDay, "LAB", 1, 0);
    Visit(2, 2, QStringLiteral("B"), 100, kDay, "lab", 1, 1);
    Visit(3, 3, QStringLiteral("C"), 100, kDay, "C01", 0, 0);
    // A second test still to do leaves visit 2 incomplete.
    Insert("BookingItem", {{"BookingID", 2}, {"TestID", 2}, {"IsOk", 0}, {"IsPrinted", 0}});

    // Filling for "LAB" also takes visit 2's "lab" and leaves out C01's visit 3.
    const WorkSummary lab = Filled(QStringLiteral("LAB"));
    EXPECT_EQ(Column(lab, kWorkRegNo), (QStringList{"1", "2"})); // centre ignores case
    // Visit 2 shows 0 because its second item is not yet done, even though its CBC item is done
    // and printed.
    EXPECT_EQ(Column(lab, kWorkOk), (QStringList{"1", "0"}));
    const WorkSummary all = Filled();
    EXPECT_EQ(Column(all, kWorkRegNo), (QStringList{"1", "2", "3"}));

    // The Summary counts the visits its heading names: the centre's, or all.
    const auto summary = [](const WorkSummary& day) {
        // The lambda takes the summary rows from row 0 on, finds their columns by name, and
        // returns the CBC row as "patients|reg numbers", or an empty string if no CBC row exists.
        const report::ReportData rows = day.SummaryRows(0);
        const int code = rows.FieldIndex(QStringLiteral("TestCode"));
        const int reg = rows.FieldIndex(QStringLiteral("RegNo"));
        const int count = rows.FieldIndex(QStringLiteral("Patients"));
        for (int r = 0; r < rows.size(); ++r)
            if (rows.Value(r, code).toString() == QLatin1String("CBC"))
                return rows.Value(r, count).toString() + QLatin1Char('|') +
                       rows.Value(r, reg).toString();
        return QString();
    };
    EXPECT_EQ(summary(lab), QStringLiteral("2|1,2"));
    // The Filters formula heads the report with the centre read, or with all centres when none was
    // given.
    EXPECT_TRUE(lab.DayReportFormulas(0).value("Filters").startsWith("Centre LAB"));
    EXPECT_EQ(summary(all), QStringLiteral("3|1,2,3"));
    EXPECT_TRUE(all.DayReportFormulas(0).value("Filters").startsWith("All centres"));
}

TEST_P(WorkSummaryTest, MarksSelectAndTotals)
{
    // Amounts 100, 200, 300 and 400 make each sum below easy to check.
    for (int i = 1; i <= 4; ++i)
        Visit(i, i, QStringLiteral("P%1").arg(i), 100 * i);
    WorkSummary day = Filled();

    EXPECT_EQ(day.Totals(false).amount, Money()); // nothing marked yet
    // Select on row 2 marks rows 0 to 2, so the marked total is 100 + 200 + 300 = 600, while
    // Totals(true) adds every row to 1000.
    day.Select(2);
    EXPECT_EQ(Column(day, kWorkCalculate), (QStringList{"Yes", "Yes", "Yes", ""}));
    EXPECT_EQ(day.Totals(false).amount, Money::FromRupees(600));
    EXPECT_EQ(day.Totals(true).amount, Money::FromRupees(1000)); // "SHOW TOTAL WORKLOAD"
    // In the select label Net is printed without decimals, unlike the other figures.
    EXPECT_EQ(
        WorkSummary::SelectLabel(day.Totals(false)),
        QStringLiteral("Amount : 600.00 &   Dis: 0.00  Net : 600  Paid : 0.00  Bal : 600.00"));
    // A second Select on the same row turns those marks off again.
    day.Select(2);
    EXPECT_EQ(Column(day, kWorkCalculate), (QStringList{"", "", "", ""}));

    // Calculate and doctor-account marks live in separate columns, and each toggle changes one row
    // only.
    day.ToggleCalculate(3);
    day.ToggleDrAcc(0);
    EXPECT_EQ(Column(day, kWorkCalculate), (QStringList{"", "", "", "Yes"}));
    EXPECT_EQ(Column(day, kWorkDrAcc), (QStringList{"Yes", "", "", ""}));
}

TEST_P(WorkSummaryTest, FindSortAndFilter)
{
    Visit(1, 1, QStringLiteral("ZED"), 100);
    Visit(2, 2, QStringLiteral("Abel"), 300);
    Visit(3, 3, QStringLiteral("MOE"), 200);
    Visit(4, 4, QStringLiteral("CRAB"), 100);
    WorkSummary day = Filled();

    // Find ignores case and counts Abel and CRAB; it moves both to the top in their earlier order,
    // giving reg numbers 2, 4, 1, 3.
    EXPECT_EQ(day.Find(kWorkPatient, QStringLiteral("ab")), 2);
    EXPECT_EQ(Column(day, kWorkRegNo), (QStringList{"2", "4", "1", "3"}));
    EXPECT_EQ(day.Rows()[0].foundColumn, kWorkPatient);
    // A new search in the column clears the previous marks.
    EXPECT_EQ(day.Find(kWorkPatient, QStringLiteral("moe")), 1);
    EXPECT_EQ(Column(day, kWorkRegNo).first(), QStringLiteral("3"));
    EXPECT_EQ(day.Rows()[1].foundColumn, -1);

    // Amounts compare as numbers, not as text, so the descending order puts 300.00 before 200.00.
    day.Sort(kWorkAmt, false); // money as money: 300 before 200 before 100
    EXPECT_EQ(Column(day, kWorkAmt).mid(0, 2), (QStringList{"300.00", "200.00"}));
    // Sorting by reg number restores rows 1 to 4, so the current row 0 holds amount 100 for the
    // Filter below.
    day.Sort(kWorkRegNo, true);

    // Filter keeps the current cell's value when no cell is green.
    day.Filter(kWorkAmt, 0);
    QStringList shown;
    for (const WorkRow& r : day.Rows())
        if (!r.hidden)
            shown << r.Text(kWorkRegNo);
    EXPECT_EQ(shown, (QStringList{"1", "4"}));
    // Select under the filter marks and adds up the rows shown only (the
    // filter sorted them first: 1 and 4 shown, 3 and 2 hidden after them).
    day.Select(3);
    EXPECT_EQ(Column(day, kWorkCalculate), (QStringList{"Yes", "Yes", "", ""}));
    // Only the two shown visits of 100 each are marked, giving 200.
    EXPECT_EQ(day.Totals(false).amount, Money::FromRupees(200));
    day.RemoveFilter();
    for (const WorkRow& r : day.Rows())
        EXPECT_FALSE(r.hidden);
}

TEST_P(WorkSummaryTest, DoctorMarksWriteOnlyWhatChanged)
{
    // All three marks are set to 1 before the day is read, so the summary holds 1 for every visit.
    Visit(1, 1, QStringLiteral("A"), 100);
    Visit(2, 2, QStringLiteral("B"), 100);
    Visit(3, 3, QStringLiteral("C"), 100);
    db().Execute(QStringLiteral("UPDATE Booking SET DrAccView = 1"));
    WorkSummary day = Filled();
    // Another workstation clears visit 3's mark after this one read the day:
    // a save that wrote every row would set it back.
    db().Execute(QStringLiteral("UPDATE Booking SET DrAccView = 0 WHERE BookingID = 3"));

    // Row 0 goes from 1 to 0. Only visit 1 is written, so visit 3 keeps the 0 written after the
    // read and visit 2 keeps its 1.
    day.ToggleDrAcc(0);
    ASSERT_TRUE(day.SaveDoctorMarks());
    EXPECT_EQ(DrAccView(1), QStringLiteral("0"));
    EXPECT_EQ(DrAccView(2), QStringLiteral("1"));
    EXPECT_EQ(DrAccView(3), QStringLiteral("0"));
    EXPECT_TRUE(day.Rows()[1].drAccSaved); // green

    // Another workstation set visit 2's mark to the very value this one
    // wants: no conflict, and visit 1's change is saved with it.
    WorkSummary again = Filled();
    // A second connection sets visit 2 to 0 after the read; `again` then flips row 0 to 1 and row
    // 1 to 0, so the stored value already equals what it wants.
    const auto other = lab().testDatabase().openAnother();
    other->Execute(QStringLiteral("UPDATE Booking SET DrAccView = 0 WHERE BookingID = 2"));
    again.ToggleDrAcc(0);
    again.ToggleDrAcc(1);
    // Cleared so that the failure text streamed below holds only this save's messages.
    prompter().clear();
    ASSERT_TRUE(again.SaveDoctorMarks()) << prompter().texts().join("|").toStdString();
    EXPECT_EQ(DrAccView(1), QStringLiteral("1"));
    EXPECT_EQ(DrAccView(2), QStringLiteral("0"));
}

// Both cases change visit 2 after the read while the test flips visits 1 and 2, and each expects
// the whole save refused with a message naming RegNo 2.
TEST_P(WorkSummaryTest, DoctorMarksChangedElsewhereOrSettledRefuseTheSave)
{
    Visit(1, 1, QStringLiteral("A"), 100);
    Visit(2, 2, QStringLiteral("B"), 100);
    Visit(3, 3, QStringLiteral("C"), 100);

    struct Case
    {
        const char* name;
        std::function<void()> meanwhile;
        const char* says;
    } cases[] = {
        {"second connection",
         [&] {
             // A mark neither this workstation loaded nor wants: a value
             // written by another program.
             const auto other = lab().testDatabase().openAnother();
             // Value 2 is neither the 0 that was loaded nor the 1 that is wanted.
             other->Execute(QStringLiteral("UPDATE Booking SET DrAccView = 2 WHERE BookingID = 2"));
         },
         "Changed or deleted at another workstation meanwhile: RegNo 2"},
        {"settled",
         [&] { db().Execute(QStringLiteral("INSERT INTO DoctorRecord (BookingID) VALUES (2)")); },
         "Settled in a doctor's account, the mark cannot change: RegNo 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with every mark at 0 and no DoctorRecord rows, so one case cannot leak
        // into the next.
        db().Execute(QStringLiteral("UPDATE Booking SET DrAccView = 0"));
        db().Execute(QStringLiteral("DELETE FROM DoctorRecord"));
        WorkSummary day = Filled();
        // Runs after Fill, so the change lands between reading the day and saving it.
        c.meanwhile();
        // Read after the change, so the check below shows the refused save did not overwrite it.
        const QString before = DrAccView(2);
        day.ToggleDrAcc(0);
        day.ToggleDrAcc(1);
        prompter().clear();
        EXPECT_FALSE(day.SaveDoctorMarks());
        ASSERT_FALSE(prompter().messages().empty());
        EXPECT_TRUE(prompter().messages().back().text.contains(QLatin1String(c.says)))
            << prompter().messages().back().text.toStdString();
        // Visit 1 was flipped too, yet stays 0 because the refusal covers the whole save.
        EXPECT_EQ(DrAccView(1), QStringLiteral("0")); // the rest untouched
        EXPECT_EQ(DrAccView(2), before);
        EXPECT_TRUE(day.Rows()[0].drAcc); // the marks stay on screen
    }
}

// A doctor's settlement of the visit runs at another workstation while
// Dr&Ac takes its mark off: Dr&Ac waits for it, then refuses, so no
// settled visit is left without its mark.
TEST_P(WorkSummaryTest, DoctorMarksWaitForASettlementInProgress)
{
    Visit(1, 1, QStringLiteral("A"), 100);
    db().Execute(QStringLiteral("UPDATE Booking SET DrAccView = 1"));
    // The other side locks booking 1's row and records a settlement for it, while this side reads
    // the day, takes visit 1's mark off and saves.
    const SaveRace race = RunSaveRace(
        lab(),
        [](Database& other) {
            other.LockRow(QStringLiteral("Booking"), QStringLiteral("BookingID"), 1);
            other.Execute(QStringLiteral("INSERT INTO DoctorRecord (DoctorID, BookingID) VALUES "
                                         "(1, 1)"));
        },
        [&](Database& mine) {
            WorkSummary day(mine);
            day.Fill(kDay, QString());
            day.ToggleDrAcc(0);
            return day.SaveDoctorMarks();
        });
    // The test expects nothing in race.escaped, no save on this side, and visit 1's mark still 1.
    EXPECT_TRUE(race.escaped.isEmpty()) << race.escaped.toStdString();
    EXPECT_FALSE(race.mineSaved);
    EXPECT_EQ(DrAccView(1), QStringLiteral("1"));
}

TEST_P(WorkSummaryTest, DoctorMarksFailingAtAnyStatementChangeNothing)
{
    Visit(1, 1, QStringLiteral("A"), 100);
    Visit(2, 2, QStringLiteral("B"), 100);
    const Table before = Rows(QStringLiteral("SELECT BookingID, DrAccView FROM Booking"));
    // The save is run once for each statement made to fail in turn; the check gets that
    // statement's number and needs both visits' marks unchanged.
    FailEachStatementInTurn(
        db(),
        [&] {
            WorkSummary day = Filled();
            day.ToggleDrAcc(0);
            day.ToggleDrAcc(1);
            return day.SaveDoctorMarks();
        },
        [&](int n) {
            EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID, DrAccView FROM Booking")), before)
                << n;
        });
}

// The day reports from the current row on, laid out by their shipped
// templates with the day and the first number in the heading.
TEST_P(WorkSummaryTest, DayReportsLayOutFromTheCurrentRowOn)
{
    QString error;
    // Shipped report templates go into the paths folder so the renderer below can lay out each
    // report.
    ASSERT_TRUE(db::InstallShippedTemplates(paths(), nullptr, &error)) << error.toStdString();
    Insert("TestGroup", {{"GroupName", "HAEMATOLOGY"}, {"GroupSNo", 1}});
    Insert("Test", {{"TestID", 1},
                    {"TestCode", "CBC"},
                    {"TestName", "Complete Blood Count"},
                    {"PCode", "EDTA-1"},
                    {"GroupID", Rows(QStringLiteral("SELECT MAX(GroupID) FROM TestGroup"))[0][0]}});
    Insert("TestItem", {{"TestID", 1}, {"ItemOrder", 1}, {"ISN", "HB"}, {"Item", "Haemoglobin"}});
    // An item whose ISN is "." stays out of the SheetRows data.
    Insert("TestItem", {{"TestID", 1}, {"ItemOrder", 2}, {"ISN", "."}, {"Item", "Remark"}});
    Visit(1, 1, QStringLiteral("ASHA"), 500);
    Visit(2, 2, QStringLiteral("BINA"), 300);
    Visit(3, 3, QStringLiteral("CHAND"), 200);
    // BINA's receipt: 75 paid and 25 discount on her 300, which the slip check at the end adds up.
    Receipt(2, "R1", 75, 25, 0);
    const WorkSummary day = Filled();

    const struct
    {
        const char* templateName;
        report::ReportData rows;
        int count;
    } reports[] = {
        {"DayWorkingSlip", day.DaySlipRows(1), 2},
        {"DayWorkingReport", day.SheetRows(1), 2}, // the "." parameter is left out
        {"DayWorkingSheet", day.Sheet1Rows(1, true), 2},
        {"TestwisePatientSummery", day.SummaryRows(1), 1},
    };
    report::ReportRenderer renderer(db(), paths());
    for (const auto& r : reports) {
        SCOPED_TRACE(r.templateName);
        EXPECT_EQ(r.rows.size(), r.count);
        const report::RenderedReport pages = renderer.RenderRows(
            QLatin1String(r.templateName), r.rows, paths().ReportFolder, day.DayReportFormulas(1));
        ASSERT_GT(pages.PageCount(), 0);
        const QString text = pages.PageText(0);
        // The heading shows the day as 10/Nov/2026 and names the first reg number; ASHA at row 0
        // must not appear.
        EXPECT_TRUE(text.contains(QStringLiteral("10/Nov/2026"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("from Reg No 2")));
        EXPECT_FALSE(text.contains(QStringLiteral("ASHA")));
    }
    // The slip's money adds up on paper: BINA's 300.00 less her discount
    // 25.00 and her 75.00 paid leaves 200.00.
    const QString slip = renderer
                             .RenderRows(QStringLiteral("DayWorkingSlip"), day.DaySlipRows(1),
                                         paths().ReportFolder, day.DayReportFormulas(1))
                             .PageText(0);
    // 300.00 - 25.00 - 75.00 = 200.00 balance, with the Dis. heading present.
    for (const char* text : {"Dis.", "300.00", "25.00", "75.00", "200.00"})
        EXPECT_TRUE(slip.contains(QLatin1String(text))) << text << "\n" << slip.toStdString();
}

class WorkSummaryDeleteTest : public WorkSummaryTest
{
protected:
    // Each call builds a VisitDeletion with its audit folders in the temporary directory and a
    // fixed clock, shows any refusal text, and reports success only when it finished and deleted
    // at least one visit.
    std::function<bool(qint64)> Remover()
    {
        return [this](qint64 id) {
            frontdesk::VisitDeletion rule(db(), session());
            rule.SetAuditRoot(m_audit.path());
            rule.SetAuditKeyHome(m_audit.path());
            rule.SetClock([] { return QDateTime(kDay, QTime(10, 0)); });
            const frontdesk::VisitDeletionResult r = rule.Delete({id});
            if (!r.refused.empty())
                ShowMessage(frontdesk::VisitDeletion::RefusedText(r.refused));
            return r.done && !r.deleted.empty();
        };
    }
    int Count(const char* table, qint64 id)
    {
        return Rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BookingID = ?")
                        .arg(QLatin1String(table)),
                    {id})
            .at(0)
            .at(0)
            .toInt();
    }
    // QTemporaryDir removes the audit files when the fixture is destroyed.
    QTemporaryDir m_audit;
};

TEST_P(WorkSummaryDeleteTest, OnlyAdminDeletesAndMoneyStays)
{
    Visit(1, 1, QStringLiteral("PAID"), 500);
    Receipt(1, "R1", 100, 0, 0);
    Visit(2, 2, QStringLiteral("FREE"), 500);
    WorkSummary day = Filled();

    const QString admin = session().UserCode;
    // A user other than the saved admin code is refused with kWorkOnlyAdminDeletes, and visit 2
    // stays.
    session().UserCode = QStringLiteral("RAVI");
    EXPECT_FALSE(day.Delete(session(), 1, Remover()));
    EXPECT_EQ(prompter().texts().back(), kWorkOnlyAdminDeletes);
    session().UserCode = admin;
    EXPECT_EQ(Count("Booking", 2), 1);

    // Cancel leaves the visit.
    prompter().answerNext(Answer::Cancel);
    // Cancel at the confirmation makes Delete return false with visit 2 still in the table.
    EXPECT_FALSE(day.Delete(session(), 1, Remover()));
    EXPECT_EQ(Count("Booking", 2), 1);

    // A live receipt refuses the visit by name.
    prompter().answerNext(Answer::Ok);
    // Row 0 is PAID, whose live 100 receipt refuses the delete; the message names the patient.
    EXPECT_FALSE(day.Delete(session(), 0, Remover()));
    EXPECT_EQ(Count("Booking", 1), 1);
    EXPECT_TRUE(prompter().texts().back().contains(QLatin1String("PAID")));

    // A visit without money goes whole, with its Log row.
    prompter().answerNext(Answer::Ok);
    // FREE goes from Booking, BookingItem and PatientTest with one Log row written, and the
    // summary drops it, leaving only visit 1.
    EXPECT_TRUE(day.Delete(session(), 1, Remover()));
    for (const char* table : {"Booking", "BookingItem", "PatientTest"})
        EXPECT_EQ(Count(table, 2), 0) << table;
    EXPECT_EQ(Count("Log", 2), 1);
    ASSERT_EQ(day.Rows().size(), 1u);
    EXPECT_EQ(day.Rows()[0].bookingId, 1);
}

TEST_P(WorkSummaryDeleteTest, DeleteFailingAtAnyStatementChangesNothing)
{
    Visit(2, 2, QStringLiteral("FREE"), 500);
    // Snapshots of the four tables a delete touches, compared after each failed run.
    const QString tables[] = {"Booking", "BookingItem", "PatientTest", "Log"};
    std::vector<Table> before;
    for (const QString& t : tables)
        before.push_back(Rows(QStringLiteral("SELECT * FROM ") + t));
    FailEachStatementInTurn(
        db(),
        [&] {
            WorkSummary day(db());
            // Fill itself can fail while its statement is the one set to fail, so that run ends
            // with false.
            try {
                day.Fill(kDay, QString());
            } catch (const DbError&) {
                return false;
            }
            // Reset each run so the queued Ok answers this run's confirmation.
            prompter().clear();
            prompter().answerNext(Answer::Ok);
            return day.Delete(session(), 0, Remover());
        },
        [&](int n) {
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM ") + tables[i]), before[i])
                    << tables[i].toStdString() << " " << n;
        });
}

// Instantiates both fixtures' parameterised tests.
ZEMLO_LAB_TEST(WorkSummaryTest);
ZEMLO_LAB_TEST(WorkSummaryDeleteTest);

} // namespace
