// Doctor statements and the settled account on the hand-worked laboratory
// of DoctorLab.h, on every engine.
#include "DoctorAccounts.h"
#include "DoctorLab.h"
#include "SaveRace.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::doctoraccounts;
using namespace zemlo::test;

namespace {

class DoctorStatements : public DoctorLab
{
protected:
    StatementFilter Filter(QList<qint64> doctors, const QString& type = QStringLiteral("All"))
    {
        StatementFilter f;
        f.from = Day(1, 1);
        f.to = Day(2, 28);
        f.doctorIds = doctors;
        f.patientType = type;
        return f;
    }

    static QList<qint64> Ids(const std::vector<StatementVisit>& visits)
    {
        QList<qint64> ids;
        for (const StatementVisit& v : visits)
            ids << v.bookingId;
        return ids;
    }
};

class DoctorSettlement : public DoctorLab
{
protected:
    std::vector<AccountLine> Unsettled(qint64 doctor)
    {
        return DoctorAccounts::Unsettled(db(), doctor, Day(1, 1), Day(2, 28));
    }
    std::vector<AccountLine> Settled(qint64 doctor)
    {
        return DoctorAccounts::Settled(db(), doctor, Day(1, 1), Day(2, 28));
    }
    Table Records()
    {
        return Rows(QStringLiteral("SELECT DoctorID, BookingID, Amount, Dis, Paid, Bal, DrAmt "
                                   "FROM DoctorRecord ORDER BY BookingID"));
    }
};

} // namespace

// The billing statement: visits by date (31 Jan before 1 Feb, which as
// "dd/mm/yyyy" text would sort the other way), DrAccView 0 left out, the
// other doctor of the same name kept apart, and shares that add up.
TEST_P(DoctorStatements, BillingOfOneDoctor)
{
    const auto visits = DoctorAccounts::Visits(db(), Filter({1}));
    ASSERT_EQ(Ids(visits), (QList<qint64>{1, 2}));
    const Shares& first = visits[0].shares;
    EXPECT_EQ(first.drAmt, Money::FromRupees(100));
    EXPECT_EQ(first.drDiscount, Money::FromRupees(100)); // the "Dis" column: what the doctor bore
    EXPECT_EQ(first.net, Money::FromRupees(900));
    EXPECT_EQ(first.balance, Money::FromRupees(0));
    const Shares& second = visits[1].shares;
    EXPECT_EQ(second.drAmt, Money::FromRupees(100));
    EXPECT_EQ(second.drDiscount, Money());
    EXPECT_EQ(second.net, Money::FromRupees(450));
    EXPECT_EQ(second.paid, Money::FromRupees(200));
    EXPECT_EQ(second.balance, Money::FromRupees(250));
    for (const StatementVisit& v : visits)
        EXPECT_EQ(v.shares.drAmt + v.shares.labAmt + v.shares.discount, v.amount) << v.bookingId;

    EXPECT_EQ(Ids(DoctorAccounts::Visits(db(), Filter({1}, QStringLiteral("Bill")))),
              (QList<qint64>{2}));
    EXPECT_EQ(Ids(DoctorAccounts::Visits(db(), Filter({1}, QStringLiteral("Referred")))),
              (QList<qint64>{1}));
    EXPECT_EQ(Ids(DoctorAccounts::Visits(db(), Filter({2}))), (QList<qint64>{3}));

    StatementFilter oneDay = Filter({1, 2, 3});
    oneDay.from = oneDay.to = Day(2, 1);
    EXPECT_EQ(Ids(DoctorAccounts::Visits(db(), oneDay)), (QList<qint64>{2}));
    StatementFilter otherCentre = Filter({1, 2, 3});
    otherCentre.centre = QStringLiteral("NONE");
    EXPECT_TRUE(DoctorAccounts::Visits(db(), otherCentre).empty());
}

// Every figure is read to the paisa, so the rows a statement shows add
// up to its totals line, and each total adds the column it totals: the
// "Disc" of "Dr.&Billing" is the discount the doctor bore.
TEST_P(DoctorStatements, TotalsAddTheColumnsShown)
{
    // Cuts as older versions stored them, unrounded.
    db().Execute(QStringLiteral("UPDATE Booking SET DrCut = 126.6654 WHERE BookingID = 1"));
    db().Execute(QStringLiteral("UPDATE Booking SET DrCut = 33.3349 WHERE BookingID = 2"));
    const auto visits = DoctorAccounts::Visits(db(), Filter({1}));
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].shares.drAmt.ToString(), QStringLiteral("26.67"));
    EXPECT_EQ(visits[1].shares.drAmt.ToString(), QStringLiteral("33.33"));
    const StatementTotals billing = TotalsOf(QStringLiteral("DrBilling"), visits);
    EXPECT_EQ(billing.dis, Money::FromRupees(100)); // 100 by the doctor; 50 by the lab not shown
    EXPECT_EQ(billing.drAmt.ToString(), QStringLiteral("60.00"));
    EXPECT_EQ(billing.net, Money::FromRupees(1350));
    EXPECT_EQ(TotalsOf(QStringLiteral("DrBal"), visits).dis, Money::FromRupees(150));
    EXPECT_EQ(TotalsText(billing),
              QStringLiteral("Amount : 1500.00      | Disc : 100.00      | Net : 1350.00      | "
                             "Paid : 1100.00      | Bal : 250.00      | DrAmt : 60.00      "
                             "(Rs.) "));
}

// No doctor ticked: no statement and no query (never "IN ()").
TEST_P(DoctorStatements, NoDoctorTickedGivesNothing)
{
    const int before = db().StatementCount();
    EXPECT_TRUE(DoctorAccounts::Visits(db(), Filter({})).empty());
    EXPECT_EQ(db().StatementCount(), before);
    EXPECT_TRUE(DoctorAccounts::ReportQuery(QStringLiteral("DrBilling"), Filter({})).isEmpty());
}

// The summary and the collection carry the same doctor amount as the
// billing lines they are made of.
TEST_P(DoctorStatements, SummaryAndCollectionAgreeWithBilling)
{
    const auto visits = DoctorAccounts::Visits(db(), Filter({1, 2, 3}));
    ASSERT_EQ(Ids(visits), (QList<qint64>{3, 1, 2, 5}));

    const auto days = DoctorAccounts::Summary(visits);
    ASSERT_EQ(days.size(), 4u);
    EXPECT_EQ(days[0].day, Day(1, 15));
    EXPECT_EQ(days[1].day, Day(1, 31));
    EXPECT_EQ(days[1].drAmt, Money::FromRupees(100));
    EXPECT_EQ(days[2].day, Day(2, 1));
    EXPECT_EQ(days[2].cases, 1);
    EXPECT_EQ(days[2].amount, Money::FromRupees(500));

    const auto doctors = DoctorAccounts::Collection(visits);
    ASSERT_EQ(doctors.size(), 3u);
    EXPECT_EQ(doctors[0].doctorId, 1);
    EXPECT_EQ(doctors[0].patients, 2);
    EXPECT_EQ(doctors[0].amount, Money::FromRupees(1500));
    EXPECT_EQ(doctors[0].drAmt, Money::FromRupees(200));
    EXPECT_EQ(doctors[0].balance, Money::FromRupees(250));
    EXPECT_EQ(doctors[1].doctorId, 2);
    EXPECT_EQ(doctors[1].drAmt, Money::FromRupees(80));
    EXPECT_EQ(doctors[2].doctor, QStringLiteral("Dr B Rao"));
    EXPECT_EQ(doctors[2].discount, Money::FromRupees(20));
    EXPECT_EQ(doctors[2].paid, Money::FromRupees(150));
    EXPECT_EQ(doctors[2].drAmt, Money::FromRupees(20));
    Money billed, collected;
    for (const StatementVisit& v : visits)
        billed += v.shares.drAmt;
    for (const DoctorCollection& d : doctors)
        collected += d.drAmt;
    EXPECT_EQ(billed, collected);
}

TEST_P(DoctorStatements, DoctorsOfPeriodKeepNamesakesApart)
{
    const auto doctors = DoctorAccounts::DoctorsOfPeriod(db(), Day(1, 1), Day(1, 31));
    ASSERT_EQ(doctors.size(), 2u);
    EXPECT_EQ(doctors[0].doctorId, 1);
    EXPECT_EQ(doctors[1].doctorId, 2);
    EXPECT_EQ(doctors[0].name, doctors[1].name);
    EXPECT_FALSE(DoctorIdOfName(db(), QStringLiteral("Dr A Sharma")));
    EXPECT_EQ(DoctorIdOfName(db(), QStringLiteral("Dr B Rao")), 3);
}

TEST(DoctorStatementFilter, MessagesInOrder)
{
    struct Case
    {
        const char* name;
        QVariant from, to;
        QString type;
        QString field, message;
    };
    const QVariant jan(QDate(2026, 1, 1)), feb(QDate(2026, 2, 1));
    const Case cases[] = {
        {"NoFrom", QVariant(), feb, "All", "FDate", "From Date Cannot Be Blank."},
        {"NoTo", jan, QString(), "All", "ToDate", "To Date Cannot Be Blank."},
        {"NoType", jan, feb, "", "PatientType", "Type Cannot Be Blank."},
        {"TypeNotListed", jan, feb, "Walk-in", "PatientType", "Patient Type Not In The List."},
        {"PeriodBackwards", feb, jan, "Bill", "FDate", "Enter Valid FDate & To Date."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = DoctorAccounts::ValidFilter(c.from, c.to, c.type);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->field, c.field);
        EXPECT_EQ(p->message, c.message);
    }
    EXPECT_FALSE(DoctorAccounts::ValidFilter(jan, jan, QStringLiteral("Referred")));
}

// Settling moves ticked visits into the account with the figures shown;
// saving the saved list again adds nothing; unticking returns a visit.
TEST_P(DoctorSettlement, SettleResaveAndReturn)
{
    auto lines = Unsettled(1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].bookingId, 1); // 31 Jan before 1 Feb
    EXPECT_EQ(lines[0].labAmt, Money::FromRupees(800));
    lines[0].ticked = true;
    const bool ok = DoctorAccounts::SaveSettlement(db(), prompter(), 1, lines);
    ASSERT_TRUE(ok) << prompter().texts().join("|").toStdString();
    EXPECT_EQ(prompter().texts().last(), QStringLiteral("Save Records in Doctor Account "));
    const Table settled{{"1", "1", "1000", "100", "900", "0", "100"}};
    EXPECT_EQ(Records(), settled);
    ASSERT_EQ(Unsettled(1).size(), 1u);
    EXPECT_EQ(Unsettled(1)[0].bookingId, 2);

    auto saved = Settled(1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].ticked);
    EXPECT_EQ(saved[0].drAmt, Money::FromRupees(100));
    EXPECT_EQ(saved[0].labAmt,
              Money::FromRupees(800)); // not 1000 - 100 - 100 twice, nor 900 - 100 - 100
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, saved));
    EXPECT_EQ(Records(), settled);

    // An edited doctor's share is what the account keeps.
    saved[0].drAmt = Money::FromRupees(90);
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, saved));
    EXPECT_EQ(Settled(1)[0].drAmt, Money::FromRupees(90));
    EXPECT_EQ(Settled(1)[0].labAmt, Money::FromRupees(810));

    saved[0].ticked = false;
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, saved));
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(Unsettled(1).size(), 2u);
}

TEST_P(DoctorSettlement, RefusalsWriteNothing)
{
    auto lines = Unsettled(0); // every doctor
    ASSERT_EQ(lines.size(), 4u);
    // Nothing ticked: nothing written, still reported.
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, lines));
    EXPECT_EQ(prompter().texts().last(), QStringLiteral("Save Records in Doctor Account "));
    EXPECT_TRUE(Records().empty());

    // No doctor chosen.
    for (AccountLine& l : lines)
        l.ticked = true;
    EXPECT_FALSE(DoctorAccounts::SaveSettlement(db(), prompter(), 0, lines));
    EXPECT_EQ(prompter().texts().last(),
              QStringLiteral(" This Doctor Not Exist\nSelect valid Doctor"));
    EXPECT_TRUE(Records().empty());

    // A visit settled elsewhere since this list was loaded stays settled
    // when the stale list is saved with it unticked.
    auto stale = Unsettled(1);
    auto elsewhere = stale;
    elsewhere[0].ticked = true;
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, elsewhere));
    stale[1].ticked = true;
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, stale));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID FROM DoctorRecord ORDER BY BookingID")),
              (Table{{"1"}, {"2"}}));
    db().Execute(QStringLiteral("DELETE FROM DoctorRecord"));

    // Another doctor's visits are not settled to doctor 1, though ticked.
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, lines));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID FROM DoctorRecord ORDER BY BookingID")),
              (Table{{"1"}, {"2"}}));
}

// Settling keeps the doctor's amount to the paisa, as settled.
TEST_P(DoctorSettlement, SettlingKeepsTheDoctorsAmount)
{
    db().Execute(QStringLiteral("UPDATE Booking SET Amount = 380, DrCut = 126.67 WHERE "
                                "BookingID = 1"));
    db().Execute(QStringLiteral("UPDATE Receipt SET DiscountAmount = 20.5, paid = 359.5 WHERE "
                                "BookingID = 1"));
    auto lines = Unsettled(1);
    ASSERT_EQ(lines[0].bookingId, 1);
    EXPECT_EQ(lines[0].drAmt.ToString(), QStringLiteral("106.17"));
    lines[0].ticked = true;
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, lines));
    EXPECT_EQ(Records(), (Table{{"1", "1", "380", "20.5", "359.5", "0", "106.17"}}));
    const auto saved = Settled(1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].drAmt.ToString(), QStringLiteral("106.17"));
    EXPECT_EQ(saved[0].labAmt.ToString(), QStringLiteral("253.33"));
    EXPECT_EQ(saved[0].drAmt + saved[0].labAmt + saved[0].dis, saved[0].amount);
}

// A settled visit whose doctor was changed since: the old doctor's saved
// list can return it, and it waits in the new doctor's unsettled list,
// which cannot settle it while the old doctor still holds it.
TEST_P(DoctorSettlement, AVisitGivenToAnotherDoctor)
{
    auto lines = Unsettled(1);
    lines[0].ticked = true; // visit 1
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, lines));
    db().Execute(QStringLiteral("UPDATE Booking SET DoctorID = 3 WHERE BookingID = 1"));

    auto waiting = Unsettled(3);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].bookingId, 1);
    waiting[0].ticked = true;
    prompter().clear();
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 3, waiting));
    EXPECT_EQ(prompter().texts().last(),
              QStringLiteral("Not settled (not this doctor's visit, taken off the doctor's "
                             "account, or settled to another doctor; unsettle it there first): "
                             "Patient 1 (visit 1)"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DoctorID, BookingID FROM DoctorRecord")),
              (Table{{"1", "1"}}));

    auto old = Settled(1);
    ASSERT_EQ(old.size(), 1u);
    old[0].ticked = false;
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, old));
    EXPECT_TRUE(Records().empty());
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 3, waiting));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DoctorID, BookingID FROM DoctorRecord")),
              (Table{{"3", "1"}}));
    EXPECT_TRUE(Settled(1).empty());
}

// The work summary's Dr&Ac takes the mark off a visit at another
// workstation while this list, loaded before, settles it: the settlement
// waits for it and then leaves the visit unsettled.
TEST_P(DoctorSettlement, AMarkTakenOffMeanwhileIsNotSettled)
{
    auto lines = Unsettled(1);
    ASSERT_EQ(lines[0].bookingId, 1);
    lines[0].ticked = true;
    const SaveRace race = RunSaveRace(
        lab(),
        [](Database& other) {
            other.LockRow(QStringLiteral("Booking"), QStringLiteral("BookingID"), 1);
            other.Execute(QStringLiteral("UPDATE Booking SET DrAccView = 0 WHERE BookingID = 1"));
        },
        [&](Database& mine) { return DoctorAccounts::SaveSettlement(mine, prompter(), 1, lines); });
    EXPECT_TRUE(race.escaped.isEmpty()) << race.escaped.toStdString();
    EXPECT_TRUE(Records().empty());
}

TEST_P(DoctorSettlement, AFailureHalfWayChangesNothing)
{
    auto first = Unsettled(1);
    first[0].ticked = true;
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, first));
    auto lines = Settled(1);
    auto more = Unsettled(1);
    for (AccountLine& l : more)
        l.ticked = true;
    lines.insert(lines.end(), more.begin(), more.end());
    lines[0].ticked = false;
    const Table before = Records();
    FailEachStatementInTurn(
        db(), [&] { return DoctorAccounts::SaveSettlement(db(), prompter(), 1, lines); },
        [&](int n) { EXPECT_EQ(Records(), before) << n; });
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID FROM DoctorRecord")), (Table{{"2"}}));
}

TEST(DoctorAccountTotals, TickedLinesOnly)
{
    const auto R = [](qint64 rupees) { return Money::FromRupees(rupees); };
    std::vector<AccountLine> lines(2);
    lines[0] = {1, {}, 1, "A", R(1000), R(100), "Lab", R(900), R(0), R(200), R(700), "", true};
    lines[1] = {2, {}, 2, "B", R(500), R(0), "", R(0), R(500), R(50), R(450), "", false};
    EXPECT_EQ(AccountTotals(lines),
              QStringLiteral("Amount : 1000.00      | Disc : 100.00      | Net : 900.00      | "
                             "Paid : 900.00      | Bal : 0.00      (Rs.) "));
}

ZEMLO_LAB_TEST(DoctorStatements);
ZEMLO_LAB_TEST(DoctorSettlement);
