#pragma once
// Small pieces both result entry screens use.

#include "FieldLookups.h"
#include "ResultDesk.h"

#include <QKeyEvent>

namespace zemlo::results {

// A list of the result rules as the look-up window takes it.
inline ui::LookupRequest LookupOf(const ResultList& list)
{
    ui::LookupRequest r;
    r.sql = list.sql;
    r.params = list.params;
    r.caption = list.caption;
    r.defaultColumn = list.defaultColumn;
    r.columnWidths = list.widths;
    return r;
}

// A key pressed without Shift, Ctrl or Alt.
inline bool PlainKey(const QKeyEvent* key)
{
    return !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

} // namespace zemlo::results
