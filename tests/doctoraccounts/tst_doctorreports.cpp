// The report queries of the doctor accounts run on the hand-worked
// laboratory of DoctorLab.h, on every engine: every value bound, the same
// shares as the screens, the options of the doctor billing report.
#include "DoctorAccounts.h"
#include "DoctorBilling.h"
#include "DoctorLab.h"
#include "DoctorVouchers.h"
#include "ReportData.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::doctoraccounts;
using namespace zemlo::test;

namespace {

// Inherits DoctorLab, so every test starts with the three doctors, five visits and four receipts.
// The helpers run report query text the way the renderer does and read whole columns back as
// numbers.
class DoctorReports : public DoctorLab
{
protected:
    // The query text is parsed against this database and then executed, so a bad field or an
    // unbound value fails here as it would in a printed report.
    report::ReportData Run(const QString& query)
    {
        return report::RunReportQuery(db(), report::ParseReportQuery(db(), query));
    }
    static QStringList Column(const report::ReportData& data, const char* field)
    {
        QStringList values;
        const int c = data.FieldIndex(QString::fromLatin1(field));
        EXPECT_GE(c, 0) << field;
        for (int r = 0; r < data.size(); ++r)
            values << QString::number(data.Value(r, c).toDouble());
        return values;
    }
    // Covers the whole period of the lab, 1 Jan to 28 Feb, for one doctor and leaves every other
    // option at its default.
    BillingChoice Choice(qint64 doctor)
    {
        BillingChoice c;
        c.from = Day(1, 1);
        c.to = Day(2, 28);
        c.doctorId = doctor;
        return c;
    }
};

} // namespace

// APPLY DR DIS ON BILL 1 shows only the discount the doctor bore, 0 the
// whole discount; Net is the same either way. "Paid" leaves out visits
// with nothing paid.
TEST_P(DoctorReports, DoctorBillingOptions)
{
    // Doctor 1's rows include visit 4, which has DrAccView 0. Net is the amount less the whole
    // discount: 1000-100=900, 500-50=450, 300-0=300. With the option on, visit 2's discount of 50,
    // borne by the lab, shows as 0.
    BillingChoice c = Choice(1);
    c.applyDrDis = true;
    auto rows = Run(DoctorBilling::BillingReportQuery(c));
    EXPECT_EQ(Column(rows, "BookingID"), (QStringList{"1", "2", "4"}));
    EXPECT_EQ(Column(rows, "Dis"), (QStringList{"100", "0", "0"}));
    EXPECT_EQ(Column(rows, "Net"), (QStringList{"900", "450", "300"}));
    c.applyDrDis = false;
    rows = Run(DoctorBilling::BillingReportQuery(c));
    EXPECT_EQ(Column(rows, "Dis"), (QStringList{"100", "50", "0"}));
    // DrAmt is the cut less the doctor's own discount: 200-100=100, 100 (the lab bore visit 2's
    // 50), 30. LabAmt is the remainder: 1000-100-100=800, 500-100-50=350, 300-30=270.
    EXPECT_EQ(Column(rows, "DrAmt"), (QStringList{"100", "100", "30"}));
    EXPECT_EQ(Column(rows, "LabAmt"), (QStringList{"800", "350", "270"}));

    // Visit 4 has no receipt, so "paid only" drops it.
    c.paidOnly = true;
    EXPECT_EQ(Column(Run(DoctorBilling::BillingReportQuery(c)), "BookingID"),
              (QStringList{"1", "2"}));
    // Doctor 2's only visit, 3, has no receipt: one row normally, none when only paid visits are
    // asked for.
    EXPECT_EQ(Run(DoctorBilling::BillingReportQuery(Choice(2))).size(), 1);
    BillingChoice unpaid = Choice(2);
    unpaid.paidOnly = true;
    EXPECT_EQ(Run(DoctorBilling::BillingReportQuery(unpaid)).size(), 0);
    // With no doctor there is no query text at all, so there is nothing to run.
    EXPECT_TRUE(DoctorBilling::BillingReportQuery(Choice(0)).isEmpty());

    // The leading space of " 12.5" is dropped. Text that is not a number, such as "ten", becomes
    // 0.
    EXPECT_EQ(DoctorBilling::ComplimentFormula(QStringLiteral(" 12.5")),
              QStringLiteral("<Discount>12.5<\\Discount>"));
    EXPECT_EQ(DoctorBilling::ComplimentFormula(QStringLiteral("ten")),
              QStringLiteral("<Discount>0<\\Discount>"));
}

TEST_P(DoctorReports, BalanceAndSummary)
{
    // Visit 2 owes 450-200=250 and visit 4 owes 300 unpaid. Visit 1, paid in full, is left out.
    EXPECT_EQ(Column(Run(DoctorBilling::BalanceReportQuery(Choice(1))), "Balance"),
              (QStringList{"250", "300"}));
    EXPECT_TRUE(DoctorBilling::BalanceReportQuery(Choice(0)).isEmpty());
    // With the centre given and no doctor, the four visits that still owe are listed: 2, 3, 4 and
    // 5 (400-20-150=230).
    BillingChoice centre = Choice(0);
    centre.centre = QStringLiteral("LAB");
    EXPECT_EQ(Run(DoctorBilling::BalanceReportQuery(centre)).size(), 4);

    // Doctor 1's line sums visits 1, 2 and 4: amount 1000+500+300=1800, DrAmt 100+100+30=230.
    // Doctor 3's DrAmt is 40-20=20.
    const auto lines = DoctorBilling::Summary(db(), Choice(0), false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].doctorId, 1);
    EXPECT_EQ(lines[0].pCount, 3);
    EXPECT_EQ(lines[0].amount, Money::FromRupees(1800));
    EXPECT_EQ(lines[0].drAmt, Money::FromRupees(230));
    EXPECT_EQ(lines[1].doctorId, 2);
    EXPECT_EQ(lines[2].drAmt, Money::FromRupees(20));
    BillingChoice paid = Choice(0);
    paid.paidOnly = true;
    // Doctor 2 has nothing paid, so only doctors 1 and 3 remain.
    const auto paying = DoctorBilling::Summary(db(), paid, true);
    ASSERT_EQ(paying.size(), 2u);
    EXPECT_EQ(paying[0].centre, QStringLiteral("LAB"));
    EXPECT_EQ(paying[1].doctorId, 3);
    EXPECT_EQ(Run(DoctorBilling::SummaryReportQuery(paid)).size(), 4);
}

// The navigator's printed statements and the settled account carry the
// shares of the screens; the settled account does not take the discount
// off the paid money a second time.
TEST_P(DoctorReports, StatementsAndSettledAccount)
{
    StatementFilter f;
    f.from = Day(1, 1);
    f.to = Day(2, 28);
    f.doctorIds = {1, 3};
    // Each statement kind is parsed and run, so an unbound value in any of them fails here.
    for (const char* statement :
         {"DrBilling", "DrSummary", "PatientDetail", "DrBal", "DoctorCollect", "ShowAllPtList"}) {
        SCOPED_TRACE(statement);
        const auto rows = Run(DoctorAccounts::ReportQuery(QString::fromLatin1(statement), f));
        EXPECT_EQ(rows.size(), 3);
    }
    const auto billing = Run(DoctorAccounts::ReportQuery(QStringLiteral("DrBilling"), f));
    EXPECT_EQ(Column(billing, "BookingID"), (QStringList{"1", "2", "5"}));
    EXPECT_EQ(Column(billing, "DrAmt"), (QStringList{"100", "100", "20"}));
    // Visit 5: DrAmt 40-20=20, LabAmt 400-20-20=360. DrDis is the discount the doctor bore: 100, 0
    // (the lab bore it), 20.
    EXPECT_EQ(Column(billing, "LabAmt"), (QStringList{"800", "350", "360"}));
    EXPECT_EQ(Column(billing, "DrDis"), (QStringList{"100", "0", "20"}));
    // Printed one group per doctor: doctor 2's visit of 15 Jan comes after
    // doctor 1's, not between dates.
    StatementFilter all = f;
    all.doctorIds = {1, 2, 3};
    EXPECT_EQ(
        Column(Run(DoctorAccounts::ReportQuery(QStringLiteral("DrBilling"), all)), "BookingID"),
        (QStringList{"1", "2", "3", "5"}));
    // DrBal orders doctor 1's lines with visit 2 before visit 1, unlike DrBilling.
    EXPECT_EQ(Column(Run(DoctorAccounts::ReportQuery(QStringLiteral("DrBal"), all)), "BookingID"),
              (QStringList{"2", "1", "3", "5"}));
    f.patientType = QStringLiteral("Bill");
    EXPECT_EQ(Column(Run(DoctorAccounts::ReportQuery(QStringLiteral("DrBilling"), f)), "BookingID"),
              (QStringList{"2"}));

    // Doctor 1's unsettled lines are visits 1 and 2 (visit 4 is off the account). Settling both
    // gives LabAmt 500-100-50=350 for visit 2, with no further deduction from the 200 paid.
    auto lines = DoctorAccounts::Unsettled(db(), 1, Day(1, 1), Day(2, 28));
    for (AccountLine& l : lines)
        l.ticked = true;
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, lines));
    const auto settled = Run(DoctorAccounts::SettledReportQuery(1, Day(1, 1), Day(2, 28)));
    EXPECT_EQ(Column(settled, "LabAmt"), (QStringList{"800", "350"}));

    VoucherEntry e;
    e.doctorId = 3;
    e.doctor = QStringLiteral("Dr B Rao");
    e.vouType = QStringLiteral("Payment");
    e.patientType = QStringLiteral("Referred");
    e.from = Day(1, 1);
    e.to = Day(2, 28);
    // Doctor 3 has one unsaved Referred line, visit 5. Ticking it makes voucher 1, while voucher 2
    // does not yet exist and yields no rows.
    e.lines = DoctorVouchers::Unsaved(db(), 3, e.patientType, e.from, e.to);
    e.lines[0].ticked = true;
    ASSERT_EQ(DoctorVouchers::Save(db(), prompter(), e), 1);
    const auto voucher = Run(DoctorVouchers::ReportQuery(1));
    EXPECT_EQ(Column(voucher, "DrAmt"), (QStringList{"20"}));
    EXPECT_EQ(Column(voucher, "LabAmt"), (QStringList{"360"}));
    EXPECT_EQ(Run(DoctorVouchers::ReportQuery(2)).size(), 0);
}

// The "DoctorVoucher" print is one voucher: its own lines, number, type,
// doctor code and the amount it moves (the doctor's share on a payment,
// the laboratory's on a receipt); another voucher of the doctor stays out.
TEST_P(DoctorReports, TheVoucherPrintIsOneVoucher)
{
    VoucherEntry e;
    e.doctorId = 1;
    e.doctor = QStringLiteral("Dr A Sharma");
    e.vouType = QStringLiteral("Payment");
    e.patientType = QStringLiteral("All");
    e.from = Day(1, 1);
    e.to = Day(2, 28);
    // The two unsaved lines are visits 1 and 2. The same entry is saved twice, as a Payment of
    // visit 1 (voucher 1) and then as a Receipt of visit 2 (voucher 2).
    e.lines = DoctorVouchers::Unsaved(db(), 1, e.patientType, e.from, e.to);
    ASSERT_EQ(e.lines.size(), 2u);
    e.lines[0].ticked = true;
    ASSERT_EQ(DoctorVouchers::Save(db(), prompter(), e), 1);
    e.vouType = QStringLiteral("Receipt");
    e.lines[0].ticked = false;
    e.lines[1].ticked = true;
    ASSERT_EQ(DoctorVouchers::Save(db(), prompter(), e), 2);
    EXPECT_TRUE(DoctorVouchers::VoucherExists(db(), 2));
    EXPECT_FALSE(DoctorVouchers::VoucherExists(db(), 3));
    EXPECT_TRUE(DoctorVouchers::ReportQuery(0).isEmpty());
    const auto payment = Run(DoctorVouchers::ReportQuery(1));
    EXPECT_EQ(Column(payment, "BookingID"), (QStringList{"1"}));
    // On a payment VoucherAmt is the doctor's share of visit 1 (100). On a receipt it is the lab's
    // share of visit 2 (350).
    EXPECT_EQ(Column(payment, "VoucherAmt"), (QStringList{"100"}));
    const auto receipt = Run(DoctorVouchers::ReportQuery(2));
    EXPECT_EQ(Column(receipt, "BookingID"), (QStringList{"2"}));
    EXPECT_EQ(Column(receipt, "DrBillPayRecNo"), (QStringList{"2"}));
    EXPECT_EQ(Column(receipt, "VoucherAmt"), (QStringList{"350"}));
    ASSERT_EQ(receipt.size(), 1);
    EXPECT_EQ(receipt.Value(0, receipt.FieldIndex(QStringLiteral("VouType"))).toString(),
              QStringLiteral("Receipt"));
    // DrCode A1 tells doctor 1 apart from the namesake A2.
    EXPECT_EQ(receipt.Value(0, receipt.FieldIndex(QStringLiteral("DrCode"))).toString(),
              QStringLiteral("A1"));
}

ZEMLO_LAB_TEST(DoctorReports);
