/*
 * Makes a user replace a password that was made for him before his login goes on. The constructor
 * builds two masked boxes with "Ok" and "Cancel". "Ok" runs the overridden accept, which asks
 * NewPasswordProblem about the current, new and repeated words. Only when that answer is empty
 * does it store the new word with SetOwnPassword and close as accepted. "Cancel" goes straight to
 * reject and stores nothing.
 */
#include "Frm_NewPassword.h"

#include "Database.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "Users.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::app {

// m_db is held by reference, so the Database must outlive the dialog.
Frm_NewPassword::Frm_NewPassword(Database& db, QString userCode, QString current, QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_userCode(std::move(userCode)),
      m_current(std::move(current))
{
    setObjectName(QStringLiteral("Frm_NewPassword"));
    setWindowTitle(QStringLiteral("Choose Your Password"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The password of %1 was made for the first start. "
                                                "Choose your own before you go on.")
                                     .arg(m_userCode),
                                 this));
    auto* form = new QFormLayout;
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Txt_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("New Password :"), m_password);
    m_confirm = new QLineEdit(this);
    m_confirm->setObjectName(QStringLiteral("Txt_Confirm"));
    m_confirm->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Confirm  :"), m_confirm);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Cmd_OK"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    ConnectGuarded(buttons, &QDialogButtonBox::accepted, this, &Frm_NewPassword::accept);
    ConnectGuarded(buttons, &QDialogButtonBox::rejected, this, &Frm_NewPassword::reject);
    layout->addWidget(buttons);
    m_password->setFocus();
}

void Frm_NewPassword::accept()
{
    // An empty answer means the three words pass; any other text is the reason shown to the user.
    const QString problem = NewPasswordProblem(m_current, m_password->text(), m_confirm->text());
    if (!problem.isEmpty()) {
        ShowMessage(problem);
        // Both boxes are emptied so the pair is typed again from the start rather than left half
        // matching.
        m_password->clear();
        m_confirm->clear();
        m_password->setFocus();
        return;
    }
    try {
        // The trimmed text of the new box is what gets stored.
        SetOwnPassword(m_db, m_userCode, m_password->text().trimmed());
    } catch (const DbError& e) {
        // On a database error the dialog stays open, so the user can try again or cancel.
        ShowError(e.description());
        return;
    }
    // QDialog::accept is called directly rather than the override, so the dialog closes without
    // checking a second time.
    QDialog::accept();
}

} // namespace zemlo::app
