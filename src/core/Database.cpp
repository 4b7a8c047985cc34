/*
 * Wraps one named Qt SQL connection to SQLite or PostgreSQL with the program's rules for
 * statements, transactions and numbering. Open builds and prepares the connection per engine. Each
 * statement passes CountStatement and then runs through Exec, RunCached or PreparedStatement::Run.
 * Each engine error goes through Fail, which turns unique-index failures into UniqueViolation and
 * records the first error that ended a transaction. Transactions nest by a depth counter: only the
 * outermost Begin and Commit reach the engine, an inner Rollback marks the whole unit
 * rollback-only, and a Savepoint restores depth, flags and queued after-commit actions when
 * undone. NextNumbers draws max + 1 numbers, under advisory locks on PostgreSQL and under the
 * write lock BEGIN IMMEDIATE took on SQLite.
 */
#include "Database.h"

#include "WholeNumbers.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace zemlo {

namespace {

// Makes each connection's Qt name unique in the process; the first Open gets "zemlo-1". The
// counter is atomic, so connections opened on different threads never share a name.
QAtomicInteger<int> g_connectionSerial = 0;

// The name under which SQLite connections know SqliteUpper.
constexpr const char* kSqliteUpper = "ZEMLO_UPPER";

// SQLite's built-in upper() folds ASCII letters only; this function upper-cases the whole UTF-8
// text through QString. Null, or a wrong argument count, answers Null.
void SqliteUpper(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    const QByteArray upper = QString::fromUtf8(text, bytes).toUpper().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `upper` is destroyed
    // when this function returns.
    sqlite3_result_text(context, upper.constData(), static_cast<int>(upper.size()),
                        SQLITE_TRANSIENT);
}

// Prefers the engine's own message, then Qt's combined text, then the driver's, skipping any that
// is blank.
QString ErrorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

// libpq conninfo values: quote and escape so that spaces or quotes in a
// value can never add a keyword of their own.
QString ConnInfoValue(const QString& value)
{
    // Backslashes are doubled first, so the backslashes added next for quotes are not doubled
    // again. For example, a path my 'lab' dir becomes 'my \'lab\' dir'.
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

QString EngineName(Engine engine)
{
    return engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

std::optional<DatabaseConfig> DatabaseConfig::FromUrl(const QString& url, QString* error)
{
    DatabaseConfig config;
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty()) {
        if (error)
            *error = QStringLiteral("No database given");
        return std::nullopt;
    }
    if (trimmed.startsWith(QLatin1String("postgres://")) ||
        trimmed.startsWith(QLatin1String("postgresql://"))) {
        const QUrl u(trimmed);
        // path() starts with "/", so fewer than two characters means no database name. An address
        // without a port gets 5432.
        if (!u.isValid() || u.host().isEmpty() || u.path().size() < 2) {
            if (error)
                *error = QStringLiteral("Not a PostgreSQL address: use "
                                        "postgresql://user@host:port/database");
            return std::nullopt;
        }
        config.engine = Engine::Postgres;
        config.host = u.host();
        config.port = u.port(5432);
        config.name = u.path().mid(1);
        config.user = u.userName();
        config.password = u.password();
        const QUrlQuery query(u);
        // The passfile query item is fully decoded, so percent escapes in its path become plain
        // characters before it is quoted for libpq.
        config.passFile = query.queryItemValue(QStringLiteral("passfile"), QUrl::FullyDecoded);
        return config;
    }
    config.engine = Engine::Sqlite;
    if (trimmed.startsWith(QLatin1String("sqlite://")))
        config.sqlitePath = QUrl(trimmed).path();
    else
        config.sqlitePath = trimmed;
    if (config.sqlitePath.isEmpty()) {
        if (error)
            *error = QStringLiteral("No database file given");
        return std::nullopt;
    }
    return config;
}

QString DatabaseConfig::Describe() const
{
    if (engine == Engine::Sqlite)
        return sqlitePath;
    // The description carries the user and address but never the password.
    QString who = user.isEmpty() ? QString() : user + QLatin1Char('@');
    return QStringLiteral("postgresql://%1%2:%3/%4").arg(who, host).arg(port).arg(name);
}

DbError::DbError(const QString& description)
    : std::runtime_error(description.toStdString()), m_description(description)
{
}

// The message shown to the operator is fixed. The index name and the engine's text are kept apart,
// for Is() and for logging by callers.
UniqueViolation::UniqueViolation(QString index, QString engineText)
    : DbError(QStringLiteral("Not saved: another record already holds this code or number "
                             "(it may have been saved at another workstation a moment ago). "
                             "Change the entry and save again.")),
      m_index(std::move(index)), m_engineText(std::move(engineText))
{
}

bool UniqueViolation::Is(const QString& name) const
{
    return m_index.compare(name, Qt::CaseInsensitive) == 0;
}

// Answers nothing when the error is no unique violation, an empty name when it is one whose index
// cannot be told, and the index name otherwise.
std::optional<QString> UniqueIndexOf(Engine engine, const QSqlError& error)
{
    const QString text = error.databaseText();
    if (engine == Engine::Postgres) {
        // Only this SQLSTATE counts as a unique violation; the constraint's name is then read from
        // the quoted part of the engine's message.
        if (error.nativeErrorCode() != QLatin1String("23505"))
            return std::nullopt;
        static const QRegularExpression named(QStringLiteral("constraint \"([^\"]+)\""));
        const QRegularExpressionMatch m = named.match(text);
        return m.hasMatch() ? m.captured(1) : QString();
    }
    // SQLite's words for it have stayed the same since 3.8; its result code
    // is SQLITE_CONSTRAINT, or the extended SQLITE_CONSTRAINT_UNIQUE.
    static const QString kFailed = QStringLiteral("UNIQUE constraint failed: ");
    const int at = text.indexOf(kFailed);
    if (at < 0)
        return std::nullopt;
    const QString what = text.mid(at + kFailed.size()).trimmed();
    static const QRegularExpression index(QStringLiteral("^index '([^']+)'"));
    if (const QRegularExpressionMatch m = index.match(what); m.hasMatch())
        return m.captured(1);
    QString table;
    QStringList columns;
    // Without a named index, SQLite lists table.column pairs, so the name is rebuilt.
    // "Test.TestCode" gives "ux_Test_TestCode", and "T.a, T.b" gives "ux_T_a_b".
    for (const QString& part : what.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // A part without a table prefix leaves the name unknown: a unique violation of an unnamed
        // index.
        if (dot <= 0)
            return QString();
        table = name.left(dot);
        columns << name.mid(dot + 1);
    }
    return QStringLiteral("ux_%1_%2").arg(table, columns.join(QLatin1Char('_')));
}

Database::Database(DatabaseConfig config, QString connectionName)
    : m_config(std::move(config)), m_connectionName(std::move(connectionName))
{
}

std::unique_ptr<Database> Database::Open(const DatabaseConfig& config, QString* error, bool create)
{
    const QString name =
        QStringLiteral("zemlo-%1").arg(g_connectionSerial.fetchAndAddRelaxed(1) + 1);
    std::unique_ptr<Database> db(new Database(config, name));

    // On failure `db` is left to go out of scope after the local handle
    // copies: the connection can only be removed once none of them holds it.
    auto fail = [&](const QString& why) -> std::unique_ptr<Database> {
        if (error)
            *error = why;
        return nullptr;
    };

    if (config.engine == Engine::Sqlite) {
        // Without `create`, a missing file is refused; otherwise the SQLite driver would make a
        // new empty database there.
        if (!create && !QFileInfo::exists(config.sqlitePath))
            return fail(QStringLiteral("File not found: %1").arg(config.sqlitePath));
        QSqlDatabase handle = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        handle.setDatabaseName(config.sqlitePath);
        // A statement waits up to 30 s for another workstation's lock before it fails as busy.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000");
        if (config.readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        handle.setConnectOptions(options);
        if (!handle.open())
            return fail(ErrorText(handle.lastError()));
        // The sqlite3 pointer is reached through the driver's handle variant, checked by its type
        // name, so the function is registered on this exact connection.
        const QVariant native = handle.driver()->handle();
        sqlite3* sqlite = native.isValid() && qstrcmp(native.typeName(), "sqlite3*") == 0
                              ? *static_cast<sqlite3* const*>(native.data())
                              : nullptr;
        if (!sqlite || sqlite3_create_function_v2(
                           sqlite, kSqliteUpper, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                           &SqliteUpper, nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(QStringLiteral("Cannot prepare the SQLite connection for %1")
                            .arg(config.sqlitePath));
        try {
            // Setting the journal mode writes the file's header: a file only
            // read keeps the mode it has.
            if (!config.readOnly)
                db->ExecScript({QStringLiteral("PRAGMA journal_mode=WAL"),
                                QStringLiteral("PRAGMA synchronous=FULL"),
                                QStringLiteral("PRAGMA foreign_keys=OFF")});
        } catch (const DbError& e) {
            return fail(e.description());
        }
        return db;
    }

    QSqlDatabase handle = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    handle.setHostName(config.host);
    handle.setPort(config.port);
    handle.setDatabaseName(config.name);
    handle.setUserName(config.user);
    QStringList options;
    // connect_timeout is in seconds, so an unreachable server fails after 10 s.
    options << QStringLiteral("connect_timeout=10");
    if (!config.passFile.isEmpty())
        options << QStringLiteral("passfile=") + ConnInfoValue(config.passFile);
    // Options from the configuration follow the program's own, joined with ';'.
    if (!config.options.trimmed().isEmpty())
        options << config.options.trimmed();
    handle.setConnectOptions(options.join(QLatin1Char(';')));
    // Without a password, libpq may still find one in the passfile.
    const bool opened =
        config.password.isEmpty() ? handle.open() : handle.open(config.user, config.password);
    if (!opened) {
        // libpq never echoes the password; still, say nothing but the reason.
        QString why = ErrorText(handle.lastError());
        if (!config.password.isEmpty())
            why.replace(config.password, QStringLiteral("*****"));
        return fail(why);
    }
    try {
        // The day's reports read views with correlated sums; compiling them
        // costs more than running them, so the JIT stays off.
        db->ExecScript({QStringLiteral("SET client_min_messages TO WARNING"),
                        QStringLiteral("SET jit = off")});
        // Every later transaction in this session is read only, so a write fails in the server and
        // Fail can answer readOnlyReason.
        if (config.readOnly)
            db->ExecScript(
                {QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")});
    } catch (const DbError& e) {
        return fail(e.description());
    }
    return db;
}

Database::~Database()
{
    // Cached prepared queries go first, and the local handle copy is scoped, so that no query or
    // handle still holds the connection when removeDatabase runs.
    m_cached.clear();
    {
        QSqlDatabase handle = QSqlDatabase::database(m_connectionName, false);
        if (handle.isOpen()) {
            // An open unit of work is rolled back, never committed, when its Database is
            // destroyed.
            if (m_depth > 0)
                handle.rollback();
            handle.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// SQLite keeps these values as text or integers. A QDate becomes yyyy-MM-dd, a QDateTime at
// midnight becomes the same date-only text, any other QDateTime becomes yyyy-MM-dd HH:mm:ss, and a
// bool becomes 1 or 0. PostgreSQL values and Nulls pass unchanged.
QVariant Database::Bindable(const QVariant& value) const
{
    if (m_config.engine != Engine::Sqlite || value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(Qt::ISODate);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

void Database::SwapConnection(Database& other)
{
    // Depth, rollback-only flag, savepoints and after-commit actions are not swapped, so both
    // sides must be outside a unit of work.
    if (InTransaction() || other.InTransaction())
        throw DbError(QStringLiteral("The connection cannot change inside a unit of work"));
    std::swap(m_config, other.m_config);
    std::swap(m_connectionName, other.m_connectionName);
    std::swap(m_cached, other.m_cached);
    std::swap(m_lostError, other.m_lostError);
    std::swap(m_statements, other.m_statements);
    std::swap(m_failAt, other.m_failAt);
}

// Test hook: the n-th statement counted from now throws; 0 switches it off.
void Database::FailNthStatement(int n)
{
    m_failAt = n;
    m_statements = 0;
}

// Records only the first message, and only when the engine itself ended the transaction. Later
// statements and Commit then repeat that first cause.
void Database::Fail(const QString& why) const
{
    if (m_depth > 0 && m_lostError.isEmpty() && TransactionLost())
        m_lostError = why;
    throw DbError(why);
}

void Database::Fail(const QSqlError& error) const
{
    // On a read-only connection that carries a reason, a refused write is reported with that
    // reason. The low byte of SQLite's extended code is the primary result code.
    if (m_config.readOnly && !m_config.readOnlyReason.isEmpty()) {
        // SQLITE_READONLY (and its extended codes); PostgreSQL's
        // read_only_sql_transaction.
        const QString code = error.nativeErrorCode();
        const bool refusedWrite = m_config.engine == Engine::Sqlite
                                      ? (code.toInt() & 0xff) == SQLITE_READONLY
                                      : code == QLatin1String("25006");
        if (refusedWrite)
            Fail(m_config.readOnlyReason);
    }
    const QString why = ErrorText(error);
    const std::optional<QString> index = UniqueIndexOf(m_config.engine, error);
    // Any error other than a unique violation leaves here as a plain DbError.
    if (!index)
        Fail(why);
    // A unique violation inside a unit that the engine ended is recorded the same way before
    // UniqueViolation is thrown.
    if (m_depth > 0 && m_lostError.isEmpty() && TransactionLost())
        m_lostError = why;
    throw UniqueViolation(*index, why);
}

bool Database::TransactionLost() const
{
    // PostgreSQL aborts the whole transaction on any failed statement. SQLite is asked instead
    // whether it fell back to autocommit, meaning it ended the transaction.
    if (m_config.engine == Engine::Postgres)
        return true;
    const QVariant native = handle().driver()->handle();
    if (!native.isValid() || qstrcmp(native.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* lite = *static_cast<sqlite3* const*>(native.constData());
    return lite && sqlite3_get_autocommit(lite) != 0;
}

void Database::CountStatement() const
{
    if (!handle().isOpen())
        throw DbError(QStringLiteral("The database connection is closed"));
    // Checked in this order: closed connection, then the test hook, then a transaction already
    // lost. A statement refused by the hook still counts.
    ++m_statements;
    if (m_failAt > 0 && m_statements == m_failAt)
        throw DbError(QStringLiteral("Statement %1 failed as the test asked").arg(m_failAt));
    // Once the engine gave the transaction up, a statement would run on
    // its own, outside the unit of work: refuse it with the first error.
    if (!m_lostError.isEmpty())
        throw DbError(m_lostError);
}

void Database::BindAll(QSqlQuery& query, const QVariantList& params) const
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& p = params[i];
        // PostgreSQL gets bools as 1 or 0 here; every other value for either engine goes through
        // Bindable.
        if (m_config.engine == Engine::Postgres && p.typeId() == QMetaType::Bool)
            query.bindValue(i, p.toBool() ? 1 : 0);
        else
            query.bindValue(i, Bindable(p));
    }
}

QSqlQuery Database::Exec(const QString& sql, const QVariantList& params) const
{
    CountStatement();
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    // Without parameters the text runs directly; with them it is prepared and the values are bound
    // by position to its `?` marks.
    if (params.isEmpty()) {
        if (!query.exec(sql))
            Fail(query.lastError());
        return query;
    }
    if (!query.prepare(sql))
        Fail(query.lastError());
    BindAll(query, params);
    if (!query.exec())
        Fail(query.lastError());
    return query;
}

PreparedStatement Database::Prepare(const QString& sql) const
{
    // Preparing is not counted as a statement; each Run is counted.
    if (!handle().isOpen())
        throw DbError(QStringLiteral("The database connection is closed"));
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        Fail(query.lastError());
    return PreparedStatement(*this, std::move(query));
}

void PreparedStatement::Run(const QVariantList& params)
{
    m_db->CountStatement();
    m_db->BindAll(m_query, params);
    if (!m_query.exec())
        m_db->Fail(m_query.lastError());
    // finish frees the result, so the same prepared statement can run again at once.
    m_query.finish();
}

// Transaction control runs outside CountStatement and Fail. Neither the test hook nor a recorded
// lost error can block BEGIN, COMMIT, ROLLBACK or savepoint commands.
void Database::Control(const QString& sql) const
{
    QSqlQuery query(handle());
    if (!query.exec(sql))
        throw DbError(ErrorText(query.lastError()));
}

int Database::Execute(const QString& sql, const QVariantList& params) const
{
    // Only statements with parameters use the cache of prepared queries; the others are executed
    // afresh each time through Exec.
    if (params.isEmpty()) {
        QSqlQuery query = Exec(sql, params);
        const int affected = query.numRowsAffected();
        query.finish();
        return affected;
    }
    QSqlQuery& query = RunCached(sql, params);
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

QSqlQuery& Database::RunCached(const QString& sql, const QVariantList& params) const
{
    CountStatement();
    auto found = m_cached.find(sql);
    if (found == m_cached.end()) {
        constexpr size_t kMostCached = 64;
        // At 64 distinct texts the whole cache is emptied and refilled, rather than dropping a
        // single entry.
        if (m_cached.size() >= kMostCached)
            m_cached.clear();
        auto query = std::make_unique<QSqlQuery>(handle());
        query->setForwardOnly(true);
        if (!query->prepare(sql))
            Fail(query->lastError());
        found = m_cached.emplace(sql, std::move(query)).first;
    }
    QSqlQuery& query = *found->second;
    BindAll(query, params);
    if (!query.exec()) {
        // The error is copied first, because erasing the entry destroys the query that holds it.
        const QSqlError error = query.lastError();
        // Prepared anew next time: the failure may have been the
        // statement's own (a table changed under it).
        m_cached.erase(found);
        Fail(error);
    }
    // The reference stays valid until this text fails or the cache is emptied, so callers read
    // their rows and finish at once.
    return query;
}

std::vector<QVariantList> Database::Rows(const QString& sql, const QVariantList& params) const
{
    QSqlQuery& query = RunCached(sql, params);
    std::vector<QVariantList> rows;
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << query.value(i);
        rows.push_back(std::move(row));
    }
    query.finish();
    return rows;
}

QVariantList Database::FirstRow(const QString& sql, const QVariantList& params) const
{
    std::vector<QVariantList> rows = Rows(sql, params);
    // A query with no row answers an empty list.
    return rows.empty() ? QVariantList() : std::move(rows.front());
}

void Database::ExecScript(const QStringList& statements) const
{
    for (const QString& statement : statements) {
        if (statement.trimmed().isEmpty())
            continue;
        QSqlQuery query = Exec(statement);
        query.finish();
    }
}

bool Database::TableExists(const QString& table) const
{
    // Tables and views both count, and names match ignoring case.
    return Tables().contains(table, Qt::CaseInsensitive) ||
           Views().contains(table, Qt::CaseInsensitive);
}

QStringList Database::Tables() const
{
    QStringList tables = handle().tables(QSql::Tables);
    // Tables named sqlite_… belong to the engine itself and are left out.
    tables.removeIf([](const QString& t) { return t.startsWith(QLatin1String("sqlite_")); });
    return tables;
}

QStringList Database::Views() const
{
    return handle().tables(QSql::Views);
}

QStringList Database::Columns(const QString& tableOrView) const
{
    if (!IsIdentifier(tableOrView))
        throw DbError(QStringLiteral("Not a table name: %1").arg(tableOrView));
    // WHERE 1=0 returns no rows but still gives the result's column names.
    QSqlQuery query = Exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(tableOrView));
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

std::vector<Database::ColumnType> Database::ColumnTypes(const QString& table) const
{
    if (!IsIdentifier(table))
        throw DbError(QStringLiteral("Not a table name: %1").arg(table));
    std::vector<ColumnType> columns;
    // Query results do not carry declared types on SQLite (a TIMESTAMP
    // column reads as text), so ask each engine's catalogue.
    QSqlQuery query =
        m_config.engine == Engine::Sqlite
            ? Exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table})
            : Exec(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                                  "WHERE table_schema = current_schema() "
                                  "AND LOWER(table_name) = LOWER(?) ORDER BY ordinal_position"),
                   {table});
    while (query.next())
        columns.push_back({query.value(0).toString(), query.value(1).toString()});
    query.finish();
    return columns;
}

void Database::Begin()
{
    // A read-only connection that carries a reason refuses the unit of work up front, before any
    // statement runs.
    if (m_config.readOnly && !m_config.readOnlyReason.isEmpty())
        throw DbError(m_config.readOnlyReason);
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    // The depth rises only once BEGIN succeeded: a BEGIN that failed (a
    // lock held past the busy timeout) must leave the next unit of work to
    // begin, commit and roll back on its own.
    if (m_config.engine == Engine::Sqlite) {
        // IMMEDIATE takes the write lock now; a deferred transaction that
        // reads first could fail later instead of waiting its turn.
        Control(QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!handle().transaction()) {
        throw DbError(ErrorText(handle().lastError()));
    }
    // State from any earlier unit is cleared only now, for a unit that really began.
    m_depth = 1;
    m_rollbackOnly = false;
    m_lostError.clear();
    m_savepoints.clear();
    m_afterCommit.clear();
}

void Database::Commit()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("No transaction to commit"));
    // An inner Commit only closes its level; the engine sees nothing until the outermost one.
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    // When the engine already ended the transaction, it is rolled back on this side and the first
    // cause is thrown, so its partial work is never reported as saved.
    if (!m_lostError.isEmpty()) {
        const QString why = m_lostError;
        Rollback();
        throw DbError(why);
    }
    // An inner Rollback earlier made the whole unit rollback-only.
    if (m_rollbackOnly) {
        Rollback();
        throw DbError(QStringLiteral("The work was undone: a part of it failed"));
    }
    // Depth drops to 0 before COMMIT runs, so no unit stays open even when the commit fails.
    m_depth = 0;
    if (m_config.engine == Engine::Sqlite) {
        try {
            Control(QStringLiteral("COMMIT"));
        } catch (const DbError&) {
            // A failed COMMIT (a full disk) may have rolled back already;
            // the reason the operator needs is the commit's own.
            if (!TransactionLost()) {
                QSqlQuery query(handle());
                query.exec(QStringLiteral("ROLLBACK"));
            }
            m_savepoints.clear();
            m_afterCommit.clear();
            throw;
        }
    } else if (!handle().commit()) {
        const QString why = ErrorText(handle().lastError());
        handle().rollback();
        m_afterCommit.clear();
        throw DbError(why);
    }
    m_savepoints.clear();
    // Moved out before running, so an action that opens and commits a unit of its own starts with
    // an empty queue.
    const std::vector<std::function<void()>> actions = std::move(m_afterCommit);
    m_afterCommit.clear();
    for (const std::function<void()>& action : actions)
        action();
}

// Outside a unit the action runs at once. Inside one it waits for the outermost commit, and a
// rollback drops it.
void Database::AfterCommit(std::function<void()> action)
{
    if (m_depth == 0)
        action();
    else
        m_afterCommit.push_back(std::move(action));
}

void Database::Rollback()
{
    if (m_depth == 0)
        return;
    // An inner level cannot undo its own part alone without a savepoint, so the whole unit is
    // marked to fail at the outer Commit.
    if (m_depth > 1) {
        --m_depth;
        m_rollbackOnly = true;
        return;
    }
    m_depth = 0;
    m_rollbackOnly = false;
    m_lostError.clear();
    m_savepoints.clear();
    m_afterCommit.clear();
    // Unchecked: SQLite may have rolled back on its own already.
    if (m_config.engine == Engine::Sqlite) {
        QSqlQuery query(handle());
        query.exec(QStringLiteral("ROLLBACK"));
    } else {
        handle().rollback();
    }
}

namespace {

// FNV-1a: the same key for a name on every workstation and every run
// (qHash is seeded per process).
qint32 LockKey(const QString& text)
{
    quint32 hash = 2166136261u;
    // Upper-casing first makes "Test.TestID" and "TEST.TESTID" share one lock.
    for (const char c : text.toUpper().toUtf8()) {
        hash ^= static_cast<quint8>(c);
        hash *= 16777619u;
    }
    // The unsigned hash is reinterpreted as a signed 32-bit value to fit pg_advisory_xact_lock's
    // INTEGER arguments.
    return static_cast<qint32>(hash);
}

// The first half of every advisory lock key of NextNumber, so that its
// locks never meet another use of advisory locks.
constexpr qint32 kNumberLockSpace = 0x5A4E; // "ZN"

} // namespace

bool Database::LockRow(const QString& table, const QString& keyColumn, const QVariant& key)
{
    if (!IsIdentifier(table) || !IsIdentifier(keyColumn))
        throw DbError(QStringLiteral("Not a table or field name: %1.%2").arg(table, keyColumn));
    if (!InTransaction())
        throw DbError(QStringLiteral("A row of %1 is held only inside a transaction").arg(table));
    // On PostgreSQL, FOR UPDATE holds the row until the transaction ends. On SQLite the select
    // only tests that the row exists, since the unit already holds the write lock from BEGIN
    // IMMEDIATE.
    const QString forUpdate =
        engine() == Engine::Postgres ? QStringLiteral(" FOR UPDATE") : QString();
    return Exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, keyColumn) + forUpdate,
                {key})
        .next();
}

qint64 Database::NextNumber(const QString& table, const QString& column, const QString& where,
                            const QVariantList& params)
{
    return NextNumbers(table, {{column, where, params}}).front();
}

std::vector<qint64> Database::NextNumbers(const QString& table,
                                          const std::vector<NumberDraw>& draws)
{
    if (!IsIdentifier(table))
        throw DbError(QStringLiteral("Not a table name: %1").arg(table));
    // No draws answer an empty list before any transaction check.
    if (draws.empty())
        return {};
    for (const NumberDraw& d : draws) {
        if (!IsIdentifier(d.column))
            throw DbError(QStringLiteral("Not a field name: %1").arg(d.column));
        if (!InTransaction())
            throw DbError(QStringLiteral("A number for %1.%2 is drawn only inside the "
                                         "transaction that writes it")
                              .arg(table, d.column));
    }
    if (m_config.engine == Engine::Postgres) {
        // The locks in a statement of their own, taken left to right: the
        // read below must see what was committed while one of them waited.
        QStringList locks;
        QVariantList keys;
        // Each draw locks its number space plus a hash of table.column. Two saves drawing the same
        // column wait for each other until the first one's transaction ends.
        for (const NumberDraw& d : draws) {
            locks << QStringLiteral("pg_advisory_xact_lock(CAST(? AS INTEGER), CAST(? AS "
                                    "INTEGER))");
            keys << kNumberLockSpace << LockKey(table + QLatin1Char('.') + d.column);
        }
        FirstRow(QStringLiteral("SELECT ") + locks.join(QStringLiteral(", ")), keys);
    }
    QStringList highest;
    QVariantList params;
    for (const NumberDraw& d : draws) {
        QString sql =
            QStringLiteral("(SELECT MAX(%1) FROM %2").arg(QuoteIdentifier(d.column), table);
        // `where` is caller SQL whose values are bound through `params`, which are appended in the
        // order of the draws.
        if (!d.where.trimmed().isEmpty())
            sql += QStringLiteral(" WHERE ") + d.where;
        highest << sql + QLatin1Char(')');
        params += d.params;
    }
    // A plan PostgreSQL kept for any period (as it may for a statement kept
    // prepared) could walk a whole month or year by date where the highest
    // number is found through its own index: such a read is planned anew.
    const bool samePlan = std::all_of(draws.begin(), draws.end(),
                                      [](const NumberDraw& d) { return d.samePlanEveryRun; });
    // Two draws give SELECT (SELECT MAX(A) FROM T), (SELECT MAX(B) FROM T WHERE …), read in one
    // statement.
    const QString sql = QStringLiteral("SELECT ") + highest.join(QStringLiteral(", "));
    QVariantList row;
    // Exec prepares the text anew on every call, where RunCached would reuse the statement it
    // keeps.
    if (m_config.engine == Engine::Postgres && !samePlan) {
        QSqlQuery query = Exec(sql, params);
        if (query.next())
            for (int i = 0; i < static_cast<int>(draws.size()); ++i)
                row << query.value(i);
        query.finish();
    } else {
        row = FirstRow(sql, params);
    }
    std::vector<qint64> next;
    for (qsizetype i = 0; i < static_cast<qsizetype>(draws.size()); ++i) {
        // A missing or Null maximum counts as 0, so an empty table answers 1. A maximum of 41.7
        // floors to 41 and answers 42.
        const double value = i >= row.size() || row[i].isNull() ? 0 : row[i].toDouble();
        const std::optional<qint64> highest =
            ExactWhole(std::floor(value), kLowestWhole, kHighestWhole - 1);
        if (!highest)
            throw DbError(QStringLiteral("The highest number stored (%1) leaves no next number")
                              .arg(row[i].toString()));
        next.push_back(*highest + 1);
    }
    return next;
}

QString Database::UpperCase(const QString& sqlExpression) const
{
    // SQLite gets the registered function so that non-ASCII letters are folded too.
    return (engine() == Engine::Sqlite ? QLatin1String(kSqliteUpper) : QLatin1String("UPPER")) +
           QLatin1Char('(') + sqlExpression + QLatin1Char(')');
}

QString Database::QuoteIdentifier(const QString& name)
{
    if (!IsIdentifier(name))
        throw DbError(QStringLiteral("Not a table or field name: %1").arg(name));
    // The one list: the schema creates these quoted, in this spelling.
    static const char* const reserved[] = {"By",   "User",  "Order", "Group",
                                           "Desc", "Limit", "Values"};
    // A reserved word, matched ignoring case, comes back quoted in the list's own spelling:
    // "order" answers "Order" in double quotes. Any other name is answered as given.
    for (const char* r : reserved)
        if (name.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
            return QLatin1Char('"') + QLatin1String(r) + QLatin1Char('"');
    return name;
}

Transaction::Transaction(Database& db) : m_db(db)
{
    // Begins at construction; the destructor rolls back unless Commit was reached.
    m_db.Begin();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.Rollback();
}

void Transaction::Commit()
{
    // Marked done before committing, so a Commit that throws does not lead the destructor to a
    // second rollback.
    m_done = true;
    m_db.Commit();
}

Savepoint::Savepoint(Database& db) : m_db(db)
{
    if (m_db.m_depth == 0)
        throw DbError(QStringLiteral("A savepoint opens only inside a unit of work"));
    if (!m_db.m_lostError.isEmpty())
        throw DbError(m_db.m_lostError);
    // Named by nesting count: the first savepoint in a unit is zemlo_part_1, and one opened inside
    // it is zemlo_part_2.
    m_name = QStringLiteral("zemlo_part_%1").arg(m_db.m_savepoints.size() + 1);
    m_db.Control(QStringLiteral("SAVEPOINT ") + m_name);
    // Records the depth, the rollback-only flag and how many after-commit actions were queued, for
    // Undo to restore.
    m_db.m_savepoints.push_back({m_db.m_depth, m_db.m_rollbackOnly, m_db.m_afterCommit.size()});
}

Savepoint::~Savepoint()
{
    if (!m_done)
        Undo();
}

void Savepoint::Release()
{
    if (m_done)
        return;
    // A savepoint must be released at the depth where it was opened.
    if (m_db.m_depth != m_db.m_savepoints.back().depth)
        throw std::logic_error("A savepoint released while a unit inside it is open");
    // The part failed when it made the unit rollback-only and the unit was not already marked so
    // at the savepoint's start.
    const bool failed = m_db.m_rollbackOnly && !m_db.m_savepoints.back().rollbackOnly;
    if (failed || !m_db.m_lostError.isEmpty()) {
        const QString why = m_db.m_lostError.isEmpty()
                                ? QStringLiteral("The work was undone: a part of it failed")
                                : m_db.m_lostError;
        Undo();
        throw DbError(why);
    }
    m_db.Control(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    m_db.m_savepoints.pop_back();
    m_done = true;
}

bool Savepoint::Undo()
{
    // Undoing a second time answers whether the unit still holds no lost error.
    if (m_done)
        return m_db.m_lostError.isEmpty();
    m_done = true;
    // The unit around was ended already (its commit failed, or a
    // rollback went past this savepoint): nothing is left to undo.
    if (m_db.m_savepoints.empty() || m_db.m_depth == 0)
        return false;
    const Database::OpenSavepoint mark = m_db.m_savepoints.back();
    m_db.m_savepoints.pop_back();
    // SQLite, once it gave the transaction up, holds no savepoint either.
    if (m_db.m_config.engine == Engine::Sqlite && m_db.TransactionLost()) {
        if (m_db.m_lostError.isEmpty())
            m_db.m_lostError = QStringLiteral("The work was undone: the database gave it up");
        return false;
    }
    try {
        m_db.Control(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
        m_db.Control(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    } catch (const DbError& e) {
        if (m_db.m_lostError.isEmpty())
            m_db.m_lostError = e.description();
        return false;
    }
    // The unit is whole again: its depth, flag and lost error return to what they were when the
    // savepoint opened.
    m_db.m_depth = mark.depth;
    m_db.m_rollbackOnly = mark.rollbackOnly;
    m_db.m_lostError.clear();
    // After-commit actions queued inside the undone part are dropped.
    m_db.m_afterCommit.resize(mark.afterCommit);
    return true;
}

QDate AsDate(const QVariant& value)
{
    return AsDateTime(value).date();
}

// Accepts Qt date types, or text that starts with an ISO date. A time is read from position 11
// with seconds, then without them, and defaults to midnight. Any other value answers a null
// QDateTime.
QDateTime AsDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return value.toDateTime();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.size() >= 10) {
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        if (date.isValid()) {
            QTime time(0, 0);
            if (text.size() > 11) {
                time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
                if (!time.isValid())
                    time = QTime::fromString(text.mid(11, 5), QStringLiteral("HH:mm"));
                if (!time.isValid())
                    time = QTime(0, 0);
            }
            return QDateTime(date, time);
        }
    }
    return {};
}

bool IsIdentifier(const QString& name)
{
    // Names that pass are put straight into SQL text elsewhere in this file, so only letters,
    // digits and underscores are accepted, with no leading digit.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace zemlo
