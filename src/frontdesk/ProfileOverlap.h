#pragma once
// A test booked plain and inside a booked profile would be entered, stored
// and printed twice; a visit holds it once. Booking refuses whichever of
// the two is typed second (the screen and `zemlo book` alike).

#include "BookingGrid.h"
#include "Database.h"

#include <optional>
#include <vector>

namespace zemlo::frontdesk {

// Why the test `code` may not join the tests of `rows` (the row being typed,
// `row`, aside): "CBC is already in profile DIAB" when a booked profile
// holds it, "Profile DIAB holds CBC, which is already booked" when it is a
// profile that holds a booked test. Nothing when it may. Throws DbError.
std::optional<QString> ProfileOverlap(const Database& db, const QString& code,
                                      const std::vector<BookingRow>& rows, size_t row);

} // namespace zemlo::frontdesk
