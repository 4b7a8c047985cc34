#pragma once
// "Password" before the visit-deletion commands (menu "Delete Booking"):
// one masked box, "Ok" and "Cancel". The typed text is checked by the
// caller against the session user's stored hash (ConfirmPassword); a wrong
// one shows "Invalid Password.", empties the box and keeps the commands
// hidden. A right one shows "Delete Bookings" (by period) and "Delete
// Selected". Closing hides them again.
//
//   Frm_DeleteBooking window(check, parent);
//   window.deletePeriod = [] { ...period, list, question, backup, delete... };
//   window.deleteSelected = [] { ...the selective deletion window... };
//   window.exec();

#include "ScreenBase.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zemlo::app {

class Frm_DeleteBooking : public ui::ScreenDialog
{
    Q_OBJECT
public:
    using Check = std::function<bool(const QString&)>;
    explicit Frm_DeleteBooking(Check check, QWidget* parent = nullptr);

    std::function<void()> deletePeriod;   // "Delete Bookings"
    std::function<void()> deleteSelected; // "Delete Selected"

    QLineEdit* passwordBox() const { return m_password; }
    // "Ok": checks the typed text; answers whether the commands are shown.
    bool ok();
    bool commandsShown() const { return m_shown; }

protected:
    Frm_DeleteBooking(const QString& name, Check check, QWidget* parent);
    // A command button, hidden until the password was right. A command
    // without a hook stays disabled.
    QPushButton* addCommand(const QString& caption, const QString& name,
                            const std::function<void()>* hook);
    void hideEvent(QHideEvent* event) override;

private:
    void showCommands(bool show);

    Check m_check;
    QLineEdit* m_password = nullptr;
    QVBoxLayout* m_commands = nullptr;
    std::vector<std::pair<QPushButton*, const std::function<void()>*>> m_buttons;
    bool m_shown = false;
};

} // namespace zemlo::app
