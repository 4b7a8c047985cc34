/*
 * Lets the user pick a date on a calendar and applies it once, when the dialog closes, through an
 * injected setter that answers an error text. Enter, a calendar activation and closing the window
 * all go through closeEvent. Esc marks the dialog cancelled first, so no date is applied.
 */
#include "Frm_SystemDate.h"

#include "Prompter.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QProcess>
#include <QVBoxLayout>

namespace zemlo::app {

SystemDateSetter DefaultSystemDateSetter()
{
    return [](const QDate& date) -> QString {
        // timedatectl asks the system's time service, which applies its own
        // rules on who may change the clock.
        const QDateTime when(date, QTime::currentTime());
        QProcess process;
        process.start(
            QStringLiteral("timedatectl"),
            {QStringLiteral("set-time"), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        // Fails on a 10-second timeout, an abnormal end or a non-zero exit code. The error text is
        // stderr, or Qt's process error when stderr is empty.
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            const QString detail = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
            return detail.isEmpty() ? process.errorString() : detail;
        }
        return QString();
    };
}

Frm_SystemDate::Frm_SystemDate(SystemDateSetter setter, QWidget* parent)
    : ui::ScreenDialog(parent), m_setter(std::move(setter))
{
    setObjectName(QStringLiteral("Frm_SystemDate"));
    setWindowTitle(QStringLiteral("Set System Date"));
    auto* layout = new QVBoxLayout(this);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("Calendar1"));
    m_calendar->setSelectedDate(QDate::currentDate());
    layout->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { close(); });
}

void Frm_SystemDate::apply()
{
    // closeEvent can arrive more than once, so the date is applied at most once per dialog.
    if (m_applied)
        return;
    m_applied = true;
    const QDate chosen = m_calendar->selectedDate();
    // Choosing today changes nothing, so the clock service is not called.
    if (chosen == QDate::currentDate())
        return;
    const QString error = m_setter ? m_setter(chosen) : QStringLiteral("no clock service");
    if (!error.isEmpty()) {
        // The C locale keeps the month name in English whatever the system language.
        ShowMessage(QStringLiteral("The system date could not be set to %1.\n%2")
                        .arg(QLocale::c().toString(chosen, QStringLiteral("dd/MMM/yyyy")), error),
                    MessageIcon::Information, QStringLiteral("Set System Date"));
        return;
    }
}

void Frm_SystemDate::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Set before reject so that closeEvent, if it runs, applies nothing.
        m_cancelled = true;
        reject();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Frm_SystemDate::closeEvent(QCloseEvent* event)
{
    if (!m_cancelled)
        apply();
    // Runs even after Esc, so the opener refreshes in every case.
    if (onDateSet)
        onDateSet(); // the date panel shows the date as it now stands
    QDialog::closeEvent(event);
}

} // namespace zemlo::app
