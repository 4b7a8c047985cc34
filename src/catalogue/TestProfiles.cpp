/*
 * Loads, checks, saves and deletes profiles: Test rows of type 0 whose member tests (type 1) are
 * listed in TestProfile by ItemOrder. Save shows the first problem ValidSave finds, then runs
 * Write through RunSave in one transaction. Write re-reads each member's type, refuses a code
 * another row holds, draws a TestID for a new profile and replaces the whole member list. Delete
 * removes the profile row with its member and centre-rate rows together.
 */
#include "TestProfiles.h"

#include "Counters.h"
#include "RecordWriter.h"
#include "SchemaDef.h"
#include "TestRecord.h"

#include <QSet>

namespace zemlo::catalogue {

namespace {

const QString kTest = QStringLiteral("Test");
// The TestType values stored in Test: 1 for a test, 0 for a profile.
constexpr int kTestType = 1;
constexpr int kProfileType = 0;

// Empty is accepted, so an unset print flag passes the profile checks.
bool IsYesNo(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("Yes") || text == QLatin1String("No");
}

FieldProblem Problem(const char* field, const QString& message,
                     MessageIcon icon = MessageIcon::Information)
{
    return {QLatin1String(field), message, icon};
}

// The code of a member as the operator knows it, for messages.
QString MemberName(const ProfileMember& m)
{
    // Falls back to the number when the code is empty. An example is a member row whose test is
    // gone, read through the LEFT JOIN in MemberTests.
    return m.testCode.isEmpty() ? QString::number(m.testId) : m.testCode;
}

// The `Test` row with the code and type, read as a profile entry.
std::optional<ProfileEntry> LoadOfType(const Database& db, const QString& code, int type)
{
    // The code is trimmed and upper-cased, but the stored one is only upper-cased, so a stored
    // code with blanks around it is not found. The query has no ORDER BY, so with duplicate codes
    // the row used is not fixed.
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT t.TestID, t.TestCode, t.TestInitial, t.TestName, t.GroupID, "
                       "t.Rate, t.ReportDays, t.CompID, c.CompCategory, t.PrintSeprate, "
                       "t.PrintProfileName FROM Test t LEFT JOIN Compliment c "
                       "ON c.CompID = t.CompID WHERE UPPER(t.TestCode) = ? AND t.TestType = ?"),
        {code.trimmed().toUpper(), type});
    if (!q.next())
        return std::nullopt;
    ProfileEntry p;
    p.testId = q.value(0).toLongLong();
    p.testCode = q.value(1).toString();
    p.testInitial = q.value(2).toString();
    p.testName = q.value(3).toString();
    p.groupId = q.value(4).toLongLong();
    p.rate = q.value(5).toDouble();
    p.reportDays = q.value(6).toInt();
    p.compId = q.value(7).toLongLong();
    p.compCategory = q.value(8).toString();
    p.printSeprate = q.value(9).toString();
    p.printProfileName = q.value(10).toString();
    return p;
}

} // namespace

std::optional<ProfileEntry> TestProfiles::Load(const Database& db, const QString& code)
{
    // Members are read only when a profile was found, keyed by its TestID.
    std::optional<ProfileEntry> p = LoadOfType(db, code, kProfileType);
    if (p)
        p->members = MemberTests(db, p->testId);
    return p;
}

std::optional<ProfileEntry> TestProfiles::LoadTest(const Database& db, const QString& code)
{
    std::optional<ProfileEntry> p = LoadOfType(db, code, kTestType);
    // A test's own print flags may be empty; a profile's are Yes or No.
    if (p) {
        // IsYesNo already lets empty through, so the isEmpty test is what turns an empty flag into
        // "No"; any other text outside Yes/No also becomes "No".
        for (QString* flag : {&p->printSeprate, &p->printProfileName})
            if (flag->isEmpty() || !IsYesNo(*flag))
                *flag = QStringLiteral("No");
    }
    return p;
}

std::variant<ProfileMember, FieldProblem> TestProfiles::MemberOfCode(const Database& db,
                                                                     const QString& code)
{
    // Ordered by TestID, so with duplicate codes the lowest TestID is used. A code naming a
    // profile is found first and then refused with its own message, not "Testcode not found".
    QSqlQuery q = db.Exec(QStringLiteral("SELECT TestID, TestCode, TestName, TestType FROM Test "
                                         "WHERE UPPER(TestCode) = ? ORDER BY TestID"),
                          {code.trimmed().toUpper()});
    if (!q.next())
        return Problem("Grd_Profile", QStringLiteral("Testcode not found"), MessageIcon::Critical);
    ProfileMember m{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
    if (q.value(3).toInt() != kTestType)
        return Problem(
            "Grd_Profile",
            QStringLiteral("%1 is a profile: a profile lists tests only").arg(MemberName(m)));
    return m;
}

qint64 TestProfiles::GroupIdOf(const Database& db, const QString& groupName)
{
    // Answers 0 when no name is typed and -1 when a name is typed that no group has. The two stay
    // apart so ValidSave can tell "fill the group" from "not in the list".
    if (groupName.trimmed().isEmpty())
        return 0;
    QSqlQuery q = db.Exec(QStringLiteral("SELECT GroupID FROM TestGroup WHERE UPPER(GroupName) = "
                                         "? ORDER BY GroupID"),
                          {groupName.trimmed().toUpper()});
    return q.next() ? q.value(0).toLongLong() : -1;
}

qint64 TestProfiles::CompIdOf(const Database& db, const QString& category)
{
    if (category.trimmed().isEmpty())
        return 0;
    // Unlike the group lookup, the category is compared exactly as typed, and an unknown category
    // gives 0, the same as none.
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT CompID FROM Compliment WHERE CompCategory = ? ORDER BY CompID"),
        {category});
    return q.next() ? q.value(0).toLongLong() : 0;
}

QString TestProfiles::PrintQuery(const QString& code)
{
    // The code is appended as text after the "<Prm>code=" marker that follows the SQL, not bound
    // here; the :code placeholder is left for whatever consumes the string. TestCode is matched
    // exactly, unlike the case-free lookups above.
    return QStringLiteral(
               "SELECT Test.TestCode AS PCode, Test.TestInitial AS PInitial, Test.TestName AS "
               "PName, Test.Rate AS PRate, TestGroup.GroupName, Test.ReportDays AS PReportDays, "
               "Test.PrintSeprate, TestProfile.ItemOrder, Test_1.TestCode, Test_1.TestName "
               "FROM ((Test INNER JOIN TestProfile ON Test.TestID = TestProfile.TestID) "
               "LEFT JOIN TestGroup ON Test.GroupID = TestGroup.GroupID) "
               "LEFT JOIN Test AS Test_1 ON TestProfile.TestProfileItemID = Test_1.TestID "
               "WHERE Test.TestCode = :code ORDER BY TestProfile.ItemOrder<Prm>code=") +
           code;
}

bool TestProfiles::HasPrintRows(const Database& db, const QString& code)
{
    // Counts with the same inner join of Test and TestProfile and the same exact code that the
    // print query starts from.
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT COUNT(*) FROM Test INNER JOIN TestProfile ON "
                               "Test.TestID = TestProfile.TestID WHERE Test.TestCode = ?"),
                {code});
    return q.next() && q.value(0).toLongLong() > 0;
}

std::vector<ProfileMember> TestProfiles::MemberTests(const Database& db, qint64 profileId)
{
    // The LEFT JOIN keeps a member row whose test no longer exists, with an empty code and name.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT p.TestProfileItemID, t.TestCode, t.TestName "
                                         "FROM TestProfile p LEFT JOIN Test t "
                                         "ON t.TestID = p.TestProfileItemID "
                                         "WHERE p.TestID = ? ORDER BY p.ItemOrder"),
                          {profileId});
    std::vector<ProfileMember> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

std::optional<FieldProblem> TestProfiles::ValidSave(const Database& db, const ProfileEntry& entry,
                                                    const SettingsValues& settings)
{
    return FirstProblem({
        {"CodeFilled",
         [&]() -> std::optional<FieldProblem> {
             if (entry.testCode.trimmed().isEmpty())
                 return Problem("TestCode", QStringLiteral("Please fill profile code "));
             return std::nullopt;
         }},
        {"GroupFilled",
         [&]() -> std::optional<FieldProblem> {
             // A -1 from GroupIdOf passes this check; GroupKnown then refuses it because no group
             // has that ID.
             if (entry.groupId == 0)
                 return Problem("GroupName", QStringLiteral("Please fill profile group "));
             return std::nullopt;
         }},
        {"GroupKnown",
         [&]() -> std::optional<FieldProblem> {
             QSqlQuery q =
                 db.Exec(QStringLiteral("SELECT GroupID FROM TestGroup WHERE GroupID = ?"),
                         {entry.groupId});
             if (!q.next())
                 return Problem("GroupName", QStringLiteral("Group Name Not In The List."));
             return std::nullopt;
         }},
        // A new laboratory has neither setting on and saves profiles
        // without a category.
        {"TypeWhenCutsByCategory",
         [&]() -> std::optional<FieldProblem> {
             // An empty category is refused only when both settings are on, the same pair that
             // decides whether the category is asked at all.
             if (entry.compCategory.trimmed().isEmpty() &&
                 settings.On(QStringLiteral("MULTI CUT SYSTEM")) &&
                 settings.On(QStringLiteral("KORVEL SETTING")))
                 return Problem("CompCategory", QStringLiteral("Please Fill Test Type"));
             return std::nullopt;
         }},
        {"PrintSeprateListed",
         [&]() -> std::optional<FieldProblem> {
             // Empty, "Yes" and "No" pass; anything else typed into the choice is refused.
             if (!IsYesNo(entry.printSeprate))
                 return Problem("PrintSeprate", QStringLiteral("Print Seprate Not In The List."));
             return std::nullopt;
         }},
        {"PrintProfileNameListed",
         [&]() -> std::optional<FieldProblem> {
             if (!IsYesNo(entry.printProfileName))
                 return Problem("PrintProfileName",
                                QStringLiteral("Print Profile Name Not In The List."));
             return std::nullopt;
         }},
        {"HasMembers",
         [&]() -> std::optional<FieldProblem> {
             if (entry.members.empty())
                 return Problem("Grd_Profile", QStringLiteral("Fill atleast one Testcode "),
                                MessageIcon::Critical);
             return std::nullopt;
         }},
        {"MembersOnce",
         [&]() -> std::optional<FieldProblem> {
             // Example: members with TestIDs 5, 7, 5 fail at the third with "Test all ready
             // Added".
             QSet<qint64> seen;
             for (const ProfileMember& m : entry.members)
                 if (seen.contains(m.testId))
                     return Problem("Grd_Profile", QStringLiteral("Test all ready Added"));
                 else
                     seen.insert(m.testId);
             return std::nullopt;
         }},
    });
}

std::optional<FieldProblem> TestProfiles::Write(Transaction& tx, ProfileEntry& entry)
{
    Database& db = tx.database();
    // Members: tests only, read inside the save so that a test turned into
    // a profile meanwhile is not listed.
    if (entry.members.empty())
        return Problem("Grd_Profile", QStringLiteral("Fill atleast one Testcode "),
                       MessageIcon::Critical);
    // Each member's type is read again inside the transaction. A member deleted since it was
    // picked is not found, and one changed to a profile is refused.
    for (const ProfileMember& m : entry.members) {
        QSqlQuery q =
            db.Exec(QStringLiteral("SELECT TestType FROM Test WHERE TestID = ?"), {m.testId});
        if (!q.next())
            return Problem("Grd_Profile", QStringLiteral("Testcode not found"),
                           MessageIcon::Critical);
        if (q.value(0).toInt() != kTestType)
            return Problem(
                "Grd_Profile",
                QStringLiteral("%1 is a profile: a profile lists tests only").arg(MemberName(m)));
        // The profile may not list itself. A test being turned into a profile is still stored with
        // type 1, so it would pass the type check above.
        if (m.testId == entry.testId)
            return Problem(
                "Grd_Profile",
                QStringLiteral("%1 is a profile: a profile lists tests only").arg(MemberName(m)));
    }
    // A test turned into a profile must not stay a member of another one.
    if (entry.editing()) {
        // Any other profile that lists this TestID blocks the change; the one named is the first
        // by code.
        QSqlQuery memberOf = db.Exec(
            QStringLiteral("SELECT t.TestCode FROM TestProfile p INNER JOIN Test t ON t.TestID = "
                           "p.TestID WHERE p.TestProfileItemID = ? AND p.TestID <> ? "
                           "ORDER BY t.TestCode"),
            {entry.testId, entry.testId});
        if (memberOf.next())
            return Problem(
                "TestCode",
                QStringLiteral("%1 is a member of the profile %2: a profile lists tests only")
                    .arg(entry.testCode.trimmed(), memberOf.value(0).toString()));
    }
    const QString code = entry.testCode.trimmed();
    // Case is ignored, and the row being saved is excluded so that keeping its own code is not
    // counted as taken.
    QSqlQuery taken = db.Exec(
        QStringLiteral("SELECT COUNT(*) FROM Test WHERE UPPER(TestCode) = ? AND TestID <> ?"),
        {code.toUpper(), entry.testId});
    if (taken.next() && taken.value(0).toLongLong() > 0)
        return Problem(
            "TestCode",
            QStringLiteral("Profile Code exist in test Profile try another Profile Code"));

    // An emptied category clears CompID even when an earlier choice left one in the entry.
    const qint64 compId = entry.compCategory.trimmed().isEmpty() ? 0 : entry.compId;
    const ColumnValues owned = {
        {QStringLiteral("TestCode"), code},
        {QStringLiteral("TestInitial"), entry.testInitial},
        {QStringLiteral("TestName"), entry.testName},
        {QStringLiteral("Rate"), entry.rate},
        {QStringLiteral("ReportDays"), entry.reportDays},
        {QStringLiteral("GroupID"), entry.groupId},
        {QStringLiteral("PrintSeprate"), entry.printSeprate},
        {QStringLiteral("PrintProfileName"), entry.printProfileName},
        {QStringLiteral("TestType"), kProfileType},
        {QStringLiteral("CompID"), compId},
    };
    qint64 id = entry.testId;
    if (entry.editing()) {
        RecordWriter::UpdateByKey(tx, kTest, {{QStringLiteral("TestID"), id}}, owned);
        RenameInCentreRates(db, id, code, entry.testName);
    } else {
        // A profile is numbered among the tests: a number a test was stored
        // under outside the counter is skipped, as a new test skips it.
        do
            id = DrawCounterValue(db, QStringLiteral("TestID"));
        while (db.Exec(QStringLiteral("SELECT 1 FROM Test WHERE TestID = ?"), {id}).next());
        // The drawn TestID is put ahead of the columns shared with the update branch.
        ColumnValues row = owned;
        row.insert(row.begin(), {QStringLiteral("TestID"), id});
        RecordWriter::Insert(tx, kTest, row);
    }
    std::vector<ColumnValues> rows;
    // ItemOrder numbers the members from 1 in list order: three members get 1, 2 and 3, which
    // MemberTests reads back in that order.
    int order = 0;
    for (const ProfileMember& m : entry.members)
        rows.push_back({{QStringLiteral("GroupID"), entry.groupId},
                        {QStringLiteral("ItemOrder"), ++order},
                        {QStringLiteral("TestProfileItemID"), m.testId}});
    // The whole member list is replaced, so a member removed or moved on screen is stored that
    // way.
    RecordWriter::ReplaceChildren(tx, QStringLiteral("TestProfile"),
                                  {{QStringLiteral("TestID"), id}}, rows);
    // Written into the copy Save passed in. A new profile thus carries its drawn TestID, the
    // trimmed code and the CompID actually stored.
    entry.testId = id;
    entry.testCode = code;
    entry.compId = compId;
    return std::nullopt;
}

SaveResult TestProfiles::Save(Database& db, Prompter& prompter, ProfileEntry& entry,
                              const SettingsValues& settings)
{
    if (std::optional<FieldProblem> problem = ValidSave(db, entry, settings)) {
        ShowProblem(prompter, *problem);
        return {false, problem};
    }
    // Write works on a copy, and the copy replaces the caller's entry only when the save
    // succeeded. A failed or rolled-back save leaves the entry as it was typed.
    ProfileEntry written = entry;
    // The last argument pairs the TestCode unique index with the same problem Write returns for a
    // taken code, so either way the operator sees one message.
    const SaveResult r = RunSave(
        db, prompter, [&](Transaction& tx) { return Write(tx, written); }, {},
        {{QLatin1String(db::UniqueIndex::TestCode),
          Problem("TestCode",
                  QStringLiteral("Profile Code exist in test Profile try another Profile Code"))}});
    if (r.saved)
        entry = written;
    return r;
}

SaveResult TestProfiles::Delete(Database& db, Prompter& prompter, qint64 profileId)
{
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        QSqlQuery q = tx.database().Exec(
            QStringLiteral("SELECT TestType FROM Test WHERE TestID = ?"), {profileId});
        // A profile already gone throws RecordChanged instead of returning a problem.
        if (!q.next())
            throw RecordChanged();
        // A TestID that names a test is refused, so this never removes a test.
        if (q.value(0).toInt() != kProfileType)
            return Problem("TestCode", QStringLiteral("This is a test, not a profile"));
        // The profile row, its member rows and its centre-rate rows all go in the same
        // transaction, so none of them is left behind alone.
        RecordWriter::DeleteByKey(tx, kTest, {{QStringLiteral("TestID"), profileId}});
        RecordWriter::ReplaceChildren(tx, QStringLiteral("TestProfile"),
                                      {{QStringLiteral("TestID"), profileId}}, {});
        // A centre's rate list would go on pricing the code of a profile
        // that is gone.
        RecordWriter::ReplaceChildren(tx, QStringLiteral("CentreRate"),
                                      {{QStringLiteral("TestID"), profileId}}, {});
        return std::nullopt;
    });
}

} // namespace zemlo::catalogue
