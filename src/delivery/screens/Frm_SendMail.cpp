/*
 * Builds the modal screen that confirms a report mail, with Confirm as the way in. Confirm makes
 * the screen on the stack, copies the message in with Fill, waits for exec or for the test hook
 * `answer`, then reads the fields back with Take into a copy. The caller's message is replaced
 * only when the screen is accepted with a non-empty recipient.
 */
#include "Frm_SendMail.h"

#include "Controls.h"
#include "GuardedSlot.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::delivery {

Frm_SendMail::Frm_SendMail(QWidget* parent) : ui::ScreenDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SendMail"));
    setWindowTitle(QStringLiteral("Send Report By E-mail"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_email = ui::NamedLineEdit(this, QStringLiteral("Txt_Email"), 254);
    m_subject = ui::NamedLineEdit(this, QStringLiteral("Txt_Sub"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Txt_Text"));
    // Tab leaves the text for the buttons instead of typing a tab.
    m_text->setTabChangesFocus(true);
    form->addRow(QStringLiteral("E-mail"), m_email);
    form->addRow(QStringLiteral("Sub"), m_subject);
    form->addRow(QStringLiteral("Text :-"), m_text);
    outer->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = ui::NamedButton(this, QStringLiteral("&Ok"), QStringLiteral("Cmd_Ok"));
    QPushButton* exit = ui::NamedButton(this, QStringLiteral("E&xit"), QStringLiteral("Cmd_Exit"));
    for (QPushButton* b : {ok, exit}) {
        // No button becomes the default, so Enter in a field is left to the event filter rather
        // than pressing Ok.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    ConnectGuarded(ok, &QPushButton::clicked, this, [this] { accept(); });
    ConnectGuarded(exit, &QPushButton::clicked, this, [this] { reject(); });
    outer->addLayout(buttons);
    m_email->installEventFilter(this);
    m_subject->installEventFilter(this);
    resize(520, 300);
}

void Frm_SendMail::Fill(const MailMessage& message)
{
    m_email->setText(message.to);
    m_subject->setText(message.subject);
    m_text->setPlainText(message.text);
}

void Frm_SendMail::Take(MailMessage& message) const
{
    // Only the recipient is trimmed, so a recipient of spaces alone counts as empty in Confirm;
    // the subject and text keep their exact content.
    message.to = m_email->text().trimmed();
    message.subject = m_subject->text();
    message.text = m_text->toPlainText();
}

bool Frm_SendMail::Confirm(MailMessage& message, QWidget* parent)
{
    Frm_SendMail screen(parent);
    screen.Fill(message);
    const bool ok = answer ? answer(screen) : screen.exec() == QDialog::Accepted;
    if (!ok)
        return false;
    // Working on a copy means a blank recipient after Ok leaves the caller's message as it was;
    // Take sets only three fields, so attachments carry over.
    MailMessage taken = message;
    screen.Take(taken);
    if (taken.to.isEmpty())
        return false;
    message = taken;
    return true;
}

bool Frm_SendMail::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Esc in the recipient is swallowed, which also keeps it from reaching the dialog and
        // closing it.
        QWidget* next = nullptr;
        // Enter from the recipient goes to the subject, and from the subject to the text; the text
        // box itself is not filtered.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            next = watched == m_email ? static_cast<QWidget*>(m_subject) : m_text;
        else if (key == Qt::Key_Escape && watched == m_subject)
            next = m_email;
        else if (key == Qt::Key_Escape)
            return true; // the first field has none before it
        if (next) {
            next->setFocus();
            if (auto* line = qobject_cast<QLineEdit*>(next))
                line->selectAll();
            else
                m_text->selectAll();
            return true;
        }
    }
    return ui::ScreenDialog::eventFilter(watched, event);
}

} // namespace zemlo::delivery
