#pragma once
// Loading the program settings into the session, and the rules of the
// settings screen: which switches it lists, and how saving it rewrites them.

#include "Database.h"
#include "Session.h"

#include <QList>
#include <QString>

namespace zemlo {

// Reads every `MasterList` row in the order written (`ListID`): the value
// is the number at the start of `FldValue` (empty or Null is 0) and the
// last row of a key wins. Rows of unknown names are ignored; an empty table changes nothing.
// "LASERPRINTING" also sets the text engine's page-file extension.
void LoadSettings(const Database& db, Session& session);

struct SettingLine
{
    QString name;
    bool ticked = false;
};

// What the settings screen shows and saves.
struct SettingsForm
{
    QList<SettingLine> lines;              // `MasterList` rows with Authority 1, in ListID order
    QString regType = QStringLiteral("D"); // "D", "M" or "Y"
    QString dateFormat = QStringLiteral("dd/MMM/yyyy");
    QString separator = QStringLiteral("/");
};

// The choices of the screen's combo boxes.
QStringList RegCounterTypes();   // "Daily", "Monthly", "Yearly"
QStringList DateFormatChoices(); // "dd/MM/yyyy", "dd/MMM/yyyy", "MM/dd/yyyy", "MMM/dd/yyyy"
QStringList FontSizeChoices();   // 7 .. 24

// Throws DbError.
SettingsForm LoadSettingsForm(const Database& db);

// "&Save Settings && Exit": replaces the listed rows by the ticks, refreshes
// the session from the stored texts (adding default rows for unreadable
// values) and stores the date format and registration period. One
// transaction; throws DbError and leaves the database as it was.
void SaveSettingsForm(Database& db, const SettingsForm& form, Session& session);

// The per-workstation store (organisation "ROre", group "Dezar"): "Font",
// "FontSize", "Color".
QString UserStoreValue(const QString& key);
void SetUserStoreValue(const QString& key, const QString& value);

} // namespace zemlo
