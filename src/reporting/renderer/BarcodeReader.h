#pragma once
// Reads the barcodes of a PDF back: each page is rasterised with
// pdftoppm (poppler-utils) and scanned with zbarimg (zbar-tools), both run
// as programs with their arguments (never through a shell). `zemlo verify
// --pdf` reads a report's QR code this way, and the tests check that what
// we print scans.

#include <QString>
#include <vector>

namespace zemlo::report {

struct ScannedCode
{
    QString type; // as zbarimg names it: "CODE-128", "QR-Code", ...
    QString data; // the decoded text, line breaks kept
    int page = 0; // 1-based
};

struct ScanResult
{
    std::vector<ScannedCode> codes;
    QString error; // a program missing or failing; empty when the scan ran
};

// Every code found on the PDF's pages rendered at `dpi` (150 is what a
// phone camera sees on a printed page).
ScanResult ScanPdfBarcodes(const QString& pdfPath, int dpi = 150);

// Every code in one image file (PNG, PBM, ...).
ScanResult ScanImageBarcodes(const QString& imagePath);

} // namespace zemlo::report
