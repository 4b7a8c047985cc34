// The templates shipped in Report/ run over the queries their callers use,
// on the real schema of a new laboratory.
#include "TemplateFixture.h"

#include "NewDatabase.h"
#include "PrintOutput.h"
#include "RichPagePrinter.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextDocument>

using namespace zemlo;
using namespace zemlo::reporting;
using namespace zemlo::reporting::test;

namespace {

// The receipt code is bound as a parameter, and ordering by ItemOrder prints the tests in the
// order they were booked.
const QString ReceiptSql =
    QStringLiteral("Select * from rptReceipt where  ReceiptCode = ? ORDER BY ItemOrder");

class ShippedTemplate : public TemplateFixture
{
protected:
    void SetUp() override
    {
        TemplateFixture::SetUp();
        // The shipped RECEIPT and LHead templates are copied from the source tree into this run's
        // Report folder. The copy fails if the target is already there.
        for (const QString& name : {QStringLiteral("RECEIPT.txt"), QStringLiteral("LHead.txt")}) {
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(ZEMLO_SOURCE_DIR "/Report")).filePath(name),
                                    QDir(HomePath(QStringLiteral("Report"))).filePath(name)));
        }
        // The new laboratory is made with a fixed date of 5 Jan 2013, so the receipt prints
        // "05/Jan/2013".
        db::NewDatabaseOptions options;
        options.adminPassword = QStringLiteral("pw");
        options.firmName = QStringLiteral("City Lab");
        options.today = QDate(2013, 1, 5);
        db::CreateNewDatabase(db(), options);
        // The profile as the "Owner Profile" screen leaves it.
        db().Execute(QStringLiteral("UPDATE Owner SET Owner = ?, OwnDegree = ?, OwnAdd1 = ?, "
                                    "OwnPhone1 = ?, OwnMobile = ?, OwnPhone2 = ?"),
                     {QStringLiteral("Dr. A. Rao"), QStringLiteral("MD (Path)"),
                      QStringLiteral("12 Main Road"), QStringLiteral("2345"),
                      QStringLiteral("98100"), QStringLiteral("0")});
    }

    // A visit with `tests` tests of 50 each and one receipt for it.
    void VisitWithReceipt(int id, const QString& receipt, int tests, double amount, double paid)
    {
        // Booking code is 10 plus the id. Age 32, 0, 0 prints as "Age : 32 Yrs. ".
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, RegNo, Dated, "
                                    "Patient, AgeYear, AgeMonth, AgeDay, Sex, Doctor, CentreCode, "
                                    "Amount) VALUES (?, ?, 5, ?, 'Asha Rao', 32, 0, 0, 'F', "
                                    "'Dr. Mehta', 'LAB', ?)"),
                     {id, 10 + id, QDate(2013, 1, 5), amount});
        for (int t = 1; t <= tests; ++t) {
            // For example, visit 7's first test is 701, with code T701 and name "Test number 1".
            const int testId = 100 * id + t;
            db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, Rate) "
                                        "VALUES (?, ?, ?, 50)"),
                         {testId, QStringLiteral("T%1").arg(testId),
                          QStringLiteral("Test number %1").arg(t)});
            db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, ItemOrder, TestID, "
                                        "TestCode, Rate) VALUES (?, ?, ?, ?, 50)"),
                         {id, t, testId, QStringLiteral("T%1").arg(testId)});
        }
        // The receipt carries no discount, so the balance is amount minus paid: 20000 - 17777.77 =
        // 2222.23.
        db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptCode, ReceiptNo, "
                                    "Dated, BookingDate, BookingCode, DiscountAmount, paid, "
                                    "DiscountBy) VALUES (?, ?, ?, ?, ?, ?, 0, ?, 'Lab')"),
                     {id, receipt, id, QDate(2013, 1, 5), QDate(2013, 1, 5), 10 + id, paid});
    }
    bool PrintReceipt(const QString& code)
    {
        // The RECEIPT template runs over rptReceipt for this one receipt code.
        return m_engine.MakeReport(ReceiptSql, QStringLiteral("RECEIPT"), {code});
    }
    void ExpectLinesFitTheReceipt()
    {
        // Each composed line on every page must fit the receipt's 80 columns.
        for (int page = 1; page <= m_engine.PageNo(); ++page) {
            for (const QString& line : RichText(page).split('\n'))
                EXPECT_LE(line.size(), 80) << line.toStdString();
        }
    }
};

} // namespace

TEST_P(ShippedTemplate, ReceiptPrintsTheLetterheadTheTestsAndThePaymentInWords)
{
    // Thirty test lines overflow one page, so the receipt continues onto a second.
    VisitWithReceipt(7, QStringLiteral("R1-0001"), 30, 20000, 17777.77);
    ASSERT_TRUE(PrintReceipt(QStringLiteral("R1-0001")));
    EXPECT_TRUE(m_prompter.messages().empty()) << m_prompter.texts().join("|").toStdString();
    ASSERT_EQ(m_engine.PageNo(), 2);
    const QStringList first = PageLines(1);
    // The firm name is padded to 24 and then right-aligned to 40, which centres it in the bold
    // double-width heading.
    EXPECT_TRUE(
        first.at(0).contains(QStringLiteral("City Lab").leftJustified(24).rightJustified(40)));
    EXPECT_EQ(first.at(1), QStringLiteral("12 Main Road").leftJustified(46).rightJustified(80));
    EXPECT_TRUE(first.at(3).contains(QStringLiteral("Phone: 2345")));
    EXPECT_TRUE(Page(1).contains("Date : 05/Jan/2013"));
    EXPECT_TRUE(Page(1).contains("Age : 32 Yrs. "));
    EXPECT_TRUE(Page(1).contains(QStringLiteral("T701        Test number 1").leftJustified(66) +
                                 QStringLiteral("50").rightJustified(14)));
    EXPECT_TRUE(Page(1).contains("Continue to page No. 2"));

    const QStringList last = PageLines(2);
    EXPECT_TRUE(last.at(0).startsWith("{ESC}ECity Lab"));
    EXPECT_TRUE(last.at(0).endsWith("Continued from page No. 1"));
    // The total is wrapped in {ESC}E and {ESC}F, which print it bold.
    EXPECT_TRUE(Page(2).contains(QStringLiteral("Total Amount :").rightJustified(66) + "{ESC}E" +
                                 QStringLiteral("20000").rightJustified(14) + "{ESC}F"));
    EXPECT_TRUE(Page(2).contains(QStringLiteral("Balance :").rightJustified(66) +
                                 QStringLiteral("2222.23").rightJustified(14)));
    // The words need 78 columns: they go on on the next line, between words.
    const qsizetype words = last.indexOf(
        "Rupees SEVENTEEN THOUSAND SEVEN HUNDRED SEVENTY SEVEN AND  PAISE  SEVENTY SEVEN ");
    ASSERT_GE(words, 0) << Page(2).toStdString();
    // The remaining word "ONLY" continues on the next line, indented 7 and padded to 80 columns.
    EXPECT_EQ(last.at(words + 1), QStringLiteral("       ONLY").leftJustified(80));
    EXPECT_TRUE(Page(2).endsWith("Authorised Signatory\n{FF}"));
    ExpectLinesFitTheReceipt();
}

TEST_P(ShippedTemplate, ReceiptOfRoundAmountsAndCrores)
{
    // 12500000 less 10000000 paid leaves 2500000. The paid amount reads "ONE CRORE ONLY" on one
    // line, and the next line is left blank at 80 spaces.
    VisitWithReceipt(8, QStringLiteral("R1-0002"), 2, 12500000, 10000000);
    ASSERT_TRUE(PrintReceipt(QStringLiteral("R1-0002")));
    EXPECT_TRUE(m_prompter.messages().empty()) << m_prompter.texts().join("|").toStdString();
    const QStringList lines = PageLines(1);
    EXPECT_TRUE(Page(1).contains(QStringLiteral("12500000").rightJustified(14)));
    EXPECT_TRUE(Page(1).contains(QStringLiteral("2500000").rightJustified(14)));
    const qsizetype words =
        lines.indexOf(QStringLiteral("Rupees ONE CRORE ONLY").leftJustified(80));
    ASSERT_GE(words, 0) << Page(1).toStdString();
    EXPECT_EQ(lines.at(words + 1), QString(80, ' '));
    ExpectLinesFitTheReceipt();
}

// On a page printer the receipt's 80 columns print as they are: no line
// wraps, and nothing added (Qt's own page number) to the sheet.
TEST_P(ShippedTemplate, ReceiptOnAPagePrinterKeepsItsLinesWhole)
{
    // In laser mode the engine also writes a rich page for each page, which is loaded and printed
    // to PDF below.
    m_engine.job().SetLaserPrinting(true);
    VisitWithReceipt(7, QStringLiteral("R1-0001"), 30, 20000, 17777.77);
    ASSERT_TRUE(PrintReceipt(QStringLiteral("R1-0001")));
    ASSERT_EQ(m_engine.PageNo(), 2);
    RichPagePrinter printer;
    for (int page = 1; page <= 2; ++page) {
        QTextDocument document;
        QString error;
        ASSERT_TRUE(
            PrintOutput::LoadRichPage(m_engine.job().RichPagePath(page), &document, &error));
        const QString pdf = HomePath(QStringLiteral("page%1.pdf").arg(page));
        printer.setOutputPdf(pdf);
        ASSERT_TRUE(printer.Print(document, QStringLiteral("RECEIPT"), &error))
            << error.toStdString();

        QProcess pdftotext;
        // pdftotext must be on the path. With -layout it keeps columns, and "-" sends the text to
        // standard output.
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(pdftotext.waitForFinished(30000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // pdftotext ends each PDF page with a form feed, so one form feed means the rich page
        // filled exactly one sheet.
        EXPECT_EQ(text.count(QLatin1Char('\f')), 1) << "one sheet a page";
        QStringList printed;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                printed << line.simplified();
        }
        QStringList composed;
        for (const QString& line : RichText(page).split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                composed << line.simplified();
        }
        // Blank lines are dropped and spacing simplified on both sides, so only wrapping or added
        // text such as a page number makes them differ.
        EXPECT_EQ(printed.join(QLatin1Char('\n')).toStdString(),
                  composed.join(QLatin1Char('\n')).toStdString());
        // The full 80-dash rule must survive in the PDF text without being broken.
        EXPECT_TRUE(text.contains(QString(80, QLatin1Char('-')))) << text.toStdString();
    }
}

// A laboratory made before the receipt lines carried the letterhead gets
// them with its upgrade.
TEST_P(ShippedTemplate, ReceiptPrintsOnAnUpgradedLaboratory)
{
    // The view is replaced by one with only two columns and the schema version is set back to 2,
    // so UpgradeSchema must rebuild rptReceipt before the letterhead can print.
    db().Execute(QStringLiteral("DROP VIEW rptReceipt"));
    db().Execute(QStringLiteral("CREATE VIEW rptReceipt AS SELECT r.ReceiptCode, r.paid "
                                "FROM Receipt r"));
    db().Execute(QStringLiteral("UPDATE SchemaVersion SET Version = 2"));
    db::UpgradeSchema(db());
    VisitWithReceipt(9, QStringLiteral("R1-0003"), 1, 100, 100);
    ASSERT_TRUE(PrintReceipt(QStringLiteral("R1-0003")));
    EXPECT_TRUE(m_prompter.messages().empty()) << m_prompter.texts().join("|").toStdString();
    EXPECT_TRUE(Page(1).contains("City Lab"));
    EXPECT_TRUE(Page(1).contains("Rupees ONE HUNDRED ONLY"));
}

TEST_P(ShippedTemplate, LetterheadPrintsTheOwnerProfile)
{
    // Owner holds one row, so the letterhead fills exactly one page.
    ASSERT_TRUE(
        m_engine.MakeReport(QStringLiteral("SELECT  * from Owner"), QStringLiteral("LHead")));
    EXPECT_TRUE(m_prompter.messages().empty()) << m_prompter.texts().join("|").toStdString();
    EXPECT_EQ(m_engine.PageNo(), 1);
    const QStringList lines = PageLines(1);
    // Printer control codes appear as literal tokens. The firm name is centred in 40 columns
    // between the double-width switches.
    EXPECT_EQ(lines.at(0), "{ESC}k2{DC2}{ESC}G{ESC}E{ESC}{SO}{ESC}w1" +
                               QStringLiteral("City Lab").leftJustified(24).rightJustified(40) +
                               "{ESC}w0{DC4}{ESC}F{ESC}H");
    // The owner's name is bold, with 35 spaces on each side, which fills 80 columns.
    EXPECT_EQ(lines.at(2),
              "{ESC}E" + QString(35, ' ') + "Dr. A. Rao" + QString(35, ' ') + "{ESC}F");
    EXPECT_TRUE(Page(1).contains(QStringLiteral("Phone: 2345").leftJustified(27) +
                                 QStringLiteral("Mobile: 98100").leftJustified(27)));
    EXPECT_TRUE(Page(1).endsWith("{FF}"));
}

// Every test in this file runs once per engine from TestEngines, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, ShippedTemplate, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);
