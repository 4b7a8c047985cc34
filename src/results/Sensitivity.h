#pragma once
// Antibiotic sensitivity by zone size. The unit cell of a sensitivity line
// holds its breakpoints: "14 - 19" (words), "14-19" (letters) or one
// number; the interpretation goes into the line's range cell and is
// stored as its Normal ("*" marks a sensitive organism on screen; the
// report prints the word without it).
//
// The word never contradicts what was typed: a typed "S"/"Sensitive",
// "I"/"Intermediate" or "R"/"Resistant" (any case) is taken as written, a
// zone with ">" or "<" is read at its bound, and a text that is neither a
// word nor a zone size gives no word.

#include <QString>

namespace zemlo::results {

// "Intermediate", "Resistant", "*Sensitive" (words), "I", "R", "*S"
// (letters), "INTERMEDIATE", "RESISTANT" or "*SENSITIVE" (one breakpoint,
// or none for a typed word) for `result` against `unit`; empty when
// nothing was typed, the unit gives no breakpoint for a zone, or the result
// is other text.
QString InterpretSensitivity(const QString& unit, const QString& result);

// Whether `normal` holds one of the words above.
bool IsSensitivityWord(const QString& normal);

} // namespace zemlo::results
