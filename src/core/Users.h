#pragma once
// Users and their passwords. Passwords are kept as salted hashes: `Pass`
// holds the hash of the password as typed (for the checks where letter case
// counts) and `PassNoCase` the hash of its upper-cased form (the login ignores
// case). The clear password is never stored.

#include "Database.h"
#include "Session.h"

#include <QString>

#include <optional>

namespace zemlo {

// The login check: user code and password both compared without regard to
// case. Answers the user code as stored ("Admin" for "admin" typed), or
// nothing. A hash cheaper than new ones are is renewed on success (the
// case-blind one always, the exact one when the password was typed in its
// own case). Throws DbError.
std::optional<QString> CheckLogin(Database& db, const QString& userCode, const QString& password);

// The login window's "Ok" after its own first steps: reads the mail account
// file, makes sure `Owner` has a row, checks the user and, when he passes,
// fills the session (his code as stored, the firm name). Each step goes on
// when it fails, its error shown, so a damaged `Owner` locks nobody out; a
// failed user check shows its message and answers false.
bool Login(Database& db, Session& session, const QString& userCode, const QString& password,
           const QString& mailFile);

// The last line of the mail account file: account, a colon, password.
QPair<QString, QString> ReadMailAccount(const QString& path);

// `ConfirmPassword`: the typed text must be the logged-in user's own
// password, letter case counting (the prompt shows "Invalid Password."
// otherwise). The session keeps no password: the stored hash is asked.
// Throws DbError.
bool ConfirmPassword(const Database& db, const Session& session, const QString& typed);

// The user screen's three modes, with their messages. Answer whether the
// change was made. Throw DbError.
enum class UserMode { AddUser, EditUser, DeleteUser };
UserMode UserModeFromName(const QString& name); // "ADDUSER", "EDITUSER", "DELETEUSER"
bool AddUser(Database& db, const QString& code, const QString& password, const QString& confirm);
bool ChangeUserPassword(Database& db, const QString& code, const QString& password,
                        const QString& newPassword);
bool DeleteUser(Database& db, const QString& code, const QString& password);
QStringList UserCodes(const Database& db);

// A password made for the user rather than by him (the first Admin of a
// laboratory made on the first start) must be replaced at his next login.
// Every change of the password clears the mark.
void RequirePasswordChange(const Database& db, const QString& code);
bool MustChangePassword(const Database& db, const QString& code);
// The check of the password chosen at that login, typed twice: the reason
// it cannot be taken, or empty. `current` is the password just used.
QString NewPasswordProblem(const QString& current, const QString& fresh, const QString& confirm);
// Stores the user's new password (after the login checked the old one).
void SetOwnPassword(const Database& db, const QString& code, const QString& fresh);

// Writes a user row with both hashes (used by the screens above and by the
// creation of a new database).
void InsertUser(const Database& db, const QString& code, const QString& password,
                const QString& userName = QString());

} // namespace zemlo
