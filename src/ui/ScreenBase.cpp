/*
 * Implements both window bases the same way: each destructor cuts the controls' connections to the
 * screen, and each event passes through RunGuarded.
 */
#include "ScreenBase.h"

#include "GuardedSlot.h"

namespace zemlo::ui {

void DetachControls(QObject* screen)
{
    const QList<QObject*> controls = screen->findChildren<QObject*>();
    for (QObject* control : controls)
        QObject::disconnect(control, nullptr, screen, nullptr);
}

ScreenDialog::~ScreenDialog()
{
    DetachControls(this);
}

bool ScreenDialog::event(QEvent* event)
{
    bool handled = true;
    // handled starts true, so when the handler throws it keeps that value and the event counts as
    // handled.
    RunGuarded([&] { handled = QDialog::event(event); });
    return handled;
}

ScreenWidget::~ScreenWidget()
{
    DetachControls(this);
}

bool ScreenWidget::event(QEvent* event)
{
    bool handled = true;
    RunGuarded([&] { handled = QWidget::event(event); });
    return handled;
}

} // namespace zemlo::ui
