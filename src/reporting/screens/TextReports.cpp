#include "TextReports.h"

#include "Desig.h"
#include "PrintOutput.h"
#include "PrinterCodes.h"
#include "StartUp.h"
#include "SystemPrintBackEnd.h"
#include "TextReportOutput.h"
#include "frm_Preview.h"

namespace zemlo::reporting {

Desig& ReportEngine()
{
    // Never destroyed: its rich-text page must not outlive the application
    // object that its fonts belong to, and the program ends with it anyway.
    static Desig* engine = new Desig;
    return *engine;
}

void StartUpPrinterCodes(Installation& installation)
{
    SetPrinterCodes();
    Desig& engine = ReportEngine();
    engine.Attach(installation.MainConnection.get(), installation.paths);
    InstallTextReportOutput(&WorkstationTextOutput());
}

bool PrintLastReport(const Desig& engine)
{
    SystemPrintBackEnd backEnd;
    PrintOutput output(engine, backEnd);
    return output.PrintReport();
}

void PreviewLastReport(const Desig& engine, QWidget* parent)
{
    SystemPrintBackEnd backEnd;
    ShowReportPreview(engine, backEnd, parent);
}

namespace {

class WorkstationOutput final : public TextReportOutput
{
public:
    bool Print(const Desig& engine) override { return PrintLastReport(engine); }
    void Preview(const Desig& engine) override { PreviewLastReport(engine); }
};

} // namespace

TextReportOutput& WorkstationTextOutput()
{
    static WorkstationOutput output;
    return output;
}

} // namespace zemlo::reporting
