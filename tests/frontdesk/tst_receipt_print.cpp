// A receipt of a demo visit printed as the receipt screen prints it, over
// the real views: through the renderer's "Receipt" into a PDF read back
// with pdftotext, and through the text engine's "RECEIPT" into text pages.
#include "AmountInWords.h"
#include "DemoData.h"
#include "Desig.h"
#include "NewLab.h"
#include "PrintService.h"
#include "Receipts.h"
#include "ReportRenderer.h"
#include "TextReportOutput.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Reports every Print as done and ignores Preview, so a text-engine run can finish with no output
// device; the test then reads the page files the engine wrote.
class NoTextOutput final : public reporting::TextReportOutput
{
public:
    bool Print(const reporting::Desig&) override { return true; }
    void Preview(const reporting::Desig&) override {}
};

// Each test starts from a new lab with the first financial session loaded, 30 demo visits spread
// over one year, and fresh copies of both receipt layouts in the report and template folders.
class ReceiptPrint : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        // The year is set before the demo data is filled and before TakeReceipt, whose save is
        // handed session().
        session().financialSession = *LoadFinancialSession(db(), 0);
        db::DemoOptions options;
        options.visits = 30;
        options.years = 1;
        db::FillDemoData(db(), options);
        const QDir source(QStringLiteral(ZEMLO_SOURCE_DIR "/Report"));
        QDir().mkpath(paths().ReportFolder);
        QDir().mkpath(paths().TemplateFolder);
        // QFile::copy refuses to overwrite an existing file, so a copy left by an earlier run
        // would make the ASSERTs below fail; removing it first lets the copy succeed.
        QFile::remove(QDir(paths().ReportFolder).filePath(QStringLiteral("Receipt.rpt")));
        QFile::remove(QDir(paths().TemplateFolder).filePath(QStringLiteral("RECEIPT.txt")));
        ASSERT_TRUE(
            QFile::copy(source.filePath(QStringLiteral("Receipt.rpt")),
                        QDir(paths().ReportFolder).filePath(QStringLiteral("Receipt.rpt"))));
        ASSERT_TRUE(
            QFile::copy(source.filePath(QStringLiteral("RECEIPT.txt")),
                        QDir(paths().TemplateFolder).filePath(QStringLiteral("RECEIPT.txt"))));
    }

    // A new receipt, through the rules, for the demo visit with the most
    // tests: a 10 % discount and part of the rest paid.
    ReceiptRecord TakeReceipt()
    {
        // Picks the visit over 100 with the most booked items; ties go to the lowest BookingID, so
        // every run picks the same visit.
        QSqlQuery q = db().Exec(QStringLiteral(
            "SELECT i.BookingID FROM BookingItem i INNER JOIN Booking b ON b.BookingID = "
            "i.BookingID WHERE b.Amount > 100 GROUP BY i.BookingID ORDER BY COUNT(*) DESC, "
            "i.BookingID LIMIT 1"));
        EXPECT_TRUE(q.next());
        const qint64 id = q.value(0).toLongLong();
        // Releases the result set before the UPDATE runs on the same database.
        q.finish();
        // The visit owes its whole amount again: its demo receipts cancelled.
        db().Execute(QStringLiteral("UPDATE Receipt SET paid = 0, DiscountAmount = 0, IsCancel = "
                                    "1 WHERE BookingID = ?"),
                     {id});
        // With every earlier receipt of the visit cancelled, the balance here is the whole booking
        // amount.
        const VisitDues dues = *Receipts::Dues(db(), id);
        ReceiptEntry e;
        e.bookingId = id;
        e.regNo = QString::number(dues.regNo);
        e.bookingDate = dues.dated;
        e.dated = QDate::currentDate();
        e.total = dues.balance;
        e.discountPercent = 10;
        // For a balance of 1000: discount 100, so Paid is floor(900 / 2) = 450, leaving 450 still
        // due on the visit.
        e.discountAmount = DiscountOfPercent(e.total, 10);
        e.paid = QString::number(std::floor((e.total - e.discountAmount) / 2));
        // The tests read the receipt's code from the saved record, never from this entry.
        e.receiptCode = QStringLiteral("proposal");
        ReceiptRecord saved;
        const SaveResult r = Receipts::Save(db(), prompter(), session(), e, &saved);
        EXPECT_TRUE(r.saved) << prompter().texts().join('|').toStdString();
        return saved;
    }

    // Names come in ItemOrder, the order the visit's tests were booked.
    QStringList TestNames(qint64 bookingId)
    {
        QStringList names;
        QSqlQuery q = db().Exec(QStringLiteral("SELECT t.TestName FROM BookingItem i INNER JOIN "
                                               "Test t ON t.TestID = i.TestID WHERE i.BookingID "
                                               "= ? ORDER BY i.ItemOrder"),
                                {bookingId});
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    QString Patient(qint64 bookingId)
    {
        QSqlQuery q = db().Exec(QStringLiteral("SELECT Patient FROM Booking WHERE BookingID = ?"),
                                {bookingId});
        return q.next() ? q.value(0).toString() : QString();
    }

    QString Firm() { return Rows(QStringLiteral("SELECT FirmName FROM Owner")).at(0).at(0); }
};

TEST_P(ReceiptPrint, ThroughTheRendererIntoAPdf)
{
    const ReceiptRecord r = TakeReceipt();
    report::ReportRenderer renderer(db(), paths());
    // The amount paid, spelt out in words, goes to the renderer between the <Words> and <\Words>
    // marks; the query is chosen by the saved receipt's code.
    const QString pdf = renderer.ExportReportPdf(
        Receipts::RendererQuery(r.receiptCode), QStringLiteral("Receipt"), paths().ReportFolder,
        QString(),
        QStringLiteral("<Words>") + reporting::AmountInWords(r.paid).simplified() +
            QStringLiteral("<\\Words>"),
        QStringLiteral("receipt"));
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    // pdftotext must be on the PATH; -layout keeps the columns, and "-" sends the text to standard
    // output. The run gets up to 30 s.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Collapsing every run of spaces and line breaks to one space lets single-spaced phrases match
    // text that the layout spreads across columns.
    const QString flat = text.simplified();
    EXPECT_TRUE(flat.contains(Firm())) << text.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("CASH RECEIPT")));
    EXPECT_TRUE(flat.contains(QStringLiteral("Receipt No. ") + r.receiptCode))
        << text.toStdString();
    EXPECT_TRUE(flat.contains(Patient(r.bookingId))) << text.toStdString();
    for (const QString& test : TestNames(r.bookingId))
        EXPECT_TRUE(flat.contains(test.simplified())) << test.toStdString();
    // The renderer shows money with two decimals: 450 is matched as "450.00".
    EXPECT_TRUE(flat.contains(QStringLiteral("Received ") + QString::number(r.paid, 'f', 2)))
        << text.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("Discount (10 %, Lab) ") +
                              QString::number(r.discountAmount, 'f', 2)))
        << text.toStdString();
    EXPECT_TRUE(
        flat.contains(QStringLiteral("Rupees ") + reporting::AmountInWords(r.paid).simplified()))
        << text.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("Page 1 of 1")));
    EXPECT_FALSE(flat.contains(QStringLiteral("CANCELLED")));
}

TEST_P(ReceiptPrint, ThroughTheTextEngineIntoPages)
{
    const ReceiptRecord r = TakeReceipt();
    NoTextOutput output;
    // The no-op output stays installed for the rest of the test, while the engine runs.
    reporting::ScopedTextReportOutput installed(output);
    reporting::Desig engine;
    engine.setDatabase(&db());
    engine.setTempFolder(paths().TempFolder);
    engine.job().OutputFolder = paths().TempFolder;
    reporting::PrintService service(db(), paths(), engine);
    reporting::ReportRequest request;
    request.name = QStringLiteral("RECEIPT");
    request.engine = reporting::ReportEngineKind::TextEngine;
    request.query = Receipts::TextQuery();
    request.values = {{QStringLiteral("ReceiptCode"), r.receiptCode}};
    // On failure, the messages the service showed through the prompter are printed.
    ASSERT_TRUE(service.Run(request)) << prompter().texts().join('|').toStdString();
    ASSERT_GE(engine.PageNo(), 1);
    QString pages;
    // Pages are numbered from 1 to PageNo inclusive, one file each.
    for (int page = 1; page <= engine.PageNo(); ++page) {
        QFile file(engine.job().TextPagePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Latin-1 maps each byte to one character, so the control bytes survive to be removed
        // below.
        pages += QString::fromLatin1(file.readAll());
    }
    // What the paper shows: without the printer's control codes.
    pages.remove(QRegularExpression(QStringLiteral("\x1b(-[01]|w[01]|k\\d|.)|[\x0e\x12\x14\r\f]")));
    EXPECT_TRUE(pages.contains(Firm())) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("Receipt No. : ") + r.receiptCode))
        << pages.toStdString();
    EXPECT_TRUE(pages.contains(Patient(r.bookingId)));
    // The label is right-aligned in 66 columns and the amount in 14, 80 in all. Here Paid has no
    // decimals: 450 is matched as "450".
    EXPECT_TRUE(pages.contains(QStringLiteral("Received :").rightJustified(66) +
                               QString::number(r.paid).rightJustified(14)))
        << pages.toStdString();
    const QString words = reporting::AmountInWords(r.paid).simplified();
    // Only the first two words of the amount in words must appear, once the pages' whitespace has
    // been collapsed.
    EXPECT_TRUE(pages.simplified().contains(words.section(' ', 0, 1))) << pages.toStdString();
    // After the control codes are gone, every printed line must fit in 80 characters.
    for (const QString& line : pages.split('\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}

ZEMLO_LAB_TEST(ReceiptPrint);

} // namespace
