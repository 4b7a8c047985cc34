#include "RichPagePrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace zemlo::reporting {

QString RichPagePrinter::DefaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

bool RichPagePrinter::Print(const QTextDocument& page, const QString& jobName, QString* error) const
{
    // Screen resolution keeps the page's indents (given in screen pixels)
    // their size on paper; text and lines stay sharp either way.
    QPrinter printer(QPrinter::ScreenResolution);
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
    page.print(&printer);
    if (!m_outputPdf.isEmpty() && QFileInfo(m_outputPdf).size() == 0) {
        *error = m_outputPdf + QStringLiteral(": nothing was written");
        return false;
    }
    return true;
}

} // namespace zemlo::reporting
