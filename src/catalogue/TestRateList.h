#pragma once
// The rate and category list of every test ("Test Skin"): a test's list
// price and its compliment category, edited in one grid.
//
//   std::vector<TestRateRow> rows = TestRateList::Load(db);
//   rows[3].rate = 250;
//   TestRateList::UpdateList(db, prompter, rows);
//
// "&Update List" checks every row before writing any, writes only the rows
// this screen changed (by the TestID they were loaded with), all in one
// transaction, and says "Records Updated" only once that committed.

#include "Database.h"
#include "SaveRun.h"

#include <vector>

namespace zemlo::catalogue {

struct TestRateRow
{
    qint64 testId = 0;
    QString testCode;
    QString testInitial;
    QString testName;
    double rate = 0;
    qint64 compId = 0; // 0: no category; kUnlistedCategory: typed, not in the list
    QString compCategory;
    QString compValue; // the category's value, shown only
    // As loaded.
    double loadedRate = 0;
    qint64 loadedCompId = 0;

    bool changed() const { return rate != loadedRate || compId != loadedCompId; }
};

// The CompID of a row whose typed category names no `Compliment` row; the
// list refuses to save it.
inline constexpr qint64 kUnlistedCategory = -1;

class TestRateList final
{
public:
    TestRateList() = delete;

    // The list as it is printed (by code), its field names the grid's headings:
    // TestID, TestCode, TestInitial, TestName, Rate, CompCategory,
    // CompValue, CompID.
    static QString ListQuery();

    // Every test with its category, by TestID.
    static std::vector<TestRateRow> Load(const Database& db);

    // The category typed into a row, matched to the list without case or
    // surrounding blanks: "" clears it; an unlisted name is kept as typed
    // with kUnlistedCategory.
    static void SetCategory(const Database& db, TestRateRow& row, const QString& typed);
    // The category chosen from the list.
    static void SetCategory(TestRateRow& row, qint64 compId, const QString& category,
                            const QString& value);

    // Every row checked: no negative rate, a category that exists.
    static std::optional<FieldProblem> ValidList(const Database& db,
                                                 const std::vector<TestRateRow>& rows);

    // Once committed, the rows read as loaded with what was written.
    static SaveResult UpdateList(Database& db, Prompter& prompter, std::vector<TestRateRow>& rows);
};

} // namespace zemlo::catalogue
