/*
 * Reads and rewrites the single Owner row for the profile screen. OwnerProfileFields fixes the
 * order of the shown columns. LoadOwnerProfile and SaveOwnerProfile both walk that list by index,
 * so profile.values[i] always pairs with field i, and the other columns are handled after it by
 * position. A save deletes the row and inserts it again inside one transaction.
 */
#include "OwnerProfile.h"
#include "Constants.h"

#include "SqlText.h"

namespace zemlo {

const QStringList& OwnerProfileFields()
{
    static const QStringList fields = {
        QStringLiteral("FirmName"),   QStringLiteral("Owner"),     QStringLiteral("OwnDegree"),
        QStringLiteral("OwnDegree2"), QStringLiteral("OwnAdd1"),   QStringLiteral("OwnAdd2"),
        QStringLiteral("OwnAdd3"),    QStringLiteral("OwnAdd4"),   QStringLiteral("OwnAdd5"),
        QStringLiteral("OwnAdd6"),    QStringLiteral("OwnAdd7"),   QStringLiteral("OwnPhone1"),
        QStringLiteral("OwnPhone2"),  QStringLiteral("OwnPhone3"), QStringLiteral("OwnPhone4"),
        QStringLiteral("OwnMobile"),  QStringLiteral("OwnFax"),    QStringLiteral("OwnTimings"),
        QStringLiteral("Prefix"),     QStringLiteral("Suffix"),    QStringLiteral("SMSCenterNo")};
    return fields;
}

// Rows 11 to 16, counted from 0 in OwnerProfileFields, are OwnPhone1 to OwnPhone4, OwnMobile and
// OwnFax.
bool IsPhoneRow(int row)
{
    return row >= 11 && row <= 16;
}

OwnerProfile LoadOwnerProfile(const Database& db)
{
    OwnerProfile profile;
    QSqlQuery captions = db.Exec(QStringLiteral("SELECT Label FROM OwnerSetup ORDER BY Serial"));
    while (captions.next())
        profile.captions.append(NullToText(captions.value(0)));
    // The shown fields come first in the select list and the five other columns follow them, read
    // below at offsets n to n+4: with 21 fields, MsgNote is column 21 and CCode column 25.
    QSqlQuery owner =
        db.Exec(QStringLiteral("SELECT %1, MsgNote, GmailID, Password, LabCode, CCode FROM Owner")
                    .arg(OwnerProfileFields().join(QStringLiteral(", "))));
    const int n = static_cast<int>(OwnerProfileFields().size());
    if (owner.next()) {
        for (int i = 0; i < n; ++i)
            profile.values.append(NullToText(owner.value(i)).trimmed());
        profile.msgNote = NullToText(owner.value(n));
        profile.gmailId = NullToText(owner.value(n + 1));
        profile.password = NullToText(owner.value(n + 2));
        profile.labCode = NullToText(owner.value(n + 3));
        profile.companyCode = NullToText(owner.value(n + 4));
    } else {
        // With no Owner row the screen still gets one empty value per field, so values stays in
        // step with the fields.
        for (int i = 0; i < n; ++i)
            profile.values.append(QString());
    }
    return profile;
}

void SaveOwnerProfile(Database& db, const OwnerProfile& profile)
{
    // CCode is always written as kCompanyCode, not profile.companyCode; columns and values are
    // appended in the same order so each column keeps its value.
    QStringList columns = {QStringLiteral("CCode")};
    QVariantList values = {kCompanyCode};
    const QStringList& fields = OwnerProfileFields();
    for (int i = 0; i < fields.size(); ++i) {
        const QString value = profile.values.value(i);
        columns.append(fields.at(i));
        // An empty value is stored as one blank, and LoadOwnerProfile trims it back to empty.
        values.append(value.isEmpty() ? QStringLiteral(" ") : value);
    }
    columns << QStringLiteral("MsgNote") << QStringLiteral("GmailID") << QStringLiteral("Password")
            << QStringLiteral("LabCode");
    values << profile.msgNote << profile.gmailId << profile.password << profile.labCode;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));

    // The delete and the insert run in one Transaction that is committed only once both have
    // succeeded.
    Transaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM Owner"));
    db.Execute(QStringLiteral("INSERT INTO Owner (%1) VALUES (%2)")
                   .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               values);
    tx.Commit();
}

} // namespace zemlo
