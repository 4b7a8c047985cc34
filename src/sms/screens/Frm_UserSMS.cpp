/*
 * A small modal editor for one SMS number or text: it labels and sizes a single line edit by
 * `Kind`, installs that kind's key filter on it, and hands the typed text back through `Text()`
 * once the caller has run the dialog.
 */
#include "Frm_UserSMS.h"

#include "Controls.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::sms {

Frm_UserSMS::Frm_UserSMS(Kind kind, const QString& text, QWidget* parent) : ui::ScreenDialog(parent)
{
    setObjectName(QStringLiteral("Frm_UserSMS"));
    setWindowTitle(QStringLiteral("Edit SMS"));
    auto* outer = new QVBoxLayout(this);
    auto* label = new QLabel(kind == Kind::Number ? QStringLiteral("Enter 10 Digit Number.")
                                                  : QStringLiteral("Enter Full SMS :"),
                             this);
    label->setObjectName(QStringLiteral("Lbl_Sms"));
    outer->addWidget(label);
    // The box starts with the row's current value, so Cancel or an unchanged Ok leaves the same
    // text.
    m_text = ui::NamedLineEdit(this, QStringLiteral("Txt_Sms"));
    m_text->setText(text);
    m_text->setMinimumWidth(kind == Kind::Number ? 200 : 480);
    outer->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = ui::NamedButton(this, QStringLiteral("Ok"), QStringLiteral("Cmd_Ok"));
    auto* cancel = ui::NamedButton(this, QStringLiteral("Cancel"), QStringLiteral("Cmd_Cancel"));
    // As the default button, Ok is pressed by Enter in the box.
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    ConnectGuarded(ok, &QPushButton::clicked, this, [this] { accept(); });
    ConnectGuarded(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // The filter tag names the box "Txt_Sms" with a rule, so the object name set above must stay
    // the same.
    ui::InstallKeyFilters(this, kind == Kind::Number ? QStringLiteral("Txt_Sms/validnum")
                                                     : QStringLiteral("Txt_Sms/ValidAlpha"));
    // Without a parent the dialog keeps the position the window system gives it.
    if (parent)
        move(parent->mapToGlobal(QPoint(ui::Px(5700), ui::Px(4600))));
}

QString Frm_UserSMS::Text() const
{
    // Reads the box as it stands, whatever the dialog's result; the caller tells Ok from Cancel.
    return m_text->text();
}

} // namespace zemlo::sms
