#pragma once
// "Test Group Creation/Modification": the report sections in the grid
// Grd_TestGroup (serial and name edited in place), a new group added from
// Txt_GroupSNo and NewGroupName, and the order of the selected group's
// tests in DataGrid1, moved with CMDUP / CMD_Down ("&" and "(" typed in the
// list do the same). "&UpdateList" writes what changed through
// catalogue::TestGroups. With "&Show Test Structure" ticked, a double click
// on the list opens the marked test on the test screen (openTest).

#include "MaintenanceScreen.h"
#include "TestGroups.h"

#include <QHash>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLineEdit;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::catalogue {

class Frm_TestGroup final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    // `firmName` is the firm chosen at login: the laboratory's own centre
    // carries it.
    Frm_TestGroup(Database& db, const QString& firmName, QWidget* parent = nullptr);

    // Opens a test by its code on the test screen; set by the program.
    std::function<void(const QString& testCode)> openTest;

    // Selects the group on grid row `row` (1 = first) and lists its tests.
    void SelectGroup(int row);
    // Marks the test on list row `row` (1 = first); the moves act on it.
    void MarkTest(int row);
    void MoveUp();
    void MoveDown();
    // "&Add New Group" from the two boxes, as Enter in NewGroupName does.
    void AddGroup();
    void DeleteGroup();
    // A double click on the list: the marked test opened on the test screen
    // when "&Show Test Structure" is ticked.
    void ShowTestStructure();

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

    void onGroupRowInserted(int row);

    Database& m_db;
    QString m_firmName;
    std::vector<GroupRow> m_groups;
    std::vector<GroupTest> m_tests;
    QHash<qint64, QStringList> m_shown; // TestID -> rate, initial, report days
    int m_group = -1;                   // index into m_groups, -1 when none is selected
    int m_marked = -1;                  // index into m_tests
    ui::EditableGrid* m_groupGrid = nullptr;
    ui::EditableGrid* m_testGrid = nullptr;
    QLineEdit* m_serial = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_showStructure = nullptr;
};

} // namespace zemlo::catalogue
