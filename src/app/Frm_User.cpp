#include "Frm_User.h"

#include "Prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zemlo::app {

Frm_User::Frm_User(Database& db, Session& session, UserMode mode, QWidget* parent)
    : QDialog(parent), m_db(db), m_mode(mode)
{
    setObjectName(QStringLiteral("Frm_User"));
    setWindowTitle(QStringLiteral("User Login / Password") + QStringLiteral("      Your Name = ") +
                   session.UserCode);
    auto* grid = new QGridLayout(this);
    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("cboUserCode"));
    m_user->setEditable(mode == UserMode::AddUser);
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
    confirmLabel->setVisible(mode != UserMode::DeleteUser);
    m_confirm->setVisible(mode != UserMode::DeleteUser);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Cmd_OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    grid->addWidget(ok, 3, 0);
    grid->addWidget(cancel, 3, 1);
    connect(ok, &QPushButton::clicked, this, &Frm_User::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    try {
        m_user->addItems(UserCodes(db));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    m_user->setCurrentIndex(-1);
    m_user->setCurrentText(QString());
}

void Frm_User::Ok()
{
    const QString code = m_user->currentText().trimmed();
    if (code.isEmpty())
        return;
    try {
        switch (m_mode) {
        case UserMode::AddUser:
            if (AddUser(m_db, code, m_password->text(), m_confirm->text()))
                m_user->addItem(code);
            break;
        case UserMode::EditUser:
            ChangeUserPassword(m_db, code, m_password->text().trimmed(), m_confirm->text());
            break;
        case UserMode::DeleteUser:
            if (DeleteUser(m_db, code, m_password->text().trimmed()))
                m_user->removeItem(m_user->findText(code));
            break;
        }
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    m_user->setCurrentIndex(-1);
    m_user->setCurrentText(QString());
    m_password->clear();
    m_confirm->clear();
}

} // namespace zemlo::app
