// Accounts: financial years, receipts, bills, doctor accounts and vouchers.
#include "SchemaDef.h"

namespace zemlo::db {

const std::vector<Table>& AccountTables()
{
    static const std::vector<Table> tables = {
        {"FinancialYear",
         {{"SessionID", Kind::Integer},
          {"SDOFY", Kind::Date},
          {"EDOFY", Kind::Date},
          {"ODOFY", Kind::Date},
          {"Tag", Kind::Text, 10},
          {"IsActive", Kind::Flag}}},
    };
    return tables;
}

} // namespace zemlo::db
