/*
 * Checks and stores the access words kept as MasterList rows. A stored value counts only when it
 * is a password hash; otherwise the name's built-in default, if there is one, applies.
 * SetAccessWord replaces every row of the name with one hashed row.
 */
#include "AccessWords.h"

#include "PasswordHash.h"
#include "SqlText.h"

namespace zemlo {

// An empty result means the name has no default; the SQL tool word is the one recognised name
// without one, so it matches nothing until it is set.
QString DefaultAccessWord(const QString& name)
{
    if (name == kAuditAccessWord)
        return QStringLiteral("ZEMLO-AUDITOR");
    if (name == kLogViewSecurityWord)
        return QStringLiteral("tracklog");
    if (name == kLogViewMasterWord)
        return QStringLiteral("keeper");
    if (name == kDrCutAccessWord)
        return QStringLiteral("RECOMPUTE-CUTS");
    if (name == kBackupAccessWord)
        return QStringLiteral("SAFETY");
    return QString();
}

bool IsAccessWordName(const QString& name)
{
    return !DefaultAccessWord(name).isEmpty() || name == kSqlToolAccessWord;
}

bool AccessWordSet(const Database& db, const QString& name)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT FldValue FROM MasterList WHERE FldName = ? ORDER BY ListID"),
                {name});
    QString stored;
    while (q.next())
        stored = NullToText(q.value(0));
    // A stored value that is not a hash counts as unset, so such a name reports true only when it
    // has a default.
    return IsPasswordHash(stored) || !DefaultAccessWord(name).isEmpty();
}

bool AccessWordMatches(const Database& db, const QString& name, const QString& typed)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT FldValue FROM MasterList WHERE FldName = ? ORDER BY ListID"),
                {name});
    QString stored;
    while (q.next())
        stored = NullToText(q.value(0)); // the last row wins, as for every setting
    // Once a hash is stored, the default no longer matches; without a hash, the typed word is
    // compared exactly with the default.
    if (IsPasswordHash(stored))
        return VerifyPassword(typed, stored);
    const QString fallback = DefaultAccessWord(name);
    return !fallback.isEmpty() && typed == fallback;
}

void SetAccessWord(Database& db, const QString& name, const QString& word)
{
    // The delete and insert share one transaction, so a failed insert leaves the earlier rows in
    // place, and afterwards exactly one row remains for the name.
    Transaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM MasterList WHERE FldName = ?"), {name});
    db.Execute(
        QStringLiteral("INSERT INTO MasterList (FldName, FldValue, Authority) VALUES (?, ?, 0)"),
        {name, HashPassword(word)});
    tx.Commit();
}

} // namespace zemlo
