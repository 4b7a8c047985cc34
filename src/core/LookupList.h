#pragma once
// A list for the look-up window as rules hand it to a screen: its caption,
// its query with bound values, the column searched first and the widths
// (twips) of the columns to fix; 5 hides a key column.

#include <QHash>
#include <QString>
#include <QVariantList>

namespace zemlo {

struct LookupList
{
    QString caption;
    QString sql;
    QVariantList params;
    int defaultColumn = 0;
    QHash<int, int> widths;
};

} // namespace zemlo
