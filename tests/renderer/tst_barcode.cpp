// Barcodes drawn by the renderer are read back from the PDF with zbarimg:
// what a scanner at the bench or a phone camera would see.
#include "BarcodeReader.h"
#include "LayoutEngine.h"
#include "RendererFixture.h"
#include "ReportCode.h"
#include "ReportPainter.h"
#include "TemplateReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::report;
using namespace zemlo::test;

namespace {

const char* kCodes = R"RPT(<report name="Codes"><page width="100" height="60" margins="3"/>
  <detail height="50">
    <barcode x="0" y="0" w="50" h="12" type="code128" name="SampleId"/>
    <barcode x="55" y="0" w="38" h="38" type="qr" expr="Signed"/>
    <barcode x="0" y="20" w="20" h="20" type="datamatrix" name="SampleId" suppress="SampleId = ''"/>
  </detail>
</report>)RPT";

ReportData Rows(const std::vector<std::pair<QString, QString>>& rows)
{
    std::vector<std::vector<QVariant>> data;
    for (const auto& [id, text] : rows)
        data.push_back({id, text});
    return ReportData({QStringLiteral("SampleId"), QStringLiteral("Signed")}, {}, data);
}

QString WritePdfTo(const QTemporaryDir& dir, const RenderedReport& report)
{
    const QString path = dir.filePath(QStringLiteral("codes.pdf"));
    WritePdf(report, path);
    return path;
}

std::vector<QString> Found(const ScanResult& scan, const QString& type)
{
    std::vector<QString> out;
    for (const ScannedCode& c : scan.codes)
        if (c.type == type)
            out.push_back(c.data);
    return out;
}

} // namespace

TEST(RendererBarcode, Code128AndQrScanBackFromThePdfAsVectors)
{
    // A multi-line UTF-8 text (a name in Devanagari, a unit with µ) must come
    // back byte for byte: the report's signature is checked over it.
    const QString signed_ = QStringLiteral(
        "LAB1 visit 17 14/12/2026\nराम लाल\nHaemoglobin 13.5 g/dL\nTSH 2.1 µIU/mL\nsig:AbC+/=");
    const RenderedReport report =
        RenderReport(ReadTemplateText(kCodes, QStringLiteral("Codes.rpt")),
                     Rows({{QStringLiteral("261214-0017-1"), signed_}}), {});
    QTemporaryDir dir;
    const QString pdf = WritePdfTo(dir, report);

    // Drawn as shapes, not pictures: sharp at any zoom and on any printer.
    EXPECT_TRUE(PdfImagesPerPage(pdf).isEmpty());
    // The report's QR code is read at 150 dpi (a phone over a printed
    // page); the label's Code 128 at 300 dpi, a label printer's resolution.
    const ScanResult at150 = ScanPdfBarcodes(pdf, 150);
    ASSERT_TRUE(at150.error.isEmpty()) << at150.error.toStdString();
    EXPECT_EQ(Found(at150, QStringLiteral("QR-Code")), std::vector<QString>{signed_});
    const ScanResult at300 = ScanPdfBarcodes(pdf, 300);
    ASSERT_TRUE(at300.error.isEmpty()) << at300.error.toStdString();
    EXPECT_EQ(Found(at300, QStringLiteral("CODE-128")),
              std::vector<QString>{QStringLiteral("261214-0017-1")});
    EXPECT_EQ(Found(at300, QStringLiteral("QR-Code")), std::vector<QString>{signed_});
}

// The longest text a laboratory report's code carries in full, with its
// signature, in the templates' 36 mm square: it must still scan from the
// page at 150 dpi (a longer one is signed in its digest form).
TEST(RendererBarcode, AReportCodeOfTheLongestFullTextScansAt150Dpi)
{
    const char* kReportSquare =
        R"RPT(<report name="Square"><page width="60" height="60" margins="3"/>
  <detail height="40">
    <barcode x="0" y="0" w="36" h="36" type="qr" expr="Signed"/>
  </detail>
</report>)RPT";
    QString text = QStringLiteral("Lab: CITYLAB\nVisit: 1017 14/Dec/2026\n"
                                  "Patient: Mrs. ZOË D'SOUZA राम, 32 Yrs / Female\n");
    for (int i = 0; text.toUtf8().size() < kMaxReportCodeBytes - kSignatureLineBytes; ++i)
        text += QStringLiteral("Item %1: %2.4 H mg/dL (70-100)\n").arg(i).arg(100 + i);
    text += kSignatureLabel + QString(88, QLatin1Char('A'));
    while (text.toUtf8().size() > kMaxReportCodeBytes)
        text.remove(text.indexOf(QLatin1String("Item")), 1);
    const RenderedReport report =
        RenderReport(ReadTemplateText(kReportSquare, QStringLiteral("Square.rpt")),
                     Rows({{QString(), text}}), {});
    QTemporaryDir dir;
    const ScanResult at150 = ScanPdfBarcodes(WritePdfTo(dir, report), 150);
    ASSERT_TRUE(at150.error.isEmpty()) << at150.error.toStdString();
    EXPECT_EQ(Found(at150, QStringLiteral("QR-Code")), std::vector<QString>{text});
}

TEST(RendererBarcode, ValuesThatCannotBeEncodedLeaveTheirPlaceEmpty)
{
    // An empty value, and a text far beyond what a QR code holds: nothing
    // is drawn for them and the report still prints.
    const RenderedReport report =
        RenderReport(ReadTemplateText(kCodes, QStringLiteral("Codes.rpt")),
                     Rows({{QString(), QString(3000, QLatin1Char('x'))}}), {});
    ASSERT_EQ(report.PageCount(), 1);
    EXPECT_TRUE(report.pages[0].items.empty());

    // Each kind draws dark shapes only within its box.
    const RenderedReport drawn =
        RenderReport(ReadTemplateText(kCodes, QStringLiteral("Codes.rpt")),
                     Rows({{QStringLiteral("A1"), QStringLiteral("x")}}), {});
    const QRectF code128(MmToDots(3), MmToDots(3), MmToDots(50), MmToDots(12));
    const QRectF qr(MmToDots(58), MmToDots(3), MmToDots(38), MmToDots(38));
    const QRectF dm(MmToDots(3), MmToDots(23), MmToDots(20), MmToDots(20));
    int in128 = 0, inQr = 0, inDm = 0;
    for (const DrawItem& i : drawn.pages[0].items) {
        ASSERT_EQ(i.kind, DrawItem::Kind::Rect);
        const QRectF r = i.rect.adjusted(1, 1, -1, -1);
        in128 += code128.contains(r);
        inQr += qr.contains(r);
        inDm += dm.contains(r);
    }
    EXPECT_GT(in128, 5);
    EXPECT_GT(inQr, 20);
    EXPECT_GT(inDm, 10);
    EXPECT_EQ(in128 + inQr + inDm, static_cast<int>(drawn.pages[0].items.size()));
}
