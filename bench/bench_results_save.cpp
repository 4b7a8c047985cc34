// How much the result save costs beside the least a program could do: a
// visit of 30 result lines saved through PatientResults::Save (entry
// checks, one transaction, the rows of the tests shown replaced, the tests
// marked done, remark and diagnosis written) against the same rows written
// by hand with statements prepared once, in one transaction. The target is
// a ratio of at most 1.5 on each engine.
//
// Which databases: a SQLite laboratory made in a temporary folder with
// ZEMLO_BENCH_VISITS demo visits (default 5000) for the run, and, when
// ZEMLO_BENCH_PG names an empty PostgreSQL database, the same there.
// Google Benchmark's options apply; each side runs --benchmark_repetitions
// times (5 unless given); rounds alternate the two ways of saving, and
// the best round of each counts.
#include "DemoData.h"
#include "NewDatabase.h"
#include "Prompter.h"
#include "Session.h"
#include "VisitResults.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>

using namespace zemlo;
using namespace zemlo::results;

namespace {

constexpr int kTests = 3;
constexpr int kLinesPerTest = 10;
constexpr qint64 kFirstTestId = 900001;

struct Target
{
    QString label;
    std::unique_ptr<Database> db;
    Session session;
    VisitResults visit;
    double bestSave = 0, bestHand = 0; // seconds per save
};

std::vector<std::unique_ptr<Target>> g_targets;
std::unique_ptr<QTemporaryDir> g_scratch;

// Three tests of ten parameters each and a visit that books them.
void AddBenchVisit(Target& t)
{
    Database& db = *t.db;
    Transaction tx(db);
    for (int k = 0; k < kTests; ++k) {
        const qint64 id = kFirstTestId + k;
        db.Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestType, "
                                  "PrintRefValue, PrintSeprate) VALUES (?, ?, ?, 1, 'No', 'No')"),
                   {id, QStringLiteral("BENCH%1").arg(k), QStringLiteral("Bench test %1").arg(k)});
        for (int i = 1; i <= kLinesPerTest; ++i)
            db.Execute(QStringLiteral("INSERT INTO TestItem (TestID, ItemOrder, ISN, Item, Unit, "
                                      "NormalDefault, Formula) VALUES (?, ?, ?, ?, 'g/dl', "
                                      "'12-16', ?)"),
                       {id, i, QStringLiteral("P%1%2").arg(k).arg(i),
                        QStringLiteral("Parameter %1.%2").arg(k).arg(i),
                        QStringLiteral("P%1%2").arg(k).arg(i)});
    }
    QSqlQuery q = db.Exec(QStringLiteral("SELECT COALESCE(MAX(BookingID), 0) + 1 FROM Booking"));
    q.next();
    const qint64 booking = q.value(0).toLongLong();
    q.finish();
    db.Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, Patient, Sex, "
                              "AgeYear, RegNo, Remark) VALUES (?, ?, ?, 'BENCH', 'Male', 40, ?, "
                              "'')"),
               {booking, booking, db.Bindable(QDate::currentDate()), booking});
    for (int k = 0; k < kTests; ++k)
        db.Execute(
            QStringLiteral("INSERT INTO BookingItem (BookingID, BookingCode, ItemOrder, "
                           "TestID, TestCode, IsOk, IsPrinted) VALUES (?, ?, ?, ?, ?, 0, 0)"),
            {booking, booking, k + 1, kFirstTestId + k, QStringLiteral("BENCH%1").arg(k)});
    db.Execute(QStringLiteral("INSERT INTO Work (BookingID, Booking) VALUES (?, 'Admin')"),
               {booking});
    tx.Commit();
    t.session.UserCode = QStringLiteral("Admin");
    std::optional<VisitResults> v = PatientResults::Load(db, t.session.Settings, booking);
    if (!v || v->lines.size() != kTests * kLinesPerTest)
        throw DbError(QStringLiteral("%1: the bench visit did not load").arg(t.label));
    t.visit = *v;
}

void MakeLab(Target& t, int visits)
{
    db::NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("bench");
    db::CreateNewDatabase(*t.db, options);
    db::DemoOptions demo;
    demo.visits = visits;
    std::fprintf(stderr, "Making a %s laboratory of %d demo visits...\n", qPrintable(t.label),
                 visits);
    db::FillDemoData(*t.db, demo);
    AddBenchVisit(t);
}

// The values of one save: every line changed from the last save.
void Enter(VisitResults& v, int round)
{
    for (size_t i = 0; i < v.lines.size(); ++i)
        v.lines[i].value = QString::number(10 + (round + static_cast<int>(i)) % 2);
}

QSqlQuery Prepared(const Database& db, const QString& sql)
{
    QSqlQuery q(db.handle());
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    return q;
}

void Run(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw DbError(q.lastError().text());
}

// The same rows with statements prepared once: the remove, 30 inserts, the
// three tests marked, the remark and the diagnosis.
class ByHand
{
public:
    explicit ByHand(const Database& db)
        : m_remove(Prepared(db, QStringLiteral("DELETE FROM TestResult WHERE BookingID = ?"))),
          m_insert(Prepared(
              db, QStringLiteral("INSERT INTO TestResult (BookingID, BookingCode, RegNo, Dated, "
                                 "ItemOrder, TestID, ISN, Item, TestValue, TestValueDesc, Unit, "
                                 "Normal, Result, Isfill, formula, TestValueDuplicate, RefValue, "
                                 "TestProfileTestID, PrintSeprate, PrintRefValue) VALUES (?, ?, "
                                 "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))),
          m_done(Prepared(db, QStringLiteral("UPDATE BookingItem SET IsOk = 1 WHERE BookingID = ? "
                                             "AND TestID = ?"))),
          m_remark(
              Prepared(db, QStringLiteral("UPDATE Booking SET Remark = ? WHERE BookingID = ?"))),
          m_diagnosis(
              Prepared(db, QStringLiteral("DELETE FROM PatientDiagnose WHERE BookingID = ?")))
    {
    }
    void Save(Database& db, const VisitResults& v)
    {
        const QVariant dated = db.Bindable(v.dated);
        const QVariant none;
        Transaction tx(db);
        Run(m_remove, {v.bookingId});
        int order = 0;
        for (const ResultLine& l : v.lines)
            Run(m_insert, {v.bookingId,
                           v.bookingCode,
                           v.regNo,
                           dated,
                           ++order,
                           l.testId,
                           l.isn,
                           l.item,
                           l.value,
                           none,
                           l.unit,
                           l.normal,
                           none,
                           1,
                           l.formula,
                           none,
                           none,
                           none,
                           QStringLiteral("No"),
                           QStringLiteral("No")});
        for (int k = 0; k < kTests; ++k)
            Run(m_done, {v.bookingId, kFirstTestId + k});
        Run(m_remark, {v.remark, v.bookingId});
        Run(m_diagnosis, {v.bookingId});
        tx.Commit();
    }

private:
    QSqlQuery m_remove, m_insert, m_done, m_remark, m_diagnosis;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each round saves the visit both ways, one after the other, so that both
// meet the same load of a shared machine; the best round of each counts.
void SaveBothWays(benchmark::State& state, Target* t)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    ByHand hand(*t->db);
    int round = 0;
    double bestSave = 1e9, bestHand = 1e9;
    for (auto _ : state) {
        VisitResults v = t->visit;
        Enter(v, round++);
        auto start = std::chrono::steady_clock::now();
        if (!PatientResults::Save(*t->db, prompter, t->session, v).saved)
            state.SkipWithError(qPrintable(prompter.texts().join(QLatin1Char('|'))));
        bestSave = std::min(bestSave, Seconds(start));
        start = std::chrono::steady_clock::now();
        hand.Save(*t->db, v);
        bestHand = std::min(bestHand, Seconds(start));
    }
    t->bestSave = t->bestSave == 0 ? bestSave : std::min(t->bestSave, bestSave);
    t->bestHand = t->bestHand == 0 ? bestHand : std::min(t->bestHand, bestHand);
}

void OpenTargets()
{
    QString why;
    const int visits = qEnvironmentVariableIsSet("ZEMLO_BENCH_VISITS")
                           ? qEnvironmentVariableIntValue("ZEMLO_BENCH_VISITS")
                           : 5000;
    g_scratch = std::make_unique<QTemporaryDir>();
    DatabaseConfig config;
    config.sqlitePath = QDir(g_scratch->path()).filePath(QStringLiteral("Data.db"));
    auto sqlite = std::make_unique<Target>();
    sqlite->label = QStringLiteral("sqlite");
    sqlite->db = Database::Open(config, &why, /*create=*/true);
    if (!sqlite->db)
        throw DbError(why);
    MakeLab(*sqlite, visits);
    g_targets.push_back(std::move(sqlite));

    const QString pg = qEnvironmentVariable("ZEMLO_BENCH_PG");
    if (pg.isEmpty())
        return;
    const auto pgConfig = DatabaseConfig::FromUrl(pg, &why);
    auto postgres = std::make_unique<Target>();
    postgres->label = QStringLiteral("postgres");
    postgres->db = pgConfig ? Database::Open(*pgConfig, &why) : nullptr;
    if (!postgres->db)
        throw DbError(QStringLiteral("Cannot open %1: %2").arg(pg, why));
    if (!postgres->db->Tables().isEmpty())
        throw DbError(QStringLiteral("%1 is not empty: name an empty database").arg(pg));
    MakeLab(*postgres, visits);
    g_targets.push_back(std::move(postgres));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    bool given = false;
    for (char* a : args)
        given = given || std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    if (!given)
        args.push_back(repetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    try {
        OpenTargets();
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    for (const auto& t : g_targets) {
        benchmark::RegisterBenchmark(("save and by hand/" + t->label).toStdString().c_str(),
                                     SaveBothWays, t.get())
            ->UseRealTime()
            ->Iterations(100);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nA 30-line visit, best save of all runs (wall clock):\n\n");
    std::printf("| engine | save | by hand | ratio |\n|---|---|---|---|\n");
    for (const auto& t : g_targets)
        std::printf("| %s | %.2f ms | %.2f ms | %.2f |\n", qPrintable(t->label), t->bestSave * 1e3,
                    t->bestHand * 1e3, t->bestSave / t->bestHand);
    std::fflush(stdout);
    // The connections go before the application object does.
    g_targets.clear();
    g_scratch.reset();
    return 0;
}
