/*
 * Paints rendered report pages onto a printer. PrintPages honours a page range chosen in a print
 * dialog and throws ReportError when the printer fails to start, take a page or finish.
 * PrintOnPrinter finds a printer by name, or the default one, before calling PrintPages.
 * ViewerDisplay gives one shared display object that opens the report viewer maximized and prints
 * through PrintOnPrinter.
 */
#include "ReportPrinting.h"

#include "ReportError.h"
#include "ReportPainter.h"
#include "ReportViewer.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace zemlo::report {

void PrintPages(const RenderedReport& report, QPrinter& printer)
{
    printer.setFullPage(true);
    int from = 1;
    int to = report.PageCount();
    // A range applies only when one was chosen and it starts above zero: from 2 with to 0 prints
    // page 2 to the last page, and from 3 to 9 of 5 pages prints pages 3 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qMax(1, printer.fromPage());
        to = qMin(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(
            QStringLiteral("The printer %1 could not be started.").arg(printer.printerName()));
    for (int i = from; i <= to; ++i) {
        // A new sheet comes before every page except the first, so the printer never ends with an
        // empty sheet.
        if (i > from && !printer.newPage()) {
            painter.end();
            throw ReportError(QStringLiteral("The printer %1 did not take page %2.")
                                  .arg(printer.printerName())
                                  .arg(i));
        }
        // Page numbers count from 1 and the vector from 0.
        PaintPage(painter, report.pages[static_cast<size_t>(i - 1)]);
    }
    if (!painter.end())
        throw ReportError(
            QStringLiteral("The printer %1 did not finish the report.").arg(printer.printerName()));
}

void PrintOnPrinter(const RenderedReport& report, const QString& printerName)
{
    QPrinter printer(QPrinter::HighResolution);
    // An empty name means the workstation's default printer, and there may be none.
    const QString name = printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
    if (name.isEmpty())
        throw ReportError(QStringLiteral("No printer is set up on this workstation."));
    printer.setPrinterName(name);
    if (!printer.isValid())
        throw ReportError(QStringLiteral("The printer %1 is not available.").arg(name));
    printer.setDocName(report.title);
    PreparePaper(printer, report);
    PrintPages(report, printer);
}

namespace {

class ViewerAndPrinters final : public ReportDisplay
{
public:
    void Show(const RenderedReport& report, const ViewerOptions& options) override
    {
        ReportViewer viewer(report, options);
        viewer.setWindowState(viewer.windowState() | Qt::WindowMaximized);
        viewer.exec();
    }
    void Print(const RenderedReport& report, const QString& printerName) override
    {
        PrintOnPrinter(report, printerName);
    }
};

} // namespace

ReportDisplay& ViewerDisplay()
{
    // A function-local static is built on the first call and shared by every later caller.
    static ViewerAndPrinters display;
    return display;
}

} // namespace zemlo::report
