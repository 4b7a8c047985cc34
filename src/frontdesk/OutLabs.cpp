/*
 * Reads, checks, saves and deletes outside laboratories and their rate lists in the OutsourceLab
 * and OutsourceLabRate tables. Code lookups compare trimmed, upper-cased text on both sides, so
 * the case and padding an operator types do not matter. SaveOutLab first runs ValidOutLab. Then,
 * in one RunSave body, it checks code and name against the other laboratories, writes the
 * laboratory row and replaces its rate rows. DeleteOutLab counts visits before asking, then
 * repeats the check once it holds the row lock.
 */
#include "OutLabs.h"

#include "Counters.h"
#include "RecordWriter.h"

#include <QSet>
#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

FieldProblem Problem(const char* field, const QString& text)
{
    return {QLatin1String(field), text, MessageIcon::Information};
}

// Trims the text and turns each apostrophe into a backquote, so " O'Neil " becomes "O`Neil". The
// save stores text in this form and compares new values in the same form, so a duplicate typed
// with an apostrophe still matches.
QString Plain(const QString& text)
{
    return text.trimmed().replace(QLatin1Char('\''), QLatin1Char('`'));
}

} // namespace

// Matches UPPER(TRIM(OutLabCode)) against the trimmed, upper-cased code, so " mega" finds a row
// stored as "MEGA ". If several rows match, the ORDER BY makes the lowest id win.
std::optional<qint64> FindOutLabByCode(const Database& db, const QString& code)
{
    const QVariantList r =
        db.FirstRow(QStringLiteral("SELECT OutsourceLabID FROM OutsourceLab WHERE %1 = ? ORDER BY "
                                   "OutsourceLabID")
                        .arg(db.UpperCase(QStringLiteral("TRIM(OutLabCode)"))),
                    {code.trimmed().toUpper()});
    if (r.isEmpty())
        return std::nullopt;
    return r[0].toLongLong();
}

std::optional<OutLabEntry> LoadOutLab(const Database& db, qint64 id)
{
    const QVariantList r = db.FirstRow(
        QStringLiteral("SELECT OutLabCode, OutLabName, RateType, Percentage, Add1, Add2, Phone1, "
                       "Phone2 FROM OutsourceLab WHERE OutsourceLabID = ?"),
        {id});
    if (r.isEmpty())
        return std::nullopt;
    OutLabEntry e;
    e.id = id;
    e.code = r[0].toString();
    e.name = r[1].toString();
    // Percentage type only when RateType reads "Yes" in any case after trimming; any other text,
    // empty included, means actual rate.
    e.percentType =
        r[2].toString().trimmed().compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    e.percentage = r[3].toDouble();
    e.add1 = r[4].toString();
    e.add2 = r[5].toString();
    e.phone1 = r[6].toString();
    e.phone2 = r[7].toString();
    for (const QVariantList& t :
         db.Rows(QStringLiteral("SELECT TestID, TestCode, TestName, Rate, ReportDays FROM "
                                "OutsourceLabRate WHERE OutsourceLabID = ? ORDER BY TestName, "
                                "TestCode"),
                 {id}))
        e.rates.push_back({t[0].toLongLong(), t[1].toString(), t[2].toString(),
                           Money::FromVariant(t[3]), t[4].toInt()});
    return e;
}

// Looks in the catalogue Test table, not in a laboratory's list. The returned code is trimmed, so
// a stored "CBC  " comes back as "CBC".
std::optional<OutLabRate> CatalogueTest(const Database& db, const QString& code)
{
    const QVariantList r = db.FirstRow(
        QStringLiteral("SELECT TestID, TestCode, TestName, Rate, ReportDays FROM Test WHERE %1 = ?")
            .arg(db.UpperCase(QStringLiteral("TRIM(TestCode)"))),
        {code.trimmed().toUpper()});
    if (r.isEmpty())
        return std::nullopt;
    return OutLabRate{r[0].toLongLong(), r[1].toString().trimmed(), r[2].toString(),
                      Money::FromVariant(r[3]), r[4].toInt()};
}

std::optional<FieldProblem> ValidOutLab(const OutLabEntry& e)
{
    return FirstProblem({
        {"RateRow",
         [&]() -> std::optional<FieldProblem> {
             // Rows with testId 0 are blank grid lines. One row with a test is enough, so a grid
             // holding only blank rows fails.
             for (const OutLabRate& r : e.rates)
                 if (r.testId != 0)
                     return std::nullopt;
             return Problem("Grid", QStringLiteral("Please Fill Atleast one Row"));
         }},
        {"Code",
         [&]() -> std::optional<FieldProblem> {
             if (e.code.trimmed().isEmpty())
                 return Problem("OutLabCode", QStringLiteral("Please fill Outsource Lab Code"));
             return std::nullopt;
         }},
        {"Name",
         [&]() -> std::optional<FieldProblem> {
             if (e.name.trimmed().isEmpty())
                 return Problem("OutLabName", QStringLiteral("Please fill Outsource Lab Name"));
             return std::nullopt;
         }},
        {"TestOnce",
         [&]() -> std::optional<FieldProblem> {
             // Duplicates are found by testId, not by code text, and blank rows are skipped. For
             // test ids 101, 0, 101 the check fails at the third row and names that row's code.
             QSet<qint64> seen;
             for (const OutLabRate& r : e.rates) {
                 if (r.testId == 0)
                     continue;
                 if (seen.contains(r.testId))
                     return Problem("Grid", QStringLiteral("Test all ready in List") +
                                                QStringLiteral(": ") + r.testCode.trimmed());
                 seen.insert(r.testId);
             }
             return std::nullopt;
         }},
    });
}

SaveResult SaveOutLab(Database& db, Prompter& prompter, OutLabEntry& e)
{
    // Validation runs before any transaction. On a problem, the field's message is shown, then the
    // general one, and the entry comes back unsaved.
    if (const std::optional<FieldProblem> p = ValidOutLab(e)) {
        ShowProblem(prompter, *p);
        prompter.show({QStringLiteral("Please check your entries "), QString(),
                       MessageIcon::Information, MessageButtons::Ok});
        return {false, p};
    }
    // The body works on a copy of the id, so e.id changes only when the save succeeds. A failed
    // insert leaves the entry new (0).
    qint64 id = e.id;
    const SaveResult r = RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        id = e.id;
        // Serialises the saves of laboratories, so the checks below hold.
        const qint64 next =
            db.NextNumber(QStringLiteral("OutsourceLab"), QStringLiteral("OutsourceLabID"));
        // Each value is compared only with other laboratories (OutsourceLabID <> id). For a new
        // entry id is 0, so every stored row counts. The first clash returns its field's problem
        // before anything is written.
        for (const auto& [column, field, message] :
             {std::tuple{"OutLabCode", "OutLabCode", "This code belongs to another laboratory"},
              std::tuple{"OutLabName", "OutLabName", "Another laboratory already has this name"}}) {
            const QString value =
                QLatin1String(column) == QLatin1String("OutLabCode") ? e.code : e.name;
            if (!db.FirstRow(QStringLiteral("SELECT 1 FROM OutsourceLab WHERE %1 = ? AND "
                                            "OutsourceLabID <> ?")
                                 .arg(db.UpperCase(
                                     QStringLiteral("TRIM(%1)").arg(QLatin1String(column)))),
                             {Plain(value).toUpper(), id})
                     .isEmpty())
                return Problem(field, QLatin1String(message));
        }
        // The code is stored upper-cased, the other text after Plain only. Percentage is forced to
        // 0 for an actual-rate laboratory: percentType false with 12.5 stores 0.
        ColumnValues values{
            {QStringLiteral("OutLabCode"), Plain(e.code).toUpper()},
            {QStringLiteral("OutLabName"), Plain(e.name)},
            {QStringLiteral("RateType"),
             e.percentType ? QStringLiteral("Yes") : QStringLiteral("No")},
            {QStringLiteral("Percentage"), e.percentType ? e.percentage : 0.0},
            {QStringLiteral("Add1"), Plain(e.add1)},
            {QStringLiteral("Add2"), Plain(e.add2)},
            {QStringLiteral("Phone1"), Plain(e.phone1)},
            {QStringLiteral("Phone2"), Plain(e.phone2)},
        };
        // A new laboratory takes the larger of the drawn counter value and NextNumber's value;
        // counter 5 and next 9 give 9. The id becomes the first column of the insert.
        if (id == 0) {
            // The counter, kept ahead of the ids stored before it existed.
            id = std::max(DrawCounterValue(db, QStringLiteral("OutsourceLabID")), next);
            values.insert(values.begin(), {QStringLiteral("OutsourceLabID"), id});
            RecordWriter::Insert(tx, QStringLiteral("OutsourceLab"), values);
        } else {
            RecordWriter::UpdateByKey(tx, QStringLiteral("OutsourceLab"),
                                      {{QStringLiteral("OutsourceLabID"), id}}, values);
        }
        // Blank grid rows are dropped. The remaining rows replace the laboratory's whole rate
        // list, so a row removed from the grid leaves the table too.
        std::vector<ColumnValues> rates;
        for (const OutLabRate& r : e.rates)
            if (r.testId != 0)
                rates.push_back({{QStringLiteral("TestID"), r.testId},
                                 {QStringLiteral("TestCode"), Plain(r.testCode).toUpper()},
                                 {QStringLiteral("TestName"), Plain(r.testName)},
                                 {QStringLiteral("Rate"), r.rate.ToVariant()},
                                 {QStringLiteral("ReportDays"), r.reportDays}});
        RecordWriter::ReplaceChildren(tx, QStringLiteral("OutsourceLabRate"),
                                      {{QStringLiteral("OutsourceLabID"), id}}, rates);
        return std::nullopt;
    });
    if (r.saved)
        e.id = id;
    return r;
}

SaveResult DeleteOutLab(Database& db, Prompter& prompter, qint64 id)
{
    if (id == 0)
        return {};
    try {
        // This first count runs outside any transaction and tells the operator how many visits use
        // the laboratory before the question. A DbError here is shown as critical and returns a
        // default result.
        const QVariantList used =
            db.FirstRow(QStringLiteral("SELECT COUNT(DISTINCT BookingID) FROM OutsourceItem WHERE "
                                       "OutsourceLabID = ?"),
                        {id});
        const qint64 visits = used.value(0).toLongLong();
        if (visits > 0) {
            const FieldProblem p =
                Problem("OutLabCode",
                        QStringLiteral("This laboratory cannot be deleted: %1 visit(s) sent tests "
                                       "to it.")
                            .arg(visits));
            ShowProblem(prompter, p);
            return {false, p};
        }
    } catch (const DbError& e) {
        prompter.show({e.description(), QString(), MessageIcon::Critical, MessageButtons::Ok});
        return {};
    }
    if (!Ask(QString(), QStringLiteral("Delete")))
        return {};
    return RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        // A visit saved meanwhile may have named it; one saving now holds
        // the laboratory's row (LockVisitOutLabs) until it is stored.
        if (!db.LockRow(QStringLiteral("OutsourceLab"), QStringLiteral("OutsourceLabID"), id))
            return std::nullopt;
        // Repeated after the lock, because a visit may have been stored between the first count
        // and the operator's answer. Any OutsourceItem row still refuses the delete.
        if (!db.FirstRow(QStringLiteral("SELECT 1 FROM OutsourceItem WHERE OutsourceLabID = ?"),
                         {id})
                 .isEmpty())
            return Problem("OutLabCode",
                           QStringLiteral("This laboratory cannot be deleted: visits sent tests "
                                          "to it."));
        // Rate rows go before the laboratory row, in the same transaction.
        db.Execute(QStringLiteral("DELETE FROM OutsourceLabRate WHERE OutsourceLabID = ?"), {id});
        RecordWriter::DeleteByKey(tx, QStringLiteral("OutsourceLab"),
                                  {{QStringLiteral("OutsourceLabID"), id}});
        return std::nullopt;
    });
}

// Returns the SQL with its named parameter :lab, then "<Prm>lab=" and the id; id 7 ends in
// "...TestName<Prm>lab=7". Because of the inner join, a laboratory with no rate rows yields no
// rows at all.
QString OutsourceRateListQuery(qint64 labId)
{
    return QStringLiteral(
               "SELECT OutsourceLab.OutsourceLabID, OutsourceLab.OutLabCode, "
               "OutsourceLab.OutLabName, "
               "OutsourceLab.RateType, OutsourceLab.Percentage, OutsourceLab.Add1, "
               "OutsourceLab.Add2, "
               "OutsourceLab.Phone1, OutsourceLab.Phone2, OutsourceLabRate.TestID, "
               "OutsourceLabRate.TestCode, OutsourceLabRate.TestName, OutsourceLabRate.Rate, "
               "OutsourceLabRate.ReportDays FROM OutsourceLab INNER JOIN OutsourceLabRate ON "
               "OutsourceLab.OutsourceLabID = OutsourceLabRate.OutsourceLabID WHERE "
               "OutsourceLab.OutsourceLabID = :lab ORDER BY OutsourceLabRate.TestName<Prm>lab=") +
           QString::number(labId);
}

} // namespace zemlo::frontdesk
