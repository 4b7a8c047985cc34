// The laboratory report as `zemlo report` and the printing screens print
// it, on a demo laboratory of ZEMLO_BENCH_VISITS visits (default 200, all
// moved onto one day) made in a temporary folder:
//
//   BM_LabReport30LinesToPdf     one visit's 30 result lines through the
//                                shipped TestResult template: layout (with
//                                the letterhead's query) and PDF
//   BM_PlainPainter30LinesToPdf  the same strings at the same places drawn
//                                with a bare QPainter on a QPdfWriter: the
//                                floor for any PDF output through Qt
//   BM_DayBatchOnePdfPerVisit    the day's visits as `zemlo report --date`
//                                writes them: checks, query, one PDF per
//                                visit and the marks, visit by visit
//   BM_DayBatchOneRun            the same visits in one query and one PDF
//                                and one marking, as the batch printing
//                                screen prints them
//
// After the table: the renderer's processor time over the bare painter's
// (target: at most 2) and the batches' reports per second.
#include "DemoData.h"
#include "InstallationConfig.h"
#include "LabReportPrinting.h"
#include "LabReportQuery.h"
#include "LayoutEngine.h"
#include "NewDatabase.h"
#include "PlainTextPdf.h"
#include "ProgramSettings.h"
#include "Prompter.h"
#include "ReportData.h"
#include "ReportPainter.h"
#include "Session.h"
#include "TemplateReader.h"
#include "VisitReports.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace zemlo;
using namespace zemlo::report;

namespace {

constexpr int kLines = 30;
// Reports the last round of each batch wrote.
std::map<std::string, int> g_written;

struct Lab
{
    QTemporaryDir home;
    PathValues paths;
    std::unique_ptr<Database> db;
    Session session;
    QDate day = QDate::currentDate();
    QList<qint64> visits;

    std::shared_ptr<const ReportTemplate> testResult;
    ReportData thirtyLines; // one visit's first 30 ordinary result lines
    RenderedReport laidOut;

    ReportInputs Inputs() const
    {
        ReportInputs inputs;
        inputs.db = db.get();
        inputs.templateFolder = paths.ReportFolder;
        return inputs;
    }
};

void MakeLab(Lab& l)
{
    const int visits = qEnvironmentVariableIsSet("ZEMLO_BENCH_VISITS")
                           ? qEnvironmentVariableIntValue("ZEMLO_BENCH_VISITS")
                           : 200;
    db::NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("bench-pass");
    QString why;
    if (!db::InitInstallation(l.home.path(), QString(), options, &why))
        throw DbError(why);
    l.paths = ResolvePaths(l.home.path());
    l.db = Database::Open(LoadInstallationConfig(l.paths).database, &why);
    if (!l.db)
        throw DbError(why);
    std::fprintf(stderr, "Making a laboratory of %d demo visits...\n", visits);
    db::DemoOptions demo;
    demo.visits = visits;
    demo.years = 1;
    db::FillDemoData(*l.db, demo);
    // A day's work: every visit on the same day.
    l.db->Execute(QStringLiteral("UPDATE Booking SET Dated = ?"), {l.db->Bindable(l.day)});
    for (QSqlQuery q = l.db->Exec(QStringLiteral("SELECT BookingID FROM Booking ORDER BY RegNo, "
                                                 "BookingID"));
         q.next();)
        l.visits << q.value(0).toLongLong();
    l.session.UserCode = kAdminUser;
    LoadSettings(*l.db, l.session);

    // The visit with the most lines gives the 30-line report.
    QSqlQuery q = l.db->Exec(QStringLiteral(
        "SELECT BookingID FROM TestResult WHERE Isfill = 1 AND COALESCE(TestValue, '') <> '' "
        "GROUP BY BookingID ORDER BY COUNT(*) DESC, BookingID LIMIT 1"));
    q.next();
    const qint64 visit = q.value(0).toLongLong();
    q.finish();
    const ReportData rows = RunReportQuery(
        *l.db, ParseReportQuery(*l.db, reporting::ReportQuery({.bookingIds = {visit}})));
    std::vector<int> keep;
    const int value = rows.FieldIndex(QStringLiteral("TestValue"));
    for (int r = 0; r < rows.size() && static_cast<int>(keep.size()) < kLines; ++r) {
        const QString v = rows.Value(r, value).toString();
        if (v != QLatin1String("(Insert)") && v != QLatin1String("(Comment)"))
            keep.push_back(r);
    }
    if (static_cast<int>(keep.size()) < kLines)
        throw DbError(QStringLiteral("no demo visit has %1 result lines").arg(kLines));
    l.thirtyLines = rows.Subset(keep);
    l.testResult =
        ReadTemplateFile(QDir(l.paths.ReportFolder).filePath(QStringLiteral("TestResult.rpt")));
    l.laidOut = RenderReport(l.testResult, l.thirtyLines, l.Inputs());
}

Lab& TheLab()
{
    static Lab* lab = [] {
        auto* l = new Lab;
        MakeLab(*l);
        return l;
    }();
    return *lab;
}

void BM_LabReport30LinesToPdf(benchmark::State& state)
{
    Lab& lab = TheLab();
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        const RenderedReport report = RenderReport(lab.testResult, lab.thirtyLines, lab.Inputs());
        QPdfWriter writer(&buffer);
        writer.setResolution(static_cast<int>(kDotsPerInch));
        PreparePaper(writer, report);
        QPainter painter(&writer);
        for (int p = 0; p < report.PageCount(); ++p) {
            if (p > 0)
                writer.newPage();
            PaintPage(painter, report.pages[static_cast<size_t>(p)]);
        }
        painter.end();
        benchmark::DoNotOptimize(pdf.size());
    }
    state.counters["pages"] = lab.laidOut.PageCount();
}

// The same strings at the same places in the same fonts, drawn without any
// layout, boxes or lines.
void BM_PlainPainter30LinesToPdf(benchmark::State& state)
{
    Lab& lab = TheLab();
    const bench::PlainPages pages = bench::PlainTextOf(lab.laidOut);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            bench::DrawPlainPdf(pages, lab.laidOut, static_cast<int>(kDotsPerInch)));
    size_t strings = 0;
    for (const auto& p : pages)
        strings += p.size();
    state.counters["strings"] = static_cast<double>(strings);
}

void BM_DayBatchOnePdfPerVisit(benchmark::State& state)
{
    Lab& lab = TheLab();
    ScriptedPrompter quiet;
    ScopedPrompter installed(quiet);
    int written = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        written = 0;
        cli::PrintDay(*lab.db, lab.session, lab.paths, lab.day, QString(), folder.path(),
                      [&](const cli::DayLine& line) {
                          if (line.outcome == cli::DayLine::Outcome::Printed)
                              ++written;
                      });
    }
    g_written["BM_DayBatchOnePdfPerVisit/real_time"] = written;
    state.counters["reports"] = written;
    state.counters["reports_per_second"] =
        benchmark::Counter(written, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DayBatchOneRun(benchmark::State& state)
{
    Lab& lab = TheLab();
    ScriptedPrompter quiet;
    ScopedPrompter installed(quiet);
    const QString query = reporting::ReportQuery({.bookingIds = lab.visits});
    for (auto _ : state) {
        QTemporaryDir folder;
        reporting::LabReportPrinter printer(*lab.db, lab.session, lab.paths);
        printer.Renderer().SetPrintToFile(folder.filePath(QStringLiteral("day.pdf")));
        if (!printer.PrintAndMark(QStringLiteral("TestResult"), query, lab.visits))
            state.SkipWithError(qPrintable(quiet.texts().join(QLatin1Char('|'))));
    }
    g_written["BM_DayBatchOneRun/real_time"] = static_cast<int>(lab.visits.size());
    state.counters["reports"] = static_cast<double>(lab.visits.size());
    state.counters["reports_per_second"] = benchmark::Counter(
        static_cast<double>(lab.visits.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_LabReport30LinesToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPainter30LinesToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayBatchOnePdfPerVisit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DayBatchOneRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The renderer's processor time over the bare painter's, and the batches'
// figures, after the table.
class LabReportReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                m_cpu[r.benchmark_name()] =
                    r.cpu_accumulated_time / static_cast<double>(r.iterations);
                m_real[r.benchmark_name()] =
                    r.real_accumulated_time / static_cast<double>(r.iterations);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double renderer = m_cpu["BM_LabReport30LinesToPdf"];
        const double plain = m_cpu["BM_PlainPainter30LinesToPdf"];
        if (renderer > 0 && plain > 0)
            std::printf("30-line report: renderer %.2f ms, bare painter %.2f ms, ratio %.2f "
                        "(target at most 2)\n",
                        renderer * 1e3, plain * 1e3, renderer / plain);
        for (const auto& [name, n] : g_written)
            if (const double s = m_real[name]; s > 0 && n > 0)
                std::printf("%s: %d reports in %.2f s, %.1f ms a report\n", name.c_str(), n, s,
                            s * 1e3 / n);
    }

private:
    std::map<std::string, double> m_cpu;
    std::map<std::string, double> m_real;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LabReportReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
