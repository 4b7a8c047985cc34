/*
 * Implements fixed-point money held as a signed count of paise (hundredths of a rupee) within
 * ±kLimit. Text, double and QVariant inputs are turned into paise up front. The percentage and
 * rounding helpers multiply in 128-bit integers and round once through DivideRounded, so
 * intermediate products cannot overflow.
 */
#include "Money.h"

#include <cmath>
#include <cstdlib>

namespace zemlo {

namespace {

// n / d rounded to the nearest whole number (d > 0), halves as asked.
qint64 DivideRounded(__int128 n, __int128 d, Money::Halves halves)
{
    // Rounds the magnitude and then restores the sign, so both rules act the same on either side
    // of zero: -2.5 becomes -3 away from zero and -2 to even.
    const bool negative = n < 0;
    const __int128 a = negative ? -n : n;
    __int128 q = a / d;
    const __int128 r = a % d;
    // Compares twice the remainder with d to test against one half without fractions. 7/2 gives q
    // 3 and r 1, so 2r equals d and the result is 4 under both rules, because 3 is odd. 5/2 gives
    // 3 away from zero but 2 to even.
    if (2 * r > d || (2 * r == d && (halves == Money::Halves::AwayFromZero || q % 2 != 0)))
        ++q;
    return static_cast<qint64>(negative ? -q : q);
}

} // namespace

std::optional<Money> Money::Parse(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // One leading sign is allowed, and "-0" parses as zero.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    qint64 rupees = 0;
    int digits = 0;
    bool lastWasDigit = false;
    for (; i < t.size() && t[i] != QLatin1Char('.'); ++i) {
        const char16_t ch = t[i].unicode();
        if (ch == u',') {
            // A comma only between digits: "1,250", never ",5" or "1,,2".
            if (!lastWasDigit || i + 1 >= t.size() || !t[i + 1].isDigit())
                return std::nullopt;
            lastWasDigit = false;
            continue;
        }
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        rupees = rupees * 10 + (ch - u'0');
        // Checked after every digit, so the rupee part times 100 can never pass kLimit or
        // overflow.
        if (rupees > kLimit / 100)
            return std::nullopt;
        ++digits;
        lastWasDigit = true;
    }
    qint64 paise = 0;
    int decimals = 0;
    // Anything left here is the '.', because the loop above stops only there or at the end.
    if (i < t.size()) { // the point
        for (++i; i < t.size(); ++i) {
            const char16_t ch = t[i].unicode();
            // A third decimal is refused rather than rounded, so "1.005" fails.
            if (ch < u'0' || ch > u'9' || decimals == 2)
                return std::nullopt;
            paise = paise * 10 + (ch - u'0');
            ++decimals;
        }
    }
    // Rejects a bare sign or a lone ".", but ".5" and "5." both pass.
    if (digits == 0 && decimals == 0)
        return std::nullopt;
    // One decimal means tenths: "2.5" gives 250 paise, not 205.
    if (decimals == 1)
        paise *= 10;
    const qint64 total = rupees * 100 + paise;
    if (total > kLimit)
        return std::nullopt;
    return Money(negative ? -total : total);
}

std::optional<Money> Money::FromDouble(double rupees)
{
    if (!std::isfinite(rupees))
        return std::nullopt;
    const double paise = std::round(rupees * 100.0); // halves away from zero
    // Checked as a double before the cast, so no value out of qint64 range reaches it.
    if (std::fabs(paise) > static_cast<double>(kLimit))
        return std::nullopt;
    return Money(static_cast<qint64>(paise));
}

Money Money::FromVariant(const QVariant& value)
{
    // Null or invalid values, unparsable text and out-of-range numbers all give zero money rather
    // than an error.
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return Parse(value.toString()).value_or(Money());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        // Integers count whole rupees; this bound keeps n times 100 within kLimit.
        if (!ok || n > kLimit / 100 || n < -kLimit / 100)
            return {};
        return FromRupees(n);
    }
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? FromDouble(d).value_or(Money()) : Money();
    }
    }
}

QString Money::ToString() const
{
    // Formats the magnitude and adds the sign separately, so -5 paise reads "-0.05".
    const qint64 a = std::llabs(m_paise);
    return (m_paise < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

namespace {

// The percentage in millionths of a percent: exact for the figures typed
// (33.333 is 33333000), so only the result is rounded. Nothing for a
// figure no percentage can be.
std::optional<qint64> Millionths(double percent)
{
    // The 1e9 bound keeps percent times 1e6 well inside llround's range.
    if (!std::isfinite(percent) || std::fabs(percent) > 1e9)
        return std::nullopt;
    return std::llround(percent * 1e6);
}

} // namespace

Money Money::Percent(double percent) const
{
    const std::optional<qint64> m = Millionths(percent);
    if (!m)
        return {};
    // Computes paise times millionths over 100 times 1e6. 10% of 1234 paise is 1234 × 10,000,000 /
    // 100,000,000 = 123.4, which rounds to 123 paise.
    return Money(
        DivideRounded(static_cast<__int128>(m_paise) * *m, 100'000'000, Halves::AwayFromZero));
}

Money Money::PercentWhole(double percent, Halves halves) const
{
    const std::optional<qint64> m = Millionths(percent);
    if (!m)
        return {};
    // Divides a further 100 to land on whole rupees, then scales back to paise: 10% of 12345 paise
    // is 12.345 rupees, which rounds to 12 and is returned as 1200 paise.
    return Money(DivideRounded(static_cast<__int128>(m_paise) * *m, 10'000'000'000, halves) * 100);
}

Money Money::Whole(Halves halves) const
{
    return Money(DivideRounded(m_paise, 100, halves) * 100);
}

qint64 Money::WholePercent(Money part, Money whole, Halves halves)
{
    // A zero whole gives 0 instead of dividing by zero.
    if (whole.m_paise == 0)
        return 0;
    __int128 n = static_cast<__int128>(part.m_paise) * 100;
    __int128 d = whole.m_paise;
    // Moves the sign to the numerator, since DivideRounded needs a positive divisor: part 50 with
    // whole -200 gives -5000/200 = -25.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return DivideRounded(n, d, halves);
}

} // namespace zemlo
