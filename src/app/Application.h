#pragma once
// The desktop program's application object, with the last guard against an
// error (DbError or another standard exception) that escaped a slot or an
// event handler. Qt does not support exceptions unwinding through its event
// dispatch: by the time one reaches notify, Qt's own handling of the event
// was skipped. So slots that may throw are connected through ConnectGuarded
// (GuardedSlot.h), which catches the error where it happens; this guard is
// only the report of one that was missed: it is shown through the prompter
// and logged as the fault it is, and the program goes on as best it can.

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
