/*
 * Moves program settings between the MasterList and MasterSetting tables and the session.
 * LoadSettings fills session.Settings with every known key. LoadSettingsForm and SaveSettingsForm
 * serve the settings screen. A save rewrites the Authority 1 rows, reads the whole table again to
 * rebuild the session's values, and writes the date format and registration type, all in one
 * transaction. The session changes only after the commit. UserStoreValue and SetUserStoreValue
 * keep values in QSettings under fixed organisation and application names, not in the database.
 */
#include "ProgramSettings.h"

#include "DataAccess.h"
#include "SettingKeys.h"
#include "SqlText.h"
#include "WholeNumbers.h"

#include <limits>

#include <QSettings>

namespace zemlo {

namespace {

void SetLaserPrinting(Session& session, int value)
{
    // Any value other than 1, including 0 and larger numbers, selects ".TXT".
    session.ReportExtension = value == 1 ? QStringLiteral(".LSR") : QStringLiteral(".TXT");
}

} // namespace

void LoadSettings(const Database& db, Session& session)
{
    const std::optional<RecordSet> rs =
        OpenQuery(db, QStringLiteral("SELECT FldName, FldValue FROM MasterList ORDER BY ListID"));
    // With no record set the session keeps its values.
    if (!rs)
        return;
    for (int r = 0; r < rs->size(); ++r) {
        // Names are trimmed and upper-cased before the lookup, so " LaserPrinting" matches
        // LASERPRINTING.
        const QString name = NullToText(rs->value(r, 0)).trimmed().toUpper();
        if (!IsSettingKey(name))
            continue;
        // The leading number is clamped into int range before the cast, so a huge figure becomes
        // the int maximum and does not wrap.
        const int value = static_cast<int>(ClampedWhole(LeadingNumber(NullToText(rs->value(r, 1))),
                                                        std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max()));
        // Rows come in ListID order, so a later row of a key overwrites an earlier one.
        session.Settings.Set(name, value);
        if (name == QLatin1String("LASERPRINTING"))
            SetLaserPrinting(session, value);
    }
}

QStringList RegCounterTypes()
{
    return {QStringLiteral("Daily"), QStringLiteral("Monthly"), QStringLiteral("Yearly")};
}

QStringList DateFormatChoices()
{
    return {QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd/MMM/yyyy"),
            QStringLiteral("MM/dd/yyyy"), QStringLiteral("MMM/dd/yyyy")};
}

QStringList FontSizeChoices()
{
    return {QStringLiteral("7"),  QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"),
            QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"),
            QStringLiteral("20"), QStringLiteral("24")};
}

SettingsForm LoadSettingsForm(const Database& db)
{
    SettingsForm form;
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT FldName, FldValue FROM MasterList WHERE Authority = 1 "
                               "ORDER BY ListID"));
    while (q.next())
        form.lines.append({NullToText(q.value(0)), NullToText(q.value(1)) == QLatin1String("1")});
    QSqlQuery m =
        db.Exec(QStringLiteral("SELECT DateFormat, Seperator, RegType FROM MasterSetting"));
    if (m.next()) {
        // Empty stored texts keep the form's defaults, "dd/MMM/yyyy" and "/".
        if (!NullToText(m.value(0)).isEmpty())
            form.dateFormat = NullToText(m.value(0));
        if (!NullToText(m.value(1)).isEmpty())
            form.separator = NullToText(m.value(1));
        const QString reg = NullToText(m.value(2)).trimmed().toUpper();
        // A RegType other than D, M or Y, after trimming and upper-casing, keeps the default "D".
        if (reg == QLatin1String("D") || reg == QLatin1String("M") || reg == QLatin1String("Y"))
            form.regType = reg;
    }
    return form;
}

void SaveSettingsForm(Database& db, const SettingsForm& form, Session& session)
{
    Transaction tx(db);
    // The screen's rows are replaced as a whole, so a line missing from form.lines disappears from
    // the table.
    db.Execute(QStringLiteral("DELETE FROM MasterList WHERE Authority = 1"));
    for (const SettingLine& line : form.lines)
        db.Execute(QStringLiteral(
                       "INSERT INTO MasterList (FldName, FldValue, Authority) VALUES (?, ?, 1)"),
                   {line.name, line.ticked ? QStringLiteral("1") : QStringLiteral("0")});

    // Refresh the keys with a default (and four without) from the stored
    // text; an unreadable text gets its default row and leaves the key off.
    SettingsValues refreshed = session.Settings;
    // Holds the keys that already got a default row in this save, so a key that appears twice adds
    // only one row.
    QStringList defaulted;
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT FldName, FldValue FROM MasterList ORDER BY ListID"));
    // All rows are read before any insert, so the default rows added below are not visited
    // themselves.
    QList<QPair<QString, QString>> rows;
    while (q.next())
        rows.append({NullToText(q.value(0)).trimmed().toUpper(), NullToText(q.value(1))});
    for (const auto& [name, text] : rows) {
        const std::optional<QString> def = SettingDefault(name);
        if (def) {
            if (text == QLatin1String("1")) {
                refreshed.Set(name, 1);
            } else if (text == QLatin1String("0")) {
                refreshed.Set(name, 0);
            } else {
                // A key with a default whose text is neither "1" nor "0" gets a new row holding
                // its default, and the session treats the key as off.
                if (!defaulted.contains(name)) {
                    db.Execute(
                        QStringLiteral("INSERT INTO MasterList (FldName, FldValue) VALUES (?, ?)"),
                        {name, *def});
                    defaulted.append(name);
                }
                refreshed.Set(name, 0);
            }
        } else if (name == QLatin1String("SHOW TOOLBAR")) {
            if (text == QLatin1String("1"))
                refreshed.Set(name, 1);
            else if (text == QLatin1String("0"))
                refreshed.Set(name, 0);
        } else if (RefreshedWithoutDefault().contains(name)) {
            // These keys are on only for exactly "1"; any other text turns them off.
            refreshed.Set(name, text == QLatin1String("1") ? 1 : 0);
        }
    }

    db.Execute(QStringLiteral("UPDATE MasterSetting SET DateFormat = ?, Seperator = ?"),
               {form.dateFormat, form.separator});
    // Only the first letter is stored, upper-cased: "monthly" is stored as "M".
    db.Execute(QStringLiteral("UPDATE MasterSetting SET RegType = ?"),
               {form.regType.left(1).toUpper()});
    tx.Commit();

    // The session is assigned only after Commit, so a DbError thrown earlier leaves it unchanged.
    session.Settings = refreshed;
    SetLaserPrinting(session, refreshed.Value(QStringLiteral("LASERPRINTING")));
}

QString UserStoreValue(const QString& key)
{
    QSettings store(QStringLiteral("ROre"), QStringLiteral("ZemloPath"));
    store.beginGroup(QStringLiteral("Dezar"));
    return store.value(key).toString();
}

void SetUserStoreValue(const QString& key, const QString& value)
{
    QSettings store(QStringLiteral("ROre"), QStringLiteral("ZemloPath"));
    store.beginGroup(QStringLiteral("Dezar"));
    store.setValue(key, value);
}

} // namespace zemlo
