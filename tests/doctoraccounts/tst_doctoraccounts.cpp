// Doctor statements and the settled account on the hand-worked laboratory
// of DoctorLab.h, on every engine.
#include "DoctorAccounts.h"
#include "DoctorLab.h"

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
    EXPECT_EQ(first.drAmt, 100);
    EXPECT_EQ(first.drDiscount, 100); // the "Dis" column: what the doctor bore
    EXPECT_EQ(first.net, 900);
    EXPECT_EQ(first.balance, 0);
    const Shares& second = visits[1].shares;
    EXPECT_EQ(second.drAmt, 100);
    EXPECT_EQ(second.drDiscount, 0);
    EXPECT_EQ(second.net, 450);
    EXPECT_EQ(second.paid, 200);
    EXPECT_EQ(second.balance, 250);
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
    EXPECT_EQ(days[1].drAmt, 100);
    EXPECT_EQ(days[2].day, Day(2, 1));
    EXPECT_EQ(days[2].cases, 1);
    EXPECT_EQ(days[2].amount, 500);

    const auto doctors = DoctorAccounts::Collection(visits);
    ASSERT_EQ(doctors.size(), 3u);
    EXPECT_EQ(doctors[0].doctorId, 1);
    EXPECT_EQ(doctors[0].patients, 2);
    EXPECT_EQ(doctors[0].amount, 1500);
    EXPECT_EQ(doctors[0].drAmt, 200);
    EXPECT_EQ(doctors[0].balance, 250);
    EXPECT_EQ(doctors[1].doctorId, 2);
    EXPECT_EQ(doctors[1].drAmt, 80);
    EXPECT_EQ(doctors[2].doctor, QStringLiteral("Dr B Rao"));
    EXPECT_EQ(doctors[2].discount, 20);
    EXPECT_EQ(doctors[2].paid, 150);
    EXPECT_EQ(doctors[2].drAmt, 20);
    double billed = 0, collected = 0;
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
    EXPECT_EQ(lines[0].labAmt, 800);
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
    EXPECT_EQ(saved[0].drAmt, 100);
    EXPECT_EQ(saved[0].labAmt, 800); // not 1000 - 100 - 100 twice, nor 900 - 100 - 100
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, saved));
    EXPECT_EQ(Records(), settled);

    // An edited doctor's share is what the account keeps.
    saved[0].drAmt = 90;
    ASSERT_TRUE(DoctorAccounts::SaveSettlement(db(), prompter(), 1, saved));
    EXPECT_EQ(Settled(1)[0].drAmt, 90);
    EXPECT_EQ(Settled(1)[0].labAmt, 810);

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
    std::vector<AccountLine> lines(2);
    lines[0] = {1, {}, 1, "A", 1000, 100, "Lab", 900, 0, 200, 700, "", true};
    lines[1] = {2, {}, 2, "B", 500, 0, "", 0, 500, 50, 450, "", false};
    EXPECT_EQ(AccountTotals(lines),
              QStringLiteral("Amount : 1000.00      | Disc : 100.00      | Net : 900.00      | "
                             "Paid : 900.00      | Bal : 0.00      (Rs.) "));
}

ZEMLO_LAB_TEST(DoctorStatements);
ZEMLO_LAB_TEST(DoctorSettlement);
