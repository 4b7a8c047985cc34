/*
 * Formats the values of one row of a record set as page text and reads them by field name.
 * FieldText picks a form by the value's type and writes dates as dd/MMM/yyyy in the C locale,
 * including ISO date texts that a query answers as strings. TemplateRecord resolves a name to a
 * column of its record set and reads that column at its row, throwing TemplateError for a name the
 * query lacks.
 */
#include "TemplateRecord.h"

#include "FieldKinds.h"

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
    // A value at exactly 00:00:00 is taken as a date alone and prints without a time.
    if (dt.time() == QTime(0, 0))
        return DateText(dt.date());
    return QLocale::c().toString(dt, QStringLiteral("dd/MMM/yyyy HH:mm:ss"));
}

// "yyyy-mm-dd" at the start: what every stored date starts with.
bool MayBeStoredDate(const QString& s)
{
    // Only the two dash positions and the first digit are checked here. A text that passes but is
    // no date still reaches the full parse, which hands it back unchanged.
    return s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-') &&
           s.at(0).isDigit();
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
    case QMetaType::Double:
    case QMetaType::Float:
        // Plain decimals as the screens show them: QVariant would write a
        // round 100000 as "1e+05".
        return ValueText(value);
    case QMetaType::QString: {
        const QString s = value.toString();
        // Most texts are no date: a glance at the dashes spares them the
        // full check.
        if (!MayBeStoredDate(s))
            return s;
        // Exactly ten characters is a bare date; one that does not parse as ISO prints as written.
        if (s.size() == 10) {
            const QDate d = QDate::fromString(s, Qt::ISODate);
            return d.isValid() ? DateText(d) : s;
        }
        if (!LooksLikeStoredDate(s))
            return s;
        // Only the first 19 characters (date to seconds) are parsed, with the blank turned into
        // ISO's "T", so anything after the seconds does not reach the parse.
        const QDateTime dt = QDateTime::fromString(
            s.left(19).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        return dt.isValid() ? DateTimeText(dt) : s;
    }
    default:
        return value.toString();
    }
}

int TemplateRecord::column(const QString& field) const
{
    // Without a record set every field is missing (-1), so value() throws for any name.
    return m_records ? m_records->fieldIndex(field.trimmed()) : -1;
}

QVariant TemplateRecord::value(const QString& field) const
{
    const int c = column(field);
    if (c < 0)
        throw TemplateError(QStringLiteral("No field %1 in the report's query").arg(field));
    return valueAt(c);
}

QVariant TemplateRecord::valueAt(int column) const
{
    // Without a record set this is an invalid QVariant, which FieldText prints as empty text.
    return m_records ? m_records->value(m_row, column) : QVariant();
}

} // namespace zemlo::reporting
