#include "DemoValues.h"

#include <cmath>

namespace zemlo::db::demo {

RangeColumn NormalColumn(int ageDay, int ageMonth, int ageYear, const QString& sex)
{
    // 1 to 29 days count as a whole month.
    if (ageDay != 0 && ageDay / 30 == 0)
        ageDay = 30;
    const double months = std::nearbyint(12.0 * ageYear + ageMonth + ageDay / 30.0);
    if (months >= 1 && months <= 3)
        return kQuater;
    if (months >= 4 && months <= 12)
        return kOne;
    if (months >= 13 && months <= 72)
        return kSix;
    if (months >= 73 && months <= 144)
        return kTwelve;
    if (months > 144 || months == 0) {
        const QChar first = sex.trimmed().isEmpty() ? QChar() : sex.trimmed().at(0).toUpper();
        if (first == QLatin1Char('M'))
            return kMale;
        if (first == QLatin1Char('F'))
            return kFemale;
    }
    return kDefault;
}

QString NormalText(const QStringList& ranges, RangeColumn column)
{
    const QString chosen = column < ranges.size() ? ranges.at(column).trimmed() : QString();
    if (!chosen.isEmpty())
        return chosen;
    return ranges.isEmpty() ? QString() : ranges.first().trimmed();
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
    double value = 0;
    double scale = 0; // 0 before the point, then 0.1, 0.01, ...
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            if (scale == 0) {
                value = value * 10 + (c - u'0');
            } else {
                value += (c - u'0') * scale;
                scale /= 10;
            }
        } else if (c == u'.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    return sign * value;
}

Range ParseRange(const QString& normal)
{
    Range r;
    const int dash = static_cast<int>(normal.indexOf(QLatin1Char('-')));
    if (dash >= 0) {
        r.form = Range::Between;
        r.low = LeadingNumber(normal.left(dash));
        r.high = LeadingNumber(normal.mid(dash + 1));
        if (r.high <= r.low)
            r.form = Range::None; // a text with a hyphen, not a range
        return r;
    }
    const int below = static_cast<int>(normal.indexOf(QLatin1Char('<')));
    if (below >= 0) {
        r.form = Range::Below;
        r.high = LeadingNumber(normal.mid(below + 1));
        return r;
    }
    const int above = static_cast<int>(normal.indexOf(QLatin1Char('>')));
    if (above >= 0) {
        r.form = Range::Above;
        r.low = LeadingNumber(normal.mid(above + 1));
        return r;
    }
    const int upto =
        static_cast<int>(normal.indexOf(QLatin1String("UPTO"), 0, Qt::CaseInsensitive));
    if (upto >= 0) {
        r.form = Range::Upto;
        r.high = LeadingNumber(normal.mid(upto + 4));
    }
    return r;
}

bool IsAbnormal(const QString& result, const QString& normal)
{
    QString t = result;
    t.remove(QLatin1Char('*'));
    bool whole = false;
    const float strict = t.trimmed().toFloat(&whole);
    const int dash = static_cast<int>(normal.indexOf(QLatin1Char('-')));
    if (dash >= 0) {
        if (!(LeadingNumber(result) > 0) || result.contains(QLatin1String("1.#INF")))
            return false;
        const float v = static_cast<float>(LeadingNumber(t));
        return static_cast<float>(LeadingNumber(normal.left(dash))) > v ||
               v > static_cast<float>(LeadingNumber(normal.mid(dash + 1)));
    }
    const int below = static_cast<int>(normal.indexOf(QLatin1Char('<')));
    if (below >= 0)
        return !whole || strict > static_cast<float>(LeadingNumber(normal.mid(below + 1)));
    const int above = static_cast<int>(normal.indexOf(QLatin1Char('>')));
    if (above >= 0)
        return !whole || strict < static_cast<float>(LeadingNumber(normal.mid(above + 1)));
    const int upto =
        static_cast<int>(normal.indexOf(QLatin1String("UPTO"), 0, Qt::CaseInsensitive));
    if (upto >= 0)
        return !whole || strict > static_cast<float>(LeadingNumber(normal.mid(upto + 4)));
    return false;
}

std::optional<double> DrawValue(const Range& range, bool inside, Random& rng)
{
    switch (range.form) {
    case Range::None:
        return std::nullopt;
    case Range::Between: {
        const double span = range.high - range.low;
        if (inside)
            return range.low + span * (rng.Uniform(0.05, 0.95) + rng.Uniform(0.05, 0.95)) / 2;
        if (range.low > 0 && rng.Chance(0.4))
            return std::max(range.low * 0.3, range.low - span * rng.Uniform(0.08, 0.5));
        return range.high + span * rng.Uniform(0.08, 0.8);
    }
    case Range::Below:
    case Range::Upto:
        return inside ? range.high * rng.Uniform(0.35, 0.95) : range.high * rng.Uniform(1.08, 1.8);
    case Range::Above:
        return inside ? range.low * rng.Uniform(1.08, 1.7) : range.low * rng.Uniform(0.5, 0.92);
    }
    return std::nullopt;
}

bool IsCalculation(const QString& formula)
{
    static const QString operators = QStringLiteral("+-*/^()=<>");
    for (const QChar c : formula)
        if (operators.contains(c))
            return true;
    return false;
}

namespace {

std::optional<double> Combine(std::optional<double> running, std::optional<double> operand,
                              QChar op)
{
    if (!running || !operand)
        return std::nullopt;
    switch (op.toLatin1()) {
    case '+':
        return *running + *operand;
    case '-':
        return *running - *operand;
    case '*':
        return *running * *operand;
    case '/':
        if (*operand == 0)
            return std::nullopt;
        return *running / *operand;
    case '^':
        return std::pow(*running, *operand);
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<double> Evaluate(const QString& formula,
                               const std::function<std::optional<double>(const QString&)>& operand,
                               Random& rng)
{
    auto valueOf = [&](const QString& text) -> std::optional<double> {
        const QString t = text.trimmed();
        if (t.startsWith(QLatin1Char('~'))) {
            const QStringList bounds = t.mid(1).split(QLatin1Char(':'));
            if (bounds.size() != 2)
                return std::nullopt;
            return rng.Uniform(bounds[0].toDouble(), bounds[1].toDouble());
        }
        if (const auto v = operand(t))
            return v;
        bool ok = false;
        const double number = t.toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    };

    std::optional<double> running = 0.0;
    QChar pending = QLatin1Char('+');
    QString current;
    const int n = static_cast<int>(formula.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = formula.at(i);
        if (QStringLiteral("+-*/^").contains(c)) {
            running = Combine(running, valueOf(current), pending);
            pending = c;
            current.clear();
        } else if (c == QLatin1Char('(')) {
            const int close = static_cast<int>(formula.indexOf(QLatin1Char(')'), i));
            if (close < 0)
                return std::nullopt;
            running = Combine(running, valueOf(formula.mid(i + 1, close - i - 1)), pending);
            current.clear();
            if (close == n - 1)
                return running;
            pending = formula.at(close + 1);
            i = close + 1;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            return Combine(running, valueOf(current), pending);
        } else {
            current += c;
        }
    }
    if (current.trimmed().isEmpty())
        return running;
    return Combine(running, valueOf(current), pending);
}

QString FormatValue(double value, int decimals)
{
    if (decimals <= 0)
        return QString::number(std::llround(value));
    return QString::number(value, 'f', decimals);
}

QString Interpretation(const QString& breakpoints, double zone)
{
    const int dash = static_cast<int>(breakpoints.indexOf(QLatin1Char('-')));
    const double low = LeadingNumber(breakpoints.left(dash));
    const double high = LeadingNumber(breakpoints.mid(dash + 1));
    if (zone <= low)
        return QStringLiteral("Resistant");
    if (zone >= high)
        return QStringLiteral("*Sensitive");
    return QStringLiteral("Intermediate");
}

} // namespace zemlo::db::demo
