/*
 * Reads and writes the help texts of tests, stored as numbered TestHelp rows under a help code
 * that a test item can point to through TestItem.HelpCode. Save runs Write inside RunSave on a
 * copy of the entry and copies it back only when saved. A failed save therefore leaves the
 * caller's entry unchanged, including any newly drawn code. Delete unlinks one item and removes
 * the rows only when no item still uses the code.
 */
#include "HelpTexts.h"

#include "Counters.h"
#include "RecordWriter.h"

namespace zemlo::catalogue {

std::vector<HelpLine> HelpTexts::Load(const Database& db, const QString& helpCode)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT HelpDesc, HelpDescRtf FROM TestHelp "
                                         "WHERE HelpCode = ? ORDER BY SNo"),
                          {helpCode});
    std::vector<HelpLine> out;
    // The lines come back in SNo order.
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

QString HelpTexts::DrawHelpCode(Database& db, const QString& testName)
{
    // The first three characters of the trimmed name plus the counter value: "  Glucose" with
    // counter 42 gives "Glu42". A name shorter than three characters is used whole.
    return testName.trimmed().left(3) +
           QString::number(DrawCounterValue(db, QStringLiteral("HelpCode")));
}

std::optional<FieldProblem> HelpTexts::Write(Transaction& tx, HelpEntry& entry,
                                             const QString& testName)
{
    if (entry.lines.empty())
        return FieldProblem{QStringLiteral("Grd_TestHelp"),
                            QStringLiteral("Write at least one help text"),
                            MessageIcon::Information};
    Database& db = tx.database();
    // An existing code is kept; a new one is drawn only when the entry has none.
    const QString code = entry.helpCode.isEmpty() ? DrawHelpCode(db, testName) : entry.helpCode;
    std::vector<ColumnValues> rows;
    // SNo restarts at 1 on every write, because ReplaceChildren is given the whole set of rows
    // under the code.
    int sno = 0;
    for (const HelpLine& line : entry.lines)
        rows.push_back({{QStringLiteral("TestID"), entry.testId},
                        {QStringLiteral("SNo"), ++sno},
                        {QStringLiteral("HelpDesc"), line.text},
                        {QStringLiteral("HelpDescRtf"), line.rtf}});
    RecordWriter::ReplaceChildren(tx, QStringLiteral("TestHelp"),
                                  {{QStringLiteral("HelpCode"), code}}, rows);
    // With itemOrder 0 or below, the rows are written but no item is linked to them.
    if (entry.itemOrder > 0)
        db.Execute(
            QStringLiteral("UPDATE TestItem SET HelpCode = ? WHERE TestID = ? AND ItemOrder = ?"),
            {code, entry.testId, entry.itemOrder});
    entry.helpCode = code;
    return std::nullopt;
}

SaveResult HelpTexts::Save(Database& db, Prompter& prompter, HelpEntry& entry,
                           const QString& testName)
{
    HelpEntry written = entry;
    const SaveResult r =
        RunSave(db, prompter, [&](Transaction& tx) { return Write(tx, written, testName); });
    if (r.saved)
        entry = written;
    return r;
}

bool HelpTexts::Delete(Transaction& tx, const QString& helpCode, qint64 testId, int itemOrder)
{
    Database& db = tx.database();
    // Called outside an open transaction, this throws before changing anything.
    if (!tx.IsOpen() || !db.InTransaction())
        throw DbError(QStringLiteral("Help texts are deleted inside a transaction only"));
    if (itemOrder > 0)
        db.Execute(QStringLiteral("UPDATE TestItem SET HelpCode = NULL WHERE TestID = ? AND "
                                  "ItemOrder = ? AND HelpCode = ?"),
                   {testId, itemOrder, helpCode});
    QSqlQuery used =
        db.Exec(QStringLiteral("SELECT COUNT(*) FROM TestItem WHERE HelpCode = ?"), {helpCode});
    // If other items still use the code, its rows stay and false is returned. For example, with a
    // code shared by two items, deleting from one only unlinks that one.
    if (used.next() && used.value(0).toLongLong() > 0)
        return false;
    db.Execute(QStringLiteral("DELETE FROM TestHelp WHERE HelpCode = ?"), {helpCode});
    return true;
}

} // namespace zemlo::catalogue
