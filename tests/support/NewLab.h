#pragma once
// The one laboratory fixture for tests: a fresh installation home, the real
// schema and day-one rows of a new laboratory on the engine under test,
// the session of the logged-in "Admin", and a scripted prompter that
// records every message and answers questions from a script.
//
//   class DoctorSave : public zemlo::test::NewLabTest {};
//   TEST_P(DoctorSave, AFailureHalfWayChangesNothing) {
//       const Table before = Rows("SELECT * FROM Doctor");
//       FailEachStatementInTurn(db(), [&] { return SaveDoctor(db(), entry); },
//                               [&](int n) { EXPECT_EQ(Rows("SELECT * FROM Doctor"), before) << n;
//                               });
//   }
//   ZEMLO_LAB_TEST(DoctorSave);
//
// Tests never make up tables named like the laboratory's tables or views:
// they write into the real ones.

#include "Database.h"
#include "NewDatabase.h"
#include "Paths.h"
#include "Prompter.h"
#include "Session.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

namespace zemlo::test {

using Table = std::vector<QStringList>;

// A new laboratory on one engine; installs its prompter while it lives.
class NewLab
{
public:
    explicit NewLab(Engine engine, const db::NewDatabaseOptions& options = DefaultOptions());
    ~NewLab();
    NewLab(const NewLab&) = delete;
    NewLab& operator=(const NewLab&) = delete;

    static db::NewDatabaseOptions DefaultOptions(); // Admin's password "Admin-Pass1"

    Database& db() { return m_tdb.db(); }
    TestDatabase& testDatabase() { return m_tdb; }
    const PathValues& paths() const { return m_paths; }
    Session& session() { return m_session; }
    ScriptedPrompter& prompter() { return m_prompter; }

    // The rows of a query as texts (ValueText of each value).
    Table Rows(const QString& sql, const QVariantList& params = {});

private:
    QTemporaryDir m_home;
    PathValues m_paths;
    TestDatabase m_tdb;
    Session m_session;
    ScriptedPrompter m_prompter;
    ScopedPrompter m_installed{m_prompter};
};

// A test of every engine on a new laboratory.
class NewLabTest : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override { m_lab = std::make_unique<NewLab>(GetParam()); }
    void TearDown() override { m_lab.reset(); }

    NewLab& lab() { return *m_lab; }
    Database& db() { return m_lab->db(); }
    Session& session() { return m_lab->session(); }
    ScriptedPrompter& prompter() { return m_lab->prompter(); }
    const PathValues& paths() const { return m_lab->paths(); }
    Table Rows(const QString& sql, const QVariantList& params = {})
    {
        return m_lab->Rows(sql, params);
    }

private:
    std::unique_ptr<NewLab> m_lab;
};

// Shows that a save failing half-way changes nothing: runs `save` with its
// 1st statement failing, then its 2nd, and so on, calling `unchanged(n)`
// after each failing run to check the stored data, until a run reaches the
// end without meeting the failure. `save` answers whether it saved (a
// DbError it lets through counts as not saved); a run that meets the
// failure and still answers true fails the test. Answers the number of
// statements the save runs.
int FailEachStatementInTurn(Database& db, const std::function<bool()>& save,
                            const std::function<void(int n)>& unchanged);

} // namespace zemlo::test

// Instantiates a suite for every test engine.
#define ZEMLO_LAB_TEST(Suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, testing::ValuesIn(zemlo::test::TestEngines()),        \
                             zemlo::test::EngineParamName)
