/*
 * Builds parameterised INSERT, UPDATE and DELETE statements for RecordWriter's four calls. Each
 * call first goes through OpenUnit, which demands an open transaction and a table name that is an
 * identifier. It then assembles SQL from quoted column names with ? markers, and the values are
 * collected in that same order into one parameter list. Keyed updates and deletes must touch
 * exactly one row: zero becomes RecordChanged and several become DbError, and the caller's
 * transaction is left to undo the work.
 */
#include "RecordWriter.h"

#include <algorithm>

namespace zemlo {

namespace {

Database& OpenUnit(Transaction& tx, const QString& table)
{
    // Both the Transaction object and the database itself must report an open transaction, or
    // nothing is written.
    if (!tx.IsOpen() || !tx.database().InTransaction())
        throw DbError(
            QStringLiteral("Nothing is written into %1 outside a transaction").arg(table));
    // The table name is spliced into the SQL text rather than bound, so it has to pass
    // IsIdentifier. Column names are quoted instead.
    if (!IsIdentifier(table))
        throw DbError(QStringLiteral("Not a table name: %1").arg(table));
    return tx.database();
}

// "A = ? AND B = ?" with the key's values.
QString KeyCondition(const QString& table, const ColumnValues& key, QVariantList& params)
{
    // Without this check the condition would be empty and the statement would have no valid key.
    if (key.empty())
        throw DbError(QStringLiteral("A record of %1 is named without its key").arg(table));
    QStringList terms;
    for (const ColumnValue& k : key) {
        // A Null key is refused because `col = ?` with Null matches no row in SQL, and in
        // UpdateByKey that would be misread as RecordChanged.
        if (!k.value.isValid() || k.value.isNull())
            throw DbError(
                QStringLiteral("The key %1 of a record of %2 has no value").arg(k.column, table));
        terms << Database::QuoteIdentifier(k.column) + QStringLiteral(" = ?");
        // Key values are appended after whatever params already holds. In UpdateByKey they
        // therefore follow the SET values, which matches the order of the ? markers: SET first,
        // then WHERE.
        params << k.value;
    }
    return terms.join(QStringLiteral(" AND "));
}

void InsertRow(Database& db, const QString& table, const ColumnValues& values)
{
    if (values.empty())
        throw DbError(QStringLiteral("Nothing to save into %1").arg(table));
    QStringList names, marks;
    QVariantList params;
    for (const ColumnValue& v : values) {
        names << Database::QuoteIdentifier(v.column);
        marks << QStringLiteral("?");
        params << v.value;
    }
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               params);
}

// Numbers compare as numbers (a key typed as text "7" and the number 7
// are the same parent), everything else as text.
bool SameValue(const QVariant& a, const QVariant& b)
{
    bool aNumber = false, bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    if (aNumber && bNumber)
        return x == y;
    return a.toString() == b.toString();
}

void RequireOneRow(int touched, const QString& table)
{
    // Zero rows means no row has the loaded key any more.
    if (touched == 0)
        throw RecordChanged();
    // The statement has already run on several rows, so it is the caller's transaction that must
    // undo it.
    if (touched > 1)
        throw DbError(QStringLiteral("The key of a record of %1 names %2 rows; nothing was saved")
                          .arg(table)
                          .arg(touched));
}

} // namespace

RecordChanged::RecordChanged()
    : DbError(QStringLiteral("This record was changed or removed at another workstation after "
                             "it was opened. Nothing was saved: open it again."))
{
}

void RecordWriter::Insert(Transaction& tx, const QString& table, const ColumnValues& values)
{
    InsertRow(OpenUnit(tx, table), table, values);
}

void RecordWriter::UpdateByKey(Transaction& tx, const QString& table, const ColumnValues& key,
                               const ColumnValues& values)
{
    Database& db = OpenUnit(tx, table);
    if (values.empty())
        throw DbError(QStringLiteral("Nothing to save into %1").arg(table));
    QStringList sets;
    QVariantList params;
    for (const ColumnValue& v : values) {
        sets << Database::QuoteIdentifier(v.column) + QStringLiteral(" = ?");
        params << v.value;
    }
    // This is built after the SET loop so that the key parameters come last in params.
    const QString where = KeyCondition(table, key, params);
    RequireOneRow(db.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                 .arg(table, sets.join(QStringLiteral(", ")), where),
                             params),
                  table);
}

int RecordWriter::ReplaceChildren(Transaction& tx, const QString& table,
                                  const ColumnValues& parentKey,
                                  const std::vector<ColumnValues>& rows)
{
    Database& db = OpenUnit(tx, table);
    QVariantList params;
    const QString where = KeyCondition(table, parentKey, params);
    // The delete's row count is not checked, because a parent with no children yet is valid.
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), params);
    for (const ColumnValues& row : rows) {
        // Each row is copied so that missing parent key columns can be added without touching the
        // caller's rows.
        ColumnValues full = row;
        for (const ColumnValue& k : parentKey) {
            // Matching ignores case, so a row carrying "doctorid" counts as carrying DoctorID.
            const auto carried = std::find_if(row.begin(), row.end(), [&](const ColumnValue& v) {
                return v.column.compare(k.column, Qt::CaseInsensitive) == 0;
            });
            if (carried == row.end())
                full.push_back(k);
            else if (!SameValue(carried->value, k.value))
                throw DbError(
                    QStringLiteral("A row for %1 belongs to another record (%2 %3, "
                                   "not %4)")
                        .arg(table, k.column, carried->value.toString(), k.value.toString()));
        }
        InsertRow(db, table, full);
    }
    // Answers the number of rows passed in. An empty list only deletes and answers 0.
    return static_cast<int>(rows.size());
}

void RecordWriter::DeleteByKey(Transaction& tx, const QString& table, const ColumnValues& key)
{
    Database& db = OpenUnit(tx, table);
    QVariantList params;
    const QString where = KeyCondition(table, key, params);
    RequireOneRow(db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), params),
                  table);
}

} // namespace zemlo
