#pragma once
// Users and their passwords. Passwords are kept as salted hashes: `Pass`
// holds the hash of the password as typed (for the checks where letter case
// counts) and `PassNoCase` the hash of its upper-cased form (the login ignores
// case). The clear password is never stored.

#include "Database.h"
#include "Session.h"

#include <QString>

namespace zemlo {

// The login check: user code and password both compared without regard to
// case. Throws DbError.
bool CheckLogin(const Database& db, const QString& userCode, const QString& password);

// The steps of the login window's "Ok" after the check passed and before
// the main window opens: the mail account file, the `Owner` row, the firm
// name. Throws DbError.
void CompleteLogin(const Database& db, Session& session, const QString& mailFile);

// The last line of the mail account file: account, a colon, password.
QPair<QString, QString> ReadMailAccount(const QString& path);

// `ConfirmPassword`: the typed text must equal the session's password
// exactly (the prompt shows "Invalid Password." otherwise).
bool ConfirmPassword(const Session& session, const QString& typed);

// The user screen's three modes, with their messages. Answer whether the
// change was made. Throw DbError.
enum class UserMode { AddUser, EditUser, DeleteUser };
UserMode UserModeFromName(const QString& name); // "ADDUSER", "EDITUSER", "DELETEUSER"
bool AddUser(Database& db, const QString& code, const QString& password, const QString& confirm);
bool ChangeUserPassword(Database& db, const QString& code, const QString& password,
                        const QString& newPassword);
bool DeleteUser(Database& db, const QString& code, const QString& password);
QStringList UserCodes(const Database& db);

// Writes a user row with both hashes (used by the screens above and by the
// creation of a new database).
void InsertUser(const Database& db, const QString& code, const QString& password,
                const QString& userName = QString());

} // namespace zemlo
