#pragma once
// The laboratory's own FTP account ("W R ON SELF SERVER" 1): the one
// FtpDetails row that "FTP Login Details" keeps. The row is shared by
// every workstation and copied into every backup, so its password is not
// kept there: it lives in an owner-only file in the installation's home
// (WebReportSettings::ownFtpPasswordFile), the row's column left blank.

#include "Database.h"
#include "Session.h"

#include <QString>
#include <optional>

namespace zemlo::delivery {

struct FtpAccount
{
    QString address;
    QString user;
    QString password;
    QString folder;
};

// Whether the session's user may see or change the account: the check the
// About window's own tools make (Admin; while USER CONTROLLING is off also
// a holder of the window's right), with its refusal message. The account
// decides where every patient's report is sent.
bool MayEditFtpAccount(const Database& db, const Session& session);

// The stored row with the password of `passwordFile`; nothing when there
// is no row. A password still in the row (as earlier versions kept it) is
// moved into the file and blanked in the row first. `problem` says why the
// file could not be used (it is then not touched and the password empty).
// Throws DbError.
std::optional<FtpAccount> LoadFtpAccount(Database& db, const QString& passwordFile,
                                         QString* problem);

// Replaces the stored row by `entry` in one transaction, values bound as
// typed, and the password file by its password; an empty password keeps
// the stored one (the screen never shows it back). Throws DbError; the
// stored row and password are then unchanged.
void SaveFtpAccount(Database& db, const QString& passwordFile, const FtpAccount& entry);

} // namespace zemlo::delivery
