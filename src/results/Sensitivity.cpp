#include "Sensitivity.h"

#include "ReferenceRange.h"

namespace zemlo::results {

QString InterpretSensitivity(const QString& unit, const QString& result)
{
    QString typed = result.trimmed();
    if (typed.startsWith(QLatin1Char('*')))
        typed = typed.mid(1);
    if (typed.isEmpty())
        return {};
    const double v = LeadingNumber(typed);
    const bool words = unit.contains(QLatin1String(" - "));
    if (words || unit.contains(QLatin1Char('-'))) {
        const qsizetype dash = unit.indexOf(QLatin1Char('-'));
        const double low = LeadingNumber(unit.left(dash));
        const double high = LeadingNumber(unit.mid(dash + 1));
        if (low < v && v < high)
            return words ? QStringLiteral("Intermediate") : QStringLiteral("I");
        if (v <= low)
            return words ? QStringLiteral("Resistant") : QStringLiteral("R");
        return words ? QStringLiteral("*Sensitive") : QStringLiteral("*S");
    }
    const double b = LeadingNumber(unit);
    if (b == 0)
        return {};
    return b >= v ? QStringLiteral("RESISTANT") : QStringLiteral("*SENSITIVE");
}

} // namespace zemlo::results
