#pragma once
// The delta check: each line beside the same parameter's newest earlier
// result of the same patient, and a mark when the value moved more than
// the parameter's limit (TestItem.DeltaLimit; none, no check).
//
// The same patient: the same CR No when the visit has one; otherwise the
// same name (ignoring letter case and blanks around it), the same sex and
// an age in years no more than one apart, on a visit without a CR No.
// Earlier: an earlier date, or the same date and a smaller BookingID.
// Only a filled line (Isfill 1) of a test completed on its visit (IsOk 1,
// the profile's own booked row for a profile's line) counts as a result.

#include "VisitResults.h"

namespace zemlo::results {

// Fills `previous` and `deltaLimit` of the visit's lines. Throws DbError.
void FillPreviousResults(const Database& db, VisitResults& visit);

// Whether the line's value moved from its previous one by more than its
// limit; both must be plain numbers as the value reader reads them (a "*"
// mark, digit grouping and a unit aside; a qualified value is no number).
bool DeltaExceeded(const ResultLine& line);

} // namespace zemlo::results
