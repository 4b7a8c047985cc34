#include "Application.h"

#include "Database.h"
#include "Prompter.h"

namespace zemlo::app {

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        ShowError(e.description());
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace zemlo::app
