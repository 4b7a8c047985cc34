// System and configuration tables: settings, users and rights, layout and
// delivery settings, and the stock tables; plus the cell-counter database.
#include "SchemaDef.h"

namespace zemlo::db {

const std::vector<Table>& SystemTables()
{
    static const std::vector<Table> tables = {};
    return tables;
}

const std::vector<Table>& CellDataTables()
{
    static const std::vector<Table> tables = {};
    return tables;
}

} // namespace zemlo::db
