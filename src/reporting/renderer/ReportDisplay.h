#pragma once
// Where a rendered report goes to be looked at or printed. The program
// installs the viewer window and the workstation's printers (ReportViewer,
// in the reporting screens); tests install a display that records what
// would have been shown or printed. Installed like the prompter.

#include "RenderedReport.h"

#include <QString>

namespace zemlo::report {

struct ViewerOptions
{
    int zoomPercent = 100;
    bool printButton = true;
    bool exportButton = true;
    QString printerName;  // empty: the workstation's default printer
    QString exportFolder; // where the export button suggests saving
};

class ReportDisplay
{
public:
    virtual ~ReportDisplay() = default;
    // Shows the report and returns when the operator has closed it.
    virtual void Show(const RenderedReport& report, const ViewerOptions& options) = 0;
    // Prints every page on the named printer (empty: the workstation's
    // default). Throws ReportError when it cannot.
    virtual void Print(const RenderedReport& report, const QString& printerName) = 0;
};

// The installed display; without one, showing or printing is refused with
// a ReportError (a program without screens cannot show a report).
ReportDisplay& CurrentReportDisplay();
// Installs `display` (not owned) and answers the previous one; nullptr
// returns to the viewer window.
ReportDisplay* InstallReportDisplay(ReportDisplay* display);

class ScopedReportDisplay
{
public:
    explicit ScopedReportDisplay(ReportDisplay& display)
        : m_previous(InstallReportDisplay(&display))
    {
    }
    ~ScopedReportDisplay() { InstallReportDisplay(m_previous); }
    ScopedReportDisplay(const ScopedReportDisplay&) = delete;
    ScopedReportDisplay& operator=(const ScopedReportDisplay&) = delete;

private:
    ReportDisplay* m_previous;
};

} // namespace zemlo::report
