// The "Booking Form" screen and the address dialog over the booking rules,
// on every engine: the keyboard path of a new visit, refused codes, opening
// a stored visit, the printed-test lock, a failing save, the switches the
// check boxes store, the booking slip and the address.
#include "BookingLab.h"
#include "EditableGrid.h"
#include "Frm_Address.h"
#include "Frm_Booking.h"
#include "PrintService.h"
#include "ReportRenderer.h"
#include "ScreenHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

class BookingScreen : public BookingLab
{
protected:
    // The screen on the fixture's clock, refreshed.
    std::unique_ptr<Frm_Booking> NewScreen()
    {
        auto screen = std::make_unique<Frm_Booking>(db(), session(), paths());
        screen->SetClock([this] { return Clock(); });
        screen->Refresh();
        Show(screen.get());
        return screen;
    }

    static QLineEdit* Box(Frm_Booking& s, const char* name)
    {
        return qobject_cast<QLineEdit*>(Control(&s, QString::fromLatin1(name)));
    }

    // Types `code` into the grid's code cell of `row` and presses Enter.
    static void EnterCode(Frm_Booking& s, int row, const QString& code)
    {
        s.grid()->setGridCell(row, 2);
        s.grid()->placeEditor();
        s.grid()->editor()->clear();
        Type(s.grid()->editor(), code);
        Key(s.grid()->editor(), Qt::Key_Return);
    }

    static QStringList Column(const Frm_Booking& s, int col)
    {
        QStringList cells;
        for (int r = 1; r < s.grid()->rows(); ++r)
            cells << s.grid()->cellText(r, col);
        return cells;
    }
};

} // namespace

// Codes typed (a blank is ignored, lower case taken) are priced into their
// rows with delivery dates, the spare row totals them, and Enter on the
// empty code saves after "Do you want to save"; the screen then shows the
// numbers stored and is ready for the next visit.
TEST_P(BookingScreen, ANewVisitIsTypedPricedAndSavedFromTheKeyboard)
{
    auto s = NewScreen();
    Type(Box(*s, "Patient"), QStringLiteral("ravi kumar"));
    EnterCode(*s, 1, QStringLiteral("c bc"));
    EnterCode(*s, 2, QStringLiteral("lft"));
    EnterCode(*s, 3, QStringLiteral("glu"));

    EXPECT_EQ(Column(*s, 2), (QStringList{"CBC", "LFT", "GLU", ""}));
    EXPECT_EQ(Column(*s, 0), (QStringList{"1", "2", "3", ""}));
    EXPECT_EQ(Column(*s, 4), (QStringList{"14/Dec/2026", "15/Dec/2026", "13/Dec/2026", "Total"}));
    EXPECT_EQ(Column(*s, 5), (QStringList{"100", "250", "3", "353"}));
    EXPECT_EQ(s->grid()->gridRow(), 4); // the cursor waits in the spare row

    prompter().answerNext(Answer::Ok);
    Key(s->grid()->editor(), Qt::Key_Return);
    EXPECT_TRUE(prompter().texts().contains(QStringLiteral("Do you want to save")))
        << prompter().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT RegNo, Patient, Amount FROM Booking")),
              (Table{{"1", "Ravi Kumar", "353"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestCode, Rate FROM BookingItem ORDER BY ItemOrder")),
              (Table{{"CBC", "100"}, {"LFT", "250"}, {"GLU", "3"}}));
    EXPECT_EQ(Text(s.get(), QStringLiteral("Lbl_LastSaved")),
              QStringLiteral("Saved: Lab Reg. No 1   Centre No 1   Rs. 353"));
    EXPECT_EQ(s->Mode(), ui::ScreenMode::Add);
    EXPECT_EQ(s->grid()->rows(), 2);
    EXPECT_EQ(Text(s.get(), QStringLiteral("RegNo")), QStringLiteral("2"));
    EXPECT_TRUE(Text(s.get(), QStringLiteral("Patient")).isEmpty());
}

// A code that is not in the catalogue, or already on another row, leaves
// the grid as it was; Enter on the empty code of an empty grid asks for a
// test.
TEST_P(BookingScreen, RefusedCodesLeaveTheGridAsItWas)
{
    auto s = NewScreen();
    EnterCode(*s, 1, QStringLiteral("CBC"));
    const struct
    {
        int row;
        const char* code;
        const char* message;
    } cases[] = {
        {2, "XYZ", "Testcode not found  "},
        {2, "cbc", "Test all ready booked"},
    };
    for (const auto& c : cases) {
        prompter().clear();
        EnterCode(*s, c.row, QString::fromLatin1(c.code));
        EXPECT_EQ(prompter().texts(), QStringList{QString::fromLatin1(c.message)}) << c.code;
        EXPECT_EQ(Column(*s, 2), (QStringList{"CBC", ""})) << c.code;
        EXPECT_EQ(Column(*s, 5), (QStringList{"100", "100"})) << c.code;
    }
    // Retyping a row's own code prices it again.
    prompter().clear();
    EnterCode(*s, 1, QStringLiteral("cbc"));
    EXPECT_TRUE(prompter().texts().isEmpty());

    auto empty = NewScreen();
    prompter().clear();
    EnterCode(*empty, 1, QString());
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Fill atleast one Testcode ")});
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM Booking")).empty());
}

// Ctrl+Shift+Delete and Ctrl+Shift+Insert in the grid ask first; the rows
// are numbered again and the total follows.
TEST_P(BookingScreen, GridRowKeysAskAndRenumber)
{
    auto s = NewScreen();
    for (const char* code : {"CBC", "LFT", "GLU"})
        EnterCode(*s, s->grid()->rows() - 1, QString::fromLatin1(code));
    s->grid()->setGridCell(2, 2);
    s->grid()->placeEditor();
    prompter().answerNext(Answer::Cancel);
    Key(s->grid()->editor(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Remove  Row No 2")});
    EXPECT_EQ(Column(*s, 2), (QStringList{"CBC", "LFT", "GLU", ""}));

    s->grid()->setGridCell(2, 2);
    s->grid()->placeEditor();
    prompter().answerNext(Answer::Ok);
    Key(s->grid()->editor(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Column(*s, 2), (QStringList{"CBC", "GLU", ""}));
    EXPECT_EQ(Column(*s, 0), (QStringList{"1", "2", ""}));
    EXPECT_EQ(Column(*s, 5), (QStringList{"100", "3", "103"}));

    s->grid()->setGridCell(1, 2);
    s->grid()->placeEditor();
    prompter().clear();
    prompter().answerNext(Answer::Ok);
    Key(s->grid()->editor(), Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Insert a Row before  1")});
    EXPECT_EQ(s->grid()->rows(), 5);
    EnterCode(*s, 1, QStringLiteral("URI"));
    EXPECT_EQ(Column(*s, 2), (QStringList{"URI", "CBC", "GLU", ""}));
    EXPECT_EQ(Column(*s, 5), (QStringList{"4", "100", "3", "107"}));
}

// With "&Move all columns" report days (digits only) and rates are typed
// by hand: the days become the delivery date and the rate enters the total.
TEST_P(BookingScreen, ReportDaysAndRatesTypedByHand)
{
    auto s = NewScreen();
    EnterCode(*s, 1, QStringLiteral("CBC"));
    EnterCode(*s, 2, QStringLiteral("LFT"));
    qobject_cast<QCheckBox*>(Control(s.get(), QStringLiteral("Chk_MoveAll")))->click();
    s->grid()->setGridCell(1, 4);
    s->grid()->placeEditor();
    s->grid()->editor()->clear();
    Type(s->grid()->editor(), QStringLiteral("3d."));
    EXPECT_EQ(s->grid()->editor()->text(), QStringLiteral("3"));
    Key(s->grid()->editor(), Qt::Key_Return); // on to Rate
    EXPECT_EQ(s->grid()->gridCol(), 5);
    s->grid()->editor()->clear();
    Type(s->grid()->editor(), QStringLiteral("80"));
    Key(s->grid()->editor(), Qt::Key_Return);
    EXPECT_EQ(Column(*s, 4), (QStringList{"16/Dec/2026", "15/Dec/2026", "Total"}));
    EXPECT_EQ(Column(*s, 5), (QStringList{"80", "250", "330"}));
}

// Enter in "Lab Reg. No :" on a stored number asks first: Cancel keeps the
// new entry, OK opens the visit for editing. A Centre No that opens a visit
// over a typed patient asks before replacing it.
TEST_P(BookingScreen, AStoredVisitOpensByItsNumbersAfterAsking)
{
    const qint64 id = Book({QStringLiteral("CBC"), QStringLiteral("LFT")});
    ASSERT_NE(id, 0);
    auto s = NewScreen();
    Type(Box(*s, "Patient"), QStringLiteral("NEW ONE"));

    Box(*s, "RegNo")->setText(QStringLiteral("1"));
    prompter().answerNext(Answer::Cancel);
    Key(Box(*s, "RegNo"), Qt::Key_Return);
    EXPECT_EQ(prompter().texts(),
              QStringList{QStringLiteral(" Entry found are you sure to modify ")});
    EXPECT_EQ(s->Mode(), ui::ScreenMode::Add);
    EXPECT_EQ(Text(s.get(), QStringLiteral("Patient")), QStringLiteral("NEW ONE"));

    Box(*s, "BookingCode")->setText(QStringLiteral("1"));
    prompter().answerNext(Answer::Cancel);
    Key(Box(*s, "BookingCode"), Qt::Key_Return);
    EXPECT_EQ(s->Mode(), ui::ScreenMode::Add);
    EXPECT_EQ(Text(s.get(), QStringLiteral("Patient")), QStringLiteral("NEW ONE"));

    Box(*s, "RegNo")->setText(QStringLiteral("1"));
    prompter().answerNext(Answer::Ok);
    Key(Box(*s, "RegNo"), Qt::Key_Return);
    ASSERT_EQ(s->Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(s->CommandButton(ui::MaintenanceScreen::Command::Save)->text(),
              QStringLiteral("&Update"));
    EXPECT_EQ(Text(s.get(), QStringLiteral("Patient")), QStringLiteral("RAVI KUMAR"));
    EXPECT_EQ(Column(*s, 2), (QStringList{"CBC", "LFT", ""}));
    EXPECT_EQ(Column(*s, 5), (QStringList{"100", "250", "350"}));
    EXPECT_TRUE(Box(*s, "Patient")->isReadOnly() == false);
}

// A scanner types a tube's sample id into the RegNo box and ends with
// Enter: after the question, that visit opens, even on another day.
TEST_P(BookingScreen, AScannedSampleIdOpensItsVisit)
{
    const qint64 id = Book({QStringLiteral("CBC")}, Clock().date().addDays(-3));
    ASSERT_NE(id, 0);
    const QString sampleNo = last().samples.at(0).sampleNo;
    auto s = NewScreen();
    QLineEdit* regNo = Box(*s, "RegNo");
    regNo->setFocus();
    regNo->selectAll(); // as Tab into the box leaves the proposed number
    QTest::keyClicks(regNo, sampleNo);
    EXPECT_EQ(regNo->text(), sampleNo); // the whole scan fits the box
    prompter().answerNext(Answer::Ok);
    Key(regNo, Qt::Key_Return);
    EXPECT_EQ(prompter().texts(),
              QStringList{QStringLiteral(" Entry found are you sure to modify ")});
    ASSERT_EQ(s->Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(s->booking().loadedId(), id);
    EXPECT_EQ(Text(s.get(), QStringLiteral("Patient")), QStringLiteral("RAVI KUMAR"));
}

// A visit with a printed test opened by a user other than "Admin": fields
// locked, Save, Delete and the row commands disabled; "Admin" may change
// it; Refresh lifts the lock.
TEST_P(BookingScreen, APrintedVisitIsLockedForAnyoneButAdmin)
{
    const qint64 id = Book({QStringLiteral("CBC")});
    db().Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 1 WHERE BookingID = ?"), {id});
    for (const char* user : {"clerk", "Admin"}) {
        session().UserCode = QString::fromLatin1(user);
        auto s = NewScreen();
        Box(*s, "BookingCode")->setText(QStringLiteral("1"));
        Key(Box(*s, "BookingCode"), Qt::Key_Return);
        ASSERT_EQ(s->Mode(), ui::ScreenMode::Edit) << user;
        const bool locked = QString::fromLatin1(user) != QLatin1String("Admin");
        EXPECT_EQ(Box(*s, "Patient")->isReadOnly(), locked) << user;
        EXPECT_EQ(s->grid()->editor()->isReadOnly(), locked) << user;
        for (const char* b : {"Cmd_Save", "Cmd_Delete", "Cmd_InsertRow", "Cmd_DeleteRow"})
            EXPECT_EQ(Control(s.get(), QString::fromLatin1(b))->isEnabled(), !locked)
                << user << " " << b;
        s->Refresh();
        EXPECT_FALSE(Box(*s, "Patient")->isReadOnly());
        EXPECT_TRUE(Control(s.get(), QStringLiteral("Cmd_Save"))->isEnabled());
    }
}

// With RECEIPT CONTROLLING a visit with a live receipt is not opened: the
// message shows and the screen is cleared for a new visit, or keeps the new
// patient the operator had typed.
TEST_P(BookingScreen, AVisitWithALiveReceiptIsNotOpened)
{
    session().Settings.Set(QStringLiteral("RECEIPT CONTROLLING"), 1);
    const qint64 id = Book({QStringLiteral("CBC")});
    db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptNo, paid, IsCancel) "
                                "VALUES (?, 1, 100, 0)"),
                 {id});
    for (const QString& typed : {QString(), QStringLiteral("NEW ONE")}) {
        auto s = NewScreen();
        Box(*s, "Patient")->setText(typed);
        Box(*s, "BookingCode")->setText(QStringLiteral("1"));
        prompter().clear();
        Key(Box(*s, "BookingCode"), Qt::Key_Return);
        EXPECT_EQ(prompter().texts(), QStringList{kReceiptLockMessage}) << typed.toStdString();
        EXPECT_EQ(s->Mode(), ui::ScreenMode::Add) << typed.toStdString();
        EXPECT_EQ(Text(s.get(), QStringLiteral("Patient")), typed);
        EXPECT_EQ(Text(s.get(), QStringLiteral("RegNo")), QStringLiteral("2"))
            << typed.toStdString();
        EXPECT_EQ(s->grid()->rows(), 2) << typed.toStdString();
    }
}

// Opening a visit that fails at any statement leaves the screen in Add
// mode with the new entry as it was, never half-filled in Edit mode.
TEST_P(BookingScreen, AFailedOpeningLeavesTheNewEntry)
{
    Book({QStringLiteral("CBC"), QStringLiteral("LFT")});
    auto s = NewScreen();
    // Each statement of the opening fails in turn, until one runs through.
    for (int n = 1; n < 100; ++n) {
        s->Refresh();
        Box(*s, "Patient")->setText(QStringLiteral("NEW ONE"));
        Box(*s, "BookingCode")->setText(QStringLiteral("1"));
        prompter().clear();
        prompter().answerNext(Answer::Ok);
        db().FailNthStatement(n);
        Key(Box(*s, "BookingCode"), Qt::Key_Return);
        const bool failed = db().StatementCount() >= n;
        db().FailNthStatement(0);
        if (!failed) {
            EXPECT_EQ(s->Mode(), ui::ScreenMode::Edit);
            EXPECT_EQ(Text(s.get(), QStringLiteral("Patient")), QStringLiteral("RAVI KUMAR"));
            return;
        }
        EXPECT_EQ(s->Mode(), ui::ScreenMode::Add) << n;
        EXPECT_EQ(Text(s.get(), QStringLiteral("Patient")), QStringLiteral("NEW ONE")) << n;
        EXPECT_EQ(s->grid()->rows(), 2) << n;
        EXPECT_FALSE(prompter().texts().isEmpty()) << n;
    }
    ADD_FAILURE() << "the opening never ran through";
}

// A save failing at any statement leaves the database as it was and the
// entry on screen, with the error shown.
TEST_P(BookingScreen, AFailingSaveKeepsTheEntryAndChangesNothing)
{
    auto s = NewScreen();
    Type(Box(*s, "Patient"), QStringLiteral("RAVI KUMAR"));
    EnterCode(*s, 1, QStringLiteral("CBC"));
    EnterCode(*s, 2, QStringLiteral("LFT"));
    const Table before = VisitState();
    // What the screen reads once the visit is stored (the next visit's
    // numbers) is not part of the save: the count stops at the commit.
    FailEachStatementInTurn(
        db(),
        [&] {
            const bool saved = s->Save();
            if (saved)
                db().FailNthStatement(0);
            return saved;
        },
        [&](int n) {
            EXPECT_EQ(VisitState(), before) << n;
            EXPECT_EQ(Text(s.get(), QStringLiteral("Patient")), QStringLiteral("RAVI KUMAR")) << n;
            EXPECT_EQ(Column(*s, 2), (QStringList{"CBC", "LFT", ""})) << n;
            EXPECT_FALSE(prompter().texts().isEmpty()) << n;
            prompter().clear();
        });
    EXPECT_EQ(Rows(QStringLiteral("SELECT Patient, Amount FROM Booking")),
              (Table{{"RAVI KUMAR", "350"}}));
}

// The three boxes store their switch at once, '1' when ticked, '0' when
// cleared, and the session follows.
TEST_P(BookingScreen, TheSettingBoxesStoreTheirSwitchAtOnce)
{
    session().Settings.Set(QStringLiteral("SHOW REPORT PARTLY"), 1);
    db().Execute(QStringLiteral("UPDATE MasterList SET FldValue = '1' WHERE FldName = "
                                "'SHOW REPORT PARTLY'"));
    auto s = NewScreen();
    const std::pair<const char*, const char*> boxes[] = {
        {"Chk_Receipt", "MAINTAINRECEIPT"},
        {"Chk_Result", "BOOKING+TESTRESULT"},
        {"Chk_ReportPartly", "SHOW REPORT PARTLY"}};
    for (const auto& [name, key] : boxes) {
        auto* box = qobject_cast<QCheckBox*>(Control(s.get(), QString::fromLatin1(name)));
        ASSERT_TRUE(box->isEnabled()) << name;
        for (int click = 0; click < 2; ++click) {
            box->click();
            const QString value = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            EXPECT_EQ(Rows(QStringLiteral("SELECT FldValue FROM MasterList WHERE FldName = ?"),
                           {QString::fromLatin1(key)}),
                      (Table{{value}}))
                << name;
            EXPECT_EQ(session().Settings.On(QString::fromLatin1(key)), box->isChecked()) << name;
        }
    }
}

// A workstation that prints labels as it books gets the new visit's labels
// from the save; "La&bels" prints them again, and those of an opened visit.
TEST_P(BookingScreen, LabelsFollowTheSaveAndTheLabelsButton)
{
    auto s = NewScreen();
    std::vector<qint64> printed;
    s->hooks().PrintLabels = [&](qint64 id) { printed.push_back(id); };
    LabelPrinterSetting printer;
    s->SetLabelPrinter(printer);
    Type(Box(*s, "Patient"), QStringLiteral("RAVI KUMAR"));
    EnterCode(*s, 1, QStringLiteral("CBC"));
    ASSERT_TRUE(s->Save());
    EXPECT_TRUE(printed.empty()); // not switched on for this workstation

    printer.afterSave = true;
    s->SetLabelPrinter(printer);
    Type(Box(*s, "Patient"), QStringLiteral("ASHA DEVI"));
    EnterCode(*s, 1, QStringLiteral("LFT"));
    ASSERT_TRUE(s->Save());
    const qint64 id = s->booking().lastSaved().bookingId;
    EXPECT_EQ(printed, std::vector<qint64>{id});
    QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("Cmd_Labels")), Qt::LeftButton);
    EXPECT_EQ(printed, (std::vector<qint64>{id, id}));
}

// With BOOKING SLIP PRINT the save offers the slip; Yes prints the
// "BookingSlip" template over the saved visit, and that template lays the
// visit out.
TEST_P(BookingScreen, TheSlipIsOfferedAfterTheSaveAndRendersTheVisit)
{
    session().Settings.Set(QStringLiteral("BOOKING SLIP PRINT"), 1);
    auto s = NewScreen();
    std::vector<reporting::ReportRequest> printed;
    s->hooks().PrintSlip = [&](const reporting::ReportRequest& r) {
        printed.push_back(r);
        return true;
    };
    Type(Box(*s, "Patient"), QStringLiteral("RAVI KUMAR"));
    EnterCode(*s, 1, QStringLiteral("CBC"));
    EnterCode(*s, 2, QStringLiteral("LFT"));
    prompter().answerNext(Answer::Yes);
    ASSERT_TRUE(s->Save());
    ASSERT_EQ(printed.size(), 1U);
    EXPECT_EQ(printed[0].name, QStringLiteral("BookingSlip"));
    EXPECT_EQ(printed[0].output, reporting::ReportOutput::Print);
    const qint64 id = s->booking().lastSaved().bookingId;
    EXPECT_TRUE(printed[0].query.endsWith(QStringLiteral("<Prm>id=") + QString::number(id)));

    QDir().mkpath(paths().ReportFolder);
    QDir().mkpath(paths().NetReportFolder);
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ZEMLO_SOURCE_DIR "/Report/BookingSlip.rpt"),
                    QDir(paths().ReportFolder).filePath(QStringLiteral("BookingSlip.rpt"))));
    report::ReportRenderer renderer(db(), paths());
    const QString pdf = renderer.ExportReportPdf(printed[0].query, QStringLiteral("BookingSlip"),
                                                 paths().ReportFolder, QString(), QString(),
                                                 QStringLiteral("slip"));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    if (const QByteArray keep = qgetenv("ZEMLO_KEEP_SLIP"); !keep.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(pdf, QString::fromLocal8Bit(keep));
    }
}

// "&Ok" hands the address back with "N/A" for an empty phone (F12 on the
// booking screen takes it into the entry); "&Update" writes a stored
// visit's address.
TEST_P(BookingScreen, TheAddressDialogHandsBackOrUpdatesTheVisit)
{
    auto s = NewScreen();
    WhenModal<Frm_Address>([](Frm_Address* d) {
        Type(Control(d, QStringLiteral("Add1")), QStringLiteral("12 Park Road"));
        d->Ok();
    });
    Key(Box(*s, "Patient"), Qt::Key_F12);
    EXPECT_EQ(s->booking().entry().add1, QStringLiteral("12 Park Road"));
    EXPECT_EQ(s->booking().entry().mob, QStringLiteral("N/A"));

    const qint64 id = Book({QStringLiteral("CBC")});
    const qint64 other = Book({QStringLiteral("LFT")});
    Frm_Address update;
    update.setAddress(
        {QStringLiteral("1 Mall"), QStringLiteral("Block B"), QString(), QStringLiteral("a@b.in")});
    update.UpdateVisit(db(), id);
    EXPECT_EQ(qobject_cast<QPushButton*>(Control(&update, QStringLiteral("Cmd_Ok")))->text(),
              QStringLiteral("&Update"));
    EXPECT_TRUE(update.Ok());
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID, Add1, Add2, Mob, Email FROM Booking ORDER "
                                  "BY BookingID")),
              (Table{{QString::number(id), "1 Mall", "Block B", "", "a@b.in"},
                     {QString::number(other), "", "", "", ""}}));
}

ZEMLO_LAB_TEST(BookingScreen);
