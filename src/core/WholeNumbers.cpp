#include "WholeNumbers.h"

#include <algorithm>
#include <cmath>

namespace zemlo {

namespace {

// 2^63: the first double beyond qint64. Every double below it (and at or
// above -2^63) converts to qint64 exactly once it has no fraction.
constexpr double kBeyondWhole = 9223372036854775808.0;

std::optional<qint64> InRange(double whole, qint64 lowest, qint64 highest)
{
    if (!(whole >= -kBeyondWhole && whole < kBeyondWhole))
        return std::nullopt; // NaN, an infinity or beyond qint64
    const qint64 n = static_cast<qint64>(whole);
    if (n < lowest || n > highest)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<qint64> ExactWhole(double value, qint64 lowest, qint64 highest)
{
    if (!std::isfinite(value) || value != std::trunc(value))
        return std::nullopt;
    return InRange(value, lowest, highest);
}

std::optional<qint64> RoundedWhole(double value, qint64 lowest, qint64 highest)
{
    return InRange(std::round(value), lowest, highest);
}

qint64 ClampedWhole(double value, qint64 lowest, qint64 highest)
{
    if (std::isnan(value))
        return std::clamp<qint64>(0, lowest, highest);
    if (const std::optional<qint64> n = RoundedWhole(value))
        return std::clamp(*n, lowest, highest);
    return value < 0 ? lowest : highest;
}

} // namespace zemlo
