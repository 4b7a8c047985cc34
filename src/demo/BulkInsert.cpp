/*
 * Buffers rows of values for one table and writes them in blocks, each block as one multi-row
 * INSERT whose values are all bound parameters. The constructor picks a Writer: SQLite's own API,
 * libpq, or QSqlQuery, depending on the engine and the native handle the driver gives. The Row
 * template calls Append once per value and then EndRow, which checks the count and writes a full
 * block. Flush writes the rest. BulkInsert caches the SQL text per row count, and each native
 * writer keeps one prepared statement per row count. So full blocks reuse one statement, and the
 * last, shorter block gets its own.
 */
#include "BulkInsert.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>

namespace zemlo::db {

namespace {

// Values per statement: within both engines' limits on parameters, and
// large enough that the trips to the database stop mattering.
constexpr int kValuesPerBlock = 8000;
// Caps rows per block. For example, 10 columns give 8000 / 10 = 800, which is clamped to 500,
// while 40 columns give 200.
constexpr int kMaxRowsPerBlock = 500;

// The driver's handle is a QVariant holding a pointer to the named type. If the type name differs,
// the result is null and the constructor falls back to the Qt writer.
template <typename Handle> Handle* NativeHandle(const Database& db, const char* typeName)
{
    const QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), typeName) != 0)
        return nullptr;
    // The variant's data is the pointer itself, so it is read through one level.
    return *static_cast<Handle* const*>(v.constData());
}

} // namespace

// The engine-specific way to run one block. BulkInsert owns exactly one.
class BulkInsert::Writer
{
public:
    virtual ~Writer() = default;
    // Runs `sql` (a statement for `rows` rows) with `values`. Throws DbError.
    virtual void Run(const QString& sql, int rows, const std::vector<Value>& values) = 0;
};

namespace {

class SqliteWriter final : public BulkInsert::Writer
{
public:
    explicit SqliteWriter(sqlite3* db) : m_db(db) {}
    // Only the cached statements are finalized. The connection handle is left to the Database.
    ~SqliteWriter() override
    {
        for (auto& [rows, statement] : m_statements)
            sqlite3_finalize(statement);
    }
    void Run(const QString& sql, int rows, const std::vector<BulkInsert::Value>& values) override
    {
        // A row count not seen yet adds a null entry, which is prepared on first use and then
        // kept.
        sqlite3_stmt*& statement = m_statements[rows];
        if (!statement && sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement,
                                             nullptr) != SQLITE_OK)
            Fail();
        for (size_t i = 0; i < values.size(); ++i) {
            const BulkInsert::Value& v = values[i];
            // SQLite numbers its parameters from 1.
            const int at = static_cast<int>(i) + 1;
            int rc = SQLITE_OK;
            switch (v.kind) {
            case BulkInsert::Value::Null:
                rc = sqlite3_bind_null(statement, at);
                break;
            case BulkInsert::Value::Integer:
                rc = sqlite3_bind_int64(statement, at, v.integer);
                break;
            case BulkInsert::Value::Real:
                rc = sqlite3_bind_double(statement, at, v.real);
                break;
            case BulkInsert::Value::Text:
                rc = sqlite3_bind_text(statement, at, v.text.constData(),
                                       static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
                break;
            }
            if (rc != SQLITE_OK)
                Fail();
        }
        const int rc = sqlite3_step(statement);
        // The statement is reset before the result is checked, so it is ready for the next block
        // even after a failure.
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE)
            Fail();
    }

private:
    [[noreturn]] void Fail() { throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db))); }
    sqlite3* m_db;
    std::map<int, sqlite3_stmt*> m_statements; // by rows per statement
};

class PostgresWriter final : public BulkInsert::Writer
{
public:
    explicit PostgresWriter(PGconn* conn) : m_conn(conn)
    {
        // A block's plan is the same every time: planning thousands of
        // values again for each block would cost more than inserting them.
        PQclear(PQexec(m_conn, "SET plan_cache_mode = force_generic_plan"));
    }
    ~PostgresWriter() override
    {
        // Prepared statements live as long as the session; free ours.
        for (const auto& [rows, name] : m_names)
            PQclear(PQexec(m_conn, ("DEALLOCATE " + name).constData()));
        PQclear(PQexec(m_conn, "RESET plan_cache_mode"));
    }
    void Run(const QString& sql, int rows, const std::vector<BulkInsert::Value>& values) override
    {
        auto known = m_names.find(rows);
        if (known == m_names.end()) {
            // The counter is shared by all writers in the process, so names stay distinct on one
            // session, such as zemlo_bulk_1 and then zemlo_bulk_2.
            static int serial = 0;
            const QByteArray name = "zemlo_bulk_" + QByteArray::number(++serial);
            Check(PQprepare(m_conn, name.constData(), sql.toUtf8().constData(), 0, nullptr),
                  PGRES_COMMAND_OK);
            known = m_names.emplace(rows, name).first;
        }
        // These buffers are reused across blocks. m_params points into m_texts, so m_texts must
        // not change until PQexecPrepared returns.
        m_texts.resize(values.size());
        m_params.resize(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            const BulkInsert::Value& v = values[i];
            switch (v.kind) {
            case BulkInsert::Value::Null:
                // A null pointer sends SQL NULL. continue skips the pointer assignment below.
                m_params[i] = nullptr;
                continue;
            case BulkInsert::Value::Integer:
                m_texts[i] = QByteArray::number(v.integer);
                break;
            case BulkInsert::Value::Real:
                // 17 significant digits are enough to read the same double back.
                m_texts[i] = QByteArray::number(v.real, 'g', 17);
                break;
            case BulkInsert::Value::Text:
                m_texts[i] = v.text;
                break;
            }
            m_params[i] = m_texts[i].constData();
        }
        // Every parameter is sent as NUL-terminated text, and the server converts it to the column
        // types.
        Check(PQexecPrepared(m_conn, known->second.constData(), static_cast<int>(values.size()),
                             m_params.data(), nullptr, nullptr, 0),
              PGRES_COMMAND_OK);
    }

private:
    // Always clears the result, and throws with the server's message when the status differs from
    // the one expected.
    void Check(PGresult* result, ExecStatusType expected)
    {
        const bool ok = PQresultStatus(result) == expected;
        const QString why =
            ok ? QString() : QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        if (!ok)
            throw DbError(why);
    }
    PGconn* m_conn;
    std::map<int, QByteArray> m_names; // by rows per statement
    std::vector<QByteArray> m_texts;
    std::vector<const char*> m_params;
};

// Any other driver: QSqlQuery's binding, slower but the same statements.
class QtWriter final : public BulkInsert::Writer
{
public:
    explicit QtWriter(const Database& db) : m_db(db) {}
    // Prepares on every call, with no cache. Null values stay as an empty QVariant, which Qt binds
    // as NULL.
    void Run(const QString& sql, int, const std::vector<BulkInsert::Value>& values) override
    {
        QSqlQuery q(m_db.handle());
        if (!q.prepare(sql))
            throw DbError(q.lastError().text());
        for (size_t i = 0; i < values.size(); ++i) {
            const BulkInsert::Value& v = values[i];
            QVariant value;
            if (v.kind == BulkInsert::Value::Integer)
                value = v.integer;
            else if (v.kind == BulkInsert::Value::Real)
                value = v.real;
            else if (v.kind == BulkInsert::Value::Text)
                value = QString::fromUtf8(v.text);
            q.bindValue(static_cast<int>(i), value);
        }
        if (!q.exec())
            throw DbError(q.lastError().text());
    }

private:
    const Database& m_db;
};

} // namespace

BulkInsert::BulkInsert(Database& db, const QString& table, const QStringList& columns)
    : m_db(db), m_table(table), m_columns(columns)
{
    // Table and column names are put into the SQL text, not bound, so each must pass IsIdentifier.
    if (!IsIdentifier(table) || columns.isEmpty())
        throw DbError(QStringLiteral("Not a table to insert into: %1").arg(table));
    for (const QString& c : columns) {
        // A reserved word comes quoted, as the table was made.
        const bool quoted =
            c.size() > 2 && c.startsWith(QLatin1Char('"')) && c.endsWith(QLatin1Char('"'));
        if (!IsIdentifier(quoted ? c.mid(1, c.size() - 2) : c))
            throw DbError(QStringLiteral("Not a column name: %1").arg(c));
    }
    m_rowsPerBlock =
        std::clamp(kValuesPerBlock / static_cast<int>(columns.size()), 1, kMaxRowsPerBlock);
    m_buffer.reserve(static_cast<size_t>(m_rowsPerBlock) * static_cast<size_t>(columns.size()));
    // A native writer is used only when the engine matches and the handle has the expected type.
    // Otherwise the QSqlQuery writer is used.
    if (auto* lite =
            db.engine() == Engine::Sqlite ? NativeHandle<sqlite3>(db, "sqlite3*") : nullptr)
        m_writer = std::make_unique<SqliteWriter>(lite);
    else if (auto* pg =
                 db.engine() == Engine::Postgres ? NativeHandle<PGconn>(db, "pg_conn*") : nullptr)
        m_writer = std::make_unique<PostgresWriter>(pg);
    else
        m_writer = std::make_unique<QtWriter>(db);
}

// Defined here, where Writer is a complete type, as the unique_ptr member needs.
BulkInsert::~BulkInsert() = default;

void BulkInsert::Append(const QDate& v)
{
    // An invalid date is written as NULL.
    if (!v.isValid()) {
        m_buffer.push_back({});
        return;
    }
    // ISO text, as Database::Bindable writes dates (QDate::toString is slow
    // enough to show when a million visits are written).
    char text[11];
    int y = v.year();
    const int m = v.month(), d = v.day();
    // Years outside 0 to 9999 are written as 0000. For example, 7 March 2024 gives "2024-03-07".
    if (y < 0 || y > 9999)
        y = 0;
    text[0] = char('0' + y / 1000);
    text[1] = char('0' + y / 100 % 10);
    text[2] = char('0' + y / 10 % 10);
    text[3] = char('0' + y % 10);
    text[4] = '-';
    text[5] = char('0' + m / 10);
    text[6] = char('0' + m % 10);
    text[7] = '-';
    text[8] = char('0' + d / 10);
    text[9] = char('0' + d % 10);
    text[10] = 0;
    m_buffer.push_back({Value::Text, 0, 0, QByteArray(text, 10)});
}

void BulkInsert::Append(const QVariant& v)
{
    if (v.isNull()) {
        m_buffer.push_back({});
        return;
    }
    // Int, LongLong, UInt and Bool become integers, with true as 1. Double becomes real, and QDate
    // goes through the date path. Every other type is written as its text.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        Append(v.toLongLong());
        break;
    case QMetaType::Double:
        Append(v.toDouble());
        break;
    case QMetaType::QDate:
        Append(v.toDate());
        break;
    default:
        Append(v.toString());
        break;
    }
}

QString BulkInsert::Statement(int rows) const
{
    // For example, 3 columns and 2 rows give "INSERT INTO t (a,b,c) VALUES (?,?,?),(?,?,?)".
    QString one = QStringLiteral("(?");
    for (qsizetype i = 1; i < m_columns.size(); ++i)
        one += QStringLiteral(",?");
    one += QLatin1Char(')');
    QStringList all;
    all.reserve(rows);
    for (int i = 0; i < rows; ++i)
        all << one;
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                      .arg(m_table, m_columns.join(QLatin1Char(',')), all.join(QLatin1Char(',')));
    // For libpq each ? becomes $1, $2 and so on, in order, so the example becomes
    // ($1,$2,$3),($4,$5,$6).
    if (m_db.engine() == Engine::Postgres && dynamic_cast<PostgresWriter*>(m_writer.get())) {
        // libpq numbers its placeholders.
        QString numbered;
        numbered.reserve(sql.size() * 2);
        int n = 0;
        for (const QChar c : sql)
            if (c == QLatin1Char('?'))
                numbered += QLatin1Char('$') + QString::number(++n);
            else
                numbered += c;
        return numbered;
    }
    return sql;
}

void BulkInsert::EndRow(size_t values)
{
    // A row with the wrong number of values throws here, before any block is written.
    if (values != static_cast<size_t>(m_columns.size()))
        throw DbError(QStringLiteral("%1 values for the %2 columns of %3")
                          .arg(values)
                          .arg(m_columns.size())
                          .arg(m_table));
    // Reaching a full block writes it at once.
    if (++m_rows >= m_rowsPerBlock)
        Write(m_rowsPerBlock);
}

void BulkInsert::Write(int rows)
{
    // One SQL text per row count: full blocks share one, and the last partial block builds
    // another.
    QString& sql = m_statements[rows];
    if (sql.isEmpty())
        sql = Statement(rows);
    try {
        m_writer->Run(sql, rows, m_buffer);
    } catch (const DbError& e) {
        // The table name is added so the error says which insert failed.
        throw DbError(QStringLiteral("%1: %2").arg(m_table, e.description()));
    }
    // The count grows and the buffer is cleared only after the block is written.
    m_written += rows;
    m_buffer.clear();
    m_rows = 0;
}

void BulkInsert::Flush()
{
    // Does nothing when no rows are buffered.
    if (m_rows > 0)
        Write(m_rows);
}

} // namespace zemlo::db
