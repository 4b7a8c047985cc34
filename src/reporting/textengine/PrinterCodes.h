#pragma once
// Control codes of the dot-matrix printers the text pages are written for
// (ESC/P). Start-up fills them once; every text page is composed with them.

#include <QString>

namespace zemlo::reporting {

struct PrinterCodes
{
    QString FormFeed;
    QString CourierFont;  // first bytes of every text report
    QString CondensedOff; // second bytes of every text report
    QString CondensedOn;
    QString BoldOn;
    QString BoldOff;
    QString ItalicOn;
    QString ItalicOff;
    QString WideOn;
    QString WideOff;
    QString UnderlineOn;
    QString UnderlineOff;
    QString BoldItalicOn;
    QString BoldItalicOff;
    QString HeadingOn;  // double strike, emphasised, double width, double height
    QString HeadingOff; // all four off
};

// Fills the process's printer codes. Start-up calls it once; calling it
// again is harmless.
void SetPrinterCodes();

// The codes the engine writes. Filled on first use, so a page composed
// before start-up ran still carries them.
const PrinterCodes& Codes();

// The text pass's wrapping of an item in the codes of its style (0 to 11);
// other styles leave the text as it is.
QString ApplyTextStyle(const QString& text, int style);

} // namespace zemlo::reporting
