#pragma once
// The numbers formulas compute with: exact decimals, so that a differential
// of 60.5 + 30.2 + 5.1 + 3.1 + 1.1 is 100 and not a binary fraction next
// to it. Sums, differences and products are exact; a quotient keeps 12
// decimals, rounded half away from zero. Values stay below 10^18.

#include <QString>
#include <optional>

namespace zemlo::results {

class Decimal
{
public:
    Decimal() = default;
    static Decimal FromInteger(qint64 value);
    // Plain digits as the value reader gives them: an optional "-", digits,
    // an optional point and digits ("-1234.5"). Nothing for anything else.
    static std::optional<Decimal> FromDigits(const QString& digits);
    // The nearest decimal of 15 significant digits; nothing when the double
    // is no finite number or too large.
    static std::optional<Decimal> FromDouble(double value);

    // Nothing when the result would reach 10^18 or, for Divide, when the
    // divisor is 0; `failure` then names why ("Overflow", "Division by zero").
    std::optional<Decimal> Plus(const Decimal& other, QString* failure = nullptr) const;
    std::optional<Decimal> Minus(const Decimal& other, QString* failure = nullptr) const;
    std::optional<Decimal> Times(const Decimal& other, QString* failure = nullptr) const;
    std::optional<Decimal> Divide(const Decimal& other, QString* failure = nullptr) const;
    // A whole exponent is exact (up to the quotient's decimals for a
    // negative one); any other goes through double precision.
    std::optional<Decimal> Power(const Decimal& exponent, QString* failure = nullptr) const;

    // Rounded to `decimals` places, half away from zero.
    Decimal Rounded(int decimals) const;
    int Compare(const Decimal& other) const;
    bool operator==(const Decimal& other) const { return Compare(other) == 0; }
    bool operator<(const Decimal& other) const { return Compare(other) < 0; }
    bool operator>(const Decimal& other) const { return Compare(other) > 0; }
    bool IsZero() const { return m_units == 0; }

    double ToDouble() const;
    // The shortest exact text: no exponent, no trailing zeros ("14",
    // "1.5", "0.333333333333").
    QString ToText() const;
    // Exactly `decimals` places, rounded, no digit grouping ("10500.00").
    QString ToFixed(int decimals) const;

private:
    __extension__ using Units = __int128;
    Decimal(Units units, int scale) : m_units(units), m_scale(scale) {}
    static std::optional<Decimal> Checked(Units units, int scale, QString* failure);
    Decimal Normalized() const;

    Units m_units = 0; // the value times 10^m_scale
    int m_scale = 0;
};

} // namespace zemlo::results
