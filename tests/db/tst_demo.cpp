// Demo data: the same seed gives the same laboratory, and the laboratory
// passes the checks its own screens would make (totals, doctor's cut,
// receipt numbering, formulas, dues).
#include "DataAccess.h"
#include "DemoData.h"
#include "NewDatabase.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace zemlo;

namespace {

// The demo asks for 400 visits over one year ending on 30 June 2026, committed at most 150 per
// transaction, with seed 7 unless another is given.
db::DemoOptions SmallDemo(quint64 seed = 7)
{
    db::DemoOptions o;
    o.visits = 400;
    o.seed = seed;
    o.until = QDate(2026, 6, 30);
    o.years = 1;
    o.visitsPerTransaction = 150;
    return o;
}

// The laboratory's today is the demo's last day, 30 June 2026.
void MakeLab(Database& db)
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    o.today = QDate(2026, 6, 30);
    db::CreateNewDatabase(db, o);
}

// The rows of a few tables in key order, as one text.
QString Dump(const Database& db)
{
    // Dump writes every value of six tables in key order, each followed by |. Two laboratories
    // give the same text only if every value matches in order. It returns an empty text if any
    // query fails, which the seed test rules out by checking for a non-empty result.
    QString out;
    for (const char* sql :
         {"SELECT * FROM Booking ORDER BY BookingID",
          "SELECT * FROM BookingItem ORDER BY BookingID, ItemOrder",
          "SELECT * FROM TestResult ORDER BY BookingID, ItemOrder",
          "SELECT * FROM Receipt ORDER BY ReceiptCode", "SELECT * FROM Bill ORDER BY BillNo",
          "SELECT * FROM DoctorRecord ORDER BY BookingID"}) {
        const auto rs = OpenQuery(db, QString::fromLatin1(sql));
        if (!rs)
            return QString();
        for (int r = 0; r < rs->size(); ++r)
            for (int c = 0; c < rs->columnCount(); ++c)
                out += rs->value(r, c).toString() + QLatin1Char('|');
    }
    return out;
}

// Each test starts from a new laboratory on the engine under test, filled with SmallDemo(7). Its
// summary is kept for the checks.
class Demo : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        MakeLab(db());
        m_summary = db::FillDemoData(db(), SmallDemo());
    }
    Database& db() { return m_test.db(); }
    // Number reads the query's text result as its leading number, with 0 for nothing.
    double Number(const char* sql, const QVariantList& params = {})
    {
        return NzNumber(LookupText(db(), QString::fromUtf8(sql), params));
    }
    test::TestDatabase m_test{GetParam()};
    db::DemoSummary m_summary;
};

// Every * is removed from a stored result before its number is read, so "12.5*" counts as 12.5.
double ValueOf(const QVariant& result)
{
    QString text = NullToText(result);
    return NzNumber(text.remove(QLatin1Char('*')));
}

} // namespace

TEST_P(Demo, FillsAStarterCatalogueAndTheVisitsAsked)
{
    EXPECT_EQ(m_summary.visits, 400);
    EXPECT_GE(Number("SELECT COUNT(*) FROM Test WHERE TestType = 1"), 40);
    for (const char* profile : {"LIPID", "LFT", "KFT"})
        EXPECT_GE(Number("SELECT COUNT(*) FROM TestProfile p JOIN Test t ON t.TestID = p.TestID "
                         "WHERE t.TestCode = ?",
                         {QString::fromLatin1(profile)}),
                  3)
            << profile;
    EXPECT_GT(Number("SELECT COUNT(*) FROM CentreRate"), 0);
    EXPECT_GT(Number("SELECT COUNT(*) FROM DoctorCategory WHERE CompValue > 0"), 0);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Booking"), 400);
    // All visits fall within the one year that ends on the until date, from 1 July 2025 to 30 June
    // 2026.
    EXPECT_EQ(AsDate(LookupText(db(), QStringLiteral("SELECT MAX(Dated) FROM Booking"))) <=
                  QDate(2026, 6, 30),
              true);
    EXPECT_GE(AsDate(LookupText(db(), QStringLiteral("SELECT MIN(Dated) FROM Booking"))),
              QDate(2025, 7, 1));
    // Numbers continue after the demo's own.
    EXPECT_EQ(Number("SELECT CounterValue FROM CounterProfile WHERE CounterName = 'BookingID'"),
              Number("SELECT MAX(BookingID) FROM Booking") + 1);
    EXPECT_GT(Number("SELECT CounterValue FROM CounterProfile WHERE CounterName = 'TestID'"),
              Number("SELECT MAX(TestID) FROM Test"));
    // Demo data goes into a new laboratory only.
    EXPECT_FALSE(db::DemoRefusal(db()).isEmpty());
    EXPECT_THROW(db::FillDemoData(db(), SmallDemo()), DbError);
}

TEST_P(Demo, VisitsAddUpAsTheBookingScreenWouldSaveThem)
{
    // Each booking's Amount must equal the sum of its item rates, to within 0.001.
    EXPECT_EQ(
        Number("SELECT COUNT(*) FROM Booking b WHERE ABS(b.Amount - "
               "(SELECT SUM(i.Rate) FROM BookingItem i WHERE i.BookingID = b.BookingID)) > 0.001"),
        0);
    // The doctor's cut: rate times the doctor's percentage for the test's class.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Booking b WHERE ABS(b.DrCut - COALESCE("
                     "(SELECT SUM(i.Rate * dc.CompValue / 100) FROM BookingItem i "
                     "JOIN Test t ON t.TestID = i.TestID JOIN DoctorCategory dc "
                     "ON dc.DoctorID = b.DoctorID AND dc.CompID = t.CompID "
                     "WHERE i.BookingID = b.BookingID), 0)) > 0.001"),
              0);
    // At least one booking must carry a doctor's cut, so the formula check above is not met by
    // zeros alone.
    EXPECT_GT(Number("SELECT COUNT(*) FROM Booking WHERE DrCut > 0"), 0);
    // Dues never go below nothing; some visits still owe, some discounts
    // are the doctor's, some receipts were cancelled.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM rptPatientLedger WHERE Balance < -0.001"), 0);
    // The demo must include visits that still owe, discounts given by a doctor and cancelled
    // receipts, so each screen has such cases to show.
    EXPECT_GT(Number("SELECT COUNT(*) FROM rptPatientLedger WHERE Balance > 0"), 0);
    EXPECT_GT(Number("SELECT COUNT(*) FROM rptPatientLedger WHERE DiscountBy = 'Doctor'"), 0);
    EXPECT_GT(Number("SELECT COUNT(*) FROM Receipt WHERE IsCancel = 1"), 0);
}

TEST_P(Demo, ReceiptNumbersRunPerFinancialYearInDateOrder)
{
    const auto years =
        OpenQuery(db(), QStringLiteral("SELECT SDOFY, EDOFY, Tag FROM FinancialYear"));
    const auto rs =
        OpenQuery(db(), QStringLiteral("SELECT ReceiptCode, ReceiptNo, Dated FROM Receipt "
                                       "ORDER BY Dated, ReceiptNo"));
    ASSERT_TRUE(years && rs && rs->size() > 0);
    // last maps each year's tag to its last receipt number, and a tag not yet seen reads as 0, so
    // the first receipt of every year must be number 1.
    std::map<QString, int> last;
    // Receipts are taken by date and then number. Each must be one more than the previous receipt
    // in its year, and its code is the tag followed by the number padded to four digits, so
    // receipt 7 of T25 is T250007.
    for (int r = 0; r < rs->size(); ++r) {
        const QDate dated = AsDate(rs->value(r, 2));
        QString tag;
        // The tag comes from the year whose SDOFY to EDOFY span, both ends included, holds the
        // receipt's date.
        for (int y = 0; y < years->size(); ++y)
            if (AsDate(years->value(y, 0)) <= dated && dated <= AsDate(years->value(y, 1)))
                tag = NullToText(years->value(y, 2));
        ASSERT_FALSE(tag.isEmpty()) << "no financial year for " << dated.toString().toStdString();
        const int no = static_cast<int>(NzNumber(rs->value(r, 1)));
        EXPECT_EQ(no, last[tag] + 1) << "receipt " << NullToText(rs->value(r, 0)).toStdString();
        last[tag] = no;
        EXPECT_EQ(NullToText(rs->value(r, 0)),
                  tag + QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0')));
    }
}

TEST_P(Demo, CalculatedResultsFollowTheirFormulas)
{
    const auto rs = OpenQuery(
        db(), QStringLiteral("SELECT BookingID, TestID, formula, TestValue FROM TestResult "
                             "WHERE Isfill = 1 ORDER BY BookingID, ItemOrder"));
    ASSERT_TRUE(rs);
    // The differential values of one visit and test are added up here.
    std::map<std::pair<int, int>, double> differential; // visit, test -> sum of N L E M B
    std::map<int, std::map<QString, double>> codes;     // visit -> code -> value
    std::vector<std::pair<int, double>> ldl;
    for (int r = 0; r < rs->size(); ++r) {
        const int visit = static_cast<int>(NzNumber(rs->value(r, 0)));
        const QString formula = NullToText(rs->value(r, 2));
        const double value = ValueOf(rs->value(r, 3));
        // The values with formula N, L, E, M or B are summed per visit and test, and each sum must
        // be exactly 100.
        if (QStringList({"N", "L", "E", "M", "B"}).contains(formula))
            differential[{visit, static_cast<int>(NzNumber(rs->value(r, 1)))}] += value;
        // codes keeps one value per formula code for each visit, which the LDL check below reads.
        codes[visit][formula] = value;
        // Rows with this formula are checked against TC minus HDL minus TG/5 of the same visit, to
        // within 0.051.
        if (formula == QLatin1String("0-TG/5+TC-HDL"))
            ldl.emplace_back(visit, value);
    }
    ASSERT_FALSE(differential.empty());
    for (const auto& [key, sum] : differential)
        EXPECT_DOUBLE_EQ(sum, 100) << "visit " << key.first;
    ASSERT_FALSE(ldl.empty());
    for (const auto& [visit, value] : ldl) {
        auto& c = codes[visit];
        EXPECT_NEAR(value, c["TC"] - c["HDL"] - c["TG"] / 5, 0.051) << "visit " << visit;
    }
    // The report lines of a finished visit are there to print.
    EXPECT_GT(Number("SELECT COUNT(*) FROM rpttestresult WHERE BookingID = "
                     "(SELECT MIN(BookingID) FROM Booking)"),
              0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Demo, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);

// Unlike Demo, this fixture gives an empty database, so the test builds the laboratory itself
// before an interrupted fill.
class InterruptedDemo : public testing::TestWithParam<Engine>
{
protected:
    test::TestDatabase m_test{GetParam()};
};

// A run stopped after its first batch (an error, or the operator pressing
// Ctrl+C) leaves the BookingID counter past the visits it committed, so
// the front desk's next visit gets a number of its own.
TEST_P(InterruptedDemo, LeavesTheCounterPastTheVisitsItCommitted)
{
    Database& db = m_test.db();
    MakeLab(db);
    db::DemoOptions options = SmallDemo();
    // The progress callback throws on its first call. The test then finds at least one full batch
    // of 150 committed and fewer than all 400 visits.
    options.progress = [](qint64, qint64) { throw DbError(QStringLiteral("interrupted")); };
    EXPECT_THROW(db::FillDemoData(db, options), DbError);
    const double visits = NzNumber(LookupText(db, QStringLiteral("SELECT COUNT(*) FROM Booking")));
    ASSERT_GE(visits, options.visitsPerTransaction);
    ASSERT_LT(visits, options.visits);
    // Even after the throw, the BookingID counter is one past the highest booking committed.
    EXPECT_EQ(NzNumber(LookupText(db, QStringLiteral("SELECT CounterValue FROM CounterProfile "
                                                     "WHERE CounterName = 'BookingID'"))),
              NzNumber(LookupText(db, QStringLiteral("SELECT MAX(BookingID) FROM Booking"))) + 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, InterruptedDemo, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);

// Three SQLite laboratories are filled: seed 7 twice must give identical dumps, and seed 8 must
// give a different one.
TEST(DemoData, TheSameSeedGivesTheSameLaboratory)
{
    test::TestDatabase a(Engine::Sqlite), b(Engine::Sqlite), c(Engine::Sqlite);
    for (auto* t : {&a, &b, &c})
        MakeLab(t->db());
    db::FillDemoData(a.db(), SmallDemo(7));
    db::FillDemoData(b.db(), SmallDemo(7));
    db::FillDemoData(c.db(), SmallDemo(8));
    const QString first = Dump(a.db());
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first, Dump(b.db()));
    EXPECT_NE(first, Dump(c.db()));
}

// The built command-line program runs as a separate process on an installation made with an empty
// database url.
TEST(DemoCommand, FillsAnInstallationOnceAndRefusesASecondTime)
{
    QTemporaryDir home;
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    QString error;
    ASSERT_TRUE(db::InitInstallation(home.path(), QString(), o, &error)) << error.toStdString();
    // The demo command is asked for 60 visits up to 30 June 2026, and each run is given up to 60
    // seconds to finish.
    auto run = [&](QProcess& p) {
        p.start(QStringLiteral(ZEMLO_CLI),
                {QStringLiteral("demo"), QStringLiteral("--home"), home.path(),
                 QStringLiteral("--visits"), QStringLiteral("60"), QStringLiteral("--until"),
                 QStringLiteral("2026-06-30")});
        EXPECT_TRUE(p.waitForFinished(60000));
    };
    QProcess first;
    run(first);
    // The streamed standard error is read only if the check fails, so on success it is still
    // unread for the progress check two lines below.
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_TRUE(first.readAllStandardOutput().contains("60 visits"));
    EXPECT_TRUE(first.readAllStandardError().contains("Booked 60 of 60 visits"));
    QProcess second;
    run(second);
    // The second run on the same installation must exit with 1 and say that the database already
    // holds data.
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("already holds"));
}
