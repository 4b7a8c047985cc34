#pragma once
// The laboratory's profile: the single `Owner` row as the profile screen
// shows it, captioned by `OwnerSetup`.

#include "Database.h"

#include <QStringList>

namespace zemlo {

struct OwnerProfile
{
    QString companyCode;  // `CCode` of the stored row; empty when there is none
    QStringList captions; // `OwnerSetup` labels by `Serial`
    QStringList values;   // the shown fields, in OwnerProfileFields() order
    // Fields the screen does not show; a save keeps them as they were.
    QString msgNote;
    QString gmailId;
    QString password;
    QString labCode;
};

// FirmName, Owner, OwnDegree, OwnDegree2, OwnAdd1..7, OwnPhone1..4,
// OwnMobile, OwnFax, OwnTimings, Prefix, Suffix, SMSCenterNo.
const QStringList& OwnerProfileFields();
// Rows of the screen that take telephone numbers only.
bool IsPhoneRow(int row);

// Throws DbError.
OwnerProfile LoadOwnerProfile(const Database& db);
// Replaces the `Owner` row (company code "C01"); an empty value is stored
// as one blank. One transaction; throws DbError.
void SaveOwnerProfile(Database& db, const OwnerProfile& profile);

} // namespace zemlo
