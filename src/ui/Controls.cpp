/*
 * Helpers that treat a screen's Qt widgets as named, typed controls. `ControlTypeOf` sorts a
 * widget into a `ControlType`; `FindControl` finds a control by object name; `ControlText` reads
 * any control as text; `SetControlValue` writes a `QVariant` into one. Reads and writes dispatch
 * on the widget's class, so a widget that matches none of the known classes reads as empty text
 * and ignores values.
 */
#include "Controls.h"

#include "DateBox.h"
#include "EditableGrid.h"
#include "FieldKinds.h"
#include "SqlText.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace zemlo::ui {

ControlType ControlTypeOf(const QWidget* control)
{
    if (!control)
        return ControlType::Other;
    // `DateBox` is tested first, so it is reported as MaskedDate even if it would also match a
    // later test.
    if (qobject_cast<const DateBox*>(control))
        return ControlType::MaskedDate;
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control) ||
        qobject_cast<const QTextEdit*>(control))
        return ControlType::TextBox;
    if (qobject_cast<const QComboBox*>(control))
        return ControlType::ComboBox;
    // Tested after combo boxes and text boxes; a picker that matches none of those is a
    // DatePicker.
    if (qobject_cast<const QDateTimeEdit*>(control))
        return ControlType::DatePicker;
    if (qobject_cast<const QCheckBox*>(control))
        return ControlType::CheckBox;
    if (qobject_cast<const QRadioButton*>(control))
        return ControlType::OptionButton;
    if (qobject_cast<const QLabel*>(control))
        return ControlType::Label;
    if (qobject_cast<const EditableGrid*>(control))
        return ControlType::Grid;
    return ControlType::Other;
}

namespace {

// Edit lines and the like inside a combo box or spin box belong to it.
bool IsInnerPart(const QWidget* w, const QWidget* screen)
{
    // The walk stops at the screen, so parents above the screen are not considered.
    for (const QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

} // namespace

QLineEdit* NamedLineEdit(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // A zero or negative length leaves `QLineEdit`'s own limit.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QPushButton* NamedButton(QWidget* parent, const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QWidget* FindControl(const QWidget* screen, const QString& name)
{
    const QString wanted = name.trimmed();
    if (!screen || wanted.isEmpty())
        return nullptr;
    const QList<QWidget*> children = screen->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (w->objectName().compare(wanted, Qt::CaseInsensitive) == 0 && !IsInnerPart(w, screen))
            return w;
    return nullptr;
}

QString ControlText(const QWidget* control)
{
    if (const auto* d = qobject_cast<const DateBox*>(control))
        return d->displayText();
    if (const auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(control))
        return p->toPlainText();
    if (const auto* t = qobject_cast<const QTextEdit*>(control))
        return t->toPlainText();
    if (const auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (const auto* dt = qobject_cast<const QDateTimeEdit*>(control))
        return dt->text();
    if (const auto* l = qobject_cast<const QLabel*>(control))
        return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(control))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

bool ShowsTime(const QWidget* picker)
{
    const auto* dt = qobject_cast<const QDateTimeEdit*>(picker);
    if (!dt)
        return false;
    const QString text = dt->text().trimmed().toUpper();
    // Only a displayed text ending in AM or PM counts as showing a time, so a 24-hour time display
    // is treated as a date.
    return text.endsWith(QLatin1String("AM")) || text.endsWith(QLatin1String("PM"));
}

void SetControlValue(QWidget* control, const QVariant& value, bool zeroAsEmpty)
{
    switch (ControlTypeOf(control)) {
    case ControlType::CheckBox:
    case ControlType::OptionButton:
        // Any non-zero number checks the button, so 1 and -1 both check it.
        static_cast<QAbstractButton*>(control)->setChecked(NzNumber(value) != 0);
        return;
    case ControlType::MaskedDate: {
        // A value that is not a date is tried through `ToDate`; an invalid result leaves the box
        // unchanged.
        const QDate d = AsDate(value).isValid() ? AsDate(value) : ToDate(value);
        if (d.isValid())
            static_cast<DateBox*>(control)->setDate(d);
        return;
    }
    case ControlType::DatePicker: {
        auto* picker = static_cast<QDateTimeEdit*>(control);
        // A null or invalid value leaves the picker unchanged, with no clearing.
        if (value.isNull() || !value.isValid())
            return;
        const QDateTime dt = AsDateTime(value);
        // A time picker takes only the time part, and its date stays as it was.
        if (ShowsTime(picker)) {
            if (dt.isValid())
                picker->setTime(dt.time());
            return;
        }
        const QDate d = dt.isValid() ? dt.date() : ToDate(value);
        if (d.isValid())
            picker->setDate(d);
        return;
    }
    default:
        break;
    }
    QString text = ValueText(value);
    // With `zeroAsEmpty`, a value reading exactly "0" clears the control instead.
    if (zeroAsEmpty && text == QLatin1String("0"))
        text.clear();
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        p->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        t->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            // A fixed list matches the text ignoring case; with no match, index -1 leaves nothing
            // selected.
            const int at = c->findText(text, Qt::MatchFixedString);
            c->setCurrentIndex(at);
        }
    } else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
}

} // namespace zemlo::ui
