#pragma once
// The main window's menus in their order: the one list the window builds
// its menu bar from, that a new database's module list (the rights tree of
// the "ZEMLO" firm) is written from, and that rights are matched against.

#include <QList>
#include <QString>

namespace zemlo {

struct MenuItemDef
{
    QString name;         // object name; top menus begin with "MNU_"
    QString caption;      // with its "&" marks, exactly as shown
    int level = 0;        // 0 top menu, 1 entry, 2 entry of a sub-menu
    bool subMenu = false; // an entry that opens a sub-menu
};

const QList<MenuItemDef>& MainMenuItems();

// The firm name a new database keeps the complete module list under; the
// rights screen builds its full tree from it.
inline const QString kShippedFirmName = QStringLiteral("ZEMLO");

// The toolbar's twelve buttons, index 0 to 11: caption and the menu item
// name whose command it runs ("" for Exit).
struct ToolButtonDef
{
    QString caption;
    QString command;
};
const QList<ToolButtonDef>& ToolbarButtons();

// Captions compared the way the toolbar rights compare them: upper-cased,
// trimmed, every "&" and blank removed.
QString ToolbarKey(const QString& caption);

} // namespace zemlo
