// `zemlo analyser` as the service manager runs it: against the scripted
// serial analyser, and as a TCP listener on loopback.
#include "AnalyserPeer.h"
#include "Database.h"
#include "Hl7Messages.h"
#include "Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::analyser;

namespace {

// Each test gets a fresh home directory holding Data/CellData.db with the cell data schema;
// TearDown stops the receiver that Start launched.
class AnalyserCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("Data")));
        m_cfg.sqlitePath = m_home.filePath(QStringLiteral("Data/CellData.db"));
        QString why;
        auto db = Database::Open(m_cfg, &why, /*create=*/true);
        ASSERT_TRUE(db) << why.toStdString();
        db::CreateCellDataSchema(*db);
    }
    void TearDown() override
    {
        // Terminates the receiver and kills it after 5 s; a receiver that was never started needs
        // no stopping.
        m_receiver.terminate();
        if (!m_receiver.waitForFinished(5000)) {
            m_receiver.kill();
            m_receiver.waitForFinished(5000);
        }
    }

    // Starts the receiver; true once it says it listens.
    bool Start(const QStringList& args)
    {
        m_receiver.start(
            QStringLiteral(ZEMLO_CLI),
            QStringList{QStringLiteral("analyser"), QStringLiteral("--home"), m_home.path()} +
                args);
        QElapsedTimer t;
        t.start();
        // Polls stdout every 100 ms for up to 20 s; the output gathers in m_out, so "Listening on"
        // still matches when split across reads. An early exit of the receiver ends the wait with
        // its stderr as the failure.
        while (t.elapsed() < 20000 && m_receiver.state() != QProcess::NotRunning) {
            m_receiver.waitForReadyRead(100);
            m_out += m_receiver.readAllStandardOutput();
            if (m_out.contains("Listening on"))
                return true;
        }
        ADD_FAILURE() << m_receiver.readAllStandardError().toStdString();
        return false;
    }

    QStringList Samples()
    {
        QString why;
        // Opens its own connection to read what the receiver wrote, as "SampleNo CellType" per
        // row.
        auto db = Database::Open(m_cfg, &why);
        QStringList out;
        QSqlQuery q = db->Exec(QStringLiteral("SELECT SampleNo, CellType FROM CELLDATA"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return out;
    }

    QTemporaryDir m_home;
    DatabaseConfig m_cfg;
    QProcess m_receiver;
    QByteArray m_out;
};

} // namespace

TEST_F(AnalyserCommandTest, SerialAnalyser)
{
    test::AnalyserPeer peer(QStringLiteral("good"));
    ASSERT_TRUE(peer.Started());
    // The receiver must be listening on the device before peer.Start lets the script begin.
    ASSERT_TRUE(Start({QStringLiteral("--serial"), peer.Device(), QStringLiteral("--astm")}));
    peer.Start();
    EXPECT_TRUE(peer.WaitFinished(20000));
    // The script logs what came back at each step: an ACK for ENQ, for each of frames 1 to 7, then
    // EOT.
    EXPECT_EQ(peer.Steps(), "ENQ:ACK 1:ACK 2:ACK 3:ACK 4:ACK 5:ACK 6:ACK 7:ACK EOT");
    EXPECT_EQ(Samples(), QStringList{"17 ASTM"});
}

TEST_F(AnalyserCommandTest, Hl7OnLoopback)
{
    quint16 port = 0;
    {
        // The port is free again once the probe goes out of scope, and its number is handed to the
        // receiver.
        QTcpServer probe; // a free port, handed on
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    ASSERT_TRUE(
        Start({QStringLiteral("--listen"), QString::number(port), QStringLiteral("--hl7")}));
    EXPECT_TRUE(m_out.contains("Listening on 127.0.0.1:" + QByteArray::number(port)));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write(MllpFrame("MSH|^~\\&|A|B|||||ORU^R01|K1|P|2.5\rOBR|1||21\r"
                           "OBX|1|NM|WBC||6.5|10*3/uL\r"));
    QByteArray got;
    QElapsedTimer t;
    t.start();
    // Reads until the MLLP end-block byte arrives, 10 s pass, or 200 ms go by without data.
    while (!got.contains(mllp::EB) && t.elapsed() < 10000 && client.waitForReadyRead(200))
        got += client.readAll();
    // The acknowledgement must accept message K1 with AA.
    EXPECT_TRUE(got.contains("\rMSA|AA|K1\r")) << got.toStdString();
    EXPECT_EQ(Samples(), QStringList{"21 HL7"});
}
