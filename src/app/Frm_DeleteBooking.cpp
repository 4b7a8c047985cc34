/*
 * Shows a password dialog whose command buttons stay hidden until a check supplied by the caller
 * accepts the typed text. The public constructor delegates to a protected one that lays out the
 * password row, "Ok", "Cancel" and an empty command column. It then adds two buttons tied to the
 * deletePeriod and deleteSelected members; subclasses call the protected constructor and add their
 * own set. Each button keeps a pointer to its hook member, so a hook assigned after construction
 * is the one called. ok() and hideEvent switch all the buttons together through showCommands.
 */
#include "Frm_DeleteBooking.h"

#include "Controls.h"
#include "GuardedSlot.h"
#include "Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::app {

// The delegated constructor runs first, so m_commands already exists when addCommand adds the
// buttons below.
Frm_DeleteBooking::Frm_DeleteBooking(Check check, QWidget* parent)
    : Frm_DeleteBooking(QStringLiteral("Frm_DeleteBooking"), std::move(check), parent)
{
    addCommand(QStringLiteral("Delete Bookings"), QStringLiteral("Cmd_DeleteBookings"),
               &deletePeriod);
    addCommand(QStringLiteral("Delete Selected"), QStringLiteral("Cmd_DeleteSelected"),
               &deleteSelected);
}

Frm_DeleteBooking::Frm_DeleteBooking(const QString& name, Check check, QWidget* parent)
    : ui::ScreenDialog(parent), m_check(std::move(check))
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Password"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Enter Your Password"), this));
    m_password = ui::NamedLineEdit(this, QStringLiteral("Txt_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    row->addWidget(m_password);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* okButton = ui::NamedButton(this, QStringLiteral("Ok"), QStringLiteral("Cmd_OK"));
    okButton->setDefault(true);
    auto* cancel = ui::NamedButton(this, QStringLiteral("Cancel"), QStringLiteral("Cmd_Cancel"));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_commands = new QVBoxLayout;
    layout->addLayout(m_commands);
    layout->addStretch();
    ConnectGuarded(okButton, &QPushButton::clicked, this, [this] { ok(); });
    ConnectGuarded(m_password, &QLineEdit::returnPressed, this, [this] { ok(); });
    ConnectGuarded(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
    m_password->setFocus();
}

QPushButton* Frm_DeleteBooking::addCommand(const QString& caption, const QString& name,
                                           const std::function<void()>* hook)
{
    auto* button = ui::NamedButton(this, caption, name);
    // Without auto-default, a command button that takes focus does not become the dialog's
    // default, so Enter keeps going to "Ok".
    button->setAutoDefault(false);
    button->hide();
    m_commands->addWidget(button);
    m_buttons.emplace_back(button, hook);
    // The lambda captures the hook's address, not its value, so a hook assigned after construction
    // is still called, and one still empty at click time does nothing. The pointed-to member must
    // live as long as the button.
    ConnectGuarded(button, &QPushButton::clicked, this, [hook] {
        if (*hook)
            (*hook)();
    });
    return button;
}

bool Frm_DeleteBooking::ok()
{
    // An unset check counts as a wrong password, so without one the commands can never be shown.
    if (!m_check || !m_check(m_password->text())) {
        ShowMessage(QStringLiteral("Invalid Password."));
        m_password->clear();
        m_password->setFocus();
        showCommands(false);
        return false;
    }
    showCommands(true);
    return true;
}

void Frm_DeleteBooking::showCommands(bool show)
{
    m_shown = show;
    for (const auto& [button, hook] : m_buttons) {
        button->setVisible(show);
        // The enabled state is read each time the buttons are shown, so a hook set between two
        // showings is picked up.
        button->setEnabled(*hook != nullptr);
    }
    adjustSize();
}

void Frm_DeleteBooking::hideEvent(QHideEvent* event)
{
    // Closing the dialog in any way hides the commands and empties the box, so the next exec()
    // asks for the password again.
    showCommands(false);
    m_password->clear();
    ui::ScreenDialog::hideEvent(event);
}

} // namespace zemlo::app
