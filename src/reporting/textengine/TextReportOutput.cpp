/*
 * Holds one process-wide pointer to the installed output. CurrentTextReportOutput falls back to a
 * static NoOutput, which shows an error and fails, while nothing is installed.
 */
#include "TextReportOutput.h"

#include "Prompter.h"

namespace zemlo::reporting {

namespace {

class NoOutput final : public TextReportOutput
{
public:
    bool Print(const Desig&) override
    {
        ShowError(QStringLiteral("Reports cannot be printed here: no printer output."));
        return false;
    }
    void Preview(const Desig&) override
    {
        ShowError(QStringLiteral("Reports cannot be shown here: no preview."));
    }
};

TextReportOutput* g_output = nullptr;

} // namespace

TextReportOutput& CurrentTextReportOutput()
{
    static NoOutput none;
    return g_output ? *g_output : none;
}

TextReportOutput* InstallTextReportOutput(TextReportOutput* output)
{
    TextReportOutput* previous = g_output;
    // The caller keeps ownership. Answering the previous pointer lets a scope put it back, as
    // ScopedTextReportOutput does.
    g_output = output;
    return previous;
}

} // namespace zemlo::reporting
