#pragma once
// The laboratory's own FTP account ("W R ON SELF SERVER" 1): the one
// FtpDetails row that "FTP Login Details" keeps.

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

// The stored row; nothing when there is none.
std::optional<FtpAccount> LoadFtpAccount(const Database& db);

// Replaces the stored row by `entry` in one transaction, values bound as
// typed. An empty password keeps the stored one (the screen never shows
// it back). Throws DbError; the stored row is then unchanged.
void SaveFtpAccount(Database& db, const FtpAccount& entry);

} // namespace zemlo::delivery
