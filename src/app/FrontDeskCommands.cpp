#include "AppCommands.h"

#include "MainWindow.h"
#include "Session.h"
#include "StartUp.h"

namespace zemlo::app {

void RegisterFrontDeskCommands(MainWindow& window, Installation& installation, Session& session)
{
    // Doctors, commission classes and the doctors' rate lists.

    // Centres and their rates, samples and diagnoses.

    (void)window;
    (void)installation;
    (void)session;
}

} // namespace zemlo::app
