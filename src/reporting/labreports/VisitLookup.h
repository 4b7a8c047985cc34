#pragma once
// A list of visits the printing screens offer in the look-up window: its
// caption, its query with bound values, the column searched first and the
// widths (twips; 5 hides a key column) the window starts with.

#include <QHash>
#include <QString>
#include <QVariantList>

namespace zemlo::reporting {

struct VisitLookup
{
    QString caption;
    QString sql;
    QVariantList params;
    int defaultColumn = 0;
    QHash<int, int> widths;
};

} // namespace zemlo::reporting
