#pragma once
// What the test picker of the booking screen offers for a centre, and the
// tests the operator ticked in it.
//
// A centre on its own rate list (Centretype set, never "LAB") sees only the
// groups with tests in that list, at its own rates; the laboratory itself
// and a centre on the main list see every group that has tests, at the list
// prices. Centre codes are compared without surrounding blanks and without
// letter case.
//
//   for (const PickerGroup& g : TestPicker::GroupsFor(db, centre))
//       for (const PickerTest& t : TestPicker::TestsOf(db, centre, g.groupId)) ...
//   PickedTests picked;
//   picked.Add(t.testId, t.testCode); // ticked
//   picked.Remove(t.testId);          // unticked

#include "Database.h"

#include <vector>

namespace zemlo::catalogue {

struct PickerGroup
{
    qint64 groupId = 0;
    QString groupName;
};

struct PickerTest
{
    qint64 testId = 0;
    QString testName;
    QString testCode;
    double rate = 0; // the centre's own rate or the list price
};

struct PickedTest
{
    qint64 testId = 0;
    QString testCode;

    bool operator==(const PickedTest&) const = default;
};

// The ticked tests, keyed by TestID, in the order they were ticked; a test
// is in it at most once.
class PickedTests
{
public:
    // False when the test is already in.
    bool Add(qint64 testId, const QString& testCode);
    // False when the test was not in.
    bool Remove(qint64 testId);
    bool Contains(qint64 testId) const;
    // The code the test was ticked with; "" when it is not in.
    QString Code(qint64 testId) const;

    const std::vector<PickedTest>& Items() const { return m_items; }
    bool IsEmpty() const { return m_items.empty(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }

private:
    std::vector<PickedTest> m_items;
};

class TestPicker final
{
public:
    TestPicker() = delete;

    static bool IsLab(const QString& centre);
    // A centre other than the laboratory that prices from its own list.
    static bool OwnRateList(const Database& db, const QString& centre);

    // The groups on offer, in report order (GroupSNo, then name).
    static std::vector<PickerGroup> GroupsFor(const Database& db, const QString& centre);
    // The tests of a group on offer with their rates, by test name.
    static std::vector<PickerTest> TestsOf(const Database& db, const QString& centre,
                                           qint64 groupId);
};

} // namespace zemlo::catalogue
