#pragma once
// The bases of the screens' windows: a dialog (ScreenDialog) and a plain
// widget (ScreenWidget). Once a screen is being destroyed its controls no
// longer call into it.
//
// Why: ~QDialog (and ~QWidget for a window) hides the window after the
// screen's own destructor has run and its members are gone. Hiding moves
// the focus, so the line edit that had it emits editingFinished, a combo
// box may emit activated, and a slot of the screen would run on a
// half-destroyed object. The bases' destructors run before that and cut
// every connection from the screen's controls (its descendants) to the
// screen; the controls' connections among themselves stay, as Qt needs
// them while it takes the window apart.
//
// The bases also stop an error (DbError or another standard exception)
// thrown by the screen's own event handlers (keyPressEvent, closeEvent, ...)
// at the screen: it is shown through the prompter and the event counts as
// handled, instead of unwinding through Qt's event dispatch (see
// GuardedSlot.h for slots).

#include <QDialog>
#include <QWidget>

namespace zemlo::ui {

// Cuts the connections from every descendant of `screen` to `screen`.
void DetachControls(QObject* screen);

class ScreenDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    ~ScreenDialog() override;

protected:
    bool event(QEvent* event) override;
};

class ScreenWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~ScreenWidget() override;

protected:
    bool event(QEvent* event) override;
};

} // namespace zemlo::ui
