// Ordered upgrade steps. A new database is made at the latest version
// directly from the table definitions; these steps bring an existing
// laboratory's database there without losing a row. Add a step (and its
// column in the table definition) whenever the schema changes.
#include "Schema.h"

namespace zemlo::db {

const std::vector<UpgradeStep>& UpgradeSteps()
{
    static const std::vector<UpgradeStep> steps = {};
    return steps;
}

} // namespace zemlo::db
