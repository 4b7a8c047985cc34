#pragma once
// "Access Authority": the rights tree of the logged-in user (a user can
// grant only what he holds), ticks per chosen user, and the save. Who may
// open it and what he may grant are the rule class's (Rights.h).

#include "Rights.h"
#include "ScreenBase.h"

#include <QWidget>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace zemlo {
class Database;
struct Session;
} // namespace zemlo

namespace zemlo::app {

class Frm_Authority final : public ui::ScreenWidget
{
    Q_OBJECT
public:
    Frm_Authority(Database& db, Session& session, QWidget* parent = nullptr);

    QComboBox* userBox() const { return m_user; }
    QTreeWidget* tree() const { return m_treeView; }
    const RightsTree& rights() const { return m_tree; }

    void ShowCompleteList(); // Ctrl+Shift+A (Admin only)
    void TickNode(int node, bool ticked);
    bool Save();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildView();
    void syncTicks();
    void userChosen();
    void itemChanged(QTreeWidgetItem* item, int column);

    Database& m_db;
    Session& m_session;
    RightsTree m_tree;
    QComboBox* m_user = nullptr;
    QTreeWidget* m_treeView = nullptr;
    QList<QTreeWidgetItem*> m_items;
    bool m_syncing = false;
};

} // namespace zemlo::app
