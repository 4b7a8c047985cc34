// Upgrading a laboratory's database: steps run in order, each in a
// transaction of its own, keep every row, and leave the stored queries in
// place; a failing step is undone and the version stays where it was.
#include "DataAccess.h"
#include "NewDatabase.h"
#include "Schema.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <algorithm>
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
    EXPECT_EQ(db::UpgradeSchema(db()), StepsAfter(1));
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

// Version 2 kept the settings rows without an order; the step to version 3
// numbers them in the order they were stored, so the row written last
// still decides, and rows written later come after them.
TEST_P(Upgrade, SettingsRowsGetTheirOrderKeyInTheOrderStored)
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    db::CreateNewDatabase(db(), o);
    db().ExecScript({QStringLiteral("DROP TABLE MasterList"),
                     QStringLiteral("CREATE TABLE MasterList (FldName TEXT, FldValue TEXT, "
                                    "Authority INTEGER)"),
                     QStringLiteral("CREATE INDEX ix_MasterList_FldName ON MasterList (FldName)"),
                     QStringLiteral("UPDATE SchemaVersion SET Version = 2")});
    const char* rows[][2] = {{"LASERPRINTING", "1"}, {"SHOW TOOLBAR", "1"}, {"LASERPRINTING", "0"}};
    for (const auto& r : rows)
        db().Execute(QStringLiteral("INSERT INTO MasterList (FldName, FldValue, Authority) "
                                    "VALUES (?, ?, 1)"),
                     {QLatin1String(r[0]), QLatin1String(r[1])});

    std::vector<db::UpgradeStep> upToThree;
    for (const db::UpgradeStep& s : db::UpgradeSteps())
        if (s.toVersion <= 3)
            upToThree.push_back(s);
    EXPECT_EQ(db::UpgradeSchema(db(), upToThree), 1);
    EXPECT_EQ(db::SchemaVersion(db()), 3);
    db().Execute(QStringLiteral("INSERT INTO MasterList (FldName, FldValue, Authority) "
                                "VALUES ('SHOW TOOLBAR', '0', 1)"));
    QSqlQuery q =
        db().Exec(QStringLiteral("SELECT FldName, FldValue FROM MasterList ORDER BY ListID"));
    QStringList read;
    while (q.next())
        read << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    EXPECT_EQ(read, (QStringList{"LASERPRINTING=1", "SHOW TOOLBAR=1", "LASERPRINTING=0",
                                 "SHOW TOOLBAR=0"}));
    // The index came back with the table.
    EXPECT_EQ(Count(GetParam() == Engine::Sqlite
                        ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                          "AND tbl_name = 'MasterList' AND name = 'ix_MasterList_FldName'"
                        : "SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'masterlist' "
                          "AND indexname = 'ix_masterlist_fldname'"),
              1);
}

// Version 4 kept a note's short-note mark as a text; the step to version 5
// makes it a yes/no column, mapping the texts that mean yes to 1 and every
// other text to 0, and keeps the notes.
TEST_P(Upgrade, ShortNoteTextsBecomeYesOrNo)
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    db::CreateNewDatabase(db(), o);
    db().ExecScript({QStringLiteral("DROP TABLE SpNote"),
                     QStringLiteral("CREATE TABLE SpNote (Code TEXT, Heading TEXT, Detail TEXT, "
                                    "ShortNote TEXT)"),
                     QStringLiteral("UPDATE SchemaVersion SET Version = 4")});
    const char* rows[][2] = {{"A", "1"},
                             {"B", "-1"},
                             {"C", " True "},
                             {"D", "yes"},
                             {"E", "Y"},
                             {"F", "0"},
                             {"G", "False"},
                             {"H", "No"},
                             {"I", nullptr},
                             {"J", ""},
                             {"K", "Fasting samples are ..."}};
    const QString rtf = QStringLiteral("{\\rtf1 \\'b5g}");
    for (const auto& r : rows)
        db().Execute(
            QStringLiteral("INSERT INTO SpNote (Code, Heading, Detail, ShortNote) "
                           "VALUES (?, 'h', ?, ?)"),
            {QLatin1String(r[0]), rtf,
             r[1] ? QVariant(QString::fromUtf8(r[1])) : QVariant(QMetaType(QMetaType::QString))});

    std::vector<db::UpgradeStep> upToFive;
    for (const db::UpgradeStep& s : db::UpgradeSteps())
        if (s.toVersion <= 5)
            upToFive.push_back(s);
    EXPECT_EQ(db::UpgradeSchema(db(), upToFive), 1);
    QSqlQuery q =
        db().Exec(QStringLiteral("SELECT Code, ShortNote, Detail FROM SpNote ORDER BY Code"));
    QStringList read;
    while (q.next()) {
        read << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        EXPECT_EQ(q.value(2).toString(), rtf);
    }
    EXPECT_EQ(read, (QStringList{"A=1", "B=1", "C=1", "D=1", "E=1", "F=0", "G=0", "H=0", "I=0",
                                 "J=0", "K=0"}));
    // A yes/no column now: a note written without the mark reads 0.
    db().Execute(QStringLiteral("INSERT INTO SpNote (Code) VALUES ('L')"));
    EXPECT_EQ(Count("SELECT ShortNote FROM SpNote WHERE Code = 'L'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SpNote WHERE ShortNote = 1"), 5);
    // A database made with the yes/no column passes the step unharmed.
    db().Execute(QStringLiteral("UPDATE SchemaVersion SET Version = 4"));
    EXPECT_EQ(db::UpgradeSchema(db(), upToFive), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SpNote WHERE ShortNote = 1"), 5);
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

// Only a laboratory's database is upgraded: another program's database, or
// one whose version is missing, no number, or beyond this program, is
// refused and keeps every table it had and gets none.
TEST_P(Upgrade, RefusesADatabaseThatIsNoLaboratoryOrNewer)
{
    const struct
    {
        const char* name;
        QStringList statements;
        const char* refusal;
    } cases[] = {
        {"nothing", {}, "is not a laboratory database"},
        {"another program's tables",
         {"CREATE TABLE Customers (Id INTEGER, Name TEXT)"},
         "is not a laboratory database"},
        {"an empty version table",
         {"CREATE TABLE SchemaVersion (Version INTEGER)"},
         "is not a laboratory database"},
        {"a version that is no number",
         {"CREATE TABLE SchemaVersion (Version TEXT)", "INSERT INTO SchemaVersion VALUES ('2a')"},
         "is not a laboratory database"},
        {"version 0",
         {"CREATE TABLE SchemaVersion (Version INTEGER)", "INSERT INTO SchemaVersion VALUES (0)"},
         "is not a laboratory database"},
        {"a version beyond an int",
         {"CREATE TABLE SchemaVersion (Version TEXT)",
          "INSERT INTO SchemaVersion VALUES ('4294967297')"},
         "newer version"},
        {"the next version", {"CREATE TABLE SchemaVersion (Version INTEGER)"}, "newer version"},
    };
    for (const auto& c : cases) {
        test::TestDatabase t(GetParam());
        Database& d = t.db();
        d.ExecScript(c.statements);
        if (QLatin1String(c.name) == QLatin1String("the next version"))
            d.Execute(QStringLiteral("INSERT INTO SchemaVersion VALUES (?)"),
                      {db::LatestSchemaVersion() + 1});
        const QStringList tables = d.Tables();
        EXPECT_TRUE(db::LabDatabaseRefusal(d).contains(c.refusal))
            << c.name << ": " << db::LabDatabaseRefusal(d).toStdString();
        EXPECT_THROW(db::UpgradeSchema(d), DbError) << c.name;
        EXPECT_EQ(d.Tables(), tables) << c.name;
    }
    // A laboratory of this version or an older one is welcome.
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    db::CreateNewDatabase(db(), o);
    EXPECT_EQ(db::LabDatabaseRefusal(db()), QString());
    db().Execute(QStringLiteral("UPDATE SchemaVersion SET Version = 1"));
    EXPECT_EQ(db::LabDatabaseRefusal(db()), QString());
}

// The pictures of a visit moved into the database: a laboratory of the
// version before gets the table, one picture to a slot.
TEST_P(Upgrade, VisitPicturesGetTheirTableWithOnePictureToASlot)
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    db::CreateNewDatabase(db(), o);
    db().ExecScript({QStringLiteral("DROP TABLE VisitImage"),
                     QStringLiteral("UPDATE SchemaVersion SET Version = 9")});
    ASSERT_FALSE(db().TableExists(QStringLiteral("VisitImage")));

    EXPECT_EQ(db::UpgradeSchema(db()), StepsAfter(9));
    ASSERT_TRUE(db().TableExists(QStringLiteral("VisitImage")));
    const QString insert = QStringLiteral("INSERT INTO VisitImage (BookingID, Slot, Picture) "
                                          "VALUES (41, 1, ?)");
    db().Execute(insert, {QByteArray("\xff\xd8 first")});
    EXPECT_THROW(db().Execute(insert, {QByteArray("second")}), UniqueViolation);
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT COUNT(*) FROM VisitImage")), "1");
}

// Visits stored before sample ids keep their rows; the tests get their
// container and a sample id can be stored once.
TEST_P(Upgrade, SampleIdsGetTheirTableAndTestsTheirContainer)
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    db::CreateNewDatabase(db(), o);
    db().ExecScript({QStringLiteral("DROP TABLE VisitSample"),
                     QStringLiteral("ALTER TABLE Test DROP COLUMN Container"),
                     QStringLiteral("INSERT INTO Test (TestID, TestCode) VALUES (1, 'CBC')"),
                     QStringLiteral("UPDATE SchemaVersion SET Version = 13")});

    EXPECT_EQ(db::UpgradeSchema(db()), StepsAfter(13));
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT COALESCE(Container, 'none') FROM Test")),
              "none");
    const QString insert =
        QStringLiteral("INSERT INTO VisitSample (SampleNo, BookingID) VALUES ('261213000101', ?)");
    db().Execute(insert, {1});
    EXPECT_THROW(db().Execute(insert, {2}), UniqueViolation);
}

// A visit saved into the day account twice is held once, and the schema
// refuses a second row from then on.
TEST_P(Upgrade, TheDayAccountHoldsAVisitOnce)
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    db::CreateNewDatabase(db(), o);
    db().ExecScript({QStringLiteral("DROP INDEX ux_DayAcReport_BookingID"),
                     QStringLiteral("CREATE INDEX ix_DayAcReport_BookingID ON DayAcReport "
                                    "(BookingID)"),
                     QStringLiteral("INSERT INTO DayAcReport (BookingID) VALUES (7), (7), (8), "
                                    "(7), (NULL)"),
                     QStringLiteral("UPDATE SchemaVersion SET Version = 11")});

    EXPECT_EQ(db::UpgradeSchema(db()), StepsAfter(11));
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT COUNT(*) FROM DayAcReport")), "2");
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT SUM(BookingID) FROM DayAcReport")), "15");
    EXPECT_THROW(db().Execute(QStringLiteral("INSERT INTO DayAcReport (BookingID) VALUES (8)")),
                 UniqueViolation);
}

// A laboratory from before the analysers' code map gets the table, which
// holds an analyser code once whatever its case.
TEST_P(Upgrade, TheAnalysersCodeMapArrives)
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("pw");
    db::CreateNewDatabase(db(), o);
    db().ExecScript({QStringLiteral("DROP TABLE AnalyserCode"),
                     QStringLiteral("UPDATE SchemaVersion SET Version = 13")});

    EXPECT_EQ(db::UpgradeSchema(db()), StepsAfter(13));
    db().Execute(QStringLiteral("INSERT INTO AnalyserCode (AnalyserCode, TestCode, Factor) "
                                "VALUES ('WBC', 'WBC', 1000)"));
    EXPECT_THROW(db().Execute(QStringLiteral("INSERT INTO AnalyserCode (AnalyserCode, TestCode, "
                                             "Factor) VALUES ('wbc ', 'X', 1)")),
                 UniqueViolation);
}

INSTANTIATE_TEST_SUITE_P(Engines, Upgrade, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);
