#pragma once
// The SQL window's rules: the administrator reads the laboratory's data
// with a query of his own, and nothing he types can change it.
//
// A text is run only when it is one statement that begins with SELECT or
// WITH (CheckQueryText). That first look gives the plain message; what
// keeps the data safe is the engine: the statement runs on a connection of
// its own opened read-only, on SQLite only after the engine has said the
// prepared statement writes nothing (sqlite3_stmt_readonly), on PostgreSQL
// inside a transaction set READ ONLY that is always rolled back. A
// "WITH ... DELETE" passes the first look and is refused by the engine.
//
// The text is run as typed: letters are not put into capitals, so a
// literal keeps its case ("where doctor='Ravi'" finds Ravi).

#include "Database.h"

#include <vector>

namespace zemlo {

// The rows the window shows at most; more are cut off and the window says so.
inline constexpr int kSqlToolRowLimit = 10000;

enum class QueryTextVerdict {
    Query,             // one SELECT or WITH statement
    Empty,             // nothing but blanks and comments
    NotAQuery,         // another kind of statement (DELETE, PRAGMA, ATTACH, ...)
    SeveralStatements, // more than one statement
};

struct QueryTextCheck
{
    QueryTextVerdict verdict = QueryTextVerdict::Empty;
    // The statement without the ";" that ends it (Query only).
    QString statement;
};

// Reads the text the way SQL does (quoted texts and names, comments) to
// find where its statements begin and end.
QueryTextCheck CheckQueryText(const QString& text);

// The message for a text that is not run; empty for a query.
QString QueryRefusal(QueryTextVerdict verdict);

// A statement the tool will not run. `description()` is its message.
class QueryRefused : public DbError
{
public:
    using DbError::DbError;
};

struct QueryRows
{
    QStringList columns;
    std::vector<QVariantList> rows;
    bool cut = false; // more rows than the limit: only the first are here
};

// Runs `text` on a read-only connection of its own to the laboratory of
// `db`, as described above, and answers at most `rowLimit` rows. Throws
// QueryRefused for a text that is not one query or a statement the engine
// finds would write, DbError for any other failure (a mistyped query, or
// one that ran past `seconds` and was stopped).
inline constexpr int kSqlToolSeconds = 120;
QueryRows RunReadOnlyQuery(const Database& db, const QString& text, int rowLimit = kSqlToolRowLimit,
                           int seconds = kSqlToolSeconds);

// "&Save": keeps the text in `Sqldump`. Throws DbError.
void SaveSqlText(Database& db, const QString& text);

} // namespace zemlo
