#include "FtpUploadAccount.h"

#include "FieldKinds.h"
#include "Rights.h"
#include "WebReportSettings.h"

#include <QFile>
#include <QSqlQuery>

namespace zemlo::delivery {

namespace {

// Puts `password` in the file, or throws DbError with why not.
void StorePassword(const QString& passwordFile, const QString& password)
{
    QString error;
    if (!WritePasswordFile(passwordFile, password, &error))
        throw DbError(error);
}

} // namespace

bool MayEditFtpAccount(const Database& db, const Session& session)
{
    return MayOpenMaintenanceTool(db, session, QStringLiteral("About &us"));
}

std::optional<FtpAccount> LoadFtpAccount(Database& db, const QString& passwordFile,
                                         QString* problem)
{
    problem->clear();
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT FtpAddress, UserName, Password, Folderlocation FROM FtpDetails"));
    if (!q.next())
        return std::nullopt;
    FtpAccount account{ValueText(q.value(0)), ValueText(q.value(1)), ValueText(q.value(2)),
                       ValueText(q.value(3))};
    q.finish();
    if (!account.password.isEmpty()) {
        // Moved once: the file first, so a failure loses nothing.
        Transaction tx(db);
        db.Execute(QStringLiteral("UPDATE FtpDetails SET Password = ?"), {QString()});
        StorePassword(passwordFile, account.password);
        tx.Commit();
        return account;
    }
    account.password = ReadPasswordFile(passwordFile, problem).value_or(QString());
    return account;
}

void SaveFtpAccount(Database& db, const QString& passwordFile, const FtpAccount& entry)
{
    // A password still in the row goes to the file before the row is
    // replaced, so that a blank entry keeps it.
    QString problem;
    LoadFtpAccount(db, passwordFile, &problem);
    // The file is written last before the commit and put back when the
    // commit fails, so the row and the password change together.
    QFile file(passwordFile);
    const bool hadFile = file.open(QIODevice::ReadOnly);
    const QByteArray before = hadFile ? file.readAll() : QByteArray();
    file.close();
    Transaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM FtpDetails"));
    db.Execute(QStringLiteral("INSERT INTO FtpDetails (FtpAddress, UserName, Password, "
                              "Folderlocation) VALUES (?, ?, ?, ?)"),
               {entry.address.trimmed(), entry.user, QString(), entry.folder.trimmed()});
    if (!entry.password.isEmpty())
        StorePassword(passwordFile, entry.password);
    try {
        tx.Commit();
    } catch (const DbError&) {
        if (!entry.password.isEmpty()) {
            QString ignored;
            if (hadFile)
                WritePasswordFile(passwordFile,
                                  QString::fromUtf8(before.left(before.indexOf('\n'))), &ignored);
            else
                QFile::remove(passwordFile);
        }
        throw;
    }
}

} // namespace zemlo::delivery
