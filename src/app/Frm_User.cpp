/*
 * One window adds a user, changes a user's password or deletes a user, as chosen by UserMode at
 * construction. The mode decides whether the combo is editable, the label and visibility of the
 * third box, and which database call Ok makes. Ok reads the three boxes by object name and runs
 * that one call. It keeps the combo's list in step on success, then clears every box for the next
 * entry. The "Ok" button's Save reaches Ok through SaveRecord.
 */
#include "Frm_User.h"

#include "FormValues.h"
#include "Prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zemlo::app {

Frm_User::Frm_User(Database& db, Session& session, UserMode mode, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_User"),
                        QStringLiteral("User Login / Password") +
                            QStringLiteral("      Your Name = ") + session.UserCode,
                        parent),
      m_db(db), m_mode(mode)
{
    SetEscapeKey(EscapeKey::Close);
    SetRefusalNote(QString());
    auto* grid = new QGridLayout(this);
    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("cboUserCode"));
    // Only Add lets a new code be typed; the other modes pick from the existing codes.
    m_user->setEditable(mode == UserMode::AddUser);
    m_user->setInsertPolicy(QComboBox::NoInsert); // a code joins the list once it is saved
    auto* userLabel = new QLabel(QStringLiteral("&User Code :"), this);
    userLabel->setBuddy(m_user);
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(m_user, 0, 1);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Txt_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* passLabel = new QLabel(QStringLiteral("&Password :"), this);
    passLabel->setBuddy(m_password);
    grid->addWidget(passLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);

    // Adding a user confirms the password; changing one takes the new
    // password in the same box.
    m_confirm = new QLineEdit(this);
    m_confirm->setObjectName(QStringLiteral("Txt_Confirm"));
    m_confirm->setEchoMode(QLineEdit::Password);
    auto* confirmLabel = new QLabel(mode == UserMode::EditUser ? QStringLiteral("New Password :")
                                                               : QStringLiteral("Confirm  :"),
                                    this);
    confirmLabel->setBuddy(m_confirm);
    grid->addWidget(confirmLabel, 2, 0);
    grid->addWidget(m_confirm, 2, 1);
    // Deleting needs only the code and its password.
    confirmLabel->setVisible(mode != UserMode::DeleteUser);
    m_confirm->setVisible(mode != UserMode::DeleteUser);

    grid->addWidget(
        MakeCommandButton(Command::Save, QStringLiteral("Ok"), QStringLiteral("Cmd_OK")), 3, 0);
    grid->addWidget(
        MakeCommandButton(Command::Exit, QStringLiteral("Cancel"), QStringLiteral("Cmd_Cancel")), 3,
        1);

    // Adding makes a new record; the other modes change the one whose code
    // is chosen, and its password proves the right to.
    if (mode == UserMode::AddUser)
        SetAddMode();
    else
        SetEditMode(QVariant());
    try {
        // A failed load shows its error and leaves the list empty; the screen still opens.
        m_user->addItems(UserCodes(db));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // Clears the selection so that no code is chosen at the start.
    m_user->setCurrentIndex(-1);
    m_user->setCurrentText(QString());
}

bool Frm_User::SaveRecord()
{
    return Ok();
}

bool Frm_User::Ok()
{
    const QVariantMap values =
        ui::ReadFormValues(this, {QStringLiteral("cboUserCode"), QStringLiteral("Txt_Password"),
                                  QStringLiteral("Txt_Confirm")});
    const QString code = values.value(QStringLiteral("cboUserCode")).toString().trimmed();
    const QString password = values.value(QStringLiteral("Txt_Password")).toString();
    const QString confirm = values.value(QStringLiteral("Txt_Confirm")).toString();
    // An empty code returns false and leaves the boxes as typed.
    if (code.isEmpty())
        return false;
    bool done = false;
    try {
        switch (m_mode) {
        case UserMode::AddUser:
            // Adding passes the password as typed, while changing and deleting trim it first.
            done = AddUser(m_db, code, password, confirm);
            if (done)
                m_user->addItem(code);
            break;
        case UserMode::EditUser:
            done = ChangeUserPassword(m_db, code, password.trimmed(), confirm);
            break;
        case UserMode::DeleteUser:
            done = DeleteUser(m_db, code, password.trimmed());
            if (done)
                m_user->removeItem(m_user->findText(code));
            break;
        }
    } catch (const DbError& e) {
        // A database error leaves done false, and the boxes are still cleared below.
        ShowError(e.description());
    }
    // Every box is emptied after each attempt, successful or not, ready for the next user.
    m_user->setCurrentIndex(-1);
    m_user->setCurrentText(QString());
    m_password->clear();
    m_confirm->clear();
    m_user->setFocus();
    return done;
}

} // namespace zemlo::app
