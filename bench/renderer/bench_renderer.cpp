// How fast the renderer turns a grouped report into PDF pages, and what
// its layout costs over drawing the same text with a bare QPainter on a
// QPdfWriter (the floor for any PDF output through Qt).
//
//   bench_renderer            pages per second of each, and their ratio
#include "LayoutEngine.h"
#include "PlainTextPdf.h"
#include "ReportPainter.h"
#include "TemplateReader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace zemlo::report;

namespace {

// A grouped report that uses most layout features: a page header with a rule, a header per
// GroupName repeated on each new page with a continued marker, a footer per group with a count and
// a sum, a running sum on every detail line, page numbers that need the final page count, and a
// grand total. Its fields name the columns Rows builds, so renaming a column there needs the same
// change here.
const char* kTemplate = R"RPT(<report name="Bench" title="Work summary">
  <page size="A4" margins="10"/>
  <style name="default" font="DejaVu Sans" size="8.5"/>
  <group name="Grp" by="GroupName" repeatHeader="true">
    <header height="8"><text x="0" y="2" w="190" h="5" bold="true">{GroupName}{IIf(Continued(), ' (continued)', '')}</text></header>
    <footer height="7">
      <text x="0" y="1" w="60" h="5">Total {GroupName}</text>
      <total x="100" y="1" w="30" h="5" function="count" scope="Grp" align="right"/>
      <total x="140" y="1" w="40" h="5" function="sum" name="Amount" scope="Grp" align="right" format="0.00"/>
    </footer>
  </group>
  <pageHeader height="12"><text x="0" y="0" w="120" h="6" size="12">City Pathology Laboratory</text>
    <text x="120" y="1" w="70" h="5" align="right">Work summary</text>
    <line x1="0" y1="8" x2="190" y2="8" width="0.3"/></pageHeader>
  <detail height="5">
    <field x="2" y="0" w="18" h="4.5" name="RegNo"/>
    <field x="20" y="0" w="60" h="4.5" name="Patient"/>
    <field x="80" y="0" w="55" h="4.5" name="Test"/>
    <field x="135" y="0" w="25" h="4.5" name="Amount" format="0.00" align="right"/>
    <total x="160" y="0" w="30" h="4.5" function="sum" name="Amount" running="true" format="0.00" align="right"/>
  </detail>
  <pageFooter height="8"><text x="0" y="2" w="190" h="5" align="right">Page {PageNumber()} of {PageCount()}</text></pageFooter>
  <reportFooter height="8"><text x="0" y="1" w="60" h="5">Grand total</text>
    <total x="140" y="1" w="40" h="5" function="sum" name="Amount" format="0.00" align="right"/></reportFooter>
</report>)RPT";

// Rows for about 20 pages: ten groups of test departments.
ReportData Rows(int count)
{
    // Row i goes to group i * 10 / count, so the index stays below ten and the groups arrive in
    // order in equal runs: with 930 rows, rows 0 to 92 give 0 and row 93 gives 1, so each group
    // holds 93 rows.
    static const char* groups[] = {
        "BIOCHEMISTRY", "CLINICAL PATHOLOGY", "CYTOLOGY",     "HAEMATOLOGY", "HISTOPATHOLOGY",
        "HORMONES",     "IMMUNOLOGY",         "MICROBIOLOGY", "SEROLOGY",    "URINE ANALYSIS"};
    static const char* tests[] = {"Haemogram",       "Lipid Profile",       "Liver Function Test",
                                  "Thyroid Profile", "Blood Sugar Fasting", "Widal Test",
                                  "Urine Routine",   "Kidney Function Test"};
    std::vector<std::vector<QVariant>> rows;
    // RegNo counts up from 1000, the tests cycle every eight rows, and Amount is 100 + (i * 37) %
    // 900, between 100 and 999; row 30 gives 1110 % 900 = 210, so 310.
    for (int i = 0; i < count; ++i)
        rows.push_back({QLatin1String(groups[i * 10 / count]), 1000 + i,
                        QStringLiteral("Patient number %1").arg(i), QLatin1String(tests[i % 8]),
                        100.0 + (i * 37) % 900});
    return ReportData({QStringLiteral("GroupName"), QStringLiteral("RegNo"),
                       QStringLiteral("Patient"), QStringLiteral("Test"), QStringLiteral("Amount")},
                      {}, rows);
}

// Built once. Members initialise in declaration order, so laidOut sees the template and rows above
// it. laidOut serves only the bare painter's strings and the page counts; the renderer benchmark
// lays the report out again in each round.
struct Fixture
{
    std::shared_ptr<const ReportTemplate> report =
        ReadTemplateText(QByteArray(kTemplate), QStringLiteral("Bench.rpt"));
    ReportData data = Rows(930);
    RenderedReport laidOut = RenderReport(report, data, {});
};

Fixture& Shared()
{
    // Built on first call, which comes from a benchmark after main has made the QGuiApplication
    // and before that benchmark's timed loop.
    static Fixture f;
    return f;
}

void BM_RendererGroupedReportToPdf(benchmark::State& state)
{
    Fixture& f = Shared();
    int pages = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        // Layout is inside the timed loop, so the renderer's figure holds layout plus painting.
        const RenderedReport report = RenderReport(f.report, f.data, {});
        QPdfWriter writer(&buffer);
        PreparePaper(writer, report);
        QPainter painter(&writer);
        // The writer starts with one page, so a new page is opened only before the second and
        // later pages.
        for (int p = 0; p < report.PageCount(); ++p) {
            if (p > 0)
                writer.newPage();
            PaintPage(painter, report.pages[static_cast<size_t>(p)]);
        }
        // Ending the painter finishes the PDF in the buffer, so pdf.size() is the whole document.
        painter.end();
        pages = report.PageCount();
        benchmark::DoNotOptimize(pdf.size());
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_second"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

// The same strings at the same places, drawn without any layout.
void BM_PlainPainterSameTextToPdf(benchmark::State& state)
{
    Fixture& f = Shared();
    const bench::PlainPages pages = bench::PlainTextOf(f.laidOut);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::DrawPlainPdf(pages, f.laidOut));
    state.counters["pages"] = static_cast<double>(pages.size());
    state.counters["pages_per_second"] = benchmark::Counter(
        static_cast<double>(pages.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_RendererGroupedReportToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPainterSameTextToPdf)->Unit(benchmark::kMillisecond);

// Prints the renderer's CPU time over the bare painter's after the table (CPU
// time: the machine may be busy with other work).
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    // Keeps the CPU seconds per iteration of each plain run. Aggregate rows such as means are
    // skipped, and the iterations > 0 test keeps the division away from zero.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                m_seconds[r.benchmark_name()] =
                    r.cpu_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // operator[] answers 0 for a benchmark that was filtered out, so the ratio prints only
        // when both ran.
        const double renderer = m_seconds["BM_RendererGroupedReportToPdf"];
        const double plain = m_seconds["BM_PlainPainterSameTextToPdf"];
        if (renderer > 0 && plain > 0)
            std::printf("renderer / plain painter CPU time: %.2f (%d pages)\n", renderer / plain,
                        Shared().laidOut.PageCount());
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    // Offscreen lets the program run without a display; a platform the user set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
