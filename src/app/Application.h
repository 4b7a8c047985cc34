#pragma once
// The desktop program's application object. It is the last guard against
// a database error (or any other standard exception) that a screen let
// escape: its description is shown through the prompter and the event loop
// goes on, so the program, its windows and
// the operator's typed entry survive. Screens still catch their own errors
// where they can say more; this only keeps a forgotten one from ending the
// program.

#include <QApplication>

namespace zemlo::app {

class Application final : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zemlo::app
