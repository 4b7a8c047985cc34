// Fuzz target: the reader of .rpt report templates. Any input either reads
// into a template or is refused with a ReportError naming file and line.
#include "FuzzInput.h"
#include "ReportError.h"
#include "TemplateReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto report = zemlo::report::ReadTemplateText(zemlo::fuzz::Bytes(data, size),
                                                            QStringLiteral("fuzz.rpt"));
        if (!report)
            zemlo::fuzz::Finding("no template and no error");
    } catch (const zemlo::report::ReportError& e) {
        if (!e.description().contains(QLatin1String("fuzz.rpt")))
            zemlo::fuzz::Finding("an error that does not name the file");
    }
    return 0;
}
