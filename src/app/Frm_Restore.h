#pragma once
// Use Backup: the program works on a backup, read only, until "Close
// Connection" returns it to the configured database (BackupView.h). Every
// other child window is closed first: their rows came from the database
// being left.

#include "ScreenBase.h"

#include <functional>

class QLabel;

namespace zemlo {
class Installation;
} // namespace zemlo

namespace zemlo::app {

class Frm_Restore final : public ui::ScreenWidget
{
    Q_OBJECT
public:
    explicit Frm_Restore(Installation& installation, QWidget* parent = nullptr);

    // Set by the opener: closes every child window but this one; tells the
    // main window its caption changed.
    std::function<void()> closeOtherWindows;
    std::function<void()> connectionChanged;

    QLabel* pathLabel() const { return m_path; }
    QLabel* stateLabel() const { return m_state; }

    void SelectBackup();    // "Select Backup Data"
    void CloseConnection(); // "Close Connection"

private:
    void ShowState();

    Installation& m_installation;
    QLabel* m_path = nullptr;
    QLabel* m_state = nullptr;
};

} // namespace zemlo::app
