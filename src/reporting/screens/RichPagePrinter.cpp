#include "RichPagePrinter.h"

#include "PrintOutput.h"
#include "RichPage.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace zemlo::reporting {

QString RichPagePrinter::DefaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

void RichPagePrinter::LayOutForPrinter(QTextDocument* page, QPrinter* printer)
{
    // Measured in the printer's own dots: the fonts keep their point sizes
    // and the indent its 849 twips whatever the printer's resolution.
    page->documentLayout()->setPaintDevice(printer);
    page->setDocumentMargin(0);
    QTextBlockFormat indent;
    indent.setLeftMargin(RichPageIndentTwips * printer->logicalDpiX() / 1440.0);
    QTextCursor all(page);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(indent);
    // A document with a page size prints as laid out; without one Qt adds
    // margins of its own and a page number on every sheet.
    page->setPageSize(QSizeF(printer->width(), printer->height()));
}

bool RichPagePrinter::Print(const QTextDocument& page, const QString& jobName, QString* error) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!m_outputPdf.isEmpty()) {
        // The printing engine reports nothing when it cannot write the file.
        QFile probe(m_outputPdf);
        if (!probe.open(QIODevice::WriteOnly)) {
            *error = m_outputPdf + QStringLiteral(": ") + probe.errorString();
            return false;
        }
        probe.close();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_outputPdf);
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            *error = QStringLiteral("No default printer is set up on this workstation.");
            return false;
        }
        printer.setPrinterName(info.printerName());
    }
    if (!printer.isValid()) {
        *error = QStringLiteral("The printer %1 cannot be used.").arg(printer.printerName());
        return false;
    }
    const std::unique_ptr<QTextDocument> laidOut(page.clone());
    laidOut->setDefaultFont(RichPageFont());
    LayOutForPrinter(laidOut.get(), &printer);
    laidOut->print(&printer);
    if (!m_outputPdf.isEmpty() && QFileInfo(m_outputPdf).size() == 0) {
        *error = m_outputPdf + QStringLiteral(": nothing was written");
        return false;
    }
    return true;
}

} // namespace zemlo::reporting
