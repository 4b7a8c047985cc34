// Patient bills: numbering, the save and its refusals, the doctor's cut of
// every visit and the centre statement's query, on every engine.
#include "AccessWords.h"
#include "BillLab.h"
#include "CentreBilling.h"
#include "SaveRace.h"

using namespace zemlo;
using namespace zemlo::frontdesk;
using zemlo::test::Table;

namespace {

class BillNumbering : public zemlo::test::BillLab
{
};

// The current year's proposal is the highest running number + 1, four
// digits and the Tag.
TEST_P(BillNumbering, RefreshProposesTheYearsNextNumber)
{
    EXPECT_EQ(NewBill()->entry().billNo, QStringLiteral("0001/13"));
    for (int n = 1; n <= 41; ++n)
        StoreBill(FormatBillNo(n, QStringLiteral("/13"), 4), QDate(2013, 5, 1), 9000 + n);
    // Last year's numbers are not counted, even dated in this year (before ODOFY).
    StoreBill(QStringLiteral("0900/12"), QDate(2013, 3, 1));
    StoreBill(QStringLiteral("901/12"), QDate(2013, 4, 10));
    EXPECT_EQ(NewBill()->entry().billNo, QStringLiteral("0042/13"));
}

// "Last Year Bill": the previous year's full running number + 1 with its
// Tag, never a number already stored; refused for a date in this year.
TEST_P(BillNumbering, LastYearBillTakesThePreviousYearsNextNumber)
{
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    // The last case: a bill of last year made after it ended, before ODOFY.
    for (const Case& c :
         {Case{"057/12", "058/12"}, Case{"1234/12", "1235/12"}, Case{"", "061/12"}}) {
        db().Execute(QStringLiteral("DELETE FROM Bill"));
        StoreBill(QStringLiteral("012/12"), QDate(2012, 6, 1), 1);
        if (*c.stored)
            StoreBill(QLatin1String(c.stored), QDate(2013, 2, 1), 2);
        else
            StoreBill(QStringLiteral("060/12"), QDate(2013, 4, 10), 3);
        StoreBill(QStringLiteral("0099/13"), QDate(2013, 4, 20), 4); // this year's
        auto bill = NewBill();
        bill->entry().dated = QDate(2013, 3, 20);
        ASSERT_TRUE(bill->LastYearBill());
        EXPECT_EQ(bill->entry().billNo, QLatin1String(c.expected)) << c.stored;
    }
    auto bill = NewBill();
    EXPECT_FALSE(bill->LastYearBill());
    EXPECT_EQ(prompter().texts().last(),
              QStringLiteral("Please Change Data in Last Financal Year"));
    EXPECT_EQ(bill->entry().billNo, QStringLiteral("0100/13"));
}

TEST_P(BillNumbering, RunningNumberOfStoredTexts)
{
    EXPECT_EQ(BillRunningNumber(QStringLiteral("0042/13"), QStringLiteral("/13")), 42);
    EXPECT_EQ(BillRunningNumber(QStringLiteral("0042T13"), QStringLiteral("T13")), 42);
    EXPECT_EQ(BillRunningNumber(QStringLiteral("17"), QStringLiteral("/13")), 17);
    EXPECT_EQ(BillRunningNumber(QStringLiteral("A12"), QStringLiteral("/13")), 0);
}

ZEMLO_LAB_TEST(BillNumbering);

class BillSave : public zemlo::test::BillLab
{
protected:
    // A bill for a booked visit, opened from the unbilled list.
    std::unique_ptr<PatientBill> BillFor(qint64 bookingId)
    {
        auto bill = NewBill();
        EXPECT_TRUE(bill->OpenUnbilled(bookingId));
        return bill;
    }
};

// Two workstations proposed the same number: the second save moves on to
// the next free number and bills its own visit; the first bill is untouched.
TEST_P(BillSave, AProposalTakenMeanwhileMovesOnToTheNextNumber)
{
    const qint64 first = Book({"CBC"}), second = Book({"LFT"});
    auto a = BillFor(first);
    auto b = BillFor(second);
    ASSERT_EQ(a->entry().billNo, b->entry().billNo);
    ASSERT_TRUE(a->Save().saved);
    const Table afterFirst = BillState();
    ASSERT_TRUE(b->Save().saved);
    EXPECT_EQ(b->savedBillNo(), QStringLiteral("0002/13"));
    EXPECT_EQ(Rows("SELECT BookingID, BillNo, Amount FROM Bill ORDER BY BillNo"),
              (Table{{QString::number(first), "0001/13", "100"},
                     {QString::number(second), "0002/13", "250"}}));
    EXPECT_EQ(Rows("SELECT TestCode, Rate FROM BillItem WHERE BookingID = ?", {second}),
              (Table{{"LFT", "250"}}));
    EXPECT_EQ(Rows("SELECT * FROM Bill WHERE BookingID = ?", {first}),
              Table(afterFirst.begin(), afterFirst.begin() + 1));
}

// A second bill of a visit for the same centre is refused with the number
// of the stored one (checked again inside the saving transaction).
TEST_P(BillSave, ASecondBillOfTheVisitAndCentreIsRefused)
{
    const qint64 visit = Book({"CBC", "LFT"});
    auto late = BillFor(visit);
    ASSERT_TRUE(BillFor(visit)->Save().saved);
    const Table before = BillState();
    const QString message =
        QStringLiteral("This visit already has a bill for this centre: Bill No. 0001/13");
    auto again = BillFor(visit);
    EXPECT_FALSE(again->Save().saved);
    EXPECT_TRUE(prompter().texts().contains(message));
    EXPECT_EQ(again->entry().patient, QStringLiteral("RAVI KUMAR")); // entry kept
    // Opened before the first bill was saved: the transaction refuses it.
    prompter().clear();
    EXPECT_FALSE(late->Save().saved);
    EXPECT_TRUE(prompter().texts().contains(message));
    EXPECT_EQ(BillState(), before);
}

// A printed (locked) bill is changed only by "Admin"; an Edit save updates
// the bill it was loaded with and keeps its lock.
TEST_P(BillSave, APrintedBillIsChangedOnlyByAdmin)
{
    const qint64 visit = Book({"CBC", "LFT"});
    ASSERT_TRUE(BillFor(visit)->Save().saved);
    NewBill()->MarkPrinted(visit, QStringLiteral("0001/13"));
    const Table before = BillState();

    session().UserCode = QStringLiteral("CLERK");
    auto clerk = NewBill();
    ASSERT_TRUE(clerk->OpenByBillNo(QStringLiteral("0001/13")));
    clerk->entry().discount = QStringLiteral("50");
    EXPECT_FALSE(clerk->Save().saved);
    EXPECT_EQ(prompter().texts().first(), QStringLiteral("You Can't Modify"));
    EXPECT_EQ(BillState(), before);

    session().UserCode = QStringLiteral("Admin");
    auto admin = NewBill();
    ASSERT_TRUE(admin->OpenByBillNo(QStringLiteral("0001/13")));
    EXPECT_EQ(admin->mode(), BillMode::Edit);
    admin->entry().discount = QStringLiteral("50");
    ASSERT_TRUE(admin->Save().saved);
    EXPECT_EQ(Rows("SELECT BillNo, Amount, Discount, Net, locked FROM Bill"),
              (Table{{"0001/13", "350", "50", "300", "1"}}));
}

// A save failing at any statement leaves bills and their lines as they
// were, for a new bill and for an update.
TEST_P(BillSave, AFailureHalfWayChangesNothing)
{
    const qint64 visit = Book({"CBC", "LFT"}), other = Book({"GLU"});
    ASSERT_TRUE(BillFor(other)->Save().saved);
    Table before = BillState();
    auto bill = BillFor(visit);
    zemlo::test::FailEachStatementInTurn(
        db(), [&] { return bill->Save().saved; },
        [&](int n) { EXPECT_EQ(BillState(), before) << "statement " << n; });

    before = BillState();
    auto edit = NewBill();
    ASSERT_TRUE(edit->OpenBill(visit));
    edit->entry().advance = QStringLiteral("100");
    zemlo::test::FailEachStatementInTurn(
        db(), [&] { return edit->Save().saved; },
        [&](int n) { EXPECT_EQ(BillState(), before) << "statement " << n; });
    EXPECT_EQ(One("SELECT Net FROM Bill WHERE BookingID = ?", {visit}), QStringLiteral("250"));
}

// The checks of a bill, each refusing the save with its message.
TEST_P(BillSave, RefusalsKeepTheEntry)
{
    const qint64 visit = Book({"CBC"});
    struct Case
    {
        const char* name;
        std::function<void(PatientBill&)> change;
        QString message;
    };
    const std::vector<Case> cases{
        {"unknown tag", [](PatientBill& b) { b.entry().billNo = "0001/99"; },
         "Financal Year Tag Not Found\nPlease Check it...??? "},
        {"no booking", [](PatientBill& b) { b.entry().bookingId = 0; }, "Check the Booking Entry"},
        {"no tests", [](PatientBill& b) { b.entry().rows.clear(); },
         "you must fill atleast one test entry Or leave one extra Row "},
        {"unknown centre", [](PatientBill& b) { b.entry().centreCode = "XYZ"; },
         "Center Not In The List."},
        {"blank reg no", [](PatientBill& b) { b.entry().regNo = 0; }, "fill RegNo"},
    };
    for (const Case& c : cases) {
        prompter().clear();
        auto bill = BillFor(visit);
        c.change(*bill);
        EXPECT_FALSE(bill->Save().saved) << c.name;
        EXPECT_EQ(prompter().texts().value(0), c.message) << c.name;
        EXPECT_EQ(bill->entry().patient, QStringLiteral("RAVI KUMAR")) << c.name;
    }
    EXPECT_EQ(One("SELECT COUNT(*) FROM Bill"), QStringLiteral("0"));

    // The latest-numbered bill of the year may not be dated after a new one.
    StoreBill(QStringLiteral("0007/13"), QDate(2013, 6, 20));
    prompter().clear();
    auto bill = BillFor(visit);
    EXPECT_FALSE(bill->Save().saved);
    EXPECT_EQ(prompter().texts().value(0),
              QStringLiteral("Current Bill Date is back from Max Bill Date 20/06/2013 \n Please "
                             "Check it.."));
}

// Pricing for a centre with its own rate, report days from the bill day,
// and the net amount.
TEST_P(BillSave, CentreRatesReportDaysAndNet)
{
    db().Execute(QStringLiteral("INSERT INTO CentreRate (CentreCode, TestID, TestCode, TestName, "
                                "Rate) VALUES ('C01', ?, 'CBC', 'CBC test', 80)"),
                 {kCbc});
    auto bill = NewBill();
    bill->entry().centreCode = QStringLiteral("C01");
    ASSERT_EQ(bill->EnterTestCode(0, "cbc"), PatientBill::CodeResult::Priced);
    ASSERT_EQ(bill->EnterTestCode(1, "LFT"), PatientBill::CodeResult::Priced);
    EXPECT_EQ(bill->EnterTestCode(2, "CBC"), PatientBill::CodeResult::AlreadyBooked);
    EXPECT_EQ(bill->EnterTestCode(2, "NOPE"), PatientBill::CodeResult::NotFound);
    const GridTotal t = bill->Totals();
    EXPECT_EQ(t.total, Money::FromRupees(330));
    EXPECT_EQ(bill->entry().rows[0].reportDays,
              QStringLiteral("10/06/2013")); // centre rate: 0 days
    EXPECT_EQ(bill->entry().rows[1].reportDays, QStringLiteral("12/06/2013")); // LFT: 2 days
    EXPECT_EQ(bill->entry().net, QStringLiteral("330.00"));

    bill->entry().amount = QStringLiteral("500");
    bill->entry().discount = QStringLiteral("300");
    bill->entry().advance = QStringLiteral("250");
    EXPECT_FALSE(bill->WorkOutNet());
    EXPECT_EQ(prompter().texts().last(), kNetMessage);
    EXPECT_EQ(bill->entry().net, QStringLiteral("330.00"));
    bill->entry().advance = QStringLiteral("150");
    EXPECT_TRUE(bill->WorkOutNet());
    EXPECT_EQ(bill->entry().net, QStringLiteral("50.00"));
}

// The stored net is always the amount less the discount and the advance,
// whatever the net field held; a discount and advance above the amount are
// refused at the save with the entry kept.
TEST_P(BillSave, TheNetIsTheAmountLessDiscountAndAdvance)
{
    const qint64 visit = Book({"CBC", "LFT"});
    auto bill = BillFor(visit);
    const QString amount = bill->Totals().total.ToString();
    bill->entry().discount = QStringLiteral("300");
    bill->entry().advance = QStringLiteral("100");
    bill->entry().net = QStringLiteral("999"); // stale
    prompter().clear();
    EXPECT_FALSE(bill->Save().saved);
    EXPECT_EQ(prompter().texts().value(0), kNetMessage);
    EXPECT_EQ(One("SELECT COUNT(*) FROM Bill"), QStringLiteral("0"));
    EXPECT_EQ(bill->entry().discount, QStringLiteral("300"));

    bill->entry().advance = QStringLiteral("20.25");
    bill->entry().net = QStringLiteral("999");
    ASSERT_TRUE(bill->Save().saved) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Amount, Discount, Advance, Net FROM Bill")),
              (Table{{QStringLiteral("350"), "300", "20.25", "29.75"}}));
    EXPECT_EQ(amount, QStringLiteral("350.00"));
}

// Theirs stored the number mine proposes without taking the numbering
// lock. On PostgreSQL mine's look misses it (not committed yet) and the
// unique index refuses mine with the screen's message, nothing written; on
// SQLite mine waits for theirs and takes the next number. The number is
// held once either way.
TEST_P(BillSave, ABillNumberStoredMeanwhileIsNeverStoredTwice)
{
    const qint64 visit = Book({"CBC"});
    const zemlo::test::SaveRace race = zemlo::test::RunSaveRace(
        lab(),
        [](Database& d) {
            d.Execute(QStringLiteral("INSERT INTO Bill (BookingID, BookingCode, RegNo, Dated, "
                                     "CentreCode, BillNo, Amount, Net, locked) VALUES (9000, 1, "
                                     "1, ?, 'LAB', '0001/13', 0, 0, 0)"),
                      {d.Bindable(QDate(2013, 6, 1))});
        },
        [&](Database& d) {
            PatientBill bill(d, session());
            bill.SetClock([] { return kToday; });
            bill.Refresh();
            return bill.OpenUnbilled(visit) && bill.Save().saved;
        });
    EXPECT_EQ(race.escaped, QString());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Bill WHERE BillNo = '0001/13'"), (Table{{"1"}}));
    if (GetParam() == Engine::Postgres) {
        EXPECT_FALSE(race.mineSaved);
        EXPECT_TRUE(prompter().texts().contains("Bill No. 0001/13 belongs to another bill"))
            << prompter().texts().join('|').toStdString();
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM BillItem WHERE BookingID = ?", {visit}),
                  (Table{{"0"}}));
    } else {
        EXPECT_TRUE(race.mineSaved);
        EXPECT_EQ(Rows("SELECT BillNo FROM Bill WHERE BookingID = ?", {visit}),
                  (Table{{"0002/13"}}));
    }
}

ZEMLO_LAB_TEST(BillSave);

class DoctorCuts : public zemlo::test::BillLab
{
};

// The recompute gives every visit the cut its booking would store, in one
// transaction, keeps DrAccView, and needs Admin and the access word.
TEST_P(DoctorCuts, RecomputeKeepsDrAccViewAndNeedsAdminAndTheWord)
{
    const qint64 a = Book({"CBC", "LFT"}), b = Book({"GLU"});
    db().Execute(QStringLiteral("UPDATE Booking SET DrCut = 0, DrAccView = 0 WHERE BookingID = ?"),
                 {a});
    db().Execute(QStringLiteral("UPDATE Booking SET DrCut = 9, DrAccView = 1 WHERE BookingID = ?"),
                 {b});
    const Table before = Rows("SELECT BookingID, DrCut, DrAccView FROM Booking ORDER BY BookingID");
    const QString word = DefaultAccessWord(kDrCutAccessWord);

    session().UserCode = QStringLiteral("CLERK");
    EXPECT_FALSE(RecomputeDoctorCuts(db(), session(), word));
    session().UserCode = QStringLiteral("Admin");
    EXPECT_FALSE(RecomputeDoctorCuts(db(), session(), QStringLiteral("123")));
    EXPECT_EQ(prompter().texts(), (QStringList{kDrCutAdminMessage, kDrCutWordMessage}));
    EXPECT_EQ(Rows("SELECT BookingID, DrCut, DrAccView FROM Booking ORDER BY BookingID"), before);

    // A failure half-way leaves every cut as it was.
    zemlo::test::FailEachStatementInTurn(
        db(), [&] { return RecomputeDoctorCuts(db(), session(), word).has_value(); },
        [&](int n) {
            EXPECT_EQ(Rows("SELECT BookingID, DrCut, DrAccView FROM Booking ORDER BY BookingID"),
                      before)
                << n;
        });
    EXPECT_EQ(Rows("SELECT BookingID, DrCut, DrAccView FROM Booking ORDER BY BookingID"),
              (Table{{QString::number(a), "130", "0"}, {QString::number(b), "0", "1"}}));

    // A word of the laboratory's own replaces the default.
    SetAccessWord(db(), kDrCutAccessWord, QStringLiteral("our-word"));
    prompter().clear();
    EXPECT_FALSE(RecomputeDoctorCuts(db(), session(), word));
    EXPECT_EQ(RecomputeDoctorCuts(db(), session(), QStringLiteral("our-word")), 0);
    EXPECT_NE(One("SELECT FldValue FROM MasterList WHERE FldName = ?", {kDrCutAccessWord}),
              QStringLiteral("our-word"));
}

ZEMLO_LAB_TEST(DoctorCuts);

TEST(PanelBilling, ComplimentIsANumberOrZero)
{
    EXPECT_EQ(ComplimentFormula("abc"), QStringLiteral("<Discount>0<\\Discount>"));
    EXPECT_EQ(ComplimentFormula(" 150 "), QStringLiteral("<Discount>150<\\Discount>"));
}

} // namespace
