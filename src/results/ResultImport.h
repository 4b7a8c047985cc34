#pragma once
// Results from an analyser's or middleware's export, saved as result
// entry saves them. The file is CSV with a header row naming the columns
//   booking_id            the visit's key, or
//   date, reg_no          the visit's date (yyyy-mm-dd) and registration number
//   test_code             the booked test (or profile) by its code
//   parameter             the parameter's name, formula code or short name (ISN)
//   value                 the result
// in any order (other columns are ignored). Every booked test may be given,
// outsourced ones too. Each visit is saved whole or not at all (a few
// hundred visits share a commit, each under a savepoint): its values
// are entered in the order of its lines, so that calculated lines follow
// the values they use, abnormal values are marked, and the tests that
// received a value are completed. A value given for a calculated line is
// kept; the formula fills only an empty one and warns when it would give
// another value. A bad row is
// reported with its line number and left out; a visit whose check fails
// (a differential that does not come to 100) or whose save fails is
// reported on each of its rows, and the other visits are still saved.

#include "Database.h"

#include <QIODevice>
#include <vector>

namespace zemlo {
struct Session;
}

namespace zemlo::results {

struct ImportProblem
{
    int line = 0; // 0: the file as a whole
    QString reason;
};

struct ImportReport
{
    int rowsSaved = 0;
    int visitsSaved = 0;
    std::vector<ImportProblem> problems; // in line order
    std::vector<ImportProblem> warnings; // what an operator would be told, in line order
    bool ok() const { return problems.empty(); }
};

// Reads `input` (named `name` in problems) and saves its results. The
// session gives the settings and the user recorded as having entered them.
ImportReport ImportResults(Database& db, const Session& session, QIODevice& input);

} // namespace zemlo::results
