// Ordered upgrade steps. A new database is made at the latest version
// directly from the table definitions; these steps bring an existing
// laboratory's database there without losing a row.
//
// To change the schema: change the table definition, then append a step
// with the next version number that makes the same change on an existing
// database. Write steps with the helpers of Schema.h (AddColumnIfMissing,
// EnsureStructures), which skip what is already there: a database made
// after the definition changed, or brought up by an earlier step that
// already used the newer definitions, must pass the step unharmed. Never
// renumber or remove a step that has shipped.
#include "Schema.h"

namespace zemlo::db {

const std::vector<UpgradeStep>& UpgradeSteps()
{
    static const std::vector<UpgradeStep> steps = {
        // Version 1 held only the financial years and the counters.
        {2, "every table, index and stored query of the lab database",
         [](Database& db) { EnsureStructures(db); }},
        // The receipts' index on the visit's key grows the columns the dues
        // read, and the dues view is made again in its faster form.
        {3, "the dues of a visit read from one index",
         [](Database& db) {
             db.Execute(QStringLiteral("DROP INDEX IF EXISTS ix_Receipt_BookingID"));
             EnsureStructures(db);
         }},
    };
    return steps;
}

} // namespace zemlo::db
