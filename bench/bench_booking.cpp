// How much a visit's save costs through the booking rules, beside the same
// rows written by hand: a 10-test visit saved by Booking::Save (numbers
// drawn inside, checks, pricing totals, doctor's cut, PatientTest, Work)
// against one transaction of statements prepared once that draw the same
// numbers and write the same Booking, BookingItem, PatientTest and Work
// rows. At the end a table gives, per laboratory size and engine, the
// median time of each and their ratio (the rules' time over the
// hand-written one).
//
// Which databases:
//   ZEMLO_BENCH_VISITS  the sizes, visits already stored before the run,
//                       comma-separated (default "10000"; "10000,1000000"
//                       for both). Each size is a demo laboratory made once
//                       and kept under the build folder (bench-cache/), so
//                       a large one is filled only on the first run.
//   ZEMLO_BENCH_PG or ZEMLO_TEST_PG
//                       a PostgreSQL server (postgresql://user@host:port/db)
//                       on which the same laboratories are made as
//                       databases zemlo_bench_booking_<visits>.
// Times are elapsed time: a save waits for the disk, and on a machine shared
// with other work the disk's waits swing from one second to the next. So the
// two saves run in alternating pairs (which goes first alternates too), each
// timed on its own, and the medians over all pairs are compared: both met
// the same disk. ZEMLO_BENCH_PAIRS sets the number of pairs (default 400);
// Google Benchmark's own options (--benchmark_filter=...) apply.
#include "Booking.h"
#include "DataAccess.h"
#include "DemoData.h"
#include "NewDatabase.h"
#include "Schema.h"
#include "SqlText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>

using namespace zemlo;

namespace {

struct Lab
{
    QString label; // "sqlite 10000"
    std::unique_ptr<Database> db;
    qint64 serverPid = 0; // the PostgreSQL backend, when it runs on this machine
    Session session;
    frontdesk::BookingEntry entry; // 10 priced tests, a doctor
};

std::vector<std::unique_ptr<Lab>> g_labs;

// Processor time of this thread so far, in seconds.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Processor time of another process so far (the first field of
// /proc/PID/schedstat); -1 when it cannot be read.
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

bool HasDemoData(Database& db, int visits)
{
    if (!db.TableExists(QStringLiteral("Booking")))
        return false;
    return NzNumber(LookupText(db, QStringLiteral("SELECT COUNT(*) FROM Booking"))) >= visits;
}

void Fill(Database& db, int visits)
{
    std::fprintf(stderr, "Making a demo laboratory of %d visits (kept for later runs)...\n",
                 visits);
    db::NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("bench");
    db::CreateNewDatabase(db, options);
    db::DemoOptions demo;
    demo.visits = visits;
    demo.progress = [](qint64 done, qint64 total) {
        std::fprintf(stderr, "\r%lld of %lld", static_cast<long long>(done),
                     static_cast<long long>(total));
    };
    db::FillDemoData(db, demo);
    std::fprintf(stderr, "\n");
}

std::unique_ptr<Database> SqliteLab(int visits)
{
    const QDir cache(QStringLiteral(ZEMLO_BENCH_CACHE));
    cache.mkpath(QStringLiteral("."));
    DatabaseConfig config;
    config.sqlitePath = cache.filePath(QStringLiteral("booking-%1.db").arg(visits));
    QString why;
    auto db = Database::Open(config, &why, /*create=*/true);
    if (!db)
        throw DbError(why);
    if (!HasDemoData(*db, visits)) {
        db.reset();
        QFile::remove(config.sqlitePath);
        db = Database::Open(config, &why, true);
        if (!db)
            throw DbError(why);
        Fill(*db, visits);
    }
    return db;
}

std::unique_ptr<Database> PostgresLab(const QString& url, int visits)
{
    QString why;
    std::optional<DatabaseConfig> server = DatabaseConfig::FromUrl(url, &why);
    if (!server)
        throw DbError(why);
    const QString name = QStringLiteral("zemlo_bench_booking_%1").arg(visits);
    {
        auto admin = Database::Open(*server, &why);
        if (!admin)
            throw DbError(why);
        if (!admin->Exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name})
                 .next())
            admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    DatabaseConfig config = *server;
    config.name = name;
    auto db = Database::Open(config, &why);
    if (!db)
        throw DbError(why);
    if (!HasDemoData(*db, visits)) {
        if (db->TableExists(QStringLiteral("Booking"))) {
            // Half made by an interrupted run: start again.
            db.reset();
            auto admin = Database::Open(*server, &why);
            admin->Execute(QStringLiteral("DROP DATABASE %1").arg(name));
            admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(name));
            db = Database::Open(config, &why);
            if (!db)
                throw DbError(why);
        }
        Fill(*db, visits);
    }
    return db;
}

// The visits earlier runs saved are taken away again, so that every run
// starts from the demo laboratory as made: its visits are numbered from 1.
void ForgetBenchVisits(Database& db, int visits)
{
    Transaction tx(db);
    for (const char* table : {"Booking", "BookingItem", "PatientTest", "Work", "Log"})
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE BookingID > ?").arg(QLatin1String(table)),
                   {visits});
    tx.Commit();
}

void AddLab(const QString& label, std::unique_ptr<Database> db)
{
    auto lab = std::make_unique<Lab>();
    lab->label = label;
    lab->db = std::move(db);
    lab->session.UserCode = QStringLiteral("Admin");
    if (lab->db->engine() == Engine::Postgres) {
        const qint64 pid =
            LookupText(*lab->db, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        if (ProcessSeconds(pid) >= 0)
            lab->serverPid = pid;
    }
    // The laboratory's settings as a new one has them.
    QSqlQuery s = lab->db->Exec(QStringLiteral("SELECT FldName, FldValue FROM MasterList"));
    while (s.next())
        lab->session.Settings.Set(s.value(0).toString(), s.value(1).toInt());
    s.finish();

    // A visit of ten tests for a doctor with commission classes.
    frontdesk::Booking booking(*lab->db, lab->session);
    booking.Refresh();
    frontdesk::BookingEntry& e = booking.entry();
    e.patient = QStringLiteral("BENCH PATIENT");
    QSqlQuery d = lab->db->Exec(QStringLiteral(
        "SELECT DoctorID, DoctorCode, Doctor FROM Doctor WHERE DoctorID IN (SELECT DoctorID FROM "
        "DoctorCategory) ORDER BY DoctorID"));
    if (d.next()) {
        e.doctorId = d.value(0).toLongLong();
        e.doctorCode = d.value(1).toString();
        e.doctor = d.value(2).toString();
    }
    d.finish();
    QSqlQuery t = lab->db->Exec(QStringLiteral("SELECT TestCode FROM Test WHERE TestType = 1 "
                                               "ORDER BY TestID"));
    QStringList codes;
    while (t.next() && codes.size() < 10)
        codes << t.value(0).toString();
    t.finish();
    for (const QString& code : codes)
        booking.EnterTestCode(e.rows.size(), code);
    if (e.rows.size() != 10)
        throw DbError(QStringLiteral("%1: the demo catalogue has fewer than ten tests").arg(label));
    booking.ValidateGrid();
    lab->entry = e;
    g_labs.push_back(std::move(lab));
}

void OpenLabs()
{
    QList<int> sizes;
    const QString wanted = qEnvironmentVariable("ZEMLO_BENCH_VISITS", QStringLiteral("10000"));
    for (const QString& s : wanted.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << s.trimmed().toInt();
    QString pg = qEnvironmentVariable("ZEMLO_BENCH_PG");
    if (pg.isEmpty())
        pg = qEnvironmentVariable("ZEMLO_TEST_PG");
    for (int visits : sizes) {
        auto sqlite = SqliteLab(visits);
        ForgetBenchVisits(*sqlite, visits);
        AddLab(QStringLiteral("sqlite %1").arg(visits), std::move(sqlite));
        if (!pg.isEmpty()) {
            auto postgres = PostgresLab(pg, visits);
            ForgetBenchVisits(*postgres, visits);
            AddLab(QStringLiteral("postgres %1").arg(visits), std::move(postgres));
        }
    }
}

// The save written by hand: every statement prepared once, the same
// numbers drawn under the same locks, the same rows.
class HandSave
{
public:
    explicit HandSave(Lab& lab) : m_lab(lab)
    {
        const QSqlDatabase h = lab.db->handle();
        auto prepare = [&](QSqlQuery& q, const char* sql) {
            q = QSqlQuery(h);
            if (!q.prepare(QLatin1String(sql)))
                throw DbError(q.lastError().text());
        };
        prepare(m_counter, "UPDATE CounterProfile SET CounterValue = CounterValue + 1 WHERE "
                           "UPPER(CounterName) = 'BOOKINGID' RETURNING CounterValue - 1");
        if (lab.db->engine() == Engine::Postgres)
            prepare(m_lock, "SELECT pg_advisory_xact_lock(1, 1)");
        prepare(m_regNo, "SELECT MAX(RegNo) FROM Booking WHERE Dated >= ? AND Dated < ?");
        prepare(m_centreNo, "SELECT MAX(BookingCode) FROM Booking WHERE UPPER(CentreCode) = 'LAB' "
                            "AND Dated >= ? AND Dated < ?");
        prepare(m_crNo, "SELECT MAX(CRNo) FROM Booking WHERE CRNo > ? AND CRNo < ?");
        prepare(m_booking,
                "INSERT INTO Booking (Ccode, BookingID, BookingCode, Dated, Prefix, Patient, Sex, "
                "CareOf, AgeDay, AgeMonth, AgeYear, DoctorCode, Doctor, DoctorID, Sample, "
                "SampleBy, CentreCode, Amount, Remark, RegNo, Diagnose, BookingType, CRNo, "
                "CollCharges, Add1, Add2, Mob, Email, PatientType, DrCut, DrAccView) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?)");
        prepare(m_item, "INSERT INTO BookingItem (BookingID, BookingCode, ItemOrder, TestID, "
                        "TestCode, DelivaryDate, Rate, OutsourceLabID, IsOk, IsPrinted) VALUES "
                        "(?, ?, ?, ?, ?, ?, ?, ?, 0, 0)");
        prepare(m_patientTest,
                "INSERT INTO PatientTest (BookingID, Tests, TestsInitial) VALUES (?, ?, ?)");
        prepare(m_work, "INSERT INTO Work (BookingID, Booking) VALUES (?, ?)");
    }

    void Save()
    {
        Database& db = *m_lab.db;
        const frontdesk::BookingEntry& e = m_lab.entry;
        const QDate day = QDate::currentDate();
        const QVariant from = db.Bindable(day), to = db.Bindable(day.addDays(1));
        const qint64 crFirst = day.year() * 100000LL;
        Transaction tx(db);
        if (db.engine() == Engine::Postgres)
            Run(m_lock);
        const qint64 id = One(m_counter);
        m_regNo.addBindValue(from);
        m_regNo.addBindValue(to);
        const qint64 regNo = One(m_regNo) + 1;
        m_centreNo.addBindValue(from);
        m_centreNo.addBindValue(to);
        const qint64 centreNo = One(m_centreNo) + 1;
        m_crNo.addBindValue(crFirst);
        m_crNo.addBindValue(crFirst + 100000);
        const qint64 highest = One(m_crNo);
        const qint64 crNo = crFirst + (highest <= 0 ? 1 : highest % 100000 + 1);
        const QVariantList booking{m_lab.session.CompanyCode,
                                   id,
                                   centreNo,
                                   from,
                                   e.prefix,
                                   e.patient,
                                   e.sex,
                                   QString(""),
                                   0,
                                   0,
                                   0,
                                   e.doctorCode,
                                   e.doctor,
                                   e.doctorId,
                                   QString(""),
                                   QString(""),
                                   QStringLiteral("LAB"),
                                   1000.0,
                                   QString(""),
                                   regNo,
                                   QString(""),
                                   QString(""),
                                   crNo,
                                   0.0,
                                   QString(""),
                                   QString(""),
                                   QString(""),
                                   QString(""),
                                   QStringLiteral("Referred"),
                                   100.0,
                                   1};
        for (const QVariant& v : booking)
            m_booking.addBindValue(v);
        Run(m_booking);
        int order = 0;
        QStringList codes;
        for (const frontdesk::BookingRow& r : e.rows) {
            for (const QVariant& v :
                 {QVariant(id), QVariant(centreNo), QVariant(++order), QVariant(r.testId),
                  QVariant(r.testCode), db.Bindable(day), frontdesk::RateValue(r.rate).ToVariant(),
                  QVariant(QMetaType(QMetaType::LongLong))})
                m_item.addBindValue(v);
            Run(m_item);
            codes << r.testCode;
        }
        m_patientTest.addBindValue(id);
        m_patientTest.addBindValue(codes.join(QLatin1Char(',')));
        m_patientTest.addBindValue(codes.join(QLatin1Char(',')));
        Run(m_patientTest);
        m_work.addBindValue(id);
        m_work.addBindValue(m_lab.session.UserCode);
        Run(m_work);
        tx.Commit();
    }

private:
    static void Run(QSqlQuery& q)
    {
        if (!q.exec())
            throw DbError(q.lastError().text());
    }
    static qint64 One(QSqlQuery& q)
    {
        Run(q);
        const qint64 v = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        return v;
    }

    Lab& m_lab;
    QSqlQuery m_counter, m_lock, m_regNo, m_centreNo, m_crNo, m_booking, m_item, m_patientTest,
        m_work;
};

struct Medians
{
    double rules = 0; // ms of elapsed time
    double hand = 0;
    double rulesWork = 0; // ms of processor time, this program's and its server's
    double handWork = 0;
};
std::map<std::string, Medians> g_medians;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void RegisterAll()
{
    const int pairs = qEnvironmentVariableIsSet("ZEMLO_BENCH_PAIRS")
                          ? qEnvironmentVariableIntValue("ZEMLO_BENCH_PAIRS")
                          : 400;
    for (const auto& owned : g_labs) {
        Lab* lab = owned.get();
        const std::string name = lab->label.toStdString();
        benchmark::RegisterBenchmark(
            (name + "/rules and hand").c_str(),
            [lab, name](benchmark::State& state) {
                frontdesk::Booking booking(*lab->db, lab->session);
                booking.Refresh();
                HandSave hand(*lab);
                auto rules = [&] {
                    booking.Clear();
                    booking.entry() = lab->entry;
                    booking.entry().dated = QDate::currentDate();
                    return booking.Save().saved;
                };
                using Clock = std::chrono::steady_clock;
                auto work = [lab] {
                    return ThreadSeconds() +
                           (lab->serverPid ? ProcessSeconds(lab->serverPid) : 0.0);
                };
                std::vector<double> rulesTimes, handTimes, rulesWork, handWork;
                bool rulesFirst = true;
                for (auto _ : state) {
                    for (int turn = 0; turn < 2; ++turn) {
                        const auto start = Clock::now();
                        const double startWork = work();
                        const bool rulesTurn = rulesFirst == (turn == 0);
                        if (rulesTurn) {
                            if (!rules())
                                state.SkipWithError("the rules refused the visit");
                        } else {
                            hand.Save();
                        }
                        const double elapsed =
                            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                        const double used = (work() - startWork) * 1000.0;
                        (rulesTurn ? rulesTimes : handTimes).push_back(elapsed);
                        (rulesTurn ? rulesWork : handWork).push_back(used);
                    }
                    rulesFirst = !rulesFirst;
                }
                const Medians m{Median(rulesTimes), Median(handTimes), Median(rulesWork),
                                Median(handWork)};
                g_medians[name] = m;
                state.counters["rules_ms"] = m.rules;
                state.counters["hand_ms"] = m.hand;
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(pairs);
    }
}

// The console report, then the median time of each save and their ratio.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nA 10-test visit saved, median of the alternating pairs, in ms: elapsed "
                    "time, and processor\ntime of this program and (local PostgreSQL) its "
                    "server\n");
        std::printf("%-18s %8s %8s %6s | %8s %8s %6s\n", "laboratory", "rules", "hand", "ratio",
                    "rules", "hand", "ratio");
        for (const auto& lab : g_labs) {
            const auto m = g_medians.find(lab->label.toStdString());
            if (m == g_medians.end() || m->second.hand <= 0 || m->second.handWork <= 0)
                continue;
            const Medians& v = m->second;
            std::printf("%-18s %8.3f %8.3f %6.2f | %8.3f %8.3f %6.2f\n", m->first.c_str(), v.rules,
                        v.hand, v.rules / v.hand, v.rulesWork, v.handWork,
                        v.rulesWork / v.handWork);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        OpenLabs();
        RegisterAll();
    } catch (const DbError& e) {
        std::fprintf(stderr, "zemlo_bench_booking: %s\n",
                     e.description().toLocal8Bit().constData());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_labs.clear();
    return 0;
}
