/*
 * Implements the prompter with Qt's standard dialogs. A Message is mapped onto a modal
 * QMessageBox, with text, file and colour requests going to QInputDialog, QFileDialog and
 * QColorDialog. Every dialog is owned by the given parent, or by the active window when there is
 * none. Status texts go only to a sink the main window installs. Each call blocks until the
 * operator answers and turns cancelling into Cancel, nullopt or an empty file name.
 */
#include "QtPrompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace zemlo::ui {

namespace {

// MessageIcon::None, and any value not listed, gives a box without an icon.
QMessageBox::Icon IconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Falls back to Ok for a value not listed.
QMessageBox::StandardButton ButtonOf(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

} // namespace

QWidget* QtPrompter::owner() const
{
    // The active window is looked up at each call and may itself be null, in which case the dialog
    // has no owner.
    return m_parent ? m_parent : QApplication::activeWindow();
}

Answer QtPrompter::show(const Message& message)
{
    QMessageBox box(owner());
    box.setIcon(IconOf(message.icon));
    // An empty title shows the program's name instead.
    box.setWindowTitle(message.title.isEmpty() ? QStringLiteral("ZemloPath") : message.title);
    QString text = message.text;
    // "\r\n" is replaced before any lone "\r", so "Entry Found !! \r\nChange" gives one line
    // break, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    switch (message.buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(ButtonOf(message.defaultAnswer));
    // Escape, closing the box or any button other than Ok, Yes and No comes back as Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void QtPrompter::status(const QString& text, StatusPicture picture)
{
    // Status texts sent before a sink is set are dropped.
    if (m_statusSink)
        m_statusSink(text, picture);
}

std::optional<QString> QtPrompter::askText(const TextRequest& request)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), request.title, request.prompt,
                                               QLineEdit::Normal, request.proposed, &ok);
    // ok is false only on cancel; an accepted empty text comes back as an empty string, which is
    // not nullopt.
    if (!ok)
        return std::nullopt; // cancelled
    return text;
}

QString QtPrompter::chooseFile(const FileChoice& choice)
{
    // Qt returns an empty string when the operator cancels either file dialog.
    if (choice.kind == FileChoiceKind::Save)
        return QFileDialog::getSaveFileName(owner(), choice.title, choice.start, choice.filter);
    return QFileDialog::getOpenFileName(owner(), choice.title, choice.start, choice.filter);
}

std::optional<QColor> QtPrompter::chooseColour(const ColourChoice& choice)
{
    // An invalid initial colour starts the dialog at white; an invalid result means the dialog was
    // cancelled.
    const QColor colour = QColorDialog::getColor(
        choice.initial.isValid() ? choice.initial : QColor(Qt::white), owner(), choice.title);
    if (!colour.isValid())
        return std::nullopt; // cancelled
    return colour;
}

} // namespace zemlo::ui
