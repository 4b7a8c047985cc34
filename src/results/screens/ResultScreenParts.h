#pragma once
// Small pieces both result entry screens use.

#include "FieldLookups.h"
#include "ResultDesk.h"

#include <QKeyEvent>

namespace zemlo::results {

// A key pressed without Shift, Ctrl or Alt.
inline bool PlainKey(const QKeyEvent* key)
{
    return !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

} // namespace zemlo::results
