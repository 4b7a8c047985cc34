/*
 * Builds and runs the main MDI frame. The constructor builds the menus, toolbar and status bar
 * once, from MainMenuItems and ToolbarButtons. Every menu or toolbar action ends in runCommand,
 * which looks up a callback registered by name elsewhere. Screens open as MDI children through
 * openChild, one window per object name. ApplyMenuRights hides the menus the user's modules do not
 * cover and then calls ApplyActivationRules, which runs again whenever the frame becomes active. A
 * timer scrolls the caption, a file watcher ends the program when the SQLite database file
 * disappears, and closing asks for confirmation first.
 */
#include "MainWindow.h"
#include "Constants.h"

#include "BackupView.h"
#include "ColourScheme.h"
#include "DataAccess.h"
#include "GuardedSlot.h"
#include "ProgramSettings.h"
#include "Rights.h"
#include "Session.h"
#include "StartUp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace zemlo::app {

MainWindow::MainWindow(Installation& installation, Session& session, QWidget* parent)
    : QMainWindow(parent), m_installation(installation), m_session(session)
{
    setObjectName(QStringLiteral("MDIMain"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    // The filter catches double clicks on the empty MDI background, which open the cell counter.
    m_mdi->viewport()->installEventFilter(this);
    setCentralWidget(m_mdi);

    // F10: the cell counter's screen. A screen with a cell-counter button
    // of its own (result entry) opens it through that button, which hands
    // the screen's Reg No. over.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        // When the CELL INTERFACING setting is off, F10 does nothing at all.
        if (!m_session.Settings.On(QStringLiteral("CELL INTERFACING")))
            return;
        // When the active screen has its own Cmd_CellCounter button, F10 only clicks that button,
        // and only if it is visible. A hidden button makes F10 do nothing; it never falls back to
        // the general CellCounter command.
        if (QMdiSubWindow* active = m_mdi->activeSubWindow(); active && active->widget())
            if (auto* own =
                    active->widget()->findChild<QPushButton*>(QStringLiteral("Cmd_CellCounter"))) {
                if (own->isVisible())
                    own->click();
                return;
            }
        runCommand(QStringLiteral("CellCounter"));
    });

    buildMenus();
    buildToolBar();
    buildStatusBar();

    // The background: the day's picture when the laboratory keeps a
    // Wallpaper folder, else the standard screen picture.
    const QString wallpapers =
        QDir(installation.paths.ProgramFolder).filePath(QStringLiteral("Wallpaper"));
    if (!QFileInfo(wallpapers).isDir()) {
        setWallpaper(
            QDir(installation.paths.ImagesFolder).filePath(QStringLiteral("PathScreen1.jpg")));
    } else {
        // The picture is named after today's day of the month, for example 07.jpg on the seventh.
        // If that file is missing, the background stays as it was, with no fallback to
        // PathScreen1.jpg.
        const QString today = QDir(wallpapers)
                                  .filePath(QDate::currentDate().toString(QStringLiteral("dd")) +
                                            QStringLiteral(".jpg"));
        if (QFileInfo::exists(today))
            setWallpaper(today);
    }

    // The twenty trailing spaces leave a gap in the scrolling title between the end of the text
    // and its start coming round again.
    m_caption = CaptionFor(installation, session.FirmName) + QString(20, QLatin1Char(' '));
    setWindowTitle(m_caption);
    m_captionTimer = new QTimer(this);
    // Every 500 ms scrollCaption moves one character from the front of the title to the back.
    m_captionTimer->setInterval(500);
    ConnectGuarded(m_captionTimer, &QTimer::timeout, this, &MainWindow::scrollCaption);
    m_captionTimer->start();

    watchDatabase();
}

QString MainWindow::CaptionFor(const Installation& installation, const QString& firmName)
{
    // An open backup takes precedence over both other captions. Otherwise a custom data location
    // shows its name in parentheses in place of the firm name.
    QString caption = QStringLiteral("ZemloPath");
    // Nobody may mistake a backup for the laboratory's live data.
    if (!installation.BackupInUse.isEmpty())
        return caption + QStringLiteral(".....") + db::BackupCaption(installation.BackupInUse);
    if (installation.paths.CustomDataLocation)
        caption +=
            QStringLiteral(".......(") + installation.paths.DataLocationName + QLatin1Char(')');
    else
        caption += QStringLiteral(".....") + firmName;
    return caption;
}

void MainWindow::buildMenus()
{
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    // The menu items come as a flat list with levels. Level 0 goes on the menu bar, level 1 into
    // the last top-level menu, and level 2 into the last level-1 submenu. A plain level-1 item
    // closes the current submenu, so any level-2 items after it land in the top menu instead.
    for (const MenuItemDef& item : MainMenuItems()) {
        QAction* action = nullptr;
        if (item.level == 0) {
            if (item.subMenu) {
                top = menuBar()->addMenu(item.caption);
                top->setObjectName(item.name);
                action = top->menuAction();
            } else {
                action = menuBar()->addAction(item.caption);
            }
            sub = nullptr;
        } else if (item.subMenu) {
            sub = top->addMenu(item.caption);
            sub->setObjectName(item.name);
            action = sub->menuAction();
        } else {
            QMenu* owner = item.level == 2 && sub ? sub : top;
            if (item.level == 1)
                sub = nullptr;
            action = owner->addAction(item.caption);
        }
        action->setObjectName(item.name);
        // Submenu headers run nothing. Every other item runs the command registered under its own
        // object name, so that name must match a registerCommand call.
        if (!item.subMenu) {
            const QString name = item.name;
            ConnectGuarded(action, &QAction::triggered, this, [this, name] { runCommand(name); });
        }
        m_actions.insert(item.name, action);
        // m_orderedActions keeps menu order, because the rights pass pairs it index for index with
        // the flags from MenuVisibility.
        m_orderedActions.append(action);
    }
    // Registered after the menu loop, so the MNU_Exit item goes through exitProgram and its folder
    // clearing.
    registerCommand(QStringLiteral("MNU_Exit"), [this] { exitProgram(); });
}

void MainWindow::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    int index = 0;
    for (const ToolButtonDef& button : ToolbarButtons()) {
        QAction* action = m_toolBar->addAction(button.caption);
        // The object names are Toolbar1_0, Toolbar1_1 and so on, in button order.
        action->setObjectName(QStringLiteral("Toolbar1_%1").arg(index++));
        const QString command = button.command;
        // An empty command marks the exit button. The receipt button tries ReceiptChild first and
        // falls back to mnuReceipt when no ReceiptChild command is registered.
        if (command.isEmpty())
            ConnectGuarded(action, &QAction::triggered, this, [this] { exitProgram(); });
        else if (command == QLatin1String("mnuReceipt"))
            ConnectGuarded(action, &QAction::triggered, this, [this] {
                // The toolbar opens the receipt screen as a child window.
                if (!runCommand(QStringLiteral("ReceiptChild")))
                    runCommand(QStringLiteral("mnuReceipt"));
            });
        else
            ConnectGuarded(action, &QAction::triggered, this,
                           [this, command] { runCommand(command); });
        m_toolActions.append(action);
    }
}

void MainWindow::buildStatusBar()
{
    m_infoPanel = new QLabel(kReadyText, this);
    m_infoPanel->setObjectName(QStringLiteral("PNLINFO"));
    // Clicks on the info panel and the date panel are handled in eventFilter.
    m_infoPanel->installEventFilter(this);
    m_datePanel = new QLabel(this);
    m_datePanel->setObjectName(QStringLiteral("PNLDATE"));
    m_datePanel->installEventFilter(this);
    m_userPanel = new QLabel(m_session.UserCode, this);
    m_userPanel->setObjectName(QStringLiteral("PNLUSER"));
    // The info panel stretches on the left; the date and user panels stay at the right edge.
    statusBar()->addWidget(m_infoPanel, 1);
    statusBar()->addPermanentWidget(m_datePanel);
    statusBar()->addPermanentWidget(m_userPanel);
    refreshDatePanel();
}

void MainWindow::refreshDatePanel()
{
    // QLocale::c keeps the month abbreviation in English, whatever the system locale.
    m_datePanel->setText(
        QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd/MMM/yyyy")));
}

// The picture argument is accepted but not used; only the text is shown.
void MainWindow::showStatus(const QString& text, StatusPicture)
{
    m_infoPanel->setText(text);
}

void MainWindow::registerCommand(const QString& name, std::function<void()> command)
{
    m_commands.insert(name, std::move(command));
}

bool MainWindow::runCommand(const QString& name)
{
    const auto it = m_commands.constFind(name);
    // Returns false for an unknown name or an empty callback, so a caller can fall back, as the
    // toolbar's receipt button does.
    if (it == m_commands.constEnd() || !*it)
        return false;
    (*it)();
    return true;
}

void MainWindow::openChild(QWidget* screen)
{
    // Screens are matched by objectName. A second screen with the name of an open one is scheduled
    // for deleteLater and the existing window is raised and restored instead. The passed pointer
    // then stays usable only until control returns to the event loop.
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        if (w->widget() && w->widget()->objectName() == screen->objectName() &&
            w->widget() != screen) {
            // One window per screen: bring the open one forward.
            screen->deleteLater();
            m_mdi->setActiveSubWindow(w);
            w->showNormal();
            return;
        }
    // Both the screen and its frame delete themselves on close, so nothing stays behind once a
    // window is shut.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = m_mdi->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A screen that closes itself (Esc, Exit) takes its frame along, so no
    // empty frame is left behind. Queued: the frame may be the one being
    // destroyed, and then the call is dropped with it.
    connect(screen, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
}

void MainWindow::setWallpaper(const QString& file)
{
    QPixmap picture;
    if (!picture.load(file))
        return; // a missing picture leaves the plain background
    // Scales the picture to cover the larger of the current area size and 1024x768, keeping its
    // proportions; any overflow falls outside the view.
    m_mdi->setBackground(
        QBrush(picture.scaled(m_mdi->size().expandedTo(QSize(1024, 768)),
                              Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
}

bool MainWindow::ApplyMenuRights()
{
    QStringList modules;
    // A database error is shown and leaves modules empty, which the next step then treats as a
    // user with no rights.
    try {
        modules =
            UserModules(*m_installation.MainConnection, m_session.UserCode, m_session.FirmName);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // m_rightsVisible records the visibility decided here, by action name.
    m_rightsApplied = true;
    m_rightsVisible.clear();
    if (modules.isEmpty()) {
        // Only the menu-bar entries are hidden, which hides every submenu beneath them. Each inner
        // action is still recorded as not visible.
        for (QAction* a : menuBar()->actions())
            a->setVisible(false);
        for (QAction* a : std::as_const(m_orderedActions))
            m_rightsVisible.insert(a->objectName(), false);
        ShowMessage(QStringLiteral("Please Asing Authority In This User Acoount"));
        // Only a user who may manage rights is shown the rights screen; for
        // anyone else it would refuse to open.
        bool mayManage = false;
        try {
            mayManage = MayManageRights(*m_installation.MainConnection, m_session);
        } catch (const DbError& e) {
            ShowError(e.description());
        }
        if (mayManage)
            runCommand(QStringLiteral("mnuAuthority"));
        return false;
    }
    QStringList captions;
    for (const QAction* a : std::as_const(m_orderedActions))
        captions.append(a->text());
    // MenuVisibility answers one flag per caption in the same order, so index i in the flags
    // belongs to action i.
    const QList<bool> visible = MenuVisibility(captions, modules);
    for (int i = 0; i < m_orderedActions.size(); ++i) {
        m_orderedActions[i]->setVisible(visible[i]);
        m_rightsVisible.insert(m_orderedActions[i]->objectName(), visible[i]);
    }
    ApplyActivationRules();
    return true;
}

void MainWindow::setHidden(const QString& name, bool hidden)
{
    if (QAction* a = m_actions.value(name))
        a->setVisible(!hidden);
}

void MainWindow::ApplyActivationRules()
{
    const SettingsValues& s = m_session.Settings;
    // The colour scheme comes from the user store. A known name repaints the frame at once.
    const QString scheme = UserStoreValue(QStringLiteral("Color"));
    if (ui::ColourSchemeByName(scheme)) {
        ui::SetCurrentColourScheme(scheme);
        ui::PaintForm(this);
    } else if (!scheme.isEmpty()) {
        // An unknown scheme changes nothing now and is kept as "Yellow".
        SetUserStoreValue(QStringLiteral("Color"), QStringLiteral("Yellow"));
    }

    // Settings decide the visibility of some entries after the rights pass, by entry name.
    for (const auto& [name, shown] : MenuEntriesShownBySettings(s))
        setHidden(name, !shown);

    refreshDatePanel();

    const bool showToolbar = s.On(QStringLiteral("SHOW TOOLBAR"));
    m_toolBar->setVisible(showToolbar);
    // Admins, and any user while the toolbar is hidden, get every button enabled. Everyone else
    // has each button checked against their modules, and the last button is always enabled.
    if (showToolbar && !m_session.IsAdmin()) {
        QStringList modules;
        // A database error leaves modules empty, so every button but the last is disabled.
        try {
            modules =
                UserModules(*m_installation.MainConnection, m_session.UserCode, m_session.FirmName);
        } catch (const DbError&) {
            // the buttons stay disabled; the menus still work
        }
        for (int i = 0; i < m_toolActions.size(); ++i) {
            QAction* a = m_toolActions[i];
            a->setEnabled(i == m_toolActions.size() - 1 ||
                          ToolbarButtonAllowed(a->text(), modules));
        }
    } else {
        for (QAction* a : std::as_const(m_toolActions))
            a->setEnabled(true);
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    // Runs on every activation, so changes made in other windows take effect once the frame is
    // active again. The non-admin toolbar check repeats its UserModules query each time.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ApplyActivationRules();
    QMainWindow::changeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A click released on the date panel runs SystemDate; one on the info panel opens the colour
    // choice. Both events are consumed.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_datePanel) {
            runCommand(QStringLiteral("SystemDate"));
            return true;
        }
        if (watched == m_infoPanel) {
            chooseColourScheme();
            return true;
        }
    }
    // A double click on the background is always consumed, even when CELL INTERFACING is off.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_mdi->viewport()) {
        if (m_session.Settings.On(QStringLiteral("CELL INTERFACING")))
            runCommand(QStringLiteral("CellCounter"));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::chooseColourScheme()
{
    runCommand(QStringLiteral("ChooseColour"));
}

void MainWindow::refreshCaption()
{
    m_caption = CaptionFor(m_installation, m_session.FirmName) + QString(20, QLatin1Char(' '));
    setWindowTitle(m_caption);
}

void MainWindow::scrollCaption()
{
    // Rotates the title left by one character, so "ab  " becomes "b  a".
    if (m_caption.size() > 1)
        m_caption = m_caption.mid(1) + m_caption.at(0);
    setWindowTitle(m_caption);
}

void MainWindow::clearNetReportFolder()
{
    // Removes the plain and hidden files directly in NetReportFolder; subfolders are left alone.
    // Only exitProgram calls it, so closing through the window frame skips it.
    QDir folder(m_installation.paths.NetReportFolder);
    if (!folder.exists())
        return;
    for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(file);
}

void MainWindow::exitProgram()
{
    clearNetReportFolder();
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Message question;
    question.text = QStringLiteral("Are you sure to Exit ");
    question.title = QStringLiteral("Exit from ZemloPath");
    question.icon = MessageIcon::Question;
    question.buttons = MessageButtons::OkCancel;
    question.defaultAnswer = Answer::Ok;
    // Any answer but Ok ignores the event, so the window stays open.
    if (CurrentPrompter().show(question) != Answer::Ok) {
        event->ignore();
        return;
    }
    // The cell counter is shut down only after the user has confirmed the exit.
    if (m_session.Settings.On(QStringLiteral("CELL INTERFACING")))
        runCommand(QStringLiteral("CellShutdown"));
    m_captionTimer->stop();
    event->accept();
}

void MainWindow::watchDatabase()
{
    // Only an SQLite database, which is a single file, is watched. Other engines get no watcher.
    if (!m_installation.MainConnection || m_installation.MainConnection->engine() != Engine::Sqlite)
        return;
    const QString path = m_installation.paths.DatabasePath;
    auto check = [this, path] {
        // m_databaseLost makes the message appear once, even though both the file signal and the
        // folder signal may fire for the same loss.
        if (m_databaseLost || QFileInfo::exists(path))
            return;
        m_databaseLost = true;
        Message lost;
        lost.text = QStringLiteral("Connection to the database has been lost.") +
                    QLatin1Char('\n') +
                    QStringLiteral("Remooveable Device has been Disconnected From System.");
        lost.title = QStringLiteral("Information...");
        lost.icon = MessageIcon::Critical;
        CurrentPrompter().show(lost);
        // Ends the event loop with exit code 3.
        QApplication::exit(3);
    };
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(path);
    // Watching the folder as well reports changes inside it, such as the database file being
    // removed.
    m_watcher->addPath(QFileInfo(path).absolutePath());
    ConnectGuarded(m_watcher, &QFileSystemWatcher::fileChanged, this, check);
    ConnectGuarded(m_watcher, &QFileSystemWatcher::directoryChanged, this, check);
}

} // namespace zemlo::app
