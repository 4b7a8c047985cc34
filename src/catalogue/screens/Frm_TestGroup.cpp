/*
 * Keeps the group list and the selected group's test order in memory and writes them only on
 * "&UpdateList". m_groups mirrors Grd_TestGroup and m_tests mirrors DataGrid1: grid row r holds
 * vector index r - 1, and row 0 is left for the header. Clicking a group reloads its tests from
 * the database. In-place edits, inserted rows and the up/down moves change only the vectors until
 * SaveRecord hands them to TestGroups::UpdateList and reloads. Adding and deleting stored groups
 * go straight to TestGroups and then reload the list, keeping the selected group by its GroupID
 * when it is still there.
 */
#include "Frm_TestGroup.h"

#include "EditableGrid.h"
#include "GridRoutines.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidgetItem>
#include <algorithm>

namespace zemlo::catalogue {

namespace {

// Shown when a serial number typed in the grid or in Txt_GroupSNo is already held by another
// loaded group.
const QString kSerialExists = QStringLiteral("GroupNo All ready Exist");

QPushButton* Button(QWidget* parent, const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

Frm_TestGroup::Frm_TestGroup(Database& db, const QString& firmName, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_TestGroup"),
                        QStringLiteral("Test Group Creation/Modification"), parent),
      m_db(db), m_firmName(firmName)
{
    SetRefusalNote(QString());
    auto* layout = new QGridLayout(this);

    m_groupGrid = new ui::EditableGrid(this);
    m_groupGrid->setObjectName(QStringLiteral("Grd_TestGroup"));
    // GroupID is given width 0, so it is carried but not seen; only serial and name (columns 1 and
    // 2) take the in-place editor.
    m_groupGrid->setColumns(QStringLiteral("GroupID|0,Group SNo|1100,Group Name|3000"));
    m_groupGrid->setEditorName(QStringLiteral("Txt_GrdTestGroup"));
    m_groupGrid->setEditableColumns(QList<int>{1, 2});
    ConnectGuarded(m_groupGrid, &ui::EditableGrid::cellCommitted, this,
                   &Frm_TestGroup::onGroupCommitted);
    // cellClicked reports the table's own 0-based row, while the screen counts grid rows from 1,
    // hence the + 1.
    ConnectGuarded(m_groupGrid, &QTableWidget::cellClicked, this,
                   [this](int row, int) { SelectGroup(row + 1); });
    // Enter on the last row adds no row: the list holds stored groups only.
    connect(m_groupGrid, &ui::EditableGrid::rowAdded, this,
            [this](int row) { m_groupGrid->removeGridRow(row); });
    // A row put in by Shift+Ctrl+Insert must get a matching blank GroupRow so that m_groups keeps
    // lining up with the grid rows.
    ConnectGuarded(m_groupGrid, &ui::EditableGrid::rowInserted, this,
                   &Frm_TestGroup::onGroupRowInserted);
    // Both the grid and its editor are watched so the Shift+Ctrl row keys act whether or not a
    // cell is being edited.
    m_groupGrid->installEventFilter(this);
    m_groupGrid->editor()->installEventFilter(this);
    layout->addWidget(m_groupGrid, 0, 0, 1, 2);

    m_serial = new QLineEdit(this);
    m_serial->setObjectName(QStringLiteral("Txt_GroupSNo"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("NewGroupName"));
    auto* adding = new QHBoxLayout;
    auto* serialLabel = new QLabel(QStringLiteral("S.No"), this);
    serialLabel->setBuddy(m_serial);
    auto* nameLabel = new QLabel(QStringLiteral("&Add New Group"), this);
    nameLabel->setBuddy(m_name);
    adding->addWidget(serialLabel);
    adding->addWidget(m_serial, 1);
    adding->addWidget(nameLabel);
    adding->addWidget(m_name, 3);
    layout->addLayout(adding, 1, 0, 1, 2);
    m_serial->installEventFilter(this);
    m_name->installEventFilter(this);
    ui::InstallKeyFilters(this, QStringLiteral("Txt_GroupSNo/NUMWITHOUTDOT"));
    ui::InstallAutoCapitalize({m_name});

    m_testGrid = new ui::EditableGrid(this);
    m_testGrid->setObjectName(QStringLiteral("DataGrid1"));
    // Select has width 0: it holds "YES" only on the marked row.
    m_testGrid->setColumns(QStringLiteral(
        "Sno|500,Test Name|3000,Rate|800,TestCode|1200,Test Initial|1200,RD|500,Select|0"));
    // The list is read-only; its order changes only through MoveUp and MoveDown.
    m_testGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ConnectGuarded(m_testGrid, &QTableWidget::cellClicked, this,
                   [this](int row, int) { MarkTest(row + 1); });
    ConnectGuarded(m_testGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        MarkTest(row + 1);
        ShowTestStructure();
    });
    m_testGrid->installEventFilter(this);
    layout->addWidget(m_testGrid, 0, 2, 2, 1);

    auto* moves = new QVBoxLayout;
    auto* up = Button(this, QStringLiteral("\u25B2"), QStringLiteral("CMDUP"));
    auto* down = Button(this, QStringLiteral("\u25BC"), QStringLiteral("CMD_Down"));
    ConnectGuarded(up, &QPushButton::clicked, this, &Frm_TestGroup::MoveUp);
    ConnectGuarded(down, &QPushButton::clicked, this, &Frm_TestGroup::MoveDown);
    moves->addStretch();
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    layout->addLayout(moves, 0, 3, 2, 1);

    m_showStructure = new QCheckBox(QStringLiteral("&Show Test Structure"), this);
    m_showStructure->setObjectName(QStringLiteral("Chk_ShowTestStructure"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_showStructure);
    buttons->addStretch();
    auto* remove = Button(this, QStringLiteral("De&lete Group"), QStringLiteral("Cmd_DeleteGroup"));
    ConnectGuarded(remove, &QPushButton::clicked, this, &Frm_TestGroup::DeleteGroup);
    buttons->addWidget(MakeCommandButton(Command::Save, QStringLiteral("&UpdateList")));
    buttons->addWidget(remove);
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, 2, 0, 1, 4);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(2, 3);
    m_groupGrid->setMinimumSize(330, 320);
    m_testGrid->setMinimumWidth(560);

    loadGroups(0);
    Refresh();
}

void Frm_TestGroup::loadGroups(qint64 keepGroup)
{
    // Reloading replaces the vector, dropping every unsaved in-place edit and inserted row.
    m_groups = TestGroups::Load(m_db);
    // One extra row for the header at row 0.
    m_groupGrid->setRows(static_cast<int>(m_groups.size()) + 1);
    int keep = -1;
    for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
        const GroupRow& g = m_groups[i];
        m_groupGrid->setCellText(i + 1, 0, QString::number(g.groupId));
        m_groupGrid->setCellText(i + 1, 1, QString::number(g.groupSNo));
        m_groupGrid->setCellText(i + 1, 2, g.groupName);
        if (g.groupId == keepGroup)
            keep = i;
    }
    // When the kept group is gone or none was asked for, the selection and the test list are
    // cleared.
    if (keep >= 0) {
        SelectGroup(keep + 1);
    } else {
        m_group = -1;
        m_tests.clear();
        showTests();
    }
}

void Frm_TestGroup::SelectGroup(int row)
{
    // Rows outside 1..n, such as the header, leave the current selection as it is.
    if (row < 1 || row > static_cast<int>(m_groups.size()))
        return;
    m_group = row - 1;
    // The previous group's tests, shown values and mark are dropped before loading, so a failed
    // load leaves an empty list rather than stale rows.
    m_tests.clear();
    m_shown.clear();
    m_marked = -1;
    // A group inserted but not yet saved has no tests to load.
    if (m_groups[m_group].isNew()) {
        showTests();
        return;
    }
    try {
        m_tests = TestGroups::TestsOf(m_db, m_groups[m_group].groupId);
        // Called only when the group has tests; its outcome is not read here.
        if (!m_tests.empty())
            TestGroups::Maintain(m_db, m_firmName);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // What the list shows beside the order; never written from here.
    try {
        // Kept in its own try block, so a failure above still lets the rate, initial and report
        // days be fetched, and a failure here still shows the tests.
        QSqlQuery q = m_db.Exec(QStringLiteral("SELECT TestID, Rate, TestInitial, ReportDays "
                                               "FROM Test WHERE GroupID = ?"),
                                {m_groups[m_group].groupId});
        while (q.next())
            m_shown.insert(q.value(0).toLongLong(),
                           {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    showTests();
}

void Frm_TestGroup::showTests()
{
    // Vector index i goes to grid row i + 1, which QTableWidget::item addresses as row i.
    m_testGrid->setRows(static_cast<int>(m_tests.size()) + 1);
    for (int i = 0; i < static_cast<int>(m_tests.size()); ++i) {
        const GroupTest& t = m_tests[i];
        const bool marked = i == m_marked;
        m_testGrid->setCellText(i + 1, 0, QString::number(t.testSno));
        m_testGrid->setCellText(i + 1, 1, t.testName);
        const QStringList shown = m_shown.value(t.testId);
        m_testGrid->setCellText(i + 1, 2, shown.value(0));
        m_testGrid->setCellText(i + 1, 3, t.testCode);
        m_testGrid->setCellText(i + 1, 4, shown.value(1));
        m_testGrid->setCellText(i + 1, 5, shown.value(2));
        m_testGrid->setCellText(i + 1, 6, marked ? QStringLiteral("YES") : QString());
        // Every row is restyled, so the previously marked row loses its bold and yellow when the
        // mark moves.
        for (int c = 0; c < m_testGrid->cols(); ++c) {
            QTableWidgetItem* cell = m_testGrid->item(i, c);
            if (!cell)
                continue;
            QFont font = cell->font();
            font.setBold(marked);
            cell->setFont(font);
            cell->setBackground(marked ? QBrush(Qt::yellow) : QBrush());
        }
    }
}

void Frm_TestGroup::MarkTest(int row)
{
    // Out-of-range rows keep the current mark.
    if (row < 1 || row > static_cast<int>(m_tests.size()))
        return;
    m_marked = row - 1;
    showTests();
}

void Frm_TestGroup::MoveUp()
{
    // m_marked moves only when TestGroups::MoveUp reports that it moved the test, so the mark
    // stays on the same test; the new order lives only in m_tests until "&UpdateList".
    if (m_marked >= 0 && TestGroups::MoveUp(m_tests, m_marked))
        --m_marked;
    showTests();
}

void Frm_TestGroup::MoveDown()
{
    // Same as MoveUp: the mark follows the test only when a move was made.
    if (m_marked >= 0 && TestGroups::MoveDown(m_tests, m_marked))
        ++m_marked;
    showTests();
}

void Frm_TestGroup::onGroupCommitted(int row, int col, const QString& text)
{
    if (row < 1 || row > static_cast<int>(m_groups.size()))
        return;
    GroupRow& group = m_groups[row - 1];
    if (col == 2) {
        // A name edit is stored trimmed, with no check.
        group.groupName = text.trimmed();
        return;
    }
    if (col != 1)
        return;
    // Text that is not a number becomes 0 through toInt.
    const int serial = text.trimmed().toInt();
    // Serials must stay unique among the loaded groups: with groups numbered 1, 2 and 3, typing 2
    // on the third row shows kSerialExists and puts 3 back in the cell, leaving the group
    // unchanged.
    for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
        if (i != row - 1 && m_groups[i].groupSNo == serial) {
            CurrentPrompter().show({kSerialExists, QString(), MessageIcon::Information});
            m_groupGrid->setCellText(row, 1, QString::number(group.groupSNo));
            return;
        }
    }
    group.groupSNo = serial;
}

bool Frm_TestGroup::SaveRecord()
{
    // Nothing is written while no group is selected, even if group rows were edited.
    if (m_group < 0)
        return false;
    // The id is read before the write so loadGroups can reselect the same group afterwards.
    const qint64 selected = m_groups[m_group].groupId;
    if (!TestGroups::UpdateList(m_db, CurrentPrompter(), m_groups, m_tests).saved)
        return false;
    loadGroups(selected);
    return true;
}

void Frm_TestGroup::AddGroup()
{
    const QString serial = m_serial->text().trimmed();
    const QString name = m_name->text().trimmed();
    const SaveResult result =
        TestGroups::AddGroup(m_db, CurrentPrompter(), serial.isEmpty() ? 0 : serial.toInt(), name);
    // A refused add with a box left empty clears both boxes; one refused with both boxes filled
    // keeps them for correction.
    if (!result.saved && (serial.isEmpty() || name.isEmpty())) {
        m_serial->clear();
        m_name->clear();
    }
    if (!result.saved)
        return;
    m_serial->clear();
    m_name->clear();
    // On success the list is reloaded, keeping the selected group, or none.
    loadGroups(m_group >= 0 ? m_groups[m_group].groupId : 0);
}

void Frm_TestGroup::ShowTestStructure()
{
    // Does nothing unless the box is ticked, a test is marked and openTest has been set.
    if (!m_showStructure->isChecked() || m_marked < 0 ||
        m_marked >= static_cast<int>(m_tests.size()) || !openTest)
        return;
    openTest(m_tests[static_cast<size_t>(m_marked)].testCode);
}

// A row put in by Shift+Ctrl+Insert: a new group once its serial number and
// name are typed and "&UpdateList" is pressed.
void Frm_TestGroup::onGroupRowInserted(int row)
{
    // Grid row r becomes vector index r - 1, clamped to 0..size so that an insert at or past the
    // end appends.
    const int at = std::clamp(row - 1, 0, static_cast<int>(m_groups.size()));
    m_groups.insert(m_groups.begin() + at, GroupRow{});
    // A selection at or after the insert point shifts with its group: selected index 2 with an
    // insert at grid row 2 (index 1) becomes index 3.
    if (m_group >= at)
        ++m_group;
}

void Frm_TestGroup::DeleteGroup()
{
    const int row = m_groupGrid->gridRow();
    if (row < 1 || row > static_cast<int>(m_groups.size()))
        return;
    // A group never saved is dropped from the vector and the grid without touching the database;
    // the selection index is kept on the same group, or cleared if that group was the selected
    // one.
    if (m_groups[row - 1].isNew()) {
        m_groups.erase(m_groups.begin() + (row - 1));
        if (m_group == row - 1) {
            m_group = -1;
            m_tests.clear();
            showTests();
        } else if (m_group > row - 1) {
            --m_group;
        }
        m_groupGrid->removeGridRow(row);
        return;
    }
    // A stored group is deleted through TestGroups; the id to keep is read from the old list
    // before loadGroups replaces it, and the selection is dropped when the deleted group was the
    // selected one.
    if (TestGroups::DeleteGroup(m_db, CurrentPrompter(), m_groups[row - 1]).saved)
        loadGroups(m_group >= 0 && m_group != row - 1 ? m_groups[m_group].groupId : 0);
}

void Frm_TestGroup::RefreshScreen()
{
    // Only the two add boxes are cleared; the group list and the test order are left alone.
    m_serial->clear();
    m_name->clear();
}

bool Frm_TestGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in the name box adds the group and is consumed.
        if (watched == m_name && enter) {
            AddGroup();
            return true;
        }
        // Enter in the serial box checks a non-empty serial against the loaded groups before
        // moving on to the name box; an empty box goes straight on.
        if (watched == m_serial && enter) {
            const int serial = m_serial->text().trimmed().toInt();
            for (const GroupRow& g : m_groups)
                if (!m_serial->text().trimmed().isEmpty() && g.groupSNo == serial) {
                    CurrentPrompter().show({kSerialExists, QString(), MessageIcon::Information});
                    return true;
                }
            m_name->setFocus();
            return true;
        }
        // The characters are matched by their typed text, not their key code: "&" moves the marked
        // test up and "(" moves it down.
        if (watched == m_testGrid &&
            (key->text() == QLatin1String("&") || key->text() == QLatin1String("("))) {
            if (key->text() == QLatin1String("&"))
                MoveUp();
            else
                MoveDown();
            return true;
        }
        // The modifiers must be exactly Shift+Ctrl; any other combination falls through.
        const bool rowKey = key->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier);
        if ((watched == m_groupGrid || watched == m_groupGrid->editor()) && rowKey &&
            key->key() == Qt::Key_Delete) {
            DeleteGroup();
            return true;
        }
        if ((watched == m_groupGrid || watched == m_groupGrid->editor()) && rowKey &&
            key->key() == Qt::Key_Insert) {
            // The editor is hidden before the row goes in, at the current grid row or at row 1
            // when there is none.
            m_groupGrid->hideEditor();
            ui::GridRowKeys(Qt::Key_Insert, m_groupGrid, std::max(1, m_groupGrid->gridRow()));
            return true;
        }
    }
    // Every other event goes on to MaintenanceScreen.
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::catalogue
