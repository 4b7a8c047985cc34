/*
 * Saves, lists and loads reminders in the reminder table. Saving refuses a blank subject with a
 * message to the operator before the database is touched. The hour is stored as text in Timed, so
 * loading turns it back into a whole number.
 */
#include "Reminders.h"

#include "Prompter.h"
#include "SqlText.h"
#include "WholeNumbers.h"

namespace zemlo {

bool SaveReminder(const Database& db, const ReminderEntry& entry)
{
    // A subject made only of whitespace counts as empty.
    if (entry.subject.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Please fill subject "));
        return false;
    }
    // Parameters are bound in column order, and the hour goes in as its decimal text.
    db.Execute(
        QStringLiteral("INSERT INTO reminder (Dated, Timed, MsgFrom, MsgTo, Subject, Reminder) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {entry.dated, QString::number(entry.hour), entry.from, entry.to, entry.subject,
         entry.text});
    return true;
}

QString ReminderSubjectsSql()
{
    return QStringLiteral("SELECT DISTINCT Subject FROM reminder ORDER BY Subject");
}

QString TodaysRemindersSql()
{
    return QStringLiteral(
        "SELECT ReminderID, Dated, Timed, Subject, Reminder, MsgFrom, MsgTo FROM reminder "
        "WHERE Dated = ? ORDER BY ReminderID DESC");
}

std::optional<ReminderEntry> LoadReminder(const Database& db, int reminderId)
{
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT Dated, Timed, MsgFrom, MsgTo, Subject, Reminder FROM reminder "
                       "WHERE ReminderID = ?"),
        {reminderId});
    // No row means the reminder was removed, so the caller gets nothing rather than an error.
    if (!q.next())
        return std::nullopt;
    ReminderEntry e;
    e.dated = AsDate(q.value(0));
    // Timed is read as text, its leading number is taken, and ClampedWhole is given the bounds -1
    // and 24.
    e.hour = static_cast<int>(ClampedWhole(LeadingNumber(NullToText(q.value(1))), -1, 24));
    e.from = NullToText(q.value(2));
    e.to = NullToText(q.value(3));
    e.subject = NullToText(q.value(4));
    e.text = NullToText(q.value(5));
    return e;
}

} // namespace zemlo
