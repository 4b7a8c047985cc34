// The serial link against a scripted analyser on a pseudo-terminal: the
// answers it gets frame by frame and the CELLDATA rows kept.
#include "AnalyserPeer.h"
#include "AstmLink.h"
#include "Database.h"
#include "Schema.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::analyser;
using zemlo::test::AnalyserPeer;

namespace {

const QDateTime kStart(QDate(2026, 12, 14), QTime(9, 31));

const char kRecords[] = "H|\\^&|||Counter^1\rP|1\rO|1|17||^^^WBC\\^^^HGB\\^^^PLT\r"
                        "R|1|^^^WBC|6.5|10^3/uL||N||F||||20261214093000\r"
                        "R|2|^^^HGB|13.5|g/dL||N||F\rR|3|^^^PLT|250|10^3/uL||N||F\rL|1|N\r";

class AstmLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_cfg.sqlitePath = m_dir.filePath(QStringLiteral("CellData.db"));
        QString why;
        auto db = Database::Open(m_cfg, &why, /*create=*/true);
        ASSERT_TRUE(db) << why.toStdString();
        db::CreateCellDataSchema(*db);
    }

    // A database that refuses every row, whoever runs the test (the file's
    // mode does not bind the superuser, the trigger does).
    void MakeReadOnly()
    {
        QString why;
        auto db = Database::Open(m_cfg, &why);
        ASSERT_TRUE(db) << why.toStdString();
        db->Execute(QStringLiteral("CREATE TRIGGER NoRows BEFORE INSERT ON CELLDATA BEGIN "
                                   "SELECT RAISE(ABORT, 'attempt to write a readonly database'); "
                                   "END"));
        db.reset();
        QFile::setPermissions(m_cfg.sqlitePath, QFile::ReadOwner | QFile::ReadGroup);
    }

    // Runs the link until the analyser is done; answers its steps. A paused
    // analyser goes on after the clock has moved `pauseMs` on.
    QString Run(AnalyserPeer& peer, qint64 pauseMs = 0)
    {
        QString why;
        auto db = Database::Open(m_cfg, &why);
        EXPECT_TRUE(db) << why.toStdString();
        std::unique_ptr<QSerialPort> port = OpenSerialPort(peer.Device(), 9600, &why);
        EXPECT_TRUE(port) << why.toStdString();
        if (!db || !port)
            return {};
        QElapsedTimer elapsed;
        elapsed.start();
        qint64 offset = 0;
        QString log;
        QTextStream logStream(&log);
        AstmLink link(
            *port, *db, [&] { return kStart.addMSecs(offset + elapsed.elapsed()); }, logStream);
        peer.Start();
        bool paused = false;
        while (!peer.Finished() && elapsed.elapsed() < 30000) {
            EXPECT_TRUE(link.Pump(50));
            if (!paused && peer.Steps().contains(QLatin1String("PAUSE"))) {
                paused = true;
                offset += pauseMs;
                link.Pump(10); // the link looks at the clock while the line is quiet
                peer.Go();
            }
        }
        m_log = log;
        return peer.Steps();
    }

    QStringList Rows()
    {
        QString why;
        auto db = Database::Open(m_cfg, &why);
        QStringList rows;
        QSqlQuery q = db->Exec(QStringLiteral("SELECT SampleNo, Cap_Date, Cap_Time, Captured, "
                                              "CellType, \"Values\" FROM CELLDATA ORDER BY ID"));
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
        return rows;
    }

    QTemporaryDir m_dir;
    DatabaseConfig m_cfg;
    QString m_log;
};

} // namespace

TEST_F(AstmLinkTest, ABadChecksumIsSentAgainAndTheMessageKeptOnce)
{
    AnalyserPeer peer(QStringLiteral("badsum"));
    ASSERT_TRUE(peer.Started());
    EXPECT_EQ(Run(peer), "ENQ:ACK 1:ACK 2:NAK 2:ACK 3:ACK 4:ACK 5:ACK 6:ACK 7:ACK EOT");
    const QStringList rows = Rows();
    ASSERT_EQ(rows.size(), 1) << m_log.toStdString();
    EXPECT_TRUE(rows[0].startsWith(QLatin1String("17 2026-12-14 2026-12-14T09:31:")));
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral(" 0 ASTM ") + QLatin1String(kRecords)))
        << rows[0].toStdString();
}

TEST_F(AstmLinkTest, SilenceAfterOneFrameKeepsNothing)
{
    AnalyserPeer peer(QStringLiteral("pause"));
    ASSERT_TRUE(peer.Started());
    // After the silence the exchange is over: the next frame gets no answer.
    EXPECT_EQ(Run(peer, astm::kSilenceMs), "ENQ:ACK 1:ACK PAUSE 2:NONE EOT");
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(m_log.contains(QLatin1String("fell silent")));
}

TEST_F(AstmLinkTest, AReadOnlyDatabaseGetsTheLastFrameRefused)
{
    MakeReadOnly();
    AnalyserPeer peer(QStringLiteral("good"));
    ASSERT_TRUE(peer.Started());
    EXPECT_EQ(Run(peer), "ENQ:ACK 1:ACK 2:ACK 3:ACK 4:ACK 5:ACK 6:ACK 7:NAK 7:NAK 7:NAK 7:NAK "
                         "7:NAK 7:NAK EOT");
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(m_log.contains(QLatin1String("readonly"))) << m_log.toStdString();
}

TEST_F(AstmLinkTest, ABusyDatabaseIsGivenUpWhileTheAnalyserStillWaits)
{
    // A store held up by another writer must end (in a NAK) before the
    // analyser's own answer timer runs out, not in an ACK after its EOT.
    QString why;
    auto db = Database::Open(m_cfg, &why);
    ASSERT_TRUE(db) << why.toStdString();
    QBuffer port;
    port.open(QIODevice::ReadWrite);
    QString log;
    QTextStream logStream(&log);
    AstmLink link(
        port, *db, [] { return kStart; }, logStream);
    QSqlQuery q = db->Exec(QStringLiteral("PRAGMA busy_timeout"));
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), 0);
    EXPECT_LE(q.value(0).toInt(), astm::kReplyMs - 5000);
}
