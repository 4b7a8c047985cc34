// HL7 result messages: the reader as a table, and the TCP link on loopback
// answering each message on its connection, the acknowledgement only for a
// kept row.
#include "Database.h"
#include "Hl7Listener.h"
#include "Schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::analyser;

namespace {

// A fixed clock for the listener and the acknowledgements. The acknowledgement's MSH shows it as
// 20261214100500, and the stored rows' Cap_Date as 2026-12-14.
const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 5));

// Builds an ORU^R01 with the given control id in MSH-10, the sample in OBR-3 and the WBC value in
// OBX-5. The second OBX is an HGB result flagged H with no completion time, so its flattened line
// ends in an empty field.
QByteArray Oru(const QByteArray& id, const QByteArray& sample = "17", const QByteArray& wbc = "6.5")
{
    return "MSH|^~\\&|Counter|Lab|||20261214100000||ORU^R01|" + id + "|P|2.5\rPID|1||\rOBR|1||" +
           sample + "|CBC\rOBX|1|NM|WBC^White cells||" + wbc +
           "|10*3/uL|4-10|N|||F|||20261214095900\rOBX|2|NM|HGB||13.5|g/dL||H|||F\r";
}

// Flattens results as in the records test: six ';'-joined fields per result and one result per
// line.
QString Results(const AnalyserMessage& m)
{
    QStringList out;
    for (const AnalyserResult& r : m.results)
        out << QStringList{r.code, r.value, r.units, r.flags, r.status, r.completed}.join(u';');
    return out.join(u'\n');
}

} // namespace

TEST(Hl7Messages, ReadsTheResultMessage)
{
    struct Case
    {
        const char* name;
        QByteArray message;
        QString sample, results;
    } cases[] = {
        {"the usual message", Oru("C1"), "17",
         "WBC;6.5;10*3/uL;N;F;20261214095900\nHGB;13.5;g/dL;H;F;"},
        {"OBR-2 when OBR-3 is empty; LF line ends",
         "MSH|^~\\&|A|B|||||ORU^R01^ORU_R01|C2|P|2.3\nOBR|1|0042||X\nOBX|1|ST|NOTE||"
         "a\\F\\b\\T\\c\n",
         "0042", "NOTE;a|b&c;;;;"},
        {"the message's own delimiters",
         "MSH#*!@$#A#B#####ORU*R01#C3#P#2.5\rOBR#1##9\rOBX#1#NM#PLT!x*Platelets##250#10*3/uL\r",
         "9", "PLT;250;10;;;"},
    };
    // An empty ackCode means the reader took the message. Only then is the content's sample and
    // results compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hl7Message m = ParseHl7(c.message);
        EXPECT_TRUE(m.ackCode.isEmpty()) << m.content.error.toStdString();
        EXPECT_EQ(m.content.sampleNo, c.sample);
        EXPECT_EQ(Results(m.content), c.results);
    }
    // The control id is read from MSH-10 of the built message.
    EXPECT_EQ(ParseHl7(Oru("C4")).controlId, "C4");
    // Qualified values and a decimal comma are numbers, kept as sent.
    for (const char* value : {"<0.5", ">1000", "6,5", "<=3", "-2,5"}) {
        const Hl7Message m = ParseHl7(Oru("C5", "17", value));
        EXPECT_TRUE(m.ackCode.isEmpty()) << value << ": " << m.content.error.toStdString();
        EXPECT_EQ(m.content.results.at(0).value, QLatin1String(value));
    }
}

TEST(Hl7Messages, RefusesWhatCannotBeTaken)
{
    const struct
    {
        QByteArray message;
        const char* code;
        const char* why;
    } cases[] = {
        {"OBR|1||17\rOBX|1|NM|WBC||6.5\r", "AR", "does not begin with an MSH"},
        {"", "AR", "does not begin with an MSH"},
        {"MSH|^~\\&|A|B|||||ADT^A01|C5|P|2.5\rPID|1\r", "AR", "no ORU^R01"},
        {"MSH|^~\\&|A|B|||||ORU^R01||P|2.5\rOBR|1||17\r", "AR", "no control id"},
        {"MSH|^^\\&|A|B|||||ORU^R01|C6|P|2.5\r", "AR", "MSH-2"},
        // Delimiters the answer would repeat onto the line as frame bytes.
        {"MSH\x1c^~\\&\x1c"
         "A\x1c"
         "B\x1c\x1c\x1c\x1c\x1cORU^R01\x1c"
         "C6\r",
         "AR", "MSH-2"},
        {"MSH|^~\\\x0b|A|B|||||ORU^R01|C6|P|2.5\r", "AR", "MSH-2"},
        {Oru("C7", "17", "6.5a"), "AE", "\"6.5a\" is not a number"},
        {Oru("C8", "17", "1e5"), "AE", "is not a number"},
        {Oru("C8", "17", "<5a"), "AE", "is not a number"},
        {Oru("C8", "17", "< 5 mg"), "AE", "is not a number"},
        {Oru("C9", ""), "AE", "names no sample"},
    };
    // The table shows two kinds of refusal. AR covers messages with no MSH, the wrong type, no
    // control id or unusable delimiters. AE covers values that are not numbers and an empty
    // sample.
    for (const auto& c : cases) {
        const Hl7Message m = ParseHl7(c.message);
        EXPECT_EQ(m.ackCode, QLatin1String(c.code)) << c.message.toStdString();
        EXPECT_TRUE(m.content.error.contains(QLatin1String(c.why)))
            << m.content.error.toStdString();
    }
}

TEST(Hl7Messages, MllpFramesInAnyPieces)
{
    MllpReader r;
    // The bytes between two frames ("noise") are skipped. Feeding one byte at a time checks that a
    // frame split anywhere is still put together whole.
    const QByteArray two = MllpFrame("A\rB\r") + "noise" + MllpFrame("C\r");
    std::vector<QByteArray> got;
    for (char c : two)
        for (const QByteArray& m : r.Feed(QByteArray(1, c)))
            got.push_back(m);
    EXPECT_EQ(got, (std::vector<QByteArray>{"A\rB\r", "C\r"}));
    // An end marker inside a message ends it only when CR follows.
    EXPECT_EQ(r.Feed(MllpFrame("x\x1cy")), std::vector<QByteArray>{"x\x1cy"});
    // A frame longer than the most kept is dropped whole; the next is read.
    const QByteArray huge = QByteArray(1, mllp::SB) + QByteArray(mllp::kMaxMessage + 10, 'x') +
                            "\x1c\r" + MllpFrame("D\r");
    // The oversized frame yields nothing and the reader picks up the following frame. Dropped()
    // counts the one frame lost.
    EXPECT_EQ(r.Feed(huge), std::vector<QByteArray>{"D\r"});
    EXPECT_EQ(r.Dropped(), 1);
}

TEST(Hl7Messages, TheAcknowledgementCarriesNothingOfTheSendersAsFields)
{
    Hl7Message m = ParseHl7(Oru("C1"));
    // A control id holding '^' and '\' checks that the sender's characters are escaped, not copied
    // in as delimiters.
    m.controlId = QStringLiteral("X^Y\\Z");
    const QByteArray ack = Hl7Ack(m, QStringLiteral("AE"), QStringLiteral("a|b\rc"), kNow, "102");
    const QList<QByteArray> segments = ack.split('\r');
    // The acknowledgement ends in CR, so splitting on CR leaves an empty last piece after MSH, MSA
    // and ERR.
    ASSERT_EQ(segments.size(), 4); // MSH, MSA, ERR and the empty rest
    EXPECT_TRUE(
        segments[0].startsWith("MSH|^~\\&|ZemloPath||Counter|Lab|20261214100500||ACK^R01|"));
    EXPECT_EQ(segments[1], "MSA|AE|X\\S\\Y\\E\\Z");
    EXPECT_EQ(segments[2], "ERR|||102|E||||a\\F\\b c");
}

namespace {

class Hl7LinkTest : public testing::Test
{
protected:
    // Each test gets a fresh database file in a temporary directory, with the CELLDATA schema
    // created.
    void SetUp() override
    {
        m_cfg.sqlitePath = m_dir.filePath(QStringLiteral("CellData.db"));
        QString why;
        m_db = Database::Open(m_cfg, &why, /*create=*/true);
        ASSERT_TRUE(m_db) << why.toStdString();
        db::CreateCellDataSchema(*m_db);
        // The clock reads m_now, so a test can move time forward by assigning to it.
        m_listener = std::make_unique<Hl7Listener>(
            *m_db, [this] { return m_now; }, m_logStream);
        // Port 0 lets the system pick a free port, which Port() then reports to the clients.
        ASSERT_TRUE(m_listener->Listen(QHostAddress::LocalHost, 0, &why)) << why.toStdString();
    }

    // Sends the pieces one write each, and answers the acknowledgements'
    // MSA segments once `answers` of them came.
    QStringList Send(const QList<QByteArray>& pieces, int answers)
    {
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, m_listener->Port());
        QByteArray got;
        // Pumps the event loop for at most 5 s until the condition holds, collecting whatever the
        // listener sent meanwhile.
        auto until = [&](const std::function<bool()>& done) {
            QElapsedTimer t;
            t.start();
            while (!done() && t.elapsed() < 5000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                got += client.readAll();
            }
        };
        until([&] { return client.state() == QAbstractSocket::ConnectedState; });
        for (const QByteArray& piece : pieces) {
            client.write(piece);
            // Waiting until the write has left the socket, and then 20 ms more, gives the listener
            // the chance to read each piece by itself instead of all of them at once.
            until([&] { return client.bytesToWrite() == 0; });
            QTest::qWait(20);
        }
        // Each acknowledgement frame ends in one EB byte, so counting EB bytes counts the
        // acknowledgements that came back.
        until([&] { return got.count(mllp::EB) >= answers; });
        QStringList msa;
        MllpReader reader;
        // The answers are read back through MllpReader, and both MSA and ERR segments are kept, in
        // the order they came.
        for (const QByteArray& ack : reader.Feed(got))
            for (const QByteArray& segment : ack.split('\r'))
                if (segment.startsWith("MSA") || segment.startsWith("ERR"))
                    msa << QString::fromLatin1(segment);
        return msa;
    }

    QStringList Rows()
    {
        QStringList rows;
        QSqlQuery q = m_db->Exec(QStringLiteral("SELECT SampleNo, Cap_Date, Captured, CellType "
                                                "FROM CELLDATA ORDER BY ID"));
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString());
        return rows;
    }

    QTemporaryDir m_dir;
    DatabaseConfig m_cfg;
    QDateTime m_now = kNow;
    // m_db, m_log and m_logStream are declared before m_listener. They are therefore built before
    // the listener is made and destroyed after it.
    std::unique_ptr<Database> m_db;
    QString m_log;
    QTextStream m_logStream{&m_log};
    std::unique_ptr<Hl7Listener> m_listener;
};

} // namespace

TEST_F(Hl7LinkTest, OneMessageOneRowThenTheAcknowledgement)
{
    EXPECT_EQ(Send({MllpFrame(Oru("C1"))}, 1), QStringList{"MSA|AA|C1"});
    // The row shows the sample from OBR-3, the date from the fixed clock, Captured 0 and CellType
    // HL7.
    EXPECT_EQ(Rows(), QStringList{"17 2026-12-14 0 HL7"});
    QSqlQuery q = m_db->Exec(QStringLiteral("SELECT \"Values\" FROM CELLDATA"));
    ASSERT_TRUE(q.next());
    // The Values column holds the whole message as it was sent.
    EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(Oru("C1")));
}

TEST_F(Hl7LinkTest, MessagesInOneWriteAndOneInThreePieces)
{
    const QByteArray third = MllpFrame(Oru("C3", "19"));
    // Two frames in one write, then a third cut at bytes 5 and 105. Each must be answered once, in
    // the order sent.
    EXPECT_EQ(Send({MllpFrame(Oru("C1", "17")) + MllpFrame(Oru("C2", "18")), third.left(5),
                    third.mid(5, 100), third.mid(105)},
                   3),
              (QStringList{"MSA|AA|C1", "MSA|AA|C2", "MSA|AA|C3"}));
    EXPECT_EQ(Rows(),
              (QStringList{"17 2026-12-14 0 HL7", "18 2026-12-14 0 HL7", "19 2026-12-14 0 HL7"}));
}

TEST_F(Hl7LinkTest, RefusedMessagesKeepNoRow)
{
    const QStringList answers =
        Send({MllpFrame("OBR|1||17\rOBX|1|NM|WBC||6.5\r"), MllpFrame(Oru("C7", "17", "6.x"))}, 2);
    ASSERT_EQ(answers.size(), 4);
    // The first message has no MSH, so its control id is unknown and MSA-2 is empty. ERR codes 100
    // and 102 separate this refusal from the bad number.
    EXPECT_EQ(answers[0], "MSA|AR|");
    EXPECT_TRUE(answers[1].startsWith("ERR|||100|E"));
    EXPECT_EQ(answers[2], "MSA|AE|C7");
    EXPECT_TRUE(answers[3].startsWith("ERR|||102|E"));
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(Hl7LinkTest, EveryOrderOfAMessageIsARowOfItsOwnAllOrNone)
{
    const QByteArray batch = "MSH|^~\\&|Counter|Lab|||20261214100000||ORU^R01|M2|P|2.5\r"
                             "PID|1||P1\rOBR|1||S601|CBC\rOBX|1|NM|WBC||4.0|x||N|||F\r"
                             "PID|2||P2\rOBR|1||S602|CBC\rOBX|1|NM|WBC||15.0|x||H|||F\r";
    // A store that fails on the second sample keeps neither.
    m_db->Execute(QStringLiteral("CREATE TRIGGER NoS602 BEFORE INSERT ON CELLDATA "
                                 "WHEN NEW.SampleNo = 'S602' BEGIN "
                                 "SELECT RAISE(ABORT, 'refused'); END"));
    // Only the MSA line is compared. The ERR segment that follows is not checked here.
    EXPECT_EQ(Send({MllpFrame(batch)}, 1).value(0), "MSA|AE|M2");
    EXPECT_TRUE(Rows().isEmpty());
    m_db->Execute(QStringLiteral("DROP TRIGGER NoS602"));

    EXPECT_EQ(Send({MllpFrame(batch)}, 1), QStringList{"MSA|AA|M2"});
    EXPECT_EQ(Rows(), (QStringList{"S601 2026-12-14 0 HL7", "S602 2026-12-14 0 HL7"}));
    QSqlQuery q = m_db->Exec(QStringLiteral("SELECT \"Values\" FROM CELLDATA ORDER BY ID"));
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    ASSERT_EQ(values.size(), 2);
    // Each row keeps the sender's MSH with just its own PID, OBR and OBX segments, so a row can be
    // read back as a message of its own.
    EXPECT_EQ(values[0], "MSH|^~\\&|Counter|Lab|||20261214100000||ORU^R01|M2|P|2.5\r"
                         "PID|1||P1\rOBR|1||S601|CBC\rOBX|1|NM|WBC||4.0|x||N|||F\r");
    EXPECT_EQ(values[1], "MSH|^~\\&|Counter|Lab|||20261214100000||ORU^R01|M2|P|2.5\r"
                         "PID|2||P2\rOBR|1||S602|CBC\rOBX|1|NM|WBC||15.0|x||H|||F\r");
    // The stored second row, when parsed again, gives only S602's result.
    EXPECT_EQ(Results(ParseHl7(values[1].toLatin1()).content), "WBC;15.0;x;H;F;");
}

TEST_F(Hl7LinkTest, TheSameControlIdTwiceIsOneRowAndTwoAcknowledgements)
{
    EXPECT_EQ(Send({MllpFrame(Oru("C1"))}, 1), QStringList{"MSA|AA|C1"});
    EXPECT_EQ(Send({MllpFrame(Oru("C1"))}, 1), QStringList{"MSA|AA|C1"});
    // The second sending has the same id and the same content. It is acknowledged again, but no
    // second row is written.
    EXPECT_EQ(Rows().size(), 1);
}

TEST_F(Hl7LinkTest, AReusedControlIdWithAnotherMessageIsKept)
{
    // An analyser that started counting again sends new results under an
    // id it used before: they are new, and are kept.
    EXPECT_EQ(Send({MllpFrame(Oru("77", "S500", "6.5"))}, 1), QStringList{"MSA|AA|77"});
    // The same id with another sample and value counts as a new message, so it is kept.
    EXPECT_EQ(Send({MllpFrame(Oru("77", "S501", "12.0"))}, 1), QStringList{"MSA|AA|77"});
    // Its resend is a repeat of the message the id now stands for.
    EXPECT_EQ(Send({MllpFrame(Oru("77", "S501", "12.0"))}, 1), QStringList{"MSA|AA|77"});
    EXPECT_EQ(Rows(), (QStringList{"S500 2026-12-14 0 HL7", "S501 2026-12-14 0 HL7"}));
}

TEST_F(Hl7LinkTest, AStoreThatFailsIsAnErrorNotAnAcknowledgement)
{
    m_db->Execute(QStringLiteral("CREATE TRIGGER NoRows BEFORE INSERT ON CELLDATA BEGIN "
                                 "SELECT RAISE(ABORT, 'attempt to write a readonly database'); "
                                 "END"));
    const QStringList answers = Send({MllpFrame(Oru("C1"))}, 1);
    ASSERT_EQ(answers.size(), 2);
    // A store that fails answers AE with the database's error in ERR, and no AA is sent.
    EXPECT_EQ(answers[0], "MSA|AE|C1");
    EXPECT_TRUE(answers[1].contains(QLatin1String("readonly")));
    m_db->Execute(QStringLiteral("DROP TRIGGER NoRows"));
    // The analyser sends it again: now it is kept (a failed id is not remembered).
    EXPECT_EQ(Send({MllpFrame(Oru("C1"))}, 1), QStringList{"MSA|AA|C1"});
    EXPECT_EQ(Rows().size(), 1);
}

TEST_F(Hl7LinkTest, ConnectionsBeyondTheMostAreRefusedAndIdleOnesClosed)
{
    auto settle = [](const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // The analyser is half way through a message when the others come.
    const QByteArray message = MllpFrame(Oru("C1", "S700"));
    std::vector<std::unique_ptr<QTcpSocket>> open;
    // kMaxConnections sockets fill the listener, and one more is opened past that limit. The first
    // socket sends 50 bytes of a message before the others connect.
    for (int i = 0; i < Hl7Listener::kMaxConnections + 1; ++i) {
        open.push_back(std::make_unique<QTcpSocket>());
        open.back()->connectToHost(QHostAddress::LocalHost, m_listener->Port());
        ASSERT_TRUE(open.back()->waitForConnected(5000));
        QTest::qWait(20); // let the listener take it
        if (i == 0) {
            open[0]->write(message.left(50));
            settle([&] { return open[0]->bytesToWrite() == 0; });
        }
    }
    QTcpSocket& analyser = *open[0];
    QTcpSocket& extra = *open.back();
    // Only the extra connection is closed, and the log records the refusal. The half-sent message
    // on the first connection is unaffected.
    settle([&] { return extra.state() == QAbstractSocket::UnconnectedState; });
    EXPECT_EQ(extra.state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(m_log.contains(QLatin1String("a new one was refused")));
    // The rest of the message completes it on the connection that was kept, and it is stored and
    // acknowledged.
    analyser.write(message.mid(50));
    QByteArray got;
    settle([&] { return (got += analyser.readAll()).contains(mllp::EB); });
    EXPECT_TRUE(got.contains("MSA|AA|C1")) << got.toStdString();
    EXPECT_EQ(Rows(), QStringList{"S700 2026-12-14 0 HL7"});

    // A minute without a byte closes a connection; the one that spoke a
    // moment ago stays.
    m_now = kNow.addMSecs(Hl7Listener::kIdleMs);
    analyser.write(MllpFrame(Oru("C2", "S701")));
    settle([&] { return (got += analyser.readAll()).contains("C2"); });
    // The idle sweep runs only when CloseIdle is called, and here the test calls it directly.
    m_listener->CloseIdle();
    settle([&] { return open[1]->state() == QAbstractSocket::UnconnectedState; });
    EXPECT_EQ(open[1]->state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(analyser.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(m_log.contains(QLatin1String("sent nothing for 60 s")));
}

TEST_F(Hl7LinkTest, AnOverlongMessageIsRefusedAndTheConnectionClosed)
{
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, m_listener->Port());
    ASSERT_TRUE(peer.waitForConnected(5000));
    QByteArray big = QByteArray(1, mllp::SB) + Oru("BIG");
    // Whole OBX segments of 1000 'x' are added until the message runs more than 100 bytes past
    // kMaxMessage. No end marker is ever sent.
    while (big.size() <= mllp::kMaxMessage + 100)
        big += "OBX|9|ST|NOTE||" + QByteArray(1000, 'x') + "\r";
    peer.write(big);
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (peer.state() == QAbstractSocket::ConnectedState && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        got += peer.readAll();
    }
    // A last read catches bytes that arrived together with the close.
    got += peer.readAll();
    EXPECT_EQ(peer.state(), QAbstractSocket::UnconnectedState);
    // The refusal still names the control id BIG, taken from the MSH at the start of the message,
    // with ERR code 207 before the connection is closed.
    EXPECT_TRUE(got.contains("MSA|AR|BIG\rERR|||207|E||||The message is longer than"))
        << got.left(300).toStdString();
    EXPECT_TRUE(m_log.contains(QLatin1String("Message BIG was refused"))) << m_log.toStdString();
    EXPECT_TRUE(Rows().isEmpty());
}
