/*
 * Turns report values held in QVariant into text, numbers, yes/no answers and an order. A value is
 * Null when it is invalid or null, and it is a number when it has a numeric type or is text that
 * parses wholly as a finite number. ParseNumber is the single test for number texts. ToText is the
 * unformatted fallback that both FormatValue and CompareValues use. Dates always go through
 * QLocale::c(), so month names do not follow the user's locale.
 */
#include "ValueFormat.h"

#include "SqlText.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace zemlo::report {

bool IsNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// A null QVariant of a numeric type, such as a database Null in an int column, does not count as a
// number.
bool IsNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return !value.isNull();
    default:
        return false;
    }
}

bool IsDateType(const QVariant& value)
{
    return !value.isNull() &&
           (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime);
}

// Non-finite results are rejected, so a text that parses to infinity or NaN is not a number.
// `number` may be null when only the test is wanted.
bool ParseNumber(const QString& text, double* number)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (number)
        *number = v;
    return true;
}

double ToNumber(const QVariant& value)
{
    if (IsNull(value))
        return 0;
    if (IsNumberType(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    double v = 0;
    return ParseNumber(value.toString(), &v) ? v : 0;
}

// Whole values below 1e15 print as integers, so 3.0 gives "3". Other values get 10 decimals and
// then lose trailing zeros and a bare point, so 2.5 gives "2.5000000000" and then "2.5".
static QString NumberText(double v)
{
    if (std::floor(v) == v && std::fabs(v) < 1e15)
        return QString::number(static_cast<qlonglong>(v));
    QString s = QString::number(v, 'f', 10);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString ToText(const QVariant& value)
{
    if (IsNull(value))
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QLocale::c().toString(value.toDate(), QStringLiteral("dd/MMM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight shows as the date alone, the same as a plain QDate.
        if (dt.time() == QTime(0, 0))
            return QLocale::c().toString(dt.date(), QStringLiteral("dd/MMM/yyyy"));
        return QLocale::c().toString(dt, QStringLiteral("dd/MMM/yyyy hh:mm"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Integer types fall through to here and print through QVariant::toString, not NumberText.
    default:
        return value.toString();
    }
}

bool ToBool(const QVariant& value)
{
    if (IsNull(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (IsNumberType(value))
        return value.toDouble() != 0;
    // Number texts go by their value, so "0.0" is false and " 2 " is true. Any other text is true
    // only for "true" or "yes".
    const QString t = value.toString().trimmed();
    double v = 0;
    if (ParseNumber(t, &v))
        return v != 0;
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

QString FormatValue(const QVariant& value, const QString& format)
{
    if (format.isEmpty() || IsNull(value))
        return ToText(value);
    if (value.typeId() == QMetaType::QDate)
        return QLocale::c().toString(value.toDate(), format);
    if (value.typeId() == QMetaType::QDateTime)
        return QLocale::c().toString(value.toDateTime(), format);
    if (IsNumberType(value))
        return FormatNumber(value.toDouble(), format);
    // A text that parses as a number is formatted as one, for example "3.5" with "0.00". Other
    // texts ignore the format.
    double v = 0;
    if (ParseNumber(value.toString(), &v))
        return FormatNumber(v, format);
    return ToText(value);
}

int CompareValues(const QVariant& a, const QVariant& b)
{
    double x = 0;
    double y = 0;
    // Dates are kept out of the number test so that they compare by time below. A pair like "10"
    // and 9 compares by value and gives 1, where text order would give -1.
    const bool an =
        IsNumberType(a) || (!IsNull(a) && !IsDateType(a) && ParseNumber(a.toString(), &x));
    const bool bn =
        IsNumberType(b) || (!IsNull(b) && !IsDateType(b) && ParseNumber(b.toString(), &y));
    if (an && bn) {
        x = ToNumber(a);
        y = ToNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsDateType(a) && IsDateType(b)) {
        // A QDate counts as its start of day, so a date and a midnight date-time on the same day
        // compare equal.
        const QDateTime da =
            a.typeId() == QMetaType::QDate ? a.toDate().startOfDay() : a.toDateTime();
        const QDateTime db =
            b.typeId() == QMetaType::QDate ? b.toDate().startOfDay() : b.toDateTime();
        return da < db ? -1 : (da > db ? 1 : 0);
    }
    // Mixed kinds and Nulls fall back to text compared without case, with Null as the empty text.
    const int c = QString::compare(ToText(a), ToText(b), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace zemlo::report
