#pragma once
// Connects the main window's menu entries to the screens of the
// application core (settings, users, rights, date, information, tools).
// Each subsystem registers its own commands the same way.

namespace zemlo {
class Installation;
struct Session;
}

namespace zemlo::app {

class MainWindow;

void RegisterAppCommands(MainWindow& window, Installation& installation, Session& session);

} // namespace zemlo::app
