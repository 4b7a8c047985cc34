/*
 * Puts the shared query layer over Database. OpenQuery copies a query's rows into a detached
 * RecordSet and turns any DbError into a shown message plus an empty answer. RecordExists,
 * LookupText, Execute and the next-value helpers let DbError reach the caller. The next-value
 * helpers put table and field names into the SQL text, so each name is checked as a plain
 * identifier before use.
 */
#include "DataAccess.h"

#include "Prompter.h"
#include "SqlText.h"
#include "WholeNumbers.h"

#include <cmath>
#include <limits>

namespace zemlo {

namespace {

RecordSet Run(const Database& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery query = db.Exec(sql, params);
    return RecordSet::FromQuery(query);
}

// Table and field names cannot be bound as parameters, so they go into the SQL text and must first
// pass IsIdentifier.
void RequireIdentifier(const QString& name)
{
    if (!IsIdentifier(name))
        throw DbError(QStringLiteral("Not a table or field name: %1").arg(name));
}

} // namespace

std::optional<RecordSet> OpenQuery(const Database& db, const QString& sql,
                                   const QVariantList& params)
{
    try {
        return Run(db, sql, params);
    } catch (const DbError& e) {
        ShowError(e.description());
        return std::nullopt;
    }
}

std::optional<RecordSet> OpenServerQuery(const Database& db, const QString& sql,
                                         const QVariantList& params)
{
    return OpenQuery(db, sql, params);
}

bool HasRows(const std::optional<RecordSet>& rs)
{
    return rs.has_value() && rs->size() > 0;
}

bool QueryHasRows(const Database& db, const QString& sql, const QVariantList& params)
{
    return HasRows(OpenQuery(db, sql, params));
}

bool RecordExists(const Database& db, const QString& sql, const QVariantList& params)
{
    if (sql.trimmed().isEmpty())
        return false;
    // Database::Exec throws DbError on failure; only the first row is fetched.
    QSqlQuery query = db.Exec(sql, params);
    const bool found = query.next();
    // finish tells the driver no more rows will be read, freeing the statement now rather than
    // when the query goes out of scope.
    query.finish();
    return found;
}

QString LookupText(const Database& db, const QString& sql, const QVariantList& params)
{
    if (sql.trimmed().isEmpty())
        return QString();
    QSqlQuery query = db.Exec(sql, params);
    QString text;
    if (query.next())
        text = NullToText(query.value(0));
    query.finish();
    return text;
}

int Execute(const Database& db, const QString& sql, const QVariantList& params)
{
    return db.Execute(sql, params);
}

int NextIdOfTable(const Database& db, const QString& table)
{
    RequireIdentifier(table);
    // The key field is the table name plus "ID": for table Test it reads MAX(TestID).
    return NextValueOfField(db, table, table + QStringLiteral("ID"));
}

int NextValueOfField(const Database& db, const QString& table, const QString& field)
{
    RequireIdentifier(table);
    RequireIdentifier(field);
    QSqlQuery query =
        db.Exec(QStringLiteral("SELECT MAX(%1) AS IDCounter FROM %2").arg(field, table));
    double highest = 0;
    if (query.next())
        highest = NzNumber(query.value(0));
    query.finish();
    // The highest value is floored and must leave room for +1 inside int: a highest TestID of 41
    // answers 42, and one already at the int maximum throws instead of overflowing.
    const std::optional<qint64> whole = ExactWhole(
        std::floor(highest), std::numeric_limits<int>::min(), std::numeric_limits<int>::max() - 1);
    if (!whole)
        throw DbError(QStringLiteral("The highest %1 of %2 (%3) leaves no next number")
                          .arg(field, table, QString::number(highest, 'g', 17)));
    return static_cast<int>(*whole + 1);
}

} // namespace zemlo
