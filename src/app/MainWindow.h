#pragma once
// The program's frame: a maximised window whose child windows are the
// working screens. Its menus and toolbar run commands by menu item name;
// each screen of the program registers its own command. The status bar
// carries `Ask` status texts and today's date.

#include "MainMenu.h"
#include "Prompter.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <functional>

class QAction;
class QFileSystemWatcher;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace zemlo {
class Installation;
struct Session;
} // namespace zemlo

namespace zemlo::app {

class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(Installation& installation, Session& session, QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdi; }
    void showStatus(const QString& text, StatusPicture picture);
    static QString CaptionFor(const Installation& installation, const QString& firmName);
    // Shows the caption anew after the connection changed (Use Backup).
    void refreshCaption();

    // Commands by menu item name ("mnuBooking"...); a menu entry without a
    // command does nothing.
    void registerCommand(const QString& name, std::function<void()> command);
    bool runCommand(const QString& name);
    // Opens a screen as a child window and brings it to the front.
    void openChild(QWidget* screen);

    QAction* menuAction(const QString& name) const { return m_actions.value(name); }
    QToolBar* toolBar() const { return m_toolBar; }

    // `ApplyMenuRights` for the session's user; answers false when the user
    // holds no rights (every menu hidden, the rights screen opened).
    bool ApplyMenuRights();
    // The rules applied on every activation (visibility, colours, toolbar).
    void ApplyActivationRules();
    void refreshDatePanel();
    void setWallpaper(const QString& file);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void scrollCaption();
    void exitProgram();
    void clearNetReportFolder();
    void chooseColourScheme();
    void watchDatabase();
    void setHidden(const QString& name, bool hidden);

    Installation& m_installation;
    Session& m_session;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_infoPanel = nullptr;
    QLabel* m_datePanel = nullptr;
    QLabel* m_userPanel = nullptr;
    QTimer* m_captionTimer = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    QString m_caption;
    QHash<QString, QAction*> m_actions;
    QList<QAction*> m_orderedActions; // menu order, as the rights pass walks them
    QList<QAction*> m_toolActions;
    QHash<QString, std::function<void()>> m_commands;
    bool m_rightsApplied = false;
    bool m_databaseLost = false;
    QHash<QString, bool> m_rightsVisible;
};

} // namespace zemlo::app
