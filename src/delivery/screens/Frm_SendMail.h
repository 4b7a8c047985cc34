#pragma once
// "Send Report By E-mail": the operator confirms or changes the recipient,
// subject and text of a report's message. "&Ok" gives the three back as
// they stand; "E&xit" gives nothing back. Enter moves to the next field
// and Esc to the previous one; in the text both keys are the text's own.

#include "MailMessage.h"
#include "ScreenBase.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace zemlo::delivery {

class Frm_SendMail final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    explicit Frm_SendMail(QWidget* parent = nullptr);

    void Fill(const MailMessage& message);
    // The fields into `message` (its attachments kept).
    void Take(MailMessage& message) const;

    // Shows the screen modally over `message`; false for E&xit or an empty
    // recipient, the message then unchanged.
    static bool Confirm(MailMessage& message, QWidget* parent);
    // Tests answer the screen here instead of showing it.
    static inline std::function<bool(Frm_SendMail&)> answer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_email = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

} // namespace zemlo::delivery
