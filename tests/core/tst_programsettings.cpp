// Settings read from MasterList: of two rows of one name the one written
// last decides, on every engine, whatever order the engine keeps its rows in.
#include "NewLab.h"
#include "ProgramSettings.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::test;

namespace {

class SettingsOrder : public NewLabTest
{
};

} // namespace

TEST_P(SettingsOrder, TheRowWrittenLastDecides)
{
    db().Execute(QStringLiteral("DELETE FROM MasterList WHERE FldName = 'LASERPRINTING'"));
    for (const char* value : {"1", "0"})
        db().Execute(QStringLiteral("INSERT INTO MasterList (FldName, FldValue, Authority) "
                                    "VALUES ('LASERPRINTING', ?, 0)"),
                     {QLatin1String(value)});
    // Rewriting the older row moves it behind the newer one in a
    // PostgreSQL table; it is still the older row.
    db().Execute(QStringLiteral("UPDATE MasterList SET Authority = 0 "
                                "WHERE FldName = 'LASERPRINTING' AND FldValue = '1'"));
    Session s;
    LoadSettings(db(), s);
    EXPECT_EQ(s.Settings.Value(QStringLiteral("LASERPRINTING")), 0);
    EXPECT_EQ(s.ReportExtension, ".TXT");
}

ZEMLO_LAB_TEST(SettingsOrder);
