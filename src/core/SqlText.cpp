/*
 * Converts between stored values and the texts operators see and type: Null handling, the
 * leading-number rule, day-first date parsing, date texts for display and masked boxes, LIKE
 * patterns and pattern-driven number formatting. ToDate is the one date reader behind IsDate,
 * SqlDate and SwapDayMonthText. NzNumber falls back on LeadingNumber for any value that is not a
 * plain number or bool. The routines are free functions; the only stored state is two
 * function-local statics, the number pattern and the date format table.
 */
#include "SqlText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace zemlo {

QString NullToText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

QVariant NzValue(const QVariant& value, const QVariant& fallback)
{
    return (!value.isValid() || value.isNull()) ? fallback : value;
}

double LeadingNumber(const QString& text)
{
    // Blanks inside a number are ignored, as operators expect ("1 200").
    QString compact;
    compact.reserve(text.size());
    // Blanks are dropped everywhere, not only between digits, so "1 200 kg" becomes "1200kg" and
    // gives 1200.
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            compact.append(c);
    }
    // Anchored at the start: an optional sign, then digits with an optional point or a point
    // followed by digits, then an optional exponent; "-.5e2x" matches "-.5e2" and gives -50.
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = re.match(compact);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(0).toDouble(&ok);
    // An exponent too large for a double, as in "1e999", gives 0 rather than infinity.
    return ok && std::isfinite(v) ? v : 0;
}

double NzNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    // Numeric types convert directly and a bool gives 1 or 0; every other type, text included,
    // goes through its string form and the leading-number rule.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return LeadingNumber(value.toString());
    }
}

QDate ToDate(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // Tried in order and the first valid result wins, so "05/03/2013" is read day first as 5 March
    // 2013; month names are read in the C locale.
    static const char* const formats[] = {"dd/MM/yyyy", "d/M/yyyy",    "dd/MMM/yyyy",
                                          "d/MMM/yyyy", "dd-MMM-yyyy", "d-MMM-yyyy",
                                          "dd-MM-yyyy", "dd.MM.yyyy",  "yyyy-MM-dd"};
    const QLocale c = QLocale::c();
    for (const char* f : formats) {
        const QDate d = c.toDate(text, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    // An ISO date with a time of day.
    if (text.size() > 10) {
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    return {};
}

bool IsDate(const QVariant& value)
{
    return ToDate(value).isValid();
}

QString SqlDate(const QVariant& value)
{
    const QDate d = ToDate(value);
    if (!d.isValid())
        return QStringLiteral("Null");
    // Month first inside hashes: 5 March 2013 becomes "#03/05/2013#".
    return QLatin1Char('#') + QLocale::c().toString(d, QStringLiteral("MM/dd/yyyy")) +
           QLatin1Char('#');
}

QString SwapDayMonthText(const QVariant& value)
{
    const QDate d = ToDate(value);
    if (!d.isValid())
        return QStringLiteral("Null");
    return QLocale::c().toString(d, QStringLiteral("dd/MM/yyyy"));
}

QString DayMonthNameText(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return QStringLiteral("Null");
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].trimmed().toInt(&okDay);
    // Only the first two characters of the month part are read, so "5/3/2013" gives month 3 and
    // the result "05/Mar/2013".
    const int month = parts[1].trimmed().left(2).toInt(&okMonth);
    const int year = parts[2].trimmed().toInt(&okYear);
    const QDate d(year, month, day);
    // The year must be written with four digits: "5/3/13" gives "Null" although 13 is a valid
    // year.
    if (!okDay || !okMonth || !okYear || !d.isValid() || parts[2].trimmed().size() != 4)
        return QStringLiteral("Null");
    return QLocale::c().toString(d, QStringLiteral("dd/MMM/yyyy"));
}

QString LikePattern(const QString& typed)
{
    // Each star becomes "%" and one more "%" closes the pattern, so "*ab" gives "%AB%"; a leading
    // "%" appears only for a leading star.
    if (typed.contains(QLatin1Char('*'))) {
        QString pattern;
        for (const QString& piece : typed.split(QLatin1Char('*')))
            pattern += piece.trimmed() + QLatin1Char('%');
        // Compared with UPPER(column): PostgreSQL's LIKE heeds letter case.
        return pattern.toUpper();
    }
    return QLatin1Char('%') + typed.trimmed().toUpper() + QLatin1Char('%');
}

QString FormatNumber(double value, const QString& pattern)
{
    if (pattern.isEmpty())
        return QString::number(value, 'g', 15);

    auto isDigitChar = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') ||
               c == QLatin1Char('.');
    };
    // The span from the first to the last digit character is the number; the text before it
    // becomes the prefix and the text after it the suffix.
    int first = -1, last = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        if (isDigitChar(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return pattern; // a pattern without digits is printed as it stands
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString core = pattern.mid(first, last - first + 1);
    const int dot = core.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? core : core.left(dot);
    const QString decPart = dot < 0 ? QString() : core.mid(dot + 1);
    // Zeros before the point set the minimum integer width, zeros after it the minimum decimals,
    // hashes after it the optional extra decimals; a comma in the integer part turns on grouping.
    const int minInt = static_cast<int>(intPart.count(QLatin1Char('0')));
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minDec = static_cast<int>(decPart.count(QLatin1Char('0')));
    const int maxDec = minDec + static_cast<int>(decPart.count(QLatin1Char('#')));

    const bool negative = value < 0;
    // Rounded to the most decimals allowed, then trailing zeros beyond the minimum are dropped: 2
    // through "0.##" gives "2.00", then "2".
    QString digits = QString::number(std::fabs(value), 'f', maxDec);
    QString whole = digits, fraction;
    if (maxDec > 0) {
        const int p = static_cast<int>(digits.indexOf(QLatin1Char('.')));
        whole = digits.left(p);
        fraction = digits.mid(p + 1);
        while (fraction.size() > minDec && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    }
    // With no zero before the point, a zero integer part disappears: 0.5 through "#.##" gives
    // ".5".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    if (grouping) {
        // A comma goes in every three digits from the right, so 1234.5 through "#,##0.00" gives
        // "1,234.50".
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    }
    QString out = whole;
    if (!fraction.isEmpty() || (dot >= 0 && minDec > 0))
        out += QLatin1Char('.') + fraction;
    if (negative && (value != 0))
        out.prepend(QLatin1Char('-'));
    return prefix + out + suffix;
}

} // namespace zemlo
