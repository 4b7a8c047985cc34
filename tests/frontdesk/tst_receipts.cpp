// Receipts on a new laboratory's real tables, on every engine: the
// discount and payment arithmetic, numbers per financial year drawn at the
// save, the balance taken from the live receipts inside the save, who
// bears a visit's discounts, the date checks, cancellation, and saves that
// are whole or not at all.
#include "NewLab.h"
#include "Receipts.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

// Halves go to the even neighbour; the money above the net amount is kept
// apart as Extra.
TEST(ReceiptArithmetic, DiscountsAndPayments)
{
    struct Case
    {
        const char* name;
        double total, percent, discount, received;
        double wantDiscount, wantPercent, wantPaid, wantExtra, wantBalance;
    };
    const Case cases[] = {
        {"TenPercentOf500PaidInFull", 500, 10, -1, 500, 50, 10, 450, 50, 0},
        {"FiftyOff300Is17Percent", 300, -1, 50, 100, 50, 17, 100, 0, 150},
        {"TwelveAndAHalfPercentOf100Is12", 100, 12.5, -1, 88, 12, 12, 88, 0, 0},
        {"ThirteenAndAHalfPercentOf100Is14", 100, 13.5, -1, 0, 14, 14, 0, 0, 86},
        {"NoDiscountPartPaid", 400, 0, -1, 150, 0, 0, 150, 0, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double discount =
            c.discount >= 0 ? c.discount : DiscountOfPercent(c.total, c.percent);
        EXPECT_EQ(discount, c.wantDiscount);
        EXPECT_EQ(PercentOfDiscount(c.total, discount), c.wantPercent);
        const ReceiptFigures f = SettleReceipt(c.total, discount, c.received);
        EXPECT_EQ(f.net, c.total - c.wantDiscount);
        EXPECT_EQ(f.paid, c.wantPaid);
        EXPECT_EQ(f.extra, c.wantExtra);
        EXPECT_EQ(f.balance, c.wantBalance);
    }
    EXPECT_TRUE(PercentProblem(100.5));
    EXPECT_FALSE(PercentProblem(100));
    EXPECT_TRUE(DiscountProblem(300, 301));
    EXPECT_EQ(ReceiptCodeOf(QStringLiteral("T13"), 42), QStringLiteral("T130042"));
    EXPECT_EQ(ReceiptCodeOf(QStringLiteral("T13"), 12345), QStringLiteral("T1312345"));
}

namespace {

class ReceiptSave : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        session().financialSession = *LoadFinancialSession(db(), 0);
        m_year = session().financialSession;
    }

    // A visit of the first day of the year.
    void Visit(qint64 id, double amount, qint64 regNo = 0)
    {
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, RegNo, "
                                    "Patient, Amount, PatientType, CentreCode) VALUES (?, ?, ?, "
                                    "?, ?, ?, 'Referred', 'LAB')"),
                     {id, id, m_year.SDOFY, regNo ? regNo : id,
                      QStringLiteral("Patient %1").arg(id), amount});
    }

    // The receipt screen's entry for the visit as it shows it: its balance
    // as Total Amount, dated `day` days into the year.
    ReceiptEntry Entry(qint64 id, double paid, double discount = 0, int day = 5)
    {
        ReceiptEntry e;
        const VisitDues dues = *Receipts::Dues(db(), id);
        e.bookingId = id;
        e.regNo = QString::number(dues.regNo);
        e.bookingDate = dues.dated;
        e.dated = m_year.SDOFY.addDays(day);
        e.total = dues.balance;
        e.discountAmount = discount;
        e.discountPercent = PercentOfDiscount(e.total, discount);
        e.paid = QString::number(paid);
        e.receiptNo = Receipts::ProposedNumber(db(), m_year);
        e.receiptCode = ReceiptCodeOf(m_year.Tag, e.receiptNo);
        return e;
    }

    SaveResult Save(const ReceiptEntry& e, ReceiptRecord* saved = nullptr)
    {
        return Receipts::Save(db(), prompter(), session(), e, saved, m_year.SDOFY.addDays(30));
    }

    Table Stored(qint64 id)
    {
        return Rows(QStringLiteral("SELECT ReceiptCode, ReceiptNo, paid, DiscountAmount, "
                                   "DiscountBy, Extra, IsCancel, Remark FROM Receipt WHERE "
                                   "BookingID = ? ORDER BY ReceiptNo"),
                    {id});
    }

    QString Code(qint64 number) const { return ReceiptCodeOf(m_year.Tag, number); }

    FinancialSession m_year;
};

TEST_P(ReceiptSave, TenPercentOf500PaidInFullKeepsTheExcessApart)
{
    Visit(1, 500);
    ReceiptEntry e = Entry(1, 500);
    e.discountPercent = 10;
    e.discountAmount = DiscountOfPercent(e.total, 10);
    ReceiptRecord saved;
    ASSERT_TRUE(Save(e, &saved).saved) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(Stored(1), (Table{{Code(1), "1", "450", "50", "Lab", "50", "0", ""}}));
    EXPECT_EQ(saved.receiptCode, Code(1));
    EXPECT_EQ(Receipts::Dues(db(), 1)->balance, 0);
}

// The Total Amount on screen was read before another workstation took
// money for the visit: the save cuts Paid to what is still due.
TEST_P(ReceiptSave, TheBalanceIsTakenFromTheLiveReceiptsAtTheSave)
{
    Visit(1, 500);
    const ReceiptEntry stale = Entry(1, 500);
    ASSERT_TRUE(Save(Entry(1, 300)).saved);
    ASSERT_TRUE(Save(stale).saved);
    EXPECT_EQ(Stored(1), (Table{{Code(1), "1", "300", "0", "Lab", "0", "0", ""},
                                {Code(2), "2", "200", "0", "Lab", "300", "0", ""}}));
}

// Discounts of one visit are borne by one party: the mark of the earlier
// live receipts that carry a discount wins, not that of a plain payment
// nor of a cancelled receipt.
TEST_P(ReceiptSave, TheDoctorDiscountIsCarried)
{
    Visit(1, 1000);
    ReceiptEntry lab = Entry(1, 100, 50);
    ASSERT_TRUE(Save(lab).saved);
    ASSERT_TRUE(Receipts::Cancel(db(), prompter(), session(), 1, Code(1), QStringLiteral("wrong")));
    ReceiptEntry doctor = Entry(1, 100, 40);
    doctor.discountBy = QStringLiteral("Doctor");
    ASSERT_TRUE(Save(doctor).saved);
    ASSERT_TRUE(Save(Entry(1, 100)).saved); // a plain payment marked "Lab"
    ASSERT_TRUE(Save(Entry(1, 100, 10)).saved);
    const Table rows = Stored(1);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1][4], QStringLiteral("Doctor"));
    EXPECT_EQ(rows[2][4], QStringLiteral("Lab"));
    EXPECT_EQ(rows[3][4], QStringLiteral("Doctor"));
    EXPECT_EQ(Receipts::Dues(db(), 1)->discountBy, QStringLiteral("Doctor"));
}

// Numbers run within the financial year: the previous year's receipts do
// not count, a year whose highest number is 41 goes on with 42.
TEST_P(ReceiptSave, NumbersRunWithinTheFinancialYear)
{
    Visit(1, 1000);
    db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptCode, ReceiptNo, Dated, "
                                "paid, DiscountAmount, IsCancel) VALUES (1, 'T990057', 57, ?, 0, "
                                "0, 0)"),
                 {m_year.SDOFY.addDays(-3)});
    ReceiptRecord first;
    ASSERT_TRUE(Save(Entry(1, 10), &first).saved);
    EXPECT_EQ(first.receiptNo, 1);
    EXPECT_EQ(first.receiptCode, m_year.Tag + QStringLiteral("0001"));

    db().Execute(QStringLiteral("UPDATE Receipt SET ReceiptNo = 41 WHERE ReceiptNo = 1"));
    // The proposal on screen is only a proposal: the save draws again.
    ReceiptEntry e = Entry(1, 10);
    e.receiptNo = 7;
    e.receiptCode = Code(7);
    ReceiptRecord next;
    ASSERT_TRUE(Save(e, &next).saved);
    EXPECT_EQ(next.receiptCode, m_year.Tag + QStringLiteral("0042"));
}

// A receipt dated before the latest live receipt is refused, naming that
// receipt; a cancelled later receipt does not block it.
TEST_P(ReceiptSave, BackDatedReceipts)
{
    Visit(1, 1000);
    ASSERT_TRUE(Save(Entry(1, 100, 0, 10)).saved);
    const SaveResult r = Save(Entry(1, 100, 0, 9));
    EXPECT_FALSE(r.saved);
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(r.problem->field, QStringLiteral("Dated"));
    EXPECT_EQ(r.problem->message,
              QStringLiteral("Maximum Receipt Date... ") +
                  QLocale::c().toString(m_year.SDOFY.addDays(10), QStringLiteral("dd/MMM/yyyy")) +
                  QStringLiteral("\n Invalid Date of Receipt Entry \n(receipt ") + Code(1) +
                  QStringLiteral(")"));
    ASSERT_TRUE(Receipts::Cancel(db(), prompter(), session(), 1, Code(1), QStringLiteral("x")));
    EXPECT_TRUE(Save(Entry(1, 100, 0, 9)).saved);
}

// Money is received on or before the day it is entered and never before
// its visit; a live receipt stored with a later date (another desk's
// clock) blocks the year's receipts and is named.
TEST_P(ReceiptSave, ReceiptDatesBetweenTheVisitAndToday)
{
    Visit(1, 1000);
    db().Execute(QStringLiteral("UPDATE Booking SET Dated = ? WHERE BookingID = 1"),
                 {m_year.SDOFY.addDays(5)});
    const auto day = [&](int n) {
        return QLocale::c().toString(m_year.SDOFY.addDays(n), QStringLiteral("dd/MMM/yyyy"));
    };
    const SaveResult future = Save(Entry(1, 100, 0, 31));
    ASSERT_TRUE(future.problem);
    EXPECT_EQ(future.problem->field, QStringLiteral("Dated"));
    EXPECT_EQ(future.problem->message,
              QStringLiteral("Invalid Date of Receipt Entry \nThe receipt date ") + day(31) +
                  QStringLiteral(" is after today (") + day(30) + QStringLiteral(")."));
    const SaveResult early = Save(Entry(1, 100, 0, 4));
    ASSERT_TRUE(early.problem);
    EXPECT_EQ(early.problem->message,
              QStringLiteral("Invalid Date of Receipt Entry \nThe receipt date ") + day(4) +
                  QStringLiteral(" is before the visit's date ") + day(5) + QStringLiteral("."));
    EXPECT_TRUE(Stored(1).empty());
    EXPECT_TRUE(Save(Entry(1, 100, 0, 5)).saved);
    EXPECT_TRUE(Save(Entry(1, 100, 0, 30)).saved);

    db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptCode, ReceiptNo, Dated, "
                                "paid, DiscountAmount, IsCancel) VALUES (1, 'T990099', 99, ?, 0, "
                                "0, 0)"),
                 {m_year.SDOFY.addDays(40)});
    const SaveResult blocked = Save(Entry(1, 100, 0, 30));
    ASSERT_TRUE(blocked.problem);
    EXPECT_EQ(blocked.problem->message,
              QStringLiteral("Invalid Date of Receipt Entry \nReceipt T990099 is dated ") +
                  day(40) + QStringLiteral(", after today."));
    EXPECT_EQ(Stored(1).size(), 3u);
}

TEST_P(ReceiptSave, ZeroPaidNeedsTheSetting)
{
    Visit(1, 300);
    const ReceiptEntry fullDiscount = Entry(1, 0, 300);
    const SaveResult refused = Save(fullDiscount);
    ASSERT_TRUE(refused.problem);
    EXPECT_EQ(refused.problem->message, QStringLiteral("Paid Amount not correct "));
    EXPECT_EQ(refused.problem->field, QStringLiteral("Paid"));
    EXPECT_TRUE(Stored(1).empty());

    session().Settings.Set(QStringLiteral("RECEIPT ON ZERO PAID"), 1);
    ASSERT_TRUE(Save(fullDiscount).saved);
    EXPECT_EQ(Receipts::Dues(db(), 1)->balance, 0);
}

TEST_P(ReceiptSave, ChecksInTheirOrder)
{
    Visit(1, 300);
    struct Case
    {
        const char* name;
        std::function<void(ReceiptEntry&)> change;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"NoMode", [](ReceiptEntry& e) { e.mode = ReceiptMode::None; }, "",
         "Please select entry option new/modify/delete "},
        {"NoVisit", [](ReceiptEntry& e) { e.regNo.clear(); }, "RegNo",
         "Please Select Patient Entry "},
        {"NoCode", [](ReceiptEntry& e) { e.receiptCode.clear(); }, "ReceiptCode",
         "fill Receipt Code/SNo. "},
        {"NoPaid", [](ReceiptEntry& e) { e.paid.clear(); }, "Paid", "Please fill Amount Paid"},
        {"NoAmount", [](ReceiptEntry& e) { e.total = 0; }, "RegNo", "Check Patient Amount"},
        {"NegativeDiscount", [](ReceiptEntry& e) { e.discountAmount = -1; }, "DiscountAmount",
         "Discount Amount Not Correct"},
        {"DiscountAboveTotal", [](ReceiptEntry& e) { e.discountAmount = 301; }, "DiscountAmount",
         "Net Amount Not Correct "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptEntry e = Entry(1, 100);
        c.change(e);
        const SaveResult r = Save(e);
        EXPECT_FALSE(r.saved);
        ASSERT_TRUE(r.problem);
        EXPECT_EQ(r.problem->field, QLatin1String(c.field));
        EXPECT_EQ(r.problem->message, QLatin1String(c.message));
    }
    EXPECT_TRUE(Stored(1).empty());
}

// Without the "Receipt" right nothing is saved or cancelled.
TEST_P(ReceiptSave, TheReceiptRight)
{
    Visit(1, 300);
    ASSERT_TRUE(Save(Entry(1, 100)).saved);
    session().UserCode = QStringLiteral("Clerk");
    const SaveResult r = Save(Entry(1, 100));
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(r.problem->message, QStringLiteral("This is Not Authorised for Using From Receipt\n"
                                                 "Please Contact For Administrator "));
    EXPECT_FALSE(Receipts::Cancel(db(), prompter(), session(), 1, Code(1), QStringLiteral("x")));
    EXPECT_EQ(Stored(1).size(), 1u);
    EXPECT_EQ(Stored(1)[0][6], QStringLiteral("0"));

    db().Execute(QStringLiteral("INSERT INTO Authority (UserCode, FirmName, ModuleName) VALUES "
                                "('Clerk', ?, 'Receipt')"),
                 {session().FirmName});
    EXPECT_TRUE(Save(Entry(1, 100)).saved);
}

// Cancelling changes exactly the receipt opened, needs a remark, and a
// cancelled receipt keeps its first remark.
TEST_P(ReceiptSave, Cancellation)
{
    Visit(1, 300);
    Visit(2, 300);
    ASSERT_TRUE(Save(Entry(1, 100, 10)).saved);
    ASSERT_TRUE(Save(Entry(2, 100)).saved);
    const Table before = Rows(QStringLiteral("SELECT * FROM Receipt ORDER BY ReceiptNo"));
    const Table other = Stored(2);

    prompter().clear();
    EXPECT_FALSE(Receipts::Cancel(db(), prompter(), session(), 1, Code(1), QStringLiteral("  ")));
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Please Enter Remarks")});
    // The code of visit 2's receipt is not the receipt of visit 1.
    prompter().answerNext(Answer::Ok);
    EXPECT_FALSE(Receipts::Cancel(db(), prompter(), session(), 1, Code(2), QStringLiteral("x")));
    prompter().answerNext(Answer::Cancel);
    EXPECT_FALSE(Receipts::Cancel(db(), prompter(), session(), 1, Code(1), QStringLiteral("x")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM Receipt ORDER BY ReceiptNo")), before);

    prompter().answerNext(Answer::Ok);
    ASSERT_TRUE(Receipts::Cancel(db(), prompter(), session(), 1, Code(1),
                                 QStringLiteral(" patient's refund ")));
    prompter().clear();
    prompter().answerNext(Answer::Ok);
    EXPECT_FALSE(
        Receipts::Cancel(db(), prompter(), session(), 1, Code(1), QStringLiteral("again")));
    EXPECT_EQ(prompter().texts().last(),
              QStringLiteral("Receipt %1 is not live any more: nothing was changed").arg(Code(1)));
    EXPECT_EQ(Stored(1), (Table{{Code(1), "1", "0", "0", "Lab", "0", "1", "patient's refund"}}));
    EXPECT_EQ(Stored(2), other);
    EXPECT_EQ(Receipts::Dues(db(), 1)->balance, 300);
    EXPECT_EQ(Receipts::Dues(db(), 2)->balance, 200);
}

TEST_P(ReceiptSave, AFailureHalfWayChangesNothing)
{
    Visit(1, 500);
    ASSERT_TRUE(Save(Entry(1, 100, 20)).saved);
    const QString all = QStringLiteral("SELECT * FROM Receipt ORDER BY ReceiptNo");
    const Table before = Rows(all);
    const ReceiptEntry e = Entry(1, 500, 30);
    const int statements = FailEachStatementInTurn(
        db(), [&] { return Save(e).saved; },
        [&](int n) { EXPECT_EQ(Rows(all), before) << "statement " << n; });
    EXPECT_GE(statements, 4);
    EXPECT_EQ(Rows(all).size(), 2u);
}

ZEMLO_LAB_TEST(ReceiptSave);

} // namespace
