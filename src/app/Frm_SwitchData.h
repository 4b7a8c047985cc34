#pragma once
// "Switch Data", opened from the login window (Ctrl+Alt+Space): Admin's
// password, then a laboratory database inside the home (or, on PostgreSQL,
// one listed in zemlo.ini). "&Connect" remembers the choice; the window then
// closes accepted ("E&xit", Esc) and the program runs start-up and login
// again on the chosen database (DataSwitch.h).

#include "ScreenBase.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace zemlo {
class Installation;
struct Session;
} // namespace zemlo

namespace zemlo::app {

class Frm_SwitchData final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    explicit Frm_SwitchData(Installation& installation, QWidget* parent = nullptr);

    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* databaseBox() const { return m_database; }
    QPushButton* browseButton() const { return m_browse; }
    QPushButton* connectButton() const { return m_connect; }

    void CheckPassword(); // "&Ok"
    void Browse();        // "&Browse"
    void Connect();       // "&Connect"

    // Ctrl+Alt+Backspace after a successful connect: a new laboratory from
    // the chosen one's masters (Frm_RemoveRefreshData).
    void OpenRemoveRefresh();

    bool connected() const { return m_connected; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    Installation& m_installation;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_database = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_connect = nullptr;
    bool m_connected = false;
};

} // namespace zemlo::app
