#pragma once
// The small "Password" prompt: one masked box, "Ok" and "Cancel". The check
// is the caller's (the session password, an access word); a wrong word
// shows "Invalid Password.", empties the box and keeps the focus.

#include "ScreenBase.h"
#include <QDialog>
#include <functional>

class QLineEdit;

namespace zemlo::app {

class Frm_Password final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    using Check = std::function<bool(const QString&)>;
    Frm_Password(Check check, QWidget* parent = nullptr, const QString& prompt = QString());

    QLineEdit* passwordBox() const { return m_password; }

private:
    void accept() override;
    Check m_check;
    QLineEdit* m_password = nullptr;
};

} // namespace zemlo::app
