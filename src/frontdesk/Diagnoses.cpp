/*
 * Loads, checks, writes and deletes rows of the Diagnose table. Both loaders share kSelect and
 * First, which builds a DiagnoseEntry from the first result row. Save runs ValidSave, then Write
 * on a copy inside RunSave, and copies the result back only on success. CodeOf trims and
 * upper-cases codes before they are stored or compared, and rows are updated or deleted by the
 * DiagnoseID they were loaded with.
 */
#include "Diagnoses.h"

#include "RecordWriter.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

const QString kDiagnose = QStringLiteral("Diagnose");
// Ends in a space so that a WHERE clause can be appended directly.
const QString kSelect = QStringLiteral(
    "SELECT DiagnoseID, DiagnoseCode, DiagnoseName, GroupName, DiagnoseDetail FROM Diagnose ");

std::optional<DiagnoseEntry> First(QSqlQuery q)
{
    if (!q.next())
        return std::nullopt;
    return DiagnoseEntry{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString()};
}

QString CodeOf(const QString& typed)
{
    return typed.trimmed().toUpper();
}

} // namespace

std::optional<DiagnoseEntry> Diagnoses::Load(const Database& db, const QString& code)
{
    // Several rows may share a code once case and blanks are ignored; ORDER BY DiagnoseID makes
    // the lowest id win.
    return First(db.Exec(kSelect + QStringLiteral("WHERE UPPER(TRIM(DiagnoseCode)) = ? "
                                                  "ORDER BY DiagnoseID"),
                         {CodeOf(code)}));
}

std::optional<DiagnoseEntry> Diagnoses::LoadById(const Database& db, qint64 id)
{
    return First(db.Exec(kSelect + QStringLiteral("WHERE DiagnoseID = ?"), {id}));
}

std::optional<FieldProblem> Diagnoses::ValidSave(const DiagnoseEntry& entry)
{
    return FirstProblem({{"CodeFilled", [&]() -> std::optional<FieldProblem> {
                              // A code made only of spaces counts as blank.
                              if (CodeOf(entry.code).isEmpty())
                                  return FieldProblem{QStringLiteral("DiagnoseCode"),
                                                      QStringLiteral("fill Diagnose Code/SNo. "),
                                                      MessageIcon::Information};
                              return std::nullopt;
                          }}});
}

std::optional<FieldProblem> Diagnoses::Write(Transaction& tx, DiagnoseEntry& entry)
{
    Database& db = tx.database();
    const QString code = CodeOf(entry.code);
    QSqlQuery taken = db.Exec(
        QStringLiteral("SELECT DiagnoseID FROM Diagnose WHERE UPPER(TRIM(DiagnoseCode)) = ?"),
        {code});
    // Every row with the code is checked, not just the first. The entry's own row is allowed, and
    // a new entry (loadedId 0) is refused on any match.
    while (taken.next())
        if (taken.value(0).toLongLong() != entry.loadedId)
            return FieldProblem{QStringLiteral("DiagnoseCode"),
                                QStringLiteral("This Code Belongs To Another Diagnose"),
                                MessageIcon::Information};
    const ColumnValues values = {{QStringLiteral("DiagnoseCode"), code},
                                 {QStringLiteral("DiagnoseName"), entry.name.trimmed()},
                                 {QStringLiteral("GroupName"), entry.groupName.trimmed()},
                                 {QStringLiteral("DiagnoseDetail"), entry.detail}};
    if (entry.editing()) {
        RecordWriter::UpdateByKey(tx, kDiagnose, {{QStringLiteral("DiagnoseID"), entry.loadedId}},
                                  values);
    } else {
        RecordWriter::Insert(tx, kDiagnose, values);
        // The database assigns DiagnoseID, so it is read back by code. The check above leaves the
        // new row as the only one with this code, and the code is stored upper-cased and trimmed,
        // so the UPPER comparison finds it.
        QSqlQuery id = db.Exec(
            QStringLiteral("SELECT MAX(DiagnoseID) FROM Diagnose WHERE UPPER(DiagnoseCode) = ?"),
            {code});
        entry.loadedId = id.next() ? id.value(0).toLongLong() : 0;
    }
    // The entry takes the stored form of the code, so " dm2 " becomes "DM2".
    entry.code = code;
    return std::nullopt;
}

SaveResult Diagnoses::Save(Database& db, Prompter& prompter, DiagnoseEntry& entry)
{
    if (std::optional<FieldProblem> problem = ValidSave(entry)) {
        ShowProblem(prompter, *problem);
        return {false, problem};
    }
    // Write changes loadedId and code, so it works on a copy, and the caller's entry is replaced
    // only after the save has committed.
    DiagnoseEntry written = entry;
    const SaveResult r = RunSave(db, prompter, [&](Transaction& tx) { return Write(tx, written); });
    if (r.saved)
        entry = written;
    return r;
}

SaveResult Diagnoses::Delete(Database& db, Prompter& prompter, qint64 loadedId)
{
    // Deletes by DiagnoseID alone, in a transaction of its own; no confirmation is asked here.
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        RecordWriter::DeleteByKey(tx, kDiagnose, {{QStringLiteral("DiagnoseID"), loadedId}});
        return std::nullopt;
    });
}

} // namespace zemlo::frontdesk
