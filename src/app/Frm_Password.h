#pragma once
// The small "Password" prompt: one masked box, "Ok" and "Cancel". The check
// is the caller's (the session password, an access word); a wrong word
// shows "Invalid Password.", empties the box and keeps the focus.

#include "Database.h"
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

// Asks for the access word `wordName` (AccessWords.h) in this prompt;
// answers whether it was given. A database error is shown and refuses.
bool AskAccessWord(const Database& db, const QString& wordName, QWidget* parent,
                   const QString& prompt = QString());

} // namespace zemlo::app
