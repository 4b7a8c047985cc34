/*
 * Builds a modal picker with a group list and a checkable test tree for one centre, and keeps the
 * ticks in m_picked while the operator moves between groups. The constructor loads the groups
 * through TestPicker::GroupsFor and selects row 0, whose currentRowChanged reaches SelectGroup.
 * SelectGroup reloads m_testRows and rebuilds the tree, ticking each row whose test ID m_picked
 * already holds. Ticks made by the operator arrive through itemChanged at onTestChanged, which
 * adds or removes the test by ID; m_filling keeps the rebuild's own check changes out of it.
 * PickTests runs the dialog and returns Picked() only on accept.
 */
#include "Frm_TestList.h"

#include "GuardedSlot.h"
#include "Prompter.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace zemlo::catalogue {

namespace {

// Column indexes of the test tree; CodeColumn also carries the check box that onTestChanged
// watches.
enum TestColumn { CodeColumn, NameColumn, RateColumn };

// Always two decimals, e.g. 150 gives "150.00" and 99.5 gives "99.50".
QString RateText(double rate)
{
    return QString::number(rate, 'f', 2);
}

} // namespace

Frm_TestList::Frm_TestList(const Database& db, const QString& centre, QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_centre(centre)
{
    setObjectName(QStringLiteral("Frm_TestList"));
    setWindowTitle(QStringLiteral(" Test List"));
    setModal(true);
    auto* layout = new QGridLayout(this);

    m_groups = new QListWidget(this);
    m_groups->setObjectName(QStringLiteral("Lst_Group"));
    auto* groupLabel = new QLabel(QStringLiteral("&Group"), this);
    groupLabel->setBuddy(m_groups);
    layout->addWidget(groupLabel, 0, 0);
    layout->addWidget(m_groups, 1, 0);

    m_tests = new QTreeWidget(this);
    m_tests->setObjectName(QStringLiteral("Lst_Test"));
    m_tests->setRootIsDecorated(false);
    m_tests->setUniformRowHeights(true);
    m_tests->setAllColumnsShowFocus(true);
    m_tests->setHeaderLabels(
        {QStringLiteral("Code"), QStringLiteral("Test Name"), QStringLiteral("Rate")});
    // Matches the right alignment each rate cell gets in SelectGroup.
    m_tests->headerItem()->setTextAlignment(RateColumn, Qt::AlignRight | Qt::AlignVCenter);
    // The name column takes all spare width, while code and rate keep the fixed widths set next.
    m_tests->header()->setStretchLastSection(false);
    m_tests->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_tests->setColumnWidth(CodeColumn, 110);
    m_tests->setColumnWidth(RateColumn, 90);
    auto* testLabel = new QLabel(QStringLiteral("&Tests"), this);
    testLabel->setBuddy(m_tests);
    layout->addWidget(testLabel, 0, 1);
    layout->addWidget(m_tests, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 2);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Cmd_Ok"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 2, 0, 1, 2);

    // A change of group row reloads the tests; a check change on a test updates m_picked.
    ConnectGuarded(m_groups, &QListWidget::currentRowChanged, this, &Frm_TestList::SelectGroup);
    ConnectGuarded(m_tests, &QTreeWidget::itemChanged, this, &Frm_TestList::onTestChanged);
    // Both lists go through eventFilter, which maps Enter, Space, Left and Right.
    m_groups->installEventFilter(this);
    m_tests->installEventFilter(this);
    resize(860, 520);

    // On a database error the message is shown and the group list stays empty, yet the dialog
    // still opens.
    try {
        m_groupRows = TestPicker::GroupsFor(m_db, m_centre);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    for (const PickerGroup& g : m_groupRows)
        m_groups->addItem(g.groupName);
    // The fresh list has no current row, so selecting row 0 emits currentRowChanged and fills the
    // tree for the first group.
    if (!m_groupRows.empty())
        m_groups->setCurrentRow(0);
    m_groups->setFocus();
}

PickedTests Frm_TestList::PickTests(const Database& db, const QString& centre, QWidget* parent)
{
    Frm_TestList picker(db, centre, parent);
    // Cancel, Esc or closing the window all give a default PickedTests, not the ticks made so far.
    if (picker.exec() != QDialog::Accepted)
        return {};
    return picker.Picked();
}

void Frm_TestList::SelectGroup(int row)
{
    // Out-of-range rows are ignored, such as the -1 a list emits when it loses its current row.
    if (row < 0 || row >= static_cast<int>(m_groupRows.size()))
        return;
    // A direct call for a row that is not current only moves the selection; the signal re-enters
    // here with a matching row, so the tests load once.
    if (m_groups->currentRow() != row) {
        m_groups->setCurrentRow(row); // comes back here through currentRowChanged
        return;
    }
    // Cleared first so that a failed query leaves no tests rather than the previous group's.
    m_testRows.clear();
    try {
        m_testRows = TestPicker::TestsOf(m_db, m_centre, m_groupRows[row].groupId);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // Clearing and setCheckState emit itemChanged; with m_filling set, onTestChanged ignores them,
    // so a rebuild never alters m_picked.
    m_filling = true;
    m_tests->clear();
    for (const PickerTest& t : m_testRows) {
        auto* item = new QTreeWidgetItem(m_tests);
        item->setText(CodeColumn, t.testCode);
        item->setText(NameColumn, t.testName);
        item->setText(RateColumn, RateText(t.rate));
        item->setTextAlignment(RateColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Ticks are restored by test ID, which is how they survive a move to another group and
        // back.
        item->setCheckState(CodeColumn, m_picked.Contains(t.testId) ? Qt::Checked : Qt::Unchecked);
    }
    if (m_tests->topLevelItemCount() > 0)
        m_tests->setCurrentItem(m_tests->topLevelItem(0));
    m_filling = false;
}

void Frm_TestList::ToggleTest(int row)
{
    // A row of -1 or past the end gives a null item, and nothing changes.
    QTreeWidgetItem* item = m_tests->topLevelItem(row);
    if (!item)
        return;
    // The new check state emits itemChanged, so m_picked is updated through onTestChanged as for a
    // mouse click.
    item->setCheckState(CodeColumn,
                        item->checkState(CodeColumn) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void Frm_TestList::onTestChanged(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != CodeColumn)
        return;
    const int row = m_tests->indexOfTopLevelItem(item);
    // Tree rows are built in m_testRows order, so the tree row indexes the same test.
    if (row < 0 || row >= static_cast<int>(m_testRows.size()))
        return;
    const PickerTest& t = m_testRows[row];
    if (item->checkState(CodeColumn) == Qt::Checked)
        m_picked.Add(t.testId, t.testCode);
    else
        m_picked.Remove(t.testId);
}

bool Frm_TestList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_groups || watched == m_tests)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in either list accepts with the ticks as they stand.
            accept();
            return true;
        case Qt::Key_Space:
            if (watched == m_tests) {
                ToggleTest(m_tests->indexOfTopLevelItem(m_tests->currentItem()));
                return true;
            }
            break;
        case Qt::Key_Right:
            // Right moves to the tests only when the shown group has any.
            if (watched == m_groups && m_tests->topLevelItemCount() > 0) {
                m_tests->setFocus();
                return true;
            }
            break;
        case Qt::Key_Left:
            if (watched == m_tests) {
                m_groups->setFocus();
                return true;
            }
            break;
        default:
            break;
        }
    }
    // Other keys and events go on to the base filter.
    return QDialog::eventFilter(watched, event);
}

} // namespace zemlo::catalogue
