#pragma once
// An amount of money held exactly, as a whole number of paise.
//
// Amounts are stored in the database's double-precision columns as rupees
// with at most two decimals; every figure read back is rounded to the
// nearest paisa at once (FromDouble, FromVariant), so sums and differences
// worked out here never drift (380 - 126.67 - 253.33 is 0, not 1e-14), and
// a figure is shown and stored the way it was computed.
//
// Rounding happens only where a figure is computed from a rate or a
// percentage: Percent rounds to the paisa (halves away from zero, a 33.333 %
// cut of 380 is 126.67), Whole to the rupee with the rule the caller names.
//
//   const Money rate = Money::FromVariant(q.value("Rate"));
//   const Money cut = rate.Percent(33.333);          // 126.67
//   writer.Insert(..., {{"DrCut", cut.ToVariant()}});
//   label->setText(cut.ToString());                 // "126.67"

#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace zemlo {

class Money final
{
public:
    // How Whole rounds a half rupee.
    enum class Halves { AwayFromZero, ToEven };

    constexpr Money() = default;

    static constexpr Money FromPaise(qint64 paise) { return Money(paise); }
    static constexpr Money FromRupees(qint64 rupees) { return Money(rupees * 100); }

    // The amount a text writes: an optional sign, digits (commas between
    // digit groups allowed: "1,250.50", "2,50,000"), and at most two
    // decimals. Blanks around it are ignored. Nothing for anything else,
    // including an empty text and a figure beyond kLimit.
    static std::optional<Money> Parse(QStringView text);
    // A stored or computed figure, rounded to the nearest paisa (halves away
    // from zero). Nothing for a value that is not finite or beyond kLimit.
    static std::optional<Money> FromDouble(double rupees);
    // A database value: Null or empty is 0, a number is rounded as
    // FromDouble, a text is read as Parse; anything else is 0.
    static Money FromVariant(const QVariant& value);

    constexpr qint64 Paise() const { return m_paise; }
    // The figure as rupees for a double-precision column (exact to the
    // paisa when read back through FromVariant).
    double Rupees() const { return static_cast<double>(m_paise) / 100.0; }
    QVariant ToVariant() const { return QVariant(Rupees()); }
    // "126.67", "-0.50", "1250.00": two decimals, no grouping.
    QString ToString() const;

    // `percent` % of the amount, rounded to the paisa (halves away from
    // zero). The percentage is read to six decimals (33.333 is exact).
    Money Percent(double percent) const;
    // `percent` % of the amount rounded straight to whole rupees (no
    // rounding to the paisa first): 12.5 % of 100 with halves to even is 12.
    Money PercentWhole(double percent, Halves halves) const;
    // The amount rounded to whole rupees.
    Money Whole(Halves halves) const;
    // What whole percent `part` is of `whole`, rounded with `halves`
    // (50 of 300 is 17); 0 when `whole` is 0.
    static qint64 WholePercent(Money part, Money whole, Halves halves);

    constexpr bool IsZero() const { return m_paise == 0; }

    constexpr Money operator-() const { return Money(-m_paise); }
    constexpr Money operator+(Money o) const { return Money(m_paise + o.m_paise); }
    constexpr Money operator-(Money o) const { return Money(m_paise - o.m_paise); }
    constexpr Money& operator+=(Money o)
    {
        m_paise += o.m_paise;
        return *this;
    }
    constexpr Money& operator-=(Money o)
    {
        m_paise -= o.m_paise;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

    // The largest figure read or parsed: a lakh crore rupees, where a
    // double still holds every paisa exactly and sums of many such
    // figures still fit in qint64 paise.
    static constexpr qint64 kLimit = 100'000'000'000'000; // paise

private:
    constexpr explicit Money(qint64 paise) : m_paise(paise) {}

    qint64 m_paise = 0;
};

} // namespace zemlo
