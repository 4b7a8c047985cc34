// The rows a new laboratory needs on day one: its financial year, settings,
// counters, profile, the administrator with his rights, the laboratory's
// own centre and the small lists the screens offer.
#include "Constants.h"
#include "MainMenu.h"
#include "NewDatabase.h"
#include "Users.h"

namespace zemlo::db {

namespace {

// Data laid out as tables, by hand.
// clang-format off

// Every counter name the program draws, reads or resets.
const char* const kCounterNames[] = {
    "BookingID",   "TestID",       "DoctorID", "DoctorCode",       "HelpCode",
    "OutsourceLabID", "KitID",     "ProductCode", "ProductIn",     "ProductOut",
    "VoucherNo",   "BookingAlert", "SENDERID", "USER",             "PASSWORD",
    "BookingCode", "CYTO",         "HISTO",    "ReceiptCode",      "IPD",
    "OPD",         "WRBalanceReports", "WRDailyLimit", "WRDefRptFile", "WRToralLimit",
};

// The visit total above which "BOOKING ALERT" asks for a mobile number.
constexpr int kBookingAlertAmount = 1000;

struct Setting
{
    const char* key;
    const char* value;
    bool offered; // listed on the settings screen (Authority 1)
};

// Every key the program reads, in the order the settings screen lists
// them. Keys with a documented default carry it; the screen offers those
// and the four further switches it refreshes on save. The remaining keys
// start off and are switched by the laboratory's administrator.
const Setting kSettings[] = {
    {"LASERPRINTING", "0", true},
    {"PRINT REPORT HEADER", "1", true},
    {"TEST HELP SEQUENCE ORDER", "1", true},
    {"DOCTOR CODE ESSENTIAL", "0", true},
    {"MAINTAINRECEIPT", "0", true},
    {"PRINTREFVALUES", "0", true},
    {"HIGHLIGHT ABNORMAL VALUES", "0", true},
    {"BOOKING+TESTRESULT", "0", true},
    {"SHOW REPORT PARTLY", "0", true},
    {"USE AUTO CR NO", "0", true},
    {"RECEIPT CONTROLLING", "0", true},
    {"GROUP WISE RESULT ENTRY", "0", true},
    {"PRINT+EXPORT WORD", "0", true},
    {"SHOW AUTO HELP LIST", "0", true},
    {"FILL AUTO PAID", "0", true},
    {"SHOW TOOLBAR", "1", true},
    {"CENTRE LINKED SAMPLEBY", "0", true},
    {"APPLY DOCTOR RATE LIST", "0", true},
    {"CELL INTERFACING", "0", true},
    {"USER CONTROLLING", "0", true},
    {"ACTIVE ISN", "0", true},
    {"SEND MAIL SMTP", "0", true},
    {"SEND MAIL TO CENTRE", "0", false},
    {"ISN BY NET", "0", true},
    {"DOCTOR REVERSE BILLING", "1", true},
    {"MULTI CUT SYSTEM", "1", true},
    {"SMS TO DOCTOR", "1", true},
    {"SMS TO PATIENT", "1", true},
    {"APPLY DR DIS ON BILL", "0", false},
    {"HIDE MENU", "0", false},
    {"USE ON NETWORK", "1", true},
    {"SET CENTRE COUNTER", "0", true},
    {"USER TRACKING", "0", true},
    {"KORVEL SETTING", "0", false},
    {"CAREOF ACTIVE", "0", false},
    {"SMSBYACTIVEX", "0", true},
    {"JOINT INTERFACE REPORT", "0", false},
    {"TEST RESULT SEQUENCE", "0", false},
    {"MULTI SELECTION BROWSE", "0", false},
    {"PROFILE LIST ON PARTLY", "0", false},
    {"BULK SMS", "0", false},
    {"SHOW OUT SOURCE TEST", "0", false},
    {"WEB REPORTING", "0", false},
    {"CUSTOMIZE TEST RESULT", "0", false},
    {"CHANGE DATE ON BACKDATE ENTRY", "0", false},
    {"W R ON SELF SERVER", "0", false},
    {"RECEIPT ON ZERO PAID", "0", false},
    {"SAMPLEBY REQUIRED", "0", false},
    {"BOOKING SLIP PRINT", "0", false},
    {"RESULT CALCULATION", "0", false},
    {"PATIENT NAME UCASE", "0", false},
    {"DATE CALANDER ON WORKLOAD", "0", false},
    {"SHOW TOTAL WORKLOAD", "0", false},
    {"APPLY RATIO FORMULA", "0", false},
    {"BOOKING ALERT", "0", false},
    {"TIME ON BOOKING", "0", false},
    // Written by the cell-counter screen's fill step (an update needs the row).
    {"FILL HISTO GRAPH", "0", false},
};

// Captions of the profile screen's rows, in the order of its grid.
const char* const kOwnerCaptions[] = {
    "Firm Name",  "Owner",     "Degree",     "Degree (2)", "Address 1", "Address 2", "Address 3",
    "Address 4",  "Address 5", "Address 6",  "Address 7",  "Phone 1",   "Phone 2",   "Phone 3",
    "Phone 4",    "Mobile",    "Fax",        "Timings",    "SMS Prefix", "SMS Suffix",
    "SMS Centre No",
};

// Forms of address and the sex each implies; the booking screen proposes
// the first.
const char* const kPrefixes[][2] = {
    {"Mr.", "M"},    {"Mrs.", "F"}, {"Miss", "F"}, {"Ms.", "F"},
    {"Master", "M"}, {"Baby", "F"}, {"Dr.", ""},   {"B/O", ""},
};

// The main window's colour schemes.
const char* const kColourSchemes[] = {"Yellow", "Normal", "Green", "DarkGreen", "Rose"};

// The printed items of the report layout row: column stem, label column,
// label shown.
const char* const kLayoutItems[][3] = {
    {"crDtd", "crDtdLb", "Date"},
    {"crPatientN", "crPatientLb", "Patient Name"},
    {"crRefferdby", "crRefferdbyLb", "Refered By"},
    {"crSamples", "crSamplesLb", "Sample"},
    {"crBkgCode", "crBkgCodeLb", "Booking Code"},
    {"crAge", "crAgeLb", "Age"},
    {"crSex", "crSexLb", "Gender"},
    {"crLabcode", "crLabcodeLb", "LabCode"},
    {"crTestName", "crTestNameLb", "Test Name"},
    {"crTestValue", "crTestValueLb", "Test Value"},
    {"crUnits", "crUnitsLb", "Units"},
    {"crNormal", "crNormalLb", "Normal"},
    {"crTstValDec", "crTstValDecLb", "Test Value Desc"},
    {"crGroupName", "crGroupNameLb", "Group Name"},
    {"crRefVal", "crRefValLb", "Refrence Value"},
};

// clang-format on

void InsertFinancialYear(Database& db, const QDate& today)
{
    const YearSpan year = FinancialYearOf(today);
    db.Execute(QStringLiteral("INSERT INTO FinancialYear (SessionID, SDOFY, EDOFY, ODOFY, Tag, "
                              "IsActive) VALUES (?, ?, ?, ?, ?, 1)"),
               {1, year.first, year.last, year.first, year.tag});
}

void InsertCounters(Database& db)
{
    for (const char* name : kCounterNames) {
        const QString counter = QLatin1String(name);
        const int value = counter == QLatin1String("BookingAlert") ? kBookingAlertAmount : 1;
        db.Execute(QStringLiteral("INSERT INTO CounterProfile (CounterName, CounterValue) "
                                  "VALUES (?, ?)"),
                   {counter, value});
    }
}

void InsertSettings(Database& db)
{
    for (const Setting& s : kSettings)
        db.Execute(QStringLiteral("INSERT INTO MasterList (FldName, FldValue, Authority) "
                                  "VALUES (?, ?, ?)"),
                   {QLatin1String(s.key), QLatin1String(s.value), s.offered ? 1 : 0});
    db.Execute(QStringLiteral("INSERT INTO MasterSetting (DateFormat, Seperator, RegType) "
                              "VALUES ('dd/MMM/yyyy', '/', 'D')"));
}

void InsertProfile(Database& db, const QString& firmName)
{
    db.Execute(QStringLiteral("INSERT INTO Owner (CCode, FirmName, Owner) VALUES (?, ?, ?)"),
               {kCompanyCode, firmName, QStringLiteral("ZemloPath")});
    int serial = 0;
    for (const char* caption : kOwnerCaptions)
        db.Execute(QStringLiteral("INSERT INTO OwnerSetup (Serial, Label) VALUES (?, ?)"),
                   {++serial, QLatin1String(caption)});
}

void InsertRights(Database& db, const QString& firmName)
{
    QStringList firms{kShippedFirmName};
    if (firmName.compare(firms.first(), Qt::CaseInsensitive) != 0)
        firms << firmName;
    for (const QString& firm : firms) {
        // Positions start at 2, as the rights screen numbers them (its root
        // node is the first).
        int sno = 1;
        for (const MenuItemDef& m : MainMenuItems())
            db.Execute(QStringLiteral("INSERT INTO Authority (FirmName, UserCode, ModuleName, "
                                      "SNo, MnuType) VALUES (?, 'Admin', ?, ?, ?)"),
                       {firm, m.caption, ++sno, m.level == 0 ? 1 : 0});
    }
}

void InsertAdmin(Database& db, const QString& password)
{
    InsertUser(db, kAdminUser, password, QStringLiteral("Administrator"));
}

void InsertLists(Database& db, const QString& firmName)
{
    db.Execute(
        QStringLiteral("INSERT INTO Centre (CentreCode, CentreName, Centretype, CounterType, "
                       "ReportFileName, CounterStart) VALUES (?, ?, 0, 'D', "
                       "'TestResult', 1)"),
        {kLabCentre, firmName});
    for (const auto& p : kPrefixes)
        db.Execute(QStringLiteral("INSERT INTO prefix (prefix, Sex) VALUES (?, ?)"),
                   {QLatin1String(p[0]), QLatin1String(p[1])});
    for (const char* scheme : kColourSchemes)
        db.Execute(QStringLiteral("INSERT INTO ComboList (ComboItem, ComboGp) VALUES (?, 'Color')"),
                   {QLatin1String(scheme)});
}

void InsertReportLayout(Database& db)
{
    QStringList columns{QStringLiteral("CRsettingID"), QStringLiteral("ShRptHeader"),
                        QStringLiteral("crSHSign"),    QStringLiteral("crSHFooter"),
                        QStringLiteral("TopMargin"),   QStringLiteral("BottomMargin")};
    QVariantList values{
        1, QStringLiteral("True"), QStringLiteral("True"), QStringLiteral("True"), 0, 0};
    for (const auto& item : kLayoutItems) {
        const QString stem = QLatin1String(item[0]);
        columns << stem << QLatin1String(item[1]) << stem + QLatin1String("FN")
                << stem + QLatin1String("FS") << stem + QLatin1String("FSt")
                << stem + QLatin1String("FC");
        values << QStringLiteral("True") << QLatin1String(item[2]) << QStringLiteral("Arial") << 10
               << QStringLiteral("crRegular") << QStringLiteral("crBlack");
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.Execute(QStringLiteral("INSERT INTO CrSettings (%1) VALUES (%2)")
                   .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
}

} // namespace

YearSpan FinancialYearOf(const QDate& day)
{
    const int startYear = day.month() >= 4 ? day.year() : day.year() - 1;
    YearSpan span;
    span.first = QDate(startYear, 4, 1);
    span.last = QDate(startYear + 1, 3, 31);
    // Receipt codes start with the tag (T260042), bill numbers end with it
    // (0001T26); the year's first two digits keep the years apart.
    span.tag = QStringLiteral("T%1").arg(startYear % 100, 2, 10, QLatin1Char('0'));
    return span;
}

void FillDefaults(Database& db, const NewDatabaseOptions& options)
{
    if (options.adminPassword.isEmpty())
        throw DbError(QStringLiteral("The Admin password must not be empty"));
    const QString firm =
        options.firmName.trimmed().isEmpty() ? kShippedFirmName : options.firmName.trimmed();
    Transaction tx(db);
    InsertFinancialYear(db, options.today);
    InsertCounters(db);
    InsertSettings(db);
    InsertProfile(db, firm);
    InsertAdmin(db, options.adminPassword);
    InsertRights(db, firm);
    InsertLists(db, firm);
    InsertReportLayout(db);
    tx.Commit();
}

} // namespace zemlo::db
