#pragma once
// Databases for tests: every test gets a fresh one, on SQLite always and on
// PostgreSQL when the test cluster is up (ZEMLO_TEST_PG holds its address,
// e.g. postgresql://postgres@127.0.0.1:55432/postgres). Once that variable
// is set, a PostgreSQL failure fails the test; it never skips.

#include "Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zemlo::test {

std::vector<Engine> TestEngines();
// For INSTANTIATE_TEST_SUITE_P: names the case "sqlite" or "postgres".
std::string EngineParamName(const testing::TestParamInfo<Engine>& info);

// A fresh, empty database of one engine, dropped again at the end.
class TestDatabase
{
public:
    explicit TestDatabase(Engine engine);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Database& db() { return *m_db; }
    const DatabaseConfig& config() const { return m_config; }
    // An address `zemlo --database` accepts for the same database.
    QString url() const;
    // A second, independent connection to the same database.
    std::unique_ptr<Database> openAnother() const;
    const QTemporaryDir& folder() const { return m_folder; }

private:
    QTemporaryDir m_folder;
    DatabaseConfig m_config;
    QString m_pgName;
    std::unique_ptr<Database> m_db;
};

// The PostgreSQL server of the test run, or nothing.
std::optional<DatabaseConfig> TestPgServer();
// Makes an empty PostgreSQL database on the test server and answers its
// config; `DropPgDatabase` removes it.
DatabaseConfig CreatePgDatabase();
void DropPgDatabase(const QString& name);

} // namespace zemlo::test
