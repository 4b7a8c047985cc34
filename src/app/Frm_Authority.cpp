/*
 * Lets the logged-in user tick rights for a chosen user and save them. The rights live in m_tree,
 * and m_items mirrors its nodes index for index. A change goes into the tree first, and syncTicks
 * then copies every tick back to the view with m_syncing set, so those updates do not come back
 * through itemChanged. Choosing a user reloads that user's modules as ticks, and Ctrl+Shift+A
 * reloads the tree as the complete list.
 */
#include "Frm_Authority.h"

#include "GuardedSlot.h"
#include "Prompter.h"
#include "Session.h"
#include "Users.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace zemlo::app {

Frm_Authority::Frm_Authority(Database& db, Session& session, QWidget* parent)
    : ui::ScreenWidget(parent), m_db(db), m_session(session)
{
    setObjectName(QStringLiteral("Frm_Authority"));
    setWindowTitle(QStringLiteral("Access Authority"));
    resize(440, 600);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Select User :"), this), 0, 0);
    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("UserCode"));
    grid->addWidget(m_user, 0, 1, 1, 2);
    m_treeView = new QTreeWidget(this);
    m_treeView->setObjectName(QStringLiteral("tvw_Authority"));
    m_treeView->setHeaderHidden(true);
    grid->addWidget(m_treeView, 1, 0, 1, 3);
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    save->setObjectName(QStringLiteral("Cmd_Save"));
    auto* clear = new QPushButton(QStringLiteral("&Refresh"), this);
    clear->setObjectName(QStringLiteral("Cmd_Clear"));
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("Cmd_Exit"));
    grid->addWidget(save, 2, 0);
    grid->addWidget(clear, 2, 1);
    grid->addWidget(exit, 2, 2);
    setTabOrder(m_user, m_treeView);
    setTabOrder(m_treeView, save);
    setTabOrder(save, clear);
    setTabOrder(clear, exit);
    ConnectGuarded(save, &QPushButton::clicked, this, &Frm_Authority::Save);
    ConnectGuarded(clear, &QPushButton::clicked, this, [this] {
        m_tree.ClearTicks();
        syncTicks();
    });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    ConnectGuarded(m_treeView, &QTreeWidget::itemChanged, this, &Frm_Authority::itemChanged);

    try {
        QSqlQuery q =
            db.Exec(QStringLiteral("SELECT DISTINCT UserCode FROM UserInfo ORDER BY UserCode"));
        while (q.next())
            m_user->addItem(q.value(0).toString());
        // A database error leaves the user list or the tree partly filled, and the window still
        // opens. The complete list is loaded later by ShowCompleteList with true.
        m_tree = GrantableRights(db, session, false);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    rebuildView();
    // The signal is connected only after the box is filled, so adding items does not run
    // userChosen once per row. The direct call then loads the first user's ticks.
    ConnectGuarded(m_user, &QComboBox::currentTextChanged, this, &Frm_Authority::userChosen);
    userChosen();
}

void Frm_Authority::rebuildView()
{
    m_syncing = true;
    m_treeView->clear();
    m_items.clear();
    for (const RightsNode& node : m_tree.nodes()) {
        // Parents must come before their children in nodes(), because m_items.at(node.parent)
        // reads an item that has already been appended.
        QTreeWidgetItem* item = node.parent < 0 ? new QTreeWidgetItem(m_treeView)
                                                : new QTreeWidgetItem(m_items.at(node.parent));
        item->setText(0, node.text);
        item->setData(0, Qt::UserRole, node.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, node.ticked ? Qt::Checked : Qt::Unchecked);
        m_items.append(item);
    }
    m_treeView->expandAll();
    m_syncing = false;
}

void Frm_Authority::syncTicks()
{
    m_syncing = true;
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setCheckState(0, m_tree.nodes().at(i).ticked ? Qt::Checked : Qt::Unchecked);
    m_syncing = false;
}

void Frm_Authority::userChosen()
{
    QStringList modules;
    try {
        modules = UserModules(m_db, m_user->currentText(), m_session.FirmName);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // After a database error the module list stays empty, so the user shows with no ticks.
    m_tree.ClearTicks();
    m_tree.TickModules(modules);
    syncTicks();
}

void Frm_Authority::itemChanged(QTreeWidgetItem* item, int)
{
    if (m_syncing)
        return;
    // An item's position in m_items is its node index in the tree.
    const int node = static_cast<int>(m_items.indexOf(item));
    TickNode(node, item->checkState(0) == Qt::Checked);
}

void Frm_Authority::TickNode(int node, bool ticked)
{
    m_tree.SetTicked(node, ticked);
    syncTicks();
}

void Frm_Authority::ShowCompleteList()
{
    try {
        m_tree = GrantableRights(m_db, m_session, true);
    } catch (const DbError& e) {
        ShowError(e.description());
        // On failure the old tree and view stay as they were.
        return;
    }
    rebuildView();
    // rebuildView shows the new tree's own ticks; userChosen then reapplies the chosen user's
    // modules to it.
    userChosen();
}

bool Frm_Authority::Save()
{
    // Saves for the user shown in the box, with whatever ticks the tree holds at that moment.
    return SaveRights(m_db, m_session, m_user->currentText(), m_tree);
}

void Frm_Authority::keyPressEvent(QKeyEvent* event)
{
    // Only Ctrl, Shift and Alt are compared, so a keypad or Meta flag does not block the shortcut,
    // while Ctrl+Shift+Alt+A does not match.
    const auto mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_A && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        ShowCompleteList();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Other keys go to the base handler, so typing in the box and tree navigation still work.
    QWidget::keyPressEvent(event);
}

} // namespace zemlo::app
