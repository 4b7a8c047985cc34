/*
 * Names the printer and port for a print: the raw setting's queue or device for text pages, and
 * the default printer for laser pages.
 */
#include "SystemPrintBackEnd.h"

namespace zemlo::reporting {

QString SystemPrintBackEnd::PrinterName(bool laser) const
{
    // A queue wins over a device; laser pages always name the default printer, or "(no default
    // printer)".
    if (!laser && !m_raw.setting().Queue.isEmpty())
        return m_raw.setting().Queue;
    if (!laser && m_raw.setting().UsesDevice())
        return QStringLiteral("Text printer");
    const QString name = RichPagePrinter::DefaultPrinterName();
    return name.isEmpty() ? QStringLiteral("(no default printer)") : name;
}

QString SystemPrintBackEnd::PrinterPort(bool laser) const
{
    if (!laser && m_raw.setting().UsesDevice())
        return m_raw.setting().Device;
    return laser ? QStringLiteral("CUPS") : QStringLiteral("CUPS (raw)");
}

} // namespace zemlo::reporting
