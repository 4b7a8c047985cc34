#pragma once
// Where report queries find the "&Name&" values the operator typed: the
// input fields of a screen, by their tooltip text (ignoring case).

#include "SqlParameters.h"

class QWidget;

namespace zemlo::reporting {

// The text of a field: line edits as shown (an empty masked date box reads
// "__/__/____"), date boxes as day/month/year, combo boxes their current
// text, text boxes their plain text.
QString InputFieldText(const QWidget* field);

// The input fields of `screen`; nothing once the screen is gone.
ScreenFieldLookup FieldsOfScreen(QWidget* screen);

// The fields of the screen that is active when the query runs: the active
// child window of the main window, or the active window itself.
ScreenFieldLookup ActiveScreenFields();

} // namespace zemlo::reporting
