#include "EnterResult.h"

#include "FixedTests.h"
#include "ReferenceRange.h"
#include "Sensitivity.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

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

namespace {

std::optional<double> Number(const QString& text)
{
    bool ok = false;
    double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString AnalyserText(const QString& code, const QString& value)
{
    const std::optional<double> v = Number(value);
    if (!v)
        return value;
    if (code == QLatin1String("LYMPH%") || code == QLatin1String("GRAN%"))
        return QString::number(std::round(*v), 'f', 0);
    if (code == QLatin1String("HGB"))
        return QLocale().toString(*v, 'f', 1);
    if (code == QLatin1String("PLTL"))
        return QLocale().toString(*v, 'f', 2);
    return value;
}

bool OutsideRange(const QString& value, const QString& normal)
{
    const qsizetype dash = normal.indexOf(QLatin1Char('-'));
    const std::optional<double> v = Number(value);
    if (dash < 0 || !v)
        return false;
    const std::optional<double> low = Number(normal.left(dash));
    const std::optional<double> high = Number(normal.mid(dash + 1));
    return low && high && (*v < *low || *v > *high);
}

} // namespace

QList<size_t> ApplyAnalyserValues(ResultLines& lines, const std::vector<AnalyserValue>& values)
{
    QList<size_t> filled;
    for (const AnalyserValue& a : values) {
        if (a.value.isEmpty())
            continue;
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const ResultLine& l) { return l.formula == a.code; });
        if (line == lines.end())
            continue;
        QString text = AnalyserText(a.code, a.value);
        if (OutsideRange(text, line->normal))
            text.prepend(QLatin1Char('*'));
        line->value = text;
        const size_t at = static_cast<size_t>(line - lines.begin());
        if (!filled.contains(at))
            filled << at;
    }
    return filled;
}

} // namespace zemlo::results
