/*
 * Reads, adds, renames and deletes rows of the Sample table, each write going through RunSave with
 * a lambda that works inside its Transaction and answers a FieldProblem to refuse. Load gives each
 * row its name twice, so a caller edits sampleName and UpdateList later writes only the rows whose
 * name now differs from loadedName.
 */
#include "Samples.h"

#include "RecordWriter.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

const QString kSample = QStringLiteral("Sample");

// Every message of this file is tied to the NewSampleName field with the Information icon, even
// the success note "Records Updated".
FieldProblem Problem(const QString& message)
{
    return FieldProblem{QStringLiteral("NewSampleName"), message, MessageIcon::Information};
}

} // namespace

std::vector<SampleRow> Samples::Load(const Database& db)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT SampleID, SampleName FROM Sample ORDER BY SampleName"));
    std::vector<SampleRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(1).toString()});
    return rows;
}

SaveResult Samples::Add(Database& db, Prompter& prompter, const QString& name)
{
    const QString typed = name.trimmed();
    // A blank name is neither saved nor reported: the result says not saved and carries no
    // problem.
    if (typed.isEmpty())
        return {false, std::nullopt};
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        // The duplicate test compares trimmed upper-case names, so " serum " is refused when
        // "SERUM" is stored.
        if (tx.database()
                .Exec(QStringLiteral("SELECT SampleID FROM Sample WHERE UPPER(TRIM(SampleName)) "
                                     "= ?"),
                      {typed.toUpper()})
                .next())
            return Problem(QStringLiteral("Sample All ready Exist"));
        RecordWriter::Insert(tx, kSample, {{QStringLiteral("SampleName"), typed}});
        return std::nullopt;
    });
}

SaveResult Samples::UpdateList(Database& db, Prompter& prompter, const QString& newName,
                               const std::vector<SampleRow>& rows)
{
    // The guard looks at newName alone; each changed row is then written with its own sampleName
    // trimmed.
    if (newName.trimmed().isEmpty()) {
        const FieldProblem blank = Problem(QStringLiteral("Sample Name Cannot be Blank."));
        ShowProblem(prompter, blank);
        return {false, blank};
    }
    return RunSave(db, prompter,
                   [&](Transaction& tx) -> std::optional<FieldProblem> {
                       for (const SampleRow& r : rows)
                           if (r.changed())
                               RecordWriter::UpdateByKey(
                                   tx, kSample, {{QStringLiteral("SampleID"), r.sampleId}},
                                   {{QStringLiteral("SampleName"), r.sampleName.trimmed()}});
                       return std::nullopt;
                   },
                   {[&] { ShowProblem(prompter, Problem(QStringLiteral("Records Updated"))); }});
}

SaveResult Samples::Delete(Database& db, Prompter& prompter, qint64 sampleId)
{
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        RecordWriter::DeleteByKey(tx, kSample, {{QStringLiteral("SampleID"), sampleId}});
        return std::nullopt;
    });
}

} // namespace zemlo::frontdesk
