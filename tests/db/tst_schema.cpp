// The lab database's structure: every table and view the program names,
// with their fields, on both engines; field kinds that keep what is stored.
#include "DataAccess.h"
#include "NewDatabase.h"
#include "Schema.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <QDir>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace zemlo;

namespace {

// Builds the options every Schema test uses to make a new database: only the admin password and
// the date are set, and the other fields keep the values a default-built NewDatabaseOptions gives
// them.
db::NewDatabaseOptions Options()
{
    db::NewDatabaseOptions o;
    o.adminPassword = QStringLiteral("Pass-word1");
    // A fixed date instead of the current one, so each run makes the database from the same input.
    o.today = QDate(2026, 12, 13);
    return o;
}

// The tables the program reads and writes. Kept apart from the table
// definitions on purpose: a table dropped from them fails here.
const char* const kTables[] = {"Booking",
                               "BookingItem",
                               "PatientTest",
                               "PatientDiagnose",
                               "TestResult",
                               "Work",
                               "Outsource",
                               "OutsourceItem",
                               "GRPHisto",
                               "SMSReport",
                               "Log",
                               "FinancialYear",
                               "Receipt",
                               "COPYRECEIPT",
                               "Bill",
                               "BillItem",
                               "DoctorRecord",
                               "DrBillPayRec",
                               "DayAcReport",
                               "Voucher",
                               "TestGroup",
                               "Test",
                               "TestItem",
                               "TestProfile",
                               "TestHelp",
                               "SpNote",
                               "Doctor",
                               "Compliment",
                               "DoctorCategory",
                               "DoctorRate",
                               "Centre",
                               "CentreRate",
                               "Sample",
                               "Diagnose",
                               "OutsourceLab",
                               "OutsourceLabRate",
                               "CounterProfile",
                               "Owner",
                               "OwnerSetup",
                               "UserInfo",
                               "Authority",
                               "MasterList",
                               "MasterSetting",
                               "CrSettings",
                               "FtpDetails",
                               "WebReportingDetails",
                               "Help",
                               "prefix",
                               "ComboList",
                               "Tabsetting",
                               "GridSetup",
                               "reminder",
                               "Sqldump",
                               "T1",
                               "Kit",
                               "KitTrans",
                               "Product",
                               "ProductIn",
                               "ProductOut",
                               "TrnProduct",
                               "TestProduct"};

// Each stored query with the columns callers name.
const std::vector<std::pair<const char*, QStringList>>& ViewColumns()
{
    // Built once on the first call and shared by every later call and test. Each pair is a view
    // name and the columns callers read from it. An empty list only requires the view to exist and
    // answer a query. The mixed-case names are also tried all upper and all lower case in the view
    // test.
    static const std::vector<std::pair<const char*, QStringList>> views = {
        {"rptPatientLedger",
         {"BookingID",  "Dated",     "BookingCode", "RegNo",       "Prefix",  "Patient",
          "Sex",        "AgeYear",   "AgeMonth",    "AgeDay",      "Doctor",  "CentreCode",
          "CentreName", "SampleBy",  "CollCharges", "PatientType", "Tests",   "TestsInitial",
          "Amount",     "TDiscount", "Net",         "Tpaid",       "Balance", "DiscountBy"}},
        {"QryReceipt", {"BookingID", "DiscountAmount", "paid", "Extra"}},
        {"rptReceipt", {"ReceiptCode", "BookingID", "TestID"}},
        {"rptBill",
         {"BillNo",  "BookingID", "Dated",    "BookingCode", "Prefix",     "Patient", "Sex",
          "AgeYear", "AgeMonth",  "AgeDay",   "Doctor",      "CRNo",       "Amount",  "Discount",
          "Advance", "Net",       "TestName", "Rate",        "CentreName", "Add1",    "Add2",
          "Add3",    "Phone1",    "Phone2",   "Signature1",  "Signature2"}},
        {"rpttestresult",
         {"BookingID",
          "TestID",
          "ItemOrder",
          "GroupSNo",
          "TestSno",
          "GroupID",
          "GroupName",
          "Item",
          "Unit",
          "Normal",
          "TestValueDesc",
          "RefValue",
          "BookingCode",
          "Dated",
          "Prefix",
          "Patient",
          "Sex",
          "CareOf",
          "AgeDay",
          "AgeMonth",
          "AgeYear",
          "Doctor",
          "Initial",
          "Desgn",
          "Sample",
          "SampleBy",
          "RegNo",
          "Diagnose",
          "Remark",
          "Tests",
          "Amount",
          "TPaid",
          "Balance",
          "CentreCode",
          "CentreName",
          "Add1",
          "Add2",
          "Add3",
          "Phone1",
          "Phone2",
          "Phone3",
          "Signature1",
          "Signature1Desc",
          "Signature2",
          "Signature2Desc",
          "Signature3",
          "Signature3Desc",
          "Email",
          "Timings",
          "Fax",
          "PrintSeprate",
          "TestValue",
          "DiagnoseCode",
          "DiagnoseName",
          "CRNo",
          "TestCode",
          "TestInitial",
          "TDiscount",
          "PtAdd1",
          "PtAdd2",
          "PtMob",
          "PtEmail"}},
        {"RptTestResultCul", {"BookingID"}},
        {"RptTestResultWithCrDesign", {"BookingID", "crDtd", "crPatientLb", "TopMargin"}},
        {"rptDoctorAccountDetail",
         {"Dated", "DoctorCode", "Initial", "Doctor", "BookingID", "BookingCode", "Prefix",
          "Patient", "Tests", "CentreCode", "CentreName", "Amount", "TDiscount", "Net", "Tpaid",
          "Balance"}},
        {"RptTestAccountDatewise", {"Dated"}},
        {"RptMonthSummary", {"Dated"}},
        {"RptMonthSummaryWardBed", {"Dated"}},
        {"rptmonthsummery", {"Dated"}},
        {"BrowseDoctorlist", {}},
        {"BrowseTestList", {}},
        {"RptChemicalStock", {}},
        {"RptTestwiseChemical", {}},
        {"rptProductstatus", {"ProductName"}},
    };
    // Returns a reference to the static list, so it stays valid after the call returns.
    return views;
}

// Runs once per engine that TestEngines gives. SetUp makes a whole new database before each test
// body.
class Schema : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override { db::CreateNewDatabase(db(), Options()); }
    Database& db() { return m_test.db(); }
    // Member initializers run before SetUp, so m_test already holds this engine's database when
    // SetUp calls CreateNewDatabase through db().
    test::TestDatabase m_test{GetParam()};
};

} // namespace

TEST_P(Schema, EveryTableAndFieldExists)
{
    // Names are compared without case, because an engine may report a table in a different case
    // than it is written here.
    const QStringList tables = db().Tables();
    // The fixed list is checked apart from AllTables, so a table dropped from the definitions
    // still fails here instead of leaving the test with it.
    for (const char* table : kTables)
        EXPECT_TRUE(tables.contains(QLatin1String(table), Qt::CaseInsensitive)) << table;
    // Second pass over the definitions: every declared column must exist in the table as actually
    // made on this engine.
    for (const db::Table* t : db::AllTables()) {
        const QStringList columns = db().Columns(QLatin1String(t->name));
        for (const db::Column& c : t->columns)
            EXPECT_TRUE(columns.contains(QLatin1String(c.name), Qt::CaseInsensitive))
                << t->name << "." << c.name;
    }
    // The profile screen writes Owner positionally: its column order counts.
    const QStringList owner = db().Columns(QStringLiteral("Owner"));
    // An ASSERT rather than an EXPECT, so a shorter list stops the test here before at(21) reads
    // past its end.
    ASSERT_GE(owner.size(), 22);
    EXPECT_EQ(owner.at(0).toLower(), "ccode");
    EXPECT_EQ(owner.at(1).toLower(), "firmname");
    EXPECT_EQ(owner.at(21).toLower(), "smscenterno");
    // ComboList is also read by position, so ComboItem must come first.
    EXPECT_EQ(db().Columns(QStringLiteral("ComboList")).first().toLower(), "comboitem");
}

TEST_P(Schema, EveryViewOffersItsNamedColumnsWhateverTheCaseOfItsName)
{
    for (const auto& [view, wanted] : ViewColumns()) {
        const QString name = QLatin1String(view);
        // The test stops at the first missing view, since its column checks would have nothing to
        // compare against.
        ASSERT_TRUE(db().TableExists(name)) << view;
        const QStringList columns = db().Columns(name);
        for (const QString& c : wanted)
            EXPECT_TRUE(columns.contains(c, Qt::CaseInsensitive)) << view << "." << c.toStdString();
        // Each view is queried under two more spellings, e.g. rptPatientLedger as RPTPATIENTLEDGER
        // and rptpatientledger; each must run without throwing.
        for (const QString& spelling : {name.toUpper(), name.toLower()})
            EXPECT_NO_THROW(db().Execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(spelling)))
                << spelling.toStdString();
    }
    // The look-up lists are read by position: id, code, name.
    db().Execute(QStringLiteral(
        "INSERT INTO Doctor (DoctorID, DoctorCode, Doctor) VALUES (7, 'D7', 'Rao')"));
    // With one Doctor row inserted, the first row of BrowseDoctorlist must be that doctor, and
    // columns 0, 1 and 2 must be its id, code and name, because callers read them by index.
    QSqlQuery q = db().Exec(QStringLiteral("SELECT * FROM BrowseDoctorlist"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    EXPECT_EQ(q.value(1).toString(), "D7");
    EXPECT_EQ(q.value(2).toString(), "Rao");
    // A test with only id, code and name is enough for BrowseTestList to list it; only the second
    // column, the code, is checked.
    db().Execute(QStringLiteral(
        "INSERT INTO Test (TestID, TestCode, TestName) VALUES (3, 'GLU', 'Glucose')"));
    QSqlQuery t = db().Exec(QStringLiteral("SELECT * FROM BrowseTestList"));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(1).toString(), "GLU");
}

TEST_P(Schema, FieldKindsKeepWhatIsStored)
{
    // 70000 characters plus the 11 of the RTF tail gives 70011, more than a field capped at 65535
    // could hold. The tail checks that the backslash and braces come back unchanged.
    const QString longMemo = QString(70000, QLatin1Char('x')) + QStringLiteral("{\\rtf1 end}");
    // Every byte value from 0 to 255 appears once, so a picture field that drops or changes any
    // byte fails the compare below.
    QByteArray picture;
    for (int i = 0; i < 256; ++i)
        picture.append(static_cast<char>(i));
    // 1234.56 and 0.1 have no exact binary form. EXPECT_DOUBLE_EQ allows only a few units of
    // rounding, so a field that kept fewer decimals would fail. Times carries hours and minutes
    // that a date-only field would lose.
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, Amount, DrCut, Times) "
                                "VALUES (1, ?, ?, ?, ?)"),
                 {QDate(2026, 2, 28), 1234.56, 0.1, QDateTime(QDate(2026, 2, 28), QTime(14, 35))});
    db().Execute(QStringLiteral("INSERT INTO PatientTest (BookingID, Tests) VALUES (1, ?)"),
                 {longMemo});
    db().Execute(QStringLiteral("INSERT INTO GRPHisto (BookingID, WBC) VALUES (1, ?)"), {picture});
    // Written without their yes/no fields, as the screens write them.
    db().Execute(QStringLiteral(
        "INSERT INTO Receipt (BookingID, ReceiptCode, paid) VALUES (1, 'T260001', 5)"));
    db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, TestID) VALUES (1, 3)"));
    // By is quoted because BY is an SQL keyword.
    db().Execute(QStringLiteral(
        "INSERT INTO DoctorRecord (DoctorID, BookingID, \"By\") VALUES (1, 1, 'Lab')"));

    QSqlQuery b = db().Exec(QStringLiteral("SELECT Dated, Amount, DrCut, Times FROM Booking"));
    ASSERT_TRUE(b.next());
    EXPECT_EQ(AsDate(b.value(0)), QDate(2026, 2, 28));
    EXPECT_DOUBLE_EQ(b.value(1).toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(b.value(2).toDouble(), 0.1);
    EXPECT_EQ(AsDateTime(b.value(3)), QDateTime(QDate(2026, 2, 28), QTime(14, 35)));
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT Tests FROM PatientTest")), longMemo);
    QSqlQuery g = db().Exec(QStringLiteral("SELECT WBC FROM GRPHisto"));
    ASSERT_TRUE(g.next());
    EXPECT_EQ(g.value(0).toByteArray(), picture);
    // The sum is 0 when both IsOk and IsPrinted default to 0.
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT IsCancel FROM Receipt")), "0");
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT IsOk + IsPrinted FROM BookingItem")), "0");
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT \"By\" FROM DoctorRecord")), "Lab");
}

INSTANTIATE_TEST_SUITE_P(Engines, Schema, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);

// Not run per engine: the cell database is always an SQLite file, here inside a temporary
// directory that is removed when dir goes out of scope.
TEST(CellDataSchema, MakesTheCounterTableWithItsFields)
{
    QTemporaryDir dir;
    DatabaseConfig config;
    config.sqlitePath = QDir(dir.path()).filePath(QStringLiteral("CellData.db"));
    QString error;
    // With create set, Open makes the file if it is missing. On failure, error holds the reason
    // that the ASSERT prints.
    auto cell = Database::Open(config, &error, /*create=*/true);
    ASSERT_TRUE(cell) << error.toStdString();
    db::CreateCellDataSchema(*cell);
    // A second call on the same file must not throw or change the table, so the schema can be
    // created again over an existing file.
    db::CreateCellDataSchema(*cell); // again on an existing file: nothing changes
    // Compared as an exact list, so both the names, with their case, and their order count.
    EXPECT_EQ(
        cell->Columns(QStringLiteral("CELLDATA")),
        QStringList({"ID", "SampleNo", "Cap_Date", "Cap_Time", "Captured", "CellType", "Values"}));
    // Values is quoted because VALUES is an SQL keyword. Neither insert gives an ID, so the table
    // must generate one.
    cell->Execute(QStringLiteral("INSERT INTO CELLDATA (SampleNo, Cap_Date, \"Values\") "
                                 "VALUES ('12', ?, 'msg')"),
                  {QDate(2026, 1, 5)});
    cell->Execute(QStringLiteral("INSERT INTO CELLDATA (SampleNo, Cap_Date) VALUES ('13', ?)"),
                  {QDate(2026, 1, 5)});
    QSqlQuery q = cell->Exec(QStringLiteral("SELECT ID, Captured FROM CELLDATA ORDER BY ID"));
    ASSERT_TRUE(q.next());
    const int first = q.value(0).toInt();
    // Captured was never written, so its default must give 0.
    EXPECT_EQ(q.value(1).toInt(), 0);
    ASSERT_TRUE(q.next());
    // The second generated ID must be greater than the first, so IDs increase in insert order.
    EXPECT_GT(q.value(0).toInt(), first);
}
