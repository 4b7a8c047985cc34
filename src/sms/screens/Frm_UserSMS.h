#pragma once
// "Edit SMS": a number or the text of one row of the SMS report screen.
// A number box takes digits and "." only ("Enter 10 Digit Number."), the
// text box letters and blanks ("Enter Full SMS :"). "Ok" hands the text
// back, "Cancel" leaves the row as it was.

#include "ScreenBase.h"

class QLabel;
class QLineEdit;

namespace zemlo::sms {

class Frm_UserSMS final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    enum class Kind { Number, Text };
    Frm_UserSMS(Kind kind, const QString& text, QWidget* parent = nullptr);

    QString Text() const;

private:
    QLineEdit* m_text = nullptr;
};

} // namespace zemlo::sms
