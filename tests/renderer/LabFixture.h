#pragma once
// A small laboratory for template tests: the letterhead (Owner), a test
// catalogue (Test, Testitem, TestGroup, Compliment) and the report rows of
// two visits in a table named like the report view rpttestresult, with the
// columns the laboratory report reads.

#include "Database.h"

namespace zemlo::test {

void CreateLabFixture(Database& db);

// The visits of the fixture.
inline constexpr int kVisitRamLal = 101;
inline constexpr int kVisitSitaDevi = 102;

} // namespace zemlo::test
