// The rows a new laboratory starts with, which the start-up, the login, the
// rights screen, the settings screen and the front desk rely on.
#include "Counters.h"
#include "DataAccess.h"
#include "MainMenu.h"
#include "NewDatabase.h"
#include "PasswordHash.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace zemlo;

// A financial year runs from 1 April to 31 March and is tagged T plus the last two digits of its
// first year. So 31 March 2026 falls in T25, and 15 January 2000 falls in T99.
TEST(FinancialYear, RunsFromAprilAndIsTaggedByItsFirstYear)
{
    struct Case
    {
        QDate day;
        QDate first;
        const char* tag;
    } cases[] = {
        {QDate(2026, 12, 13), QDate(2026, 4, 1), "T26"},
        {QDate(2026, 4, 1), QDate(2026, 4, 1), "T26"},
        {QDate(2026, 3, 31), QDate(2025, 4, 1), "T25"},
        {QDate(2000, 1, 15), QDate(1999, 4, 1), "T99"},
    };
    for (const Case& c : cases) {
        const db::YearSpan span = db::FinancialYearOf(c.day);
        EXPECT_EQ(span.first, c.first) << c.day.toString().toStdString();
        EXPECT_EQ(span.last, c.first.addYears(1).addDays(-1));
        EXPECT_EQ(span.tag, QString::fromLatin1(c.tag));
    }
}

namespace {

// Each test starts from a database filled by CreateNewDatabase on the engine under test. Today is
// 1 February 2027, so the active year is the one that began on 1 April 2026, tagged T26.
class Defaults : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        db::NewDatabaseOptions o;
        o.adminPassword = QStringLiteral("Open Sesame");
        o.firmName = QStringLiteral("City Lab");
        o.today = QDate(2027, 2, 1);
        db::CreateNewDatabase(db(), o);
    }
    Database& db() { return m_test.db(); }
    // Text reads a query's result as text through LookupText, with its parameters bound in order.
    QString Text(const char* sql, const QVariantList& params = {})
    {
        return LookupText(db(), QString::fromUtf8(sql), params);
    }
    // Number reads that text through NzNumber, so an empty or non-numeric result counts as 0.
    int Number(const char* sql, const QVariantList& params = {})
    {
        return static_cast<int>(NzNumber(Text(sql, params)));
    }
    test::TestDatabase m_test{GetParam()};
};

} // namespace

TEST_P(Defaults, StartsWithTheActiveYearCountersAndSettings)
{
    // Exactly one financial year may be active.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM FinancialYear WHERE IsActive = 1"), 1);
    EXPECT_EQ(AsDate(Text("SELECT SDOFY FROM FinancialYear")), QDate(2026, 4, 1));
    EXPECT_EQ(Text("SELECT Tag FROM FinancialYear"), "T26");

    // Each counter name must be present exactly once, so a missing or doubled counter fails under
    // its own name.
    for (const char* counter : {"BookingID",    "TestID",
                                "DoctorID",     "DoctorCode",
                                "HelpCode",     "OutsourceLabID",
                                "KitID",        "ProductCode",
                                "ProductIn",    "ProductOut",
                                "VoucherNo",    "BookingAlert",
                                "SENDERID",     "USER",
                                "PASSWORD",     "BookingCode",
                                "CYTO",         "HISTO",
                                "ReceiptCode",  "IPD",
                                "OPD",          "WRBalanceReports",
                                "WRDailyLimit", "WRDefRptFile",
                                "WRToralLimit"})
        EXPECT_EQ(Number("SELECT COUNT(*) FROM CounterProfile WHERE CounterName = ?",
                         {QString::fromLatin1(counter)}),
                  1)
            << counter;
    // Looked up in lower case, testid still finds the TestID counter, which starts at 1.
    EXPECT_EQ(GetCounter(db(), QStringLiteral("testid")), "1");
    // BookingAlert must start above 1.
    EXPECT_GT(Number("SELECT CounterValue FROM CounterProfile WHERE CounterName = 'BookingAlert'"),
              1);

    // Settings with a default, as the settings screen would refresh them,
    // and each key once.
    const struct
    {
        const char* key;
        const char* value;
        int offered;
    } settings[] = {{"PRINT REPORT HEADER", "1", 1}, {"LASERPRINTING", "0", 1},
                    {"USE ON NETWORK", "1", 1},      {"MULTI CUT SYSTEM", "1", 1},
                    {"SHOW TOOLBAR", "1", 1},        {"USER TRACKING", "0", 1},
                    {"WEB REPORTING", "0", 0},       {"FILL HISTO GRAPH", "0", 0}};
    // For each key the test checks both the stored default in FldValue and the offered flag in
    // Authority, which is 1 or 0 as the table lists.
    for (const auto& s : settings) {
        EXPECT_EQ(
            Text("SELECT FldValue FROM MasterList WHERE FldName = ?", {QString::fromLatin1(s.key)}),
            QString::fromLatin1(s.value))
            << s.key;
        EXPECT_EQ(Number("SELECT Authority FROM MasterList WHERE FldName = ?",
                         {QString::fromLatin1(s.key)}),
                  s.offered)
            << s.key;
    }
    // The inner query keeps only the names stored more than once, so a count of zero means no
    // setting key is duplicated.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM (SELECT FldName FROM MasterList GROUP BY FldName "
                     "HAVING COUNT(*) > 1) d"),
              0);
    EXPECT_EQ(Text("SELECT RegType FROM MasterSetting"), "D");
}

TEST_P(Defaults, AdminLogsInIgnoringCaseWithoutAClearPassword)
{
    // Pass is checked case for case and PassNoCase ignoring case. The LIKE count then shows that
    // neither column holds the password's word in plain text, in any case.
    const QString pass = Text("SELECT Pass FROM UserInfo WHERE UserCode = 'Admin'");
    const QString noCase = Text("SELECT PassNoCase FROM UserInfo WHERE UserCode = 'Admin'");
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Open Sesame"), pass));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("open sesame"), pass));
    EXPECT_TRUE(VerifyPasswordIgnoringCase(QStringLiteral("OPEN sesame"), noCase));
    EXPECT_FALSE(VerifyPasswordIgnoringCase(QStringLiteral("Open Sesam"), noCase));
    EXPECT_EQ(Number("SELECT COUNT(*) FROM UserInfo WHERE UPPER(Pass) LIKE '%SESAME%' "
                     "OR UPPER(PassNoCase) LIKE '%SESAME%'"),
              0);

    // Default-constructed options make FillDefaults throw DbError rather than fill rows.
    db::NewDatabaseOptions none;
    EXPECT_THROW(db::FillDefaults(db(), none), DbError);
}

TEST_P(Defaults, RightsHoldTheWholeMenuUnderBothFirmNames)
{
    // For each firm name, the Admin's Authority rows in SNo order must match MainMenuItems one to
    // one. The caption must be equal, and MnuType is 1 for level-0 items and 0 otherwise, so the
    // first row is &Master and the last is &Exit.
    const auto& modules = MainMenuItems();
    // Rights are stored under the fixed name ZEMLO as well as under the firm name given in SetUp.
    for (const char* firm : {"ZEMLO", "City Lab"}) {
        const auto rs = OpenQuery(db(),
                                  QStringLiteral("SELECT ModuleName, SNo, MnuType FROM Authority "
                                                 "WHERE UserCode = 'Admin' AND FirmName = ? "
                                                 "ORDER BY SNo"),
                                  {QString::fromLatin1(firm)});
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->size(), static_cast<int>(modules.size())) << firm;
        for (int i = 0; i < rs->size(); ++i) {
            EXPECT_EQ(NullToText(rs->value(i, 0)), modules[i].caption);
            EXPECT_EQ(NzNumber(rs->value(i, 2)), modules[i].level == 0 ? 1 : 0);
        }
        EXPECT_EQ(NullToText(rs->value(0, 0)), "&Master");
        EXPECT_EQ(NullToText(rs->value(rs->size() - 1, 0)), "&Exit");
    }
    // The module name is matched exactly, trailing space included. Two rows are expected, matching
    // the two firm names.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Authority WHERE ModuleName = 'Test Count '"), 2);
    // Owner keeps the firm name from the options, with the centre code C01.
    EXPECT_EQ(Text("SELECT FirmName FROM Owner"), "City Lab");
    EXPECT_EQ(Text("SELECT CCode FROM Owner"), "C01");
}

TEST_P(Defaults, TheFrontDeskFindsItsCentreListsAndLayout)
{
    // The default centre LAB carries the firm name.
    EXPECT_EQ(Text("SELECT CentreName FROM Centre WHERE CentreCode = 'LAB'"), "City Lab");
    EXPECT_EQ(Text("SELECT CounterType FROM Centre WHERE CentreCode = 'LAB'"), "D");
    // The booking screen proposes the first prefix; a prefix sets the sex.
    const auto prefixes = OpenQuery(db(), QStringLiteral("SELECT * FROM prefix"));
    ASSERT_TRUE(prefixes && prefixes->size() >= 4);
    EXPECT_EQ(NullToText(prefixes->value(0, QStringLiteral("prefix"))), "Mr.");
    // UPPER makes the lookup independent of how the prefix is stored, and Mrs. must map to F.
    EXPECT_EQ(Text("SELECT Sex FROM prefix WHERE UPPER(prefix) = 'MRS.'"), "F");
    // All five colour entries must be present in the Color group.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM ComboList WHERE ComboGp = 'Color' AND ComboItem IN "
                     "('Yellow', 'Normal', 'Green', 'DarkGreen', 'Rose')"),
              5);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM CrSettings WHERE CRsettingID = 1"), 1);
    EXPECT_EQ(Text("SELECT crPatientLb FROM CrSettings"), "Patient Name");
    // OwnerSetup starts with exactly 21 rows, and serial 1 is labelled Firm Name.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM OwnerSetup"), 21);
    EXPECT_EQ(Text("SELECT Label FROM OwnerSetup WHERE Serial = 1"), "Firm Name");
}

INSTANTIATE_TEST_SUITE_P(Engines, Defaults, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);
