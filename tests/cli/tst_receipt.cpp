// `zemlo receipt`: receipts from JSON Lines through the receipt rules; two
// workstations taking money for the same visits at once never share a
// receipt number and never take more than a visit owes.
#include "InstallationConfig.h"
#include "NewDatabase.h"
#include "TestDatabase.h"
#include "Zemlo.h"

#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace zemlo;
using namespace zemlo::test;

namespace {

class ReceiptCommand : public testing::TestWithParam<Engine>
{
protected:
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
        m_db.reset();
        DropPgDatabase(m_pg.name);
    }

    void Visit(qint64 id, double amount)
    {
        m_db->Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, RegNo, "
                                     "Patient, Amount, PatientType, CentreCode) VALUES (?, ?, ?, "
                                     "?, 'Asha Rani', ?, 'Referred', 'LAB')"),
                      {id, id, QDate::currentDate(), id, amount});
    }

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
    EXPECT_EQ(run.exitCode, 1);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("1\t1\t")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("\t450\t50\t50")) << lines[0].toStdString();
    EXPECT_EQ(run.err, "zemlo receipt: line 2: no such visit\n"
                       "zemlo receipt: line 3: Check Patient Amount\n"
                       "zemlo receipt: line 4: unknown field \"colour\"\n");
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
    for (int i = 0; i < kPerProcess; ++i)
        input += QStringLiteral("{\"booking_id\":%1,\"paid\":100}\n").arg(i % kVisits + 1).toUtf8();

    QProcess a, b;
    const QStringList args = {QStringLiteral("receipt"), QStringLiteral("--home"), m_home.path()};
    for (QProcess* p : {&a, &b}) {
        p->start(QStringLiteral(ZEMLO_CLI), args);
        ASSERT_TRUE(p->waitForStarted(30000));
    }
    for (QProcess* p : {&a, &b}) {
        p->write(input);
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
    EXPECT_EQ(Column(QStringLiteral("SELECT CAST(SUM(r.paid) AS INTEGER) || '|' || "
                                    "CAST(SUM(r.Extra) AS INTEGER) FROM Receipt r "
                                    "GROUP BY r.BookingID ORDER BY r.BookingID")),
              QStringList(kVisits, each));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReceiptCommand, testing::ValuesIn(TestEngines()),
                         EngineParamName);

} // namespace
