// The dues of a visit and the other stored queries over a small fixture:
// which receipts count, how the sums and the discount bearer come out, and
// that every view keeps one row per thing it lists.
#include "DataAccess.h"
#include "NewDatabase.h"
#include "Schema.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace zemlo;

namespace {

// How many upgrade steps lead on from `version`; step numbers need not
// follow each other without a gap.
int StepsAfter(int version)
{
    const auto& steps = zemlo::db::UpgradeSteps();
    return static_cast<int>(std::count_if(steps.begin(), steps.end(),
                                          [&](const auto& s) { return s.toVersion > version; }));
}

class Dues : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        db::NewDatabaseOptions o;
        o.adminPassword = QStringLiteral("pw");
        o.firmName = QStringLiteral("City Lab");
        o.today = QDate(2026, 5, 12);
        db::CreateNewDatabase(db(), o);

        const QDate d10(2026, 5, 10), d11(2026, 5, 11), d12(2026, 5, 12);
        Exec("INSERT INTO Doctor (DoctorID, DoctorCode, Initial, Doctor) VALUES (1, 'D1', 'Dr.', "
             "'Rao')");
        Exec("INSERT INTO TestGroup (GroupName, GroupSNo) VALUES ('BIOCHEMISTRY', 4)");
        const QString group = LookupText(db(), QStringLiteral("SELECT GroupID FROM TestGroup"));
        Exec("INSERT INTO Test (TestID, TestCode, TestName, TestSno, GroupID, Rate) "
             "VALUES (10, 'GLU', 'Glucose', 2, ?, 100)",
             {group.toInt()});
        Exec("INSERT INTO Test (TestID, TestCode, TestName, TestSno, GroupID, Rate) "
             "VALUES (11, 'CRE', 'Creatinine', 3, ?, 150)",
             {group.toInt()});
        Exec("INSERT INTO Centre (CentreCode, CentreName) VALUES ('CC1', 'City Care')");

        // Visit, date, centre, amount, doctor, shown in the doctor's account.
        Visit(1, d10, "LAB", 1000, 1, 1);
        Visit(2, d10, "lab", 750, 0, 1);
        Visit(3, d11, "CC1", 400, 0, 1);
        Visit(4, d11, "LAB", 600, 1, 0);
        Visit(5, d12, "LAB", 800, 0, 1);
        Visit(6, d12, "CC1", 500, 0, 0);
        Exec("INSERT INTO BookingItem (BookingID, ItemOrder, TestID, TestCode, Rate) VALUES "
             "(1, 1, 10, 'GLU', 400), (1, 2, 11, 'CRE', 600), (2, 1, 10, 'GLU', 750)");
        Exec("INSERT INTO PatientTest (BookingID, Tests, TestsInitial) VALUES (1, 'GLU,CRE', "
             "'Glu,Cre')");
        // Visit 2 has two test lists (never written so, but possible): it
        // still gives one ledger row, with the greatest of each.
        Exec("INSERT INTO PatientTest (BookingID, Tests, TestsInitial) VALUES (2, 'GLU', 'Aaa'), "
             "(2, 'CRE', 'Zzz')");

        // Visit 1: two live receipts, one with a discount the doctor bears,
        // and a cancelled one that still carries amounts.
        Receipt(1, "T260001", d10, 300, 100, "Doctor", 0);
        Receipt(1, "T260002", d11, 200, 0, "Lab", 0);
        Receipt(1, "T260003", d11, 500, 50, "Lab", 1);
        // Visit 3: only a cancelled receipt.
        Receipt(3, "T260004", d11, 400, 0, "Lab", 1);
        // Visit 4: saved as the receipt screen saves, without IsCancel.
        Exec("INSERT INTO Receipt (BookingID, ReceiptCode, ReceiptNo, Dated, DiscountAmount, paid, "
             "DiscountBy, Extra) VALUES (4, 'T260005', 5, ?, 0, 600, 'Lab', 20)",
             {d11});
        // Visit 5: a plain payment marked "Lab", then a discount the doctor bears.
        Receipt(5, "T260006", d12, 100, 0, "Lab", 0);
        Receipt(5, "T260007", d12, 0, 80, "Doctor", 0);
        // Visit 6: one live receipt with a discount beside a cancelled one.
        Receipt(6, "T260008", d12, 100, 0, "Lab", 1);
        Receipt(6, "T260009", d12, 300, 50, "Doctor", 0);
    }

    Database& db() { return m_test.db(); }
    void Exec(const char* sql, const QVariantList& params = {})
    {
        db().Execute(QString::fromUtf8(sql), params);
    }
    void Visit(int id, QDate dated, const char* centre, double amount, int doctor, int inAccount)
    {
        Exec("INSERT INTO Booking (BookingID, BookingCode, RegNo, Dated, Patient, CentreCode, "
             "Amount, DoctorID, Doctor, DrAccView, DrCut) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, id, id, dated, QStringLiteral("Patient %1").arg(id), QString::fromUtf8(centre),
              amount, doctor, doctor ? QStringLiteral("Dr. Rao") : QStringLiteral("Self"),
              inAccount, amount * 0.3});
    }
    void Receipt(int visit, const char* code, QDate dated, double paid, double discount,
                 const char* by, int cancelled)
    {
        Exec(
            "INSERT INTO Receipt (BookingID, ReceiptCode, Dated, paid, DiscountAmount, DiscountBy, "
            "Extra, IsCancel) VALUES (?, ?, ?, ?, ?, ?, 0, ?)",
            {visit, QString::fromUtf8(code), dated, paid, discount, QString::fromUtf8(by),
             cancelled});
    }
    double Number(const QString& sql, const QVariantList& params = {})
    {
        return NzNumber(LookupText(db(), sql, params));
    }

    test::TestDatabase m_test{GetParam()};
};

struct Expected
{
    int visit;
    double tdiscount, tpaid, net, balance;
    const char* discountBy; // "" for none
};

} // namespace

TEST_P(Dues, LedgerCountsLiveReceiptsOnly)
{
    const Expected table[] = {
        {1, 100, 500, 900, 400, "Doctor"}, // the cancelled receipt changes neither sum
        {2, 0, 0, 750, 750, ""},           // no receipt: Balance = Amount
        {3, 0, 0, 400, 400, ""},           // only a cancelled receipt
        {4, 0, 600, 600, 0, "Lab"},        // IsCancel never written counts as live
        {5, 80, 100, 720, 620, "Doctor"},  // the discounting receipt's bearer
        {6, 50, 300, 450, 150, "Doctor"},  // the live one of two receipts
    };
    for (const Expected& e : table) {
        const auto rs = OpenQuery(
            db(), QStringLiteral("SELECT * FROM rptPatientLedger WHERE BookingID = ?"), {e.visit});
        ASSERT_TRUE(rs && rs->size() == 1) << "visit " << e.visit;
        auto field = [&](const char* name) { return rs->value(0, QString::fromLatin1(name)); };
        EXPECT_DOUBLE_EQ(NzNumber(field("TDiscount")), e.tdiscount) << "visit " << e.visit;
        EXPECT_DOUBLE_EQ(NzNumber(field("Tpaid")), e.tpaid) << "visit " << e.visit;
        EXPECT_DOUBLE_EQ(NzNumber(field("Net")), e.net) << "visit " << e.visit;
        EXPECT_DOUBLE_EQ(NzNumber(field("Balance")), e.balance) << "visit " << e.visit;
        EXPECT_EQ(NullToText(field("DiscountBy")), QString::fromLatin1(e.discountBy))
            << "visit " << e.visit;
    }
    // One row per visit; the centre is found whatever the case of its code.
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM rptPatientLedger")), 6);
    EXPECT_EQ(LookupText(db(), QStringLiteral(
                                   "SELECT CentreName FROM rptPatientLedger WHERE BookingID = 2")),
              "City Lab");
    EXPECT_EQ(
        LookupText(db(), QStringLiteral("SELECT Tests FROM rptPatientLedger WHERE BookingID = 1")),
        "GLU,CRE");
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT Tests || '/' || TestsInitial FROM "
                                              "rptPatientLedger WHERE BookingID = 2")),
              "GLU/Zzz");
    // A day's dues, selected by a bound date.
    EXPECT_EQ(Number(QStringLiteral("SELECT SUM(Balance) FROM rptPatientLedger WHERE Dated = ?"),
                     {QDate(2026, 5, 10)}),
              1150);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM QryReceipt")), 6);
}

TEST_P(Dues, SummariesAndAccountsFollowTheLedger)
{
    const auto day = OpenQuery(
        db(),
        QStringLiteral("SELECT * FROM RptMonthSummary WHERE Dated BETWEEN ? AND ? ORDER BY Dated"),
        {QDate(2026, 5, 10), QDate(2026, 5, 11)});
    ASSERT_TRUE(day && day->size() == 2);
    EXPECT_EQ(NzNumber(day->value(0, QStringLiteral("CountOfPatient"))), 2);
    EXPECT_EQ(NzNumber(day->value(0, QStringLiteral("DAmount"))), 1750);
    EXPECT_EQ(NzNumber(day->value(0, QStringLiteral("DTpaid"))), 500);
    EXPECT_EQ(NzNumber(day->value(0, QStringLiteral("DBalance"))), 1150);
    EXPECT_EQ(NzNumber(day->value(1, QStringLiteral("DBalance"))), 400);

    // The doctor's account: his visits that are shown in it.
    const auto account = OpenQuery(db(), QStringLiteral("SELECT * FROM rptDoctorAccountDetail"));
    ASSERT_TRUE(account && account->size() == 1);
    EXPECT_EQ(NzNumber(account->value(0, QStringLiteral("BookingID"))), 1);
    EXPECT_EQ(NullToText(account->value(0, QStringLiteral("DoctorCode"))), "D1");
    EXPECT_EQ(NzNumber(account->value(0, QStringLiteral("Balance"))), 400);

    // Money received per day.
    EXPECT_EQ(Number(QStringLiteral("SELECT DPaid FROM rptmonthsummery WHERE Dated = ?"),
                     {QDate(2026, 5, 11)}),
              800); // 200 + 600; the cancelled 500 and 400 do not count
    EXPECT_EQ(Number(QStringLiteral("SELECT SUM(Times) FROM RptTestAccountDatewise WHERE Dated = ? "
                                    "AND TestCode = 'GLU'"),
                     {QDate(2026, 5, 10)}),
              2);
}

TEST_P(Dues, ReceiptAndBillLinesCarryTheirTests)
{
    const auto receipt = OpenQuery(
        db(), QStringLiteral("SELECT * FROM rptReceipt WHERE ReceiptCode = ? ORDER BY ItemOrder"),
        {QStringLiteral("T260001")});
    ASSERT_TRUE(receipt && receipt->size() == 2);
    EXPECT_EQ(NullToText(receipt->value(1, QStringLiteral("TestName"))), "Creatinine");
    EXPECT_EQ(NzNumber(receipt->value(1, QStringLiteral("Rate"))), 600);
    EXPECT_EQ(NzNumber(receipt->value(0, QStringLiteral("Balance"))), 400);

    // A bill whose centre was left as "Lab", and a line stored without its name.
    Exec("INSERT INTO Bill (BookingID, BillNo, Dated, CentreCode, Amount, Discount, Advance, Net) "
         "VALUES (2, '0001T26', ?, 'Lab', 750, 0, 0, 750)",
         {QDate(2026, 5, 10)});
    Exec("INSERT INTO BillItem (BookingID, ItemOrder, TestID, TestCode, TestName, Rate) "
         "VALUES (2, 1, 10, 'GLU', NULL, 700), (2, 2, 11, 'CRE', 'Creatinine', 50)");
    const auto bill =
        OpenQuery(db(), QStringLiteral("SELECT * FROM rptBill WHERE BillNo = ? ORDER BY ItemOrder"),
                  {QStringLiteral("0001T26")});
    ASSERT_TRUE(bill && bill->size() == 2);
    EXPECT_EQ(NullToText(bill->value(0, QStringLiteral("TestName"))), "Glucose");
    EXPECT_EQ(NullToText(bill->value(0, QStringLiteral("CentreName"))), "City Lab");
}

TEST_P(Dues, ReportLinesAreTheFilledResultLinesWithTheVisitsDues)
{
    Exec("INSERT INTO TestResult (BookingID, ItemOrder, TestID, Item, TestValue, Isfill) VALUES "
         "(1, 1, 10, 'Glucose Fasting', '*130', 1), (1, 2, 10, 'Glucose PP', NULL, 1), "
         "(1, 3, 11, 'Creatinine', '0.9', 0), (2, 1, 10, 'Glucose Fasting', '90', 1)");
    const auto rs = OpenQuery(
        db(),
        QStringLiteral(
            "SELECT * FROM rpttestresult WHERE BookingID = ? ORDER BY GroupSNo, ItemOrder"),
        {1});
    ASSERT_TRUE(rs && rs->size() == 1);
    EXPECT_EQ(NullToText(rs->value(0, QStringLiteral("TestValue"))), "*130");
    EXPECT_EQ(NullToText(rs->value(0, QStringLiteral("GroupName"))), "BIOCHEMISTRY");
    EXPECT_EQ(NzNumber(rs->value(0, QStringLiteral("TestSno"))), 2);
    EXPECT_EQ(NzNumber(rs->value(0, QStringLiteral("TPaid"))), 500);
    EXPECT_EQ(NzNumber(rs->value(0, QStringLiteral("Balance"))), 400);
    EXPECT_EQ(NullToText(rs->value(0, QStringLiteral("Initial"))), "Dr.");
    EXPECT_EQ(NullToText(rs->value(0, QStringLiteral("CentreName"))), "City Lab");
    // The layout settings ride along on every line.
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT crDtdLb FROM RptTestResultWithCrDesign "
                                              "WHERE BookingID = 2")),
              "Date");
}

// A laboratory made before the dues were read from one index of the
// receipts (version 2: the plain index on the visit's key, the views of
// then) gets the index and the ledger of now, and keeps its dues.
TEST_P(Dues, UpgradeBringsTheDuesIndexAndLedgerToAnOlderLaboratory)
{
    const bool pg = GetParam() == Engine::Postgres;
    auto indexExists = [&](const char* name) {
        return Number(pg ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = ?")
                         : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                          "'index' AND name = ?"),
                      {pg ? QString::fromLatin1(name).toLower() : QString::fromLatin1(name)}) == 1;
    };
    const char* const dues = "ix_Receipt_BookingID_IsCancel_paid_DiscountAmount_DiscountBy";
    ASSERT_TRUE(indexExists(dues));
    db::DropViews(db());
    Exec("DROP INDEX ix_Receipt_BookingID_IsCancel_paid_DiscountAmount_DiscountBy");
    Exec("CREATE INDEX ix_Receipt_BookingID ON Receipt (BookingID)");
    // A ledger without the dues stands for the views of then.
    Exec("CREATE VIEW rptPatientLedger AS SELECT BookingID, Dated FROM Booking");
    Exec("UPDATE SchemaVersion SET Version = 2");

    EXPECT_EQ(db::UpgradeSchema(db()), StepsAfter(2));
    EXPECT_TRUE(indexExists(dues));
    EXPECT_FALSE(indexExists("ix_Receipt_BookingID"));
    EXPECT_EQ(Number(QStringLiteral("SELECT SUM(Balance) FROM rptPatientLedger")),
              400 + 750 + 400 + 0 + 620 + 150);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Receipt")), 9);
}

INSTANTIATE_TEST_SUITE_P(Engines, Dues, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);
