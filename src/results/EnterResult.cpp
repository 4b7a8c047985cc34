#include "EnterResult.h"

#include "FixedTests.h"
#include "ReferenceRange.h"
#include "Sensitivity.h"

namespace zemlo::results {

EnterOutcome EnterResult(ResultLines& lines, size_t row, const EvaluationSettings& settings,
                         EntryKind kind, Prompter& prompter)
{
    const bool patientWise = kind == EntryKind::PatientWise;
    const FixedTestRule rule = patientWise
                                   ? FixedRuleFor(lines.at(row).testId, lines.at(row).profileId)
                                   : FixedTestRule::None;
    if (rule != FixedTestRule::ZoneSensitivity && lines.at(row).formula.trimmed().size() >= 2) {
        const FormulaOutcome f = CalcFormulaValue(lines, row, settings, kind, prompter);
        if (f.kind == FormulaOutcome::Stop)
            return {true, f.message};
        ResultLine& line = lines[row];
        if (f.kind == FormulaOutcome::NewText)
            line.value = f.text;
        if (patientWise && settings.applyRatio && f.ratio && line.item.contains(QLatin1Char(':')) &&
            !line.value.trimmed().isEmpty() && !line.value.contains(QLatin1Char(':')))
            line.value += QStringLiteral(":1");
    }
    ResultLine& line = lines[row];
    if (rule == FixedTestRule::ZoneSensitivity || rule == FixedTestRule::CalculatedSensitivity) {
        const QString word = InterpretSensitivity(line.unit, line.value);
        if (!word.isEmpty())
            line.normal = word;
    }
    if (settings.highlightAbnormal)
        line.value = FlagAbnormal(line.value, line.normal);
    return {};
}

} // namespace zemlo::results
