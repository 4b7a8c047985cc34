#include "ReferenceRange.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace zemlo::results {

namespace {

const QString kNumber = QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+))");

float Single(double value)
{
    return static_cast<float>(value);
}

} // namespace

QString GetNormalCol(int ageDay, int ageMonth, int ageYear, const QString& sex)
{
    if (ageDay != 0 && ageDay / 30 == 0)
        ageDay = 30;
    // nearbyint rounds halves to the even neighbour in the default mode.
    const double months = std::nearbyint(12.0 * ageYear + ageMonth + ageDay / 30.0);
    if (months >= 1 && months <= 3)
        return QStringLiteral("NormalQuater");
    if (months >= 4 && months <= 12)
        return QStringLiteral("Normal1");
    if (months >= 13 && months <= 72)
        return QStringLiteral("Normal6");
    if (months >= 73 && months <= 144)
        return QStringLiteral("Normal12");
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

double LeadingNumber(const QString& text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    double sign = 1;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        sign = text.at(i++) == QLatin1Char('-') ? -1 : 1;
    const int start = i;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        break;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? sign * value : 0;
}

std::optional<double> WholeNumber(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral(R"(^\s*(%1)\s*$)").arg(kNumber));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

Range ParseRange(const QString& normal)
{
    static const QRegularExpression between(QStringLiteral(R"(^\s*(%1)\s*-\s*(%1))").arg(kNumber));
    Range r;
    const QRegularExpressionMatch m = between.match(normal);
    if (m.hasMatch()) {
        r.form = Range::Between;
        r.low = m.captured(1).toDouble();
        r.high = m.captured(2).toDouble();
        return r;
    }
    // A hyphen that does not separate two numbers ("Non-Reactive") leaves
    // the other forms to be tried.
    if (const qsizetype at = normal.indexOf(QLatin1Char('<')); at >= 0) {
        r.form = Range::Below;
        r.high = LeadingNumber(normal.mid(at + 1));
    } else if (const qsizetype at = normal.indexOf(QLatin1Char('>')); at >= 0) {
        r.form = Range::Above;
        r.low = LeadingNumber(normal.mid(at + 1));
    } else if (const qsizetype at = normal.indexOf(QLatin1String("UPTO"), 0, Qt::CaseInsensitive);
               at >= 0) {
        r.form = Range::Upto;
        r.high = LeadingNumber(normal.mid(at + 4));
    }
    return r;
}

bool IsAbnormal(const QString& result, const QString& normal)
{
    QString t = result;
    t.remove(QLatin1Char('*'));
    const std::optional<double> whole = WholeNumber(t);
    const Range r = ParseRange(normal);
    switch (r.form) {
    case Range::None:
        return false;
    case Range::Between: {
        double v = 0;
        if (whole) {
            v = *whole;
        } else {
            if (!(LeadingNumber(result) > 0) || result.contains(QLatin1String("1.#INF")))
                return false;
            v = LeadingNumber(t);
        }
        return Single(r.low) > Single(v) || Single(v) > Single(r.high);
    }
    case Range::Below:
    case Range::Upto:
        return !whole || Single(*whole) > Single(r.high);
    case Range::Above:
        return !whole || Single(*whole) < Single(r.low);
    }
    return false;
}

QString FlagAbnormal(const QString& result, const QString& normal)
{
    const QString t = result.trimmed();
    if (t.isEmpty() || t == QLatin1String("(Insert)") || t == QLatin1String("(Comment)"))
        return result;
    if (result.startsWith(QLatin1Char('*')) || !IsAbnormal(result, normal))
        return result;
    return QLatin1Char('*') + result;
}

} // namespace zemlo::results
