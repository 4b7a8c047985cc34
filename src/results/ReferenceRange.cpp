/*
 * Chooses which TestItem range column fits a patient's age and sex, and puts "*" in front of a
 * result that lies outside its range.
 */
#include "ReferenceRange.h"

#include "ResultValue.h"

#include <cmath>

namespace zemlo::results {

QString GetNormalCol(int ageDay, int ageMonth, int ageYear, const QString& sex)
{
    if (ageDay != 0 && ageDay / 30 == 0)
        ageDay = 30;
    // nearbyint rounds halves to the even neighbour in the default mode.
    const double months = std::nearbyint(12.0 * ageYear + ageMonth + ageDay / 30.0);
    // For example, 0 years, 2 months and 15 days make 2.5, which rounds to 2 and gives
    // NormalQuater. 12 years make 144 and still get Normal12, while 145 months move to the sex
    // columns.
    if (months >= 1 && months <= 3)
        return QStringLiteral("NormalQuater");
    if (months >= 4 && months <= 12)
        return QStringLiteral("Normal1");
    if (months >= 13 && months <= 72)
        return QStringLiteral("Normal6");
    if (months >= 73 && months <= 144)
        return QStringLiteral("Normal12");
    // No age at all (0 months) also goes by sex. A sex starting with neither M nor F falls through
    // to NormalDefault.
    if (months > 144 || months == 0) {
        const QString s = sex.trimmed();
        const QChar first = s.isEmpty() ? QChar() : s.at(0).toUpper();
        if (first == QLatin1Char('M'))
            return QStringLiteral("NormalMale");
        if (first == QLatin1Char('F'))
            return QStringLiteral("NormalFemale");
    }
    return QStringLiteral("NormalDefault");
}

const QStringList& NormalColumns()
{
    static const QStringList columns = {
        QStringLiteral("NormalDefault"), QStringLiteral("NormalQuater"),
        QStringLiteral("Normal1"),       QStringLiteral("Normal6"),
        QStringLiteral("Normal12"),      QStringLiteral("NormalMale"),
        QStringLiteral("NormalFemale")};
    return columns;
}

bool IsAbnormal(const QString& result, const QString& normal)
{
    const RangeSide side = CompareToRange(result, normal);
    return side == RangeSide::Low || side == RangeSide::High;
}

QString FlagAbnormal(const QString& result, const QString& normal)
{
    const QString t = result.trimmed();
    if (t.isEmpty() || t == QLatin1String("(Insert)") || t == QLatin1String("(Comment)"))
        return result;
    // An already starred result is returned as it is, so flagging twice never adds a second star.
    if (result.startsWith(QLatin1Char('*')) || !IsAbnormal(result, normal))
        return result;
    return QLatin1Char('*') + result;
}

} // namespace zemlo::results
