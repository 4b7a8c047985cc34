/*
 * A masked password prompt whose verdict comes from a check supplied by the caller. AskAccessWord
 * wires that check to AccessWordMatches for a named access word. "Ok" runs accept: a true check
 * closes the dialog as accepted; otherwise the box is emptied and the dialog stays open. Only the
 * right word or "Cancel" ends the prompt.
 */
#include "Frm_Password.h"

#include "AccessWords.h"
#include "GuardedSlot.h"
#include "Prompter.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::app {

Frm_Password::Frm_Password(Check check, QWidget* parent, const QString& prompt)
    : ui::ScreenDialog(parent), m_check(std::move(check))
{
    setObjectName(QStringLiteral("Frm_Password"));
    setWindowTitle(QStringLiteral("Password"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(prompt.isEmpty() ? QStringLiteral("Enter Your Password") : prompt, this));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Txt_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_password);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Cmd_OK"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    ConnectGuarded(buttons, &QDialogButtonBox::accepted, this, &Frm_Password::accept);
    ConnectGuarded(buttons, &QDialogButtonBox::rejected, this, &Frm_Password::reject);
    layout->addWidget(buttons);
    m_password->setFocus();
}

void Frm_Password::accept()
{
    // A null check refuses every word.
    if (m_check && m_check(m_password->text())) {
        QDialog::accept();
        return;
    }
    ShowMessage(QStringLiteral("Invalid Password."));
    m_password->clear();
    m_password->setFocus();
}

bool AskAccessWord(const Database& db, const QString& wordName, QWidget* parent,
                   const QString& prompt)
{
    // db and wordName are captured by reference and used only while exec runs inside this call.
    Frm_Password ask(
        [&db, &wordName](const QString& typed) {
            try {
                return AccessWordMatches(db, wordName, typed);
            } catch (const DbError& e) {
                ShowError(e.description());
                return false;
            }
        },
        parent, prompt);
    // Cancel, or closing the window, answers false.
    return ask.exec() == QDialog::Accepted;
}

} // namespace zemlo::app
