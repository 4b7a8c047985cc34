/*
 * Turns query values into the text a report template prints, and reads the current row's fields by
 * name. Dates print as dd/MMM/yyyy in the C locale, so month names do not depend on the
 * workstation's language. Date-times add the time unless it is midnight. Booleans print as True or
 * False. Strings shaped like ISO dates are parsed and printed the same way as real dates.
 */
#include "TemplateRecord.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace zemlo::reporting {

namespace {

QString DateText(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("dd/MMM/yyyy"));
}

QString DateTimeText(const QDateTime& dt)
{
    // A midnight time counts as a plain date and prints without a time.
    if (dt.time() == QTime(0, 0))
        return DateText(dt.date());
    return QLocale::c().toString(dt, QStringLiteral("dd/MMM/yyyy HH:mm:ss"));
}

// SQLite keeps dates as ISO text; anything else stays text.
bool LooksLikeIsoDate(const QString& s)
{
    // Lengths 10, 19 and 23 match yyyy-MM-dd, yyyy-MM-dd HH:mm:ss, and the same with milliseconds.
    if (s.size() != 10 && s.size() != 19 && s.size() != 23)
        return false;
    auto digit = [&s](int i) { return s.at(i).isDigit(); };
    return digit(0) && digit(1) && digit(2) && digit(3) && s.at(4) == QLatin1Char('-') &&
           digit(5) && digit(6) && s.at(7) == QLatin1Char('-') && digit(8) && digit(9) &&
           (s.size() == 10 || s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T'));
}

} // namespace

QString FieldText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return DateText(value.toDate());
    case QMetaType::QDateTime:
        return DateTimeText(value.toDateTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QString: {
        const QString s = value.toString();
        if (LooksLikeIsoDate(s)) {
            // left(19) drops milliseconds, and the space becomes 'T' so Qt::ISODate accepts text
            // separated by a space.
            const QDateTime dt = QDateTime::fromString(
                s.left(19).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
            if (s.size() == 10) {
                const QDate d = QDate::fromString(s, Qt::ISODate);
                if (d.isValid())
                    return DateText(d);
            } else if (dt.isValid()) {
                return DateTimeText(dt);
            }
        }
        // Text that is not a valid date, even though it has the right shape, prints unchanged.
        return s;
    }
    default:
        return value.toString();
    }
}

int TemplateRecord::column(const QString& field) const
{
    // The name is trimmed before lookup; with no records every name gives -1.
    return m_records ? m_records->fieldIndex(field.trimmed()) : -1;
}

QVariant TemplateRecord::value(const QString& field) const
{
    const int c = column(field);
    // A name that is not in the query raises TemplateError instead of printing empty text.
    if (c < 0)
        throw TemplateError(QStringLiteral("No field %1 in the report's query").arg(field));
    return valueAt(c);
}

QVariant TemplateRecord::valueAt(int column) const
{
    // Without records this is an invalid QVariant, which FieldText turns into empty text.
    return m_records ? m_records->value(m_row, column) : QVariant();
}

} // namespace zemlo::reporting
