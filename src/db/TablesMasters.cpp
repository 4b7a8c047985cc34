// Master tables: the catalogue, referrers, centres, rates and counters.
#include "SchemaDef.h"

namespace zemlo::db {

const std::vector<Table>& MasterTables()
{
    static const std::vector<Table> tables = {
        {"CounterProfile",
         {{"CounterName", Kind::Text, 50},
          {"CounterValue", Kind::Number},
          {"Prefix", Kind::Text, 20},
          {"formatStr", Kind::Text, 20}}},
    };
    return tables;
}

} // namespace zemlo::db
