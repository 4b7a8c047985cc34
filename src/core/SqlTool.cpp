/*
 * Runs an SQL text typed by the operator as a single read-only query and returns its rows, or
 * stores the text. CheckQueryText cuts the text at top-level semicolons with Stretches, which
 * jumps over comments and quoted texts, and accepts only one significant stretch that begins with
 * SELECT or WITH. RunReadOnlyQuery then opens a read-only connection of its own from the caller's
 * configuration and hands the checked statement to RunOnSqlite or RunOnPostgres. Both reach the
 * native engine handle through the Qt driver, copy at most the row limit and stop the statement
 * after the given seconds.
 */
#include "SqlTool.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

namespace zemlo {

namespace {

// The message for a statement that the engine itself reports as writing, on either engine.
const QString kWriteRefused =
    QStringLiteral("This statement would change the data, so it was not run.\n"
                   "Only queries (SELECT or WITH) can be run here; nothing was changed.");

// One stretch of the text between top-level ";".
struct Stretch
{
    int begin = 0;
    // Indices into the whole text; end is the position of the closing ";" or the text's length, so
    // the span never holds the semicolon.
    int end = 0;
    bool significant = false; // holds more than blanks and comments
    bool wordSeen = false;    // its first word has been read
    QString firstWord;
};

// The index after a quoted text or name opened at `i` by `close`; a
// doubled closing character stands for itself. An open quote runs to the
// end (the engine then reports it).
int AfterQuoted(const QString& text, int i, QChar close)
{
    // A doubled closing quote is skipped as one literal character, so in 'it''s' the scan goes on
    // to the last quote; for "]" a doubling is no escape and the first "]" closes the name.
    const int n = static_cast<int>(text.size());
    int j = i + 1;
    while (j < n) {
        if (text.at(j) == close) {
            if (j + 1 < n && text.at(j + 1) == close && close != QLatin1Char(']')) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return n;
}

std::vector<Stretch> Stretches(const QString& text)
{
    // The text is scanned once; quotes and comments are jumped over whole, so a ";" inside them
    // never splits. The text after the last ";" is always pushed, so "SELECT 1;" yields two
    // stretches, the second one not significant.
    std::vector<Stretch> stretches;
    Stretch current;
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const int eol = static_cast<int>(text.indexOf(QLatin1Char('\n'), i));
            // A "--" comment runs to the end of its line, or to the end of the text when no
            // newline follows.
            i = eol < 0 ? n : eol + 1;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int close = static_cast<int>(text.indexOf(QStringLiteral("*/"), i + 2));
            i = close < 0 ? n : close + 2;
            continue;
        }
        if (c == QLatin1Char(';')) {
            current.end = i;
            stretches.push_back(current);
            current = Stretch();
            current.begin = i + 1;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Any character that is neither a blank nor part of a comment makes the stretch count as a
        // statement.
        current.significant = true;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            current.wordSeen = true;
            i = AfterQuoted(text, i, c);
        } else if (c == QLatin1Char('[')) {
            current.wordSeen = true;
            i = AfterQuoted(text, i, QLatin1Char(']'));
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == QLatin1Char('_')))
                ++j;
            // Only the first word is kept. A quote or symbol seen before any word leaves firstWord
            // empty, so "'x' SELECT" is refused as not a query.
            if (!current.wordSeen) {
                current.firstWord = text.mid(i, j - i);
                current.wordSeen = true;
            }
            i = j;
        } else {
            // "(SELECT ...)" is still a query; anything else before the
            // first word is not.
            if (c != QLatin1Char('('))
                current.wordSeen = true;
            ++i;
        }
    }
    current.end = n;
    stretches.push_back(current);
    return stretches;
}

QueryRows ReadRows(QSqlQuery& q, int rowLimit)
{
    QueryRows result;
    // Column names are read from the record before any row, so an empty result still has its
    // columns.
    const QSqlRecord record = q.record();
    for (int c = 0; c < record.count(); ++c)
        result.columns << record.fieldName(c);
    while (q.next()) {
        // The test comes after next(), so cut is set only when a row beyond the limit exists: with
        // a limit of 2 and exactly 2 rows it stays false.
        if (static_cast<int>(result.rows.size()) >= rowLimit) {
            result.cut = true;
            break;
        }
        QVariantList values;
        values.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            values << q.value(c);
        result.rows.push_back(std::move(values));
    }
    q.finish();
    return result;
}

QString ErrorText(const QSqlError& error)
{
    // The engine's own message is preferred; Qt's text is used only when the engine gave none.
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text() : text;
}

// SQLite: the engine says of the prepared statement whether it writes, and
// the connection is read-only besides.
// Stops a query that runs past its time (a recursive query without end
// would hold the program forever); PostgreSQL has statement_timeout.
class SqliteTimeLimit
{
public:
    SqliteTimeLimit(const Database& reader, int seconds) : m_seconds(seconds)
    {
        const QVariant native = reader.handle().driver()->handle();
        // The handle is used only when the driver names its type "sqlite3*"; otherwise no handler
        // is set and the query runs without a time limit.
        if (native.isValid() && qstrcmp(native.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3* const*>(native.data());
        m_clock.start();
        // SQLite calls Check after every 10000 virtual-machine instructions, and a nonzero return
        // interrupts the running statement.
        if (m_db)
            sqlite3_progress_handler(m_db, 10000, &SqliteTimeLimit::Check, this);
    }
    ~SqliteTimeLimit()
    {
        // Removing the handler here stops SQLite from calling Check on an object that no longer
        // exists.
        if (m_db)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    SqliteTimeLimit(const SqliteTimeLimit&) = delete;
    SqliteTimeLimit& operator=(const SqliteTimeLimit&) = delete;
    bool expired() const { return m_expired; }

private:
    static int Check(void* self)
    {
        auto* limit = static_cast<SqliteTimeLimit*>(self);
        // The flag is kept so the caller can tell a stop for time from any other failure.
        limit->m_expired = limit->m_clock.hasExpired(qint64(limit->m_seconds) * 1000);
        return limit->m_expired ? 1 : 0;
    }
    sqlite3* m_db = nullptr;
    int m_seconds;
    QElapsedTimer m_clock;
    bool m_expired = false;
};

QueryRows RunOnSqlite(const Database& reader, const QString& statement, int rowLimit, int seconds)
{
    // Built before the statement is prepared and destroyed after the rows are read, so
    // preparation, execution and every fetch run under one clock.
    const SqliteTimeLimit limit(reader, seconds);
    const auto stopped = [&] {
        return DbError(
            QStringLiteral("The query ran longer than %1 seconds and was stopped.").arg(seconds));
    };
    QSqlQuery q(reader.handle());
    q.setForwardOnly(true);
    if (!q.prepare(statement)) {
        // The driver compiles one statement and refuses a text that holds
        // more, whatever our reading of its quotes said.
        if (q.lastError().text().contains(QStringLiteral("multiple statements")))
            throw QueryRefused(QueryRefusal(QueryTextVerdict::SeveralStatements));
        throw DbError(ErrorText(q.lastError()));
    }
    const QVariant native = q.result() ? q.result()->handle() : QVariant();
    sqlite3_stmt* prepared = native.isValid() && qstrcmp(native.typeName(), "sqlite3_stmt*") == 0
                                 ? *static_cast<sqlite3_stmt* const*>(native.data())
                                 : nullptr;
    if (!prepared)
        throw DbError(QStringLiteral("The query could not be prepared."));
    // Tested after prepare and before exec, so a writing statement such as a WITH ending in DELETE
    // is refused without running.
    if (!sqlite3_stmt_readonly(prepared))
        throw QueryRefused(kWriteRefused);
    if (!q.exec())
        throw limit.expired() ? stopped() : DbError(ErrorText(q.lastError()));
    QueryRows rows = ReadRows(q, rowLimit);
    // An interrupt while fetching only ends the reading loop, so the clock is checked again;
    // otherwise a partial result would be answered as complete.
    if (limit.expired())
        throw stopped();
    return rows;
}

// PostgreSQL: a transaction set READ ONLY, never committed, on a session
// that is read-only itself; a query that runs away is stopped. The text
// goes to the server through the extended protocol (PQexecParams), which
// takes exactly one statement: whatever our own reading of the text made
// of its quotes, a "; COMMIT; ..." hidden in it is refused by the server,
// not run.
QueryRows RunOnPostgres(Database& reader, const QString& statement, int rowLimit, int seconds)
{
    const QVariant native = reader.handle().driver()->handle();
    // Qt names the type by the struct behind libpq's typedef.
    const QByteArray type = native.isValid() ? QByteArray(native.typeName()) : QByteArray();
    // Either type name is accepted; any other handle leaves the connection null, and the query is
    // refused before a transaction is opened.
    PGconn* connection = type == "PGconn*" || type == "pg_conn*"
                             ? *static_cast<PGconn* const*>(native.data())
                             : nullptr;
    if (!connection)
        throw DbError(QStringLiteral("The query could not be prepared."));
    Transaction tx(reader);
    // Both settings hold only for this transaction; the timeout is given in seconds, so 120
    // becomes '120s'.
    reader.ExecScript({QStringLiteral("SET TRANSACTION READ ONLY"),
                       QStringLiteral("SET LOCAL statement_timeout = '%1s'").arg(seconds)});
    const QByteArray sql = statement.toUtf8();
    // No parameters are passed; PQclear frees the result on every exit, including the throws
    // below.
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexecParams(connection, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0),
        &PQclear);
    // Only a result that returns rows is accepted; any other status becomes one of the messages
    // below, chosen by matching the server's text.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        const QString error = QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed();
        if (error.contains(QStringLiteral("read-only transaction")))
            throw QueryRefused(kWriteRefused);
        if (error.contains(QStringLiteral("multiple commands")))
            throw QueryRefused(QueryRefusal(QueryTextVerdict::SeveralStatements));
        throw DbError(error.isEmpty() ? QStringLiteral("The query gave no rows.") : error);
    }
    QueryRows rows;
    const int fields = PQnfields(result.get());
    for (int c = 0; c < fields; ++c)
        rows.columns << QString::fromUtf8(PQfname(result.get(), c));
    const int count = PQntuples(result.get());
    // libpq already holds every row of the result; only the first rowLimit are copied, and cut
    // marks that more exist.
    for (int r = 0; r < count; ++r) {
        if (r >= rowLimit) {
            rows.cut = true;
            break;
        }
        QVariantList values;
        values.reserve(fields);
        for (int c = 0; c < fields; ++c)
            values << (PQgetisnull(result.get(), r, c)
                           ? QVariant()
                           : QVariant(QString::fromUtf8(PQgetvalue(result.get(), r, c))));
        rows.rows.push_back(std::move(values));
    }
    return rows;
    // `tx` rolls back: nothing the statement did can stay.
}

} // namespace

QueryTextCheck CheckQueryText(const QString& text)
{
    QueryTextCheck check;
    const std::vector<Stretch> stretches = Stretches(text);
    const Stretch* statement = nullptr;
    for (const Stretch& s : stretches) {
        if (!s.significant)
            continue;
        // A second significant stretch refuses the whole text, so "SELECT 1; SELECT 2" is not run;
        // a trailing ";" or a lone comment does not count.
        if (statement) {
            check.verdict = QueryTextVerdict::SeveralStatements;
            return check;
        }
        statement = &s;
    }
    if (!statement)
        return check; // Empty
    // Compared in capitals, so "select" and "With" are accepted.
    const QString word = statement->firstWord.toUpper();
    if (word != QLatin1String("SELECT") && word != QLatin1String("WITH")) {
        check.verdict = QueryTextVerdict::NotAQuery;
        return check;
    }
    check.verdict = QueryTextVerdict::Query;
    // The statement keeps comments inside its own stretch and loses the ";" and outer blanks: "--
    // note\nSELECT 1;" gives "-- note\nSELECT 1".
    check.statement = text.mid(statement->begin, statement->end - statement->begin).trimmed();
    return check;
}

QString QueryRefusal(QueryTextVerdict verdict)
{
    switch (verdict) {
    case QueryTextVerdict::Query:
        return QString();
    case QueryTextVerdict::Empty:
        return QStringLiteral("Type a query first.");
    case QueryTextVerdict::NotAQuery:
        return QStringLiteral("Only a query can be run here: one statement beginning with "
                              "SELECT or WITH.\nNothing was run.");
    case QueryTextVerdict::SeveralStatements:
        return QStringLiteral("Only one statement can be run at a time.\nNothing was run.");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

QueryRows RunReadOnlyQuery(const Database& db, const QString& text, int rowLimit, int seconds)
{
    const QueryTextCheck check = CheckQueryText(text);
    if (check.verdict != QueryTextVerdict::Query)
        throw QueryRefused(QueryRefusal(check.verdict));
    // A copy of the caller's configuration with readOnly set, so the connection of db itself is
    // not used for the query.
    DatabaseConfig config = db.config();
    config.readOnly = true;
    QString error;
    // The reader belongs to this call and is released when the call returns or throws.
    std::unique_ptr<Database> reader = Database::Open(config, &error);
    if (!reader)
        throw DbError(error);
    if (reader->engine() == Engine::Postgres)
        return RunOnPostgres(*reader, check.statement, rowLimit, seconds);
    return RunOnSqlite(*reader, check.statement, rowLimit, seconds);
}

void SaveSqlText(Database& db, const QString& text)
{
    // The text is bound as a parameter, so any quotes in it are stored as typed.
    db.Execute(QStringLiteral("INSERT INTO Sqldump (SqlStr) VALUES (?)"), {text});
}

} // namespace zemlo
