#pragma once
// Laboratory reports of visits written as PDF files without screens, for
// `zemlo report` (and its benchmark): the same query, template choice and
// marks as the printing screens. A visit is marked printed (its items and
// its one Work row) only after its report was written.
//
// A visit's special groups (tests with a special template of their own)
// are written to files of their own first; the main report then leaves out
// the groups that printed, so no result prints nowhere.

#include "Database.h"
#include "Paths.h"
#include "Session.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace zemlo::cli {

struct VisitFacts
{
    qint64 bookingId = 0;
    QDate dated;
    QString regNo;
    QString centreCode;
};

std::optional<VisitFacts> FindVisit(const Database& db, qint64 bookingId);

// "2026-12-13-R12-B345": the day, the registration number and the visit.
QString FileStem(const VisitFacts& v);

// What printing one visit came to: the files written (the main report
// first), or why not.
struct VisitPrint
{
    bool printed = false;
    bool refused = false; // not ready, no template: the visit was left alone
    QString reason;       // why not; or, when printed, what went wrong beside
    QStringList files;
};

// Writes the visit's reports: the main one to `file`, special groups
// beside it ("report.pdf" and group "HAEMOGRAM" give
// "report-HAEMOGRAM.pdf"). Throws DbError when the visit cannot be read.
VisitPrint PrintVisit(Database& db, const Session& session, const PathValues& paths,
                      const VisitFacts& visit, const QString& file);

// One visit of a day's batch.
struct DayLine
{
    VisitFacts visit;
    enum class Outcome { Printed, Skipped, Failed } outcome = Outcome::Skipped;
    QString text; // the file written, or why not
};

// Writes one PDF per complete visit of the day (of the centre, when not
// empty; codes compared ignoring case) into `folder`, in registration
// order, and tells each visit's outcome to `each`. Visits with a test
// whose results are not complete, special reports (printed from result
// entry) and visits that cannot print are skipped. The marks of many
// visits share a commit, each visit's undone alone when it fails; a
// visit's outcome is told once its marks are committed. A visit that
// cannot be read fails alone; throws DbError when the day's visits
// cannot be listed.
void PrintDay(Database& db, const Session& session, const PathValues& paths, const QDate& day,
              const QString& centre, const QString& folder,
              const std::function<void(const DayLine&)>& each);

} // namespace zemlo::cli
