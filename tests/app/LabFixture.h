#pragma once
// A new laboratory's database on the engine under test, with the session
// a logged-in user would have.
#include "NewDatabase.h"
#include "Prompter.h"
#include "Session.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace zemlo::test {

class LabTest : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        m_tdb = std::make_unique<TestDatabase>(GetParam());
        db::NewDatabaseOptions options;
        options.adminPassword = QStringLiteral("Admin-Pass1");
        options.today = QDate(2026, 12, 13);
        db::CreateNewDatabase(db(), options);
        m_session.UserCode = QStringLiteral("Admin");
        m_session.FirmName = LookupFirm();
    }
    Database& db() { return m_tdb->db(); }
    QString LookupFirm();
    void AddRights(const QString& user, const QStringList& modules);

    ScriptedPrompter m_prompter;
    ScopedPrompter m_installed{m_prompter};
    std::unique_ptr<TestDatabase> m_tdb;
    Session m_session;
};

} // namespace zemlo::test
