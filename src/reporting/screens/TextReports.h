#pragma once
// The text report engine the program's screens share, and the two ways a
// screen hands over a finished run: printed straight away (receipts, the
// letterhead) or shown in the preview.

#include "TextReportOutput.h"

#include <QString>

class QWidget;

namespace zemlo {
class Installation;
}

namespace zemlo::reporting {

class Desig;

// One engine for the whole program: one report at a time, and the preview
// reads the page count of the last run.
Desig& ReportEngine();

// The start-up step: fills the printer control codes, attaches the engine
// to the installation's database and folders, and installs the
// workstation's printers and the preview as the text engine's output.
// Report queries take their "&Name&" values from the screen that asks for
// the report (PrintService), never from whichever window is active.
void StartUpPrinterCodes(Installation& installation);

// The workstation's printers and the preview window.
TextReportOutput& WorkstationTextOutput();

// Combines the text pages and prints them (or, with laser printing, every
// rich-text page) on the workstation's printers.
bool PrintLastReport(const Desig& engine);
// Opens the preview of the last run modally.
void PreviewLastReport(const Desig& engine, QWidget* parent = nullptr);

} // namespace zemlo::reporting
