#pragma once
// Profiles: a bookable bundle of tests under one code and price, stored as
// a `Test` row with TestType 0 that owns its `TestProfile` member rows.
//
//   ProfileEntry p = TestProfiles::Load(db, "LFT").value_or(ProfileEntry{});
//   p.members = {{idOfSgot}, {idOfSgpt}};
//   const SaveResult r = TestProfiles::Save(db, prompter, p, session.Settings);
//
// A save writes the `Test` row and every member row in one transaction and
// draws a new profile's TestID inside it. An Edit save changes only the
// columns the profile screen owns: the test screen's columns (DeptID,
// TestSno, ResultPass, PrintRefValue, SpecialReport, PCode, KitID) keep
// what is stored.

#include "Database.h"
#include "SaveRun.h"
#include "Session.h"

#include <optional>
#include <variant>
#include <vector>

namespace zemlo::catalogue {

struct ProfileMember
{
    qint64 testId = 0;
    QString testCode; // as stored; filled by Load and MemberTests
    QString testName;
};

struct ProfileEntry
{
    // The key the profile was loaded with; 0 for a new profile.
    qint64 testId = 0;
    QString testCode;
    QString testInitial;
    QString testName;
    qint64 groupId = 0;
    double rate = 0;
    int reportDays = 0;
    QString compCategory; // "Type"
    qint64 compId = 0;
    QString printSeprate = QStringLiteral("No");
    QString printProfileName = QStringLiteral("No");
    std::vector<ProfileMember> members; // in their order; ItemOrder is 1, 2, 3, ...

    bool editing() const { return testId != 0; }
};

class TestProfiles final
{
public:
    TestProfiles() = delete;

    // The profile whose code is `code` (compared without case); nothing when
    // no `Test` row with TestType 0 has it.
    static std::optional<ProfileEntry> Load(const Database& db, const QString& code);

    // The plain test (TestType 1) whose code is `code`, read as a profile
    // entry in editing mode: saving it turns that test into a profile under
    // its own TestID. Nothing when no plain test has the code.
    static std::optional<ProfileEntry> LoadTest(const Database& db, const QString& code);

    // The member the grid's code names: a plain test, found without case;
    // otherwise the problem to show ("Testcode not found" for an unknown
    // code, a refusal for a profile's code).
    static std::variant<ProfileMember, FieldProblem> MemberOfCode(const Database& db,
                                                                  const QString& code);

    // The group a name stands for, compared without case: 0 for an empty
    // name, -1 for a name no group has (refused by ValidSave as not listed).
    static qint64 GroupIdOf(const Database& db, const QString& groupName);
    // The compliment class of a category; 0 for an empty or unknown one.
    static qint64 CompIdOf(const Database& db, const QString& category);

    // The profile listing's query for the renderer: the stored profile
    // `code` with its members, the code bound as a named value.
    static QString PrintQuery(const QString& code);
    // Whether the stored profile `code` has member rows to print.
    static bool HasPrintRows(const Database& db, const QString& code);

    // The member tests of a profile in their order; empty for a test or an
    // unknown id.
    static std::vector<ProfileMember> MemberTests(const Database& db, qint64 profileId);

    // The checks before anything is written, first failure wins.
    static std::optional<FieldProblem> ValidSave(const Database& db, const ProfileEntry& entry,
                                                 const SettingsValues& settings);

    // The writing inside the caller's transaction: the code checked
    // against other tests and profiles, every member checked to be a test,
    // a new profile's TestID drawn, the `Test` row and its members written.
    // Answers a problem that refuses the save; sets entry.testId on success.
    static std::optional<FieldProblem> Write(Transaction& tx, ProfileEntry& entry);

    // ValidSave, then Write through RunSave. A new profile keeps its drawn
    // TestID only when the save committed.
    static SaveResult Save(Database& db, Prompter& prompter, ProfileEntry& entry,
                           const SettingsValues& settings);

    // Deletes the profile loaded as `profileId`: its `Test` row and its
    // members, in one transaction. A test that is no profile is refused.
    static SaveResult Delete(Database& db, Prompter& prompter, qint64 profileId);
};

} // namespace zemlo::catalogue
