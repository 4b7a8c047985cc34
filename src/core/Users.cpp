#include "Users.h"

#include "DataAccess.h"
#include "PasswordHash.h"
#include "Prompter.h"
#include "SqlText.h"

#include <QFile>
#include <QTextStream>

namespace zemlo {

bool CheckLogin(const Database& db, const QString& userCode, const QString& password)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT PassNoCase FROM UserInfo WHERE UPPER(UserCode) = ?"),
                {userCode.toUpper()});
    while (q.next())
        if (VerifyPasswordIgnoringCase(password, NullToText(q.value(0))))
            return true;
    return false;
}

QPair<QString, QString> ReadMailAccount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString last;
    QTextStream in(&file);
    while (!in.atEnd())
        last = in.readLine();
    const qsizetype colon = last.indexOf(QLatin1Char(':'));
    if (last.trimmed().isEmpty())
        return {};
    if (colon < 0)
        return {last, QString()};
    return {last.left(colon), last.mid(colon + 1)};
}

void CompleteLogin(const Database& db, Session& session, const QString& mailFile)
{
    const auto [account, password] = ReadMailAccount(mailFile);
    session.MailAccount = account;
    session.MailPassword = password;
    if (!RecordExists(db, QStringLiteral("SELECT CCode FROM Owner")))
        db.Execute(QStringLiteral("INSERT INTO Owner (CCode, Owner) VALUES ('C001', 'ZemloPath')"));
    session.CompanyCode = QStringLiteral("C01");
    session.FirmName = LookupText(db, QStringLiteral("SELECT FirmName FROM Owner"));
}

bool ConfirmPassword(const Session& session, const QString& typed)
{
    return typed == session.Password;
}

UserMode UserModeFromName(const QString& name)
{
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
    if (!PasswordMatches(db, code, password)) {
        ShowMessage(QStringLiteral("Not a valid UserCode or Password.Check your Entries "));
        return false;
    }
    const QString fresh = newPassword.trimmed();
    db.Execute(QStringLiteral("UPDATE UserInfo SET Pass = ?, PassNoCase = ? WHERE UserCode = ?"),
               {HashPassword(fresh), HashPasswordIgnoringCase(fresh), code});
    return true;
}

bool DeleteUser(Database& db, const QString& code, const QString& password)
{
    if (code.trimmed().toUpper() == QLatin1String("ADMIN")) {
        ShowMessage(QStringLiteral("you can't Delete Admin"));
        return false;
    }
    if (!PasswordMatches(db, code, password)) {
        ShowMessage(QStringLiteral("Not a valid UserCode or Password.Check your Entries "));
        return false;
    }
    Transaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM UserInfo WHERE UserCode = ?"), {code});
    db.Execute(QStringLiteral("DELETE FROM Authority WHERE UserCode = ?"), {code});
    tx.Commit();
    return true;
}

QStringList UserCodes(const Database& db)
{
    QStringList codes;
    QSqlQuery q = db.Exec(QStringLiteral("SELECT UserCode FROM UserInfo ORDER BY UserCode"));
    while (q.next())
        codes.append(NullToText(q.value(0)));
    return codes;
}

} // namespace zemlo
