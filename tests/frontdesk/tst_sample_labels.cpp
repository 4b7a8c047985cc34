// Tube labels: the shipped SampleLabel template over a booked visit, read
// back with pdftotext and zbarimg, and the ZPL for label printers.
#include "BarcodeReader.h"
#include "BookingLab.h"
#include "ReportPainter.h"
#include "ReportRenderer.h"
#include "SampleLabels.h"
#include "ShippedTemplates.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

class SampleLabels : public BookingLab
{
protected:
    // Runs the base set-up first, then installs the shipped templates so that kSampleLabelTemplate
    // can be rendered below; a failed install stops the test with the installer's error text.
    void SetUp() override
    {
        BookingLab::SetUp();
        QString error;
        db::TemplateInstall installed;
        ASSERT_TRUE(db::InstallShippedTemplates(paths(), &installed, &error))
            << error.toStdString();
        // CBC alone goes into EDTA while LFT and GLU share Plain, so a visit booking all three
        // needs two tubes and so two labels.
        db().Execute(QStringLiteral("UPDATE Test SET Container = 'EDTA' WHERE TestCode = 'CBC'"));
        db().Execute(QStringLiteral("UPDATE Test SET Container = 'Plain' WHERE TestCode IN "
                                    "('LFT', 'GLU')"));
    }
};

TEST_P(SampleLabels, OneLabelATubeThatScansToItsSampleId)
{
    const qint64 id = Book({QStringLiteral("CBC"), QStringLiteral("LFT"), QStringLiteral("GLU")},
                           {}, QStringLiteral("LAB"), QStringLiteral("ASHA DEVI"));
    ASSERT_NE(id, 0);
    db().Execute(QStringLiteral("UPDATE Booking SET Prefix = 'Mrs.', AgeYear = 34, Sex = 'F' "
                                "WHERE BookingID = ?"),
                 {id});
    // One row per tube: here the EDTA tube and the Plain tube.
    const report::ReportData rows = SampleLabelRows(db(), id);
    ASSERT_EQ(rows.size(), 2);

    report::ReportRenderer renderer(db(), paths());
    const report::RenderedReport labels =
        renderer.RenderRows(kSampleLabelTemplate, rows, paths().ReportFolder);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    report::WritePdf(labels, pdf);
    // Setting ZEMLO_KEEP_PDF to a folder keeps a copy of each engine's rendered labels there,
    // named after the engine, to look at by eye.
    if (const QByteArray keep = qgetenv("ZEMLO_KEEP_PDF"); !keep.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(keep) + "/SampleLabel-" + EngineName(GetParam()) +
                             ".pdf");

    QProcess text;
    // With "-" as its output, pdftotext writes to standard output, with a form feed after each
    // page; SkipEmptyParts drops the empty piece after the last one.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput())
                                  .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    // simplified() folds the layout's runs of blanks and line breaks into single spaces. The id
    // follows SampleNoOf: date 261213, RegNo 0001, tube 01, so the second tube ends in 02.
    EXPECT_EQ(pages[0].simplified(), QStringLiteral("Mrs. ASHA DEVI 34Y/F Reg 1 13/Dec/2026 "
                                                    "261213000101 EDTA: CBC"));
    EXPECT_EQ(pages[1].simplified(), QStringLiteral("Mrs. ASHA DEVI 34Y/F Reg 1 13/Dec/2026 "
                                                    "261213000102 Plain: LFT,GLU"));

    // A label printer lays down 203 or 300 dots an inch.
    const report::ScanResult scan = report::ScanPdfBarcodes(pdf, 300);
    // A non-empty error means the scan itself failed, so the code counts below would mean nothing.
    ASSERT_TRUE(scan.error.isEmpty()) << scan.error.toStdString();
    // One code per label page, in page order; page numbers count from 1.
    ASSERT_EQ(scan.codes.size(), 2u);
    EXPECT_EQ(scan.codes[0].type, QStringLiteral("CODE-128"));
    EXPECT_EQ(scan.codes[0].data, QStringLiteral("261213000101"));
    EXPECT_EQ(scan.codes[1].data, QStringLiteral("261213000102"));
    EXPECT_EQ(scan.codes[1].page, 2);
}

TEST_P(SampleLabels, ZplCarriesEachIdAndEscapesWhatCouldEndAField)
{
    // A name with ZPL's command characters must stay text on the label.
    const qint64 id = Book({QStringLiteral("CBC"), QStringLiteral("LFT")}, {},
                           QStringLiteral("LAB"), QStringLiteral("A^XZ~JA_B"));
    ASSERT_NE(id, 0);
    const QByteArray zpl = SampleLabelsZpl(SampleLabelRows(db(), id));
    // Each label opens with ^XA and ends with ^XZ. The ^XZ inside the name is escaped, so it does
    // not add a third.
    EXPECT_EQ(zpl.count("^XA"), 2);
    EXPECT_EQ(zpl.count("^XZ"), 2);
    // ^FH_ makes "_" the hex escape inside the ^FD field that follows.
    EXPECT_TRUE(zpl.contains("^BCN,72,N,N,N,A^FH_^FD261213000101^FS")) << zpl.toStdString();
    EXPECT_TRUE(zpl.contains("^BCN,72,N,N,N,A^FH_^FD261213000102^FS"));
    // ^ becomes _5E, ~ becomes _7E, and the escape character _ itself becomes _5F, so "A^XZ~JA_B"
    // reads "A_5EXZ_7EJA_5FB".
    EXPECT_TRUE(zpl.contains("^FDMr. A_5EXZ_7EJA_5FB^FS")) << zpl.toStdString();
    // A BookingID with no visit yields no rows, and no rows yield no ZPL at all.
    EXPECT_TRUE(SampleLabelsZpl(SampleLabelRows(db(), id + 100)).isEmpty());
}

// The Code 128 of a 12-digit id (101 modules with its digits in pairs)
// and its quiet zones of ten modules fit the 50 mm label at the printer's
// resolution, and the label is as many dots wide as that resolution makes.
TEST_P(SampleLabels, ZplBarcodeFitsTheLabelAtThePrintersResolution)
{
    const qint64 id = Book({QStringLiteral("CBC")});
    ASSERT_NE(id, 0);
    // Captures the barcode's ^FO x origin and its ^BY module width in dots.
    const QRegularExpression bar(QStringLiteral(R"(\^FO(\d+),\d+\^BY(\d+)\^BCN,\d+,N,N,N,A\^)"));
    // 8 and 12 dots a millimetre match the 203 and 300 dots an inch of label printers.
    for (const int dpmm : {8, 12}) {
        const QString zpl = QString::fromUtf8(SampleLabelsZpl(SampleLabelRows(db(), id), dpmm));
        // The label is 50 by 25 mm: 400 by 200 dots at 8 dpmm, 600 by 300 at 12.
        const int width = 50 * dpmm;
        EXPECT_TRUE(zpl.contains(QStringLiteral("^PW%1^LL%2").arg(width).arg(25 * dpmm)))
            << zpl.toStdString();
        const QRegularExpressionMatch m = bar.match(zpl);
        ASSERT_TRUE(m.hasMatch()) << zpl.toStdString();
        const int x = m.captured(1).toInt();
        const int module = m.captured(2).toInt();
        // The left quiet zone: the bars start at least ten modules in from the edge.
        EXPECT_GE(x, 10 * module) << dpmm;
        // The 101 modules of bars plus a ten-module right quiet zone must end inside the label;
        // with a module of 2 at 8 dpmm, an x of 20 ends at 242, within 400.
        EXPECT_LE(x + (101 + 10) * module, width) << dpmm;
        // At least 2 dots a module at 8 dpmm and 3 at 12.
        EXPECT_GE(module, dpmm / 4) << dpmm; // not needlessly thin
    }
}

} // namespace

ZEMLO_LAB_TEST(SampleLabels);
