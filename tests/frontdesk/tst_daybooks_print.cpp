// The shipped templates of outsourcing, the day account and the vouchers,
// rendered over what the rules stored, read back from the PDF.
#include "BookingLab.h"
#include "DayBooks.h"
#include "OutLabs.h"
#include "ReportRenderer.h"
#include "ShippedTemplates.h"
#include "Vouchers.h"

#include <QProcess>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Fixture that installs the shipped report templates and turns a rendered report into plain text
// so tests can search it.
class DayBooksPrint : public BookingLab
{
protected:
    // The templates as init and upgrade install them.
    void SetUp() override
    {
        // The base set-up runs first, so the database and paths exist before the templates are
        // installed into them.
        BookingLab::SetUp();
        QString error;
        db::TemplateInstall installed;
        ASSERT_TRUE(db::InstallShippedTemplates(paths(), &installed, &error))
            << error.toStdString();
        // A fresh install must report all three templates these tests render as newly added.
        for (const char* name : {"OutsourceRateList.rpt", "DayAcReport.rpt", "Voucher.rpt"})
            EXPECT_TRUE(installed.added.contains(QLatin1String(name))) << name;
    }

    // The report's text as pdftotext reads it, blanks folded.
    QString Render(const QString& query, const QString& name)
    {
        report::ReportRenderer renderer(db(), paths());
        const QString pdf = renderer.ExportReportPdf(query, name, paths().ReportFolder, QString(),
                                                     QString(), name.toLower());
        EXPECT_TRUE(QFile::exists(pdf)) << name.toStdString();
        // Setting ZEMLO_KEEP_PDF to a folder keeps a copy of each PDF there, named after the
        // report and the engine.
        if (const QByteArray keep = qgetenv("ZEMLO_KEEP_PDF"); !keep.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + QLatin1Char('/') + name + "-" +
                                 EngineName(GetParam()) + ".pdf");
        QProcess text;
        // With "-layout" and "-" as output, pdftotext writes the page text to stdout in column
        // order. It may take up to 30 seconds.
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(30000));
        // simplified() folds runs of blanks and newlines into single spaces, so the expected
        // strings use one space between columns.
        return QString::fromUtf8(text.readAllStandardOutput()).simplified();
    }
};

TEST_P(DayBooksPrint, TheThreeTemplatesPrintWhatWasStored)
{
    OutLabEntry lab;
    lab.code = QStringLiteral("MEGA");
    lab.name = QStringLiteral("Mega Reference Labs");
    lab.add1 = QStringLiteral("12 Ring Road");
    lab.phone1 = QStringLiteral("0123 456789");
    // Both catalogue tests get rate 175.50 and 3 report days, which gives the printed row "LFT LFT
    // test 3 175.50".
    for (const char* code : {"CBC", "LFT"}) {
        OutLabRate r = *CatalogueTest(db(), QLatin1String(code));
        r.rate = *Money::Parse(QStringLiteral("175.50"));
        r.reportDays = 3;
        lab.rates.push_back(r);
    }
    ASSERT_TRUE(SaveOutLab(db(), prompter(), lab).saved);
    const QString rates =
        Render(OutsourceRateListQuery(lab.id), QStringLiteral("OutsourceRateList"));
    EXPECT_TRUE(rates.contains("OUTSOURCE LAB RATE LIST")) << rates.toStdString();
    EXPECT_TRUE(rates.contains("Mega Reference Labs")) << rates.toStdString();
    EXPECT_TRUE(rates.contains("LFT LFT test 3 175.50")) << rates.toStdString();
    EXPECT_TRUE(rates.contains("Actual Rate")) << rates.toStdString();

    const QDate day(2026, 12, 13);
    Book({"CBC"}, day, "LAB", "ASHA RAO");
    Book({"CBC", "LFT"}, day, "LAB", "VIKRAM SETH");
    // The day account must be saved before printing, since the print query reads what the save
    // stored.
    ASSERT_TRUE(SaveDayAccount(db(), prompter(), LoadDayAccount(db(), day, false)).saved);
    const QString account = Render(DayAccountPrintQuery(day), QStringLiteral("DayAcReport"));
    EXPECT_TRUE(account.contains("ACCOUNT DAY REPORT 13/Dec/2026")) << account.toStdString();
    EXPECT_TRUE(account.contains("VIKRAM SETH")) << account.toStdString();
    // With the booking prices seen in the register test, the total is 100 (CBC) + 350 (CBC+LFT) =
    // 450.00.
    EXPECT_TRUE(account.contains("Total 450.00 0.00 450.00 0.00 450.00")) << account.toStdString();

    VoucherEntry v;
    v.dated = day;
    v.lines = {{QStringLiteral("Courier to reference laboratory"), Money::FromRupees(100), {}},
               {QStringLiteral("Tea for staff"), *Money::Parse(QStringLiteral("50.50")), {}}};
    // The saved entry gets the first number, "001", and the total 100 + 50.50 = 150.50; the second
    // line prints with serial 2.
    ASSERT_TRUE(SaveVoucher(db(), prompter(), v).saved);
    const QString voucher = Render(VoucherPrintQuery(v.voucherId), QStringLiteral("Voucher"));
    EXPECT_TRUE(voucher.contains("CASH VOUCHER")) << voucher.toStdString();
    EXPECT_TRUE(voucher.contains("Voucher No 001")) << voucher.toStdString();
    EXPECT_TRUE(voucher.contains("2 Tea for staff 50.50")) << voucher.toStdString();
    EXPECT_TRUE(voucher.contains("Total 150.50")) << voucher.toStdString();
}

// Instantiates the print test for each engine parameter.
ZEMLO_LAB_TEST(DayBooksPrint);

} // namespace
