#pragma once
// The login window "Login ZemloPath": user code and password, checked
// against `UserInfo` ignoring letter case. Esc or "Cancel" ends the program.
// A user marked to change his password (Users.h) chooses a new one first.

#include "ScreenBase.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;

namespace zemlo {
class Installation;
struct Session;
} // namespace zemlo

namespace zemlo::app {

class Frm_Login final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_Login(Installation& installation, Session& session, QWidget* parent = nullptr);

    QComboBox* userBox() const { return m_user; }
    QLineEdit* passwordBox() const { return m_password; }

    // Ctrl+Alt+Space opens the data switch, another screen's. Ctrl+Shift+F12
    // asks the audit access word and opens the user reports ("User Report");
    // `openUserReport`, when set, opens something else instead (tests).
    std::function<void()> openDataSwitch;
    std::function<void()> openUserReport;

    // The display checks of the opening: colours and width.
    static void CheckDisplay(int depth, int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void accept() override;
    // A user whose password was made for him chooses his own before the
    // login goes on; false when he cancelled (the login window stays).
    bool ChooseOwnPassword();
    void askAuditWord();
    void openUserReports();

    Installation& m_installation;
    Session& m_session;
    QComboBox* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};

} // namespace zemlo::app
