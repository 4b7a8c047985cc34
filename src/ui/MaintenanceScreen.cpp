/*
 * Base class for screens that add and edit stored records. It tracks the mode (None, Add, Edit)
 * and the loaded key, builds the standard command buttons, and runs Save and Delete through one
 * guard. The guard refuses after a failed load and shows a DbError instead of letting it escape.
 * m_loadFailed is the shared state: LoadFailedWith sets it and disables Save and Delete, and
 * SetAddMode clears it and re-enables them. SetEditMode passes through SetAddMode, and setMode
 * keeps the Save caption in step with the mode. Enter and Esc are taken over for field movement,
 * and closing can save first.
 */
#include "MaintenanceScreen.h"

#include "Controls.h"
#include "Database.h"
#include "GuardedSlot.h"
#include "ScreenRoutines.h"

#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace zemlo::ui {

namespace {

// Default object name and caption for one command.
struct CommandLook
{
    const char* name;
    const char* caption;
};

// Indexed by MaintenanceScreen::Command.
const CommandLook kCommands[] = {
    {"Cmd_Save", "&Save"},
    {"Cmd_Delete", "&Delete"},
    {"Cmd_Cancel", "&Refresh"},
    {"Cmd_Exit", "E&xit"},
};

// The enumerator's value is the index into kCommands and into m_buttons, so the order Save,
// Delete, Refresh, Exit (0 to 3) must match both; nothing checks the range.
int IndexOf(MaintenanceScreen::Command command)
{
    return static_cast<int>(command);
}

// The operator types over what the cursor lands on.
void SelectText(QWidget* control)
{
    // A combo box only gets its text selected when it is editable and so has a line edit; a list
    // combo takes the focus with nothing selected.
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->selectAll();
}

} // namespace

// The screen starts in None mode with a Null key and no command buttons until MakeCommandButton
// makes them.
MaintenanceScreen::MaintenanceScreen(const QString& name, const QString& caption, QWidget* parent)
    : ScreenDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
}

QString MaintenanceScreen::ModeText() const
{
    // None, and any value not listed, falls through to the empty string.
    switch (m_mode) {
    case ScreenMode::Add:
        return QStringLiteral("Add");
    case ScreenMode::Edit:
        return QStringLiteral("Edit");
    case ScreenMode::None:
        break;
    }
    return QString();
}

QPushButton* MaintenanceScreen::CommandButton(Command command) const
{
    // Null until MakeCommandButton has made this command's button, since m_buttons starts all
    // null.
    return m_buttons[IndexOf(command)];
}

QPushButton* MaintenanceScreen::MakeCommandButton(Command command, const QString& caption,
                                                  const QString& name)
{
    const CommandLook& look = kCommands[IndexOf(command)];
    auto* button =
        new QPushButton(caption.isEmpty() ? QString::fromLatin1(look.caption) : caption, this);
    button->setObjectName(name.isEmpty() ? QString::fromLatin1(look.name) : name);
    // Enter on a button presses it, here as in every other window of the
    // program; no button is pressed by Enter in a field.
    button->setAutoDefault(false);
    // A second call for the same command replaces the stored pointer; the earlier button stays a
    // connected child of the screen.
    m_buttons[IndexOf(command)] = button;
    switch (command) {
    case Command::Save:
        // A caption given for Save overwrites both mode captions, so "&Post" shows in Add and in
        // Edit alike; a later SetSaveCaptions can split them again.
        if (!caption.isEmpty())
            m_saveCaptionAdd = m_saveCaptionEdit = caption;
        // The button may be made after a mode was already set, so its text is taken from the
        // current mode rather than left as the caption.
        button->setText(m_mode == ScreenMode::Edit ? m_saveCaptionEdit : m_saveCaptionAdd);
        // The bool from Save is dropped here; the button only triggers it.
        ConnectGuarded(button, &QPushButton::clicked, this, [this] { Save(); });
        break;
    case Command::Delete:
        ConnectGuarded(button, &QPushButton::clicked, this, [this] { Delete(); });
        break;
    case Command::Refresh:
        ConnectGuarded(button, &QPushButton::clicked, this, &MaintenanceScreen::Refresh);
        break;
    case Command::Exit:
        // close goes through closeEvent, so with save-on-close set the Exit button saves first.
        connect(button, &QPushButton::clicked, this, &QWidget::close);
        break;
    }
    // LoadFailedWith only reaches buttons that already exist, so a Save or Delete button made
    // after a failed load starts disabled here.
    if (m_loadFailed && (command == Command::Save || command == Command::Delete))
        button->setEnabled(false);
    return button;
}

void MaintenanceScreen::SetSaveCaptions(const QString& add, const QString& edit)
{
    m_saveCaptionAdd = add;
    m_saveCaptionEdit = edit;
    // Re-applies the current mode and key so the visible Save caption changes at once.
    setMode(m_mode, m_key);
}

void MaintenanceScreen::setMode(ScreenMode mode, const QVariant& key)
{
    m_mode = mode;
    m_key = key;
    // Without a Save button the captions are only stored and are applied when MakeCommandButton
    // makes it.
    if (QPushButton* save = CommandButton(Command::Save))
        save->setText(mode == ScreenMode::Edit ? m_saveCaptionEdit : m_saveCaptionAdd);
}

void MaintenanceScreen::SetAddMode()
{
    // Save and Delete are re-enabled only when a failed load disabled them; an enabled state the
    // screen set itself is otherwise left alone.
    if (m_loadFailed) {
        m_loadFailed = false;
        for (Command c : {Command::Save, Command::Delete})
            if (QPushButton* b = CommandButton(c))
                b->setEnabled(true);
    }
    setMode(ScreenMode::Add, QVariant());
}

void MaintenanceScreen::SetEditMode(const QVariant& key)
{
    // Passing through Add clears a failed load and re-enables the buttons before the mode switches
    // to Edit with the given key.
    SetAddMode(); // lifts a failed load
    setMode(ScreenMode::Edit, key);
}

void MaintenanceScreen::LoadFailedWith(const QString& description)
{
    // The flag, the None mode and the Null key are set before the error is shown, so CanSave is
    // already false and LoadedKey Null while the message is up.
    m_loadFailed = true;
    setMode(ScreenMode::None, QVariant());
    for (Command c : {Command::Save, Command::Delete})
        if (QPushButton* b = CommandButton(c))
            b->setEnabled(false);
    ShowError(description);
}

bool MaintenanceScreen::RefuseSave(const QString& field, const QString& message, MessageIcon icon)
{
    // The rule's message comes first; the refusal note follows as a separate message with the
    // default icon and is skipped when empty.
    ShowMessage(message, icon);
    if (!m_refusalNote.isEmpty())
        ShowMessage(m_refusalNote);
    // When no control carries that name, the messages are still shown and the focus stays where it
    // was.
    if (QWidget* control = FindControl(this, field)) {
        control->setFocus(Qt::OtherFocusReason);
        SelectText(control);
    }
    return false;
}

bool MaintenanceScreen::AskModifyEntry() const
{
    Message ask;
    ask.text = QStringLiteral("Entry Found !! \r\nChange/Modify Entry");
    ask.title = QStringLiteral("Modify Entry");
    ask.icon = MessageIcon::Question;
    ask.buttons = MessageButtons::OkCancel;
    // Only an Ok answer returns true; Cancel, the default, and any other answer keep the typed
    // entry as a new record.
    ask.defaultAnswer = Answer::Cancel;
    return CurrentPrompter().show(ask) == Answer::Ok;
}

// SaveRecord and DeleteRecord are virtual, so calling through the member pointer reaches the
// screen's own override.
bool MaintenanceScreen::guarded(bool (MaintenanceScreen::*work)())
{
    // After a failed load this refuses without any message.
    if (!CanSave())
        return false;
    try {
        // Only DbError is caught here; other exceptions pass on to the caller.
        return (this->*work)();
    } catch (const DbError& e) {
        // Nothing was written (every save is one transaction); the entry
        // stays on screen for another try.
        ShowError(e.description());
        return false;
    }
}

bool MaintenanceScreen::Save()
{
    return guarded(&MaintenanceScreen::SaveRecord);
}

bool MaintenanceScreen::Delete()
{
    return guarded(&MaintenanceScreen::DeleteRecord);
}

void MaintenanceScreen::Refresh()
{
    // The screen empties its controls first; then the base switches to Add with a Null key, which
    // also lifts a failed load.
    RefreshScreen();
    SetAddMode();
}

void MaintenanceScreen::moveFocus(bool forward)
{
    // Hidden or disabled controls are dropped so Enter and Esc never move the focus onto one.
    QList<QWidget*> controls = TabControls(this);
    controls.removeIf([this](QWidget* w) { return !w->isVisibleTo(this) || !w->isEnabled(); });
    if (controls.isEmpty())
        return;
    QWidget* current = focusWidget();
    qsizetype at = -1;
    // A control also matches when the focus sits inside it, e.g. the line edit of an editable
    // combo; the last match wins.
    for (qsizetype i = 0; i < controls.size(); ++i)
        if (controls[i] == current || controls[i]->isAncestorOf(current))
            at = i;
    const qsizetype n = controls.size();
    // With n = 4, forward from at = 3 gives (3 + 1) % 4 = 0, wrapping to the first control, and
    // backward from at = 0 gives (0 + 3) % 4 = 3, the last; with nothing focused both directions
    // go to the first.
    const qsizetype next = at < 0 ? 0 : (at + (forward ? 1 : n - 1)) % n;
    QWidget* target = controls[next];
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    SelectText(target);
}

void MaintenanceScreen::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is stripped so keypad Enter counts as plain Enter.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Enter clicks a focused push button only when it is enabled; anywhere else it moves to
        // the next control. QDialog never sees the key, so there is no default-button press.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            if (button->isEnabled())
                button->click();
        } else {
            moveFocus(true);
        }
        return;
    }
    // Esc is kept from QDialog as well, so it never rejects the dialog; with EscapeKey::Close it
    // goes through close and closeEvent instead.
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        if (m_escapeKey == EscapeKey::Close)
            close();
        else
            moveFocus(false);
        return;
    }
    // All other keys, and Enter or Esc with modifiers, get QDialog's handling.
    QDialog::keyPressEvent(event);
}

void MaintenanceScreen::closeEvent(QCloseEvent* event)
{
    // m_closeSaved stops a later close of the same screen from saving again once one close has
    // saved; a screen that cannot save closes unsaved.
    if (m_saveOnClose && !m_closeSaved && CanSave()) {
        // A save that returns false, refused by a rule or stopped by a DbError, keeps the screen
        // open.
        if (!Save()) {
            event->ignore(); // the entry stays on screen
            return;
        }
        m_closeSaved = true;
    }
    // Only an accepted close takes the child window frame with it.
    QDialog::closeEvent(event);
    // In the main window the screen sits in a child window frame, which
    // goes with it.
    if (event->isAccepted())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
}

} // namespace zemlo::ui
