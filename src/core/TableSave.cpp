/*
 * Helpers for saving a form. A shared collection holds field values keyed without regard to case
 * or outer blanks, and converters turn typed text into number, date and time values. WriteRecord
 * and WriteRows turn an Add or Edit mode into RecordWriter calls inside one transaction that is
 * committed only after every write.
 */
#include "TableSave.h"

#include "SqlText.h"

#include <QLocale>
#include <QTime>
#include <cmath>

namespace zemlo {

void SaveValueCollection::Place(const QString& field, const QVariant& value)
{
    // Names are trimmed and put in capitals, so " Name" and "NAME" share one entry and a later
    // Place overwrites the earlier value.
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
    // A function-local static: one collection for the whole program, built on first use.
    static SaveValueCollection values;
    return values;
}

QString BackQuoted(const QString& text)
{
    QString out = text;
    // "O'Brien" becomes "O`Brien".
    out.replace(QLatin1Char('\''), QLatin1Char('`'));
    return out;
}

std::optional<QVariant> NumberValue(const QString& text)
{
    const QString t = text.trimmed();
    // Blank text counts as 0, not as Null.
    if (t.isEmpty())
        return QVariant(qlonglong(0));
    const QLocale c = QLocale::c();
    bool ok = false;
    // A whole number is tried first, so "12" stays an integer; "12.5" or "1e3" fall through to a
    // double, and any other text gives nullopt.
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
    // A typed Null date rather than an invalid QVariant.
    if (!d.isValid())
        return QVariant(QMetaType::fromType<QDate>());
    return d;
}

QVariant TimeValue(const QTime& time)
{
    if (!time.isValid())
        return QVariant(QMetaType::fromType<QDateTime>());
    // The time is placed on the fixed day 30 December 1899.
    return QDateTime(QDate(1899, 12, 30), time);
}

SaveMode SaveModeOf(const QString& mode)
{
    if (mode.compare(QLatin1String("Add"), Qt::CaseInsensitive) == 0)
        return SaveMode::Add;
    if (mode.compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0)
        return SaveMode::Edit;
    return SaveMode::None;
}

bool WriteRecord(Database& db, SaveMode mode, const QString& table, const ColumnValues& key,
                 const ColumnValues& values)
{
    // None writes nothing and answers false without opening a transaction.
    if (mode == SaveMode::None)
        return false;
    if (mode == SaveMode::Edit && key.empty())
        throw DbError(QStringLiteral("An Edit save of %1 needs the key the record was loaded with")
                          .arg(table));
    Transaction tx(db);
    if (mode == SaveMode::Add)
        RecordWriter::Insert(tx, table, values);
    else
        RecordWriter::UpdateByKey(tx, table, key, values);
    // Reached only when the write did not throw; on a throw the transaction is left uncommitted.
    tx.Commit();
    return true;
}

bool WriteRows(Database& db, SaveMode mode, const QString& table, const ColumnValues& parentKey,
               const std::vector<ColumnValues>& rows)
{
    if (mode == SaveMode::None)
        return false;
    if (mode == SaveMode::Edit && parentKey.empty())
        throw DbError(
            QStringLiteral("An Edit save of the rows of %1 needs their parent's key").arg(table));
    Transaction tx(db);
    if (mode == SaveMode::Add) {
        for (const ColumnValues& row : rows)
            RecordWriter::Insert(tx, table, row);
    } else {
        // Edit hands the whole row set to ReplaceChildren under the parent's key; an Add with no
        // rows commits an empty transaction and still answers true.
        RecordWriter::ReplaceChildren(tx, table, parentKey, rows);
    }
    tx.Commit();
    return true;
}

} // namespace zemlo
