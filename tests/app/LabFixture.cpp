/*
 * Gives the screen tests a new laboratory dated 13 Dec 2026, with helpers to read its firm name
 * and to grant module rights to a user.
 */
#include "LabFixture.h"

#include "DataAccess.h"

namespace zemlo::test {

db::NewDatabaseOptions LabTest::Options()
{
    db::NewDatabaseOptions options = NewLab::DefaultOptions();
    options.today = QDate(2026, 12, 13);
    return options;
}

QString LabTest::LookupFirm()
{
    return LookupText(db(), QStringLiteral("SELECT FirmName FROM Owner"));
}

void LabTest::AddRights(const QString& user, const QStringList& modules)
{
    // SNo is incremented before it is bound, so the first module gets 2, the next 3, and so on.
    int sno = 1;
    for (const QString& m : modules)
        db().Execute(
            QStringLiteral("INSERT INTO Authority (FirmName, UserCode, ModuleName, SNo, MnuType) "
                           "VALUES (?, ?, ?, ?, 0)"),
            {m_session.FirmName, user, m, ++sno});
}

} // namespace zemlo::test
