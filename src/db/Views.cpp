// Stored report queries as views, and the indexes the program's queries use.
#include "SchemaDef.h"

namespace zemlo::db {

const std::vector<Index>& Indexes()
{
    static const std::vector<Index> indexes = {
        {"CounterProfile", {"CounterName"}},
    };
    return indexes;
}

const std::vector<View>& Views()
{
    static const std::vector<View> views = {};
    return views;
}

} // namespace zemlo::db
