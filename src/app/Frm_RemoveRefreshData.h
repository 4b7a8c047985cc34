#pragma once
// "Remove Refresh Data" (Ctrl+Alt+Backspace in the data switch after a
// connect): with Admin's password, makes a new laboratory from the chosen
// one's masters (NewLabFromMasters.h) and, if the operator wants, switches
// to it. The database it is made from is only read.

#include "ScreenBase.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zemlo {
class Database;
struct PathValues;
} // namespace zemlo

namespace zemlo::app {

class Frm_RemoveRefreshData final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_RemoveRefreshData(const Database& source, const PathValues& paths,
                          QWidget* parent = nullptr);

    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* newLabButton() const { return m_newLab; }
    // Whether the data switch now points at the new laboratory.
    bool switched() const { return m_switched; }

    void CheckPassword();
    void NewLaboratory(); // "&New Laboratory"

private:
    const Database& m_source;
    const PathValues& m_paths;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_newLab = nullptr;
    QPushButton* m_exit = nullptr;
    bool m_switched = false;
};

} // namespace zemlo::app
