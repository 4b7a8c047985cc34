#pragma once
// A list of visits the printing screens offer in the look-up window.

#include "LookupList.h"

namespace zemlo::reporting {

using VisitLookup = LookupList;

} // namespace zemlo::reporting
