// Profiles: the `Test` row and its members saved together, an Edit that
// keeps the test screen's columns, members that are tests only.
#include "DataAccess.h"
#include "NewLab.h"
#include "TestProfiles.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using zemlo::test::Table;

namespace {

// Exercises the profile screen. A profile is a `Test` row with TestType 0, and its member tests
// are TestProfile rows under the profile's TestID, ordered by ItemOrder. SetUp builds one group,
// the tests SGOT and SGPT, and the profile LFT listing SGPT then SGOT, filling many columns of
// each `Test` row. Tests go through Load, Save with m_settings, ValidSave, MemberTests and Delete.
// They compare whole tables, the TestID counter and the prompter's messages with snapshots taken
// beforehand, including after each statement of a save is made to fail in turn.
class Profiles : public test::NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        // This is the only group, so the unfiltered lookup below returns its ID.
        db().Execute(QStringLiteral("INSERT INTO TestGroup (GroupName, GroupSNo) VALUES "
                                    "('Biochemistry', 1)"));
        m_group = LookupText(db(), QStringLiteral("SELECT GroupID FROM TestGroup")).toLongLong();
        // The third value is TestType: 1 for the two tests and 0 for the LFT profile.
        const char* tests[][3] = {{"11", "SGOT", "1"}, {"12", "SGPT", "1"}, {"20", "LFT", "0"}};
        // Every row fills columns such as DeptID, KitID, PCode and SpecialReport with set values,
        // so an Edit that overwrote one of them would show in AnEditKeepsEveryColumnItDoesNotOwn.
        for (const auto& t : tests)
            db().Execute(QStringLiteral("INSERT INTO Test (DeptID, TestID, TestCode, TestName, "
                                        "TestInitial, TestSno, CompID, Rate, ResultPass, "
                                        "ReportDays, TestType, GroupID, PrintRefValue, "
                                        "PrintSeprate, SpecialReport, PCode, GroupName, "
                                        "PrintProfileName, KitID) VALUES ('D001', ?, ?, ?, ?, "
                                        "4, 0, 150, 'pass', 1, ?, ?, 'Yes', 'No', 'lft.rtf', "
                                        "'{\\rtf1 x}', 'Biochemistry', 'No', 7)"),
                         {QString::fromUtf8(t[0]).toInt(), QString::fromUtf8(t[1]),
                          QString::fromUtf8(t[1]) + QStringLiteral(" name"),
                          QString::fromUtf8(t[1]), QString::fromUtf8(t[2]).toInt(), m_group});
        // ItemOrder puts SGPT (12) first and SGOT (11) second, the reverse of TestID order, so
        // Load must order members by ItemOrder.
        db().Execute(QStringLiteral("INSERT INTO TestProfile (TestID, GroupID, ItemOrder, "
                                    "TestProfileItemID) VALUES (20, ?, 1, 12), (20, ?, 2, 11)"),
                     {m_group, m_group});
    }

    // The members carry only a TestID; their other fields stay empty.
    ProfileEntry NewProfile()
    {
        ProfileEntry p;
        p.testCode = QStringLiteral("KFT");
        p.testName = QStringLiteral("Kidney Function");
        p.groupId = m_group;
        p.rate = 400;
        p.members = {{11, {}, {}}, {12, {}, {}}};
        return p;
    }

    // Passes m_settings, which TheTypeIsRequiredOnlyWithBothCutSettings changes before each check.
    SaveResult Save(ProfileEntry& p) { return TestProfiles::Save(db(), prompter(), p, m_settings); }

    Table Stored() { return Rows(QStringLiteral("SELECT * FROM Test ORDER BY TestID")); }
    Table Members()
    {
        return Rows(
            QStringLiteral("SELECT TestID, GroupID, ItemOrder, TestProfileItemID FROM TestProfile "
                           "ORDER BY TestID, ItemOrder"));
    }
    // The value is the TestID the next new profile is expected to take; a save that draws it
    // raises the value by one.
    QString Counter()
    {
        return LookupText(db(), QStringLiteral("SELECT CounterValue FROM CounterProfile "
                                               "WHERE CounterName = 'TestID'"));
    }

    qint64 m_group = 0;
    SettingsValues m_settings;
};

} // namespace

TEST_P(Profiles, LoadAndMembersInTheirOrder)
{
    // The code is given in lower case with a leading blank, and LFT is still found.
    const auto p = TestProfiles::Load(db(), QStringLiteral(" lft"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->testId, 20);
    ASSERT_EQ(p->members.size(), 2u);
    EXPECT_EQ(p->members[0].testCode, "SGPT");
    EXPECT_EQ(p->members[1].testCode, "SGOT");
    // A test is no profile.
    EXPECT_FALSE(TestProfiles::Load(db(), QStringLiteral("SGOT")));
    EXPECT_TRUE(TestProfiles::MemberTests(db(), 11).empty());
}

// A new profile draws its TestID inside the save and writes its members in
// the order entered.
TEST_P(Profiles, ANewProfileIsWrittenWithItsMembers)
{
    // Read before the save, because the new profile must receive exactly this number.
    const QString next = Counter();
    ProfileEntry p = NewProfile();
    ASSERT_TRUE(Save(p).saved);
    EXPECT_EQ(QString::number(p.testId), next);
    EXPECT_EQ(Counter().toLongLong(), next.toLongLong() + 1);
    const auto loaded = TestProfiles::Load(db(), QStringLiteral("kft"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->testName, "Kidney Function");
    EXPECT_EQ(TestProfiles::MemberTests(db(), p.testId).size(), 2u);
    // TestType 0 is what lets Load find the row again as a profile.
    EXPECT_EQ(
        LookupText(db(), QStringLiteral("SELECT TestType FROM Test WHERE TestID = ?"), {p.testId}),
        "0");
}

// The profile screen owns a few columns of the `Test` row; an Edit save
// leaves every other stored column as it was.
TEST_P(Profiles, AnEditKeepsEveryColumnItDoesNotOwn)
{
    // These columns are not set by the profile screen; ResultFail was never given a value in SetUp
    // and must stay as it was.
    const QString unowned = QStringLiteral(
        "SELECT DeptID, TestSno, ResultPass, ResultFail, PrintRefValue, SpecialReport, PCode, "
        "GroupName, KitID FROM Test WHERE TestID = 20");
    const Table before = Rows(unowned);
    ProfileEntry p = *TestProfiles::Load(db(), QStringLiteral("LFT"));
    p.testName = QStringLiteral("Liver Panel");
    p.rate = 650;
    // Cutting the members to SGOT alone replaces the member rows: only 11 remains, at ItemOrder 1.
    p.members = {{11, {}, {}}};
    ASSERT_TRUE(Save(p).saved);
    EXPECT_EQ(Rows(unowned), before);
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestName, Rate FROM Test WHERE TestID = 20")),
              (Table{{"Liver Panel", "650"}}));
    EXPECT_EQ(Members(), (Table{{"20", QString::number(m_group), "1", "11"}}));
    // Three rows show that the edit updated row 20 instead of adding a new one.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Test")), (Table{{"3"}}));
}

// Refusals, in both modes: nothing is written and the operator is told.
TEST_P(Profiles, RefusedSavesWriteNothing)
{
    struct Case
    {
        const char* name;
        bool editing;
        std::vector<ProfileMember> members;
        const char* code;
        const char* message;
    };
    // "sgot" and "SGPT " collide with tests' codes once trimmed and compared without case. Member
    // 99 has no `Test` row, and 20 is LFT itself, which cannot be listed because it is a profile.
    const Case cases[] = {
        {"new without members", false, {}, "KFT", "Fill atleast one Testcode "},
        {"edit without members", true, {}, "LFT", "Fill atleast one Testcode "},
        {"new listing a profile",
         false,
         {{11, {}, {}}, {20, {}, {}}},
         "KFT",
         "LFT is a profile: a profile lists tests only"},
        {"edit listing a profile",
         true,
         {{20, {}, {}}},
         "LFT",
         "LFT is a profile: a profile lists tests only"},
        {"a member twice", false, {{11, {}, {}}, {11, {}, {}}}, "KFT", "Test all ready Added"},
        {"an unknown member", false, {{99, {}, {}}}, "KFT", "Testcode not found"},
        {"new with a test's code",
         false,
         {{11, {}, {}}},
         "sgot",
         "Profile Code exist in test Profile try another Profile Code"},
        {"edit to a test's code",
         true,
         {{11, {}, {}}},
         "SGPT ",
         "Profile Code exist in test Profile try another Profile Code"},
    };
    // Taken once, because every refusal must leave the tests, the members and the counter exactly
    // as they were; a refused new profile must not draw a TestID either.
    const Table tests = Stored(), members = Members();
    const QString counter = Counter();
    for (const Case& c : cases) {
        prompter().clear();
        // Edit cases start from the stored LFT with its TestID; new cases start from NewProfile.
        ProfileEntry p =
            c.editing ? *TestProfiles::Load(db(), QStringLiteral("LFT")) : NewProfile();
        p.testCode = QString::fromUtf8(c.code);
        p.members = c.members;
        // Fills each member's code from its `Test` row, which is how LFT is named in the
        // profile-member message.
        for (ProfileMember& m : p.members)
            m.testCode = LookupText(
                db(), QStringLiteral("SELECT TestCode FROM Test WHERE TestID = ?"), {m.testId});
        const SaveResult r = Save(p);
        EXPECT_FALSE(r.saved) << c.name;
        ASSERT_EQ(prompter().messages().size(), 1u) << c.name;
        EXPECT_EQ(prompter().messages().front().text, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(Stored(), tests) << c.name;
        EXPECT_EQ(Members(), members) << c.name;
        EXPECT_EQ(Counter(), counter) << c.name;
    }
}

// "Type" is asked for only when doctors' cuts go by category.
TEST_P(Profiles, TheTypeIsRequiredOnlyWithBothCutSettings)
{
    const struct
    {
        int multiCut, korvel;
        bool refused;
    } cases[] = {{0, 0, false}, {1, 0, false}, {0, 1, false}, {1, 1, true}};
    for (const auto& c : cases) {
        m_settings.Set(QStringLiteral("MULTI CUT SYSTEM"), c.multiCut);
        m_settings.Set(QStringLiteral("KORVEL SETTING"), c.korvel);
        // ValidSave only checks and returns the problem, if there is one; nothing is written.
        const auto problem = TestProfiles::ValidSave(db(), NewProfile(), m_settings);
        EXPECT_EQ(problem.has_value(), c.refused) << c.multiCut << c.korvel;
        if (problem) {
            EXPECT_EQ(problem->message, "Please Fill Test Type");
        }
    }
}

// A new and an edited profile, failing at each statement in turn: the
// tests, the members and the counter stay as they were.
TEST_P(Profiles, ASaveFailingAtAnyStatementChangesNothing)
{
    for (const bool editing : {false, true}) {
        // Taken afresh on each pass, so the edit pass compares against whatever the new-profile
        // pass left stored.
        const Table tests = Stored(), members = Members();
        const QString counter = Counter();
        const auto save = [&] {
            ProfileEntry p =
                editing ? *TestProfiles::Load(db(), QStringLiteral("LFT")) : NewProfile();
            p.testName = QStringLiteral("Changed");
            p.members = {{12, {}, {}}};
            return Save(p).saved;
        };
        const int statements = test::FailEachStatementInTurn(db(), save, [&](int n) {
            EXPECT_EQ(Stored(), tests) << editing << " statement " << n;
            EXPECT_EQ(Members(), members) << editing << " statement " << n;
            EXPECT_EQ(Counter(), counter) << editing << " statement " << n;
        });
        // The count of statements failed in turn must reach four in both modes.
        EXPECT_GE(statements, 4) << editing;
    }
}

// A delete takes the profile's row and its members together, by the key it
// was loaded with; a test is not deleted as a profile.
TEST_P(Profiles, ADeleteTakesTheProfileAndItsMembersTogether)
{
    const Table tests = Stored(), members = Members();
    // 11 is SGOT, a test, so Delete refuses and the table stays as it was.
    EXPECT_FALSE(TestProfiles::Delete(db(), prompter(), 11).saved);
    EXPECT_EQ(Stored(), tests);
    const auto remove = [&] { return TestProfiles::Delete(db(), prompter(), 20).saved; };
    test::FailEachStatementInTurn(db(), remove, [&](int n) {
        EXPECT_EQ(Stored(), tests) << n;
        EXPECT_EQ(Members(), members) << n;
    });
    // Once the delete goes through, only the two tests remain and no member rows are left.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestID FROM Test ORDER BY TestID")),
              (Table{{"11"}, {"12"}}));
    EXPECT_TRUE(Members().empty());
}

// A centre's rate list names a profile by its code, and a booking at that
// centre looks the code up there: renaming the profile renames it in the
// lists, and deleting the profile takes it out of them.
TEST_P(Profiles, CentreRateListsFollowTheProfile)
{
    // Each CentreRate row carries its own copy of the code and name; the SGOT row must come
    // through every save unchanged.
    db().Execute(QStringLiteral("INSERT INTO CentreRate (CentreCode, TestID, TestCode, TestName, "
                                "Rate) VALUES ('OWN', 20, 'LFT', 'LFT name', 300), "
                                "('OWN', 11, 'SGOT', 'SGOT name', 90)"));
    const auto rates = [&] {
        return Rows(QStringLiteral("SELECT CentreCode, TestID, TestCode, TestName, Rate FROM "
                                   "CentreRate ORDER BY TestID"));
    };
    const Table before = rates();
    const ProfileEntry loaded = *TestProfiles::Load(db(), QStringLiteral("LFT"));
    // The rename changes both the code and a name containing an apostrophe, and every failed run
    // must leave the rate list untouched.
    test::FailEachStatementInTurn(
        db(),
        [&] {
            ProfileEntry p = loaded;
            p.testCode = QStringLiteral("LIVER");
            p.testName = QStringLiteral("Liver's Panel");
            return Save(p).saved;
        },
        [&](int n) { EXPECT_EQ(rates(), before) << n; });
    // The new code and name are copied into LFT's rate row with the apostrophe stored as a
    // backtick. The rate of 300 and the SGOT row stay as they were.
    EXPECT_EQ(rates(), (Table{{"OWN", "11", "SGOT", "SGOT name", "90"},
                              {"OWN", "20", "LIVER", "Liver`s Panel", "300"}}));

    ASSERT_TRUE(TestProfiles::Delete(db(), prompter(), 20).saved);
    EXPECT_EQ(rates(), (Table{{"OWN", "11", "SGOT", "SGOT name", "90"}}));
}

// A new profile is numbered among the tests, as a new test is: a number a
// test was stored under outside the counter is skipped, never shared.
TEST_P(Profiles, ANewProfileSkipsANumberATestHolds)
{
    const qint64 next = static_cast<qint64>(Counter().toDouble());
    // Takes the number the counter would give next by an insert that does not go through the
    // counter.
    db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestType) VALUES "
                                "(?, 'ESR', 'ESR', 1)"),
                 {next});
    ProfileEntry p = NewProfile();
    ASSERT_TRUE(Save(p).saved) << prompter().texts().join('|').toStdString();
    // The save passes over the taken number, leaving ESR's row as it was and storing KFT with its
    // two members under another TestID.
    EXPECT_NE(p.testId, next);
    EXPECT_EQ(Rows("SELECT TestCode FROM Test WHERE TestID = ?", {next}), (Table{{"ESR"}}));
    EXPECT_EQ(Rows("SELECT TestCode FROM Test WHERE TestID = ?", {p.testId}), (Table{{"KFT"}}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TestProfile WHERE TestID = ?", {p.testId}),
              (Table{{"2"}}));
}

ZEMLO_LAB_TEST(Profiles);
