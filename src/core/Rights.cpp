/*
 * Reads and writes the `Authority` rows that hold each user's module rights, and turns them into
 * yes/no answers, menu and toolbar visibility, and the rights screen's tree. `UserModules`,
 * `HasRight` and `MayManageRights` match user and firm exactly, while `RightsRows` and the save
 * compare them upper-cased. The user "Admin" skips every row lookup. The screen gets a
 * `RightsTree` from `GrantableRights`, ticks nodes with `SetTicked` or `TickModules`, then hands
 * it to `SaveRights`, which replaces the user's rows with the ticked nodes inside one transaction.
 */
#include "Rights.h"
#include "WholeNumbers.h"

#include "Constants.h"
#include <limits>

#include "DataAccess.h"
#include "Prompter.h"
#include "SqlText.h"

namespace zemlo {

QStringList UserModules(const Database& db, const QString& userCode, const QString& firmName)
{
    QStringList modules;
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT ModuleName FROM Authority WHERE UserCode = ? AND FirmName = ? "
                       "ORDER BY SNo"),
        {userCode, firmName});
    while (q.next())
        modules.append(NullToText(q.value(0)));
    return modules;
}

bool HasRight(const Database& db, const Session& session, const QString& moduleName)
{
    if (moduleName.isEmpty())
        return false;
    if (session.IsAdmin())
        return true;
    bool allowed = false;
    // A database failure becomes an error message and a refusal, so callers of `HasRight` never
    // see a `DbError`, unlike `UserModules` and `MayManageRights`.
    try {
        allowed =
            RecordExists(db,
                         QStringLiteral("SELECT ModuleName FROM Authority WHERE UserCode = ? AND "
                                        "FirmName = ? AND ModuleName = ?"),
                         {session.UserCode, session.FirmName, moduleName});
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    if (!allowed)
        ShowMessage(QStringLiteral("This is Not Authorised for Using From ") + moduleName +
                        QLatin1Char('\n') + QStringLiteral("Please Contact For Administrator "),
                    MessageIcon::Critical);
    return allowed;
}

bool MayOpenMaintenanceTool(const Database& db, const Session& session, const QString& moduleName)
{
    // Checked before `HasRight`, so a non-Admin under "USER CONTROLLING" sees only this message
    // and never the missing-right one.
    if (session.Settings.On(QStringLiteral("USER CONTROLLING")) && !session.IsAdmin()) {
        ShowMessage(QStringLiteral("Only Admin can open this window while USER CONTROLLING is "
                                   "on."),
                    MessageIcon::Critical);
        return false;
    }
    return HasRight(db, session, moduleName);
}

QList<bool> MenuVisibility(const QStringList& captions, const QStringList& modules)
{
    QList<bool> shown;
    QString lastShown;
    bool anyShown = false;
    for (const QString& caption : captions) {
        bool visible = false;
        for (const QString& m : modules)
            if (m.compare(caption, Qt::CaseInsensitive) == 0) {
                visible = true;
                break;
            }
        // `lastShown` changes only when an entry is shown. With captions {"Reports", "Tools",
        // "Reports"} and modules {"reports"}, the first entry is shown, "Tools" is hidden, and the
        // third is also hidden because it matches the entry shown last.
        if (visible && anyShown && lastShown.compare(caption, Qt::CaseInsensitive) == 0)
            visible = false;
        if (visible) {
            lastShown = caption;
            anyShown = true;
        }
        shown.append(visible);
    }
    return shown;
}

bool ToolbarButtonAllowed(const QString& caption, const QStringList& modules)
{
    // Both the button caption and each module go through the same `ToolbarKey` transform. The
    // first match allows the button, and an empty module list allows none.
    const QString key = ToolbarKey(caption);
    for (const QString& m : modules)
        if (ToolbarKey(m) == key)
            return true;
    return false;
}

void RightsTree::AddRoot()
{
    // The root must be node 0 with parent -1. `SetTicked` treats index 0 as "everything", and
    // `SaveRights` starts its loops at 1 to skip it.
    m_nodes.append({QStringLiteral("ALL"), QStringLiteral("ALL OPTION"), -1, false});
}

RightsTree RightsTree::FromRows(const QList<QPair<QString, int>>& rows,
                                const SettingsValues& settings)
{
    static const QStringList outsourcing = {QStringLiteral("Navigator"),
                                            QStringLiteral("Outsource Lab"),
                                            QStringLiteral("OutSource Reports"),
                                            QStringLiteral("OutSource Patients Details"),
                                            QStringLiteral("OutSource Summary"),
                                            QStringLiteral("Doctor Wise OutSource Details"),
                                            QStringLiteral("Datewise Sample Receiving Details")};
    RightsTree tree;
    tree.AddRoot();
    // Starts at the root's index, so non-top rows that come before any top menu hang off the root.
    int lastTop = 0;
    // Counts every row, hidden ones included, so a node's key keeps its row's position. If row 2
    // is hidden, row 3 still gets key "3K".
    int sno = 0;
    for (const auto& [module, mnuType] : rows) {
        ++sno;
        if (module.compare(QLatin1String("SMS Report"), Qt::CaseInsensitive) == 0 &&
            !settings.On(QStringLiteral("ACTIVE ISN")))
            continue;
        if (module.compare(QLatin1String("Web Reporting"), Qt::CaseInsensitive) == 0 &&
            !settings.On(QStringLiteral("WEB REPORTING")))
            continue;
        if (settings.On(QStringLiteral("HIDE MENU")) &&
            outsourcing.contains(module, Qt::CaseInsensitive))
            continue;
        // `MnuType` 1 marks a top menu. `SaveRights` writes 1 for every node whose parent is the
        // root, so the tree reads back the same way.
        const bool top = mnuType == 1;
        tree.m_nodes.append(
            {QString::number(sno) + QLatin1Char('K'), module, top ? 0 : lastTop, false});
        if (top)
            lastTop = tree.size() - 1;
    }
    return tree;
}

RightsTree RightsTree::FromMenus(const QList<MenuItemDef>& items)
{
    RightsTree tree;
    tree.AddRoot();
    int lastTop = 0;
    for (const MenuItemDef& item : items) {
        const bool top = item.name.startsWith(QLatin1String("MNU_"));
        tree.m_nodes.append({item.name, item.caption, top ? 0 : lastTop, false});
        if (top)
            lastTop = tree.size() - 1;
    }
    return tree;
}

QList<int> RightsTree::children(int node) const
{
    QList<int> out;
    // Scans every node on each call, so `SetTicked` costs about one full scan per descendant it
    // visits.
    for (int i = 0; i < size(); ++i)
        if (m_nodes[i].parent == node)
            out.append(i);
    return out;
}

void RightsTree::SetTicked(int node, bool ticked)
{
    if (node < 0 || node >= size())
        return;
    // The root's case sets every node, the root included, and so needs no descendant walk.
    if (node == 0) {
        for (RightsNode& n : m_nodes)
            n.ticked = ticked;
        return;
    }
    m_nodes[node].ticked = ticked;
    QList<int> pending = children(node);
    while (!pending.isEmpty()) {
        const int child = pending.takeFirst();
        m_nodes[child].ticked = ticked;
        pending.append(children(child));
    }
    // Only the direct parent is ticked, and never the root. Unticking a node leaves its parent
    // ticked even when no sibling stays ticked.
    if (ticked && m_nodes[node].parent > 0)
        m_nodes[m_nodes[node].parent].ticked = true;
}

void RightsTree::ClearTicks()
{
    for (RightsNode& n : m_nodes)
        n.ticked = false;
}

void RightsTree::TickModules(const QStringList& modules)
{
    for (RightsNode& n : m_nodes)
        n.ticked = modules.contains(n.text, Qt::CaseInsensitive);
}

bool RightsTree::AnyTicked() const
{
    for (const RightsNode& n : m_nodes)
        if (n.ticked)
            return true;
    return false;
}

namespace {

QList<QPair<QString, int>> ReadRows(const Database& db, const QString& userUpper,
                                    const QString& firmUpper)
{
    QList<QPair<QString, int>> rows;
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT ModuleName, MnuType FROM Authority WHERE UPPER(UserCode) = ? "
                       "AND UPPER(FirmName) = ? ORDER BY SNo"),
        {userUpper, firmUpper});
    while (q.next())
        rows.append(
            {NullToText(q.value(0)),
             static_cast<int>(ClampedWhole(NzNumber(q.value(1)), std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max()))});
    return rows;
}

} // namespace

QList<QPair<QString, int>> RightsRows(const Database& db, const QString& userCode,
                                      const QString& firmName)
{
    // Upper-cased here because `ReadRows` compares against `UPPER(UserCode)` and
    // `UPPER(FirmName)`.
    return ReadRows(db, userCode.toUpper(), firmName.toUpper());
}

bool MayManageRights(const Database& db, const Session& session)
{
    if (session.IsAdmin())
        return true;
    return RecordExists(db,
                        QStringLiteral("SELECT ModuleName FROM Authority WHERE UserCode = ? AND "
                                       "FirmName = ? AND ModuleName = ?"),
                        {session.UserCode, session.FirmName, kRightsScreenModule});
}

RightsTree GrantableRights(const Database& db, const Session& session, bool complete)
{
    // `complete` matters only for Admin; everyone else always gets a tree of their own rows.
    if (complete && session.IsAdmin()) {
        // With no ADMIN rows under the session's firm, the menus become the list. Otherwise the
        // list is ADMIN's rows under `kShippedFirmName`, not under the session's firm.
        if (ReadRows(db, QStringLiteral("ADMIN"), session.FirmName.toUpper()).isEmpty())
            return RightsTree::FromMenus(MainMenuItems());
        return RightsTree::FromRows(ReadRows(db, QStringLiteral("ADMIN"), kShippedFirmName),
                                    session.Settings);
    }
    return RightsTree::FromRows(RightsRows(db, session.UserCode, session.FirmName),
                                session.Settings);
}

namespace {

// The first module of `modules` that `held` lacks (ignoring case), or an
// empty text.
QString FirstNotHeld(const QStringList& modules, const QStringList& held)
{
    for (const QString& m : modules)
        if (!held.contains(m, Qt::CaseInsensitive))
            return m;
    return QString();
}

QStringList Modules(const QList<QPair<QString, int>>& rows)
{
    QStringList out;
    for (const auto& row : rows)
        out.append(row.first);
    return out;
}

} // namespace

bool SaveRights(Database& db, const Session& grantor, const QString& userCode,
                const RightsTree& tree)
{
    // `HasRight` has already shown its refusal, so no further message is needed here.
    if (!HasRight(db, grantor, kRightsScreenModule))
        return false;
    if (userCode.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Please Check User Code"));
        return false;
    }
    if (!tree.AnyTicked()) {
        ShowMessage(QStringLiteral("Atleast One Authority Must Be Assign"));
        return false;
    }
    const QString& firmName = grantor.FirmName;
    QStringList granted;
    // Starts at 1 so the root "ALL OPTION" is never saved as a module.
    for (int i = 1; i < tree.size(); ++i)
        if (tree.nodes().at(i).ticked)
            granted.append(tree.nodes().at(i).text);
    ShowStatus(QStringLiteral("Saving..."), StatusPicture::Busy);
    QString refusal;
    try {
        // `Commit` is reached only when there is no refusal and every statement succeeded. A
        // refusal skips it, and a `DbError` leaves the scope before it.
        Transaction tx(db);
        if (!grantor.IsAdmin()) {
            const QStringList held = Modules(RightsRows(db, grantor.UserCode, firmName));
            const QString notHeld = FirstNotHeld(granted, held);
            // The DELETE below removes all of the user's rows. A non-Admin is therefore refused
            // when the user already holds a right the grantor lacks, since saving would take it
            // away.
            const QString notHeldOfUser =
                FirstNotHeld(Modules(RightsRows(db, userCode, firmName)), held);
            if (!notHeld.isEmpty())
                refusal = QStringLiteral("You can not grant ") + notHeld +
                          QStringLiteral(": you do not hold it.");
            else if (!notHeldOfUser.isEmpty())
                refusal = QStringLiteral("You can not change the rights of ") + userCode +
                          QStringLiteral(": they hold ") + notHeldOfUser +
                          QStringLiteral(", which you do not.");
        }
        if (refusal.isEmpty()) {
            // Matches user and firm ignoring case, so rows stored in any spelling are removed. The
            // inserts then use `userCode` and the grantor's firm name as given.
            db.Execute(QStringLiteral("DELETE FROM Authority WHERE UPPER(UserCode) = ? AND "
                                      "UPPER(FirmName) = ?"),
                       {userCode.toUpper(), firmName.toUpper()});
            for (int i = 1; i < tree.size(); ++i) {
                const RightsNode& n = tree.nodes().at(i);
                if (!n.ticked)
                    continue;
                db.Execute(
                    QStringLiteral("INSERT INTO Authority (FirmName, UserCode, ModuleName, SNo, "
                                   "MnuType) VALUES (?, ?, ?, ?, ?)"),
                    {firmName, userCode, n.text, i + 1, n.parent == 0 ? 1 : 0});
            }
            tx.Commit();
        }
    } catch (const DbError& e) {
        // The status bar is put back to ready before the error is shown, on failure as well as on
        // success.
        ShowStatus(kReadyText, StatusPicture::Ready);
        ShowError(e.description());
        return false;
    }
    ShowStatus(kReadyText, StatusPicture::Ready);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, MessageIcon::Critical);
        return false;
    }
    ShowMessage(QStringLiteral("Module Saved For Firm /User  ") + firmName +
                QStringLiteral(" ... ") + userCode);
    return true;
}

QList<QPair<QString, bool>> MenuEntriesShownBySettings(const SettingsValues& settings)
{
    // Read through `Value(...) != 0` rather than `On`, unlike the other settings here.
    const bool hideMenu = settings.Value(QStringLiteral("HIDE MENU")) != 0;
    return {
        {QStringLiteral("mnuExtraPaymentReport"), false},
        {QStringLiteral("mnuSmsReport"), settings.On(QStringLiteral("ACTIVE ISN"))},
        {QStringLiteral("mnuWebReporting"), settings.On(QStringLiteral("WEB REPORTING"))},
        // The doctor account navigator goes with the outsourcing entries,
        // not with the SMS gateway.
        {QStringLiteral("mnuNavigator"), !hideMenu},
        {QStringLiteral("mnuOutSourceSampleReceiving"), !hideMenu},
        {QStringLiteral("mnuDailyVoucher"), !hideMenu},
    };
}

} // namespace zemlo
