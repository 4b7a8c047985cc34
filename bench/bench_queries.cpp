// How fast the stored queries answer the questions the screens ask most:
// the dues of one day's and one month's visits (rptPatientLedger), and one
// visit's report lines (rpttestresult). Each is timed beside the best query
// we can write by hand for the same rows and columns, and the ratio of the
// two is printed at the end.
//
// Which databases:
//   ZEMLO_BENCH_HOME    an installation home with demo data (its zemlo.ini
//                       names SQLite or PostgreSQL), e.g. after
//                       `zemlo init --home H ...; zemlo demo --home H --visits 1000000`
//   ZEMLO_BENCH_PG      a PostgreSQL database with demo data, as well
//   with neither, a SQLite laboratory of ZEMLO_BENCH_VISITS visits
//   (default 50000) is made in a temporary folder for the run.
// Google Benchmark's own options (--benchmark_filter=..., ...) apply.
#include "DataAccess.h"
#include "DemoData.h"
#include "InstallationConfig.h"
#include "NewDatabase.h"
#include "Paths.h"
#include "SqlText.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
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
};

std::vector<std::unique_ptr<Target>> g_targets;
std::unique_ptr<QTemporaryDir> g_scratch;

// Reads every value of every row, as a screen filling a grid would.
qint64 Drain(const Database& db, const char* sql, const QVariantList& params)
{
    QSqlQuery q = db.Exec(QString::fromLatin1(sql), params);
    qint64 rows = 0;
    while (q.next()) {
        const int columns = q.record().count();
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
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
}

void AddTarget(const QString& label, std::unique_ptr<Database> db)
{
    auto t = std::make_unique<Target>();
    t->label = label;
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

void Register(const QString& name, std::function<qint64()> run)
{
    benchmark::RegisterBenchmark(name.toStdString().c_str(), [run](benchmark::State& state) {
        qint64 rows = 0;
        for (auto _ : state)
            rows = run();
        state.counters["rows"] = static_cast<double>(rows);
    })->Unit(benchmark::kMillisecond);
}

void RegisterAll()
{
    for (const auto& owned : g_targets) {
        Target* t = owned.get();
        const Database& db = *t->db;
        const QString e = t->label;
        Register(e + QStringLiteral("/day dues/view"), [t, &db] {
            return Drain(db, kViewLedger, {t->day, t->day});
        });
        Register(e + QStringLiteral("/day dues/hand"), [t, &db] {
            return Drain(db, kHandLedger, {t->day, t->day, t->day, t->day});
        });
        Register(e + QStringLiteral("/month dues/view"), [t, &db] {
            return Drain(db, kViewLedger, {t->monthFirst, t->monthLast});
        });
        Register(e + QStringLiteral("/month dues/hand"), [t, &db] {
            return Drain(db, kHandLedger,
                         {t->monthFirst, t->monthLast, t->monthFirst, t->monthLast});
        });
        auto next = std::make_shared<size_t>(0);
        Register(e + QStringLiteral("/visit report/view"), [t, &db, next] {
            const int visit = t->visits[(*next)++ % t->visits.size()];
            return Drain(db, kViewReport, {visit});
        });
        auto nextHand = std::make_shared<size_t>(0);
        Register(e + QStringLiteral("/visit report/hand"), [t, &db, nextHand] {
            const int visit = t->visits[(*nextHand)++ % t->visits.size()];
            return Drain(db, kHandReport, {visit, visit, visit});
        });
    }
}

// The console report, then each view's time over its hand-written twin.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-34s %12s %12s %8s\n", "query", "view ms", "hand ms", "ratio");
        for (const auto& [name, time] : m_times) {
            const std::string suffix = "/view";
            if (name.size() < suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string base = name.substr(0, name.size() - suffix.size());
            const auto hand = m_times.find(base + "/hand");
            if (hand == m_times.end() || hand->second <= 0)
                continue;
            std::printf("%-34s %12.3f %12.3f %8.2f\n", base.c_str(), time, hand->second,
                        time / hand->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        OpenTargets();
    } catch (const DbError& e) {
        std::fprintf(stderr, "zemlo_bench_queries: %s\n",
                     e.description().toLocal8Bit().constData());
        return 1;
    }
    for (const auto& t : g_targets)
        std::fprintf(stderr, "%s: day %s, month %s to %s, %zu visits for the report\n",
                     t->label.toLocal8Bit().constData(),
                     t->day.toString(Qt::ISODate).toLatin1().constData(),
                     t->monthFirst.toString(Qt::ISODate).toLatin1().constData(),
                     t->monthLast.toString(Qt::ISODate).toLatin1().constData(), t->visits.size());
    RegisterAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_targets.clear();
    return 0;
}
