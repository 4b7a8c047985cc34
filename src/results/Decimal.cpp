/*
 * Stores each number as a 128-bit integer of units plus a decimal scale. Every result passes
 * through Checked, which caps the scale at 18, rejects magnitudes of 10^18 or more and strips
 * trailing zeros. Times and Divide first try the exact operands, then operands rounded to fewer
 * decimals whenever the 128-bit products would overflow.
 */
#include "Decimal.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace zemlo::results {

namespace {

__extension__ using Units = __int128;

// Every value keeps |value| < 10^18 and at most 18 decimals, so two values
// aligned to the same scale stay below 10^36 and never overflow 128 bits.
constexpr int kMaxScale = 18;
constexpr int kLimitDigits = 18;
// Decimals a quotient keeps: 1 / 3 gives 0.333333333333.
constexpr int kQuotientScale = 12;

Units Pow10(int n)
{
    Units p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

Units Abs(Units u)
{
    return u < 0 ? -u : u;
}

// num / den rounded half away from zero (den != 0).
Units DivideRounded(Units num, Units den)
{
    Units q = num / den;
    const Units r = Abs(num % den);
    if (r >= Abs(den) - r)
        q += ((num < 0) != (den < 0)) ? -1 : 1;
    return q;
}

// Writes only the digits of |u|; callers add the sign.
QString UnitsText(Units u)
{
    if (u == 0)
        return QStringLiteral("0");
    QString digits;
    for (Units a = Abs(u); a > 0; a /= 10)
        digits.prepend(QChar(QLatin1Char('0').unicode() + static_cast<int>(a % 10)));
    return digits;
}

} // namespace

Decimal Decimal::FromInteger(qint64 value)
{
    return Decimal(value, 0);
}

std::optional<Decimal> Decimal::FromDigits(const QString& digits)
{
    static const QRegularExpression plain(QStringLiteral(R"(^(-?)(\d+)(?:\.(\d+))?$)"));
    const QRegularExpressionMatch m = plain.match(digits);
    if (!m.hasMatch())
        return std::nullopt;
    QString integer = m.captured(2);
    // Leading zeros are dropped so that "000123" counts as three integer digits against the limit.
    while (integer.size() > 1 && integer.front() == QLatin1Char('0'))
        integer.remove(0, 1);
    if (integer.size() > kLimitDigits)
        return std::nullopt;
    QString fraction = m.captured(3);
    bool roundUp = false;
    // More than 18 decimals are cut to 18, and the magnitude goes up by one when the 19th digit is
    // 5 or more; the sign is applied afterwards, so the rounding is half away from zero.
    if (fraction.size() > kMaxScale) {
        roundUp = fraction.at(kMaxScale) >= QLatin1Char('5');
        fraction.truncate(kMaxScale);
    }
    Units units = 0;
    for (const QChar c : integer + fraction)
        units = units * 10 + (c.unicode() - '0');
    if (roundUp)
        ++units;
    if (m.captured(1) == QLatin1String("-"))
        units = -units;
    // Checked rejects a carry that reaches 10^18, e.g. eighteen nines followed by a fraction that
    // rounds up.
    return Checked(units, static_cast<int>(fraction.size()), nullptr);
}

std::optional<Decimal> Decimal::FromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e18)
        return std::nullopt;
    // Digits before the point: 123.456 gives floor(2.09) + 1 = 3 and so 12 decimals; 0.00123 gives
    // -2 and so 17 decimals.
    const int before =
        value == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    // The clamp keeps the text within 18 decimals, so a value below 10^-18 reads back as 0.
    const int decimals = std::clamp(15 - before, 0, kMaxScale);
    return FromDigits(QString::number(value, 'f', decimals));
}

std::optional<Decimal> Decimal::Checked(Units units, int scale, QString* failure)
{
    Decimal d(units, scale);
    // Products can reach scale 36; rounding to 18 decimals comes before the magnitude test.
    if (scale > kMaxScale)
        d = d.Rounded(kMaxScale);
    // The value must stay below 10^18, i.e. units below 10^(18 + scale).
    if (Abs(d.m_units) >= Pow10(kLimitDigits + d.m_scale)) {
        if (failure)
            *failure = QStringLiteral("Overflow");
        return std::nullopt;
    }
    return d.Normalized();
}

Decimal Decimal::Normalized() const
{
    Decimal d = *this;
    // Trailing zeros go: 1.500 (1500, scale 3) becomes 15, scale 1; zero always ends with scale 0.
    while (d.m_scale > 0 && d.m_units % 10 == 0) {
        d.m_units /= 10;
        --d.m_scale;
    }
    if (d.m_units == 0)
        d.m_scale = 0;
    return d;
}

std::optional<Decimal> Decimal::Plus(const Decimal& other, QString* failure) const
{
    const int scale = std::max(m_scale, other.m_scale);
    // Aligns both to the larger scale: 1.5 + 0.25 gives 150 + 25 = 175 at scale 2, i.e. 1.75.
    return Checked(m_units * Pow10(scale - m_scale) + other.m_units * Pow10(scale - other.m_scale),
                   scale, failure);
}

std::optional<Decimal> Decimal::Minus(const Decimal& other, QString* failure) const
{
    return Plus(Decimal(-other.m_units, other.m_scale), failure);
}

std::optional<Decimal> Decimal::Times(const Decimal& other, QString* failure) const
{
    // Many decimals on both sides may not fit 128 bits at once; nine
    // decimals each still give the product far more than a result needs.
    for (const int decimals : {kMaxScale, 9}) {
        const Decimal a = Rounded(decimals);
        const Decimal b = other.Rounded(decimals);
        Units product = 0;
        if (!__builtin_mul_overflow(a.m_units, b.m_units, &product))
            return Checked(product, a.m_scale + b.m_scale, failure);
    }
    if (failure)
        *failure = QStringLiteral("Overflow");
    return std::nullopt;
}

std::optional<Decimal> Decimal::Divide(const Decimal& other, QString* failure) const
{
    if (other.m_units == 0) {
        if (failure)
            *failure = QStringLiteral("Division by zero");
        return std::nullopt;
    }
    // (a / 10^sa) / (b / 10^sb) * 10^q = a * 10^(q + sb) / (b * 10^sa); with
    // many decimals on both sides the operands are rounded first, as in
    // Times. Whole operands below 10^18 always fit.
    for (const int decimals : {kMaxScale, 9, 0}) {
        // Normalizing keeps the powers of ten as small as possible; rounding can make the divisor
        // 0, and that pass is then skipped.
        const Decimal a = Rounded(decimals).Normalized();
        const Decimal b = other.Rounded(decimals).Normalized();
        Units num = 0, den = 0;
        if (b.m_units == 0 ||
            __builtin_mul_overflow(a.m_units, Pow10(kQuotientScale + b.m_scale), &num) ||
            __builtin_mul_overflow(b.m_units, Pow10(a.m_scale), &den))
            continue;
        return Checked(DivideRounded(num, den), kQuotientScale, failure);
    }
    if (failure)
        *failure = QStringLiteral("Overflow");
    return std::nullopt;
}

std::optional<Decimal> Decimal::Power(const Decimal& exponent, QString* failure) const
{
    const Decimal e = exponent.Normalized();
    // A whole exponent up to 1000 in size uses repeated exact multiplication; exponent 0 gives 1
    // for any base, and a negative one divides 1 by the product, which fails with "Division by
    // zero" when the product is 0.
    if (e.m_scale == 0 && Abs(e.m_units) <= 1000) {
        Decimal result(1, 0);
        for (Units i = 0; i < Abs(e.m_units); ++i) {
            const std::optional<Decimal> next = result.Times(*this, failure);
            if (!next)
                return std::nullopt;
            result = *next;
        }
        if (e.m_units >= 0)
            return result;
        return Decimal(1, 0).Divide(result, failure);
    }
    const double v = std::pow(ToDouble(), e.ToDouble());
    // A negative base with a fractional exponent gives NaN from pow.
    if (std::isnan(v)) {
        if (failure)
            *failure = QStringLiteral("Invalid procedure call or argument");
        return std::nullopt;
    }
    const std::optional<Decimal> d = FromDouble(v);
    // FromDouble fails for an infinite or too large result.
    if (!d && failure)
        *failure = QStringLiteral("Overflow");
    return d;
}

Decimal Decimal::Rounded(int decimals) const
{
    // Negative places count as 0; a value with no more decimals than asked comes back unchanged.
    // 2.345 to two places: DivideRounded(2345, 10) is 235, so 2.35.
    decimals = std::max(decimals, 0);
    if (decimals >= m_scale)
        return *this;
    return Decimal(DivideRounded(m_units, Pow10(m_scale - decimals)), decimals).Normalized();
}

int Decimal::Compare(const Decimal& other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    const Units a = m_units * Pow10(scale - m_scale);
    const Units b = other.m_units * Pow10(scale - other.m_scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}

double Decimal::ToDouble() const
{
    // Goes through the exact text, so the double is QString's parse of that text.
    return ToText().toDouble();
}

QString Decimal::ToText() const
{
    const Decimal d = Normalized();
    return d.ToFixed(d.m_scale);
}

QString Decimal::ToFixed(int decimals) const
{
    decimals = std::max(decimals, 0);
    const Decimal d = Rounded(decimals);
    // Rounded may have stripped zeros, so units are scaled back up to exactly `decimals` places:
    // 10500 with 2 places becomes 1050000.
    const Units units = d.m_units * Pow10(decimals - d.m_scale);
    QString digits = UnitsText(units);
    if (decimals > 0) {
        // Pads so a digit stays before the point: 0.05 gives "5", then "005", then "0.05".
        if (digits.size() <= decimals)
            digits.prepend(QString(decimals - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    }
    // A value that rounds to zero, such as -0.004 at two places, prints without a sign.
    return units < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace zemlo::results
