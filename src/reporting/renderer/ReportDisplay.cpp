#include "ReportDisplay.h"

#include "ReportError.h"

namespace zemlo::report {

namespace {

// Without screens (the command line, rule tests) nothing can be shown or
// printed; saying so beats a silent nothing.
class NoDisplay final : public ReportDisplay
{
public:
    void Show(const RenderedReport&, const ViewerOptions&) override
    {
        throw ReportError(QStringLiteral("Reports cannot be shown here: no report viewer."));
    }
    void Print(const RenderedReport&, const QString&) override
    {
        throw ReportError(QStringLiteral("Reports cannot be printed here: no printer output."));
    }
};

ReportDisplay* g_display = nullptr;

} // namespace

ReportDisplay& CurrentReportDisplay()
{
    static NoDisplay none;
    return g_display ? *g_display : none;
}

ReportDisplay* InstallReportDisplay(ReportDisplay* display)
{
    ReportDisplay* previous = g_display;
    g_display = display;
    return previous;
}

} // namespace zemlo::report
