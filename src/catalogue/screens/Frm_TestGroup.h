#pragma once
// "Test Group Creation/Modification": the report sections in the grid
// Grd_TestGroup (serial and name edited in place), a new group added from
// Txt_GroupSNo and NewGroupName, and the order of the selected group's
// tests in DataGrid1, moved with CMDUP / CMD_Down ("&" and "(" typed in the
// list do the same). "&UpdateList" writes what changed through
// catalogue::TestGroups.

#include "MaintenanceScreen.h"
#include "TestGroups.h"

#include <QHash>
#include <QStringList>

class QLineEdit;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::catalogue {

class Frm_TestGroup final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    explicit Frm_TestGroup(Database& db, QWidget* parent = nullptr);

    // Selects the group on grid row `row` (1 = first) and lists its tests.
    void SelectGroup(int row);
    // Marks the test on list row `row` (1 = first); the moves act on it.
    void MarkTest(int row);
    void MoveUp();
    void MoveDown();
    // "&Add New Group" from the two boxes, as Enter in NewGroupName does.
    void AddGroup();
    void DeleteGroup();

    ui::EditableGrid* groupGrid() const { return m_groupGrid; }
    ui::EditableGrid* testGrid() const { return m_testGrid; }

protected:
    bool SaveRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadGroups(qint64 keepGroup);
    void showTests();
    void onGroupCommitted(int row, int col, const QString& text);

    Database& m_db;
    std::vector<GroupRow> m_groups;
    std::vector<GroupTest> m_tests;
    QHash<qint64, QStringList> m_shown; // TestID -> rate, initial, report days
    int m_group = -1;                   // index into m_groups, -1 when none is selected
    int m_marked = -1;                  // index into m_tests
    ui::EditableGrid* m_groupGrid = nullptr;
    ui::EditableGrid* m_testGrid = nullptr;
    QLineEdit* m_serial = nullptr;
    QLineEdit* m_name = nullptr;
};

} // namespace zemlo::catalogue
