#pragma once
// Demo data: a starter catalogue and years of visits for a new laboratory,
// so that screens, reports and benchmarks have realistic work to show.
// The same seed, visit count and period give the same rows every time.

#include "Database.h"

#include <QDate>
#include <functional>

namespace zemlo::db {

struct DemoOptions
{
    int visits = 5000;
    quint64 seed = 1;
    QDate until = QDate::currentDate(); // the last day with visits
    int years = 3;                      // how far back the visits reach
    int visitsPerTransaction = 2000;
    // Called after every committed batch with the visits written so far.
    std::function<void(qint64 done, qint64 total)> progress;
};

struct DemoSummary
{
    int tests = 0;
    int profiles = 0;
    int doctors = 0;
    int centres = 0;
    qint64 visits = 0;
    qint64 resultLines = 0;
    qint64 receipts = 0;
    qint64 bills = 0;
};

// Why the database cannot take demo data ("" when it can): demo data goes
// only into a laboratory that has neither tests nor visits yet.
QString DemoRefusal(const Database& db);

// Writes the masters and the visits. Throws DbError; what was committed
// before a failure stays (each batch is a transaction of its own, and the
// BookingID counter moves past the visits with each batch).
DemoSummary FillDemoData(Database& db, const DemoOptions& options);

// The demo's starter catalogue alone, for a new laboratory: tests with their
// parameters and reference ranges, groups, profiles, samples (no doctors,
// centres or visits), in the caller's transaction. Throws DbError.
struct CatalogueSummary
{
    int tests = 0;
    int profiles = 0;
};
CatalogueSummary WriteStarterCatalogue(Database& db);

} // namespace zemlo::db
