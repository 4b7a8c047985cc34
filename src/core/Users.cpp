/*
 * Checks logins and manages user rows, their two password hashes and the must-change mark.
 * CheckLogin finds rows by case-blind code and case-blind hash and, on success, RenewHashes
 * rewrites outdated hashes. Login wraps that check with the mail account file, the `Owner` row and
 * the session fields. The add, change and delete functions show their own refusal messages and let
 * DbError from the database calls propagate to the caller.
 */
#include "Users.h"
#include "Constants.h"

#include "DataAccess.h"
#include "PasswordHash.h"
#include "Prompter.h"
#include "SqlText.h"

#include <QFile>
#include <QTextStream>

namespace zemlo {

namespace {

// Renews the hashes of a user who has just typed his password, when they are
// cheaper than new ones. The row is matched by the hashes read, so a
// password changed meanwhile on another workstation is left alone. A
// failure leaves the old hashes, which still work: the next login tries
// again.
void RenewHashes(Database& db, const QString& code, const QString& password, const QString& pass,
                 const QString& passNoCase)
{
    // The case-blind hash can always be remade here, since the caller has already verified the
    // password against it.
    const bool renewNoCase = HashNeedsRenewal(passNoCase);
    // The exact hash can be made again only from the password in its own case.
    const bool renewExact = HashNeedsRenewal(pass) && VerifyPassword(password, pass);
    // When neither hash is outdated, nothing is written.
    if (!renewNoCase && !renewExact)
        return;
    try {
        Transaction tx(db);
        // A hash that is not renewed is written back unchanged. If the row's hashes no longer
        // match those read, the update changes no row and raises no error.
        db.Execute(QStringLiteral("UPDATE UserInfo SET Pass = ?, PassNoCase = ? "
                                  "WHERE UserCode = ? AND Pass = ? AND PassNoCase = ?"),
                   {renewExact ? HashPassword(password) : pass,
                    renewNoCase ? HashPasswordIgnoringCase(password) : passNoCase, code, pass,
                    passNoCase});
        tx.Commit();
    } catch (const DbError&) {
    }
}

} // namespace

std::optional<QString> CheckLogin(Database& db, const QString& userCode, const QString& password)
{
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT UserCode, Pass, PassNoCase FROM UserInfo WHERE UPPER(UserCode) = ? "
                       "ORDER BY UserCode"),
        {userCode.toUpper()});
    // Several stored codes can differ only in case. They are tried in sort order, and the first
    // whose case-blind hash accepts the password wins.
    while (q.next()) {
        const QString passNoCase = NullToText(q.value(2));
        if (!VerifyPasswordIgnoringCase(password, passNoCase))
            continue;
        const QString code = NullToText(q.value(0));
        const QString pass = NullToText(q.value(1));
        // The read is finished before RenewHashes writes through the same Database.
        q.finish();
        RenewHashes(db, code, password, pass, passNoCase);
        return code;
    }
    return std::nullopt;
}

QPair<QString, QString> ReadMailAccount(const QString& path)
{
    // No path, an unopenable file or a blank last line all give an empty pair.
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString last;
    QTextStream in(&file);
    // Only the last line is kept, so earlier lines are ignored even when the last one is blank.
    while (!in.atEnd())
        last = in.readLine();
    const qsizetype colon = last.indexOf(QLatin1Char(':'));
    if (last.trimmed().isEmpty())
        return {};
    if (colon < 0)
        return {last, QString()};
    // The split is at the first colon: "box:a:b" gives "box" and "a:b". The parts are returned
    // untrimmed.
    return {last.left(colon), last.mid(colon + 1)};
}

bool Login(Database& db, Session& session, const QString& userCode, const QString& password,
           const QString& mailFile)
{
    // The mail account is filled before the user check, so a failed login still leaves it in the
    // session.
    const auto [account, mailPassword] = ReadMailAccount(mailFile);
    session.MailAccount = account;
    session.MailPassword = mailPassword;
    try {
        // A missing `Owner` row is created. A failure here is only shown, and the login goes on.
        if (!RecordExists(db, QStringLiteral("SELECT CCode FROM Owner")))
            db.Execute(
                QStringLiteral("INSERT INTO Owner (CCode, Owner) VALUES ('C001', 'ZemloPath')"));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    session.CompanyCode = kCompanyCode;
    std::optional<QString> stored;
    try {
        // A database failure during the check refuses the login, unlike the `Owner` steps.
        stored = CheckLogin(db, userCode, password);
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    if (!stored) {
        ShowMessage(QStringLiteral("Please Enter Valid Login User Name or Password."),
                    MessageIcon::Information);
        return false;
    }
    // Rights rows, "Admin" and the audit trail all compare the code exactly.
    session.UserCode = *stored;
    try {
        // A firm name that cannot be read leaves the name empty, and the login still succeeds.
        session.FirmName = LookupText(db, QStringLiteral("SELECT FirmName FROM Owner"));
    } catch (const DbError& e) {
        session.FirmName.clear();
        ShowError(e.description());
    }
    return true;
}

bool ConfirmPassword(const Database& db, const Session& session, const QString& typed)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT Pass FROM UserInfo WHERE UserCode = ?"), {session.UserCode});
    // Any row with this exact code whose exact-case hash accepts the text confirms it.
    while (q.next())
        if (VerifyPassword(typed, NullToText(q.value(0))))
            return true;
    return false;
}

UserMode UserModeFromName(const QString& name)
{
    // Input is trimmed and compared upper-cased. Anything other than the two names, including an
    // empty text, means AddUser.
    const QString upper = name.trimmed().toUpper();
    if (upper == QLatin1String("EDITUSER"))
        return UserMode::EditUser;
    if (upper == QLatin1String("DELETEUSER"))
        return UserMode::DeleteUser;
    return UserMode::AddUser;
}

void InsertUser(const Database& db, const QString& code, const QString& password,
                const QString& userName)
{
    // Both hashes come from the same password. An empty user name stores the code as the name.
    db.Execute(
        QStringLiteral(
            "INSERT INTO UserInfo (UserCode, UserName, Pass, PassNoCase) VALUES (?, ?, ?, ?)"),
        {code, userName.isEmpty() ? code : userName, HashPassword(password),
         HashPasswordIgnoringCase(password)});
}

namespace {

// The exact-case check of the change and delete modes.
bool PasswordMatches(const Database& db, const QString& code, const QString& password)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT Pass FROM UserInfo WHERE UserCode = ?"), {code});
    while (q.next())
        if (VerifyPassword(password, NullToText(q.value(0))))
            return true;
    return false;
}

} // namespace

bool AddUser(Database& db, const QString& code, const QString& password, const QString& confirm)
{
    // The code is stored trimmed. The password and its confirmation are compared trimmed, so "ab "
    // confirms "ab", and the trimmed form is what gets hashed.
    const QString user = code.trimmed();
    // Codes differing only in case would be one login: refuse them too.
    if (RecordExists(db, QStringLiteral("SELECT UserCode FROM UserInfo WHERE UPPER(UserCode) = ?"),
                     {user.toUpper()})) {
        ShowMessage(QStringLiteral("User Already Exist ,Check your Entries"));
        return false;
    }
    if (confirm.trimmed() != password.trimmed()) {
        ShowMessage(QStringLiteral("Please confirm Password"));
        return false;
    }
    InsertUser(db, user, password.trimmed());
    return true;
}

bool ChangeUserPassword(Database& db, const QString& code, const QString& password,
                        const QString& newPassword)
{
    // The code is matched exactly as given, and the old password's case counts.
    if (!PasswordMatches(db, code, password)) {
        ShowMessage(QStringLiteral("Not a valid UserCode or Password.Check your Entries "));
        return false;
    }
    // The new password is trimmed before hashing. SetOwnPassword also clears the must-change mark.
    SetOwnPassword(db, code, newPassword.trimmed());
    return true;
}

void SetOwnPassword(const Database& db, const QString& code, const QString& fresh)
{
    db.Execute(QStringLiteral("UPDATE UserInfo SET Pass = ?, PassNoCase = ?, "
                              "MustChangePassword = 0 WHERE UserCode = ?"),
               {HashPassword(fresh), HashPasswordIgnoringCase(fresh), code});
}

void RequirePasswordChange(const Database& db, const QString& code)
{
    db.Execute(QStringLiteral("UPDATE UserInfo SET MustChangePassword = 1 WHERE UserCode = ?"),
               {code});
}

bool MustChangePassword(const Database& db, const QString& code)
{
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT MustChangePassword FROM UserInfo WHERE UserCode = ?"), {code});
    // A code with no row answers false.
    return q.next() && q.value(0).toInt() != 0;
}

QString NewPasswordProblem(const QString& current, const QString& fresh, const QString& confirm)
{
    // The login ignores letter case, so a "new" password differing only in
    // case would still be the one that was shown.
    if (fresh.trimmed().isEmpty())
        return QStringLiteral("Type a new password.");
    // Emptiness and sameness are judged on trimmed text, but the confirmation must match
    // untrimmed: "new1" against "new1 " is refused here.
    if (fresh != confirm)
        return QStringLiteral("The new password and its confirmation differ; type them again.");
    // With current "Secret", a fresh "secret " trims and compares equal ignoring case, so it is
    // refused.
    if (fresh.trimmed().compare(current.trimmed(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Choose a password other than the one you logged in with.");
    return QString();
}

bool DeleteUser(Database& db, const QString& code, const QString& password)
{
    // Admin is refused in any case and with surrounding spaces, before any password is asked.
    if (code.trimmed().toUpper() == QLatin1String("ADMIN")) {
        ShowMessage(QStringLiteral("you can't Delete Admin"));
        return false;
    }
    if (!PasswordMatches(db, code, password)) {
        ShowMessage(QStringLiteral("Not a valid UserCode or Password.Check your Entries "));
        return false;
    }
    // Commit is reached only after both deletes succeed. A DbError from either propagates before
    // it.
    Transaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM UserInfo WHERE UserCode = ?"), {code});
    db.Execute(QStringLiteral("DELETE FROM Authority WHERE UserCode = ?"), {code});
    tx.Commit();
    return true;
}

QStringList UserCodes(const Database& db)
{
    QStringList codes;
    // Codes come back in the database's sort order, with null codes as text from NullToText.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT UserCode FROM UserInfo ORDER BY UserCode"));
    while (q.next())
        codes.append(NullToText(q.value(0)));
    return codes;
}

} // namespace zemlo
