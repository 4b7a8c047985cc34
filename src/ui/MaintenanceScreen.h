#pragma once
// The base of every screen that adds and edits stored records: its mode,
// the key of the record on screen, the standard command buttons, Enter and
// Esc movement, and the two guards every save needs.
//
// Life of a screen:
//
//   opened --record loaded: SetEditMode(key)----------> Edit ("&Update")
//      |  \-nothing to load, or Refresh: SetAddMode()-> Add  ("&Save")
//      \---load failed: LoadFailedWith(description)---> nothing to save
//
// Refresh ("&Refresh", Cmd_Cancel) clears the screen and returns to Add;
// loading another record goes to Edit with its key; a failed load shows
// the error, disables saving and deleting, and leaves the stored record
// alone until a record is loaded or the screen is refreshed. Save and
// Delete run the screen's own SaveRecord and DeleteRecord; a database
// error escaping them is shown and the entry stays on screen.
//
// A screen is used as a child window of the main window or, through
// exec(), as a modal dialog.
//
//   class Frm_Doctor final : public ui::MaintenanceScreen {
//       Frm_Doctor(...) : MaintenanceScreen("Frm_Doctor", "Doctor Profile") {
//           ...controls...
//           layout->addWidget(MakeCommandButton(Command::Save));
//           layout->addWidget(MakeCommandButton(Command::Delete));
//           layout->addWidget(MakeCommandButton(Command::Refresh));
//           layout->addWidget(MakeCommandButton(Command::Exit));
//           Refresh();
//       }
//       bool SaveRecord() override {
//           const QVariantMap values = ui::ReadFormValues(this, kFields);
//           if (const auto problem = DoctorRules::ValidSave(values, Mode()))
//               return RefuseSave(problem->field, problem->message, problem->icon);
//           ...write in one transaction by LoadedKey()...
//           Refresh();
//           return true;
//       }
//   };

#include "Prompter.h"
#include "SaveRun.h"
#include "ScreenBase.h"

#include <QDialog>
#include <QVariant>

class QPushButton;

namespace zemlo::ui {

enum class ScreenMode { None, Add, Edit };

class MaintenanceScreen : public ScreenDialog
{
    Q_OBJECT
public:
    // The standard commands. Their buttons are named Cmd_Save ("&Save" /
    // "&Update"), Cmd_Delete ("&Delete"), Cmd_Cancel ("&Refresh") and
    // Cmd_Exit ("E&xit") unless the screen names them otherwise.
    enum class Command { Save, Delete, Refresh, Exit };
    // What Esc does on the screen.
    enum class EscapeKey { PreviousField, Close };

    ScreenMode Mode() const { return m_mode; }
    // "", "Add" or "Edit".
    QString ModeText() const;
    // The key the record on screen was loaded with (Edit); Null otherwise.
    // Saves and deletes address the stored record by it, never by a code
    // typed since.
    const QVariant& LoadedKey() const { return m_key; }
    // False after a failed load, until a record is loaded or the screen is
    // refreshed.
    bool CanSave() const { return !m_loadFailed; }

    // The command's button, or null when the screen has none.
    QPushButton* CommandButton(Command command) const;

    // The commands, as their buttons run them. Save and Delete answer
    // whether the record was written or removed; both refuse while the
    // screen cannot save.
    bool Save();
    bool Delete();
    void Refresh();

protected:
    // `name` is the screen's object name ("Frm_Doctor"), `caption` its title.
    MaintenanceScreen(const QString& name, const QString& caption, QWidget* parent = nullptr);

    // Makes the command's button with its standard name and caption (or
    // those given) and connects it to the command; the screen places it.
    // A caption given for Save is its caption in both modes.
    QPushButton* MakeCommandButton(Command command, const QString& caption = QString(),
                                   const QString& name = QString());
    // The captions of the save button in Add and Edit mode ("&Save" and
    // "&Update" unless the screen says otherwise).
    void SetSaveCaptions(const QString& add, const QString& edit);

    void SetAddMode();
    void SetEditMode(const QVariant& key);
    // The record could not be loaded: shows the description, disables
    // saving and deleting; the screen shows what it could load.
    void LoadFailedWith(const QString& description);

    // A save refused by a rule: shows `message` with `icon`, then the
    // refusal note, and puts the cursor on the control named `field` (its
    // text selected); the entry stays as typed. Answers false, so a
    // SaveRecord can `return RefuseSave(...)`.
    bool RefuseSave(const QString& field, const QString& message,
                    MessageIcon icon = MessageIcon::Information);
    // The same for a problem a rule class found (ValidSave, RunSave).
    bool RefuseSave(const FieldProblem& problem)
    {
        return RefuseSave(problem.field, problem.message, problem.icon);
    }
    // A code typed for a new record names a stored one: "Entry Found !! "
    // (OK/Cancel, Cancel first). Answers whether to open the stored record.
    bool AskModifyEntry() const;
    // Shown after every refusal: "Please check your entries " unless set;
    // empty shows nothing.
    void SetRefusalNote(const QString& note) { m_refusalNote = note; }

    // Esc moves to the previous field unless the screen closes on it.
    void SetEscapeKey(EscapeKey key) { m_escapeKey = key; }
    // Closing saves first; a save that does not succeed keeps the screen
    // open. A screen that cannot save closes without saving.
    void SetSaveOnClose(bool on) { m_saveOnClose = on; }

    // The screen's own work. SaveRecord and DeleteRecord may throw DbError;
    // RefreshScreen clears the controls for a new record (the base then
    // sets Add mode).
    virtual bool SaveRecord() = 0;
    virtual bool DeleteRecord() { return false; }
    virtual void RefreshScreen() {}

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setMode(ScreenMode mode, const QVariant& key);
    bool guarded(bool (MaintenanceScreen::*work)());
    void moveFocus(bool forward);

    ScreenMode m_mode = ScreenMode::None;
    QVariant m_key;
    bool m_loadFailed = false;
    bool m_closeSaved = false;
    bool m_saveOnClose = false;
    EscapeKey m_escapeKey = EscapeKey::PreviousField;
    QString m_saveCaptionAdd = QStringLiteral("&Save");
    QString m_saveCaptionEdit = QStringLiteral("&Update");
    QString m_refusalNote = QStringLiteral("Please check your entries ");
    QPushButton* m_buttons[4] = {};
};

} // namespace zemlo::ui
