#pragma once
// " Test List": the test picker of the booking screen. The groups on offer
// for a centre in Lst_Group; the clicked group's tests, with code and rate,
// as check boxes in Lst_Test. Ticks stay while the operator moves between
// groups. "&Ok" (Enter) hands back the ticked tests in the order they were
// ticked, "&Cancel" (Esc) an empty collection.
//
//   PickedTests picked = Frm_TestList::PickTests(db, "LAB", this);
//
// Keys: Up and Down move in a list, Left and Right go between the lists,
// Space ticks or unticks the current test.

#include "ScreenBase.h"
#include "TestPicker.h"

#include <QDialog>

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zemlo::catalogue {

class Frm_TestList final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_TestList(const Database& db, const QString& centre, QWidget* parent = nullptr);

    // Opens the picker modally; the ticked tests, or none when cancelled.
    static PickedTests PickTests(const Database& db, const QString& centre,
                                 QWidget* parent = nullptr);

    // The group on list row `row` (0 = first) and its tests.
    void SelectGroup(int row);
    // Ticks or unticks the test on row `row` of the shown group.
    void ToggleTest(int row);
    // What "&Ok" hands back so far.
    const PickedTests& Picked() const { return m_picked; }

    QListWidget* groupList() const { return m_groups; }
    QTreeWidget* testList() const { return m_tests; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTestChanged(QTreeWidgetItem* item, int column);

    const Database& m_db;
    QString m_centre;
    std::vector<PickerGroup> m_groupRows;
    std::vector<PickerTest> m_testRows; // of the shown group
    PickedTests m_picked;
    QListWidget* m_groups = nullptr;
    QTreeWidget* m_tests = nullptr;
    bool m_filling = false;
};

} // namespace zemlo::catalogue
