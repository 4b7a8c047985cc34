#pragma once
// Doubles becoming whole numbers. A double that arrived from outside (typed,
// imported, read from JSON, a file or a stored cell) may be a fraction,
// NaN, infinite or far beyond any integer type, and converting such a value
// to an integer is undefined behaviour in C++. Every such conversion goes
// through one of these, which check the range first:
//
//   ExactWhole(1042.0)         1042        an id, a count: no fraction allowed
//   ExactWhole(1.9)            nothing
//   ExactWhole(1e19)           nothing     beyond qint64
//   RoundedWhole(2.5)          3           halves away from zero
//   RoundedWhole(NAN)          nothing
//   ClampedWhole(1e300, 0, 99) 99          a display or a control's range
//
// The bounds default to the whole range of qint64.

#include <QtGlobal>
#include <limits>
#include <optional>

namespace zemlo {

inline constexpr qint64 kLowestWhole = std::numeric_limits<qint64>::min();
inline constexpr qint64 kHighestWhole = std::numeric_limits<qint64>::max();

// The whole number `value` is, when it is one within [lowest, highest];
// nothing for a fraction, NaN, an infinity or a number out of range.
std::optional<qint64> ExactWhole(double value, qint64 lowest = kLowestWhole,
                                 qint64 highest = kHighestWhole);

// `value` rounded to the nearest whole number (halves away from zero) when
// that is within [lowest, highest]; nothing for NaN, an infinity or a
// number out of range.
std::optional<qint64> RoundedWhole(double value, qint64 lowest = kLowestWhole,
                                   qint64 highest = kHighestWhole);

// `value` rounded as RoundedWhole and held within [lowest, highest] (an
// infinity gives the bound on its side); NaN gives `lowest` when 0 is
// below the range, `highest` when above, else 0.
qint64 ClampedWhole(double value, qint64 lowest, qint64 highest);

} // namespace zemlo
