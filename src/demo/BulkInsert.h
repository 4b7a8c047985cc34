#pragma once
// Fast inserts of many rows into one table, for the demo data generator:
// rows are buffered and written with one prepared multi-row INSERT per
// block, every value a bound parameter. The caller owns the transaction;
// Flush before committing it.
//
// Binding tens of millions of values through QSqlQuery costs more than the
// database's own work (every bind builds a placeholder name and the SQLite
// driver looks it up again), so this class binds through the connection's
// own client library, SQLite's or libpq, on the very connection and inside
// the very transaction the Database holds. Only the binding differs per
// engine; the SQL is the same.

#include "Database.h"

#include <QByteArray>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace zemlo::db {

class BulkInsert final
{
public:
    BulkInsert(Database& db, const QString& table, const QStringList& columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    // One row, its values in column order: int, qint64, double, QString,
    // QDate or QVariant (a null QVariant writes NULL). Throws DbError when a
    // full block fails to write.
    template <typename... Values> void Row(const Values&... values)
    {
        static_assert(sizeof...(Values) > 0);
        (Append(values), ...);
        EndRow(sizeof...(Values));
    }

    // Writes the buffered rows. Throws DbError.
    void Flush();
    qint64 rowsWritten() const { return m_written; }

    struct Value
    {
        enum Kind { Null, Integer, Real, Text } kind = Null;
        qint64 integer = 0;
        double real = 0;
        QByteArray text;
    };
    class Writer; // the engine's way of running one block

private:
    void Append(int v) { m_buffer.push_back({Value::Integer, v, 0, {}}); }
    void Append(qint64 v) { m_buffer.push_back({Value::Integer, v, 0, {}}); }
    void Append(double v) { m_buffer.push_back({Value::Real, 0, v, {}}); }
    void Append(const QString& v) { m_buffer.push_back({Value::Text, 0, 0, v.toUtf8()}); }
    void Append(const QDate& v);
    void Append(const QVariant& v);
    void EndRow(size_t values);
    QString Statement(int rows) const;
    void Write(int rows);

    Database& m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerBlock = 1;
    std::unique_ptr<Writer> m_writer;
    std::map<int, QString> m_statements; // by rows per statement
    std::vector<Value> m_buffer;
    int m_rows = 0;
    qint64 m_written = 0;
};

} // namespace zemlo::db
