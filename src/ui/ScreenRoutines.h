#pragma once
// Small routines every screen uses: the date check, placing a screen in the
// main window, tab orders and emptying a form.

#include <QString>
#include <QVariant>

class QWidget;

namespace zemlo::ui {

// Yes when the value is a date; otherwise the status bar shows
// "Check your date !!  Your input is  " and the value.
bool CheckDate(const QVariant& value);

// The program's main window, or null (tests, stand-alone dialogs).
QWidget* MainWindowWidget();

// Centres the screen in the main window's inner area (a child window in its
// working area; a dialog over the main window, or over the desktop when
// there is none).
void CentreInMainWindow(QWidget* screen);

// The controls of a screen that take the focus with Tab, in tab order.
QList<QWidget*> TabControls(QWidget* screen);

// Puts Cmd_Save, Cmd_delete, Cmd_Print, Cmd_Search, Cmd_Cancel and Cmd_Exit,
// those the screen has, last in the tab order, in that order.
void SetButtonTabOrder(QWidget* screen);

// The named controls ("Txt_Name, Cbo_Sex, Cmd_Save") take the first places
// of the tab order in the order given; the others follow as they were. An
// unknown name gives the information message name + "Not found".
void SetTabOrder(QWidget* screen, const QString& list);

// Every text box emptied and unlocked, masked boxes emptied keeping their
// mask, editable combos emptied and list combos deselected, check boxes and
// option buttons off, command buttons enabled.
void ClearForm(QWidget* screen);

} // namespace zemlo::ui
