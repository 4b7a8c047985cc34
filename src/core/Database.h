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
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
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

class Transaction;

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
    // Runs a statement and answers the number of rows it touched.
    int Execute(const QString& sql, const QVariantList& params = {}) const;
    // Runs statements without parameters, in order (schema scripts).
    void ExecScript(const QStringList& statements) const;

    bool InTransaction() const { return m_depth > 0; }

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

private:
    friend class Transaction;
    Database(DatabaseConfig config, QString connectionName);
    void Begin();
    void Commit();
    void Rollback();

    DatabaseConfig m_config;
    QString m_connectionName;
    int m_depth = 0;
    bool m_rollbackOnly = false;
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

private:
    Database& m_db;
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
