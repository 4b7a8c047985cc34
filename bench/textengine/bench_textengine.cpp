// What the template logic costs: a 500-record template run (query, text
// pass, rich-text pass, page files) against the floor a report written by
// hand would have: the same query read, the same lines formatted by hand
// and the same page files written. Before measuring, the program checks
// that both write the same bytes. Prints both rates and the ratio of their
// CPU times (the machine may be busy with other work; wall time is shown
// too).
//
//   build/bin/bench_textengine [--benchmark_min_time=2s]
#include "AmountInWords.h"
#include "DataAccess.h"
#include "Database.h"
#include "Desig.h"
#include "FieldKinds.h"
#include "PrinterCodes.h"
#include "Prompter.h"
#include "ReportFiles.h"
#include "TextAlign.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <charconv>
#include <iostream>
#include <map>
#include <memory>

using namespace zemlo;
using namespace zemlo::reporting;

namespace {

constexpr int Records = 500;

// HandWrittenReport rebuilds this template's output line by line, and SameOutput compares the two
// byte for byte before any measuring. A change to these lines needs the same change there, or main
// stops with the difference.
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

// ORDER BY Dept gives the runs of equal departments that the department lines rely on; the
// constant Total is read from the first row for the amount in words.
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
        // Each value is derived from i. Odd rows are M, the department cycles every four rows and
        // the date every 30 days. Result is starred when i is a multiple of 7, so row 14 gives
        // "*14" and row 10 gives "10.0". Amount is 150 + (i % 13) * 25.5, so row 14 gives 175.5.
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

    // Members are destroyed in reverse order, so the engine and the database go before the
    // temporary folder that holds Data.db is removed.
    QTemporaryDir folder;
    std::unique_ptr<Database> db;
    Desig engine;
};

Setup& Shared()
{
    // First called by SameOutput in main, after the application and the prompter exist, so the
    // setup cost stays out of the timings.
    static Setup setup;
    return setup;
}

void BM_TemplateRun(benchmark::State& state)
{
    Setup& s = Shared();
    int pages = 0;
    // Every round is a whole MakeReport; pages keeps the page number after the last round.
    for (auto _ : state) {
        if (!s.engine.MakeReport(Sql, QStringLiteral("Visits"))) {
            state.SkipWithError("the template run failed");
            return;
        }
        pages = s.engine.PageNo();
    }
    state.counters["pages"] = pages;
    // Pages times iterations, as a rate, gives pages per second over the measured time.
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// The same report written by hand: one walk over the records composes the
// text page (with its printer codes) and the rich-text page (as RTF) line
// by line, with the same paging, group lines and totals as the template.
class HandWrittenReport
{
public:
    explicit HandWrittenReport(Setup& s) : m_setup(s) {}

    // False when the query or a page file failed.
    bool Run()
    {
        // Writes into the engine's temp folder after clearing it, so OutputFiles later sees only
        // this run's pages.
        const QString folder = m_setup.engine.tempFolder();
        ClearFolder(folder, folder);
        m_folder = QDir(folder);
        const auto records = OpenQuery(*m_setup.db, Sql);
        if (!records || records->isEmpty())
            return false;
        const RecordSet& r = *records;
        const int id = r.fieldIndex(QStringLiteral("Id"));
        const int patient = r.fieldIndex(QStringLiteral("Patient"));
        const int sex = r.fieldIndex(QStringLiteral("Sex"));
        const int age = r.fieldIndex(QStringLiteral("AgeYear"));
        const int dept = r.fieldIndex(QStringLiteral("Dept"));
        const int dated = r.fieldIndex(QStringLiteral("Dated"));
        const int result = r.fieldIndex(QStringLiteral("Result"));
        const int amount = r.fieldIndex(QStringLiteral("Amount"));
        const int total = r.fieldIndex(QStringLiteral("Total"));

        // The rich pages' footers show the report's total from the start.
        float reportTotal = 0;
        // The sum is kept in float, with each addition rounded back to float. It is turned into
        // text once, before the first page, because every rich page footer shows it. The bytes
        // SameOutput compares follow from this rounding, so summing in double may change them.
        for (int row = 0; row < r.size(); ++row)
            reportTotal = static_cast<float>(static_cast<double>(reportTotal) +
                                             r.value(row, amount).toDouble());
        m_reportTotalText = TotalText(reportTotal);

        const QLocale c = QLocale::c();
        const QDateTime now = QDateTime::currentDateTime();
        // These are reset on each Run because BM_HandWritten calls Run many times on one object.
        m_pageNo = 1;
        m_lines = 0;
        m_total = 0;
        StartPages();
        // The font codes open only the first text page; later pages start with the page header.
        m_text += Codes().CourierFont + Codes().CondensedOff;
        Line(AlignCentre(40, QStringLiteral("CITY PATHOLOGY LABORATORY")).value_or(QString()), 7);
        EndLine();
        Line(AlignCentre(80, QStringLiteral("Visits of the day")).value_or(QString()), 10);
        EndLine();
        // The current date and time go onto the first page, which is why SameOutput may need a
        // second attempt.
        Line(AlignLeft(c.toString(now.date(), QStringLiteral("dd/MMM/yyyy")), 20) +
                 AlignLeft(c.toString(now.time(), QStringLiteral("HH:mm")), 10),
             0);
        EndLine();

        QString lastDept;
        for (int row = 0; row < r.size(); ++row) {
            // The check comes before a row, so a page closes once more than 58 lines are on it,
            // counting the report header on page one. The page footer's two lines follow.
            if (m_lines > 58) {
                // The footer is written while m_pageNo is still the closing page, so it names the
                // next page. The increment comes before PageHeader, which names the page before.
                PageFooter(true);
                m_text += Codes().FormFeed;
                if (!WritePages())
                    return false;
                StartPages();
                ++m_pageNo;
                PageHeader();
            }
            const QString d = r.value(row, dept).toString();
            // lastDept starts empty, so the first row always opens a department line; later rows
            // open one when the sorted department changes.
            if (d != lastDept) {
                Line(AlignLeft(QStringLiteral("Department :"), 13), 0);
                Line(AlignLeft(d.left(30), 30), 10);
                EndLine();
                lastDept = d;
            }
            // Columns of 6, 2, 30, 8, 12, 8 and 12 characters make a detail line of 78.
            QString line = AlignRight(r.value(row, id).toString(), 6);
            line += QLatin1String("  ");
            line += AlignLeft(r.value(row, patient).toString().left(30), 30);
            line += AlignLeft(
                r.value(row, sex).toString() + QLatin1Char('-') + r.value(row, age).toString(), 8);
            const QDate date = QDate::fromString(r.value(row, dated).toString(), Qt::ISODate);
            line += AlignLeft(c.toString(date, QStringLiteral("dd/MMM/yyyy")), 12);
            QString value = r.value(row, result).toString();
            // For a starred value, the line so far goes out as plain text, and the value without
            // its star goes out bold on both pages. The line then restarts empty, so the amount
            // becomes a new piece. Row 7's "*7" prints "7" in bold, right-aligned in 8.
            if (value.startsWith(QLatin1Char('*'))) {
                Line(line, 0);
                value.remove(0, 1);
                Line(AlignRight(value.left(8), 8), -1);
                line.clear();
            } else {
                line += AlignRight(value.left(8), 8);
            }
            line += AlignRight(ValueText(r.value(row, amount)).left(12), 12);
            Line(line, 0);
            EndLine();
            // The running total, also rounded to float at each step, feeds each page footer's
            // text-page total.
            m_total =
                static_cast<float>(static_cast<double>(m_total) + r.value(row, amount).toDouble());
        }

        // The report footer's two lines must fit after the page footer.
        PageFooter(m_lines > 58);
        if (m_lines > 58) {
            m_text += Codes().FormFeed;
            if (!WritePages())
                return false;
            StartPages();
            ++m_pageNo;
            PageHeader();
        }
        // The text page shows the running total and the rich page the precomputed report total;
        // after the last row both come from the same float sum.
        const QString totalText = TotalText(m_total);
        Line(AlignRight(QStringLiteral("Total"), 66), 1);
        m_text += ApplyTextStyle(AlignRight(totalText, 12), 1);
        RichRun(AlignRight(m_reportTotalText, 12), 1);
        EndLine();
        // The words come from the Total column of the first row, cut or padded to 71 characters.
        Line(AlignLeft(QStringLiteral("Rupees"), 7) +
                 AmountInWords(r.value(0, total).toDouble()).left(71).leftJustified(71),
             0);
        EndLine();
        m_text += Codes().FormFeed;
        return WritePages();
    }

private:
    // std::to_chars with the fixed format writes the shortest digits that read back as the same
    // float, without trailing zeros: 175.5f gives "175.5" and 150.0f gives "150".
    static QString TotalText(float value)
    {
        char buffer[64];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
        return QString::fromLatin1(buffer, static_cast<int>(end - buffer));
    }

    // Starts both page buffers; no rich run is open until RichRun opens one.
    void StartPages()
    {
        m_text.clear();
        m_rtf.clear();
        m_rtf += QLatin1String("\\pard\\ql");
        m_runStyle = -1;
    }

    // A piece of a line in a style on both pages; style -1 is a starred
    // value: bold on both.
    void Line(const QString& text, int style)
    {
        // Starred values bypass ApplyTextStyle: bold codes wrap the text on the text page, and
        // rich style 1 is bold.
        if (style < 0) {
            m_text += Codes().BoldOn + text + Codes().BoldOff;
            RichRun(text, 1);
            return;
        }
        m_text += ApplyTextStyle(text, style);
        RichRun(text, style);
    }

    // Ends the line on both pages. It closes any open rich run first, so the next paragraph starts
    // outside it, and it counts the line toward the page's lines.
    void EndLine()
    {
        m_text += QLatin1String("\r\n");
        if (m_runStyle >= 0)
            m_rtf += QLatin1Char('}');
        m_runStyle = -1;
        m_rtf += QLatin1String("\\par\n\\pard\\ql");
        ++m_lines;
    }

    void PageHeader()
    {
        // Resets the count before the header line, so a new page starts at one line.
        m_lines = 0;
        Line(AlignLeft(QStringLiteral("Visits (continued)"), 60), 1);
        Line(AlignRight(QStringLiteral("Continued from page No. ") + QString::number(m_pageNo - 1),
                        20),
             0);
        EndLine();
    }

    void PageFooter(bool continued)
    {
        // The first footer line is a bold total right-aligned in 78 on both pages; only the text
        // page shows the sum up to this page.
        m_text += ApplyTextStyle(AlignRight(TotalText(m_total), 78), 1);
        RichRun(AlignRight(m_reportTotalText, 78), 1);
        EndLine();
        // The continue note is filled in only when another page follows; otherwise the left column
        // is empty text aligned to 40.
        Line(AlignLeft(continued
                           ? QStringLiteral("Continue to page No. ") + QString::number(m_pageNo + 1)
                           : QString(),
                       40) +
                 AlignRight(QStringLiteral("Page No. ") + QString::number(m_pageNo), 38),
             0);
        EndLine();
    }

    // Only the rich page: a run in a style, joined to the run before when
    // that has the same style.
    void RichRun(const QString& text, int style)
    {
        // Opening groups for styles 0 to 11. Each uses font f0 with a size in half-points (fs20 is
        // 10 points), plus bold, italic or underline as the RTF control words name them.
        static const char* const starts[] = {
            "{\\f0\\fs20 ",           "{\\f0\\fs20\\b ",     "{\\f0\\fs20\\i ",
            "{\\f0\\fs26\\b ",        "{\\f0\\fs20\\ul ",    "{\\f0\\fs16 ",
            "{\\f0\\fs16\\b ",        "{\\f0\\fs40\\b ",     "{\\f0\\fs20\\b\\i ",
            "{\\f0\\fs20\\b\\i\\ul ", "{\\f0\\fs20\\b\\ul ", "{\\f0\\fs40\\b\\ul "};
        // Empty text returns before opening a run, so no empty group is written.
        if (text.isEmpty())
            return;
        // A new style closes the open group and opens the next one. Pieces in the same style join
        // one group, so two style-0 pieces on a line make one group.
        if (style != m_runStyle) {
            if (m_runStyle >= 0)
                m_rtf += QLatin1Char('}');
            m_rtf += QLatin1String(starts[style]);
            m_runStyle = style;
        }
        // Backslashes and braces are escaped because they have meaning in RTF; other characters
        // are appended unchanged.
        for (const QChar ch : text) {
            if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}'))
                m_rtf += QLatin1Char('\\');
            m_rtf += ch;
        }
    }

    bool WritePages()
    {
        // Pages are numbered to three digits: page 7 writes 007.TXT and 007.LSR.
        const QString number = QStringLiteral("%1").arg(m_pageNo, 3, 10, QLatin1Char('0'));
        QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                                     "{\\fonttbl{\\f0\\fnil Courier New;}}\n"
                                     "{\\colortbl ;}\n");
        rtf += m_rtf;
        if (m_runStyle >= 0)
            rtf += QLatin1Char('}');
        rtf += QLatin1String("\\par\n}");
        // The && short-circuits, so the rich page is written only after the text page succeeds.
        return WriteWholeFile(m_folder.filePath(number + QStringLiteral(".TXT")),
                              TextPageBytes(m_text), nullptr) &&
               WriteWholeFile(m_folder.filePath(number + QStringLiteral(".LSR")), rtf.toUtf8(),
                              nullptr);
    }

    Setup& m_setup;
    QDir m_folder;
    QString m_text;
    QString m_rtf;
    int m_runStyle = -1;
    int m_pageNo = 1;
    int m_lines = 0;
    float m_total = 0;
    QString m_reportTotalText;
};

// The files one run leaves in the output folder, by name.
std::map<QString, QByteArray> OutputFiles(Setup& s)
{
    // Every file of the temp folder, keyed by name; a file that fails to open gives empty bytes.
    std::map<QString, QByteArray> files;
    QDir temp(s.engine.tempFolder());
    for (const QString& name : temp.entryList(QDir::Files)) {
        QFile file(temp.filePath(name));
        file.open(QIODevice::ReadOnly);
        files[name] = file.readAll();
    }
    return files;
}

// The floor is a floor only when it writes what the template writes.
bool SameOutput(std::string* difference)
{
    Setup& s = Shared();
    for (int attempt = 0; attempt < 2; ++attempt) { // the minute may turn between the runs
        // The result is not checked; a failed run shows up as differing files.
        s.engine.MakeReport(Sql, QStringLiteral("Visits"));
        const auto fromTemplate = OutputFiles(s);
        HandWrittenReport(s).Run();
        const auto byHand = OutputFiles(s);
        if (fromTemplate == byHand)
            return true;
        *difference = "the hand-written report writes other files";
        // Only the names the template wrote are looked up, so extra files written by hand keep the
        // general message.
        for (const auto& [name, bytes] : fromTemplate) {
            const auto other = byHand.find(name);
            if (other == byHand.end()) {
                *difference = "no " + name.toStdString() + " by hand";
                break;
            }
            if (other->second != bytes) {
                // Finds the first differing byte and shows a 60-byte excerpt that starts 20 bytes
                // before it.
                qsizetype at = 0;
                while (at < bytes.size() && at < other->second.size() &&
                       bytes.at(at) == other->second.at(at))
                    ++at;
                *difference = name.toStdString() + " differs at byte " + std::to_string(at) +
                              ":\n  template: " + bytes.mid(at - 20, 60).toStdString() +
                              "\n  by hand:  " + other->second.mid(at - 20, 60).toStdString();
                break;
            }
        }
    }
    return false;
}

void BM_HandWritten(benchmark::State& state)
{
    Setup& s = Shared();
    HandWrittenReport report(s);
    for (auto _ : state) {
        if (!report.Run()) {
            state.SkipWithError("the hand-written report failed");
            return;
        }
    }
    // Each page leaves one .TXT and one .LSR file, so half the files is the page count.
    const int pages = static_cast<int>(OutputFiles(s).size() / 2);
    state.counters["pages"] = pages;
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TemplateRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per run for the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Keeps the CPU time per iteration of each successful plain run, keyed by function name;
    // aggregate and failed runs are skipped.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedCPUTime();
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
    // Installed before SameOutput, so the messages of both checks and of every run are collected
    // and counted at the end.
    ScopedPrompter installed(quiet);

    benchmark::Initialize(&argc, argv);
    std::string difference;
    // Measuring starts only when both write the same files; otherwise the difference is printed
    // and the program exits with 1.
    if (!SameOutput(&difference)) {
        std::cerr << difference << '\n';
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto run = reporter.times.find("BM_TemplateRun");
    const auto hand = reporter.times.find("BM_HandWritten");
    // Both times are in the same unit, so the ratio has none; a zero hand time skips it.
    if (run != reporter.times.end() && hand != reporter.times.end() && hand->second > 0) {
        std::cout << "Template run costs " << run->second / hand->second
                  << " times the same report written by hand (CPU time)\n";
    }
    // Any message collected during the checks or the runs makes the exit status 1, after the
    // timings have been printed.
    if (!quiet.messages().empty()) {
        std::cerr << "The template run showed " << quiet.messages().size()
                  << " messages, first: " << quiet.texts().first().toStdString() << '\n';
        return 1;
    }
    return 0;
}
