/*
 * Reads the text of a screen's input widgets and finds fields by tooltip. Lookup walks all
 * descendants and returns the first input field whose tooltip matches the name without regard to
 * case. FieldsOfScreen wraps it in a callable that holds a QPointer, so once the screen is
 * destroyed every lookup gives nothing. ScreenFieldValues collects every tooltip at once, keyed
 * case-sensitively.
 */
#include "ScreenFields.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace zemlo::reporting {

namespace {

bool IsInputField(const QWidget* w)
{
    // Date boxes count here through their QAbstractSpinBox base; widgets of any other type never
    // match, whatever their tooltip.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

std::optional<QString> Lookup(QWidget* screen, const QString& name)
{
    if (!screen)
        return std::nullopt;
    // findChildren searches recursively, so fields inside group boxes are found; the first match
    // in Qt's child order wins.
    for (const QWidget* w : screen->findChildren<QWidget*>()) {
        if (IsInputField(w) && w->toolTip().compare(name, Qt::CaseInsensitive) == 0)
            return InputFieldText(w);
    }
    return std::nullopt;
}

// A masked box with nothing typed reads as its empty mask with "_" for
// every place ("__/__/____"), whatever blank the box shows.
QString MaskedText(const QLineEdit* line)
{
    // A letter or digit in the text means something was typed, and the box reads as displayed.
    for (QChar c : line->text()) {
        if (c.isLetterOrNumber())
            return line->displayText();
    }
    QString empty = line->displayText();
    const QString literals = line->text();
    // Mask literals stay and blanks become "_": with a "99/99/9999" mask the text is "//", so an
    // untyped box reads "__/__/____".
    for (QChar& c : empty) {
        if (!literals.contains(c))
            c = QLatin1Char('_');
    }
    return empty;
}

} // namespace

QString InputFieldText(const QWidget* field)
{
    // Tested before QAbstractSpinBox, its base, which would otherwise return the display text in
    // the box's own format.
    if (const auto* date = qobject_cast<const QDateTimeEdit*>(field))
        return date->date().toString(QStringLiteral("dd/MM/yyyy"));
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field))
        return spin->text();
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->inputMask().isEmpty() ? line->text() : MaskedText(line);
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return combo->currentText();
    if (const auto* text = qobject_cast<const QTextEdit*>(field))
        return text->toPlainText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->toPlainText();
    return QString();
}

ScreenFieldLookup FieldsOfScreen(QWidget* screen)
{
    QPointer<QWidget> guarded(screen);
    // The callable copies the guard and can outlive the screen; data() is then null and Lookup
    // returns nothing.
    return [guarded](const QString& name) { return Lookup(guarded.data(), name); };
}

QHash<QString, QString> ScreenFieldValues(const QWidget* screen)
{
    QHash<QString, QString> values;
    if (!screen)
        return values;
    for (const QWidget* w : screen->findChildren<QWidget*>()) {
        // Fields without a tooltip are skipped. A repeated tooltip keeps its first field, but
        // tooltips that differ only in case become separate keys.
        if (IsInputField(w) && !w->toolTip().isEmpty() && !values.contains(w->toolTip()))
            values.insert(w->toolTip(), InputFieldText(w));
    }
    return values;
}

} // namespace zemlo::reporting
