/*
 * Sorts fields into number, date, text or other kinds, and turns values into display text. A
 * table's kinds come from substring tests on its declared column types, through TableFields; a
 * query's kinds come from each value's Qt type. LooksLikeStoredDate links the two value paths:
 * FieldKindOfValue and ValueText both treat an ISO-shaped string that converts to a valid
 * date-time as a date.
 */
#include "FieldKinds.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace zemlo {

QString FieldKindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Number:
        return QStringLiteral("Number");
    case FieldKind::Date:
        return QStringLiteral("Date");
    case FieldKind::Text:
        return QStringLiteral("Text");
    case FieldKind::Other:
        break;
    }
    return QStringLiteral("Other");
}

FieldKind FieldKindOfType(const QString& declaredType)
{
    // Trimmed and upper-cased so case and blanks don't matter; the date test runs first, so
    // "DATETIME" or "TIMESTAMP" is a date, then the text test, so "VARCHAR(20)" is text, before
    // any number test.
    const QString t = declaredType.trimmed().toUpper();
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return FieldKind::Date;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
        t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("MEMO")) ||
        t.contains(QLatin1String("STRING")))
        return FieldKind::Text;
    // Short stems also catch longer names: "FLOA" covers FLOAT, "DOUB" covers DOUBLE and "DEC"
    // covers DECIMAL, so "DECIMAL(10,2)" is a number.
    static const char* const numbers[] = {"INT", "REAL", "FLOA",  "DOUB",   "NUM",
                                          "DEC", "BOOL", "MONEY", "SERIAL", "CURRENCY"};
    for (const char* n : numbers)
        if (t.contains(QLatin1String(n)))
            return FieldKind::Number;
    return FieldKind::Other;
}

bool LooksLikeStoredDate(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    // The pattern checks only the shape, which "2013-13-45" also has, so AsDateTime must also give
    // a valid value.
    return re.match(text).hasMatch() && AsDateTime(text).isValid();
}

FieldKind FieldKindOfValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return FieldKind::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldKind::Date;
    case QMetaType::QString:
        return LooksLikeStoredDate(value.toString()) ? FieldKind::Date : FieldKind::Text;
    case QMetaType::QByteArray:
        return FieldKind::Other;
    default:
        return FieldKind::Text;
    }
}

std::vector<TableField> TableFields(const Database& db, const QString& table)
{
    std::vector<TableField> fields;
    for (const Database::ColumnType& c : db.ColumnTypes(table))
        fields.push_back({c.name, FieldKindOfType(c.type), c.type});
    // A name with no columns is treated as a missing table.
    if (fields.empty())
        throw DbError(QStringLiteral("Table %1 not found").arg(table));
    return fields;
}

QString ValueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QLocale c = QLocale::c();
    auto dateTimeText = [&](const QDateTime& dt) {
        // Midnight counts as no time of day: 2013-03-05 00:00 shows "05/Mar/2013" and 10:30 shows
        // "05/Mar/2013 10:30 AM"; the C locale keeps month names English.
        if (dt.time() == QTime(0, 0))
            return c.toString(dt.date(), QStringLiteral("dd/MMM/yyyy"));
        return c.toString(dt, QStringLiteral("dd/MMM/yyyy hh:mm AP"));
    };
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole values under 1e15 print as integers, so 12.0 gives "12"; other values print with
        // ten fixed decimals and trailing zeros dropped, so 2.5 gives "2.5" and no exponent
        // appears.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
        QString text = QString::number(d, 'f', 10);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return c.toString(value.toDate(), QStringLiteral("dd/MMM/yyyy"));
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QString: {
        const QString text = value.toString();
        if (LooksLikeStoredDate(text))
            return dateTimeText(AsDateTime(text));
        return text;
    }
    default:
        return value.toString();
    }
}

} // namespace zemlo
