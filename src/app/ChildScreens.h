#pragma once
// Finding the screens other screens hand a visit to: the open child window
// of a screen type, or the one its menu command opens (so that it gets the
// hooks its subsystem fills).

#include "MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zemlo::app {

// The open child window showing a screen of type T, brought to the front;
// null when none is open.
template <typename T> T* FrontScreen(MainWindow* w)
{
    for (QMdiSubWindow* sub : w->mdiArea()->subWindowList())
        if (auto* screen = qobject_cast<T*>(sub->widget())) {
            w->mdiArea()->setActiveSubWindow(sub);
            sub->showNormal();
            screen->raise();
            return screen;
        }
    return nullptr;
}

// The screen of a menu command: the one already open, else opened as the
// menu opens it.
template <typename T> T* OpenScreen(MainWindow* w, const QString& command)
{
    if (T* open = FrontScreen<T>(w))
        return open;
    w->runCommand(command);
    return FrontScreen<T>(w);
}

} // namespace zemlo::app
