// `zemlo results import`: a file with a bad row saves the others, names
// the bad one with its line, and exits with 1; values are marked and
// calculated lines worked out as result entry would; a process killed in
// the middle of a long file leaves every visit's results whole.
#include "InstallationConfig.h"
#include "NewDatabase.h"
#include "NewLab.h"
#include "Paths.h"
#include "ResultsFixture.h"
#include "Zemlo.h"

#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>

using namespace zemlo;
using test::Table;
using test::Zemlo;

namespace {

// Fixture for each import test, run once per engine from TestEngines. Every test builds its own
// installation in a temporary home, so no state is shared between tests or engines.
class ResultsImport : public testing::TestWithParam<Engine>
{
protected:
    // Runs after every test on either engine. Only the Postgres branch of a test fills m_pg,
    // through CreatePgDatabase. An ASSERT that returns early still reaches this drop.
    void TearDown() override { test::DropPgDatabase(m_pg.name); }
    // Filled inside the test body rather than in SetUp, because only the Postgres runs create a
    // database that must be dropped afterwards.
    DatabaseConfig m_pg;
};

// Writes text into the temporary home under name and returns the full path, which the tests pass
// to the CLI. A failed open is only an EXPECT, so the path is still returned and the import
// reports its own error. The QFile closes when the function returns, so the bytes are on disk
// before the CLI reads them.
QString WriteFile(const QTemporaryDir& dir, const char* name, const char* text)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The text goes out as raw bytes up to the terminating NUL. Escapes such as \a and CRLF line
    // ends therefore reach the file unchanged.
    f.write(text);
    return path;
}

// Runs sql and turns every column of each row into a string. Expectations can then be written as
// text literals, for example IsOk as "1" and a COUNT(*) as "9", on both engines.
Table Rows(Database& db, const QString& sql)
{
    Table rows;
    for (QSqlQuery q = db.Exec(sql); q.next();) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c).toString();
        rows.push_back(row);
    }
    return rows;
}

TEST_P(ResultsImport, SavesTheGoodRowsAndNamesTheBadOnes)
{
    QTemporaryDir home;
    QString url, error;
    // A Postgres run gets a fresh database, whose description becomes the url given to
    // InitInstallation.
    if (GetParam() == Engine::Postgres) {
        m_pg = test::CreatePgDatabase();
        url = m_pg.Describe();
    }
    db::NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("pw");
    ASSERT_TRUE(db::InitInstallation(home.path(), url, options, &error)) << error.toStdString();
    auto db = Database::Open(LoadInstallationConfig(ResolvePaths(home.path())).database, &error);
    ASSERT_TRUE(db) << error.toStdString();
    // Supplies visit 1 with the booked tests 10, 20, 30 and 40 and the parameter lines that the
    // expectations below name.
    test::MakeResultsLab(*db);

    const QString results = WriteFile(home, "results.csv",
                                      "booking_id,test_code,parameter,value\n"
                                      "1,CBC,Haemoglobin,18.5\n"
                                      "1,cbc,tlc,9000\n"
                                      "1,LIPID,TC,250\n"
                                      "1,LIPID,HDL,\"50\"\n"
                                      "1,CBC,Nonsense,5\n"
                                      "9,CBC,Haemoglobin,12\n"
                                      "1,TSH,TSH,3\n"
                                      "1,LIPID,HDL,\"5\a0\"\n");
    const QStringList args = {QStringLiteral("results"), QStringLiteral("import"),
                              QStringLiteral("--home"), home.path(), results};
    auto run = Zemlo(args);
    // A file with any failed row exits with 1, even though the good rows are saved.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.out, "5 results saved for 1 visits; 3 rows failed\n");
    const QString err = QString::fromUtf8(run.err);
    // Each error reads FILE:LINE: message, where FILE is the path exactly as given on the command
    // line.
    EXPECT_TRUE(err.contains(results + QStringLiteral(":6: test has no parameter \"Nonsense\"")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(results + QStringLiteral(":7: no visit with booking_id 9")))
        << err.toStdString();
    // A control character would store text that prints like a number.
    EXPECT_TRUE(err.contains(results + QStringLiteral(":9: a value holding a control character")))
        << err.toStdString();

    // Marked against the patient's range, the ratio worked out, the tests
    // that received values completed.
    const QString values = QStringLiteral(
        "SELECT Item, TestValue FROM TestResult WHERE BookingID = 1 AND TestValue IS NOT NULL "
        "ORDER BY ItemOrder");
    // Lines absent from the file still appear with their defaults: Platelets Adequate, and Sugar
    // Nil with its comment line under test 20. The ratio 5 is 250/50, worked out from TC and HDL.
    // TC 250 and Haemoglobin 18.5 carry the out-of-range star.
    const Table expected = {{"Haemoglobin", "*18.5"},
                            {"TLC", "9000"},
                            {"Platelets", "Adequate"},
                            {"Sugar", "Nil"},
                            {"", "(Comment)"},
                            {"Total Cholesterol", "*250"},
                            {"HDL", "50"},
                            {"TC:HDL Ratio", "5"},
                            {"TSH", "3"}}; // outsourced, and imported all the same
    EXPECT_EQ(Rows(*db, values), expected);
    // Tests 10, 30 and 40 received values and are complete. URINE (20) got none from the file, so
    // its IsOk stays 0 even though its default lines are stored.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT TestID, IsOk FROM BookingItem ORDER BY TestID")),
              (Table{{"10", "1"}, {"20", "0"}, {"30", "1"}, {"40", "1"}}));
    // Work records "import" as who entered the visit's results.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT TestResult FROM Work")), (Table{{"import"}}));

    // The same file again leaves one copy (the ratio stored is the one its
    // formula gives: nothing to say); a visit by date and number.
    run = Zemlo(args);
    // The second run fails on the same three rows and still exits 1. The values table must equal
    // expected exactly, so the good rows were replaced, not added a second time.
    EXPECT_EQ(run.exitCode, 1);
    // The stored ratio 5 already equals 250/50, so no contradiction warning is printed this time.
    EXPECT_FALSE(run.err.contains("formula gives")) << run.err.toStdString();
    EXPECT_EQ(Rows(*db, values), expected);
    const QString byDate = WriteFile(home, "bydate.csv",
                                     "date,reg_no,test_code,parameter,value\r\n"
                                     "2026-12-01,1,URINE,Sugar,Trace\r\n"
                                     "2026-12-02,1,URINE,Sugar,Nil\r\n");
    run = Zemlo({QStringLiteral("results"), QStringLiteral("import"), QStringLiteral("--home"),
                 home.path(), byDate});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(":3: no visit with reg_no 1 on 2026-12-02"))
        << run.err.toStdString();
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT TestValue FROM TestResult WHERE Item = 'Sugar'")),
              (Table{{"Trace"}}));

    // A file that cannot be read.
    run = Zemlo({QStringLiteral("results"), QStringLiteral("import"), QStringLiteral("--home"),
                 home.path(), QStringLiteral("missing.csv")});
    // An unreadable file is reported with the "zemlo results:" prefix and the name as given, and
    // the run exits with 1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("zemlo results: cannot read missing.csv"))
        << run.err.toStdString();
}

// Warnings read FILE:LINE like errors and name the row they are about: a
// value that a stray comma made text, a calculated value given that its
// formula contradicts (the value given is kept); an unclosed quote names the
// line it opened on.
TEST_P(ResultsImport, WarningsNameTheirLineAndAGivenCalculationIsKept)
{
    QTemporaryDir home;
    QString url, error;
    if (GetParam() == Engine::Postgres) {
        m_pg = test::CreatePgDatabase();
        url = m_pg.Describe();
    }
    db::NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("pw");
    ASSERT_TRUE(db::InitInstallation(home.path(), url, options, &error)) << error.toStdString();
    auto db = Database::Open(LoadInstallationConfig(ResolvePaths(home.path())).database, &error);
    ASSERT_TRUE(db) << error.toStdString();
    test::MakeResultsLab(*db);

    const QString results = WriteFile(home, "results.csv",
                                      "booking_id,test_code,parameter,value\n"
                                      "1,LIPID,TC:HDL Ratio,4.8\n"
                                      "1,CBC,TLC,\"1,2\"\n"
                                      "1,LIPID,HDL,50\n"
                                      "1,LIPID,TC,250\n");
    auto run = Zemlo({QStringLiteral("results"), QStringLiteral("import"), QStringLiteral("--home"),
                      home.path(), results});
    // Warnings alone do not fail the import, so the exit code is 0.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The whole of stderr is compared, so these two warnings must be the only output, in file
    // order.
    EXPECT_EQ(QString::fromUtf8(run.err),
              results +
                  QStringLiteral(":2: \"TC:HDL Ratio\" is 4.8 but its formula gives 5; "
                                 "4.8 is kept\n") +
                  results + QStringLiteral(":3: \"1,2\" is not a number\n"));
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT Item, TestValue FROM TestResult WHERE Item IN "
                                       "('TLC', 'TC:HDL Ratio') ORDER BY Item")),
              (Table{{"TC:HDL Ratio", "4.8"}, {"TLC", "1,2"}}));

    const QString open = WriteFile(home, "open.csv",
                                   "booking_id,test_code,parameter,value\n"
                                   "1,CBC,TLC,9000\n"
                                   "1,CBC,Haemoglobin,\"13\n"
                                   "1,CBC,Platelets,Adequate\n");
    run = Zemlo({QStringLiteral("results"), QStringLiteral("import"), QStringLiteral("--home"),
                 home.path(), open});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(run.err),
              open + QStringLiteral(":3: a quoted field is not closed\n"));
}

// The README's example, on a laboratory made with the starter catalogue:
// parameters named by their short names (HB is the haemoglobin line's ISN;
// its formula code is the analyser's HGB), a profile's member by its code.
TEST_P(ResultsImport, TheReadmeExampleWorksOnTheStarterCatalogue)
{
    QTemporaryDir home;
    // The password file "-" makes init read the admin password from stdin; the "pw\n" below
    // supplies it.
    QStringList init{QStringLiteral("init"),
                     QStringLiteral("--home"),
                     home.path(),
                     QStringLiteral("--admin-password-file"),
                     QStringLiteral("-"),
                     QStringLiteral("--starter-catalogue")};
    if (GetParam() == Engine::Postgres) {
        m_pg = test::CreatePgDatabase();
        init << QStringLiteral("--database") << m_pg.Describe();
    }
    auto run = Zemlo(init, "pw\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // book reads one JSON visit per stdin line. Its stdout is tab-separated, and the booking id is
    // the second field, which the next line takes.
    run = Zemlo({QStringLiteral("book"), QStringLiteral("--home"), home.path()},
                R"({"patient":"RAVI KUMAR","sex":"M","age_years":34,"tests":["CBC","LIPID"]})"
                "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString bookingId = QString::fromUtf8(run.out).split(QLatin1Char('\t')).value(1);
    // The README's 1042 is swapped for the real booking id. HB is a parameter's short name (ISN),
    // not its display name.
    const QString file = WriteFile(home, "results.csv",
                                   QStringLiteral("booking_id,test_code,parameter,value\n"
                                                  "1042,CBC,HB,13.2\n"
                                                  "1042,LIPID,HDL,48\n")
                                       .replace(QStringLiteral("1042"), bookingId)
                                       .toUtf8()
                                       .constData());
    run = Zemlo({QStringLiteral("results"), QStringLiteral("import"), QStringLiteral("--home"),
                 home.path(), file});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // With no failed rows, the summary ends after the visit count and the exit code is 0.
    EXPECT_EQ(run.out, "2 results saved for 1 visits\n");
    QString error;
    auto db = Database::Open(LoadInstallationConfig(ResolvePaths(home.path())).database, &error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT ISN, TestValue FROM TestResult WHERE ISN IN "
                                       "('HB', 'HDL') ORDER BY ISN")),
              (Table{{"HB", "13.2"}, {"HDL", "48"}}));

    // The differential's total keeps its catalogue "100" on screen but is
    // printed only once the whole differential is in and adds up.
    const auto total = [&] {
        return Rows(*db, QStringLiteral("SELECT TestValue, Isfill FROM TestResult WHERE "
                                        "formula = 'N+L+E+M+B=100'"));
    };
    EXPECT_EQ(total(), (Table{{"100", "0"}})); // a CBC without its differential
    // Each call rewrites dlc.csv. WriteOnly truncates the file, so the earlier rows are not
    // imported again.
    const auto import = [&](const char* rows) {
        QString text =
            QStringLiteral("booking_id,test_code,parameter,value\n") + QString::fromLatin1(rows);
        text.replace(QStringLiteral("1042"), bookingId);
        return Zemlo({QStringLiteral("results"), QStringLiteral("import"), QStringLiteral("--home"),
                      home.path(), WriteFile(home, "dlc.csv", text.toUtf8().constData())});
    };
    // N 60 plus L 30 gives 90, and the differential is still incomplete, so the total stays
    // unprinted.
    run = import("1042,CBC,N,60\n1042,CBC,L,30\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(total(), (Table{{"100", "0"}})); // a part of it
    // With E 4, M 5 and B 1 the parts sum to 60+30+4+5+1 = 100, so the total becomes printed.
    run = import("1042,CBC,E,4\n1042,CBC,M,5\n1042,CBC,B,1\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(total(), (Table{{"100", "1"}}));
    // Completing the differential across two imports still leaves exactly one report row for its
    // total.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT COUNT(*) FROM rpttestresult WHERE "
                                       "Item = 'Total (Differential Count)'")),
              (Table{{"1"}}));
}

// A visit whose save the database refuses fails alone, even among the
// visits that share its commit: on PostgreSQL the refused statement must
// not take the visits after it down with it.
TEST_P(ResultsImport, AVisitTheDatabaseRefusesFailsAloneInItsBatch)
{
    QTemporaryDir home;
    QStringList init{QStringLiteral("init"),
                     QStringLiteral("--home"),
                     home.path(),
                     QStringLiteral("--admin-password-file"),
                     QStringLiteral("-"),
                     QStringLiteral("--starter-catalogue")};
    if (GetParam() == Engine::Postgres) {
        m_pg = test::CreatePgDatabase();
        init << QStringLiteral("--database") << m_pg.Describe();
    }
    auto run = Zemlo(init, "pw\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Three visits are booked in one call. Their ids are read back in order at the ids query.
    run = Zemlo({QStringLiteral("book"), QStringLiteral("--home"), home.path()},
                "{\"patient\":\"A\",\"tests\":[\"CBC\"]}\n"
                "{\"patient\":\"B\",\"tests\":[\"CBC\"]}\n"
                "{\"patient\":\"C\",\"tests\":[\"CBC\"]}\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QString error;
    auto db = Database::Open(LoadInstallationConfig(ResolvePaths(home.path())).database, &error);
    ASSERT_TRUE(db) << error.toStdString();
    // The database itself refuses a haemoglobin of 666.
    if (GetParam() == Engine::Sqlite) {
        // SQLite needs one trigger per event. Each raises on any value ending in 666, so the save
        // of the second visit is refused by the database itself.
        for (const char* event : {"INSERT", "UPDATE"})
            db->Execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON TestResult WHEN "
                                       "NEW.TestValue LIKE '%666' BEGIN "
                                       "SELECT RAISE(ABORT, 'value refused'); END")
                            .arg(QLatin1String(event)));
    } else {
        // PostgreSQL needs a trigger function before the trigger that calls it. The exception
        // aborts the statement, which on PostgreSQL would poison the surrounding transaction.
        db->Execute(QStringLiteral(
            "CREATE FUNCTION refuse_666() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.TestValue LIKE '%666' THEN RAISE EXCEPTION 'value refused'; END IF; "
            "RETURN NEW; END $$"));
        db->Execute(QStringLiteral("CREATE TRIGGER refuse_666 BEFORE INSERT OR UPDATE ON "
                                   "TestResult FOR EACH ROW EXECUTE FUNCTION refuse_666()"));
    }
    const Table ids = Rows(*db, QStringLiteral("SELECT BookingID FROM Booking ORDER BY BookingID"));
    ASSERT_EQ(ids.size(), 3u);
    const QString file = WriteFile(home, "three.csv",
                                   QStringLiteral("booking_id,test_code,parameter,value\n"
                                                  "%1,CBC,HB,13.2\n%2,CBC,HB,666\n%3,CBC,HB,14.1\n")
                                       .arg(ids[0][0], ids[1][0], ids[2][0])
                                       .toUtf8()
                                       .constData());
    run = Zemlo({QStringLiteral("results"), QStringLiteral("import"), QStringLiteral("--home"),
                 home.path(), file});
    EXPECT_EQ(run.exitCode, 1);
    // The refused visit counts as one failed row. The other two visits each save their single
    // value.
    EXPECT_EQ(run.out, "2 results saved for 2 visits; 1 rows failed\n");
    EXPECT_TRUE(run.err.contains((file + QStringLiteral(":3: ")).toUtf8()))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("value refused")) << run.err.toStdString();
    // The visits committed alongside the refused one report no error.
    EXPECT_FALSE(run.err.contains(":2: ") || run.err.contains(":4: ")) << run.err.toStdString();
    // TestValue <> '' skips lines stored empty, so the refused visit shows no HB value at all.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT BookingID, TestValue FROM TestResult WHERE ISN = "
                                       "'HB' AND TestValue <> '' ORDER BY BookingID")),
              (Table{{ids[0][0], "13.2"}, {ids[2][0], "14.1"}}));
}

// Visits are committed a few hundred at a time: a kill in the middle of
// the file leaves each visit with all of its values or none.
TEST_P(ResultsImport, AKilledImportLeavesEveryVisitWhole)
{
    QTemporaryDir home;
    QStringList init{QStringLiteral("init"),
                     QStringLiteral("--home"),
                     home.path(),
                     QStringLiteral("--admin-password-file"),
                     QStringLiteral("-"),
                     QStringLiteral("--starter-catalogue")};
    if (GetParam() == Engine::Postgres) {
        m_pg = test::CreatePgDatabase();
        init << QStringLiteral("--database") << m_pg.Describe();
    }
    auto run = Zemlo(init, "pw\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 1500 visits with three values each make 4500 rows. That is long enough for the import to
    // still be running when the first visits appear.
    constexpr int kVisits = 1500;
    QByteArray visits;
    for (int i = 0; i < kVisits; ++i)
        visits += QStringLiteral("{\"patient\":\"P %1\",\"tests\":[\"CBC\"]}\n").arg(i).toUtf8();
    run = Zemlo({QStringLiteral("book"), QStringLiteral("--home"), home.path()}, visits);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QByteArray csv = "booking_id,test_code,parameter,value\n";
    for (const QByteArray& line : run.out.trimmed().split('\n')) {
        const QByteArray id = line.split('\t').value(1);
        // Each visit gets exactly three rows: HB, TLC and PCV. A stored visit must therefore hold
        // all 3 of them.
        csv += id + ",CBC,HB,13.2\n" + id + ",CBC,TLC,7000\n" + id + ",CBC,PCV,40\n";
    }
    const QString file = WriteFile(home, "many.csv", csv.constData());

    QString error;
    auto db = Database::Open(LoadInstallationConfig(ResolvePaths(home.path())).database, &error);
    ASSERT_TRUE(db) << error.toStdString();
    // Counts visits by how many non-empty HB, TLC and PCV values they hold. "COUNT(*) > 0" gives
    // visits with any value, and "COUNT(*) <> 3" gives visits holding only a part.
    const auto visitsWith = [&](const char* having) {
        return Rows(*db, QStringLiteral("SELECT COUNT(*) FROM (SELECT BookingID FROM TestResult "
                                        "WHERE ISN IN ('HB', 'TLC', 'PCV') AND TestValue <> '' "
                                        "GROUP BY BookingID HAVING %1) v")
                             .arg(QLatin1String(having)))
            .at(0)
            .at(0)
            .toInt();
    };
    // The CLI is started directly with QProcess rather than through Zemlo, so it can be killed
    // while it is still running.
    QProcess import;
    import.start(QStringLiteral(ZEMLO_CLI), {QStringLiteral("results"), QStringLiteral("import"),
                                             QStringLiteral("--home"), home.path(), file});
    ASSERT_TRUE(import.waitForStarted(30000));
    // Killed once the first visits are stored, while it works on the rest.
    while (import.state() == QProcess::Running && visitsWith("COUNT(*) > 0") == 0)
        QThread::msleep(5);
    import.kill(); // SIGKILL
    ASSERT_TRUE(import.waitForFinished(60000));
    // CrashExit shows the SIGKILL ended the process; a normal exit would mean the import finished
    // first.
    ASSERT_EQ(import.exitStatus(), QProcess::CrashExit) << "the import ended before the kill";

    const int stored = visitsWith("COUNT(*) > 0");
    EXPECT_GT(stored, 0);
    // Some but not all visits stored confirms the kill came in the middle of the file.
    EXPECT_LT(stored, kVisits) << "the import ended before the kill";
    // No visit holds one or two of its three values. Every visit is committed whole or not at all.
    EXPECT_EQ(visitsWith("COUNT(*) <> 3"), 0) << "a visit holds a part of its values";
    if (GetParam() == Engine::Sqlite) {
        // The SQLite file must pass its own integrity check after the process was killed
        // mid-write.
        EXPECT_EQ(Rows(*db, QStringLiteral("PRAGMA integrity_check")), (Table{{"ok"}}));
    }
}

// Each TEST_P above runs once per engine returned by TestEngines, and EngineParamName names each
// instance.
INSTANTIATE_TEST_SUITE_P(Engines, ResultsImport, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);

} // namespace
