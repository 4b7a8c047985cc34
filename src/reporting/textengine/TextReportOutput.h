#pragma once
// Where a finished text-engine run goes: printed on the workstation's
// printers or shown in the preview. The program installs the real printers
// and preview window (reporting screens); tests install a recorder.
// Installed like the prompter.

namespace zemlo::reporting {

class Desig;

class TextReportOutput
{
public:
    virtual ~TextReportOutput() = default;
    // Prints the pages of the engine's last run; false after the reason
    // was shown.
    virtual bool Print(const Desig& engine) = 0;
    // Shows the pages of the last run and returns when the preview closed.
    virtual void Preview(const Desig& engine) = 0;
};

// The installed output; without one, printing and preview show that they
// are not available here and do nothing.
TextReportOutput& CurrentTextReportOutput();
// Installs `output` (not owned) and answers the previous one.
TextReportOutput* InstallTextReportOutput(TextReportOutput* output);

class ScopedTextReportOutput
{
public:
    explicit ScopedTextReportOutput(TextReportOutput& output)
        : m_previous(InstallTextReportOutput(&output))
    {
    }
    ~ScopedTextReportOutput() { InstallTextReportOutput(m_previous); }
    ScopedTextReportOutput(const ScopedTextReportOutput&) = delete;
    ScopedTextReportOutput& operator=(const ScopedTextReportOutput&) = delete;

private:
    TextReportOutput* m_previous;
};

} // namespace zemlo::reporting
