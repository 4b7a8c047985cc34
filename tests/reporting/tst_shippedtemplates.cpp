// The templates shipped in Report/ run over the queries their callers use.
#include "TemplateFixture.h"

#include <QDir>
#include <QFile>

using namespace zemlo;
using namespace zemlo::reporting;
using namespace zemlo::reporting::test;

namespace {

class ShippedTemplate : public TemplateFixture
{
protected:
    void SetUp() override
    {
        TemplateFixture::SetUp();
        for (const QString& name : {QStringLiteral("RECEIPT.txt"), QStringLiteral("LHead.txt")}) {
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(ZEMLO_SOURCE_DIR "/Report")).filePath(name),
                                    QDir(HomePath(QStringLiteral("Report"))).filePath(name)));
        }
    }
};

} // namespace

TEST_P(ShippedTemplate, ReceiptPrintsTheTestsAndThePaymentInWords)
{
    db().ExecScript({QStringLiteral(
        "CREATE TABLE rptReceipt (ReceiptCode TEXT, BookingID INTEGER, TestID INTEGER, "
        "Dated DATE, BookingCode TEXT, RegNo TEXT, Patient TEXT, AgeYear INTEGER, "
        "AgeMonth INTEGER, AgeDay INTEGER, Sex TEXT, Doctor TEXT, TestCode TEXT, TestName TEXT, "
        "Rate DOUBLE PRECISION, Amount DOUBLE PRECISION, DiscountAmount DOUBLE PRECISION, "
        "paid DOUBLE PRECISION, Balance DOUBLE PRECISION, FirmName TEXT, OwnAdd1 TEXT, "
        "OwnAdd2 TEXT, OwnPhone1 TEXT)")});
    for (int test = 1; test <= 30; ++test) {
        db().Execute(
            QStringLiteral("INSERT INTO rptReceipt VALUES (?, 7, ?, ?, 'C-12', '0005', 'Asha Rao', "
                           "32, 0, 0, 'F', 'Dr. Mehta', ?, ?, ?, 1500, 0, 1250.5, 249.5, "
                           "'City Lab', 'Main Road', NULL, '98100')"),
            {QStringLiteral("R1-0001"), test, QDate(2013, 1, 5), QStringLiteral("T%1").arg(test),
             QStringLiteral("Test number %1").arg(test), 50});
    }
    ASSERT_TRUE(m_engine.MakeReport(
        QStringLiteral("Select * from rptReceipt where  ReceiptCode = ? ORDER BY TestID"),
        QStringLiteral("RECEIPT"), {QStringLiteral("R1-0001")}));
    EXPECT_TRUE(m_prompter.messages().empty()) << m_prompter.texts().join("|").toStdString();
    ASSERT_EQ(m_engine.PageNo(), 2);
    const QString first = Page(1);
    EXPECT_TRUE(first.contains("CASH RECEIPT"));
    EXPECT_TRUE(first.contains("Date :05/Jan/2013"));
    EXPECT_TRUE(first.contains("Age :32 Yrs. "));
    EXPECT_TRUE(first.contains("Phone: 98100"));
    EXPECT_TRUE(first.contains(QStringLiteral("T1          Test number 1").leftJustified(66) +
                               QStringLiteral("50").rightJustified(14)));
    EXPECT_TRUE(first.contains("Continue to page No. 2"));
    EXPECT_TRUE(Page(2).contains("Continued from page No. 1"));
    const QString last = Page(2);
    EXPECT_TRUE(last.contains("Rupees ONE THOUSAND TWO HUNDRED FIFTY AND  PAISE  FIFTY ONLY"));
    EXPECT_TRUE(last.endsWith("Authorised Signatory\n{FF}"));
    for (int page = 1; page <= 2; ++page) {
        for (const QString& line : RichText(page).split('\n'))
            EXPECT_LE(line.size(), 80) << line.toStdString();
    }
}

TEST_P(ShippedTemplate, LetterheadPrintsTheOwnerProfile)
{
    db().ExecScript({QStringLiteral(
        "CREATE TABLE Owner (CCode TEXT, FirmName TEXT, Owner TEXT, OwnDegree TEXT, "
        "OwnDegree2 TEXT, OwnAdd1 TEXT, OwnAdd2 TEXT, OwnAdd3 TEXT, OwnAdd4 TEXT, OwnAdd5 TEXT, "
        "OwnAdd6 TEXT, OwnAdd7 TEXT, OwnPhone1 TEXT, OwnPhone2 TEXT, OwnPhone3 TEXT, "
        "OwnPhone4 TEXT, OwnMobile TEXT, OwnFax TEXT, OwnTimings TEXT)")});
    db().Execute(
        QStringLiteral("INSERT INTO Owner (CCode, FirmName, Owner, OwnDegree, OwnAdd1, "
                       "OwnPhone1, OwnMobile, OwnPhone2) VALUES ('C01', 'City Lab', "
                       "'Dr. A. Rao', 'MD (Path)', '12 Main Road', '2345', '98100', '0')"));
    ASSERT_TRUE(
        m_engine.MakeReport(QStringLiteral("SELECT  * from Owner"), QStringLiteral("LHead")));
    EXPECT_TRUE(m_prompter.messages().empty()) << m_prompter.texts().join("|").toStdString();
    EXPECT_EQ(m_engine.PageNo(), 1);
    const QStringList lines = PageLines(1);
    EXPECT_EQ(lines.at(0), "{ESC}k2{DC2}{ESC}G{ESC}E{ESC}{SO}{ESC}w1" +
                               QStringLiteral("City Lab").leftJustified(24).rightJustified(40) +
                               "{ESC}w0{DC4}{ESC}F{ESC}H");
    EXPECT_EQ(lines.at(2),
              "{ESC}E" + QString(35, ' ') + "Dr. A. Rao" + QString(35, ' ') + "{ESC}F");
    EXPECT_TRUE(Page(1).contains(QStringLiteral("Phone: 2345").leftJustified(27) +
                                 QStringLiteral("Mobile: 98100").leftJustified(27)));
    EXPECT_TRUE(Page(1).endsWith("{FF}"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ShippedTemplate, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);
