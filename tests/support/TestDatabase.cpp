/*
 * Sets up throwaway databases for tests: SQLite on every run, and PostgreSQL only when
 * ZEMLO_TEST_PG holds an address. TestPgServer reads that variable. CreatePgDatabase connects to
 * the named server as admin and creates a uniquely named empty database. TestDatabase then opens
 * its own connection to the result. Its destructor closes that connection and only then drops the
 * database. A SQLite database is a file in the object's temporary folder and goes away with that
 * folder.
 */
#include "TestDatabase.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

namespace zemlo::test {

std::optional<DatabaseConfig> TestPgServer()
{
    const QString url = qEnvironmentVariable("ZEMLO_TEST_PG");
    if (url.isEmpty())
        return std::nullopt;
    QString error;
    auto config = DatabaseConfig::FromUrl(url, &error);
    // A set but unusable address throws rather than returning nothing, so the run fails instead of
    // quietly dropping PostgreSQL.
    if (!config || config->engine != Engine::Postgres)
        throw std::runtime_error(
            ("ZEMLO_TEST_PG is not a PostgreSQL address: " + error).toStdString());
    return config;
}

std::vector<Engine> TestEngines()
{
    std::vector<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("ZEMLO_TEST_PG"))
        engines.push_back(Engine::Postgres);
    return engines;
}

std::string EngineParamName(const testing::TestParamInfo<Engine>& info)
{
    return EngineName(info.param).toStdString();
}

DatabaseConfig CreatePgDatabase()
{
    auto server = TestPgServer();
    if (!server)
        throw std::runtime_error("no PostgreSQL test server (ZEMLO_TEST_PG)");
    QString error;
    auto admin = Database::Open(*server, &error);
    if (!admin)
        throw std::runtime_error(
            ("cannot reach the PostgreSQL test server: " + error).toStdString());
    // The name joins the process id, a per-process counter and a random number, for example
    // zt_4121_0_583920. Parallel test processes sharing one server therefore do not collide, and
    // neither do repeated creations within one process.
    static QAtomicInteger<int> serial = 0;
    const QString name = QStringLiteral("zt_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(serial.fetchAndAddRelaxed(1))
                             .arg(QRandomGenerator::global()->bounded(1000000));
    // The name is formatted into the statement. It holds only the zt_ prefix, digits and
    // underscores.
    admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(name));
    DatabaseConfig config = *server;
    config.name = name;
    return config;
}

void DropPgDatabase(const QString& name)
{
    auto server = TestPgServer();
    // An empty name marks a SQLite database, which has nothing to drop here.
    if (!server || name.isEmpty())
        return;
    QString error;
    auto admin = Database::Open(*server, &error);
    if (!admin)
        return;
    try {
        admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (const DbError&) {
        // Leftovers die with the throwaway cluster.
    }
}

TestDatabase::TestDatabase(Engine engine)
{
    if (engine == Engine::Sqlite) {
        m_config.engine = Engine::Sqlite;
        m_config.sqlitePath = QDir(m_folder.path()).filePath(QStringLiteral("Data.db"));
    } else {
        m_config = CreatePgDatabase();
        m_pgName = m_config.name;
    }
    QString error;
    m_db = Database::Open(m_config, &error, /*create=*/true);
    if (!m_db)
        throw std::runtime_error(("cannot open the test database: " + error).toStdString());
}

TestDatabase::~TestDatabase()
{
    // This object's own session is closed before the drop, so none of its sessions remain on that
    // database.
    m_db.reset();
    DropPgDatabase(m_pgName);
}

QString TestDatabase::url() const
{
    // SQLite is addressed by its file path, and PostgreSQL by the config's Describe text.
    if (m_config.engine == Engine::Sqlite)
        return m_config.sqlitePath;
    return m_config.Describe();
}

std::unique_ptr<Database> TestDatabase::openAnother() const
{
    QString error;
    auto db = Database::Open(m_config, &error);
    if (!db)
        throw std::runtime_error(("cannot open a second connection: " + error).toStdString());
    return db;
}

} // namespace zemlo::test
