#pragma once
// "Set System Date": a month view on today's date. Enter or closing sets
// the computer's date where the system lets this program do so; otherwise
// it says why. Esc closes without a change.

#include "ScreenBase.h"
#include <QDate>
#include <QDialog>
#include <functional>

class QCalendarWidget;

namespace zemlo::app {

// Sets the clock's date; answers an error text ("" on success).
using SystemDateSetter = std::function<QString(const QDate&)>;
SystemDateSetter DefaultSystemDateSetter();

class Frm_SystemDate final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    explicit Frm_SystemDate(SystemDateSetter setter, QWidget* parent = nullptr);
    QCalendarWidget* calendar() const { return m_calendar; }
    std::function<void()> onDateSet;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void apply();
    SystemDateSetter m_setter;
    QCalendarWidget* m_calendar = nullptr;
    bool m_cancelled = false;
    bool m_applied = false;
};

} // namespace zemlo::app
