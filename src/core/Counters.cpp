/*
 * Reads, advances and formats the named counters kept in `CounterProfile`. GetCounter only reads
 * the stored value through OpenQuery and reports every failure through the prompter. DrawRow backs
 * both DrawCounterValue and DrawCounter: it advances the counter and answers the old value in one
 * UPDATE … RETURNING inside a Transaction, and it throws DbError on failure. Both paths check the
 * stored value with CounterNumber. Both then go through FormatCounter for the text.
 */
#include "Counters.h"

#include "DataAccess.h"
#include "Prompter.h"
#include "SqlText.h"
#include "WholeNumbers.h"

#include <QSqlRecord>

namespace zemlo {

namespace {

// A counter's stored value. A counter edited to hold no whole number (or one
// beyond any record number) is refused rather than numbering from garbage.
std::optional<qint64> CounterNumber(const QVariant& stored)
{
    // The upper bound stops one short of kHighestWhole, so the value after this one still fits as
    // a record number.
    return ExactWhole(NzNumber(stored), kLowestWhole, kHighestWhole - 1);
}

QString NoRecordNumber(const QString& name, const QVariant& stored)
{
    return QStringLiteral("Counter %1 holds no record number: %2").arg(name, stored.toString());
}

struct Drawn
{
    qint64 value = 0;
    QVariant prefix;
    QVariant formatStr;
};

Drawn DrawRow(Database& db, const QString& name)
{
    // Begin only deepens an open unit of work, so this joins the caller's transaction. Without one
    // it is a transaction of its own, rolled back by the destructor when a throw comes before
    // Commit.
    Transaction tx(db);
    // Every row is read, so the statement is done before commit.
    const QVariantList row =
        db.FirstRow(QStringLiteral("UPDATE CounterProfile SET CounterValue = CounterValue + 1 "
                                   "WHERE UPPER(CounterName) = ? "
                                   "RETURNING CounterValue - 1 AS Drawn, Prefix, formatStr"),
                    {name.toUpper()});
    // No row matched the name, so the UPDATE changed nothing, and the throw rolls back this level.
    if (row.isEmpty())
        throw DbError(QStringLiteral("Counter not found: %1").arg(name));
    Drawn d;
    // RETURNING answers CounterValue - 1 after the increment, which is the value before it: a
    // counter holding 17 answers 17 and is left at 18.
    const std::optional<qint64> value = CounterNumber(row[0]);
    if (!value)
        throw DbError(NoRecordNumber(name, row[0]));
    d.value = *value;
    d.prefix = row[1];
    d.formatStr = row[2];
    tx.Commit();
    return d;
}

} // namespace

QString FormatCounter(qint64 value, const QVariant& prefix, const QVariant& formatStr)
{
    // A Null formatStr reads as an empty pattern, which also makes the prefix unused below.
    const QString pattern = NullToText(formatStr);
    const QString formatted = FormatNumber(static_cast<double>(value), pattern);
    // For example, value 42 with pattern "0000" and prefix "INV" gives "INV" followed by
    // FormatNumber's text for 42; with an empty pattern the prefix is dropped and only
    // FormatNumber's text is answered.
    if (NullToText(prefix).isEmpty() || pattern.isEmpty())
        return formatted;
    return NullToText(prefix) + formatted;
}

QString GetCounter(const Database& db, const QString& name)
{
    const auto rs =
        OpenQuery(db, QStringLiteral("SELECT * FROM CounterProfile WHERE UPPER(CounterName) = ?"),
                  {name.toUpper()});
    if (!rs)
        return QString();
    // The query ran but found no counter of that name; unlike DrawRow, this reports the problem
    // and answers "" instead of throwing.
    if (rs->isEmpty()) {
        ShowError(QStringLiteral("Counter not found: %1").arg(name));
        return QString();
    }
    const QVariant stored = rs->value(0, QStringLiteral("CounterValue"));
    const std::optional<qint64> value = CounterNumber(stored);
    if (!value) {
        ShowError(NoRecordNumber(name, stored));
        return QString();
    }
    return FormatCounter(*value, rs->value(0, QStringLiteral("Prefix")),
                         rs->value(0, QStringLiteral("formatStr")));
}

// Advances without reading. An unknown name touches no row and raises no error.
void IncrementCounter(const Database& db, const QString& name)
{
    db.Execute(QStringLiteral("UPDATE CounterProfile SET CounterValue = CounterValue + 1 "
                              "WHERE UPPER(CounterName) = ?"),
               {name.toUpper()});
}

qint64 DrawCounterValue(Database& db, const QString& name)
{
    return DrawRow(db, name).value;
}

QString DrawCounter(Database& db, const QString& name)
{
    const Drawn d = DrawRow(db, name);
    return FormatCounter(d.value, d.prefix, d.formatStr);
}

} // namespace zemlo
