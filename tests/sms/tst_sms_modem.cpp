// The GSM modem against a scripted modem on a pseudo-terminal: the bytes
// of both screens' dialogues, and that only the modem's own "+CMGS:" and
// "OK" count as sent.
#include "NewLab.h"
#include "SmsModem.h"
#include "SmsPeers.h"
#include "SmsReport.h"
#include "SmsSender.h"

#include <QSerialPort>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::sms;
using namespace zemlo::test;

namespace {

// Shortened waits, in milliseconds, so that the failing modes such as silent and dead end within a
// few seconds each.
SmsSettings Quick()
{
    SmsSettings s;
    s.commandMs = 2000;
    s.promptMs = 2000;
    s.deliveryMs = 1500;
    return s;
}

// Every dialogue begins with these three commands, as the modem's log records them: AT, text mode,
// then the GSM character set.
const QByteArray kHead = "AT\r\nAT+CMGF=1\r\nAT+CSCS=\"GSM\"\r\n";

} // namespace

TEST(SmsModem, OnlyTheModemsOwnAnswerCountsAsSent)
{
    // text defaults to 'Hb'. why is a substring the error must contain, and the empty string
    // matches any error, including the empty error of a message that was sent.
    struct Case
    {
        const char* mode;
        bool sent;
        const char* why;
        const char* text = "Hb";
    } cases[] = {
        {"ok", true, ""},
        {"cms500", false, "+CMS ERROR: 500"},
        {"silent", false, "did not answer the message"},
        {"dead", false, "did not answer AT"},
        // A modem that echoes sends the text back first: its words are not
        // the modem's answer.
        {"echo", true, "", "ERROR in none: Hb 12"},
        {"echo", true, "", "OK"},
        {"echo-cms500", false, "+CMS ERROR: 500", "+CMGS: 7"},
        {"ok", true, "", "ERROR in none: Hb 12"},
    };
    for (const Case& c : cases) {
        ModemPeer modem(QString::fromLatin1(c.mode));
        ASSERT_TRUE(modem.Started()) << c.mode;
        // A fresh pseudo-terminal and port are used for every case, so no bytes from a previous
        // dialogue can be read as this one's answer.
        std::unique_ptr<QSerialPort> port = OpenModemPort(modem.Device(), 9600, nullptr);
        ASSERT_TRUE(port) << c.mode;
        const ModemResult r = SendThroughModem(
            *port, {QString(), QStringLiteral("9811111111"), QString::fromLatin1(c.text)}, Quick());
        EXPECT_EQ(r.sent, c.sent) << c.mode << " " << c.text;
        EXPECT_TRUE(r.error.contains(QLatin1String(c.why))) << c.mode << r.error.toStdString();
    }
}

TEST(SmsModem, NothingOfAMessageBecomesACommand)
{
    ModemPeer modem(QStringLiteral("ok"));
    ASSERT_TRUE(modem.Started());
    std::unique_ptr<QSerialPort> port = OpenModemPort(modem.Device(), 9600, nullptr);
    ASSERT_TRUE(port);
    // The number holds a quote, CR LF and a dial command, and it is refused before anything is
    // written. The log checked below holds only the later dialogue.
    const ModemResult refused = SendThroughModem(
        *port, {QString(), QStringLiteral("98\"\r\nATD1"), QStringLiteral("Hb")}, Quick());
    EXPECT_FALSE(refused.sent);
    EXPECT_TRUE(refused.error.contains(QLatin1String("is not a mobile number")));
    // Control characters in the text become spaces: 'Hb\x1a\r\nATD1\x1b' turns into 'Hb   ATD1 ',
    // and only the single \x1a after it ends the message.
    const ModemResult cleaned = SendThroughModem(
        *port, {QString(), QStringLiteral("9811111111"), QStringLiteral("Hb\x1a\r\nATD1\x1b")},
        Quick());
    EXPECT_TRUE(cleaned.sent) << cleaned.error.toStdString();
    EXPECT_EQ(modem.Received(), kHead + "AT+CMGS=\"9811111111\"\r\nHb   ATD1 \x1a");
}

TEST(SmsModem, ProbingFindsTheAnsweringPortAndSkipsTheCellCounters)
{
    ModemPeer silent(QStringLiteral("dead"));
    ModemPeer modem(QStringLiteral("ok"));
    ModemPeer cellCounter(QStringLiteral("ok"));
    ASSERT_TRUE(silent.Started() && modem.Started() && cellCounter.Started());
    // The candidates are tried in order: the missing path and the dead modem fail, the cell
    // counter's device is skipped without being sent a byte, and the answering modem's device is
    // returned.
    EXPECT_EQ(ProbeModem({QStringLiteral("/nonexistent/ttyX"), silent.Device(),
                          cellCounter.Device(), modem.Device()},
                         cellCounter.Device(), 9600, 500),
              modem.Device());
    EXPECT_TRUE(cellCounter.Received().isEmpty());
    // A list with no answering port gives an empty string.
    EXPECT_EQ(ProbeModem({silent.Device()}, QString(), 9600, 300), QString());
}

// Both screens' sending through the modem, with the laboratory's profile.
class SmsModemScreens : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        // SMSBYACTIVEX must be 1 for sends to reach the modem, as the test that clears it shows. A
        // NULL prefix and suffix leave the message text unframed, and the centre number is there
        // for the report screen.
        session().Settings.Set(QStringLiteral("ISN BY NET"), 0);
        session().Settings.Set(QStringLiteral("SMSBYACTIVEX"), 1);
        session().Settings.Set(QStringLiteral("SMS TO DOCTOR"), 1);
        session().Settings.Set(QStringLiteral("SMS TO PATIENT"), 1);
        db().Execute(QStringLiteral("UPDATE Owner SET Prefix = NULL, Suffix = NULL, "
                                    "SMSCenterNo = ?"),
                     {QStringLiteral("9800012345")});
    }

    std::unique_ptr<SmsSender> Sender(const ModemPeer& modem)
    {
        // The device is written to the port file, and the test checks that a new sender picks it
        // up. Only the delivery wait is shortened.
        EXPECT_TRUE(WritePortFile(paths(), modem.Device()));
        auto sender = std::make_unique<SmsSender>(db(), session(), paths());
        EXPECT_EQ(sender->modemDevice, modem.Device());
        sender->Settings().deliveryMs = 1500;
        return sender;
    }

    SendSmsInput Input(const QString& drMobile, const QString& body)
    {
        SendSmsInput in;
        in.drMobile = drMobile;
        in.body = body;
        return in;
    }
};

TEST_P(SmsModemScreens, SendScreenDialogue)
{
    ModemPeer modem(QStringLiteral("ok"));
    ASSERT_TRUE(modem.Started());
    auto sender = Sender(modem);
    EXPECT_EQ(sender->SendFromScreen(Input(QStringLiteral("9811111111"), QStringLiteral("Hb 12"))),
              QStringLiteral("SMS Sent To 9811111111 Successfully."));
    // The send screen's dialogue has no AT+CSCA line: it is kHead, then the number, then the text
    // closed by \x1a.
    EXPECT_EQ(modem.Received(), kHead + "AT+CMGS=\"9811111111\"\r\nHb 12\x1a");
    EXPECT_TRUE(prompter().messages().empty());
}

TEST_P(SmsModemScreens, SendScreenTellsAFailedPartAndRefusesABadNumber)
{
    ModemPeer modem(QStringLiteral("cms500"));
    ASSERT_TRUE(modem.Started());
    auto sender = Sender(modem);
    EXPECT_EQ(sender->SendFromScreen(Input(QStringLiteral("9811111111"), QStringLiteral("Hb 12"))),
              QString());
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text,
              QStringLiteral("Doctor Mobile : 9811111111\r\nMsg  : Hb 12 Not Proper Send Tri "
                             "Again"));
    prompter().clear();
    const QByteArray before = modem.Received();
    EXPECT_EQ(sender->SendFromScreen(Input(QStringLiteral("98\"\r\nATD1"), QStringLiteral("Hb"))),
              QString());
    // The refused number wrote nothing to the modem, as the log shows no bytes beyond the first
    // dialogue's.
    EXPECT_EQ(modem.Received(), before);
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_TRUE(prompter().messages()[0].text.contains(QLatin1String("is not a mobile number")));
}

TEST_P(SmsModemScreens, SendScreenRefusesATextLongerThanItsPartsBeforeAnythingGoes)
{
    ModemPeer modem(QStringLiteral("ok"));
    ASSERT_TRUE(modem.Started());
    auto sender = Sender(modem);
    const QString tooLong(kMaxParts * kPartLength + 1, QLatin1Char('a'));
    EXPECT_EQ(sender->SendFromScreen(Input(QStringLiteral("9811111111"), tooLong)), QString());
    EXPECT_TRUE(modem.Received().isEmpty());
    ASSERT_EQ(prompter().messages().size(), 1u);
    // The length reported is 1761, one more than kMaxParts times kPartLength, so that product is
    // 1760 and the limit is checked before anything is written.
    EXPECT_TRUE(prompter().messages()[0].text.contains(QLatin1String("1761 characters long")));
}

TEST_P(SmsModemScreens, WithoutModemPortEverySendFails)
{
    session().Settings.Set(QStringLiteral("SMSBYACTIVEX"), 0);
    ModemPeer modem(QStringLiteral("ok"));
    auto sender = Sender(modem);
    // With SMSBYACTIVEX set to 0, nothing reaches the modem, and the prompt ends with the same
    // failure text a refused send gives.
    EXPECT_EQ(sender->SendFromScreen(Input(QStringLiteral("9811111111"), QStringLiteral("Hb 12"))),
              QString());
    EXPECT_TRUE(modem.Received().isEmpty());
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_TRUE(prompter().messages()[0].text.endsWith(QLatin1String("Not Proper Send Tri Again")));
}

TEST_P(SmsModemScreens, ReportScreenDialogueGivesTheServiceCentreAndMarksTheRow)
{
    // Both the local and the +91 form of the centre reach the modem as +919800012345. Each round
    // starts from emptied tables, a fresh modem and a fresh sender.
    for (const char* centre : {"9800012345", "+919800012345"}) {
        db().Execute(QStringLiteral("DELETE FROM SMSReport"));
        db().Execute(QStringLiteral("DELETE FROM Booking"));
        db().Execute(QStringLiteral("UPDATE Owner SET SMSCenterNo = ?"),
                     {QString::fromLatin1(centre)});
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, RegNo, Patient, Mob, "
                                    "DoctorID, Doctor) VALUES (1, ?, 1, 'RAM', ?, 0, '')"),
                     {QDate::currentDate(), QStringLiteral("9822222222")});
        db().Execute(QStringLiteral("INSERT INTO SMSReport (BookingID, DeptID, Sms, Send) VALUES "
                                    "(1, 0, ?, 0)"),
                     {QStringLiteral("(RAM) , HB - 12")});
        ModemPeer modem(QStringLiteral("ok"));
        ASSERT_TRUE(modem.Started());
        auto sender = Sender(modem);
        std::vector<SmsRow> rows = SmsReport::Rows(db(), QDate::currentDate());
        ASSERT_EQ(rows.size(), 1u);
        rows[0].ticked = true;
        EXPECT_EQ(SmsReport::SendTicked(db(), session(), *sender, rows),
                  QStringLiteral("Msg Sent To: 9822222222"));
        // The report screen adds AT+CSCA with the centre after kHead, then sends the message.
        EXPECT_EQ(modem.Received(), kHead + "AT+CSCA=\"+919800012345\"\r\n"
                                            "AT+CMGS=\"9822222222\"\r\n(RAM) , HB - 12\x1a")
            << centre;
        EXPECT_EQ(Rows(QStringLiteral("SELECT Send FROM SMSReport")), (Table{{"1"}})) << centre;
    }
}

TEST_P(SmsModemScreens, ReportScreenWithoutServiceCentreSendsNothing)
{
    db().Execute(QStringLiteral("UPDATE Owner SET SMSCenterNo = NULL"));
    ModemPeer modem(QStringLiteral("ok"));
    auto sender = Sender(modem);
    // With no centre number in the profile, the send stops before any byte reaches the modem, and
    // exactly one prompt tells the user.
    const SendOutcome outcome =
        sender->Send({{Recipient::Patient, QStringLiteral("9822222222")}}, {QStringLiteral("Hb")},
                     SendOrder::PartsThenNumbers, true);
    EXPECT_FALSE(outcome.AllSent());
    EXPECT_TRUE(modem.Received().isEmpty());
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text,
              QStringLiteral("Service Center Number Not find in Profile."));
}

ZEMLO_LAB_TEST(SmsModemScreens);
