#include "AmountInWords.h"

#include <cmath>

namespace zemlo::reporting {

namespace {

const char* const Units[] = {
    "",          " ONE",     " TWO",     " THREE",     " FOUR",     " FIVE",     " SIX",
    " SEVEN",    " EIGHT",   " NINE",    " TEN",       " ELEVEN",   " TWELVE",   " THIRTEEN",
    " FOURTEEN", " FIFTEEN", " SIXTEEN", " SEVENTEEN", " EIGHTEEN", " NINETEEN", " TWENTY"};
const char* const Tens[] = {"",       "",       " TWENTY",  " THIRTY", " FORTY",
                            " FIFTY", " SIXTY", " SEVENTY", " EIGHTY", " NINETY"};

// A pair 1 to 99: up to 20 its own word, above 20 the tens and the unit.
QString Pair(int n)
{
    if (n <= 20)
        return QLatin1String(Units[n]);
    return QLatin1String(Tens[n / 10]) + QLatin1String(Units[n % 10]);
}

// Words for a whole number of up to seven digits, read from the left; the
// rest after each group is read again as a number, so groups of zeros say
// nothing (1,00,005 is ONE LAC FIVE).
QString WholeWords(long long r)
{
    QString words;
    while (r > 0) {
        const QString digits = QString::number(r);
        switch (digits.size()) {
        case 7:
            words += Pair(digits.left(2).toInt()) + QLatin1String(" LAC");
            r = digits.mid(2).toLongLong();
            break;
        case 6:
            words += Pair(digits.left(1).toInt()) + QLatin1String(" LAC");
            r = digits.mid(1).toLongLong();
            break;
        case 5:
            words += Pair(digits.left(2).toInt()) + QLatin1String(" THOUSAND");
            r = digits.mid(2).toLongLong();
            break;
        case 4:
            words += Pair(digits.left(1).toInt()) + QLatin1String(" THOUSAND");
            r = digits.mid(1).toLongLong();
            break;
        case 3:
            words += Pair(digits.left(1).toInt()) + QLatin1String(" HUNDRED");
            r = digits.mid(1).toLongLong();
            break;
        case 2:
        case 1:
            words += Pair(static_cast<int>(r));
            r = 0;
            break;
        default:
            // Ten million and more: no rule names them.
            return QString();
        }
    }
    return words;
}

} // namespace

QString AmountInWords(double amount)
{
    if (!std::isfinite(amount))
        return QString();
    QString sign;
    if (amount < 0) {
        sign = QStringLiteral(" MINUS");
        amount = -amount;
    }
    const double wholePart = std::floor(amount);
    // Paise: the fraction to two decimals, a half to the even neighbour
    // (the default rounding mode). A fraction that rounds up to a whole
    // rupee is carried.
    int paise = static_cast<int>(std::nearbyint((amount - wholePart) * 100.0));
    // Ten million and more have no words; the cap only keeps the number in
    // range of the integer type.
    long long whole = wholePart < 1e9 ? static_cast<long long>(wholePart) : 1000000000LL;
    if (paise >= 100) {
        whole += 1;
        paise -= 100;
    }
    QString text = sign + WholeWords(whole);
    if (paise > 0)
        text += QLatin1String(" AND ") + QLatin1String(" Paise ") + Pair(paise) +
                QLatin1String(" Only");
    else
        text += QLatin1String(" ONLY");
    return text.toUpper();
}

} // namespace zemlo::reporting
