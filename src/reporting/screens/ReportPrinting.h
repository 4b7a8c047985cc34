#pragma once
// Laid-out report pages on the workstation's printers, and the display the
// program installs at start: the viewer window for showing, the named or
// default printer for printing.

#include "ReportDisplay.h"

class QPrinter;

namespace zemlo::report {

// Every page (or the printer's page range) onto a printer already set up.
// Throws ReportError when the printer cannot be started or a page cannot
// be added.
void PrintPages(const RenderedReport& report, QPrinter& printer);

// Prints on the named printer, or the default one when the name is empty.
void PrintOnPrinter(const RenderedReport& report, const QString& printerName);

// The viewer window and the printers, as the program's report display.
ReportDisplay& ViewerDisplay();

} // namespace zemlo::report
