#pragma once
// "User Login / Password" in one of three modes: add a user, change a
// password, delete a user.

#include "MaintenanceScreen.h"
#include "Users.h"

class QComboBox;
class QLineEdit;

namespace zemlo::app {

class Frm_User final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_User(Database& db, Session& session, UserMode mode, QWidget* parent = nullptr);

    QComboBox* userBox() const { return m_user; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* confirmBox() const { return m_confirm; }
    // Answers whether the user was added, changed or deleted.
    bool Ok();

protected:
    bool SaveRecord() override;

private:
    Database& m_db;
    UserMode m_mode;
    QComboBox* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
};

} // namespace zemlo::app
