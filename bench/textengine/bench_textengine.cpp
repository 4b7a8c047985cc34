// What the template logic costs: a 500-record template run (query, text
// pass, rich-text pass, page files) against writing the same page files
// with no template logic at all. Prints both rates and their ratio.
//
//   build/bin/bench_textengine [--benchmark_min_time=2]
#include "Database.h"
#include "Desig.h"
#include "Prompter.h"
#include "ReportFiles.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>
#include <map>
#include <memory>

using namespace zemlo;
using namespace zemlo::reporting;

namespace {

constexpr int Records = 500;

const char* const TemplateText =
    "[Setting\r\nWidth/80,Length/60,Eject/True\r\nSetting]\r\n"
    "[RH\r\n"
    "h/LBL;CITY PATHOLOGY LABORATORY;40;2;7\r\n"
    "h/LBL;Visits of the day;80;2;10\r\n"
    "h/FM;DATEMMM();20;0;0/FM;TIME();10;0;0\r\n"
    "RH]\r\n"
    "[PH\r\n"
    "h/LBL;Visits (continued);60;0;1/FM;PAGENUMBERFROM();20;1;0\r\n"
    "PH]\r\n"
    "[GHDept\r\n"
    "g/LBL;Department :;13;0;0/FLD;Dept;30;0;10\r\n"
    "GHDept]\r\n"
    "[DETAIL\r\n"
    "d/FLD;Id;6;1;0/LBL; ;2;0;0/FLD;Patient;30;0;0/FM;CONCAT(Sex&-&AgeYear);8;0;0/"
    "FLD;Dated;12;0;0/FLD;Result;8;1;0/FLD;Amount;12;1;0\r\n"
    "DETAIL]\r\n"
    "[PF\r\n"
    "f/GT;Grand(Amount);78;1;1\r\n"
    "f/FM;PAGENUMBERCONTINUE();40;0;0/FM;PAGENUMBER();38;1;0\r\n"
    "PF]\r\n"
    "[RF\r\n"
    "r/LBL;Total;66;1;1/GT;Grand(Amount);12;1;1\r\n"
    "r/LBL;Rupees;7;0;0/FM;NUMTOTXT(Total);71;0;0\r\n"
    "RF]\r\n";

const QString Sql = QStringLiteral("SELECT v.*, 1234567.5 AS Total FROM Visit v ORDER BY Dept, Id");

// One installation home with the database, the template and the engine.
struct Setup
{
    Setup()
    {
        QDir home(folder.path());
        home.mkpath(QStringLiteral("Report"));
        home.mkpath(QStringLiteral("temp"));
        QFile file(home.filePath(QStringLiteral("Report/Visits.txt")));
        file.open(QIODevice::WriteOnly);
        file.write(TemplateText);
        file.close();

        DatabaseConfig config;
        config.sqlitePath = home.filePath(QStringLiteral("Data.db"));
        QString error;
        db = Database::Open(config, &error, true);
        db->ExecScript({QStringLiteral(
            "CREATE TABLE Visit (Id INTEGER, Patient TEXT, Sex TEXT, AgeYear INTEGER, Dept TEXT, "
            "Dated DATE, Result TEXT, Amount DOUBLE PRECISION)")});
        Transaction unit(*db);
        const char* depts[] = {"Biochemistry", "Haematology", "Histopathology", "Serology"};
        for (int i = 1; i <= Records; ++i) {
            db->Execute(QStringLiteral("INSERT INTO Visit VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {i, QStringLiteral("Patient number %1").arg(i),
                         i % 2 ? QStringLiteral("M") : QStringLiteral("F"), 20 + i % 60,
                         QString::fromLatin1(depts[i % 4]), QDate(2013, 1, 1).addDays(i % 30),
                         i % 7 ? QStringLiteral("%1.%2").arg(i % 90).arg(i % 10)
                               : QStringLiteral("*%1").arg(i % 200),
                         150.0 + (i % 13) * 25.5});
        }
        unit.Commit();

        engine.setDatabase(db.get());
        engine.setTemplateFolder(home.filePath(QStringLiteral("Report")));
        engine.setTempFolder(home.filePath(QStringLiteral("temp")));
    }

    QTemporaryDir folder;
    std::unique_ptr<Database> db;
    Desig engine;
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

void BM_TemplateRun(benchmark::State& state)
{
    Setup& s = Shared();
    int pages = 0;
    for (auto _ : state) {
        if (!s.engine.MakeReport(Sql, QStringLiteral("Visits"))) {
            state.SkipWithError("the template run failed");
            return;
        }
        pages = s.engine.PageNo();
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// The files one run leaves, kept in memory.
std::map<QString, QByteArray> RunOutput(Setup& s)
{
    s.engine.MakeReport(Sql, QStringLiteral("Visits"));
    std::map<QString, QByteArray> files;
    QDir temp(s.engine.tempFolder());
    for (const QString& name : temp.entryList(QDir::Files)) {
        QFile file(temp.filePath(name));
        file.open(QIODevice::ReadOnly);
        files[temp.filePath(name)] = file.readAll();
    }
    return files;
}

void BM_PlainWrite(benchmark::State& state)
{
    Setup& s = Shared();
    const std::map<QString, QByteArray> files = RunOutput(s);
    const int pages = s.engine.PageNo();
    for (auto _ : state) {
        ClearFolder(s.engine.tempFolder(), s.engine.tempFolder());
        for (const auto& [path, bytes] : files)
            WriteWholeFile(path, bytes, nullptr);
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TemplateRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per run for the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedPrompter quiet; // messages of a failed run are not for the console
    ScopedPrompter installed(quiet);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto run = reporter.times.find("BM_TemplateRun");
    const auto write = reporter.times.find("BM_PlainWrite");
    if (run != reporter.times.end() && write != reporter.times.end() && write->second > 0) {
        std::cout << "Template run costs " << run->second / write->second
                  << " times writing the same bytes with no template logic\n";
    }
    if (!quiet.messages().empty()) {
        std::cerr << "The template run showed " << quiet.messages().size()
                  << " messages, first: " << quiet.texts().first().toStdString() << '\n';
        return 1;
    }
    return 0;
}
