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
    qint64 compId = 0; // 0: no category
    QString compCategory;
    // As loaded.
    double loadedRate = 0;
    qint64 loadedCompId = 0;

    bool changed() const { return rate != loadedRate || compId != loadedCompId; }
};

class TestRateList final
{
public:
    TestRateList() = delete;

    // Every test with its category, by TestID.
    static std::vector<TestRateRow> Load(const Database& db);

    // Every row checked: no negative rate, a category that exists.
    static std::optional<FieldProblem> ValidList(const Database& db,
                                                 const std::vector<TestRateRow>& rows);

    static SaveResult UpdateList(Database& db, Prompter& prompter,
                                 const std::vector<TestRateRow>& rows);
};

} // namespace zemlo::catalogue
