// A busy laboratory's day, step by step, as its staff meet it: the built
// `zemlo` program run on a new laboratory (the starter catalogue) for
//
//   book     ZEMLO_BENCH_DAY_VISITS visits (default 1000) of CBC, FBS, TSH
//            and HbA1c, with `zemlo book`
//   import   their 11 results each (the analyser's file), with
//            `zemlo results import`
//   pdf      one PDF per visit, each visit marked printed, with
//            `zemlo report --date`
//
// each beside its floor:
//
//   book, import  the same rows written into a second new laboratory with
//                 statements prepared once, in one transaction
//   pdf           the same visits' reports drawn in one run into one PDF
//                 and marked in one transaction, as the batch printing
//                 screen prints them
//
// on SQLite, and on PostgreSQL when ZEMLO_BENCH_PG or ZEMLO_TEST_PG names a
// server (postgresql://user@host:port/db; the laboratories are made there
// as databases zemlo_bench_day_1 and zemlo_bench_day_2, made anew each
// run). After Google Benchmark's table comes the day's: each step's
// elapsed time and the processor time of the command, its floor's
// elapsed time and the ratio of the two, and the day's total. Times are
// elapsed time, what the staff wait for; on a machine shared with other
// work run it twice. ZEMLO_BENCH_ZEMLO names another `zemlo` program to
// time instead of the one built beside this (an older build, for a
// before and after).
#include "DataAccess.h"
#include "InstallationConfig.h"
#include "LabReportPrinting.h"
#include "LabReportQuery.h"
#include "Paths.h"
#include "ProgramSettings.h"
#include "Prompter.h"
#include "Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

using namespace zemlo;

namespace {

struct Step
{
    const char* name;
    double seconds = 0;
    double cpu = 0; // processor time of the command
    double floor = 0;
};

struct Day
{
    QString engine;
    std::vector<Step> steps;
};

std::vector<Day> g_days;

double ChildrenCpu()
{
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
}

// Runs `zemlo args`; throws DbError when it fails. Answers its output.
QByteArray Zemlo(const QStringList& args, const QByteArray& input = {})
{
    static const QString program = qEnvironmentVariableIsSet("ZEMLO_BENCH_ZEMLO")
                                       ? qEnvironmentVariable("ZEMLO_BENCH_ZEMLO")
                                       : QStringLiteral(ZEMLO_CLI);
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(30000))
        throw DbError(QStringLiteral("zemlo does not start"));
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw DbError(
            QStringLiteral("zemlo %1 failed: %2")
                .arg(args.join(QLatin1Char(' ')), QString::fromUtf8(p.readAllStandardError())));
    return p.readAllStandardOutput();
}

// A command timed: elapsed and its processor time.
QByteArray Timed(Step& step, const QStringList& args)
{
    const double cpu = ChildrenCpu();
    QElapsedTimer t;
    t.start();
    QByteArray out = Zemlo(args);
    step.seconds = static_cast<double>(t.nsecsElapsed()) * 1e-9;
    step.cpu = ChildrenCpu() - cpu;
    return out;
}

// A new laboratory in a home folder of its own.
struct Lab
{
    QTemporaryDir home;
    std::unique_ptr<Database> db;

    Lab(const QString& pgServer, const QString& pgName)
    {
        QStringList init{QStringLiteral("init"),
                         QStringLiteral("--home"),
                         home.path(),
                         QStringLiteral("--admin-password-file"),
                         QStringLiteral("-"),
                         QStringLiteral("--starter-catalogue")};
        if (!pgServer.isEmpty())
            init << QStringLiteral("--database") << NewPgDatabase(pgServer, pgName);
        Zemlo(init, "bench-pass\n");
        QString why;
        db = Database::Open(LoadInstallationConfig(ResolvePaths(home.path())).database, &why);
        if (!db)
            throw DbError(why);
    }

    static QString NewPgDatabase(const QString& server, const QString& name)
    {
        QString why;
        std::optional<DatabaseConfig> config = DatabaseConfig::FromUrl(server, &why);
        if (!config)
            throw DbError(why);
        {
            auto admin = Database::Open(*config, &why);
            if (!admin)
                throw DbError(why);
            admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(name));
        }
        config->name = name;
        return config->Describe();
    }
};

struct TableRows
{
    QString table;
    QStringList columns;
    std::vector<QVariantList> rows;
};

TableRows ReadRows(Database& db, const QString& table)
{
    TableRows t{table, {}, {}};
    QSqlQuery q = db.Exec(QStringLiteral("SELECT * FROM %1").arg(table));
    const QSqlRecord record = q.record();
    for (int c = 0; c < record.count(); ++c)
        t.columns << Database::QuoteIdentifier(record.fieldName(c));
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < record.count(); ++c)
            row << q.value(c);
        t.rows.push_back(row);
    }
    return t;
}

// The floor: `tables` inserted row by row with one statement prepared per
// table, then `more` (in the same transaction), then the commit.
double WriteRows(Database& db, const std::vector<TableRows>& tables,
                 const std::function<void()>& more = {})
{
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    for (const TableRows& table : tables) {
        QStringList marks;
        for (int i = 0; i < table.columns.size(); ++i)
            marks << QStringLiteral("?");
        PreparedStatement insert =
            db.Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table.table, table.columns.join(','), marks.join(',')));
        for (const QVariantList& row : table.rows)
            insert.Run(row);
    }
    if (more)
        more();
    tx.Commit();
    return static_cast<double>(t.nsecsElapsed()) * 1e-9;
}

Day RunDay(const QString& engine, const QString& pgServer, int visits)
{
    Day day{engine, {{"book"}, {"import"}, {"pdf"}}};
    Lab lab(pgServer, QStringLiteral("zemlo_bench_day_1"));
    Lab floorLab(pgServer, QStringLiteral("zemlo_bench_day_2"));
    const QString home = lab.home.path();

    // Book.
    QFile visitsFile(QDir(home).filePath(QStringLiteral("visits.jsonl")));
    if (!visitsFile.open(QIODevice::WriteOnly))
        throw DbError(visitsFile.errorString());
    for (int i = 1; i <= visits; ++i)
        visitsFile.write(QStringLiteral("{\"patient\":\"PATIENT %1\",\"sex\":\"%2\",\"age_years\":"
                                        "%3,\"tests\":[\"CBC\",\"FBS\",\"TSH\",\"HBA1C\"]}\n")
                             .arg(i)
                             .arg(i % 2 ? QLatin1Char('M') : QLatin1Char('F'))
                             .arg(20 + i % 60)
                             .toUtf8());
    visitsFile.close();
    const QByteArray booked = Timed(day.steps[0], {QStringLiteral("book"), QStringLiteral("--home"),
                                                   home, visitsFile.fileName()});
    std::vector<TableRows> bookRows;
    for (const char* table : {"Booking", "BookingItem", "PatientTest", "Work"})
        bookRows.push_back(ReadRows(*lab.db, QString::fromLatin1(table)));
    day.steps[0].floor = WriteRows(*floorLab.db, bookRows);

    // Import.
    QList<qint64> ids;
    QFile csv(QDir(home).filePath(QStringLiteral("results.csv")));
    if (!csv.open(QIODevice::WriteOnly))
        throw DbError(csv.errorString());
    csv.write("booking_id,test_code,parameter,value\n");
    for (const QByteArray& line : booked.trimmed().split('\n')) {
        const QByteArray id = line.split('\t').value(1);
        ids << id.toLongLong();
        for (const char* row : {"CBC,HB,13.2", "CBC,TLC,7000", "CBC,RBC,4.8", "CBC,PCV,42",
                                "CBC,MCV,88", "CBC,MCH,29", "CBC,MCHC,33", "CBC,PLT,250000",
                                "FBS,FBS,92", "TSH,TSH,2.1", "HBA1C,A1C,5.4"})
            csv.write(id + ',' + row + '\n');
    }
    csv.close();
    Timed(day.steps[1], {QStringLiteral("results"), QStringLiteral("import"),
                         QStringLiteral("--home"), home, csv.fileName()});
    const std::vector<TableRows> resultRows{ReadRows(*lab.db, QStringLiteral("TestResult"))};
    day.steps[1].floor = WriteRows(*floorLab.db, resultRows, [&] {
        PreparedStatement complete = floorLab.db->Prepare(
            QStringLiteral("UPDATE BookingItem SET IsOk = 1 WHERE BookingID = ?"));
        for (qint64 id : ids)
            complete.Run({id});
    });

    // The day's PDFs: the floor first (one run, marked), then the marks
    // taken back and the command as the staff run it.
    Session session;
    session.UserCode = kAdminUser;
    LoadSettings(*lab.db, session);
    const PathValues paths = ResolvePaths(home);
    {
        ScriptedPrompter quiet;
        ScopedPrompter installed(quiet);
        QTemporaryDir folder;
        reporting::LabReportPrinter printer(*lab.db, session, paths);
        printer.Renderer().SetPrintToFile(folder.filePath(QStringLiteral("day.pdf")));
        QElapsedTimer t;
        t.start();
        if (!printer.PrintAndMark(reporting::MainReportTemplate(*lab.db, session, ids.value(0)),
                                  reporting::ReportQuery({.bookingIds = ids}), ids))
            throw DbError(quiet.texts().join(QLatin1Char('|')));
        day.steps[2].floor = static_cast<double>(t.nsecsElapsed()) * 1e-9;
    }
    lab.db->Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 0"));
    lab.db->Execute(QStringLiteral("UPDATE Work SET Printing = NULL"));
    const QByteArray printed = Timed(
        day.steps[2], {QStringLiteral("report"), QStringLiteral("--home"), home,
                       QStringLiteral("--date"), QDate::currentDate().toString(Qt::ISODate),
                       QStringLiteral("--folder"), QDir(home).filePath(QStringLiteral("pdf"))});
    if (!printed.contains(QByteArray::number(visits) + " reports written"))
        throw DbError(
            QStringLiteral("zemlo report: %1").arg(QString::fromUtf8(printed.right(200))));
    return day;
}

void BM_Day(benchmark::State& state, const QString& engine, const QString& pgServer)
{
    const int visits = qEnvironmentVariableIsSet("ZEMLO_BENCH_DAY_VISITS")
                           ? qEnvironmentVariableIntValue("ZEMLO_BENCH_DAY_VISITS")
                           : 1000;
    for (auto _ : state) {
        try {
            g_days.push_back(RunDay(engine, pgServer, visits));
        } catch (const DbError& e) {
            state.SkipWithError(qPrintable(e.description()));
            return;
        }
    }
    double total = 0;
    for (const Step& s : g_days.back().steps)
        total += s.seconds;
    state.counters["visits"] = visits;
    state.counters["day_s"] = total;
}

void PrintDays()
{
    if (g_days.empty())
        return;
    std::printf("\n%-8s %-9s %10s %10s %10s %8s\n", "step", "engine", "time s", "cpu s", "floor s",
                "ratio");
    for (const Day& d : g_days) {
        double total = 0;
        double floor = 0;
        for (const Step& s : d.steps) {
            std::printf("%-8s %-9s %10.2f %10.2f %10.3f %8.1f\n", s.name, qPrintable(d.engine),
                        s.seconds, s.cpu, s.floor, s.floor > 0 ? s.seconds / s.floor : 0.0);
            total += s.seconds;
            floor += s.floor;
        }
        std::printf("%-8s %-9s %10.2f %10s %10.3f %8.1f\n", "day", qPrintable(d.engine), total, "",
                    floor, floor > 0 ? total / floor : 0.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the floor's PDF
    benchmark::Initialize(&argc, argv);
    QString pg = qEnvironmentVariable("ZEMLO_BENCH_PG");
    if (pg.isEmpty())
        pg = qEnvironmentVariable("ZEMLO_TEST_PG");
    benchmark::RegisterBenchmark("BM_Day/sqlite", BM_Day, QStringLiteral("sqlite"), QString())
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    if (!pg.isEmpty())
        benchmark::RegisterBenchmark("BM_Day/postgres", BM_Day, QStringLiteral("postgres"), pg)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintDays();
    return 0;
}
