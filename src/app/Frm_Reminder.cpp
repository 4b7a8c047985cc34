/*
 * A screen for writing a reminder to another user, for a given date and hour. Save collects the
 * fields, sets the session user as sender, and passes them to SaveReminder; the form is cleared
 * only on success. An event filter on the input widgets turns F1 into lookup lists. On the subject
 * box, F1 copies a chosen earlier subject. Anywhere else, F1 lists today's reminders and loads the
 * chosen one by id into the form.
 */
#include "Frm_Reminder.h"

#include "FieldLookups.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"
#include "Prompter.h"
#include "Reminders.h"
#include "Session.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>

namespace zemlo::app {

// session is held by reference; its UserCode is read for the "From" label here and again in Save.
Frm_Reminder::Frm_Reminder(Database& db, Session& session, QWidget* parent)
    : ui::ScreenWidget(parent), m_db(db), m_session(session)
{
    setObjectName(QStringLiteral("Frm_Reminder"));
    setWindowTitle(QStringLiteral("Reminder"));
    setMinimumSize(460, 360);
    auto* form = new QFormLayout(this);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("Dated"));
    m_date->setDisplayFormat(QStringLiteral("dd/MMM/yyyy"));
    m_date->setCalendarPopup(true);
    form->addRow(QStringLiteral("Date:"), m_date);
    m_hour = new QSpinBox(this);
    m_hour->setObjectName(QStringLiteral("Timed"));
    // Only whole hours 0 to 23 are kept; minutes are not.
    m_hour->setRange(0, 23);
    m_hour->setValue(QTime::currentTime().hour());
    form->addRow(QStringLiteral("Time :"), m_hour);
    m_to = new QLineEdit(this);
    m_to->setObjectName(QStringLiteral("MsgTo"));
    form->addRow(QStringLiteral("To :"), m_to);
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("Subject"));
    form->addRow(QStringLiteral("Subject :"), m_subject);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Reminder"));
    form->addRow(QStringLiteral("Reminder :"), m_text);
    auto* from = new QLabel(session.UserCode, this);
    from->setObjectName(QStringLiteral("MsgFrom"));
    form->addRow(QStringLiteral("From :"), from);
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    save->setObjectName(QStringLiteral("Cmd_Save"));
    form->addRow(save);
    ConnectGuarded(save, &QPushButton::clicked, this, &Frm_Reminder::Save);
    // The filter sits on every input so F1 works wherever the focus is; the Save button is left
    // out.
    for (QWidget* w : std::initializer_list<QWidget*>{m_date, m_hour, m_to, m_subject, m_text})
        w->installEventFilter(this);
}

bool Frm_Reminder::Save()
{
    ReminderEntry entry;
    entry.dated = m_date->date();
    entry.hour = m_hour->value();
    entry.from = m_session.UserCode;
    entry.to = m_to->text();
    entry.subject = m_subject->text();
    entry.text = m_text->toPlainText();
    try {
        // A false answer returns without clearing, so the typed reminder stays for another try.
        if (!SaveReminder(m_db, entry))
            return false;
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    clear();
    return true;
}

void Frm_Reminder::clear()
{
    m_to->clear();
    m_subject->clear();
    m_text->clear();
    // The hour keeps its value; only the date goes back to today.
    m_date->setDate(QDate::currentDate());
}

void Frm_Reminder::listSubjects()
{
    // The first column of the chosen row becomes the subject; closing the list without a choice
    // changes nothing.
    if (ui::OpenLookupList(m_db, ReminderSubjectsSql(), {}, QStringLiteral("subject List")))
        m_subject->setText(LookupSelection(0));
}

void Frm_Reminder::listToday()
{
    // Today's date is the query's only parameter.
    if (!ui::OpenLookupList(m_db, TodaysRemindersSql(), {QDate::currentDate()},
                            QStringLiteral("All List")))
        return;
    try {
        // The first column is read as the reminder id; text that is not a number gives 0. An empty
        // result leaves the form as it was.
        if (const auto entry = LoadReminder(m_db, LookupSelection(0).toInt())) {
            m_date->setDate(entry->dated);
            m_hour->setValue(entry->hour);
            m_to->setText(entry->to);
            m_subject->setText(entry->subject);
            m_text->setPlainText(entry->text);
        }
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

bool Frm_Reminder::eventFilter(QObject* watched, QEvent* event)
{
    // F1 is consumed on every watched widget; all other keys pass on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        if (watched == m_subject)
            listSubjects();
        else
            listToday();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zemlo::app
