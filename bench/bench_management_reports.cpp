// How long each management report takes over a year of a large laboratory:
// building its rows (the queries and the sums in memory) and laying them
// out on pages, timed apart, in processor time of this program.
//
// Which database:
//   ZEMLO_BENCH_HOME   an installation home with demo data (its zemlo.ini
//                      names SQLite or PostgreSQL), e.g. after
//                      `zemlo init --home H ...; zemlo demo --home H --visits 1000000 --years 10`
//   ZEMLO_BENCH_TO     the last day of the year reported (default: the
//                      newest visit's day)
// On PostgreSQL the server's own processor time is not in these figures;
// its elapsed time is (the "Time" column).
//
//   ZEMLO_BENCH_HOME=/tmp/big build/bench/zemlo_bench_management_reports
//       --benchmark_filter='query'   (the query phase only)
#include "InstallationConfig.h"
#include "LayoutEngine.h"
#include "ManagementReports.h"
#include "Paths.h"
#include "ReportRenderer.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace zemlo;
using namespace zemlo::reporting;

namespace {

struct Bench
{
    std::unique_ptr<Database> db;
    PathValues paths;
    DatePeriod year;
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

AnsweredReportAsker YearAsker()
{
    AnsweredReportAsker asker;
    asker.period = TheBench().year;
    asker.answerQuestions = true;
    asker.today = TheBench().year.to;
    asker.text = QStringLiteral("0");
    return asker;
}

void Query(benchmark::State& state, const ReportEntry* entry)
{
    qint64 rows = 0;
    for (auto _ : state) {
        AnsweredReportAsker asker = YearAsker();
        const auto r = BuildManagementReport(*TheBench().db, *entry, asker);
        rows = r ? r->rows.size() : 0;
    }
    state.counters["rows"] = double(rows);
}

void Render(benchmark::State& state, const ReportEntry* entry)
{
    AnsweredReportAsker asker = YearAsker();
    const auto r = BuildManagementReport(*TheBench().db, *entry, asker);
    if (!r) {
        state.SkipWithError("no rows");
        return;
    }
    report::ReportRenderer renderer(*TheBench().db, TheBench().paths);
    int pages = 0;
    for (auto _ : state) {
        const report::RenderedReport laid = renderer.RenderRows(
            r->templateName, r->rows, TheBench().paths.ReportFolder, r->formulas);
        pages = laid.PageCount();
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = double(r->rows.size());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString home = qEnvironmentVariable("ZEMLO_BENCH_HOME");
    if (home.isEmpty()) {
        std::fprintf(stderr, "Set ZEMLO_BENCH_HOME to a demo laboratory's home.\n");
        return 2;
    }
    Bench& bench = TheBench();
    bench.paths = ResolvePaths(home);
    QString why;
    bench.db = Database::Open(LoadInstallationConfig(bench.paths).database, &why);
    if (!bench.db) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    QDate to = QDate::fromString(qEnvironmentVariable("ZEMLO_BENCH_TO"), Qt::ISODate);
    if (!to.isValid()) {
        const QVariantList newest =
            bench.db->FirstRow(QStringLiteral("SELECT MAX(Dated) FROM Booking"));
        to = newest.value(0).toDate();
        if (!to.isValid())
            to = QDate::fromString(newest.value(0).toString().left(10), Qt::ISODate);
    }
    bench.year = {to.addYears(-1).addDays(1), to};
    std::fprintf(stderr, "%s, %s to %s\n", qPrintable(bench.db->config().Describe()),
                 qPrintable(bench.year.from.toString(Qt::ISODate)),
                 qPrintable(bench.year.to.toString(Qt::ISODate)));

    for (const ReportEntry& e : ManagementReportEntries()) {
        const std::string name = PlainCaption(e.caption).toStdString();
        benchmark::RegisterBenchmark(("query/" + name).c_str(), Query, &e)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark(("render/" + name).c_str(), Render, &e)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime()
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench.db.reset(); // before the application goes
    return 0;
}
