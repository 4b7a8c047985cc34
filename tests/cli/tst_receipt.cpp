// `zemlo receipt`: receipts from JSON Lines through the receipt rules; two
// workstations taking money for the same visits at once never share a
// receipt number and never take more than a visit owes.
#include "InstallationConfig.h"
#include "NewDatabase.h"
#include "TestDatabase.h"
#include "Zemlo.h"

#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace zemlo;
using namespace zemlo::test;

namespace {

// Each test gets a fresh laboratory home made by InitInstallation, on SQLite or on a newly created
// PostgreSQL database, and an open connection to it in m_db.
class ReceiptCommand : public testing::TestWithParam<Engine>
{
protected:
    // For SQLite the url stays empty and the database is made inside the home; for PostgreSQL a
    // new empty database is created and its description passed. The connection is opened through
    // the home's configuration, as the command itself finds it, so the tests read what the command
    // wrote.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QString url;
        if (GetParam() == Engine::Postgres) {
            m_pg = CreatePgDatabase();
            url = m_pg.Describe();
        }
        db::NewDatabaseOptions options;
        options.adminPassword = QStringLiteral("pw");
        QString error;
        ASSERT_TRUE(db::InitInstallation(m_home.path(), url, options, &error))
            << error.toStdString();
        m_db = Database::Open(LoadInstallationConfig(ResolvePaths(m_home.path())).database, &error);
        ASSERT_TRUE(m_db) << error.toStdString();
    }
    void TearDown() override
    {
        // The connection is closed before the PostgreSQL database is dropped, so the drop does not
        // meet an open session.
        m_db.reset();
        DropPgDatabase(m_pg.name);
    }

    // Adds a visit that owes `amount`, with `id` used as its BookingID, BookingCode and RegNo,
    // dated today at the centre 'LAB'; receipts are checked against this amount.
    void Visit(qint64 id, double amount)
    {
        m_db->Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, RegNo, "
                                     "Patient, Amount, PatientType, CentreCode) VALUES (?, ?, ?, "
                                     "?, 'Asha Rani', ?, 'Referred', 'LAB')"),
                      {id, id, QDate::currentDate(), id, amount});
    }

    // The first column of every row as text, in the order the query returns them; an empty list
    // when there are no rows.
    QStringList Column(const QString& sql)
    {
        QStringList values;
        QSqlQuery q = m_db->Exec(sql);
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    QTemporaryDir m_home;
    DatabaseConfig m_pg;
    std::unique_ptr<Database> m_db;
};

TEST_P(ReceiptCommand, SavesGoodLinesAndReportsBadOnes)
{
    Visit(1, 500);
    const ZemloRun run = Zemlo({QStringLiteral("receipt"), QStringLiteral("--home"), m_home.path()},
                               "{\"booking_id\":1,\"paid\":500,\"discount_percent\":10}\n"
                               "{\"booking_id\":9,\"paid\":5}\n"
                               "{\"reg_no\":1,\"paid\":0}\n"
                               "{\"booking_id\":1,\"paid\":5,\"colour\":\"red\"}\n");
    // Exit code 1 reports that some lines were refused, yet the good line is still saved and
    // printed.
    EXPECT_EQ(run.exitCode, 1);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("1\t1\t")) << lines[0].toStdString();
    // A 10 percent discount on 500 takes 50 off, leaving 450 due.
    EXPECT_TRUE(lines[0].endsWith("\t450\t50\t50")) << lines[0].toStdString();
    // Errors are numbered from 1 by input line, so the saved first line leaves no error of its
    // own.
    EXPECT_EQ(run.err, "<stdin>:2: no such visit\n"
                       "<stdin>:3: Check Patient Amount\n"
                       "<stdin>:4: unknown field \"colour\"\n");
}

// Every field is held to the rule the receipt screen holds it to, before
// anything is looked up or saved; the line is named by its file and number.
TEST_P(ReceiptCommand, RefusesWhatTheScreenRefusesNamingFileAndLine)
{
    Visit(1, 500);
    // Every case but the last is refused; the last writes "doctor" in lower case and is still
    // taken, being saved as "Doctor".
    const struct
    {
        const char* line;
        const char* reason; // nullptr: taken
    } cases[] = {
        {R"({"booking_id":1.9,"paid":1})",
         R"("booking_id" must be a whole number from 1 to 2147483647)"},
        {R"({"booking_id":1e19,"paid":1})",
         R"("booking_id" must be a whole number from 1 to 2147483647)"},
        {R"({"booking_id":"1","paid":1})",
         R"("booking_id" must be a whole number from 1 to 2147483647)"},
        {R"({"reg_no":0,"paid":1})", R"("reg_no" must be a whole number from 1 to 2147483647)"},
        {R"({"booking_id":1,"paid":12.345})",
         R"("paid" must be an amount from 0 to 1000000000 with at most two decimals)"},
        {R"({"booking_id":1,"paid":1e10})",
         R"("paid" must be an amount from 0 to 1000000000 with at most two decimals)"},
        {R"({"booking_id":1,"paid":-1})",
         R"("paid" must be an amount from 0 to 1000000000 with at most two decimals)"},
        {R"({"booking_id":1,"paid":"5"})",
         R"("paid" must be an amount from 0 to 1000000000 with at most two decimals)"},
        {R"({"booking_id":1,"paid":1,"discount_percent":100.5})",
         R"("discount_percent" must be a percentage from 0 to 100 with at most two decimals)"},
        {R"({"booking_id":1,"paid":1,"discount_by":"Both"})",
         R"("discount_by" must be "Lab" or "Doctor")"},
        {R"({"booking_id":1,"paid":1,"date":"9999-12-31"})",
         "\"date\" must be a day written YYYY-MM-DD from 1980-01-01 to "},
        {R"({"booking_id":1,"paid":1,"booking_date":"1979-12-31"})",
         "\"booking_date\" must be a day written YYYY-MM-DD from 1980-01-01 to "},
        {R"({"booking_id":1,"paid":100.25,"discount_by":"doctor"})", nullptr},
    };
    QByteArray input;
    for (const auto& c : cases)
        input += QByteArray(c.line) + '\n';
    // The input is read from a file rather than stdin, so each error must begin with that file's
    // path.
    const QString file = m_home.filePath(QStringLiteral("receipts.jsonl"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(input);
    f.close();
    const ZemloRun run =
        Zemlo({QStringLiteral("receipt"), QStringLiteral("--home"), m_home.path(), file});
    EXPECT_EQ(run.exitCode, 1);
    const QList<QByteArray> errors = run.err.trimmed().split('\n');
    // `line` counts every case from 1, while `refused` moves only past refused ones, so the errors
    // must come out in input order with nothing between them.
    int line = 0, refused = 0;
    for (const auto& c : cases) {
        ++line;
        if (!c.reason)
            continue;
        const QByteArray expected =
            file.toUtf8() + ':' + QByteArray::number(line) + ": " + c.reason;
        // The date messages end in an upper bound this test does not fix, so only the start of
        // each error is compared.
        EXPECT_TRUE(errors.value(refused).startsWith(expected))
            << c.line << "\n  got: " << errors.value(refused).toStdString();
        ++refused;
    }
    // No error beyond the expected ones was printed.
    EXPECT_EQ(errors.size(), refused) << run.err.toStdString();
    // Only the accepted last line reached the Receipt table.
    EXPECT_EQ(Column(QStringLiteral("SELECT Paid, DiscountBy FROM Receipt")).size(), 1);
    EXPECT_EQ(Column(QStringLiteral("SELECT DiscountBy FROM Receipt")), QStringList{"Doctor"});
    EXPECT_EQ(Column(QStringLiteral("SELECT Paid FROM Receipt")).value(0).toDouble(), 100.25);
}

// Ten visits of 9,950 and a thousand payments of 100, half from each
// process, a hundred per visit: every receipt gets its own number, and the
// last payment of each visit is cut to the 50 still due, whichever process
// makes it.
TEST_P(ReceiptCommand, TwoProcessesTakingMoneyAtOnce)
{
    constexpr int kVisits = 10;
    constexpr int kPerProcess = 500;
    for (int v = 1; v <= kVisits; ++v)
        Visit(v, 9950);
    QByteArray input;
    // `i % kVisits + 1` goes round visits 1 to 10, so each process pays 50 times 100 into each
    // visit; together that is 10,000 against the 9,950 owed, and the last payment must be cut to
    // 50.
    for (int i = 0; i < kPerProcess; ++i)
        input += QStringLiteral("{\"booking_id\":%1,\"paid\":100}\n").arg(i % kVisits + 1).toUtf8();

    QProcess a, b;
    const QStringList args = {QStringLiteral("receipt"), QStringLiteral("--home"), m_home.path()};
    // Both processes are started before either is fed, so they work on the same visits at the same
    // time.
    for (QProcess* p : {&a, &b}) {
        p->start(QStringLiteral(ZEMLO_CLI), args);
        ASSERT_TRUE(p->waitForStarted(30000));
    }
    for (QProcess* p : {&a, &b}) {
        p->write(input);
        // Closing the write channel ends the input, which lets each process finish.
        p->closeWriteChannel();
    }
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(600000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    QSet<QByteArray> printed;
    for (QProcess* p : {&a, &b})
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                printed.insert(line.split('\t').value(2));
    EXPECT_EQ(printed.size(), 2 * kPerProcess);
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(DISTINCT ReceiptNo) FROM Receipt")),
              QStringList{QString::number(2 * kPerProcess)});
    // No visit paid beyond its amount; what was received above it is Extra.
    const QString each = QStringLiteral("9950|50");
    // Per visit, the payments must add up to exactly 9,950, with 50 as Extra, whichever process
    // was cut.
    EXPECT_EQ(Column(QStringLiteral("SELECT CAST(SUM(r.paid) AS INTEGER) || '|' || "
                                    "CAST(SUM(r.Extra) AS INTEGER) FROM Receipt r "
                                    "GROUP BY r.BookingID ORDER BY r.BookingID")),
              QStringList(kVisits, each));
}

// Runs every test above once for each engine returned by TestEngines.
INSTANTIATE_TEST_SUITE_P(Engines, ReceiptCommand, testing::ValuesIn(TestEngines()),
                         EngineParamName);

} // namespace
