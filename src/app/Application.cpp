/*
 * Wraps QApplication::notify in a try block so that a DbError or other standard exception leaving
 * a handler is logged at critical level and then shown, and the event is answered as not handled
 * (false).
 */
#include "Application.h"

#include "Database.h"
#include "Prompter.h"

namespace zemlo::app {

namespace {

void Report(const QString& description)
{
    qCritical("An error escaped to the event loop (connect its slot through ConnectGuarded): %s",
              qUtf8Printable(description));
    ShowError(description);
}

} // namespace

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        Report(e.description());
    } catch (const std::exception& e) {
        Report(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace zemlo::app
