#pragma once
// Antibiotic sensitivity by zone size. The unit cell of a sensitivity line
// holds its breakpoints: "14 - 19" (words), "14-19" (letters) or one
// number; the interpretation goes into the line's range cell and is
// stored and printed as its Normal.

#include <QString>

namespace zemlo::results {

// "Intermediate", "Resistant", "*Sensitive", "I", "R", "*S", "RESISTANT"
// or "*SENSITIVE" for `result` against `unit`; empty when the unit gives
// no breakpoint or nothing was typed.
QString InterpretSensitivity(const QString& unit, const QString& result);

} // namespace zemlo::results
