// `zemlo book`: visits from JSON Lines, several processes booking into one
// laboratory at once, and a process killed in the middle of its work.
#include "DataAccess.h"
#include "InstallationConfig.h"
#include "Money.h"
#include "NewDatabase.h"
#include "SqlText.h"
#include "TestDatabase.h"
#include "Zemlo.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace zemlo;
using test::Zemlo;

namespace {

// Each test gets a fresh installation in a temporary home on one engine, seeded with two tests
// (CBC at rate 150, LFT at 200.5), doctor D001 and centre C01, which the JSON lines below refer to
// by code. Only PostgreSQL gets a database of its own, created in SetUp and dropped in TearDown.
class ZemloBook : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QString url;
        if (GetParam() == Engine::Postgres) {
            m_pg = test::CreatePgDatabase();
            url = m_pg.Describe();
        }
        db::NewDatabaseOptions options;
        options.adminPassword = QStringLiteral("pw");
        QString error;
        ASSERT_TRUE(db::InitInstallation(m_home.path(), url, options, &error))
            << error.toStdString();
        auto lab = Open();
        // The rates set the fifth printed field the tests expect: CBC plus LFT is 350.5, printed
        // as 351, and LFT alone is 200.5, printed as 201.
        lab->Execute(
            QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestInitial, Rate, "
                           "CompID, ReportDays, TestType, GroupID) VALUES "
                           "(1, 'CBC', 'Blood count', 'HB', 150, 1, 1, 1, 1), "
                           "(2, 'LFT', 'Liver function', 'LF', 200.5, 2, 2, 1, 1)"));
        // Doctor 7 is reached from the JSON by its code D001, not its id; D999 in the refusal test
        // has no row and so is unknown.
        lab->Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor) VALUES "
                                    "(7, 'D001', 'DR. SEN')"));
        // One value per component: CompID 1 is CBC's and CompID 2 is LFT's, so a visit naming D001
        // with both tests touches both rows.
        lab->Execute(QStringLiteral("INSERT INTO DoctorCategory (DoctorID, CompID, CompValue) "
                                    "VALUES (7, 1, 30), (7, 2, 40)"));
        // C01 is the only centre inserted here; lines naming it as "C01" or "c01" are booked,
        // while "NOWHERE" is refused with the screen's own message.
        lab->Execute(
            QStringLiteral("INSERT INTO Centre (CentreCode, CentreName, Centretype, "
                           "CounterType, CounterStart) VALUES ('C01', 'North', 1, 'D', 1)"));
    }
    void TearDown() override { test::DropPgDatabase(m_pg.name); }

    std::unique_ptr<Database> Open()
    {
        QString error;
        // The database is the one InitInstallation wrote into the home's configuration. Each call
        // opens a new connection, which the tests use as a second workstation beside the `zemlo`
        // process.
        auto db =
            Database::Open(LoadInstallationConfig(ResolvePaths(m_home.path())).database, &error);
        EXPECT_TRUE(db) << error.toStdString();
        return db;
    }

    // `count` visits, alternately at LAB and C01, in a file.
    QString VisitsFile(const QString& name, int count)
    {
        const QString path = m_home.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Even lines go to LAB and odd lines to C01, so four lines give LAB, C01, LAB, C01. Every
        // line lists CBC and LFT, so each booked visit should have exactly two items.
        for (int i = 0; i < count; ++i)
            f.write(QStringLiteral("{\"centre\":\"%1\",\"patient\":\"PATIENT %2\",\"doctor\":"
                                   "\"D001\",\"tests\":[\"CBC\",\"LFT\"]}\n")
                        .arg(i % 2 ? QStringLiteral("C01") : QStringLiteral("LAB"))
                        .arg(i)
                        .toUtf8());
        return path;
    }

    // Visits missing one of the rows a booked visit always has.
    qint64 IncompleteVisits(Database& db)
    {
        // A visit counts once if it lacks any BookingItem, PatientTest or Work row, or has other
        // than two items. A visit with one test therefore counts even when it is whole.
        return NzNumber(LookupText(
            db, QStringLiteral(
                    "SELECT COUNT(*) FROM Booking b WHERE "
                    "NOT EXISTS (SELECT 1 FROM BookingItem i WHERE i.BookingID = b.BookingID) OR "
                    "NOT EXISTS (SELECT 1 FROM PatientTest p WHERE p.BookingID = b.BookingID) OR "
                    "NOT EXISTS (SELECT 1 FROM Work w WHERE w.BookingID = b.BookingID) OR "
                    "(SELECT COUNT(*) FROM BookingItem i WHERE i.BookingID = b.BookingID) <> 2")));
    }

    QTemporaryDir m_home;
    DatabaseConfig m_pg;
};

TEST_P(ZemloBook, BooksGoodLinesAndNamesTheBadOnes)
{
    const QByteArray input =
        "{\"date\":\"2026-12-13\",\"centre\":\"LAB\",\"prefix\":\"Mr.\",\"patient\":\"RAVI "
        "KUMAR\",\"sex\":\"M\",\"age_years\":34,\"age_months\":0,\"age_days\":0,\"doctor\":"
        "\"D001\",\"tests\":[\"CBC\",\"LFT\"],\"mobile\":\"9800000000\",\"email\":\"\","
        "\"record_no\":\"\",\"cr_no\":\"\",\"sample\":\"\",\"sample_by\":\"\",\"charges\":0}\n"
        "{\"patient\":\"NO TESTS\",\"tests\":[]}\n"
        "not json\n"
        "\n"
        "{\"patient\":\"X\",\"tests\":[\"ZZZ\"]}\n"
        "{\"patient\":\"X\",\"tests\":[\"CBC\"],\"doctor\":\"D999\"}\n"
        "{\"patient\":\"X\",\"tests\":[\"CBC\",\"cbc\"]}\n"
        "{\"patient\":\"X\",\"tests\":[\"CBC\"],\"age_years\":\"ten\"}\n"
        "{\"patient\":\"X\",\"tests\":[\"CBC\"],\"colour\":\"red\"}\n"
        "{\"patient\":\"X\",\"tests\":[\"CBC\"],\"centre\":\"NOWHERE\"}\n"
        "{\"tests\":[\"CBC\"]}\n"
        "{\"patient\":\"ASHA\",\"tests\":[\"LFT\"],\"centre\":\"c01\",\"date\":\"2026-12-13\"}\n";
    const test::ZemloRun run =
        Zemlo({QStringLiteral("book"), QStringLiteral("--home"), m_home.path()}, input);
    // Exit status 1 reports that some lines were refused, yet the good lines are still booked and
    // printed.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QByteArray("1\t1\t1\t1\t351\t125.20\n12\t2\t2\t1\t201\t0.00\n"));
    // Trimming the final newline first makes the split yield one entry per refused line, with no
    // empty entry at the end.
    const QList<QByteArray> errors = run.err.trimmed().split('\n');
    const QList<QByteArray> expected = {
        "<stdin>:2: \"tests\" must list at least one test code",
        "<stdin>:3: not JSON: illegal value",
        "<stdin>:5: unknown test code \"ZZZ\"",
        "<stdin>:6: unknown doctor code \"D999\"",
        "<stdin>:7: test \"cbc\" is listed twice",
        "<stdin>:8: \"age_years\" must be a whole number from 0 to 150",
        "<stdin>:9: unknown field \"colour\"",
        "<stdin>:10: Center Code Not In The List.",
        "<stdin>:11: \"patient\" is missing",
    };
    EXPECT_EQ(errors, expected) << run.err.toStdString();
    auto db = Open();
    EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT COUNT(*) FROM Booking")), QStringLiteral("2"));
    // ASHA lists LFT only, so her visit has one item and is the single one this count reports.
    EXPECT_EQ(IncompleteVisits(*db), 1) << "ASHA has one test";
}

// Every field is held to the rule the booking screen holds it to; the line
// is named by its file and number, and the good line is booked as read.
TEST_P(ZemloBook, RefusesWhatTheScreenRefusesNamingFileAndLine)
{
    // Case k lands on line k of the file. Refusals are matched by prefix, so the date reason can
    // stop before its upper bound. The long patient is 61 characters (six runs of 0–9 plus a 0)
    // and the mobile is 21.
    const struct
    {
        const char* line;
        const char* reason; // nullptr: booked
    } cases[] = {
        {R"({"patient":"X","tests":["CBC"],"age_years":1.9})",
         R"("age_years" must be a whole number from 0 to 150)"},
        {R"({"patient":"X","tests":["CBC"],"age_years":1e19})",
         R"("age_years" must be a whole number from 0 to 150)"},
        {R"({"patient":"X","tests":["CBC"],"age_months":12})",
         R"("age_months" must be a whole number from 0 to 11)"},
        {R"({"patient":"X","tests":["CBC"],"cr_no":1e19})",
         R"("cr_no" must be a whole number from 1 to 2147483647)"},
        {R"({"patient":"X","tests":["CBC"],"cr_no":"12a"})",
         R"("cr_no" must be a whole number from 1 to 2147483647)"},
        {R"({"patient":"X","tests":["CBC"],"date":"9999-12-31"})",
         "\"date\" must be a day written YYYY-MM-DD from 1980-01-01 to "},
        {R"({"patient":"X","tests":["CBC"],"charges":12.345})",
         R"("charges" must be an amount from 0 to 1000000000 with at most two decimals)"},
        {R"({"patient":"X","tests":["CBC"],"charges":1e300})",
         R"("charges" must be an amount from 0 to 1000000000 with at most two decimals)"},
        {R"({"patient":"X","tests":["CBC"],"sex":"X"})", R"("sex" must be "M" or "F")"},
        {R"({"patient":"A\u0007B","tests":["CBC"]})",
         R"("patient" must not hold control characters)"},
        {R"({"patient":"A\nB","tests":["CBC"]})", R"("patient" must not hold control characters)"},
        {"{\"patient\":\""
         "0123456789012345678901234567890123456789012345678901234567890"
         "\",\"tests\":[\"CBC\"]}",
         R"("patient" is longer than 60 characters)"},
        {R"({"patient":"X","tests":["CBC"],"mobile":"012345678901234567890"})",
         R"("mobile" is longer than 20 characters)"},
        {R"({"patient":"X","tests":["CBC", 5]})", R"("tests" must be a text)"},
        {R"({"patient":"ASHA","tests":["CBC"],"sex":"f","cr_no":"42","charges":10.5})", nullptr},
        // Two decimals as written, though a hundredfold is not whole in binary.
        {R"({"patient":"BINA","tests":["CBC"],"sex":"F","charges":134235103.48})", nullptr},
    };
    // Sixteen lines: fourteen carry a reason and are refused, and the last two (ASHA and BINA) are
    // booked.
    QByteArray input;
    for (const auto& c : cases)
        input += QByteArray(c.line) + '\n';
    const QString file = m_home.filePath(QStringLiteral("visits.jsonl"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(input);
    f.close();
    // ASHA came before, under CR No 42: a typed CR No names a stored patient.
    Open()->Execute(QStringLiteral("INSERT INTO Booking (BookingID, Patient, Sex, CRNo) VALUES "
                                   "(9000, 'ASHA', 'F', 42)"));
    // The file is passed as an argument, so each message begins with its path where the first test
    // shows "<stdin>".
    const test::ZemloRun run =
        Zemlo({QStringLiteral("book"), QStringLiteral("--home"), m_home.path(), file});
    EXPECT_EQ(run.exitCode, 1);
    const QList<QByteArray> errors = run.err.trimmed().split('\n');
    // `line` counts every case, while `refused` indexes `errors`, so messages must come in input
    // order and only for refused lines.
    int line = 0, refused = 0;
    for (const auto& c : cases) {
        ++line;
        if (!c.reason)
            continue;
        const QByteArray expected =
            file.toUtf8() + ':' + QByteArray::number(line) + ": " + c.reason;
        EXPECT_TRUE(errors.value(refused).startsWith(expected))
            << c.line << "\n  got: " << errors.value(refused).toStdString();
        ++refused;
    }
    // Exactly fourteen messages: none for the booked lines and none repeated.
    EXPECT_EQ(errors.size(), refused) << run.err.toStdString();
    // Booked as read: the CR No given as text, the sex in capitals and,
    // with no prefix given, the first prefix of that sex.
    auto db = Open();
    QSqlQuery q = db->Exec(QStringLiteral("SELECT Patient, Sex, Prefix, CRNo, CollCharges FROM "
                                          "Booking WHERE BookingID <> 9000 ORDER BY BookingID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "ASHA");
    EXPECT_EQ(q.value(1).toString(), "F");
    EXPECT_EQ(q.value(2).toString(), "Mrs.");
    EXPECT_EQ(q.value(3).toLongLong(), 42);
    // 10.5 is exact in binary, so comparing as a double is exact here.
    EXPECT_EQ(q.value(4).toDouble(), 10.5);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "BINA");
    // 134235103.48 times one hundred is not whole as a double, so the amount is read through Money
    // and compared as text with its two decimals.
    EXPECT_EQ(Money::FromVariant(q.value(4)).ToString(), "134235103.48");
    EXPECT_FALSE(q.next());
}

// --database names the laboratory's database without an installation.
TEST_P(ZemloBook, BooksIntoTheDatabaseNamed)
{
    // The installation's own database settings give the value for --database: a description on
    // PostgreSQL, the file path on SQLite.
    const DatabaseConfig config = LoadInstallationConfig(ResolvePaths(m_home.path())).database;
    const QString url = GetParam() == Engine::Postgres ? config.Describe() : config.sqlitePath;
    const test::ZemloRun run = Zemlo({QStringLiteral("book"), QStringLiteral("--database"), url},
                                     "{\"patient\":\"ASHA\",\"tests\":[\"LFT\"]}\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A lone line booked into a fresh database is numbered 1, and its LFT total of 200.5 prints as
    // 201.
    EXPECT_EQ(run.out, QByteArray("1\t1\t1\t1\t201\t0.00\n"));
}

// Four workstations booking at once never share a number.
TEST_P(ZemloBook, FourProcessesBookDistinctNumbers)
{
    // All four processes read the same 250-line file, so 1000 visits are booked with the same
    // patients four times over, and every number must still be distinct.
    constexpr int kProcesses = 4, kVisits = 250;
    {
        // Two tubes a visit: two sample ids, drawn in each visit's save.
        auto db = Open();
        // CBC and LFT get different containers, so each visit draws two sample numbers: 2 × 4 ×
        // 250 = 2000 distinct SampleNo below.
        db->Execute(QStringLiteral("UPDATE Test SET Container = CASE TestCode WHEN 'CBC' THEN "
                                   "'EDTA' ELSE 'Plain' END"));
    }
    const QString input = VisitsFile(QStringLiteral("visits.jsonl"), kVisits);
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < kProcesses; ++i) {
        auto p = std::make_unique<QProcess>();
        // Each process reads the whole file from its start and then sees end of input.
        p->setStandardInputFile(input);
        p->start(QStringLiteral(ZEMLO_CLI),
                 {QStringLiteral("book"), QStringLiteral("--home"), m_home.path()});
        runs.push_back(std::move(p));
    }
    QSet<QByteArray> ids;
    int printed = 0;
    for (auto& p : runs) {
        // Up to ten minutes per process, read in turn.
        ASSERT_TRUE(p->waitForFinished(600000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            ++printed;
            // The second printed field is the BookingID, the value the kill test looks up. 1000
            // printed lines must give 1000 different ids.
            ids.insert(line.split('\t').value(1));
        }
    }
    EXPECT_EQ(printed, kProcesses * kVisits);
    EXPECT_EQ(ids.size(), kProcesses * kVisits);

    auto db = Open();
    EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT COUNT(DISTINCT BookingID) FROM Booking")),
              QString::number(kProcesses * kVisits));
    // No registration number is shared within a day, even across processes booking at the same
    // time.
    EXPECT_EQ(
        LookupText(*db, QStringLiteral("SELECT COUNT(*) FROM (SELECT Dated, RegNo FROM "
                                       "Booking GROUP BY Dated, RegNo HAVING COUNT(*) > 1) d")),
        QStringLiteral("0"));
    // Booking codes are unique per day and centre; the visits alternate between LAB and C01, so
    // both centres' counters are used at once.
    EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT COUNT(*) FROM (SELECT Dated, CentreCode, "
                                             "BookingCode FROM Booking GROUP BY Dated, CentreCode, "
                                             "BookingCode HAVING COUNT(*) > 1) d")),
              QStringLiteral("0"));
    EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT COUNT(DISTINCT CRNo) FROM Booking")),
              QString::number(kProcesses * kVisits));
    // With 1000 visits, a highest RegNo of 1000 is what the test expects if numbers run from 1
    // with none skipped.
    EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT MAX(RegNo) FROM Booking")),
              QString::number(kProcesses * kVisits));
    EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT COUNT(DISTINCT SampleNo) FROM VisitSample "
                                             "WHERE BookingID IN (SELECT BookingID FROM Booking)")),
              QString::number(2 * kProcesses * kVisits));
    EXPECT_EQ(IncompleteVisits(*db), 0);
}

// Visits share a commit only while more lines are waiting: a line read
// from a pipe that then falls silent is committed and printed at once,
// and the laboratory's write lock is not held while the writer thinks.
TEST_P(ZemloBook, ALineFromAQuietPipeIsStoredAtOnce)
{
    QProcess book;
    // Standard input stays open after the first line, so the process cannot tell whether more
    // lines will come.
    book.start(QStringLiteral(ZEMLO_CLI),
               {QStringLiteral("book"), QStringLiteral("--home"), m_home.path()});
    ASSERT_TRUE(book.waitForStarted(30000));
    book.write("{\"patient\":\"FIRST\",\"tests\":[\"CBC\"]}\n");
    QByteArray printed;
    // Reads until a whole line is printed, giving up after 60 seconds with no output.
    while (!printed.contains('\n') && book.waitForReadyRead(60000))
        printed += book.readAllStandardOutput();
    EXPECT_TRUE(printed.startsWith("1\t")) << book.readAllStandardError().toStdString();
    {
        // A separate connection already sees the first visit while `zemlo` still waits on its
        // input.
        auto other = Open();
        EXPECT_EQ(LookupText(*other, QStringLiteral("SELECT COUNT(*) FROM Booking")),
                  QStringLiteral("1"));
        Transaction tx(*other); // the write lock is free
        tx.Commit();
    }
    book.write("{\"patient\":\"SECOND\",\"tests\":[\"CBC\"]}\n");
    // Closing the channel ends the input, so the process books SECOND and exits.
    book.closeWriteChannel();
    ASSERT_TRUE(book.waitForFinished(60000));
    EXPECT_EQ(book.exitCode(), 0) << book.readAllStandardError().toStdString();
    auto db = Open();
    EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT COUNT(*) FROM Booking")), QStringLiteral("2"));
}

// A process killed in the middle of its work leaves whole visits only.
TEST_P(ZemloBook, AKilledProcessLeavesNoHalfVisit)
{
    // 20000 lines make sure the run is still busy when it is killed.
    const QString input = VisitsFile(QStringLiteral("many.jsonl"), 20000);
    QProcess book;
    book.setStandardInputFile(input);
    book.start(QStringLiteral(ZEMLO_CLI),
               {QStringLiteral("book"), QStringLiteral("--home"), m_home.path()});
    QByteArray printed;
    // Thirty printed lines mean at least thirty committed visits before the kill.
    while (printed.count('\n') < 30 && book.waitForReadyRead(60000))
        printed += book.readAllStandardOutput();
    ASSERT_GE(printed.count('\n'), 30) << book.readAllStandardError().toStdString();
    // Still running 300 ms later, so the kill really lands mid-run.
    ASSERT_FALSE(book.waitForFinished(300));
    book.kill(); // SIGKILL
    ASSERT_TRUE(book.waitForFinished(60000));
    // Output written before the kill but not yet read.
    printed += book.readAllStandardOutput();

    auto db = Open();
    const qint64 visits = NzNumber(LookupText(*db, QStringLiteral("SELECT COUNT(*) FROM Booking")));
    // A line is printed once its visit is committed; the visits of the
    // batch being printed when the kill came may not all be printed yet.
    EXPECT_GE(visits, printed.count('\n'));
    // The slack of 200 is the most one unprinted batch is allowed to hold.
    EXPECT_LE(visits, printed.count('\n') + 200) << "more than one batch stored unprinted";
    EXPECT_LT(visits, 20000) << "the run ended before the kill";
    // Cutting at the last newline drops any partial line after it, so `split('\n').last()` is the
    // last complete line, and its second field is its BookingID.
    const QByteArray lastPrinted =
        printed.left(printed.lastIndexOf('\n')).split('\n').last().split('\t').value(1);
    EXPECT_EQ(LookupText(*db, QStringLiteral("SELECT COUNT(*) FROM Booking WHERE BookingID = ?"),
                         {lastPrinted.toLongLong()}),
              QStringLiteral("1"))
        << "a printed visit is not stored";
    EXPECT_EQ(IncompleteVisits(*db), 0);
    if (GetParam() == Engine::Sqlite) {
        EXPECT_EQ(LookupText(*db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
}

} // namespace

// One run of every test per engine from TestEngines, with names from EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, ZemloBook, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);
