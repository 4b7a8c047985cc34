/*
 * Keeps the TestGroup table and the TestSno order of one group's tests. Load and TestsOf fill rows
 * that also hold their loaded values; the screen edits these vectors in place, reordering tests
 * with MoveUp, MoveDown and Renumber. UpdateList checks every group row with ValidList before any
 * write, then in one RunSave writes only rows that changed or were added, plus the tests whose
 * position changed. AddGroup and DeleteGroup each check against the stored table inside their own
 * save. Maintain is separate upkeep with its own Transaction, committed directly rather than
 * through RunSave.
 */
#include "TestGroups.h"

#include "RecordWriter.h"

#include <QSet>
#include <utility>

namespace zemlo::catalogue {

namespace {

const QString kGroupExists = QStringLiteral("Group All ready Exist");
const QString kSerialExists = QStringLiteral("GroupNo All ready Exist");
const QString kBlank = QStringLiteral("Blank Field Not Excepted");

// Key for comparing group names: " Blood " and "BLOOD" give the same key.
QString NameKey(const QString& name)
{
    return name.trimmed().toUpper();
}

// Problems of the group list point at the grid control as a whole rather than at one cell.
FieldProblem GridProblem(const QString& message)
{
    return {QStringLiteral("Grd_TestGroup"), message, MessageIcon::Information};
}

} // namespace

std::vector<GroupRow> TestGroups::Load(const Database& db)
{
    QSqlQuery q = db.Exec(QStringLiteral(
        "SELECT GroupID, GroupSNo, GroupName FROM TestGroup ORDER BY GroupSNo, GroupID"));
    std::vector<GroupRow> out;
    while (q.next()) {
        // The loaded copy starts equal to the current values, so changed() is false until the
        // screen edits the row.
        const int sno = q.value(1).toInt();
        const QString name = q.value(2).toString();
        out.push_back({q.value(0).toLongLong(), sno, name, sno, name});
    }
    return out;
}

std::vector<GroupTest> TestGroups::TestsOf(const Database& db, qint64 groupId)
{
    // TestID breaks ties, so two tests stored with the same TestSno keep a fixed order.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT TestID, TestCode, TestName, TestSno FROM Test "
                                         "WHERE GroupID = ? ORDER BY TestSno, TestID"),
                          {groupId});
    std::vector<GroupTest> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), 0, q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toInt()});
    // Renumbering right after the read means a group stored as 2, 5, 9 shows 1, 2, 3 and all three
    // count as changed, while one stored as 1, 2, 3 has nothing to write.
    Renumber(out);
    return out;
}

void TestGroups::Renumber(std::vector<GroupTest>& tests)
{
    // Numbers follow vector position from 1 whatever the earlier values were.
    int sno = 0;
    for (GroupTest& t : tests)
        t.testSno = ++sno;
}

bool TestGroups::MoveUp(std::vector<GroupTest>& tests, int row)
{
    // Row 0 has nothing above it and rows past the end are refused; in a list of three, MoveUp
    // accepts rows 1 and 2 only.
    if (row <= 0 || row >= static_cast<int>(tests.size()))
        return false;
    // The swap alone leaves the testSno values where they were; Renumber makes them match
    // positions again.
    std::swap(tests[static_cast<size_t>(row)], tests[static_cast<size_t>(row - 1)]);
    Renumber(tests);
    return true;
}

bool TestGroups::MoveDown(std::vector<GroupTest>& tests, int row)
{
    // The last row cannot go down: with three tests only rows 0 and 1 move.
    if (row < 0 || row + 1 >= static_cast<int>(tests.size()))
        return false;
    std::swap(tests[static_cast<size_t>(row)], tests[static_cast<size_t>(row + 1)]);
    Renumber(tests);
    return true;
}

std::optional<FieldProblem> TestGroups::ValidList(const std::vector<GroupRow>& groups)
{
    const auto filled = [&]() -> std::optional<FieldProblem> {
        // A new row left entirely blank is ignored; any other row needs a positive serial and a
        // non-blank name, so a new row filled halfway is refused.
        for (const GroupRow& g : groups)
            if (!(g.isNew() && g.blank()) && (g.groupSNo <= 0 || NameKey(g.groupName).isEmpty()))
                return GridProblem(kBlank);
        return std::nullopt;
    };
    const auto serialsOnce = [&]() -> std::optional<FieldProblem> {
        QSet<int> seen;
        for (const GroupRow& g : groups) {
            // Blank new rows are skipped here too, so several empty grid rows do not clash on
            // serial 0.
            if (g.isNew() && g.blank())
                continue;
            if (seen.contains(g.groupSNo))
                return GridProblem(kSerialExists);
            seen.insert(g.groupSNo);
        }
        return std::nullopt;
    };
    const auto namesOnce = [&]() -> std::optional<FieldProblem> {
        QSet<QString> seen;
        for (const GroupRow& g : groups) {
            if (g.isNew() && g.blank())
                continue;
            // Names are compared by NameKey, so "Blood" and " BLOOD " count as the same name.
            if (seen.contains(NameKey(g.groupName)))
                return GridProblem(kGroupExists);
            seen.insert(NameKey(g.groupName));
        }
        return std::nullopt;
    };
    return FirstProblem(
        {{"RowsFilled", filled}, {"SerialNumbersOnce", serialsOnce}, {"NamesOnce", namesOnce}});
}

SaveResult TestGroups::UpdateList(Database& db, Prompter& prompter,
                                  const std::vector<GroupRow>& groups,
                                  const std::vector<GroupTest>& tests)
{
    // Everything is validated before the transaction opens, so one bad row means nothing is
    // written.
    if (std::optional<FieldProblem> problem = ValidList(groups)) {
        ShowProblem(prompter, *problem);
        return {false, problem};
    }
    return RunSave(
        db, prompter,
        [&](Transaction& tx) -> std::optional<FieldProblem> {
            for (const GroupRow& g : groups) {
                // A new row has GroupID 0; left blank, it is dropped without an insert.
                if (g.isNew()) {
                    // A row put into the grid and filled in is a new group.
                    if (!g.blank())
                        RecordWriter::Insert(
                            tx, QStringLiteral("TestGroup"),
                            {{QStringLiteral("GroupSNo"), g.groupSNo},
                             {QStringLiteral("GroupName"), g.groupName.trimmed()}});
                    // The continue keeps a new row away from the update below, which would key on
                    // GroupID 0.
                    continue;
                }
                // Unchanged loaded rows cost no write.
                if (!g.changed())
                    continue;
                // Uniqueness of serials and names here rests on ValidList over the rows passed in,
                // not on a fresh read of the table.
                RecordWriter::UpdateByKey(tx, QStringLiteral("TestGroup"),
                                          {{QStringLiteral("GroupID"), g.groupId}},
                                          {{QStringLiteral("GroupSNo"), g.groupSNo},
                                           {QStringLiteral("GroupName"), g.groupName.trimmed()}});
            }
            // Only tests whose position differs from the stored TestSno are rewritten; their group
            // is not touched.
            for (const GroupTest& t : tests) {
                if (!t.changed())
                    continue;
                RecordWriter::UpdateByKey(tx, QStringLiteral("Test"),
                                          {{QStringLiteral("TestID"), t.testId}},
                                          {{QStringLiteral("TestSno"), t.testSno}});
            }
            return std::nullopt;
        },
        {[&] {
            // The "Records Updated" message is handed to RunSave alongside the write, not shown
            // directly here.
            ShowProblem(prompter,
                        {QString(), QStringLiteral("Records Updated"), MessageIcon::Information});
        }});
}

SaveResult TestGroups::AddGroup(Database& db, Prompter& prompter, int groupSNo,
                                const QString& groupName)
{
    // The name is trimmed before both the blank check and the insert, so "  " is refused.
    const QString name = groupName.trimmed();
    if (groupSNo <= 0 || name.isEmpty()) {
        const FieldProblem p{QStringLiteral("NewGroupName"), kBlank, MessageIcon::Information};
        ShowProblem(prompter, p);
        return {false, p};
    }
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        // Load reads through db inside the save; each stored group is checked for the same name
        // key first, then for the same serial, and the first clash ends the save.
        for (const GroupRow& g : Load(db)) {
            if (NameKey(g.groupName) == NameKey(name))
                return FieldProblem{QStringLiteral("NewGroupName"), kGroupExists,
                                    MessageIcon::Information};
            // A serial clash points at the serial field, a name clash at the name field.
            if (g.groupSNo == groupSNo)
                return FieldProblem{QStringLiteral("Txt_GroupSNo"), kSerialExists,
                                    MessageIcon::Information};
        }
        RecordWriter::Insert(
            tx, QStringLiteral("TestGroup"),
            {{QStringLiteral("GroupSNo"), groupSNo}, {QStringLiteral("GroupName"), name}});
        return std::nullopt;
    });
}

SaveResult TestGroups::DeleteGroup(Database& db, Prompter& prompter, const GroupRow& group)
{
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        // The count is taken inside the save; any test still pointing at the group refuses the
        // delete, and the message names the group as the row shows it.
        QSqlQuery q =
            db.Exec(QStringLiteral("SELECT COUNT(*) FROM Test WHERE GroupID = ?"), {group.groupId});
        if (q.next() && q.value(0).toLongLong() > 0)
            return GridProblem(QStringLiteral("You Can't Delete  ") + group.groupName +
                               QStringLiteral("\r\n First Delete all Test of this Group"));
        RecordWriter::DeleteByKey(tx, QStringLiteral("TestGroup"),
                                  {{QStringLiteral("GroupID"), group.groupId}});
        return std::nullopt;
    });
}

void TestGroups::Maintain(Database& db, const QString& firmName)
{
    // Commit at the end is reached only when every statement before it has returned; a DbError
    // thrown on the way leaves the function before it.
    Transaction tx(db);
    // Parameters follow their test's code; a correlated update runs the
    // same on both engines.
    db.Execute(QStringLiteral(
        "UPDATE TestItem SET TestCode = (SELECT Test.TestCode FROM Test WHERE Test.TestID = "
        "TestItem.TestID) WHERE EXISTS (SELECT 1 FROM Test WHERE Test.TestID = TestItem.TestID "
        "AND (TestItem.TestCode IS NULL OR TestItem.TestCode <> Test.TestCode))"));
    // The centre code is compared without case, so a stored "lab" is renamed rather than joined by
    // a second row.
    QSqlQuery lab =
        db.Exec(QStringLiteral("SELECT COUNT(*) FROM Centre WHERE UPPER(CentreCode) = 'LAB'"));
    if (lab.next() && lab.value(0).toLongLong() > 0)
        db.Execute(
            QStringLiteral("UPDATE Centre SET CentreName = ? WHERE UPPER(CentreCode) = 'LAB'"),
            {firmName});
    else
        RecordWriter::Insert(tx, QStringLiteral("Centre"),
                             {{QStringLiteral("CentreCode"), QStringLiteral("LAB")},
                              {QStringLiteral("CentreName"), firmName},
                              {QStringLiteral("Centretype"), 0}});
    tx.Commit();
}

} // namespace zemlo::catalogue
