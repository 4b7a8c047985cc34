#pragma once
// Reminders operators leave for each other (the `reminder` table).

#include "Database.h"

#include <QDate>
#include <QString>

namespace zemlo {

struct ReminderEntry
{
    QDate dated;
    int hour = 0;
    QString from;
    QString to;
    QString subject;
    QString text;
};

// Saves a reminder; a subject is required ("Please fill subject "). Answers
// whether it saved. Throws DbError.
bool SaveReminder(const Database& db, const ReminderEntry& entry);

// The queries of the screen's F1 lists.
QString ReminderSubjectsSql(); // distinct subjects
QString TodaysRemindersSql();  // one bound date
// Loads a reminder by its ID; nothing when it is gone. Throws DbError.
std::optional<ReminderEntry> LoadReminder(const Database& db, int reminderId);

} // namespace zemlo
