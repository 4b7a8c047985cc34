/*
 * Applies a confirmed result to one line of a visit. EnterResult runs the line's formula first,
 * which may refuse the entry or replace the typed text, then adds the ratio suffix, and hands the
 * line to FinishEntry for the sensitivity word, the stray-comma warning and the abnormal mark.
 * ApplyAnalyserValues is a separate path for cell counter values: it matches each code to a line's
 * Formula, formats a few codes and stars values outside a low-high range.
 */
#include "EnterResult.h"

#include "FixedTests.h"
#include "Prompter.h"
#include "ReferenceRange.h"
#include "ResultValue.h"
#include "Sensitivity.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zemlo::results {

EnterOutcome EnterResult(ResultLines& lines, size_t row, const EvaluationSettings& settings,
                         EntryKind kind, Prompter& prompter)
{
    // The fixed-test rules apply only to patient-wise entry. Any other kind gets None, so a
    // zone-size line entered there still runs its formula.
    const bool patientWise = kind == EntryKind::PatientWise;
    const FixedTestRule rule = patientWise
                                   ? FixedRuleFor(lines.at(row).testId, lines.at(row).profileId)
                                   : FixedTestRule::None;
    // A formula needs at least two non-blank characters. A zone-size sensitivity line skips the
    // formula and goes straight to FinishEntry.
    if (rule != FixedTestRule::ZoneSensitivity && lines.at(row).formula.trimmed().size() >= 2) {
        const FormulaOutcome f = CalcFormulaValue(lines, row, settings, kind, prompter);
        // A refused entry returns before FinishEntry, so the line keeps its typed value and gets
        // no mark.
        if (f.kind == FormulaOutcome::Stop)
            return {true, f.message};
        ResultLine& line = lines[row];
        if (f.kind == FormulaOutcome::NewText)
            line.value = f.text;
        // For example, an item "A:G" computed as "1.4" becomes "1.4:1". A blank value, or one that
        // already holds ":", is left as it is.
        if (patientWise && settings.applyRatio && f.ratio && line.item.contains(QLatin1Char(':')) &&
            !line.value.trimmed().isEmpty() && !line.value.contains(QLatin1Char(':')))
            line.value += QStringLiteral(":1");
    }
    FinishEntry(lines[row], settings, kind, prompter);
    return {};
}

void FinishEntry(ResultLine& line, const EvaluationSettings& settings, EntryKind kind,
                 Prompter& prompter)
{
    const FixedTestRule rule = kind == EntryKind::PatientWise
                                   ? FixedRuleFor(line.testId, line.profileId)
                                   : FixedTestRule::None;
    // When the value gives no word, only an earlier sensitivity word is cleared, so a real range
    // text in normal survives.
    if (rule == FixedTestRule::ZoneSensitivity || rule == FixedTestRule::CalculatedSensitivity) {
        const QString word = InterpretSensitivity(line.unit, line.value);
        if (!word.isEmpty())
            line.normal = word;
        else if (IsSensitivityWord(line.normal))
            line.normal.clear();
    }
    if (ReadResultValue(line.value).strayComma) {
        Message m;
        m.text = NotANumberMessage(line.value.trimmed());
        m.icon = MessageIcon::Information;
        prompter.show(m);
    }
    if (settings.highlightAbnormal)
        line.value = FlagAbnormal(line.value, line.normal);
}

QString NotANumberMessage(const QString& value)
{
    return QStringLiteral("\"%1\" is not a number").arg(value);
}

namespace {

// The user's locale is tried first. Text that the locale refuses gets a second reading with "." as
// the decimal sign.
std::optional<double> Number(const QString& text)
{
    bool ok = false;
    double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Text that reads as no number comes back unchanged. For example, LYMPH% 32.6 gives "33" and HGB
// 13.46 gives "13.5". The percentages use plain digits, while HGB and PLTL follow the locale.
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

// The cell counter weighs its values against a "low-high" range only.
bool OutsideRange(const QString& value, const QString& normal)
{
    const ReferenceRange range = ReadReferenceRange(normal);
    if (range.form != ReferenceRange::Form::Between)
        return false;
    const RangeSide side = CompareToRange(ReadResultValue(value), range);
    return side == RangeSide::Low || side == RangeSide::High;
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
        // A code that appears twice overwrites the same line, so the later value wins, and its
        // index is listed once.
        const size_t at = static_cast<size_t>(line - lines.begin());
        if (!filled.contains(at))
            filled << at;
    }
    return filled;
}

} // namespace zemlo::results
