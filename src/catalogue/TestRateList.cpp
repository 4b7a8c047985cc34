/*
 * Loads every test's rate and compliment category into rows, lets the grid set a row's category by
 * typed name or by a choice from the list, and writes back only the rows that changed. Load stores
 * each row's rate and CompID twice, once as current and once as loaded, so that changed() can
 * compare them. UpdateList runs ValidList over all rows first, then writes inside RunSave. Only
 * its commit callback moves the loaded values forward and shows "Records Updated". A typed
 * category with no match carries kUnlistedCategory, which ValidList refuses unless some Compliment
 * row has that id.
 */
#include "TestRateList.h"

#include "RecordWriter.h"

#include <QSet>

namespace zemlo::catalogue {

// Ordered by code, with TestID breaking ties so that equal codes print in a fixed order; the LEFT
// JOIN keeps tests whose category is none or removed, with their Compliment columns null.
QString TestRateList::ListQuery()
{
    return QStringLiteral("SELECT Test.TestID, Test.TestCode, Test.TestInitial, Test.TestName, "
                          "Test.Rate, Compliment.CompCategory, Compliment.CompValue, "
                          "Compliment.CompID FROM Test LEFT JOIN Compliment ON "
                          "Test.CompID = Compliment.CompID ORDER BY Test.TestCode, Test.TestID");
}

std::vector<TestRateRow> TestRateList::Load(const Database& db)
{
    // The stored CompID, not the joined one: a category since removed from
    // the list must show as such, not as "no category".
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT t.TestID, t.TestCode, t.TestInitial, t.TestName, t.Rate, t.CompID, "
                       "c.CompCategory, c.CompValue FROM Test t LEFT JOIN Compliment c "
                       "ON t.CompID = c.CompID ORDER BY t.TestID"));
    std::vector<TestRateRow> out;
    while (q.next()) {
        const double rate = q.value(4).toDouble();
        const qint64 comp = q.value(5).toLongLong();
        // A null CompValue, meaning no joined category, becomes an empty string rather than "0"; a
        // stored 12.50 shows as "12.5" through QString::number.
        TestRateRow row{q.value(0).toLongLong(),
                        q.value(1).toString(),
                        q.value(2).toString(),
                        q.value(3).toString(),
                        rate,
                        comp,
                        q.value(6).toString(),
                        q.value(7).isNull() ? QString() : QString::number(q.value(7).toDouble())};
        // changed() compares against these loaded copies, and UpdateList moves them forward only
        // after a commit.
        row.loadedRate = rate;
        row.loadedCompId = comp;
        out.push_back(row);
    }
    return out;
}

void TestRateList::SetCategory(const Database& db, TestRateRow& row, const QString& typed)
{
    // The typed name is trimmed here and the stored name is trimmed and upper-cased in the query,
    // so " lab " matches "LAB".
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        SetCategory(row, 0, QString(), QString());
        return;
    }
    QSqlQuery q = db.Exec(QStringLiteral("SELECT CompID, CompCategory, CompValue FROM Compliment "
                                         "WHERE UPPER(TRIM(CompCategory)) = ? ORDER BY CompID"),
                          {name.toUpper()});
    // When several categories share a name, ORDER BY CompID makes the lowest id win; with no
    // match, the typed text is kept under kUnlistedCategory with no value.
    if (q.next())
        SetCategory(row, q.value(0).toLongLong(), q.value(1).toString(),
                    QString::number(q.value(2).toDouble()));
    else
        SetCategory(row, kUnlistedCategory, name, QString());
}

void TestRateList::SetCategory(TestRateRow& row, qint64 compId, const QString& category,
                               const QString& value)
{
    row.compId = compId;
    row.compCategory = category;
    row.compValue = value;
}

std::optional<FieldProblem> TestRateList::ValidList(const Database& db,
                                                    const std::vector<TestRateRow>& rows)
{
    const auto rates = [&]() -> std::optional<FieldProblem> {
        // The first row with a negative rate is reported by its code; a rate of exactly 0 passes.
        for (const TestRateRow& r : rows)
            if (r.rate < 0)
                return FieldProblem{QStringLiteral("Grid"),
                                    QStringLiteral("The rate of %1 is below zero").arg(r.testCode),
                                    MessageIcon::Information};
        return std::nullopt;
    };
    const auto categories = [&]() -> std::optional<FieldProblem> {
        // 0 is seeded as known so a row with no category passes; the ids are read now, not at
        // Load, so a category removed since then is refused.
        QSet<qint64> known{0};
        QSqlQuery q = db.Exec(QStringLiteral("SELECT CompID FROM Compliment"));
        while (q.next())
            known.insert(q.value(0).toLongLong());
        for (const TestRateRow& r : rows)
            if (!known.contains(r.compId))
                return FieldProblem{
                    QStringLiteral("Grid"),
                    QStringLiteral("The category of %1 is not in the list").arg(r.testCode),
                    MessageIcon::Information};
        return std::nullopt;
    };
    return FirstProblem({{"RatesNotBelowZero", rates}, {"CategoriesListed", categories}});
}

SaveResult TestRateList::UpdateList(Database& db, Prompter& prompter,
                                    std::vector<TestRateRow>& rows)
{
    // Every row is checked before the transaction opens, so a single bad row means nothing is
    // written.
    if (std::optional<FieldProblem> problem = ValidList(db, rows)) {
        ShowProblem(prompter, *problem);
        return {false, problem};
    }
    return RunSave(db, prompter,
                   [&](Transaction& tx) -> std::optional<FieldProblem> {
                       // Only changed rows are written, each keyed by the TestID it was loaded
                       // with, and only CompID and Rate are set.
                       for (const TestRateRow& r : rows)
                           if (r.changed())
                               RecordWriter::UpdateByKey(tx, QStringLiteral("Test"),
                                                         {{QStringLiteral("TestID"), r.testId}},
                                                         {{QStringLiteral("CompID"), r.compId},
                                                          {QStringLiteral("Rate"), r.rate}});
                       return std::nullopt;
                   },
                   {[&] {
                       // This runs only after the commit, so a failed save keeps the old loaded
                       // values and a retry writes the same rows again.
                       for (TestRateRow& r : rows) {
                           r.loadedRate = r.rate;
                           r.loadedCompId = r.compId;
                       }
                       ShowProblem(prompter, {QString(), QStringLiteral("Records Updated"),
                                              MessageIcon::Information});
                   }});
}

} // namespace zemlo::catalogue
