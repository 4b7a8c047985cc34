#include "FtpUploadAccount.h"

#include "FieldKinds.h"
#include "Rights.h"

#include <QSqlQuery>

namespace zemlo::delivery {

bool MayEditFtpAccount(const Database& db, const Session& session)
{
    return MayOpenMaintenanceTool(db, session, QStringLiteral("About &us"));
}

std::optional<FtpAccount> LoadFtpAccount(const Database& db)
{
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT FtpAddress, UserName, Password, Folderlocation FROM FtpDetails"));
    if (!q.next())
        return std::nullopt;
    return FtpAccount{ValueText(q.value(0)), ValueText(q.value(1)), ValueText(q.value(2)),
                      ValueText(q.value(3))};
}

void SaveFtpAccount(Database& db, const FtpAccount& entry)
{
    Transaction tx(db);
    QString password = entry.password;
    if (password.isEmpty()) {
        const std::optional<FtpAccount> stored = LoadFtpAccount(db);
        if (stored)
            password = stored->password;
    }
    db.Execute(QStringLiteral("DELETE FROM FtpDetails"));
    db.Execute(QStringLiteral("INSERT INTO FtpDetails (FtpAddress, UserName, Password, "
                              "Folderlocation) VALUES (?, ?, ?, ?)"),
               {entry.address.trimmed(), entry.user, password, entry.folder.trimmed()});
    tx.Commit();
}

} // namespace zemlo::delivery
