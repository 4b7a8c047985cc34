#include "Sensitivity.h"

#include "ResultValue.h"

#include <QStringList>

namespace zemlo::results {

namespace {

enum class Reading { Resistant, Intermediate, Sensitive };
enum class Style { Words, Letters, Capitals };

QString WordOf(Reading reading, Style style)
{
    static const QString words[3][3] = {
        {QStringLiteral("Resistant"), QStringLiteral("Intermediate"), QStringLiteral("*Sensitive")},
        {QStringLiteral("R"), QStringLiteral("I"), QStringLiteral("*S")},
        {QStringLiteral("RESISTANT"), QStringLiteral("INTERMEDIATE"), QStringLiteral("*SENSITIVE")},
    };
    return words[static_cast<int>(style)][static_cast<int>(reading)];
}

// A word typed in place of a zone size.
std::optional<Reading> TypedWord(const QString& typed)
{
    const QString t = typed.toUpper();
    if (t == QLatin1String("S") || t == QLatin1String("SENSITIVE"))
        return Reading::Sensitive;
    if (t == QLatin1String("I") || t == QLatin1String("INTERMEDIATE"))
        return Reading::Intermediate;
    if (t == QLatin1String("R") || t == QLatin1String("RESISTANT"))
        return Reading::Resistant;
    return std::nullopt;
}

} // namespace

QString InterpretSensitivity(const QString& unit, const QString& result)
{
    QString typed = result.trimmed();
    while (typed.startsWith(QLatin1Char('*')))
        typed = typed.mid(1).trimmed();
    if (typed.isEmpty())
        return {};
    const Style style = unit.contains(QLatin1String(" - ")) ? Style::Words
                        : unit.contains(QLatin1Char('-'))   ? Style::Letters
                                                            : Style::Capitals;
    if (const std::optional<Reading> word = TypedWord(typed))
        return WordOf(*word, style);
    // A zone size, at its bound when written with ">" or "<".
    const ResultValue zone = ReadResultValue(typed);
    if (!zone.IsNumber())
        return {};
    const double v = zone.number;
    if (style != Style::Capitals) {
        const ReferenceRange r = ReadReferenceRange(unit);
        if (r.form != ReferenceRange::Form::Between)
            return {};
        if (r.low < v && v < r.high)
            return WordOf(Reading::Intermediate, style);
        return WordOf(v <= r.low ? Reading::Resistant : Reading::Sensitive, style);
    }
    const ResultValue breakpoint = ReadResultValue(unit);
    if (!breakpoint.IsNumber() || breakpoint.number == 0)
        return {};
    return WordOf(breakpoint.number >= v ? Reading::Resistant : Reading::Sensitive, style);
}

bool IsSensitivityWord(const QString& normal)
{
    const QString t = normal.trimmed();
    for (const Style style : {Style::Words, Style::Letters, Style::Capitals})
        for (const Reading reading :
             {Reading::Resistant, Reading::Intermediate, Reading::Sensitive})
            if (t == WordOf(reading, style))
                return true;
    return false;
}

} // namespace zemlo::results
