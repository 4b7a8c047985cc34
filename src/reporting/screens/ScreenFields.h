#pragma once
// Where report queries find the "&Name&" values the operator typed: the
// input fields of a screen, by their tooltip text (ignoring case).

#include "SqlParameters.h"

#include <QHash>

class QWidget;

namespace zemlo::reporting {

// The text of a field: line edits as shown (an empty masked date box reads
// "__/__/____"), date boxes as day/month/year, combo boxes their current
// text, text boxes their plain text.
QString InputFieldText(const QWidget* field);

// The input fields of `screen`; nothing once the screen is gone.
ScreenFieldLookup FieldsOfScreen(QWidget* screen);

// The values a screen passes to the print service: the text of every input
// field by its tooltip (the first field of a name wins).
QHash<QString, QString> ScreenFieldValues(const QWidget* screen);

} // namespace zemlo::reporting
