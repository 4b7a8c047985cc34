#pragma once
// The lab database behind one connection. SQLite (one file per laboratory)
// is the default; PostgreSQL serves laboratories whose workstations share a
// database server. Everything that depends on the engine lives here: opening,
// pragmas, transactions, and the few dialect differences.
//
// Every value reaches SQL as a bound parameter ("?" placeholders).

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace zemlo {

enum class Engine { Sqlite, Postgres };

QString EngineName(Engine engine);
// Lets test frameworks print an engine by name.
inline void PrintTo(Engine engine, std::ostream* os);

struct DatabaseConfig
{
    Engine engine = Engine::Sqlite;
    QString sqlitePath; // SQLite: the database file

    // PostgreSQL
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString name;
    QString user;
    QString password; // only from a URL given for one run; never stored or shown
    QString passFile; // a libpq password file (mode 0600), the way to keep a password
    QString options;  // further libpq connection keywords, "key=value key=value"

    // Only read through this connection: a SQLite file is opened read-only
    // (its journal mode is left as it is), a PostgreSQL session refuses
    // every write. For another laboratory's database that is only copied
    // from.
    bool readOnly = false;
    // With readOnly: why nothing may be saved through this connection (a
    // backup opened to look at). Every unit of work and every write the
    // engine refuses then fails with this text, so no screen can store a
    // receipt or draw a number into the backup.
    QString readOnlyReason;

    // "postgresql://user[:password]@host[:port]/name[?passfile=...]",
    // "sqlite:///path/Data.db" or a plain file path.
    static std::optional<DatabaseConfig> FromUrl(const QString& url, QString* error = nullptr);
    // The same without the password, for messages and logs.
    QString Describe() const;
};

// A failed database operation. `description()` is what the operator sees.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& description);
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

// A statement would have stored a second row under a unique index: another
// record (often another workstation's, saved a moment earlier) already holds
// the code or number. The check a save makes before it writes is only for a
// friendly message; under PostgreSQL's READ COMMITTED two workstations both
// pass it, and this is what the second one meets. `description()` says so
// plainly; a save that knows the index turns it into its screen's own
// message (RunSave's UniqueMessages).
class UniqueViolation : public DbError
{
public:
    UniqueViolation(QString index, QString engineText);
    // The index broken, as the schema names it ("ux_Test_TestCode"); see
    // UniqueIndexOf.
    const QString& index() const { return m_index; }
    // Whether `name` is the index broken, ignoring case (PostgreSQL reports
    // names folded to lower case).
    bool Is(const QString& name) const;
    // What the engine said, for logs.
    const QString& engineText() const { return m_engineText; }

private:
    QString m_index;
    QString m_engineText;
};

// When a failed statement broke a unique index: that index's name, else
// nothing. PostgreSQL names the index itself (SQLSTATE 23505). SQLite names
// an index on expressions ("UNIQUE constraint failed: index 'ux_Test_Code'")
// but an index on plain columns by its columns ("... failed: Bill.BillNo"
// or "Voucher.VoucherNo, Voucher.Sno"); those answer the name the schema
// gives such an index, "ux_" + table + "_" + the columns joined by "_".
std::optional<QString> UniqueIndexOf(Engine engine, const QSqlError& error);

class Transaction;
class PreparedStatement;

class Database final
{
public:
    // Opens a new connection of its own. For SQLite the file must exist
    // unless `create` is set. On failure answers nullptr and the reason.
    static std::unique_ptr<Database> Open(const DatabaseConfig& config, QString* error,
                                          bool create = false);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Engine engine() const { return m_config.engine; }
    const DatabaseConfig& config() const { return m_config; }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_connectionName; }

    // Prepares `sql`, binds `params` in order and runs it. Throws DbError.
    // The returned query is positioned before its first row.
    QSqlQuery Exec(const QString& sql, const QVariantList& params = {}) const;
    // Runs a statement and answers the number of rows it touched. With
    // parameters, the statement is kept prepared on this connection (see
    // Rows).
    int Execute(const QString& sql, const QVariantList& params = {}) const;
    // Runs a statement and answers its rows, each as its values in column
    // order, all read before this returns. The statement is kept prepared
    // on this connection by its text, so the statements of a save that runs
    // again and again are prepared once: on PostgreSQL one round trip
    // instead of three, and after a few runs the server may keep one plan
    // for every value (a statement whose best plan depends on its values,
    // like a read over a period, belongs in Exec). Throws DbError.
    std::vector<QVariantList> Rows(const QString& sql, const QVariantList& params = {}) const;
    // The first row of Rows; empty when the statement answers none.
    QVariantList FirstRow(const QString& sql, const QVariantList& params = {}) const;
    // A statement prepared once and run for many rows (the lines of one
    // save); each run counts as a statement for FailNthStatement. Throws
    // DbError.
    PreparedStatement Prepare(const QString& sql) const;
    // Runs statements without parameters, in order (schema scripts).
    void ExecScript(const QStringList& statements) const;

    bool InTransaction() const { return m_depth > 0; }
    // Whether the innermost open unit of work is a Savepoint: a save run
    // there is one record of a batch (see SaveBatch), kept or undone alone.
    bool InSavepoint() const
    {
        return !m_savepoints.empty() && m_savepoints.back().depth == m_depth;
    }
    // Runs `action` once the work done so far is committed: at once outside
    // a unit of work, else after the outermost unit commits. Dropped when
    // that unit, or the savepoint open now, is undone. For what lives
    // outside the database (a line of an audit file), which must not tell
    // of a change that was never stored.
    void AfterCommit(std::function<void()> action);

    // Trades connections with `other`: this object then talks to the
    // database `other` was opened on, and `other` to this one's. Every
    // screen and command holds the main connection by reference, so this is
    // how the program moves to a backup opened to look at and back. Refused
    // (DbError) while either is inside a unit of work.
    void SwapConnection(Database& other);

    // Holds the row of `table` whose `keyColumn` is `key` until the
    // transaction ends, and answers whether it is stored. Two saves that
    // must not pass each other on one record (a visit deleted while a
    // receipt is taken for it) both take it first: on PostgreSQL a row lock
    // (SELECT ... FOR UPDATE), so the later one waits and then reads what
    // the first committed; on SQLite the write lock BEGIN IMMEDIATE took
    // already serves. Runs only inside a transaction. Throws DbError.
    bool LockRow(const QString& table, const QString& keyColumn, const QVariant& key);
    // The next number of a column: max + 1 over the rows `where` selects
    // (SQL with "?" for `params`; empty for every row), 1 when none has a
    // number. Runs only inside a transaction (throws DbError otherwise) and
    // holds, until that transaction ends, a lock that makes another
    // workstation's NextNumber on the same table and column wait for it:
    // on SQLite the write lock BEGIN IMMEDIATE took, on PostgreSQL an
    // advisory transaction lock. So the number is the caller's alone once
    // the record that carries it is written in the same transaction.
    qint64 NextNumber(const QString& table, const QString& column, const QString& where = {},
                      const QVariantList& params = {});
    // Several next numbers of one table drawn together, each as NextNumber
    // draws it, with its locks taken in the order given before any of the
    // numbers is read: two statements in all instead of two for each.
    struct NumberDraw
    {
        QString column;
        QString where;
        QVariantList params;
        // The read may be kept prepared (see Rows) with one plan for every
        // value: true only where the best plan is the same for every run
        // (a day's range). Otherwise, on PostgreSQL, the read is planned
        // anew for each run's values, a month's or a year's range included.
        bool samePlanEveryRun = false;
    };
    std::vector<qint64> NextNumbers(const QString& table, const std::vector<NumberDraw>& draws);

    // A table or field name as SQL must write it. The few names that are
    // reserved words on one engine or the other ("By", "Values", ...) are
    // created quoted in the spelling given here and must be written the
    // same way everywhere; every other name stays bare. Throws DbError for
    // a name that is not an identifier.
    static QString QuoteIdentifier(const QString& name);

    // SQL that puts a text expression into capitals in every alphabet, as
    // QString::toUpper does ("zoë" and "ñúñez" become "ZOË" and "ÑÚÑEZ"):
    // UPPER on PostgreSQL; on SQLite, whose UPPER knows only ASCII letters,
    // a function this connection registers. Compare it with typed text put
    // into capitals by toUpper().
    QString UpperCase(const QString& sqlExpression) const;

    // Catalogue, case-insensitive.
    bool TableExists(const QString& table) const;
    QStringList Tables() const; // tables of the database, as stored
    QStringList Views() const;  // views of the database, as stored
    QStringList Columns(const QString& tableOrView) const;
    // Each column of a table with its declared type as the engine names it
    // ("DOUBLE", "TIMESTAMP", "double precision", "text"), in table order.
    // Empty for a table that does not exist.
    struct ColumnType
    {
        QString name;
        QString type;
    };
    std::vector<ColumnType> ColumnTypes(const QString& table) const;

    // Values as the engine should receive them: dates as dates, texts as
    // texts. SQLite keeps dates as ISO text, so a date and a date with
    // time compare the way they do on PostgreSQL.
    QVariant Bindable(const QVariant& value) const;

    // For tests of failures half-way through a save: the n-th statement
    // run through Exec, Execute or Rows from now on (1 = the next) fails with a
    // DbError instead of running; 0 turns it off. Transaction control
    // (begin, commit, rollback) is not counted.
    void FailNthStatement(int n);
    // Statements run through Exec, Execute or Rows since the connection opened or
    // FailNthStatement was last called, the failing one included.
    int StatementCount() const { return m_statements; }

private:
    friend class Transaction;
    friend class PreparedStatement;
    friend class Savepoint;
    Database(DatabaseConfig config, QString connectionName);
    // Counts a statement about to run; throws for the statement a test
    // asked to fail and after the engine gave the transaction up.
    void CountStatement() const;
    void BindAll(QSqlQuery& query, const QVariantList& params) const;
    void Begin();
    void Commit();
    void Rollback();
    // Runs transaction control without counting it as a statement.
    void Control(const QString& sql) const;
    // After a statement failed inside a transaction: whether the engine
    // gave the whole transaction up (PostgreSQL always; SQLite after a
    // full disk, an I/O error or running out of memory).
    bool TransactionLost() const;
    [[noreturn]] void Fail(const QString& why) const;
    // The same for an error of the engine: a broken unique index throws
    // UniqueViolation.
    [[noreturn]] void Fail(const QSqlError& error) const;
    // Binds and runs a statement of the connection's cache, preparing it
    // the first time its text is run. Every user finishes the run before
    // it returns, so a cached statement is never in use twice and never
    // holds a read open.
    QSqlQuery& RunCached(const QString& sql, const QVariantList& params) const;

    DatabaseConfig m_config;
    QString m_connectionName;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    // The error that made the engine give up the open transaction: every
    // later statement of the unit and its commit report it.
    mutable QString m_lostError;
    mutable int m_statements = 0;
    int m_failAt = 0;
    // Prepared statements by their text; emptied when it grows past a few
    // dozen (a save uses about ten) and before the connection closes.
    mutable std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_cached;
    // The savepoints open, innermost last, each with what it undoes to.
    struct OpenSavepoint
    {
        int depth = 0;
        bool rollbackOnly = false;
        size_t afterCommit = 0;
    };
    std::vector<OpenSavepoint> m_savepoints;
    std::vector<std::function<void()>> m_afterCommit;
};

// A statement of Database::Prepare, bound anew for every run.
class PreparedStatement final
{
public:
    // Binds `params` in order and runs the statement. Throws DbError.
    void Run(const QVariantList& params);

private:
    friend class Database;
    PreparedStatement(const Database& db, QSqlQuery query) : m_db(&db), m_query(std::move(query)) {}
    const Database* m_db;
    QSqlQuery m_query;
};

// One unit of work: begun in the constructor, rolled back by the destructor
// unless committed. Nested units join the outer one; a nested unit left
// without commit makes the outer commit fail. On SQLite the unit takes the
// write lock at once, so two workstations queue instead of failing.
class Transaction final
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

    Database& database() const { return m_db; }
    // Neither committed nor given up yet.
    bool IsOpen() const { return !m_done; }

private:
    Database& m_db;
    bool m_done = false;
};

// A part of an open unit of work that is kept or undone alone, so that
// many records can share one commit and still fail one by one: the batch
// commands save a few hundred visits per transaction, each visit under a
// savepoint of its own. A save run inside it (RunSave, a nested
// Transaction) works as it would on its own; when it fails, Undo (or the
// destructor) takes back its statements and the failure, and the unit
// around goes on. Throws DbError outside a unit of work.
class Savepoint final
{
public:
    explicit Savepoint(Database& db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    // Keeps the work. When a part of it failed (a nested unit left without
    // commit, a statement the engine refused), undoes it instead and
    // throws DbError with the reason.
    void Release();
    // Takes the work back. Answers whether the unit around still stands:
    // false when the engine gave the whole transaction up (SQLite after a
    // full disk or an I/O error, a lost PostgreSQL connection), which then
    // fails at its commit.
    bool Undo();

private:
    Database& m_db;
    QString m_name;
    bool m_done = false;
};

// Dates read back from either engine (SQLite answers ISO text).
QDate AsDate(const QVariant& value);
QDateTime AsDateTime(const QVariant& value);

// True for a plain SQL identifier (letters, digits, underscore; not leading
// digit). Table and field names that come from callers are checked with it.
bool IsIdentifier(const QString& name);

inline void PrintTo(Engine engine, std::ostream* os)
{
    *os << EngineName(engine).toStdString();
}

} // namespace zemlo
