// Upgrading a laboratory's database: steps run in order, each in a
// transaction of its own, keep every row, and leave the stored queries in
// place; a failing step is undone and the version stays where it was.
#include "DataAccess.h"
#include "NewDatabase.h"
#include "Schema.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace zemlo;

namespace {

class Upgrade : public testing::TestWithParam<Engine>
{
protected:
    Database& db() { return m_test.db(); }
    int Count(const char* sql)
    {
        return static_cast<int>(NzNumber(LookupText(db(), QString::fromUtf8(sql))));
    }
    test::TestDatabase m_test{GetParam()};
};

} // namespace

// Version 1 held the financial years and the counters only; a laboratory
// made then gets every other table and the stored queries, and keeps its rows.
TEST_P(Upgrade, BringsAVersionOneDatabaseUpKeepingItsRows)
{
    const QString real = GetParam() == Engine::Postgres ? QStringLiteral("DOUBLE PRECISION")
                                                        : QStringLiteral("DOUBLE");
    db().ExecScript(
        {QStringLiteral("CREATE TABLE SchemaVersion (Version INTEGER)"),
         QStringLiteral("INSERT INTO SchemaVersion (Version) VALUES (1)"),
         QStringLiteral("CREATE TABLE FinancialYear (SessionID INTEGER, SDOFY TIMESTAMP, "
                        "EDOFY TIMESTAMP, ODOFY TIMESTAMP, Tag TEXT, IsActive INTEGER)"),
         QStringLiteral("CREATE TABLE CounterProfile (CounterName TEXT, CounterValue %1, "
                        "Prefix TEXT, formatStr TEXT)")
             .arg(real),
         QStringLiteral("CREATE INDEX ix_CounterProfile_CounterName ON CounterProfile "
                        "(CounterName)"),
         QStringLiteral("INSERT INTO CounterProfile VALUES ('BookingID', 512, NULL, NULL)")});
    db().Execute(QStringLiteral("INSERT INTO FinancialYear VALUES (1, ?, ?, ?, '25-26', 1)"),
                 {QDate(2025, 4, 1), QDate(2026, 3, 31), QDate(2025, 4, 1)});

    // Every step after version 1 runs.
    EXPECT_EQ(db::UpgradeSchema(db()), db::LatestSchemaVersion() - 1);
    EXPECT_EQ(db::SchemaVersion(db()), db::LatestSchemaVersion());
    for (const db::Table* t : db::AllTables())
        EXPECT_TRUE(db().TableExists(QLatin1String(t->name))) << t->name;
    for (const db::View& v : db::Views())
        EXPECT_TRUE(db().TableExists(QLatin1String(v.name))) << v.name;
    EXPECT_EQ(Count("SELECT CounterValue FROM CounterProfile WHERE CounterName = 'BookingID'"),
              512);
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT Tag FROM FinancialYear")), "25-26");
    // Nothing left to do the second time.
    EXPECT_EQ(db::UpgradeSchema(db()), 0);
}

// A database made before a column joined the definitions: the step that
// adds it keeps the rows, and the views come back over the new table.
TEST_P(Upgrade, AddingAColumnKeepsTheRowsAndTheViews)
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    db::CreateNewDatabase(db(), o);
    const int latest = db::LatestSchemaVersion();
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, Amount, AddtoReg) "
                                "VALUES (1, ?, 500, 'YES')"),
                 {QDate(2026, 1, 2)});
    db().Execute(
        QStringLiteral("INSERT INTO Receipt (BookingID, paid, DiscountAmount) VALUES (1, 200, 0)"));
    // The previous version's database: without the column, one version back.
    db::DropViews(db());
    db().Execute(QStringLiteral("ALTER TABLE Booking DROP COLUMN AddtoReg"));
    db::CreateViews(db());
    db().Execute(QStringLiteral("UPDATE SchemaVersion SET Version = ?"), {latest - 1});

    const std::vector<db::UpgradeStep> steps = {
        {latest - 1, "already applied", [](Database&) { FAIL() << "an applied step ran again"; }},
        {latest, "the visit's register mark",
         [](Database& d) {
             db::AddColumnIfMissing(d, QStringLiteral("booking"), QStringLiteral("ADDTOREG"));
         }},
    };
    EXPECT_EQ(db::UpgradeSchema(db(), steps), 1);
    EXPECT_EQ(db::SchemaVersion(db()), latest);
    EXPECT_TRUE(db().Columns(QStringLiteral("Booking"))
                    .contains(QStringLiteral("AddtoReg"), Qt::CaseInsensitive));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Booking"), 1);
    EXPECT_EQ(Count("SELECT Balance FROM rptPatientLedger WHERE BookingID = 1"), 300);
    // The step may meet a database that already has the column.
    db().Execute(QStringLiteral("UPDATE SchemaVersion SET Version = ?"), {latest - 1});
    EXPECT_EQ(db::UpgradeSchema(db(), steps), 1);
}

TEST_P(Upgrade, AFailingStepIsUndoneAndStopsTheUpgrade)
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    db::CreateNewDatabase(db(), o);
    const int latest = db::LatestSchemaVersion();
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Amount) VALUES (1, 500)"));
    bool laterRan = false;
    const std::vector<db::UpgradeStep> steps = {
        {latest + 1, "works, then fails",
         [](Database& d) {
             d.Execute(QStringLiteral("DELETE FROM Booking"));
             d.Execute(QStringLiteral("ALTER TABLE Booking ADD COLUMN Ward TEXT"));
             d.Execute(QStringLiteral("SELECT NoSuchColumn FROM Booking"));
         }},
        {latest + 2, "never reached", [&](Database&) { laterRan = true; }},
    };
    EXPECT_THROW(db::UpgradeSchema(db(), steps), DbError);
    EXPECT_FALSE(laterRan);
    EXPECT_EQ(db::SchemaVersion(db()), latest);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Booking"), 1);
    EXPECT_FALSE(db().Columns(QStringLiteral("Booking"))
                     .contains(QStringLiteral("Ward"), Qt::CaseInsensitive));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM rptPatientLedger"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, Upgrade, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);
