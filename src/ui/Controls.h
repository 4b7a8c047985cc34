#pragma once
// Screen controls found by their names and read or written by their kind.
// The routines that copy between screens and tables address controls by
// `objectName`, ignoring case, as the field and control names match.

#include <QString>
#include <QVariant>

class QLineEdit;
class QPushButton;
class QWidget;

namespace zemlo::ui {

enum class ControlType {
    TextBox,      // QLineEdit, QPlainTextEdit, QTextEdit
    ComboBox,     // QComboBox
    MaskedDate,   // DateBox
    DatePicker,   // QDateTimeEdit (date, time or both)
    CheckBox,     // QCheckBox
    OptionButton, // QRadioButton
    Label,        // QLabel
    Grid,         // EditableGrid
    Other,
};

ControlType ControlTypeOf(const QWidget* control);

// A text box of `parent` named `name` (the field it shows), holding at most
// `maxLength` characters when that is above 0.
QLineEdit* NamedLineEdit(QWidget* parent, const QString& name, int maxLength = 0);

// A button of `parent` showing `caption`, named `name` ("Cmd_Print").
QPushButton* NamedButton(QWidget* parent, const QString& caption, const QString& name);

// The control of `screen` named `name` (ignoring case), or null. Parts of
// compound widgets (a combo box's edit line) are never answered.
QWidget* FindControl(const QWidget* screen, const QString& name);

// The text the operator sees in a control: a text box's text, a combo's
// current text, a masked date box's text with its blanks ("__/__/____"
// when empty), a date picker's shown text, a label's text.
QString ControlText(const QWidget* control);

// True when a date picker shows a time of day (its text ends in AM or PM).
bool ShowsTime(const QWidget* picker);

// Puts a value into a control by its kind: check boxes and option buttons
// take the value as on/off; masked date boxes a date (nothing when the
// value is not one); date pickers the time of day (when they show one;
// Null leaves them) or the date; other controls the value's text, where
// `zeroAsEmpty` shows a 0 as an empty box.
void SetControlValue(QWidget* control, const QVariant& value, bool zeroAsEmpty);

} // namespace zemlo::ui
