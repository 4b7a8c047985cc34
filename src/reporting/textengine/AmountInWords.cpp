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

// Words for a whole number, read from the left; the rest after each group
// is read again as a number, so groups of zeros say nothing (1,00,005 is
// ONE LAC FIVE). From one crore (1,00,00,000) on, the crores are read as a
// number of their own (12,34,56,789 is TWELVE CRORE THIRTY FOUR LAC ...).
QString WholeWords(long long r)
{
    constexpr long long Crore = 10000000;
    if (r >= Crore)
        return WholeWords(r / Crore) + QLatin1String(" CRORE") + WholeWords(r % Crore);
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
            // Crores are read above.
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
    // Beyond the range of the integer type there are no words.
    if (wholePart >= 1e18)
        return QString();
    long long whole = static_cast<long long>(wholePart);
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

QString WordsLine(const QString& words, int width, int line)
{
    width = qMax(0, width);
    QString current;
    int lineNo = 1;
    int at = 0;
    const int n = words.size();
    while (at < n) {
        // The next word with the blanks before it.
        int wordStart = at;
        while (wordStart < n && words.at(wordStart) == QLatin1Char(' '))
            ++wordStart;
        int wordEnd = wordStart;
        while (wordEnd < n && words.at(wordEnd) != QLatin1Char(' '))
            ++wordEnd;
        if (wordStart == n)
            break;
        QString piece = words.mid(at, wordEnd - at);
        at = wordEnd;
        if (!current.isEmpty() && current.size() + piece.size() > width) {
            if (lineNo == line)
                break;
            ++lineNo;
            current.clear();
            piece = QLatin1Char(' ') + words.mid(wordStart, wordEnd - wordStart);
        }
        current += piece;
    }
    if (lineNo != line)
        current.clear();
    current.truncate(width);
    return current + QString(width - current.size(), QLatin1Char(' '));
}

} // namespace zemlo::reporting
