// The SMS gateway against a stand-in https server on loopback: what
// arrives, which replies count as sent, and the marks on both engines.
#include "NewLab.h"
#include "SmsGateway.h"
#include "SmsPeers.h"
#include "SmsReport.h"
#include "SmsSender.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::sms;
using namespace zemlo::test;

namespace {

// The password holds & and =, which have meaning in a query string. This lets the tests check that
// it is encoded in the request and never shown, whether raw or percent-encoded.
const GatewayAccount kAccount{QStringLiteral("lab"), QStringLiteral("s3cr&t=pw"),
                              QStringLiteral("ZEMLO")};

// The optional is dereferenced directly, so this helper suits only addresses known to parse, such
// as a peer's BaseUrl.
GatewayEndpoint EndpointOf(const GatewayPeer& peer, const QString& caFile)
{
    return *GatewayEndpointOf(peer.BaseUrl(), caFile, nullptr);
}

// Every message Qt's logging is given while it lives.
class CapturedLog
{
public:
    // s_lines is static, so lines from an earlier capture are cleared first. The zemlo.sms info
    // category is enabled so its messages reach the handler, and the previous handler is kept so
    // the destructor can restore it.
    CapturedLog()
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("zemlo.sms.info=true"));
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { s_lines << m; });
    }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    QString Text() const { return s_lines.join(QLatin1Char('\n')); }

private:
    // This is static because the handler is a captureless lambda converted to a plain function
    // pointer, which cannot reach an instance member.
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(SmsGateway, TextArrivesIntactWithTheParametersInOrder)
{
    GatewayPeer peer(QStringLiteral("200\tMessage Sent\n"));
    ASSERT_TRUE(peer.Started());
    // The text holds a space, a decimal point, & and +, each of which must survive query encoding
    // to reach the server unchanged.
    const GatewayResult r =
        SendThroughGateway(EndpointOf(peer, TestCertificates::Get().caFile), kAccount,
                           QStringLiteral("+919800012345"), QStringLiteral("Hb 12.5 & WBC+6500"));
    EXPECT_TRUE(r.accepted) << r.error.toStdString();
    ASSERT_EQ(peer.Requests().size(), 1);
    const QString request = peer.Requests().first();
    EXPECT_TRUE(request.startsWith(QLatin1String("/opted/optapi/pushsms.php?")))
        << request.toStdString();
    // Everything after the first '?' is parsed as the query; the keys must come in exactly this
    // order: usr, pwd, sndr, ph, text, rpt.
    const QUrlQuery query(request.section(QLatin1Char('?'), 1));
    QStringList keys;
    for (const auto& item : query.queryItems(QUrl::FullyDecoded))
        keys << item.first;
    EXPECT_EQ(keys, (QStringList{"usr", "pwd", "sndr", "ph", "text", "rpt"}));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
              QStringLiteral("Hb 12.5 & WBC+6500"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("pwd"), QUrl::FullyDecoded), kAccount.password);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("ph"), QUrl::FullyDecoded),
              QStringLiteral("+919800012345"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("rpt")), QStringLiteral("1"));
}

TEST(SmsGateway, OnlyAnAcceptingReplyCountsAndThePasswordIsNeverShown)
{
    // Each case scripts one reply. The login-error bodies echo the password back, both raw and
    // percent-encoded, so the test can check that the returned error does not pass it on. A 500
    // status fails even with the accepting words.
    struct Case
    {
        const char* answer;
        bool accepted;
    } cases[] = {
        {"200\tMessage Sent", true},
        {"200\tmessage sent to 1 number", true},
        {"200\tMESSAGE SENT", true},
        {"200\tMessage Sent Optout Numbers:1", false},
        {"200\tInvalid login usr=lab pwd=s3cr&t=pw", false},
        {"200\tInvalid login pwd=s3cr%26t%3Dpw", false},
        {"500\tMessage Sent", false},
    };
    CapturedLog log;
    QStringList shown;
    for (const Case& c : cases) {
        // A new peer is made for each case, because a peer's answers file scripts only its own
        // replies.
        GatewayPeer peer(QString::fromLatin1(c.answer));
        ASSERT_TRUE(peer.Started());
        const GatewayResult r =
            SendThroughGateway(EndpointOf(peer, TestCertificates::Get().caFile), kAccount,
                               QStringLiteral("9800012345"), QStringLiteral("Hb 12"));
        EXPECT_EQ(r.accepted, c.accepted) << c.answer;
        // An accepted reply comes with an empty error, and every refusal with a non-empty one.
        EXPECT_EQ(r.error.isEmpty(), c.accepted) << c.answer;
        shown << r.error;
    }
    // No gateway listening, and a gateway whose certificate is not trusted
    // (the system's authorities only).
    GatewayEndpoint closed = *GatewayEndpointOf(QStringLiteral("https://127.0.0.1:9"), {}, nullptr);
    GatewayResult refused =
        SendThroughGateway(closed, kAccount, QStringLiteral("9800012345"), QStringLiteral("Hb 12"));
    EXPECT_FALSE(refused.accepted);
    EXPECT_FALSE(refused.error.isEmpty());
    shown << refused.error;
    GatewayPeer untrusted(QStringLiteral("200\tMessage Sent\n"));
    ASSERT_TRUE(untrusted.Started());
    const GatewayResult r =
        SendThroughGateway(EndpointOf(untrusted, QString()), kAccount, QStringLiteral("9800012345"),
                           QStringLiteral("Hb 12"));
    EXPECT_FALSE(r.accepted);
    // An empty request log shows the TLS handshake failed before any HTTP request was read.
    EXPECT_TRUE(untrusted.Requests().isEmpty());
    shown << r.error;

    // all joins every returned error with the whole log. The secret is searched in raw form, in
    // percent-encoded form and by its prefix, so a partial leak is caught as well.
    const QString all = shown.join(QLatin1Char('\n')) + log.Text();
    EXPECT_TRUE(log.Text().contains(QLatin1String("pwd=***"))) << log.Text().toStdString();
    // The result text is the patient's: the log has its length only.
    EXPECT_TRUE(log.Text().contains(QLatin1String("text=<5 characters>")))
        << log.Text().toStdString();
    // 'Hb 12' has 5 characters, the length logged in place of the text; the word 'Hb' itself must
    // not appear anywhere in the log.
    EXPECT_FALSE(log.Text().contains(QLatin1String("Hb"))) << log.Text().toStdString();
    for (const char* secret : {"s3cr&t=pw", "s3cr%26t%3Dpw", "s3cr"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << all.toStdString();
}

TEST(SmsGateway, AddressIsHttpsUnlessPlainHttpIsWritten)
{
    QString error;
    // An address without a scheme gets https, and the fixed path /opted/optapi/pushsms.php is
    // appended after its trailing slash.
    const auto bare = GatewayEndpointOf(QStringLiteral("sms.example.net/"), {}, &error);
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->url, QStringLiteral("https://sms.example.net/opted/optapi/pushsms.php"));
    EXPECT_FALSE(bare->plainHttp);
    const auto plain = GatewayEndpointOf(QStringLiteral("http://10.0.0.5:8080"), {}, &error);
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->plainHttp);
    // These are refused: an empty address, a scheme other than http or https, user info in the
    // address, and a query in the address.
    for (const char* bad : {"", "ftp://sms.example.net", "https://u:p@sms.example.net",
                            "https://sms.example.net/?x=1"})
        EXPECT_FALSE(GatewayEndpointOf(QString::fromLatin1(bad), {}, &error).has_value()) << bad;
}

// The SMS report screen's sending through the gateway, on both engines.
class SmsGatewayRows : public NewLabTest
{
protected:
    void SetUp() override
    {
        // Turns on sending to both doctor and patient, with ISN BY NET set to 1. It also gives
        // every message the prefix 'LAB:' with no suffix, and adds doctor 7, whose mobile every
        // visit carries as a second number.
        NewLabTest::SetUp();
        session().Settings.Set(QStringLiteral("ISN BY NET"), 1);
        session().Settings.Set(QStringLiteral("SMS TO DOCTOR"), 1);
        session().Settings.Set(QStringLiteral("SMS TO PATIENT"), 1);
        // Each pair's second item is written into Prefix of the CounterProfile row named by its
        // first item, giving the user and the sender id.
        for (const auto& [name, value] : {std::pair{"USER", "lab"}, std::pair{"SENDERID", "ZEMLO"}})
            db().Execute(QStringLiteral("UPDATE CounterProfile SET Prefix = ? WHERE "
                                        "CounterName = ?"),
                         {QString::fromLatin1(value), QString::fromLatin1(name)});
        WritePasswordFile(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db().Execute(QStringLiteral("UPDATE Owner SET Prefix = ?, Suffix = ?"),
                     {QStringLiteral("LAB:"), QString()});
        db().Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, Doctor, Mobile) VALUES "
                                    "(?, ?, ?)"),
                     {7, QStringLiteral("DR ROY"), QStringLiteral("9811111111")});
    }

    QString PasswordFile() const
    {
        return QDir(paths().ProgramFolder).filePath(QStringLiteral("SmsGateway.pass"));
    }

    void WritePasswordFile(QFileDevice::Permissions permissions)
    {
        QFile file(PasswordFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("pw9\n");
        file.close();
        // The permissions are set after the write, so a test can rewrite the file readable by
        // group and others and see it refused.
        file.setPermissions(permissions);
    }

    // A visit of today with its stored message.
    void AddVisit(qint64 bookingId, const QString& sms, const QString& patientMob)
    {
        // The visit is dated today because the rows are loaded for today only. Doctor 7 matches
        // the row SetUp inserted, so each visit goes to two numbers.
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, RegNo, Patient, Mob, "
                                    "DoctorID, Doctor) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {bookingId, QDate::currentDate(), bookingId, QStringLiteral("RAM"), patientMob,
                      7, QStringLiteral("DR ROY")});
        db().Execute(QStringLiteral("INSERT INTO SMSReport (BookingID, DeptID, Sms, Send) VALUES "
                                    "(?, 0, ?, 0)"),
                     {bookingId, sms});
    }

    void UseGateway(const GatewayPeer& peer)
    {
        // Later calls overwrite the same keys, which is how a test switches to a new peer partway
        // through.
        QSettings ini(paths().ConfigPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Sms/GatewayUrl"), peer.BaseUrl());
        ini.setValue(QStringLiteral("Sms/CaFile"), TestCertificates::Get().caFile);
    }

    // Sends the day's rows, all marked, and answers the status text.
    QString SendAll()
    {
        SmsSender sender(db(), session(), paths());
        std::vector<SmsRow> rows = SmsReport::Rows(db(), QDate::currentDate());
        // Every row is ticked, sent or not, so rows already sent reach SendTicked's own question.
        for (SmsRow& r : rows)
            r.ticked = true;
        return SmsReport::SendTicked(db(), session(), sender, rows);
    }

    // Summarises each request as phone:last three characters of the decoded text, enough to tell
    // the parts apart; for example, 'Hb 13' gives ' 13'.
    QStringList Sent(const GatewayPeer& peer)
    {
        QStringList sent;
        for (const QString& request : peer.Requests()) {
            const QUrlQuery q(request.section(QLatin1Char('?'), 1));
            sent << q.queryItemValue(QStringLiteral("ph")) + QLatin1Char(':') +
                        q.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded).right(3);
        }
        return sent;
    }
};

TEST_P(SmsGatewayRows, EachPartGoesToEachNumberPartAfterPart)
{
    // "LAB: " and 155 characters frame to 160: one request per number.
    GatewayPeer peer(QStringLiteral("200\tMessage Sent\n"));
    ASSERT_TRUE(peer.Started());
    UseGateway(peer);
    // 152 'a' characters plus 'xyz' make 155, so 'xyz' ends the only part sent to each of the two
    // numbers.
    AddVisit(1, QString(152, QLatin1Char('a')) + QStringLiteral("xyz"),
             QStringLiteral("9822222222"));
    EXPECT_EQ(SendAll(), QStringLiteral("Msg Sent To: 9811111111,9822222222"));
    EXPECT_EQ(Sent(peer), (QStringList{"9811111111:xyz", "9822222222:xyz"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Send FROM SMSReport")), (Table{{"1"}}));

    // 161 framed characters: two parts, each to the doctor then the patient.
    GatewayPeer four(QStringLiteral("200\tMessage Sent\n"));
    UseGateway(four);
    // This text has one character more than visit 1's, so the second part is just 'Q' and its
    // summary is ':Q'.
    AddVisit(2, QString(152, QLatin1Char('a')) + QStringLiteral("xyzQ"),
             QStringLiteral("9822222222"));
    EXPECT_EQ(SendAll(), QStringLiteral("Msg Sent To: 9811111111,9822222222"));
    EXPECT_EQ(Sent(four),
              (QStringList{"9811111111:xyz", "9822222222:xyz", "9811111111:Q", "9822222222:Q"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Send FROM SMSReport ORDER BY BookingID")),
              (Table{{"1"}, {"1"}}));
}

TEST_P(SmsGatewayRows, ARowIsMarkedOnlyWhenEveryPartReachedEveryNumber)
{
    // The fourth request is refused (an opted-out number): the row stays unsent.
    GatewayPeer peer(QStringLiteral("200\tMessage Sent\n200\tMessage Sent\n200\tMessage Sent\n"
                                    "200\tMessage Sent. Optout Numbers:1\n"));
    ASSERT_TRUE(peer.Started());
    UseGateway(peer);
    // 170 characters make two parts, each sent to two numbers: four requests, of which the
    // scripted fourth is refused.
    AddVisit(1, QString(170, QLatin1Char('a')), QStringLiteral("9822222222"));
    // The empty status means nothing was reported sent; the refusal reaches the user through the
    // prompter, carrying the gateway's words.
    EXPECT_EQ(SendAll(), QString());
    EXPECT_EQ(peer.Requests().size(), 4);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Send FROM SMSReport")), (Table{{"0"}}));
    ASSERT_FALSE(prompter().messages().empty());
    EXPECT_TRUE(prompter().messages().back().text.contains(QLatin1String("Optout")));
}

TEST_P(SmsGatewayRows, AServerErrorOrNoServerLeavesTheRowUnsent)
{
    GatewayPeer failing(QStringLiteral("500\tInternal error\n"));
    ASSERT_TRUE(failing.Started());
    UseGateway(failing);
    AddVisit(1, QStringLiteral("Hb 12"), QString());
    EXPECT_EQ(SendAll(), QString());
    ASSERT_FALSE(prompter().messages().empty());
    EXPECT_TRUE(prompter().messages().back().text.contains(QLatin1String("500")));

    // The address now points at the closed port. The prompter is cleared so that exactly one
    // message, the one for this failure, is counted.
    QSettings(paths().ConfigPath, QSettings::IniFormat)
        .setValue(QStringLiteral("Sms/GatewayUrl"), QStringLiteral("https://127.0.0.1:9"));
    prompter().clear();
    EXPECT_EQ(SendAll(), QString());
    EXPECT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Send FROM SMSReport")), (Table{{"0"}}));
}

TEST_P(SmsGatewayRows, AMissingAccountStopsBeforeAnythingGoes)
{
    GatewayPeer peer(QStringLiteral("200\tMessage Sent\n"));
    UseGateway(peer);
    AddVisit(1, QStringLiteral("Hb 12"), QStringLiteral("9822222222"));
    // The password lives in an owner-only file: a password left in the
    // shared database's profile is never used, and a file others can read
    // is refused before anything goes.
    db().Execute(QStringLiteral("UPDATE CounterProfile SET Prefix = ? WHERE CounterName = ?"),
                 {QStringLiteral("pw9"), QStringLiteral("PASSWORD")});
    // With the file gone, the PASSWORD value stored in the profile is still not used: the send
    // stops with 'Password not Found.' and makes no request.
    ASSERT_TRUE(QFile::remove(PasswordFile()));
    EXPECT_EQ(SendAll(), QString());
    EXPECT_TRUE(peer.Requests().isEmpty());
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text, QStringLiteral("Password not Found."));
    EXPECT_EQ(prompter().messages()[0].title, QStringLiteral("Information...."));

    // Read bits for group and others get the file refused, and the message gives the reason
    // without showing the file's content.
    WritePasswordFile(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
    EXPECT_EQ(SendAll(), QString());
    EXPECT_TRUE(peer.Requests().isEmpty());
    ASSERT_EQ(prompter().messages().size(), 2u);
    EXPECT_TRUE(
        prompter().messages()[1].text.contains(QStringLiteral("can be read by other users")))
        << prompter().messages()[1].text.toStdString();
    EXPECT_FALSE(prompter().messages()[1].text.contains(QStringLiteral("pw9")));
}

TEST_P(SmsGatewayRows, SentRowsAskBeforeGoingAgain)
{
    GatewayPeer peer(QStringLiteral("200\tMessage Sent\n"));
    UseGateway(peer);
    AddVisit(1, QStringLiteral("Hb 12"), QStringLiteral("9822222222"));
    db().Execute(QStringLiteral("UPDATE SMSReport SET Send = 1"));
    std::vector<SmsRow> rows = SmsReport::Rows(db(), QDate::currentDate());
    // TickUnsent leaves the sent row unticked, but SendAll ticks it anyway, so the user is asked
    // first. Answering No sends nothing; answering Yes sends to both numbers.
    SmsReport::TickUnsent(rows);
    EXPECT_FALSE(rows[0].ticked);
    prompter().answerNext(Answer::No);
    EXPECT_EQ(SendAll(), QString());
    EXPECT_TRUE(peer.Requests().isEmpty());
    prompter().answerNext(Answer::Yes);
    EXPECT_EQ(SendAll(), QStringLiteral("Msg Sent To: 9811111111,9822222222"));
}

TEST_P(SmsGatewayRows, ARowSentMeanwhileFromAnotherWorkstationDoesNotGoAgain)
{
    GatewayPeer peer(QStringLiteral("200\tMessage Sent\n"));
    UseGateway(peer);
    AddVisit(1, QStringLiteral("Hb 12"), QStringLiteral("9822222222"));
    AddVisit(2, QStringLiteral("Hb 13"), QStringLiteral("9833333333"));
    SmsSender sender(db(), session(), paths());
    std::vector<SmsRow> rows = SmsReport::Rows(db(), QDate::currentDate());
    SmsReport::TickUnsent(rows);
    // The other workstation sends the first visit's message after this one
    // loaded the day.
    std::unique_ptr<Database> other = lab().testDatabase().openAnother();
    other->Execute(QStringLiteral("UPDATE SMSReport SET Send = 1 WHERE BookingID = 1"));

    // Only visit 2 goes out. Visit 1 is reported as sent meanwhile and marked sent in memory, so
    // the status lists the doctor and visit 2's patient.
    EXPECT_EQ(SmsReport::SendTicked(db(), session(), sender, rows),
              QStringLiteral("Msg Sent To: 9811111111,9833333333"));
    EXPECT_EQ(Sent(peer), (QStringList{"9811111111: 13", "9833333333: 13"}));
    EXPECT_TRUE(prompter()
                    .texts()
                    .join(QLatin1Char('\n'))
                    .contains(QLatin1String("registration no. 1 was sent meanwhile")));
    EXPECT_TRUE(rows[0].sent);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Send FROM SMSReport ORDER BY BookingID")),
              (Table{{"1"}, {"1"}}));
}

TEST_P(SmsGatewayRows, TheMarkExpectsTheTextThatWasSent)
{
    AddVisit(1, QStringLiteral("(RAM) , HB - 12"), QString());
    std::vector<SmsRow> rows = SmsReport::Rows(db(), QDate::currentDate());
    ASSERT_EQ(rows.size(), 1u);
    // Result entry stores the visit's message anew meanwhile.
    db().Execute(QStringLiteral("UPDATE SMSReport SET Sms = ?"),
                 {QStringLiteral("(RAM) , HB - 13")});
    // MarkSent refuses when the stored Sms no longer equals the text the row was loaded with, and
    // Send stays 0.
    EXPECT_FALSE(SmsReport::MarkSent(db(), rows[0]));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Send FROM SMSReport")), (Table{{"0"}}));

    rows = SmsReport::Rows(db(), QDate::currentDate());
    // The first lambda runs MarkSent, turning a DbError into false. The second checks after each
    // run n that Send is still 0, so no partly failed run leaves the row marked. The final check
    // expects Send to be 1, so a run of MarkSent that was not made to fail did mark the row.
    FailEachStatementInTurn(
        db(),
        [&] {
            try {
                return SmsReport::MarkSent(db(), rows[0]);
            } catch (const DbError&) {
                return false;
            }
        },
        [&](int n) {
            EXPECT_EQ(Rows(QStringLiteral("SELECT Send FROM SMSReport")), (Table{{"0"}})) << n;
        });
    EXPECT_EQ(Rows(QStringLiteral("SELECT Send FROM SMSReport")), (Table{{"1"}}));
}

ZEMLO_LAB_TEST(SmsGatewayRows);
