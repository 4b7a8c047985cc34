/*
 * Moves values between a screen's controls and QVariants by the kind of control, so rule code can
 * work on maps keyed by control name. ControlValue and PutControlValue each test the control
 * against a fixed sequence of widget classes and act only on the first match. ReadFormValues and
 * WriteFormValues apply them name by name through FindControl. TextOf, FlagOf and PutComboText
 * adapt a stored value for text, check and combo controls.
 */
#include "FormValues.h"

#include "Controls.h"
#include "Database.h"
#include "DateBox.h"
#include "FieldKinds.h"
#include "RtfCodec.h"
#include "SqlText.h"
#include "WholeNumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>

namespace zemlo::ui {

namespace {

QString TextOf(const QVariant& value)
{
    // Null becomes an empty string rather than whatever ValueText would give for it.
    return value.isNull() ? QString() : ValueText(value);
}

bool FlagOf(const QVariant& value)
{
    // A bool is used as it is; any other value checks the box when its number is not zero, so 1 or
    // -1 checks it and 0 clears it.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return NzNumber(value) != 0;
}

void PutComboText(QComboBox* combo, const QString& text)
{
    // An editable combo takes any text directly; a fixed list can only show one of its items,
    // which is why the steps below are needed.
    if (combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    if (text.isEmpty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    // For example, "Male" in a list holding "male" and "female" is not found and is added as a
    // third item, so the stored spelling is shown unchanged.
    int at = combo->findText(text); // exact, case counting
    if (at < 0) {
        combo->addItem(text);
        at = combo->count() - 1;
    }
    combo->setCurrentIndex(at);
}

} // namespace

QVariant ControlValue(const QWidget* control)
{
    // The date box is tested first, so its blank and text cases apply before any later branch is
    // tried.
    if (const auto* box = qobject_cast<const DateBox*>(control)) {
        if (box->isBlank())
            return QVariant(QMetaType::fromType<QDate>());
        const QDate date = box->date();
        // A box holding text that is not a valid date answers that shown text as a string.
        return date.isValid() ? QVariant(date) : QVariant(box->displayText());
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(control))
        return line->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return check->isChecked();
    if (const auto* option = qobject_cast<const QRadioButton*>(control))
        return option->isChecked();
    // QDateEdit and QTimeEdit derive from QDateTimeEdit, so they are tested before it to answer a
    // QDate or QTime rather than a QDateTime.
    if (const auto* date = qobject_cast<const QDateEdit*>(control))
        return date->date();
    if (const auto* time = qobject_cast<const QTimeEdit*>(control))
        return time->time();
    if (const auto* dateTime = qobject_cast<const QDateTimeEdit*>(control))
        return dateTime->dateTime();
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->value();
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(control))
        return spin->value();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    // An edit that takes rich text answers RTF through DocumentToRtf; one set to plain text
    // answers its plain text.
    if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->acceptRichText() ? DocumentToRtf(*rich->document()) : rich->toPlainText();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return QVariant();
}

void PutControlValue(QWidget* control, const QVariant& value)
{
    if (auto* box = qobject_cast<DateBox*>(control)) {
        // ToDate is tried first, then AsDate. A valid date, a Null value or empty text all go
        // through setDate, the last two with an invalid date; only non-empty text that is not a
        // date reaches the else branch.
        const QDate date = ToDate(value).isValid() ? ToDate(value) : AsDate(value);
        if (date.isValid() || value.isNull() || TextOf(value).isEmpty())
            box->setDate(date);
        else
            box->setText(TextOf(value)); // not a date: shown as it came
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(TextOf(value));
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        PutComboText(combo, TextOf(value));
        return;
    }
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setChecked(FlagOf(value));
        return;
    }
    if (auto* option = qobject_cast<QRadioButton*>(control)) {
        option->setChecked(FlagOf(value));
        return;
    }
    // Date and time edits cannot be empty: Null leaves them as they are.
    if (auto* date = qobject_cast<QDateEdit*>(control)) {
        if (AsDate(value).isValid())
            date->setDate(AsDate(value));
        return;
    }
    if (auto* time = qobject_cast<QTimeEdit*>(control)) {
        // A QTime is taken as it is; any other value is read as a date-time and only its time part
        // is used.
        const QTime t =
            value.typeId() == QMetaType::QTime ? value.toTime() : AsDateTime(value).time();
        if (t.isValid())
            time->setTime(t);
        return;
    }
    if (auto* dateTime = qobject_cast<QDateTimeEdit*>(control)) {
        if (AsDateTime(value).isValid())
            dateTime->setDateTime(AsDateTime(value));
        return;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        spin->setValue(
            static_cast<int>(ClampedWhole(NzNumber(value), spin->minimum(), spin->maximum())));
        return;
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        spin->setValue(NzNumber(value));
        return;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(TextOf(value));
        return;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        const QString text = TextOf(value);
        // Rich text is tried first. When the edit takes only plain text, or RtfToDocument answers
        // false, the text goes in as plain text.
        if (!rich->acceptRichText() || !RtfToDocument(text, rich->document()))
            rich->setPlainText(text);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(TextOf(value));
}

QVariantMap ReadFormValues(const QWidget* screen, const QStringList& names)
{
    QVariantMap values;
    // Names with no control are left out, so a caller can tell a missing control from a Null value
    // by checking for the key.
    for (const QString& name : names)
        if (const QWidget* control = FindControl(screen, name))
            values.insert(name, ControlValue(control));
    return values;
}

QStringList WriteFormValues(QWidget* screen, const QVariantMap& values)
{
    QStringList missing;
    // A QVariantMap iterates in key order, so controls are filled and missing names are listed
    // sorted by name, not in the order the map was built.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (QWidget* control = FindControl(screen, it.key()))
            PutControlValue(control, it.value());
        else
            missing.append(it.key());
    }
    return missing;
}

} // namespace zemlo::ui
