// The SMS screens through their controls: the send screen's counters and
// body, the report screen's rows, marks and sent state.
#include "EditableGrid.h"
#include "Frm_SendSMS.h"
#include "Frm_SmsReport.h"
#include "ScreenHarness.h"
#include "SmsPeers.h"

#include <QCheckBox>
#include <QPlainTextEdit>

using namespace zemlo;
using namespace zemlo::sms;
using namespace zemlo::test;

// Screen tests over a fresh laboratory on each test engine, with a helper that puts visits
// straight into the tables the SMS report reads.
class SmsScreens : public ScreenTest
{
protected:
    // Inserts one Booking dated today, with RegNo bookingId×10, patient RAM and mobile 9822222222,
    // and its SMSReport row carrying the message and a Send flag. Both rows carry the same
    // bookingId; the report tests below expect Send 1 to show as "Sent" and Send 0 as blank.
    void AddVisit(qint64 bookingId, const QString& sms, int send)
    {
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, RegNo, Patient, Mob, "
                                    "DoctorID, Doctor) VALUES (?, ?, ?, ?, ?, 0, '')"),
                     {bookingId, QDate::currentDate(), bookingId * 10, QStringLiteral("RAM"),
                      QStringLiteral("9822222222")});
        db().Execute(QStringLiteral("INSERT INTO SMSReport (BookingID, DeptID, Sms, Send) VALUES "
                                    "(?, 0, ?, ?)"),
                     {bookingId, sms, send});
    }
};

TEST_P(SmsScreens, SendScreenCountsTheBodyAndBuildsItFromTheLines)
{
    Frm_SendSMS screen(db(), session(), paths());
    Show(&screen);
    auto* body = screen.findChild<QPlainTextEdit*>(QStringLiteral("SMSBody"));
    ASSERT_TRUE(body);
    // Traces the counter at its edges: 155 characters fit one piece and 156 need two. An empty
    // body shows 0, and 310, exactly two pieces of 155, still shows 2. The length label always
    // shows the raw character count.
    for (const auto& [length, pieces] :
         {std::pair{155, "1"}, std::pair{156, "2"}, std::pair{0, "0"}, std::pair{310, "2"}}) {
        body->setPlainText(QString(length, QLatin1Char('x')));
        // Streaming the length names the failing case, because the loop runs four cases through
        // one check.
        EXPECT_EQ(Text(&screen, QStringLiteral("Lbl_NoOfSms")), QLatin1String(pieces)) << length;
        EXPECT_EQ(Text(&screen, QStringLiteral("Lbl_Length")), QString::number(length));
    }

    SendSmsInput in;
    in.patientName = QStringLiteral("RAM");
    in.lines = {{"Haemoglobin", "HB", "12.5"}, {"Count", "TLC", "8000"}};
    in.body = QStringLiteral("typed");
    // A body that has already been typed wins over the lines when filling, so the lines are not
    // turned into text yet.
    screen.Fill(in);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("typed"));
    auto* grid = screen.findChild<ui::EditableGrid*>(QStringLiteral("GrdTest"));
    // Moving to a grid cell and placing its editor makes the screen rebuild the body from the
    // lines. It gives the patient, "->", then short name "-" result for each line, with lines
    // joined by ",".
    grid->setGridCell(2, 3);
    grid->placeEditor();
    EXPECT_EQ(body->toPlainText(), QStringLiteral("RAM->HB-12.5,TLC-8000"));
    // The mobile boxes take digits and "." only.
    Type(Control(&screen, QStringLiteral("PatientMob")), QStringLiteral("98a\"2"));
    EXPECT_EQ(Text(&screen, QStringLiteral("PatientMob")), QStringLiteral("982"));
}

TEST_P(SmsScreens, ReportScreenShowsTheStateAndBulkMarksUnsentRowsOnly)
{
    // The setting is stored before the screen is built, so the screen sees it when it loads.
    session().Settings.Set(QStringLiteral("BULK SMS"), 1);
    AddVisit(1, QStringLiteral("(RAM) , HB - 12"), 1);
    AddVisit(2, QStringLiteral("(RAM) , HB - 13"), 0);
    Frm_SmsReport screen(db(), session(), paths());
    Show(&screen);
    auto* grid = screen.findChild<ui::EditableGrid*>(QStringLiteral("Grd_Browse"));
    // Grid rows 1 and 2 hold visits 1 and 2, and ClickRow(i) acts on grid row i+1 in the checks
    // below. Column 10 must be visible for the sent state to be seen.
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->cellText(1, 10), QStringLiteral("Sent"));
    EXPECT_EQ(grid->cellText(2, 10), QString());
    EXPECT_GT(grid->columnWidth(10), 0);

    // Clicking both rows marks only the unsent visit "YES" in column 11; the sent visit stays
    // unmarked.
    screen.ClickRow(0);
    screen.ClickRow(1);
    EXPECT_EQ(grid->cellText(1, 11), QString());
    EXPECT_EQ(grid->cellText(2, 11), QStringLiteral("YES"));

    // Ticking the bulk box must give the same marks as clicking: only the unsent row is ticked,
    // and the message box becomes usable.
    screen.findChild<QCheckBox*>(QStringLiteral("Chk_Bulk"))->setChecked(true);
    ASSERT_EQ(screen.Rows().size(), 2u);
    EXPECT_FALSE(screen.Rows()[0].ticked);
    EXPECT_TRUE(screen.Rows()[1].ticked);
    EXPECT_EQ(grid->cellText(1, 11), QString());
    EXPECT_EQ(grid->cellText(2, 11), QStringLiteral("YES"));
    EXPECT_TRUE(Control(&screen, QStringLiteral("Message"))->isEnabled());
}

TEST_P(SmsScreens, NothingReloadsTheRowsWhileTheyAreSent)
{
    // Patient sending is switched on, and a service centre number is stored so that a number can
    // be built. A modem peer answering "ok" then sits on the port the screen reads from its port
    // file.
    session().Settings.Set(QStringLiteral("SMS TO PATIENT"), 1);
    db().Execute(QStringLiteral("UPDATE Owner SET SMSCenterNo = ?"),
                 {QStringLiteral("9800012345")});
    AddVisit(1, QStringLiteral("(RAM) , HB - 12"), 0);
    ModemPeer modem(QStringLiteral("ok"));
    ASSERT_TRUE(modem.Started());
    ASSERT_TRUE(WritePortFile(paths(), modem.Device()));
    Frm_SmsReport screen(db(), session(), paths());
    Show(&screen);
    screen.ClickRow(0);
    // The operator clears the screen while the modem answers.
    QTimer::singleShot(0, &screen, [&] {
        QTest::mouseClick(Control(&screen, QStringLiteral("Cmd_Clear")), Qt::LeftButton);
    });
    screen.Send();
    auto* grid = screen.findChild<ui::EditableGrid*>(QStringLiteral("Grd_Browse"));
    EXPECT_EQ(grid->cellText(1, 10), QStringLiteral("Sent"));
    EXPECT_EQ(Text(&screen, QStringLiteral("lbl_LastSMSStatus")),
              QStringLiteral("Msg Sent To: 9822222222"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Send FROM SMSReport")), (Table{{"1"}}));
    // A send where nothing goes does not leave the earlier outcome standing.
    screen.Send();
    EXPECT_EQ(Text(&screen, QStringLiteral("lbl_LastSMSStatus")),
              QStringLiteral("No message was sent."));
}

ZEMLO_SCREEN_TEST(SmsScreens);
