#pragma once
// Access rights: a user holds a list of main-window menu captions
// (`Authority` rows under the laboratory's firm name). The menus shown, the
// toolbar, the rights screen's tree and the checks made when saving all read
// that list.

#include "Database.h"
#include "MainMenu.h"
#include "Session.h"

#include <QList>
#include <QStringList>

namespace zemlo {

// `ModuleName`s of a user's rows for the firm (exact user and firm). Throws.
QStringList UserModules(const Database& db, const QString& userCode, const QString& firmName);

// `HasRight`: an empty name answers no, the user "Admin" (exact spelling)
// yes, anyone else whether a row names the module. A "no" shows the
// refusal message.
bool HasRight(const Database& db, const Session& session, const QString& moduleName);

// `ApplyMenuRights` for captions in menu order: an entry is shown when a
// row names its caption (ignoring case), unless the entry shown last in
// the pass had the same caption.
QList<bool> MenuVisibility(const QStringList& captions, const QStringList& modules);

// Whether a toolbar button (by caption) is enabled for a non-Admin user.
bool ToolbarButtonAllowed(const QString& caption, const QStringList& modules);

// The rights screen's tree: node 0 is the root "ALL OPTION"; every other
// node hangs off the root (a top menu) or off the last top menu before it.
struct RightsNode
{
    QString key;
    QString text;
    int parent = -1;
    bool ticked = false;
};

class RightsTree
{
public:
    // From `Authority` rows ordered by SNo (`ModuleName`, `MnuType`); rows
    // the settings hide are left out.
    static RightsTree FromRows(const QList<QPair<QString, int>>& rows,
                               const SettingsValues& settings);
    // From the main window's menus: "MNU_" menus under the root, the rest
    // under the last of those.
    static RightsTree FromMenus(const QList<MenuItemDef>& items);

    const QList<RightsNode>& nodes() const { return m_nodes; }
    int size() const { return static_cast<int>(m_nodes.size()); }
    QList<int> children(int node) const;

    // Ticking propagates: the root ticks or unticks everything; a node
    // ticks its children and its parent (not the root); unticking a node
    // unticks it and its children.
    void SetTicked(int node, bool ticked);
    void ClearTicks();
    // Ticks every node whose text equals one of the modules, ignoring case.
    void TickModules(const QStringList& modules);
    bool AnyTicked() const;

private:
    void AddRoot();
    QList<RightsNode> m_nodes;
};

// The rights screen's own right: the caption of its menu entry. Only Admin
// and a user holding it may open the screen and save rights.
inline const QString kRightsScreenModule = QStringLiteral("Authority");

// Whether the session's user may manage rights (quiet; `HasRight` with
// kRightsScreenModule is the same check with its refusal message).
bool MayManageRights(const Database& db, const Session& session);

// `ModuleName` and `MnuType` of a user's rows for the firm, in SNo order
// (user and firm compared ignoring case). Throws DbError.
QList<QPair<QString, int>> RightsRows(const Database& db, const QString& userCode,
                                      const QString& firmName);

// The tree the rights screen offers the session's user. A user can grant
// only what he holds: the tree is built from his own rows. With `complete`
// (Ctrl+Shift+A) Admin gets the complete module list: the "ZEMLO" list when
// ADMIN holds rows for the firm, else the main window's menus (how rights
// are first set up in a new database); anyone else keeps his own rows.
// Throws DbError.
RightsTree GrantableRights(const Database& db, const Session& session, bool complete);

// "&Save" of the rights screen: `grantor` gives `userCode` the ticked nodes
// of `tree`, with the screen's messages; answers whether it saved. Besides
// the screen's checks, a user other than Admin must hold the screen's own
// right, and can neither grant nor take away a right he does not hold.
bool SaveRights(Database& db, const Session& grantor, const QString& userCode,
                const RightsTree& tree);

// A maintenance window (backups, the SQL window, the editable lists...): the right
// of the command that opens it, and with "USER CONTROLLING" on only Admin.
// A "no" shows why.
bool MayOpenMaintenanceTool(const Database& db, const Session& session, const QString& moduleName);

// The main-window entries whose visibility the settings decide on every
// activation, after the rights: menu item name and whether it is shown.
QList<QPair<QString, bool>> MenuEntriesShownBySettings(const SettingsValues& settings);

} // namespace zemlo
