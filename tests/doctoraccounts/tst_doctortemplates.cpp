// The shipped doctor statements rendered to PDF on the hand-worked
// laboratory of DoctorLab.h and read back: the lines a doctor checks and
// totals that add up.
#include "DoctorAccounts.h"
#include "DoctorBilling.h"
#include "DoctorLab.h"
#include "DoctorVouchers.h"
#include "ReportRenderer.h"
#include "ShippedTemplates.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::doctoraccounts;
using namespace zemlo::test;

namespace {

// Renders the shipped report templates on the DoctorLab data and returns their text, so each test
// can check a statement by the strings a reader would see.
class DoctorTemplates : public DoctorLab
{
protected:
    // The templates as this build ships them.
    void SetUp() override
    {
        DoctorLab::SetUp();
        QString error;
        // Installs the shipped templates into this test's paths; a failure stops the test with the
        // installer's error, because every Render below would then find no template.
        ASSERT_TRUE(db::InstallShippedTemplates(paths(), nullptr, &error)) << error.toStdString();
    }

    QString Render(const QString& name, const QString& query, const QString& formulas = {})
    {
        report::ReportRenderer renderer(db(), paths());
        // The query and the optional formulas go through the named template to a PDF under
        // ReportFolder; the returned path must exist before it is read.
        const QString pdf = renderer.ExportReportPdf(query, name, paths().ReportFolder, QString(),
                                                     formulas, name.toLower());
        EXPECT_TRUE(QFile::exists(pdf)) << name.toStdString() << " " << pdf.toStdString();
        // pdftotext with -layout keeps each row's columns on one line and writes to standard
        // output, given as -; waitForFinished allows it 30 seconds.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        // simplified() folds every run of whitespace into one space, which is why the expected
        // rows below have single spaces between columns.
        return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    }
    StatementFilter Filter()
    {
        // Doctors 1 and 3 over Day(1, 1) to Day(2, 28); the grand totals below are the sums of
        // these two doctors only.
        StatementFilter f;
        f.from = Day(1, 1);
        f.to = Day(2, 28);
        f.doctorIds = {1, 3};
        return f;
    }
};

} // namespace

TEST_P(DoctorTemplates, NavigatorStatements)
{
    const QString billing =
        Render(QStringLiteral("NaviDoctorBilling"),
               DoctorAccounts::ReportQuery(QStringLiteral("DrBilling"), Filter()));
    EXPECT_TRUE(billing.contains(QStringLiteral("DOCTOR BILLING STATEMENT")))
        << billing.toStdString();
    EXPECT_TRUE(billing.contains(QStringLiteral("Dr A Sharma (Code A1)"))) << billing.toStdString();
    // Visit 1 on 31 Jan before visit 2 on 1 Feb; doctor A1 totals 1500 billed,
    // 100 of discount he bore, 1350 net, 1100 paid, 250 owed, 200 his share.
    const qsizetype first = billing.indexOf(QStringLiteral("31/01/2026"));
    const qsizetype second = billing.indexOf(QStringLiteral("01/02/2026"));
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
    // Net takes off the whole discount, not only the 100 the doctor bore: 1500 - 150 = 1350, and
    // owed is 1350 - 1100 = 250.
    EXPECT_TRUE(billing.contains(
        QStringLiteral("Doctor total 1500.00 100.00 1350.00 1100.00 250.00 200.00")))
        << billing.toStdString();
    // The grand total adds doctor 3's one visit to A1's totals: 400 billed, 20 discount, 380 net,
    // 150 paid, 230 owed, 20 share.
    EXPECT_TRUE(billing.contains(
        QStringLiteral("Grand total 1900.00 120.00 1730.00 1250.00 480.00 220.00")))
        << billing.toStdString();
    // Patient 4 must not appear in the billing statement under this filter.
    EXPECT_FALSE(billing.contains(QStringLiteral("Patient 4")));

    // Each other navigator statement, run with the same filter, must list doctor 3's Patient 5 and
    // print a grand total.
    for (const auto& [name, statement] :
         std::vector<std::pair<QString, QString>>{{"NaviDoctorSummary", "DrSummary"},
                                                  {"NaviPatientDetail", "PatientDetail"},
                                                  {"NaviDrBal", "DrBal"},
                                                  {"NaviDrSummaryCollection", "DoctorCollect"},
                                                  {"ShowAllPtList", "ShowAllPtList"}}) {
        SCOPED_TRACE(name.toStdString());
        const QString text = Render(name, DoctorAccounts::ReportQuery(statement, Filter()));
        EXPECT_TRUE(text.contains(QStringLiteral("Patient 5"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Grand total"))) << text.toStdString();
    }
}

TEST_P(DoctorTemplates, SettledAccountBillAndVoucher)
{
    auto lines = DoctorAccounts::Unsettled(db(), 1, Day(1, 1), Day(2, 28));
    for (AccountLine& l : lines)
        l.ticked = true;
    // Ticks and settles every unsettled line of doctor 1 in the range, so the settled report below
    // has his visits to total.
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, lines));
    const QString settled = Render(QStringLiteral("DoctorPatientWT"),
                                   DoctorAccounts::SettledReportQuery(1, Day(1, 1), Day(2, 28)));
    // Amount 1500 = doctor 200 + laboratory 1150 + discount 150.
    EXPECT_TRUE(settled.contains(
        QStringLiteral("Grand total 1500.00 150.00 1100.00 250.00 200.00 1150.00")))
        << settled.toStdString();

    BillingChoice c;
    c.from = Day(1, 1);
    c.to = Day(2, 28);
    c.doctorId = 1;
    // With applyDrDis set, the doctor bill is rendered with the compliment formula built from 10,
    // and the text must show that compliment.
    c.applyDrDis = true;
    const QString bill =
        Render(QStringLiteral("DoctorBilling"), DoctorBilling::BillingReportQuery(c),
               DoctorBilling::ComplimentFormula(QStringLiteral("10")));
    EXPECT_TRUE(bill.contains(QStringLiteral("DOCTOR BILL"))) << bill.toStdString();
    EXPECT_TRUE(bill.contains(QStringLiteral("Compliment: 10"))) << bill.toStdString();

    VoucherEntry e;
    e.doctorId = 3;
    e.doctor = QStringLiteral("Dr B Rao");
    e.vouType = QStringLiteral("Payment");
    e.patientType = QStringLiteral("Referred");
    e.from = Day(1, 1);
    e.to = Day(2, 28);
    e.lines = DoctorVouchers::Unsaved(db(), 3, e.patientType, e.from, e.to);
    e.lines[0].ticked = true;
    // Doctor 3's one Referred visit is ticked; Save returns voucher number 1, which the voucher
    // query below reads back.
    ASSERT_EQ(DoctorVouchers::Save(db(), prompter(), e), 1);
    const QString voucher = Render(QStringLiteral("DoctorVoucher"), DoctorVouchers::ReportQuery(1));
    EXPECT_TRUE(voucher.contains(QStringLiteral("Voucher No 1 Payment"))) << voucher.toStdString();
    EXPECT_TRUE(voucher.contains(QStringLiteral("Dr B Rao [B1]"))) << voucher.toStdString();
    // Totals for visit 5: 400 billed, less 20 of discount and the doctor's 20, leaves 360 for the
    // laboratory.
    EXPECT_TRUE(voucher.contains(QStringLiteral("Total 400.00 20.00 20.00 360.00")))
        << voucher.toStdString();
    EXPECT_TRUE(voucher.contains(QStringLiteral("Paid to the doctor 20.00")))
        << voucher.toStdString();

    for (const char* name : {"DoctorWiseBalance", "DrBillingSummery"}) {
        SCOPED_TRACE(name);
        // DoctorWiseBalance takes the balance query and DrBillingSummery the summary query, both
        // built from the same choice; each must list Patient 2.
        const QString query = QString::fromLatin1(name) == QStringLiteral("DoctorWiseBalance")
                                  ? DoctorBilling::BalanceReportQuery(c)
                                  : DoctorBilling::SummaryReportQuery(c);
        EXPECT_TRUE(Render(QString::fromLatin1(name), query).contains(QStringLiteral("Patient 2")));
    }
}

ZEMLO_LAB_TEST(DoctorTemplates);
