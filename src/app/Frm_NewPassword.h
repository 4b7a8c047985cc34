#pragma once
// "Choose Your Password": the login of a user whose password was made for
// him (the first Admin of a laboratory made on the first start) goes on
// only after he chose his own, typed twice. Cancel leaves the password and
// its mark as they were.

#include "ScreenBase.h"
#include <QDialog>

class QLineEdit;

namespace zemlo {
class Database;
}

namespace zemlo::app {

class Frm_NewPassword final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    // `current` is the password the user just logged in with.
    Frm_NewPassword(Database& db, QString userCode, QString current, QWidget* parent = nullptr);

    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* confirmBox() const { return m_confirm; }

private:
    void accept() override;

    Database& m_db;
    QString m_userCode;
    QString m_current;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
};

} // namespace zemlo::app
