// The "Cash Receipt" screen over a new laboratory on every engine: a visit
// found by its registration number, the arithmetic as the fields are left,
// the save of the figures shown, a refusal that keeps the entry, the entry
// from booking, and cancelling the receipt opened.
#include "Frm_Receipt.h"
#include "NewLab.h"
#include "ScreenHarness.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

class ReceiptScreen : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        session().financialSession = *LoadFinancialSession(db(), 0);
        m_day = QDate::currentDate();
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, RegNo, "
                                    "Patient, Amount, PatientType, CentreCode) VALUES (7, 3, ?, "
                                    "12, 'Meena Iyer', 500, 'Referred', 'LAB')"),
                     {m_day});
    }

    QLineEdit* Box(QWidget* screen, const char* name)
    {
        return static_cast<QLineEdit*>(Control(screen, QLatin1String(name)));
    }
    // Types into a field and leaves it with Enter, as the operator does.
    void Enter(QWidget* screen, const char* name, const QString& text)
    {
        QLineEdit* box = Box(screen, name);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        Key(box, Qt::Key_Return);
    }
    QString Shown(QWidget* screen, const char* name)
    {
        return static_cast<QLabel*>(Control(screen, QLatin1String(name)))->text();
    }
    Table Receipts7()
    {
        return Rows(QStringLiteral("SELECT ReceiptNo, paid, DiscountAmount, DiscountPercent, "
                                   "Extra, IsCancel, Remark FROM Receipt WHERE BookingID = 7 "
                                   "ORDER BY ReceiptNo"));
    }

    QDate m_day;
};

// 10 % of 500 with 500 received: discount 50, net 450, 50 shown as Extra;
// saved as paid 450 with Extra 50 under the first number of the year.
TEST_P(ReceiptScreen, TakesADiscountedPaymentForAVisitFoundByItsNumber)
{
    Frm_Receipt screen(db(), session(), paths());
    Show(&screen);
    EXPECT_EQ(Box(&screen, "ReceiptCode")->text(), session().financialSession.Tag + "0001");
    Enter(&screen, "RegNo", QStringLiteral("12"));
    EXPECT_EQ(Shown(&screen, "Lbl_PatientName"), QStringLiteral("Meena Iyer"));
    EXPECT_EQ(Shown(&screen, "Lbl_Balance"), QStringLiteral("500.00"));
    EXPECT_EQ(QApplication::focusWidget(), Control(&screen, "DiscountPercent"));
    Enter(&screen, "DiscountPercent", QStringLiteral("10"));
    EXPECT_EQ(Box(&screen, "DiscountAmount")->text(), QStringLiteral("50"));
    EXPECT_EQ(Shown(&screen, "Lbl_Topay"), QStringLiteral("450.00"));
    Enter(&screen, "Paid", QStringLiteral("500"));
    EXPECT_TRUE(Control(&screen, "Extra")->isVisible());
    EXPECT_EQ(Box(&screen, "Extra")->text(), QStringLiteral("50"));
    EXPECT_FALSE(Control(&screen, "Lbl_afterpaid")->isVisible());

    prompter().answerNext(Answer::Cancel); // "Do you want to print "
    ASSERT_TRUE(screen.Save()) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Do you want to print ")});
    EXPECT_EQ(Receipts7(), (Table{{"1", "450", "50", "10", "50", "0", ""}}));
    // Refreshed for the next receipt.
    EXPECT_TRUE(Box(&screen, "RegNo")->text().isEmpty());
    EXPECT_EQ(Box(&screen, "ReceiptCode")->text(), session().financialSession.Tag + "0002");
}

// A refused save keeps what was typed and puts the cursor on the field at
// fault; percentages above 100 are refused as they are left.
TEST_P(ReceiptScreen, ARefusalKeepsTheEntry)
{
    Frm_Receipt screen(db(), session(), paths());
    Show(&screen);
    Enter(&screen, "RegNo", QStringLiteral("12"));
    Enter(&screen, "DiscountPercent", QStringLiteral("101"));
    EXPECT_TRUE(Box(&screen, "DiscountPercent")->text().isEmpty());
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Please fill the correct figure")});
    Enter(&screen, "DiscountAmount", QStringLiteral("50"));
    EXPECT_EQ(Box(&screen, "DiscountPercent")->text(), QStringLiteral("10"));
    prompter().clear();

    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(prompter().texts(), (QStringList{QStringLiteral("Please fill Amount Paid"),
                                               QStringLiteral("Please Check your entries ")}));
    EXPECT_EQ(Box(&screen, "RegNo")->text(), QStringLiteral("12"));
    EXPECT_EQ(Box(&screen, "DiscountAmount")->text(), QStringLiteral("50"));
    EXPECT_EQ(QApplication::focusWidget(), Control(&screen, "Paid"));
    EXPECT_TRUE(Receipts7().empty());

    // Picking the visit again starts its receipt afresh.
    Enter(&screen, "RegNo", QStringLiteral("12"));
    EXPECT_TRUE(Box(&screen, "DiscountAmount")->text().isEmpty());
    EXPECT_TRUE(Box(&screen, "DiscountPercent")->text().isEmpty());
    EXPECT_EQ(Shown(&screen, "Lbl_Topay"), QStringLiteral("500.00"));
}

// From booking: the visit's balance as Total Amount, Paid filled only for
// a visit without a receipt, the cursor on the discount; receipts stay.
TEST_P(ReceiptScreen, TheEntryFromBooking)
{
    session().Settings.Set(QStringLiteral("FILL AUTO PAID"), 1);
    const ReceiptVisit visit{7, m_day, 3, 12, 500, QStringLiteral("Meena Iyer")};
    {
        Frm_Receipt screen(db(), session(), paths());
        Show(&screen);
        screen.ShowVisit(visit);
        EXPECT_EQ(Box(&screen, "Paid")->text(), QStringLiteral("500"));
        EXPECT_EQ(QApplication::focusWidget(), Control(&screen, "DiscountPercent"));
        Box(&screen, "Paid")->setText(QStringLiteral("200"));
        prompter().answerNext(Answer::Cancel);
        ASSERT_TRUE(screen.Save()) << prompter().texts().join('|').toStdString();
    }
    Frm_Receipt screen(db(), session(), paths());
    Show(&screen);
    screen.ShowVisit(visit); // the visit edited: it owes 300 now
    EXPECT_EQ(Shown(&screen, "Lbl_Balance"), QStringLiteral("300.00"));
    EXPECT_TRUE(Box(&screen, "Paid")->text().isEmpty());
    EXPECT_EQ(Receipts7().size(), 1u);
}

// Only the receipt opened is cancelled, after a remark and the question;
// it then shows with "&Save" disabled.
TEST_P(ReceiptScreen, CancelsTheReceiptOpened)
{
    Frm_Receipt screen(db(), session(), paths());
    Show(&screen);
    Enter(&screen, "RegNo", QStringLiteral("12"));
    Enter(&screen, "Paid", QStringLiteral("100"));
    prompter().answerNext(Answer::Cancel);
    ASSERT_TRUE(screen.Save());
    const QString code = session().financialSession.Tag + "0001";

    prompter().clear();
    screen.CancelReceipt(); // nothing opened
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Please Fill Receipt No")});
    screen.OpenReceipt(code);
    EXPECT_EQ(Box(&screen, "Paid")->text(), QStringLiteral("100"));
    EXPECT_EQ(QApplication::focusWidget(), Control(&screen, "Remark"));
    prompter().clear();
    screen.CancelReceipt();
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Please Enter Remarks")});
    EXPECT_EQ(Receipts7(), (Table{{"1", "100", "0", "0", "0", "0", ""}}));

    Type(Control(&screen, "Remark"), QStringLiteral("paid twice"));
    prompter().answerNext(Answer::Ok);
    screen.CancelReceipt();
    EXPECT_EQ(Receipts7(), (Table{{"1", "0", "0", "0", "0", "1", "paid twice"}}));
    screen.OpenReceipt(code);
    EXPECT_FALSE(screen.findChild<QPushButton*>(QStringLiteral("Cmd_Save"))->isEnabled());
}

// "Fill Auto Paid Amount " is stored at once; unticking empties Paid.
// "Update Receipt No" moves a proposal that was taken meanwhile on by one.
TEST_P(ReceiptScreen, FillAutoPaidAndUpdateReceiptNo)
{
    Frm_Receipt screen(db(), session(), paths());
    Show(&screen);
    auto* fill = screen.findChild<QCheckBox*>(QStringLiteral("Chk_FillAutoPaid"));
    fill->setChecked(true);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FldValue FROM MasterList WHERE FldName = 'FILL AUTO "
                                  "PAID'")),
              (Table{{"1"}}));
    EXPECT_TRUE(session().Settings.On(QStringLiteral("FILL AUTO PAID")));
    Enter(&screen, "RegNo", QStringLiteral("12"));
    EXPECT_EQ(Box(&screen, "Paid")->text(), QStringLiteral("500"));
    Enter(&screen, "DiscountAmount", QStringLiteral("50"));
    EXPECT_EQ(Box(&screen, "Paid")->text(), QStringLiteral("450"));
    fill->setChecked(false);
    EXPECT_TRUE(Box(&screen, "Paid")->text().isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT FldValue FROM MasterList WHERE FldName = 'FILL AUTO "
                                  "PAID'")),
              (Table{{"0"}}));

    const QString tag = session().financialSession.Tag;
    screen.UpdateReceiptNo(); // the proposal is free: it stays
    EXPECT_EQ(Box(&screen, "ReceiptCode")->text(), tag + "0001");
    db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptCode, ReceiptNo, Dated, "
                                "paid, DiscountAmount, IsCancel) VALUES (7, ?, 1, ?, 10, 0, 0)"),
                 {tag + "0001", m_day});
    screen.UpdateReceiptNo();
    EXPECT_EQ(Box(&screen, "ReceiptCode")->text(), tag + "0002");
    EXPECT_EQ(QApplication::focusWidget(), Control(&screen, "RegNo"));
}

ZEMLO_SCREEN_TEST(ReceiptScreen);

} // namespace
