#pragma once
// The new laboratory of NewLab.h for the program's screen tests, dated
// 13 Dec 2026, under the names these tests use.
#include "NewLab.h"

namespace zemlo::test {

class LabTest : public testing::TestWithParam<Engine>
{
protected:
    LabTest() : m_lab(GetParam(), Options()) {}
    static db::NewDatabaseOptions Options();

    Database& db() { return m_lab.db(); }
    QString LookupFirm();
    void AddRights(const QString& user, const QStringList& modules);

    NewLab m_lab;
    ScriptedPrompter& m_prompter = m_lab.prompter();
    Session& m_session = m_lab.session();
};

} // namespace zemlo::test
