// Patient, booking and result tables: everything that hangs off a visit.
#include "SchemaDef.h"

namespace zemlo::db {

const std::vector<Table>& VisitTables()
{
    static const std::vector<Table> tables = {};
    return tables;
}

} // namespace zemlo::db
