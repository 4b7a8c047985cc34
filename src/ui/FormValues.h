#pragma once
// A screen's controls to and from a map of values by control name, so the
// rule classes take values (a QVariantMap) and never widgets:
//
//   const QVariantMap values = ReadFormValues(this, {"DoctorCode", "Doctor", "BirthDay"});
//   if (const auto problem = DoctorRules::ValidSave(values)) ...
//   WriteFormValues(this, DoctorRules::Load(db, code));
//
// Values by kind of control:
//   line edit, label                 QString, as shown
//   combo box                        QString, its current (or typed) text
//   masked date box                  QDate; Null when blank; the text as
//                                    typed when it holds no date, so a rule
//                                    can name it in its message
//   date, time, date-time edit       QDate, QTime, QDateTime
//   check box, option button         bool
//   spin box, double spin box        int, double
//   plain text edit                  QString
//   text edit                        RTF when it takes rich text, else QString
// A value written and read back comes back unchanged. A combo box with a
// fixed list shows a value missing from its list as an extra item, so a
// stored value is kept and shown rather than replaced by another.

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QWidget;

namespace zemlo::ui {

// The value a control holds; invalid for a control of no kind above.
QVariant ControlValue(const QWidget* control);
// Puts a value into a control by its kind (Null empties it).
void PutControlValue(QWidget* control, const QVariant& value);

// The values of the named controls (names as given, found ignoring case);
// a name without a control is left out of the map.
QVariantMap ReadFormValues(const QWidget* screen, const QStringList& names);
// Each value into the control of its name. Answers the names that have no
// control, so a screen can tell a misspelt name from an empty value.
QStringList WriteFormValues(QWidget* screen, const QVariantMap& values);

} // namespace zemlo::ui
