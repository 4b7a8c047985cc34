/*
 * Helpers behind the demo result values. Every random draw comes from the Random passed in, so the
 * order of calls fixes the values a given seed yields.
 */
#include "DemoValues.h"

#include "ResultFormula.h"

#include <cmath>

namespace zemlo::db::demo {

RangeColumn NormalColumn(int ageDay, int ageMonth, int ageYear, const QString& sex)
{
    // The column name from GetNormalCol is looked up in NormalColumns(). A name that is not found
    // gives -1, which is clamped to 0 (kDefault), so RangeColumn must list the columns in that
    // same order.
    const qsizetype at =
        results::NormalColumns().indexOf(results::GetNormalCol(ageDay, ageMonth, ageYear, sex));
    return static_cast<RangeColumn>(std::max<qsizetype>(at, 0));
}

QString NormalText(const QStringList& ranges, RangeColumn column)
{
    // Example: a list of three ranges asked for kMale (5) falls back to the first, and an empty
    // list gives an empty string.
    const QString chosen = column < ranges.size() ? ranges.at(column).trimmed() : QString();
    if (!chosen.isEmpty())
        return chosen;
    return ranges.isEmpty() ? QString() : ranges.first().trimmed();
}

std::optional<double> DrawValue(const ReferenceRange& range, bool inside, Random& rng)
{
    switch (range.form) {
    case ReferenceRange::Form::None:
        return std::nullopt;
    case ReferenceRange::Form::Between: {
        const double span = range.high - range.low;
        if (span <= 0)
            return std::nullopt;
        if (inside)
            return range.low + span * (rng.Uniform(0.05, 0.95) + rng.Uniform(0.05, 0.95)) / 2;
        // The low side gets 40% of the misses, and only when low is positive. It never goes below
        // 30% of low: for 4 to 10, 4 - 6*0.5 = 1 is raised to 1.2.
        if (range.low > 0 && rng.Chance(0.4))
            return std::max(range.low * 0.3, range.low - span * rng.Uniform(0.08, 0.5));
        return range.high + span * rng.Uniform(0.08, 0.8);
    }
    case ReferenceRange::Form::Below:
    case ReferenceRange::Form::Upto:
        // Only the upper bound counts: for up to 200, inside is 70..190 and outside is 216..360.
        // For above 40 below, inside is 43.2..68 and outside is 20..36.8.
        return inside ? range.high * rng.Uniform(0.35, 0.95) : range.high * rng.Uniform(1.08, 1.8);
    case ReferenceRange::Form::Above:
        return inside ? range.low * rng.Uniform(1.08, 1.7) : range.low * rng.Uniform(0.5, 0.92);
    }
    return std::nullopt;
}

bool IsCalculation(const QString& formula)
{
    // An operand lookup that knows no code leaves a lone line name ending as PlainCode.
    return results::ReadFormula(formula, [](const QString&) { return std::nullopt; }).end !=
           results::FormulaReading::PlainCode;
}

std::optional<double> Evaluate(const QString& formula,
                               const std::function<std::optional<double>(const QString&)>& operand,
                               Random& rng)
{
    auto valueOf = [&](const QString& code) -> std::optional<QString> {
        const QString t = code.trimmed();
        // "~a:b" without exactly one colon resolves to nothing, and each use draws a fresh number.
        if (t.startsWith(QLatin1Char('~'))) {
            const QStringList bounds = t.mid(1).split(QLatin1Char(':'));
            if (bounds.size() != 2)
                return std::nullopt;
            return QString::number(rng.Uniform(bounds[0].toDouble(), bounds[1].toDouble()), 'f', 6);
        }
        // Values go back as text with six decimals, so any finer precision is lost.
        if (const auto v = operand(t))
            return QString::number(*v, 'f', 6);
        if (ReadResultValue(t).IsPlainNumber())
            return t;
        return std::nullopt;
    };
    const results::FormulaReading r = results::ReadFormula(formula, valueOf);
    switch (r.end) {
    case results::FormulaReading::Failed:
        return std::nullopt;
    case results::FormulaReading::PlainCode: {
        const std::optional<QString> v = valueOf(formula);
        const ResultValue read = v ? ReadResultValue(*v) : ResultValue();
        return read.IsPlainNumber() ? std::optional<double>(read.number) : std::nullopt;
    }
    default:
        return r.value.ToDouble();
    }
}

QString FormatValue(double value, int decimals)
{
    // llround rounds halves away from zero: 12.5 with 0 decimals gives "13".
    if (decimals <= 0)
        return QString::number(std::llround(value));
    return QString::number(value, 'f', decimals);
}

} // namespace zemlo::db::demo
