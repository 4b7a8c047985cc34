#pragma once
// Test groups (the report sections) and the order of the tests inside a
// group. Reports sort by TestGroup.GroupSNo, then Test.TestSno.
//
//   std::vector<GroupRow> groups = TestGroups::Load(db);
//   std::vector<GroupTest> tests = TestGroups::TestsOf(db, groups[0].groupId);
//   TestGroups::MoveDown(tests, 0);          // renumbers TestSno 1, 2, 3, ...
//   TestGroups::UpdateList(db, prompter, groups, tests);
//
// "&UpdateList" checks every row before writing any, writes only the rows
// that differ from what is stored (and adds the rows put into the grid and
// filled in), all in one transaction, and says "Records Updated" only once
// that committed.

#include "Database.h"
#include "SaveRun.h"

#include <vector>

namespace zemlo::catalogue {

struct GroupRow
{
    qint64 groupId = 0; // the key it was loaded with
    int groupSNo = 0;
    QString groupName;
    // As loaded: a row is written only when this screen changed it.
    int loadedSNo = 0;
    QString loadedName;

    bool changed() const { return groupSNo != loadedSNo || groupName != loadedName; }
    // A row put into the grid and not stored yet (GroupID 0).
    bool isNew() const { return groupId == 0; }
    bool blank() const { return groupSNo <= 0 && groupName.trimmed().isEmpty(); }
};

struct GroupTest
{
    qint64 testId = 0; // the key it was loaded with
    int testSno = 0;   // its place in the list
    QString testCode;
    QString testName;
    int loadedSno = 0; // as stored when loaded

    bool changed() const { return testSno != loadedSno; }
};

class TestGroups final
{
public:
    TestGroups() = delete;

    // Every group in report order (GroupSNo).
    static std::vector<GroupRow> Load(const Database& db);
    // The tests of a group in their order (TestSno), numbered 1, 2, 3, ...
    // in that order as the group screen shows them.
    static std::vector<GroupTest> TestsOf(const Database& db, qint64 groupId);

    // Moves a test one place up or down (not past the ends) and numbers the
    // list 1, 2, 3, ... again; answers whether it moved.
    static bool MoveUp(std::vector<GroupTest>& tests, int row);
    static bool MoveDown(std::vector<GroupTest>& tests, int row);
    static void Renumber(std::vector<GroupTest>& tests);

    // Every row checked: a name and a serial number, neither used by
    // another row (names without case and surrounding blanks).
    static std::optional<FieldProblem> ValidList(const std::vector<GroupRow>& groups);

    // Writes the changed group rows and the changed TestSno of `tests` in
    // one transaction, then "Records Updated".
    static SaveResult UpdateList(Database& db, Prompter& prompter,
                                 const std::vector<GroupRow>& groups,
                                 const std::vector<GroupTest>& tests);

    // "&Add New Group": a new group with a serial number and a name that no
    // group has; the database numbers it.
    static SaveResult AddGroup(Database& db, Prompter& prompter, int groupSNo,
                               const QString& groupName);

    // Deletes the group loaded as `group`, refused while a test belongs to it.
    static SaveResult DeleteGroup(Database& db, Prompter& prompter, const GroupRow& group);

    // The upkeep run whenever a group with tests is selected, in one
    // transaction: every parameter carries its test's code again, and the
    // laboratory's own centre "LAB" exists under the firm's name (created
    // as a centre without a rate list of its own). Throws DbError.
    static void Maintain(Database& db, const QString& firmName);
};

} // namespace zemlo::catalogue
