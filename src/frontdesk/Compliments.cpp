/*
 * Loads, checks, saves and deletes commission classes in the Compliment table. Lookups go through
 * First, which turns the first result row into a ComplimentEntry. Save runs ValidSave, then a
 * RunSave transaction that checks the category against other classes and either updates by
 * loadedId or inserts with a CompID drawn from db.NextNumber. Delete refuses while InUse finds a
 * DoctorCategory or Test row naming the class, asks for confirmation, and checks again inside the
 * transaction. Categories are compared trimmed and upper-cased on both sides.
 */
#include "Compliments.h"

#include "RecordWriter.h"
#include "SchemaDef.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

const QString kTable = QStringLiteral("Compliment");
const QString kCategoryExists = QStringLiteral("Category Already Exist");

// The comparison key: " Routine " and "routine" both become "ROUTINE", matching the
// UPPER(TRIM(...)) applied to the stored column.
QString CategoryKey(const QString& category)
{
    return category.trimmed().toUpper();
}

// Only the first row is read, and loadedId and compId both take the stored CompID. A NULL
// CompValue becomes an empty string; otherwise QString::number drops trailing zeros, so 10.0 shows
// as "10" and 12.5 as "12.5".
std::optional<ComplimentEntry> First(QSqlQuery q)
{
    if (!q.next())
        return std::nullopt;
    ComplimentEntry c;
    c.loadedId = q.value(0).toLongLong();
    c.compId = c.loadedId;
    c.category = q.value(1).toString();
    c.value = q.value(2).isNull() ? QString() : QString::number(q.value(2).toDouble());
    return c;
}

// The class's own row is skipped by its id; a new class passes 0, so any stored row with the
// category counts.
bool CategoryTaken(const Database& db, const QString& category, qint64 ownId)
{
    return db
        .Exec(QStringLiteral("SELECT 1 FROM Compliment WHERE UPPER(TRIM(CompCategory)) = ? AND "
                             "CompID <> ?"),
              {CategoryKey(category), ownId})
        .next();
}

FieldProblem InUseProblem()
{
    return {QStringLiteral("CompCategory"),
            QStringLiteral("The Record Exist In Other Document\r\nTherefore You Cant Delete It"),
            MessageIcon::Information};
}

} // namespace

qint64 Compliments::ProposedId(const Database& db)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT MAX(CompID) FROM Compliment"));
    // MAX over an empty table yields one NULL row, hence the null check that gives 1.
    return q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() + 1 : 1;
}

std::optional<ComplimentEntry> Compliments::Load(const Database& db, qint64 compId)
{
    return First(db.Exec(
        QStringLiteral("SELECT CompID, CompCategory, CompValue FROM Compliment WHERE CompID = ?"),
        {compId}));
}

std::optional<ComplimentEntry> Compliments::FindByCategory(const Database& db,
                                                           const QString& category)
{
    // A blank or all-space category runs no query. The ORDER BY makes the lowest CompID win if
    // several rows match.
    if (CategoryKey(category).isEmpty())
        return std::nullopt;
    return First(db.Exec(QStringLiteral("SELECT CompID, CompCategory, CompValue FROM Compliment "
                                        "WHERE UPPER(TRIM(CompCategory)) = ? ORDER BY CompID"),
                         {CategoryKey(category)}));
}

std::optional<FieldProblem> Compliments::ValidSave(const ComplimentEntry& entry)
{
    // The checks run in this order and the first failure is returned. In the number check, " -5"
    // parses with ok true but fails on v < 0, and "abc" fails with ok false.
    return FirstProblem({
        {"CategoryFilled",
         [&]() -> std::optional<FieldProblem> {
             if (!entry.category.trimmed().isEmpty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("CompCategory"),
                                 QStringLiteral("Compliment Category Cant Be Blank"),
                                 MessageIcon::None};
         }},
        {"ValueFilled",
         [&]() -> std::optional<FieldProblem> {
             if (!entry.value.trimmed().isEmpty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("CompValue"),
                                 QStringLiteral("Compliment Value Cant Be Blank"),
                                 MessageIcon::None};
         }},
        {"ValueANumber",
         [&]() -> std::optional<FieldProblem> {
             bool ok = false;
             const double v = entry.value.trimmed().toDouble(&ok);
             if (ok && v >= 0)
                 return std::nullopt;
             return FieldProblem{QStringLiteral("CompValue"),
                                 QStringLiteral("Compliment Value must be a number."),
                                 MessageIcon::None};
         }},
    });
}

SaveResult Compliments::Save(Database& db, Prompter& prompter, ComplimentEntry& entry)
{
    if (std::optional<FieldProblem> problem = ValidSave(entry)) {
        ShowProblem(prompter, *problem);
        return {false, problem};
    }
    // The work edits a copy, so a failed or rolled-back save leaves the caller's loadedId and
    // compId as they were.
    ComplimentEntry written = entry;
    const SaveWork work = [&](Transaction& tx) -> std::optional<FieldProblem> {
        if (CategoryTaken(db, written.category, written.loadedId))
            return FieldProblem{QStringLiteral("CompCategory"), kCategoryExists, MessageIcon::None};
        const ColumnValues values = {
            {QStringLiteral("CompCategory"), written.category.trimmed()},
            {QStringLiteral("CompValue"), written.value.trimmed().toDouble()}};
        if (written.editing()) {
            RecordWriter::UpdateByKey(tx, kTable, {{QStringLiteral("CompID"), written.loadedId}},
                                      values);
            return std::nullopt;
        }
        // The id is drawn inside the transaction, so it can differ from the number ProposedId
        // showed earlier.
        written.compId = db.NextNumber(kTable, QStringLiteral("CompID"));
        ColumnValues row = values;
        row.push_back({QStringLiteral("CompID"), written.compId});
        RecordWriter::Insert(tx, kTable, row);
        written.loadedId = written.compId;
        return std::nullopt;
    };
    // A duplicate that gets past CategoryTaken but trips the unique category index is reported
    // with the same message.
    const SaveResult r =
        RunSave(db, prompter, work, {},
                {{QLatin1String(db::UniqueIndex::ComplimentCategory),
                  {QStringLiteral("CompCategory"), kCategoryExists, MessageIcon::None}}});
    if (r.saved)
        entry = written;
    return r;
}

bool Compliments::InUse(const Database& db, qint64 compId)
{
    return db.Exec(QStringLiteral("SELECT 1 FROM DoctorCategory WHERE CompID = ?"), {compId})
               .next() ||
           db.Exec(QStringLiteral("SELECT 1 FROM Test WHERE CompID = ?"), {compId}).next();
}

SaveResult Compliments::Delete(Database& db, Prompter& prompter, qint64 compId)
{
    // 0 means no class is loaded, so nothing is asked or deleted.
    if (compId == 0)
        return {};
    try {
        if (InUse(db, compId)) {
            const FieldProblem p = InUseProblem();
            ShowProblem(prompter, p);
            return {false, p};
        }
    } catch (const DbError& e) {
        prompter.show({e.description(), QString(), MessageIcon::Critical});
        return {};
    }
    // The prompt defaults to No, and any answer other than Yes cancels.
    if (prompter.show({QStringLiteral("Are U Sure To Delete This Entry"), QStringLiteral("Delete"),
                       MessageIcon::Question, MessageButtons::YesNo, Answer::No}) != Answer::Yes)
        return {};
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        // Checked again: a doctor or a test may have taken it up meanwhile.
        if (InUse(db, compId))
            return InUseProblem();
        RecordWriter::DeleteByKey(tx, kTable, {{QStringLiteral("CompID"), compId}});
        return std::nullopt;
    });
}

} // namespace zemlo::frontdesk
