#include "ScreenFields.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace zemlo::reporting {

namespace {

bool IsInputField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

std::optional<QString> Lookup(QWidget* screen, const QString& name)
{
    if (!screen)
        return std::nullopt;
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
    for (QChar c : line->text()) {
        if (c.isLetterOrNumber())
            return line->displayText();
    }
    QString empty = line->displayText();
    const QString literals = line->text();
    for (QChar& c : empty) {
        if (!literals.contains(c))
            c = QLatin1Char('_');
    }
    return empty;
}

QWidget* ActiveScreen()
{
    QWidget* window = QApplication::activeWindow();
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        if (auto* mdi = qobject_cast<QMdiArea*>(main->centralWidget())) {
            if (QMdiSubWindow* child = mdi->activeSubWindow())
                return child->widget();
        }
    }
    return window;
}

} // namespace

QString InputFieldText(const QWidget* field)
{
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
    return [guarded](const QString& name) { return Lookup(guarded.data(), name); };
}

ScreenFieldLookup ActiveScreenFields()
{
    return [](const QString& name) { return Lookup(ActiveScreen(), name); };
}

} // namespace zemlo::reporting
