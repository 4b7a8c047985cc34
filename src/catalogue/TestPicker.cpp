/*
 * Answers the booking picker's questions for a centre and keeps the tests ticked in it.
 * OwnRateList picks the source for both GroupsFor and TestsOf. A centre other than the laboratory,
 * whose Centre row has a non-zero Centretype, reads through CentreRate joined to Test; any other
 * centre reads Test directly. PickedTests is a vector searched linearly by TestID, and Add refuses
 * a TestID already in it.
 */
#include "TestPicker.h"

#include "Constants.h"

#include <QSet>
#include <algorithm>

namespace zemlo::catalogue {

namespace {

// Puts a centre code in the form the queries compare against: blanks trimmed and letters
// upper-cased, matching UPPER(TRIM(CentreCode)) on the stored side.
QString CentreKey(const QString& centre)
{
    return centre.trimmed().toUpper();
}

} // namespace

bool PickedTests::Add(qint64 testId, const QString& testCode)
{
    // Checked first so that a repeated tick leaves the list and its tick order unchanged.
    if (Contains(testId))
        return false;
    m_items.push_back({testId, testCode});
    return true;
}

bool PickedTests::Remove(qint64 testId)
{
    // Only the one entry with that TestID goes; the others keep their order.
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [&](const PickedTest& t) { return t.testId == testId; });
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    return true;
}

bool PickedTests::Contains(qint64 testId) const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const PickedTest& t) { return t.testId == testId; });
}

QString PickedTests::Code(qint64 testId) const
{
    for (const PickedTest& t : m_items)
        if (t.testId == testId)
            return t.testCode;
    return QString();
}

bool TestPicker::IsLab(const QString& centre)
{
    return CentreKey(centre) == kLabCentre;
}

bool TestPicker::OwnRateList(const Database& db, const QString& centre)
{
    if (IsLab(centre))
        return false;
    QSqlQuery q = db.Exec(QStringLiteral("SELECT Centretype FROM Centre "
                                         "WHERE UPPER(TRIM(CentreCode)) = ?"),
                          {CentreKey(centre)});
    // A centre with no Centre row, or whose Centretype reads as 0, prices from the main list.
    return q.next() && q.value(0).toInt() != 0;
}

std::vector<PickerGroup> TestPicker::GroupsFor(const Database& db, const QString& centre)
{
    // A centre on the main list offers what the laboratory offers; rows kept
    // from a list of its own it no longer uses do not narrow that.
    QSqlQuery q =
        !OwnRateList(db, centre)
            ? db.Exec(QStringLiteral("SELECT g.GroupID, g.GroupName FROM TestGroup g WHERE EXISTS "
                                     "(SELECT 1 FROM Test t WHERE t.GroupID = g.GroupID) "
                                     "ORDER BY g.GroupSNo, g.GroupName"))
            : db.Exec(QStringLiteral("SELECT g.GroupID, g.GroupName FROM TestGroup g WHERE EXISTS "
                                     "(SELECT 1 FROM CentreRate r INNER JOIN Test t "
                                     "ON t.TestID = r.TestID WHERE t.GroupID = g.GroupID "
                                     "AND UPPER(TRIM(r.CentreCode)) = ?) "
                                     "ORDER BY g.GroupSNo, g.GroupName"),
                      {CentreKey(centre)});
    std::vector<PickerGroup> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

std::vector<PickerTest> TestPicker::TestsOf(const Database& db, const QString& centre,
                                            qint64 groupId)
{
    // Uses the same conditions as the matching branch of GroupsFor, so each group offered there
    // has tests to show here.
    QSqlQuery q =
        OwnRateList(db, centre)
            ? db.Exec(QStringLiteral("SELECT r.TestID, r.TestName, r.TestCode, r.Rate "
                                     "FROM CentreRate r INNER JOIN Test t ON t.TestID = r.TestID "
                                     "WHERE t.GroupID = ? AND UPPER(TRIM(r.CentreCode)) = ? "
                                     "ORDER BY r.TestName, r.TestID"),
                      {groupId, CentreKey(centre)})
            : db.Exec(QStringLiteral("SELECT TestID, TestName, TestCode, Rate FROM Test "
                                     "WHERE GroupID = ? ORDER BY TestName, TestID"),
                      {groupId});
    std::vector<PickerTest> out;
    // A rate list holding a test twice offers it once, at its first rate.
    QSet<qint64> seen;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        // The first row read wins. Rows come by name and then TestID, so a repeated TestID listed
        // under a later-sorting name is dropped.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        out.push_back({id, q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()});
    }
    return out;
}

} // namespace zemlo::catalogue
