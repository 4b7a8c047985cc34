#include "TableSave.h"

#include "FieldKinds.h"
#include "SqlText.h"

#include <QLocale>
#include <QTime>
#include <cmath>

namespace zemlo {

void SaveValueCollection::Place(const QString& field, const QVariant& value)
{
    m_values.insert(field.trimmed().toUpper(), value);
}

bool SaveValueCollection::Contains(const QString& field) const
{
    return m_values.contains(field.trimmed().toUpper());
}

QVariant SaveValueCollection::Value(const QString& field) const
{
    return m_values.value(field.trimmed().toUpper());
}

SaveValueCollection& SaveValues()
{
    static SaveValueCollection values;
    return values;
}

QString BackQuoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1Char('`'));
    return out;
}

std::optional<QVariant> NumberValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant(qlonglong(0));
    const QLocale c = QLocale::c();
    bool ok = false;
    const qlonglong whole = c.toLongLong(t, &ok);
    if (ok)
        return QVariant(whole);
    const double real = c.toDouble(t, &ok);
    if (ok && std::isfinite(real))
        return QVariant(real);
    return std::nullopt;
}

QVariant DateValue(const QString& text)
{
    const QDate d = ToDate(text);
    if (!d.isValid())
        return QVariant(QMetaType::fromType<QDate>());
    return d;
}

QVariant TimeValue(const QTime& time)
{
    if (!time.isValid())
        return QVariant(QMetaType::fromType<QDateTime>());
    return QDateTime(QDate(1899, 12, 30), time);
}

BoundSql InsertStatement(const QString& table, const QStringList& fields,
                         const QVariantList& values)
{
    if (!IsIdentifier(table))
        throw DbError(QStringLiteral("Not a table name: %1").arg(table));
    if (fields.isEmpty() || fields.size() != values.size())
        throw DbError(QStringLiteral("Nothing to save into %1").arg(table));
    QStringList names, marks;
    for (const QString& f : fields) {
        if (!IsIdentifier(f))
            throw DbError(QStringLiteral("Not a field name: %1").arg(f));
        names << FieldSqlName(f);
        marks << QStringLiteral("?");
    }
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values};
}

SaveMode SaveModeOf(const QString& mode)
{
    if (mode.compare(QLatin1String("Add"), Qt::CaseInsensitive) == 0)
        return SaveMode::Add;
    if (mode.compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0)
        return SaveMode::Edit;
    return SaveMode::None;
}

bool WriteRows(Database& db, SaveMode mode, const BoundSql& deleteSql,
               const std::vector<BoundSql>& inserts)
{
    if (mode == SaveMode::None)
        return false;
    Transaction tx(db);
    if (mode == SaveMode::Edit && !deleteSql.isEmpty())
        db.Execute(deleteSql.sql, deleteSql.params);
    for (const BoundSql& insert : inserts)
        db.Execute(insert.sql, insert.params);
    tx.Commit();
    return true;
}

} // namespace zemlo
