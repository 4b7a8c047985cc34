// How fast the stored queries answer the questions the screens ask most:
// the dues of one day's and one month's visits (rptPatientLedger), and one
// visit's report lines (rpttestresult). Each is timed beside the best query
// we can write by hand for the same rows and columns; before timing, each
// pair is run once and must return the same rows, so that the two times
// compare like with like. At the end a table gives, per engine side by
// side, the best time of each query over the repetitions and the ratio of
// the stored query's time to the hand-written one's.
//
// Which databases:
//   ZEMLO_BENCH_HOME    an installation home with demo data (its zemlo.ini
//                       names SQLite or PostgreSQL), e.g. after
//                       `zemlo init --home H ...; zemlo demo --home H --visits 1000000`
//   ZEMLO_BENCH_PG      a PostgreSQL database with demo data, as well
//   with neither, a SQLite laboratory of ZEMLO_BENCH_VISITS visits
//   (default 50000) is made in a temporary folder for the run.
// Google Benchmark's own options (--benchmark_filter=..., ...) apply; each
// query runs --benchmark_repetitions times (10 unless given), and the best
// run counts: on a machine shared with other work the best run is the one
// least disturbed by it.
#include "DataAccess.h"
#include "DemoData.h"
#include "InstallationConfig.h"
#include "NewDatabase.h"
#include "Paths.h"
#include "SqlText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

using namespace zemlo;

namespace {

// The dues of the visits of a period, written by hand: the receipts are
// summed once per visit, for the period's visits only.
const char* const kHandLedger =
    "SELECT b.BookingID, b.Dated, b.BookingCode, b.RegNo, b.CRNo, b.Prefix, b.Patient, b.Sex, "
    "b.CareOf, b.AgeYear, b.AgeMonth, b.AgeDay, b.DoctorID, b.DoctorCode, b.Doctor, b.CentreCode, "
    "c.CentreName, b.Sample, b.SampleBy, b.CollCharges, b.PatientType, b.DrCut, b.DrAccView, "
    "b.Mob, b.Email, p.Tests, p.TestsInitial, b.Amount, COALESCE(r.TDiscount, 0) AS TDiscount, "
    "b.Amount - COALESCE(r.TDiscount, 0) AS Net, COALESCE(r.Tpaid, 0) AS Tpaid, "
    "b.Amount - COALESCE(r.Tpaid, 0) - COALESCE(r.TDiscount, 0) AS Balance, "
    "COALESCE(r.ByDiscount, r.ByAny) AS DiscountBy "
    "FROM Booking b LEFT JOIN PatientTest p ON p.BookingID = b.BookingID "
    "LEFT JOIN Centre c ON c.CentreCode = b.CentreCode "
    "LEFT JOIN (SELECT q.BookingID, SUM(q.DiscountAmount) AS TDiscount, SUM(q.paid) AS Tpaid, "
    "MAX(CASE WHEN q.DiscountAmount > 0 AND q.DiscountBy <> '' THEN q.DiscountBy END) AS "
    "ByDiscount, "
    "MAX(CASE WHEN q.DiscountBy <> '' THEN q.DiscountBy END) AS ByAny "
    "FROM Receipt q WHERE q.BookingID IN (SELECT BookingID FROM Booking WHERE Dated BETWEEN ? AND "
    "?) "
    "AND COALESCE(q.IsCancel, 0) = 0 GROUP BY q.BookingID) r ON r.BookingID = b.BookingID "
    "WHERE b.Dated BETWEEN ? AND ?";

const char* const kViewLedger = "SELECT * FROM rptPatientLedger WHERE Dated BETWEEN ? AND ?";

// One visit's report lines, written by hand with the same columns.
const char* const kHandReport =
    "SELECT tr.BookingID, g.GroupSNo, g.GroupName, t.GroupID, tr.TestID, t.TestSno, tr.ItemOrder, "
    "tr.Item, tr.Unit, tr.Normal, tr.TestValue, tr.TestValueDesc, tr.RefValue, tr.ISN, tr.formula, "
    "tr.Result, tr.Isfill, tr.TestProfileTestID, tr.PrintSeprate, tr.PrintRefValue, t.TestCode, "
    "t.TestName, t.TestInitial, t.ResultPass, t.SpecialReport, b.BookingCode, b.Dated, b.Prefix, "
    "b.Patient, b.Sex, b.CareOf, b.AgeDay, b.AgeMonth, b.AgeYear, b.Doctor, d.Initial, d.Desgn, "
    "b.Sample, b.SampleBy, b.RegNo, b.CRNo, b.Diagnose, b.Remark, b.Add1 AS PtAdd1, "
    "b.Add2 AS PtAdd2, b.Mob AS PtMob, b.Email AS PtEmail, p.Tests, b.Amount, "
    "COALESCE(r.Tpaid, 0) AS TPaid, COALESCE(r.TDiscount, 0) AS TDiscount, "
    "b.Amount - COALESCE(r.Tpaid, 0) - COALESCE(r.TDiscount, 0) AS Balance, b.CentreCode, "
    "c.CentreName, c.Add1, c.Add2, c.Add3, c.Phone1, c.Phone2, c.Phone3, c.Signature1, "
    "c.Signature1Desc, c.Signature2, c.Signature2Desc, c.Signature3, c.Signature3Desc, c.Email, "
    "c.Timings, c.Fax, c.ReportFileName, pd.DiagnoseCode, pd.DiagnoseName "
    "FROM TestResult tr INNER JOIN Booking b ON b.BookingID = tr.BookingID "
    "LEFT JOIN Test t ON t.TestID = tr.TestID LEFT JOIN TestGroup g ON g.GroupID = t.GroupID "
    "LEFT JOIN Doctor d ON d.DoctorID = b.DoctorID LEFT JOIN Centre c ON c.CentreCode = "
    "b.CentreCode "
    "LEFT JOIN PatientTest p ON p.BookingID = b.BookingID "
    "LEFT JOIN (SELECT BookingID, MIN(DiagnoseCode) AS DiagnoseCode, MIN(DiagnoseName) AS "
    "DiagnoseName "
    "FROM PatientDiagnose WHERE BookingID = ? GROUP BY BookingID) pd ON pd.BookingID = b.BookingID "
    "LEFT JOIN (SELECT BookingID, SUM(paid) AS Tpaid, SUM(DiscountAmount) AS TDiscount FROM "
    "Receipt "
    "WHERE BookingID = ? AND COALESCE(IsCancel, 0) = 0 GROUP BY BookingID) r "
    "ON r.BookingID = b.BookingID "
    "WHERE tr.BookingID = ? AND COALESCE(tr.Isfill, 0) = 1 AND COALESCE(tr.TestValue, '') <> '' "
    "ORDER BY g.GroupSNo, tr.ItemOrder";

const char* const kViewReport =
    "SELECT * FROM rpttestresult WHERE BookingID = ? ORDER BY GroupSNo, ItemOrder";

struct Target
{
    QString label;
    std::unique_ptr<Database> db;
    QDate day;
    QDate monthFirst, monthLast;
    std::vector<int> visits; // visits with report lines
    // The server process that answers this connection, when it runs on
    // this machine (PostgreSQL); 0 for SQLite, which works in this thread.
    qint64 serverPid = 0;
    bool wallClock = false; // a server elsewhere: only the elapsed time is known
};

// The time a query costs is the processor time it takes: this thread's,
// and that of the server process that answers it. Unlike the elapsed time
// it does not grow when other programs share the processors.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The processor time of another process so far, in nanoseconds precision
// (the first field of /proc/PID/schedstat); -1 when it cannot be read.
double ProcessSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double ns =
        QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? ns * 1e-9 : -1;
}

double WorkSeconds(const Target& t)
{
    if (t.wallClock)
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return ThreadSeconds() + (t.serverPid ? ProcessSeconds(t.serverPid) : 0.0);
}

std::vector<std::unique_ptr<Target>> g_targets;
std::unique_ptr<QTemporaryDir> g_scratch;

// Reads every value of every row, as a screen filling a grid would.
qint64 Drain(const Database& db, const char* sql, const QVariantList& params)
{
    QSqlQuery q = db.Exec(QString::fromLatin1(sql), params);
    const int columns = q.record().count();
    qint64 rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

// The rows of a query, ordered by their first column and then by all of
// them, so that two queries that list the same rows in another order read
// alike.
std::vector<QVariantList> SortedRows(const Database& db, const char* sql,
                                     const QVariantList& params, QStringList* names)
{
    QSqlQuery q = db.Exec(QString::fromLatin1(sql), params);
    const QSqlRecord record = q.record();
    for (int c = 0; c < record.count(); ++c)
        *names << record.fieldName(c).toLower();
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < record.count(); ++c)
            row << q.value(c);
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), [](const QVariantList& a, const QVariantList& b) {
        for (int c = 0; c < a.size(); ++c) {
            const QPartialOrdering o = QVariant::compare(a[c], b[c]);
            if (o == QPartialOrdering::Less)
                return true;
            if (o == QPartialOrdering::Greater)
                return false;
        }
        return false;
    });
    return rows;
}

bool SameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    bool numberA = false, numberB = false;
    const double x = a.toDouble(&numberA), y = b.toDouble(&numberB);
    // Sums of money may differ in the last bits with the order of addition.
    if (numberA && numberB)
        return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
    return a.toString() == b.toString();
}

// Throws unless the two queries give the same rows with the same columns.
void CheckSameRows(const QString& what, const Database& db, const char* view,
                   const QVariantList& viewParams, const char* hand, const QVariantList& handParams)
{
    QStringList viewNames, handNames;
    const auto a = SortedRows(db, view, viewParams, &viewNames);
    const auto b = SortedRows(db, hand, handParams, &handNames);
    if (viewNames != handNames)
        throw DbError(
            QStringLiteral("%1: the stored and the hand-written query give other "
                           "columns (%2 | %3)")
                .arg(what, viewNames.join(QLatin1Char(',')), handNames.join(QLatin1Char(','))));
    if (a.size() != b.size())
        throw DbError(QStringLiteral("%1: %2 rows from the stored query, %3 by hand")
                          .arg(what)
                          .arg(a.size())
                          .arg(b.size()));
    for (size_t r = 0; r < a.size(); ++r)
        for (int c = 0; c < viewNames.size(); ++c)
            if (!SameValue(a[r][c], b[r][c]))
                throw DbError(QStringLiteral("%1: %2 of row %3 is %4 in the stored query, %5 "
                                             "by hand")
                                  .arg(what, viewNames[c], a[r][0].toString(), a[r][c].toString(),
                                       b[r][c].toString()));
}

void Prepare(Target& t)
{
    const QDate last = AsDate(LookupText(*t.db, QStringLiteral("SELECT MAX(Dated) FROM Booking")));
    if (!last.isValid())
        throw DbError(QStringLiteral("%1 holds no visits").arg(t.label));
    t.day = last.addDays(-7);
    t.monthLast = QDate(last.year(), last.month(), 1).addDays(-1);
    t.monthFirst = QDate(t.monthLast.year(), t.monthLast.month(), 1);
    QSqlQuery q =
        t.db->Exec(QStringLiteral("SELECT DISTINCT BookingID FROM TestResult WHERE BookingID IN "
                                  "(SELECT BookingID FROM Booking WHERE Dated BETWEEN ? AND ?) "
                                  "ORDER BY BookingID"),
                   {t.monthFirst, t.monthLast});
    std::vector<int> all;
    while (q.next())
        all.push_back(q.value(0).toInt());
    for (size_t i = 0; i < all.size(); i += std::max<size_t>(1, all.size() / 200))
        t.visits.push_back(all[i]);
    if (t.visits.empty())
        throw DbError(QStringLiteral("%1 holds no result lines").arg(t.label));
    if (t.db->engine() == Engine::Postgres) {
        // The server process of this connection, if it is one of this machine's.
        t.serverPid = LookupText(*t.db, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(t.serverPid));
        const bool local = comm.open(QIODevice::ReadOnly) &&
                           comm.readAll().trimmed() == "postgres" &&
                           ProcessSeconds(t.serverPid) >= 0;
        if (local) {
            // Parallel workers are processes of their own, whose time would
            // go uncounted: the one server process does all the work.
            t.db->Execute(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
        } else {
            t.serverPid = 0;
            t.wallClock = true;
        }
    }
}

void AddTarget(const QString& label, std::unique_ptr<Database> db)
{
    auto t = std::make_unique<Target>();
    t->label = label;
    for (const auto& other : g_targets)
        if (other->label == t->label)
            t->label += QStringLiteral("-2");
    t->db = std::move(db);
    Prepare(*t);
    g_targets.push_back(std::move(t));
}

void OpenTargets()
{
    QString why;
    const QString home = qEnvironmentVariable("ZEMLO_BENCH_HOME");
    if (!home.isEmpty()) {
        const InstallationConfig config = LoadInstallationConfig(ResolvePaths(home));
        auto db = Database::Open(config.database, &why);
        if (!db)
            throw DbError(
                QStringLiteral("Cannot open %1: %2").arg(config.database.Describe(), why));
        const QString label = EngineName(db->engine());
        AddTarget(label, std::move(db));
    }
    const QString pg = qEnvironmentVariable("ZEMLO_BENCH_PG");
    if (!pg.isEmpty()) {
        const auto config = DatabaseConfig::FromUrl(pg, &why);
        auto db = config ? Database::Open(*config, &why) : nullptr;
        if (!db)
            throw DbError(QStringLiteral("Cannot open %1: %2").arg(pg, why));
        AddTarget(QStringLiteral("postgres"), std::move(db));
    }
    if (!g_targets.empty())
        return;
    const int visits = qEnvironmentVariableIsSet("ZEMLO_BENCH_VISITS")
                           ? qEnvironmentVariableIntValue("ZEMLO_BENCH_VISITS")
                           : 50000;
    g_scratch = std::make_unique<QTemporaryDir>();
    DatabaseConfig config;
    config.sqlitePath = QDir(g_scratch->path()).filePath(QStringLiteral("Data.db"));
    auto db = Database::Open(config, &why, /*create=*/true);
    if (!db)
        throw DbError(why);
    std::fprintf(stderr, "Making a demo laboratory of %d visits for the run...\n", visits);
    db::NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("bench");
    db::CreateNewDatabase(*db, options);
    db::DemoOptions demo;
    demo.visits = visits;
    db::FillDemoData(*db, demo);
    AddTarget(QStringLiteral("sqlite"), std::move(db));
}

// The queries in the order of the table, each with its stored and its
// hand-written form.
const char* const kQueries[] = {"day dues", "month dues", "visit report"};

void Register(const Target* t, const QString& name, std::function<qint64()> run)
{
    benchmark::RegisterBenchmark(name.toStdString().c_str(),
                                 [t, run](benchmark::State& state) {
                                     qint64 rows = 0;
                                     for (auto _ : state) {
                                         const double start = WorkSeconds(*t);
                                         rows = run();
                                         state.SetIterationTime(WorkSeconds(*t) - start);
                                     }
                                     state.counters["rows"] = static_cast<double>(rows);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->ComputeStatistics("min", [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        });
}

void RegisterAll()
{
    for (const auto& owned : g_targets) {
        Target* t = owned.get();
        const Database& db = *t->db;
        const QString e = t->label;
        const QVariantList day = {t->day, t->day};
        const QVariantList month = {t->monthFirst, t->monthLast};
        CheckSameRows(e + QStringLiteral(" day dues"), db, kViewLedger, day, kHandLedger,
                      day + day);
        CheckSameRows(e + QStringLiteral(" month dues"), db, kViewLedger, month, kHandLedger,
                      month + month);
        const int visit = t->visits.front();
        CheckSameRows(e + QStringLiteral(" visit report"), db, kViewReport, {visit}, kHandReport,
                      {visit, visit, visit});

        Register(t, e + QStringLiteral("/day dues/view"),
                 [&db, day] { return Drain(db, kViewLedger, day); });
        Register(t, e + QStringLiteral("/day dues/hand"),
                 [&db, day] { return Drain(db, kHandLedger, day + day); });
        Register(t, e + QStringLiteral("/month dues/view"),
                 [&db, month] { return Drain(db, kViewLedger, month); });
        Register(t, e + QStringLiteral("/month dues/hand"),
                 [&db, month] { return Drain(db, kHandLedger, month + month); });
        auto next = std::make_shared<size_t>(0);
        Register(t, e + QStringLiteral("/visit report/view"), [t, &db, next] {
            const int visit = t->visits[(*next)++ % t->visits.size()];
            return Drain(db, kViewReport, {visit});
        });
        auto nextHand = std::make_shared<size_t>(0);
        Register(t, e + QStringLiteral("/visit report/hand"), [t, &db, nextHand] {
            const int visit = t->visits[(*nextHand)++ % t->visits.size()];
            return Drain(db, kHandReport, {visit, visit, visit});
        });
    }
}

// The console report, then a table of each query's best time, stored and
// by hand, and their ratio, one group of columns per engine.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // One run, or the best of the repetitions.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool best = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (single || best)
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nBest run in ms of processor time (this program's and its server's; "
                    "* elapsed time,\nthe server runs elsewhere): the stored query, the "
                    "hand-written one, their ratio\n");
        std::string header = "                  ";
        for (const auto& t : g_targets) {
            char group[64];
            std::snprintf(group, sizeof group, " | %-10.10s   view   hand  ratio",
                          (t->label + (t->wallClock ? QStringLiteral("*") : QString()))
                              .toLatin1()
                              .constData());
            header += group;
        }
        std::printf("%s\n", header.c_str());
        for (const char* query : kQueries) {
            std::printf("%-18s", query);
            for (const auto& t : g_targets) {
                const std::string base = t->label.toStdString() + "/" + query;
                const auto view = m_times.find(base + "/view");
                const auto hand = m_times.find(base + "/hand");
                if (view == m_times.end() || hand == m_times.end() || hand->second <= 0) {
                    std::printf(" | %10s %6s %6s %6s", "", "-", "-", "-");
                    continue;
                }
                std::printf(" | %10s %6.1f %6.1f %6.2f", "", view->second, hand->second,
                            view->second / hand->second);
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Ten repetitions unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=10";
    if (std::none_of(args.begin(), args.end(), [](const char* a) {
            return std::strncmp(a, "--benchmark_repetitions", 23) == 0;
        }))
        args.push_back(repetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    try {
        OpenTargets();
        for (const auto& t : g_targets)
            std::fprintf(stderr, "%s: day %s, month %s to %s, %zu visits for the report\n",
                         t->label.toLocal8Bit().constData(),
                         t->day.toString(Qt::ISODate).toLatin1().constData(),
                         t->monthFirst.toString(Qt::ISODate).toLatin1().constData(),
                         t->monthLast.toString(Qt::ISODate).toLatin1().constData(),
                         t->visits.size());
        RegisterAll();
    } catch (const DbError& e) {
        std::fprintf(stderr, "zemlo_bench_queries: %s\n",
                     e.description().toLocal8Bit().constData());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_targets.clear();
    return 0;
}
