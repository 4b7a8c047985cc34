// Program settings: how stored texts load, and what the settings screen's
// save writes back.
#include "DataAccess.h"
#include "LabFixture.h"
#include "ProgramSettings.h"

using namespace zemlo;

// Settings tests with a helper that writes one stored row per name; the suite runs once per engine
// listed by test::TestEngines().
class Settings : public test::LabTest
{
protected:
    // Leaves exactly one row for the name, so a key read back can only come from the value given
    // here; authority defaults to 0.
    void SetRow(const QString& name, const QString& value, int authority = 0)
    {
        db().Execute(QStringLiteral("DELETE FROM MasterList WHERE FldName = ?"), {name});
        db().Execute(QStringLiteral(
                         "INSERT INTO MasterList (FldName, FldValue, Authority) VALUES (?, ?, ?)"),
                     {name, value, authority});
    }
};

TEST_P(Settings, LeadingNumberRuleAndLastRowWins)
{
    // Each stored text and the number expected from it: " 1" and "1.0" give 1, "yes" and "" give
    // 0, and "2" stays 2.
    const struct
    {
        const char* key;
        const char* value;
        int expected;
    } cases[] = {
        {"PRINTREFVALUES", " 1", 1}, {"FILL AUTO PAID", "1.0", 1}, {"USE AUTO CR NO", "yes", 0},
        {"BULK SMS", "", 0},         {"HIDE MENU", "2", 2},
    };
    for (const auto& c : cases)
        SetRow(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
    SetRow(QStringLiteral("LASERPRINTING"), QStringLiteral("1"));
    // Inserted without SetRow's delete, so LASERPRINTING now has two rows; the later '0' is
    // expected to win, which also leaves the report extension at .TXT.
    db().Execute(QStringLiteral(
        "INSERT INTO MasterList (FldName, FldValue, Authority) VALUES ('LASERPRINTING', '0', 0)"));
    // A name outside the settings list, expected to read back as 0.
    SetRow(QStringLiteral("not a setting"), QStringLiteral("1"));

    Session session;
    LoadSettings(db(), session);
    for (const auto& c : cases)
        EXPECT_EQ(session.Settings.Value(QString::fromLatin1(c.key)), c.expected) << c.key;
    EXPECT_FALSE(session.Settings.On(QStringLiteral("LASERPRINTING")));
    EXPECT_EQ(session.ReportExtension, ".TXT");
    EXPECT_EQ(session.Settings.Value(QStringLiteral("not a setting")), 0);
}

TEST_P(Settings, SavingWithNothingTickedTurnsEveryListedSettingOff)
{
    // Every listed setting starts on, stored and in the session.
    db().Execute(QStringLiteral("UPDATE MasterList SET FldValue = '1' WHERE Authority = 1"));
    // Loading the session first means both the form and the session start with every Authority 1
    // setting on.
    LoadSettings(db(), m_session);
    SettingsForm form = LoadSettingsForm(db());
    // Without this check, an empty list would let both loops pass without testing anything.
    ASSERT_FALSE(form.lines.isEmpty()) << "a new laboratory lists its settings";
    for (SettingLine& line : form.lines) {
        ASSERT_TRUE(line.ticked) << line.name.toStdString();
        ASSERT_TRUE(m_session.Settings.On(line.name)) << line.name.toStdString();
        // With every line unticked, the save must turn each setting off in both the table and
        // m_session.
        line.ticked = false;
    }
    // These two fields are set to check that they survive a save and reload unchanged.
    form.regType = QStringLiteral("M");
    form.dateFormat = QStringLiteral("dd/MM/yyyy");
    SaveSettingsForm(db(), form, m_session);

    const SettingsForm back = LoadSettingsForm(db());
    // The save must neither add nor drop listed settings.
    ASSERT_EQ(back.lines.size(), form.lines.size());
    for (const SettingLine& line : back.lines) {
        EXPECT_FALSE(line.ticked) << line.name.toStdString();
        EXPECT_FALSE(m_session.Settings.On(line.name)) << line.name.toStdString();
    }
    EXPECT_EQ(back.regType, "M");
    EXPECT_EQ(back.dateFormat, "dd/MM/yyyy");
}

TEST_P(Settings, UnreadableValueGetsItsDefaultRowAndStaysOff)
{
    // Neither "maybe" nor "x" begins with a number.
    SetRow(QStringLiteral("MULTI CUT SYSTEM"), QStringLiteral("maybe"));
    SetRow(QStringLiteral("SHOW TOOLBAR"), QStringLiteral("x"));
    // The session holds 1 here, although the stored text cannot be read; the save is expected to
    // leave this value as it is.
    m_session.Settings.Set(QStringLiteral("SHOW TOOLBAR"), 1);
    SettingsForm form = LoadSettingsForm(db());
    SaveSettingsForm(db(), form, m_session);

    EXPECT_FALSE(m_session.Settings.On(QStringLiteral("MULTI CUT SYSTEM")));
    EXPECT_TRUE(m_session.Settings.On(QStringLiteral("SHOW TOOLBAR")))
        << "keeps its value on other text";
    // The unreadable MULTI CUT SYSTEM text is expected to be rewritten as '1' in the table, while
    // the session keeps it off.
    EXPECT_TRUE(RecordExists(
        db(), QStringLiteral("SELECT * FROM MasterList WHERE FldName = 'MULTI CUT SYSTEM' AND "
                             "FldValue = '1'")));
}

INSTANTIATE_TEST_SUITE_P(Engines, Settings, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);
