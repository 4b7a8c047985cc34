#pragma once
// A small laboratory for template tests, written into the real tables of a
// new laboratory so that the report views (rpttestresult,
// rptPatientLedger) give the rows the templates read: the letterhead
// (Owner), a catalogue (TestGroup, Test, TestItem, Compliment), a doctor,
// a centre, and two visits with their results and a receipt.

#include "Database.h"

namespace zemlo::test {

// The laboratory's profile as its letterhead prints it.
void SetLetterhead(Database& db);
// The letterhead, the catalogue and the two visits.
void AddLabFixture(Database& db);

// Inserts one row into a real table, every value bound.
void InsertRow(Database& db, const QString& table, const QVariantMap& row);

// The visits of the fixture.
inline constexpr int kVisitRamLal = 101;
inline constexpr int kVisitSitaDevi = 102;

} // namespace zemlo::test
