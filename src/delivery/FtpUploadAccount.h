#pragma once
// The laboratory's own FTP account ("W R ON SELF SERVER" 1): the one
// FtpDetails row that "FTP Login Details" keeps.

#include "Database.h"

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

// The stored row; nothing when there is none.
std::optional<FtpAccount> LoadFtpAccount(const Database& db);

// Replaces the stored row by `entry` in one transaction, values bound as
// typed. An empty password keeps the stored one (the screen never shows
// it back). Throws DbError; the stored row is then unchanged.
void SaveFtpAccount(Database& db, const FtpAccount& entry);

} // namespace zemlo::delivery
