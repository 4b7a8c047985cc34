/*
 * Reads and rewrites a doctor's commission-class values. The read methods pass a query to one of
 * two helpers, which turn its rows into DoctorLine or ClassValue structs. Save first runs
 * ValidValues over every row and shows the first problem found; only then does it replace the
 * doctor's DoctorCategory rows inside the transaction RunSave hands it. Delete asks first and then
 * replaces those rows with an empty set. Rows whose compId is 0 are skipped by both the check and
 * the write.
 */
#include "DoctorCategories.h"

#include "RecordWriter.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

// Reads columns 0 to 2 as id, code and name, so every query passed here must select them in that
// order.
std::vector<DoctorLine> Lines(QSqlQuery q)
{
    std::vector<DoctorLine> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

// A Null third column becomes an empty string, and any other value is reformatted through a
// double, so a stored 12.50 reads back as "12.5".
std::vector<ClassValue> Classes(QSqlQuery q)
{
    std::vector<ClassValue> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(),
                       q.value(2).isNull() ? QString() : QString::number(q.value(2).toDouble())});
    return out;
}

// True when at least one Doctor row has this id.
bool DoctorExists(const Database& db, qint64 doctorId)
{
    return db.Exec(QStringLiteral("SELECT 1 FROM Doctor WHERE DoctorID = ?"), {doctorId}).next();
}

} // namespace

std::vector<DoctorLine> DoctorCategories::DoctorsWithout(const Database& db)
{
    return Lines(db.Exec(QStringLiteral(
        "SELECT DoctorID, DoctorCode, Doctor FROM Doctor WHERE NOT EXISTS (SELECT 1 FROM "
        "DoctorCategory WHERE DoctorCategory.DoctorID = Doctor.DoctorID) ORDER BY DoctorCode")));
}

std::vector<DoctorLine> DoctorCategories::DoctorsWith(const Database& db)
{
    return Lines(db.Exec(QStringLiteral(
        "SELECT DoctorID, DoctorCode, Doctor FROM Doctor WHERE EXISTS (SELECT 1 FROM "
        "DoctorCategory WHERE DoctorCategory.DoctorID = Doctor.DoctorID) ORDER BY DoctorCode")));
}

std::vector<ClassValue> DoctorCategories::DefaultClasses(const Database& db)
{
    return Classes(db.Exec(QStringLiteral(
        "SELECT CompID, CompCategory, CompValue FROM Compliment ORDER BY CompCategory, CompID")));
}

// The LEFT JOIN keeps a doctor's row whose CompID has no Compliment row; that row comes back with
// an empty category.
std::vector<ClassValue> DoctorCategories::ClassesOf(const Database& db, qint64 doctorId)
{
    return Classes(db.Exec(
        QStringLiteral("SELECT DoctorCategory.CompID, Compliment.CompCategory, "
                       "DoctorCategory.CompValue FROM DoctorCategory LEFT JOIN Compliment ON "
                       "Compliment.CompID = DoctorCategory.CompID WHERE DoctorCategory.DoctorID "
                       "= ? ORDER BY Compliment.CompCategory, DoctorCategory.CompID"),
        {doctorId}));
}

// Checks rows in order and stops at the first bad one, and blank text counts as 0 and passes. For
// example, "abc" fails the parse, "150" is over 100, and "-5" is below 0 and gets the same message
// as a non-number, while "100" and " 7.5 " pass. *row is written only on failure and only when row
// is non-null.
std::optional<FieldProblem> DoctorCategories::ValidValues(const std::vector<ClassValue>& rows,
                                                          int* row)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].compId == 0)
            continue;
        bool ok = false;
        const QString text = rows[i].value.trimmed();
        const double v = text.isEmpty() ? 0.0 : text.toDouble(&ok);
        std::optional<FieldProblem> problem;
        if (!text.isEmpty() && !ok)
            problem = FieldProblem{QStringLiteral("Grd_Compliment"),
                                   QStringLiteral("Compliment Value must be a number."),
                                   MessageIcon::None};
        else if (v > 100)
            problem = FieldProblem{QStringLiteral("Grd_Compliment"),
                                   QStringLiteral("Any Compliment Value Cannot Be Greater 100."),
                                   MessageIcon::None};
        else if (v < 0)
            problem = FieldProblem{QStringLiteral("Grd_Compliment"),
                                   QStringLiteral("Compliment Value must be a number."),
                                   MessageIcon::None};
        if (problem) {
            if (row)
                *row = static_cast<int>(i);
            return problem;
        }
    }
    return std::nullopt;
}

SaveResult DoctorCategories::Save(Database& db, Prompter& prompter, qint64 doctorId,
                                  const std::vector<ClassValue>& rows, int* badRow)
{
    if (std::optional<FieldProblem> problem = ValidValues(rows, badRow)) {
        ShowProblem(prompter, *problem);
        return {false, problem};
    }
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        // If the doctor was deleted after the screen loaded it, the save throws RecordChanged
        // before any row is replaced.
        if (!DoctorExists(db, doctorId))
            throw RecordChanged();
        std::vector<ColumnValues> written;
        for (const ClassValue& c : rows)
            if (c.compId != 0)
                written.push_back({{QStringLiteral("CompID"), c.compId},
                                   {QStringLiteral("CompValue"), c.value.trimmed().toDouble()}});
        RecordWriter::ReplaceChildren(tx, QStringLiteral("DoctorCategory"),
                                      {{QStringLiteral("DoctorID"), doctorId}}, written);
        return std::nullopt;
    });
}

// Id 0 means no doctor is open, so the default SaveResult is returned without asking. The prompt
// defaults to No, and any answer but Yes also returns that default.
SaveResult DoctorCategories::Delete(Database& db, Prompter& prompter, qint64 doctorId)
{
    if (doctorId == 0)
        return {};
    if (prompter.show({QStringLiteral("Are U Sure to Delete This Record"), QStringLiteral("Delete"),
                       MessageIcon::Question, MessageButtons::YesNo, Answer::No}) != Answer::Yes)
        return {};
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        // An empty child list leaves the doctor with no DoctorCategory rows; the Doctor row itself
        // is not touched.
        RecordWriter::ReplaceChildren(tx, QStringLiteral("DoctorCategory"),
                                      {{QStringLiteral("DoctorID"), doctorId}}, {});
        return std::nullopt;
    });
}

} // namespace zemlo::frontdesk
