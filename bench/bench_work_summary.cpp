// How long the work summary takes to read a busy day: the grid's one query
// and the rows built in memory, with the totals, in processor time of this
// program. The busiest day of the database is read, of every centre and of
// the centre with most visits that day.
//
// Which database:
//   ZEMLO_BENCH_HOME   an installation home with demo data (its zemlo.ini
//                      names SQLite or PostgreSQL), e.g. after
//                      `zemlo init --home H ...; zemlo demo --home H --visits 1000000 --years 3`
//   ZEMLO_BENCH_DAY    the day to read (default: the day with most visits)
// On PostgreSQL the server's own processor time is not in these figures;
// its elapsed time is (the "Time" column).
#include "InstallationConfig.h"
#include "Paths.h"
#include "WorkSummary.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace zemlo;
using namespace zemlo::reporting;

namespace {

struct Bench
{
    std::unique_ptr<Database> db;
    QDate day;
    QString centre;
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

QDate DateOf(const QVariant& value)
{
    const QDate d = value.toDate();
    return d.isValid() ? d : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

void Day(benchmark::State& state, bool oneCentre)
{
    Bench& b = TheBench();
    qint64 rows = 0;
    for (auto _ : state) {
        WorkSummary summary(*b.db);
        summary.Fill(b.day, oneCentre ? b.centre : QString());
        benchmark::DoNotOptimize(summary.Totals(true));
        rows = qint64(summary.Rows().size());
    }
    state.counters["visits"] = double(rows);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString home = qEnvironmentVariable("ZEMLO_BENCH_HOME");
    if (home.isEmpty()) {
        std::fprintf(stderr, "Set ZEMLO_BENCH_HOME to a demo laboratory's home.\n");
        return 2;
    }
    Bench& bench = TheBench();
    const PathValues paths = ResolvePaths(home);
    QString why;
    bench.db = Database::Open(LoadInstallationConfig(paths).database, &why);
    if (!bench.db) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    bench.day = QDate::fromString(qEnvironmentVariable("ZEMLO_BENCH_DAY"), Qt::ISODate);
    if (!bench.day.isValid())
        bench.day = DateOf(bench.db
                               ->FirstRow(QStringLiteral("SELECT Dated FROM Booking GROUP BY Dated "
                                                         "ORDER BY COUNT(*) DESC, Dated DESC"))
                               .value(0));
    bench.centre =
        bench.db
            ->FirstRow(QStringLiteral("SELECT CentreCode FROM Booking WHERE Dated >= ? AND Dated "
                                      "< ? GROUP BY CentreCode ORDER BY COUNT(*) DESC"),
                       {bench.db->Bindable(bench.day), bench.db->Bindable(bench.day.addDays(1))})
            .value(0)
            .toString();
    const QVariantList visits = bench.db->FirstRow(QStringLiteral("SELECT COUNT(*) FROM Booking"));
    std::fprintf(stderr, "%s, %lld visits, day %s, centre %s\n",
                 qPrintable(bench.db->config().Describe()), visits.value(0).toLongLong(),
                 qPrintable(bench.day.toString(Qt::ISODate)), qPrintable(bench.centre));

    for (const bool one : {false, true})
        benchmark::RegisterBenchmark(one ? "work_summary/day/one_centre" : "work_summary/day/all",
                                     Day, one)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench.db.reset(); // before the application goes
    return 0;
}
