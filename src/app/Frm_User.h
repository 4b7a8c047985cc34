#pragma once
// "User Login / Password" in one of three modes: add a user, change a
// password, delete a user.

#include "Users.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace zemlo::app {

class Frm_User final : public QDialog
{
    Q_OBJECT
public:
    Frm_User(Database& db, Session& session, UserMode mode, QWidget* parent = nullptr);

    QComboBox* userBox() const { return m_user; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* confirmBox() const { return m_confirm; }
    void Ok();

private:
    Database& m_db;
    UserMode m_mode;
    QComboBox* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
};

} // namespace zemlo::app
