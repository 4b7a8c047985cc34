#pragma once
// Read-only questions about a visit's laboratory report, shared by result
// entry, the printing screens, patient history and `zemlo report`. None of
// them writes: a failed read answers no (or empty) and changes nothing.
//
// "Special" means a test whose SpecialReport is not blank
// (TRIM(COALESCE(SpecialReport, '')) <> '') on both engines.

#include "Database.h"

#include <QString>
#include <vector>

namespace zemlo::reporting {

// The visit has stored results.
bool ValidPrint(const Database& db, qint64 bookingId);
// The report template of the visit's centre (Centre.ReportFileName,
// trimmed); empty when the visit, its centre or the name is missing.
QString CentreResultFile(const Database& db, qint64 bookingId);
// A stored result of the visit belongs to a test with a special template.
bool IsSpecialReport(const Database& db, qint64 bookingId);
// The special template of that group of the visit; empty when none.
QString PrintSpecialReport(const Database& db, qint64 bookingId, qint64 groupId);
// The renderer query (with "<Prm>" values) finds rows.
bool ISReportReady(const Database& db, const QString& query);

struct SpecialGroup
{
    qint64 groupId = 0;
    QString groupName;
    QString templateName; // PrintSpecialReport of the group
};
// The visit's groups holding a booked test with a special template, in
// group order (GroupSNo, then GroupID).
std::vector<SpecialGroup> SpecialGroups(const Database& db, qint64 bookingId);

// The visit's GroupID of the group named "HAEMOGRAM" (any case) among its
// stored results; 0 when none.
qint64 HaemogramGroup(const Database& db, qint64 bookingId);

} // namespace zemlo::reporting
