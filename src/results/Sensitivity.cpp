#include "Sensitivity.h"

#include "ResultValue.h"

#include <QStringList>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace zemlo::results {

namespace {

enum class Reading { Resistant, Intermediate, Sensitive };
enum class Style { Words, Letters, Capitals };

QString WordOf(Reading reading, Style style)
{
    // The table is indexed [style][reading], so the order of both enums must match its rows and
    // columns. Each Sensitive entry carries a leading "*".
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
    // Matching ignores case and accepts only a single letter or the full word.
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
    // Leading stars are stripped, so a result read back as "*Sensitive" still matches its word.
    while (typed.startsWith(QLatin1Char('*')))
        typed = typed.mid(1).trimmed();
    if (typed.isEmpty())
        return {};
    // A unit of "14 - 17" gives Words, "14-17" gives Letters, and "14" gives Capitals.
    const Style style = unit.contains(QLatin1String(" - ")) ? Style::Words
                        : unit.contains(QLatin1Char('-'))   ? Style::Letters
                                                            : Style::Capitals;
    if (const std::optional<Reading> word = TypedWord(typed))
        return WordOf(*word, style);
    const ResultValue zone = ReadResultValue(typed);
    if (!zone.IsNumber())
        return {};
    // The reading of one zone size; nothing when the breakpoints cannot
    // be read.
    std::function<std::optional<Reading>(double)> readingOf;
    if (style != Style::Capitals) {
        const ReferenceRange r = ReadReferenceRange(unit);
        // Words and letters need two readable breakpoints; otherwise no word is given.
        if (r.form != ReferenceRange::Form::Between)
            return {};
        // With breakpoints 14 - 17, a zone of 14 reads Resistant, 15 reads Intermediate and 17
        // reads Sensitive.
        readingOf = [r](double v) -> std::optional<Reading> {
            if (v <= r.low)
                return Reading::Resistant;
            return v < r.high ? Reading::Intermediate : Reading::Sensitive;
        };
    } else {
        const ResultValue breakpoint = ReadResultValue(unit);
        // A zero or unreadable breakpoint gives no word. With a breakpoint of 20, a zone of 20
        // reads Resistant and 21 reads Sensitive.
        if (!breakpoint.IsNumber() || breakpoint.number == 0)
            return {};
        const double b = breakpoint.number;
        readingOf = [b](double v) -> std::optional<Reading> {
            return v <= b ? Reading::Resistant : Reading::Sensitive;
        };
    }
    // A zone written with "<" or ">" gets a word only when every size it
    // allows reads the same: ">14" against 14 - 17 may be intermediate or
    // sensitive, so it gets none, never "Resistant". The readings rise with
    // the size, so the sizes at both ends of what is allowed decide.
    const double x = zone.number;
    const double inf = std::numeric_limits<double>::infinity();
    double lowest = x;
    double highest = x;
    switch (zone.qualifier) {
    case ValueQualifier::None:
        break;
    // nextafter keeps the bound itself out. "<14" against 14 - 17 has both ends at or below 14, so
    // it reads Resistant.
    case ValueQualifier::Below:
        lowest = -inf;
        highest = std::nextafter(x, -inf);
        break;
    case ValueQualifier::AtMost:
        lowest = -inf;
        break;
    case ValueQualifier::Above:
        lowest = std::nextafter(x, inf);
        highest = inf;
        break;
    case ValueQualifier::AtLeast:
        highest = inf;
        break;
    }
    const std::optional<Reading> low = readingOf(lowest);
    if (!low || low != readingOf(highest))
        return {};
    return WordOf(*low, style);
}

// The trimmed text is compared case-sensitively, stars included, with all nine words in the table.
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
