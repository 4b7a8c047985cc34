#include "LabFixture.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace zemlo::test {

namespace {

const char* kReportColumns[] = {"BookingID INTEGER",
                                "GroupSNo INTEGER",
                                "GroupName TEXT",
                                "TestID INTEGER",
                                "TestName TEXT",
                                "ItemOrder INTEGER",
                                "Item TEXT",
                                "Unit TEXT",
                                "Normal TEXT",
                                "TestValueDesc TEXT",
                                "RefValue TEXT",
                                "BookingCode INTEGER",
                                "Dated TIMESTAMP",
                                "Prefix TEXT",
                                "Patient TEXT",
                                "Sex TEXT",
                                "CareOf TEXT",
                                "AgeDay INTEGER",
                                "AgeMonth INTEGER",
                                "AgeYear INTEGER",
                                "Doctor TEXT",
                                "Initial TEXT",
                                "Desgn TEXT",
                                "Sample TEXT",
                                "SampleBy TEXT",
                                "RegNo INTEGER",
                                "Diagnose TEXT",
                                "Remark TEXT",
                                "Tests TEXT",
                                "Amount DOUBLE PRECISION",
                                "TPaid DOUBLE PRECISION",
                                "Balance DOUBLE PRECISION",
                                "CentreCode TEXT",
                                "CentreName TEXT",
                                "Add1 TEXT",
                                "Add2 TEXT",
                                "Add3 TEXT",
                                "Phone1 TEXT",
                                "Phone2 TEXT",
                                "Phone3 TEXT",
                                "Signature1 TEXT",
                                "Signature1Desc TEXT",
                                "Signature2 TEXT",
                                "Signature2Desc TEXT",
                                "Signature3 TEXT",
                                "Signature3Desc TEXT",
                                "Email TEXT",
                                "Timings TEXT",
                                "Fax TEXT",
                                "PrintSeprate TEXT",
                                "TestValue TEXT",
                                "DiagnoseCode TEXT",
                                "DiagnoseName TEXT",
                                "CRNo TEXT",
                                "TestCode TEXT",
                                "TestInitial TEXT",
                                "TDiscount DOUBLE PRECISION",
                                "TestSno INTEGER",
                                "PtAdd1 TEXT",
                                "PtAdd2 TEXT",
                                "PtMob TEXT",
                                "PtEmail TEXT"};

void Insert(Database& db, const QString& table, const QVariantMap& row)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
}

} // namespace

void CreateLabFixture(Database& db)
{
    QStringList columns;
    for (const char* c : kReportColumns)
        columns << QLatin1String(c);
    db.ExecScript({
        QStringLiteral("CREATE TABLE rpttestresult (%1)").arg(columns.join(QStringLiteral(", "))),
        QStringLiteral("CREATE TABLE Owner (CCode TEXT, FirmName TEXT, Owner TEXT, OwnDegree TEXT, "
                       "OwnDegree2 TEXT, "
                       "OwnAdd1 TEXT, OwnAdd2 TEXT, OwnAdd3 TEXT, OwnAdd4 TEXT, OwnAdd5 TEXT, "
                       "OwnAdd6 TEXT, OwnAdd7 TEXT, "
                       "OwnPhone1 TEXT, OwnPhone2 TEXT, OwnPhone3 TEXT, OwnPhone4 TEXT, OwnMobile "
                       "TEXT, OwnFax TEXT, "
                       "OwnTimings TEXT)"),
        QStringLiteral(
            "CREATE TABLE TestGroup (GroupID INTEGER, GroupName TEXT, GroupSNo INTEGER)"),
        QStringLiteral("CREATE TABLE Compliment (CompID INTEGER, CompCategory TEXT, CompValue "
                       "DOUBLE PRECISION)"),
        QStringLiteral(
            "CREATE TABLE Test (TestID INTEGER, TestCode TEXT, TestInitial TEXT, TestName TEXT, "
            "Rate DOUBLE PRECISION, ResultPass TEXT, ReportDays INTEGER, GroupID INTEGER, CompID "
            "INTEGER)"),
        QStringLiteral(
            "CREATE TABLE Testitem (TestID INTEGER, ItemOrder INTEGER, Item TEXT, TestValue TEXT, "
            "Unit TEXT, "
            "NormalDefault TEXT, NormalQuater TEXT, Normal1 TEXT, Normal6 TEXT, Normal12 TEXT, "
            "NormalMale TEXT, NormalFemale TEXT, Formula TEXT)"),
    });

    Insert(
        db, QStringLiteral("Owner"),
        {{QStringLiteral("CCode"), QStringLiteral("C01")},
         {QStringLiteral("FirmName"), QStringLiteral("City Pathology Laboratory")},
         {QStringLiteral("Owner"), QStringLiteral("Dr. A. Sharma")},
         {QStringLiteral("OwnDegree"), QStringLiteral("MBBS, MD (Pathology)")},
         {QStringLiteral("OwnAdd1"), QStringLiteral("12 Station Road")},
         {QStringLiteral("OwnAdd2"), QStringLiteral("Civil Lines, Kanpur")},
         {QStringLiteral("OwnPhone1"), QStringLiteral("0512-2345678")},
         {QStringLiteral("OwnMobile"), QStringLiteral("9876543210")},
         {QStringLiteral("OwnTimings"), QStringLiteral("Open 8 am to 8 pm, Sunday 8 am to 1 pm")}});

    // The catalogue: a lipid profile with its parameters, and a second test.
    Insert(db, QStringLiteral("TestGroup"),
           {{QStringLiteral("GroupID"), 2},
            {QStringLiteral("GroupName"), QStringLiteral("BIOCHEMISTRY")},
            {QStringLiteral("GroupSNo"), 2}});
    Insert(db, QStringLiteral("Compliment"),
           {{QStringLiteral("CompID"), 1},
            {QStringLiteral("CompCategory"), QStringLiteral("SPECIAL")},
            {QStringLiteral("CompValue"), 25}});
    Insert(db, QStringLiteral("Test"),
           {{QStringLiteral("TestID"), 2},
            {QStringLiteral("TestCode"), QStringLiteral("LFT")},
            {QStringLiteral("TestInitial"), QStringLiteral("Lipid")},
            {QStringLiteral("TestName"), QStringLiteral("Lipid Profile")},
            {QStringLiteral("Rate"), 450},
            {QStringLiteral("ReportDays"), 1},
            {QStringLiteral("GroupID"), 2},
            {QStringLiteral("CompID"), 1},
            {QStringLiteral("ResultPass"),
             QStringLiteral("{\\rtf1 Fasting of 12 hours is required.\\par}")}});
    Insert(db, QStringLiteral("Test"),
           {{QStringLiteral("TestID"), 3},
            {QStringLiteral("TestCode"), QStringLiteral("BSF")},
            {QStringLiteral("TestInitial"), QStringLiteral("BSF")},
            {QStringLiteral("TestName"), QStringLiteral("Blood Sugar Fasting")},
            {QStringLiteral("Rate"), 60},
            {QStringLiteral("ReportDays"), 0},
            {QStringLiteral("GroupID"), 2},
            {QStringLiteral("CompID"), 0}});
    const QStringList items[] = {
        {QStringLiteral("1"), QStringLiteral("Total Cholesterol"), QStringLiteral("mg/dL"),
         QStringLiteral("< 200"), QStringLiteral("CHOL")},
        {QStringLiteral("2"), QStringLiteral("HDL Cholesterol"), QStringLiteral("mg/dL"),
         QStringLiteral("40 - 60"), QStringLiteral("HDL")},
        {QStringLiteral("3"), QStringLiteral("LDL Cholesterol"), QStringLiteral("mg/dL"),
         QStringLiteral("< 130"), QStringLiteral("CHOL-HDL")},
    };
    for (const QStringList& i : items)
        Insert(db, QStringLiteral("Testitem"),
               {{QStringLiteral("TestID"), 2},
                {QStringLiteral("ItemOrder"), i[0].toInt()},
                {QStringLiteral("Item"), i[1]},
                {QStringLiteral("Unit"), i[2]},
                {QStringLiteral("NormalDefault"), i[3]},
                {QStringLiteral("NormalMale"), i[3]},
                {QStringLiteral("Normal12"), QStringLiteral("< 170")},
                {QStringLiteral("Formula"), i[4]}});

    // Report rows of two visits.
    const QVariantMap ramLal{
        {QStringLiteral("BookingID"), kVisitRamLal},
        {QStringLiteral("BookingCode"), 15},
        {QStringLiteral("RegNo"), 7},
        {QStringLiteral("Dated"), QDate(2024, 3, 5)},
        {QStringLiteral("Prefix"), QStringLiteral("Mr.")},
        {QStringLiteral("Patient"), QStringLiteral("Ram Lal")},
        {QStringLiteral("Sex"), QStringLiteral("Male")},
        {QStringLiteral("AgeYear"), 45},
        {QStringLiteral("AgeMonth"), 0},
        {QStringLiteral("AgeDay"), 0},
        {QStringLiteral("Doctor"), QStringLiteral("Dr. R. K. Gupta")},
        {QStringLiteral("Sample"), QStringLiteral("Blood")},
        {QStringLiteral("CentreName"), QStringLiteral("Main Laboratory")},
        {QStringLiteral("PrintSeprate"), QStringLiteral("No")},
        {QStringLiteral("Signature1"), QStringLiteral("Dr. A. Sharma")},
        {QStringLiteral("Signature1Desc"), QStringLiteral("MD Pathology")},
        {QStringLiteral("Signature2"), QStringLiteral("S. Verma")},
        {QStringLiteral("Signature2Desc"), QStringLiteral("Senior Technologist")},
        {QStringLiteral("Remark"), QStringLiteral("Sample received at 9:10 am")}};
    struct Line
    {
        int groupSNo;
        const char* group;
        int testId;
        const char* test;
        int order;
        const char* item;
        const char* value;
        const char* unit;
        const char* normal;
        const char* desc;
        const char* ref;
    };
    const Line lines[] = {
        {1, "HAEMATOLOGY", 1, "Haemogram", 1, "Haemoglobin", "*10.2", "g/dL", "13.0 - 17.0",
         nullptr, nullptr},
        {1, "HAEMATOLOGY", 1, "Haemogram", 2, "Total Leucocyte Count", "7200", "/cumm",
         "4000 - 11000", nullptr, nullptr},
        {1, "HAEMATOLOGY", 1, "Haemogram", 3, "", "(Comment)", "", "", nullptr,
         "{\\rtf1 Kindly correlate clinically.\\par}"},
        {2, "BIOCHEMISTRY", 2, "Lipid Profile", 4, "Total Cholesterol", "*245", "mg/dL", "< 200",
         nullptr, nullptr},
        {2, "BIOCHEMISTRY", 2, "Lipid Profile", 5, "HDL Cholesterol", "45", "mg/dL", "40 - 60",
         nullptr, nullptr},
        {2, "BIOCHEMISTRY", 3, "Blood Sugar Fasting", 6, "Glucose Fasting", "92", "mg/dL",
         "70 - 110", nullptr, nullptr},
        {3, "SEROLOGY", 4, "Widal Test", 7, "Widal", "(Insert)", "", "",
         "{\\rtf1 Salmonella typhi O 1:80, H 1:160.\\par}", nullptr},
    };
    for (const Line& l : lines) {
        QVariantMap row = ramLal;
        row.insert(QStringLiteral("GroupSNo"), l.groupSNo);
        row.insert(QStringLiteral("GroupName"), QLatin1String(l.group));
        row.insert(QStringLiteral("TestID"), l.testId);
        row.insert(QStringLiteral("TestName"), QLatin1String(l.test));
        row.insert(QStringLiteral("ItemOrder"), l.order);
        row.insert(QStringLiteral("Item"), QLatin1String(l.item));
        row.insert(QStringLiteral("TestValue"), QLatin1String(l.value));
        row.insert(QStringLiteral("Unit"), QLatin1String(l.unit));
        row.insert(QStringLiteral("Normal"), QLatin1String(l.normal));
        row.insert(QStringLiteral("TestValueDesc"),
                   l.desc ? QVariant(QLatin1String(l.desc)) : QVariant());
        row.insert(QStringLiteral("RefValue"), l.ref ? QVariant(QLatin1String(l.ref)) : QVariant());
        Insert(db, QStringLiteral("rpttestresult"), row);
    }
    QVariantMap sita = ramLal;
    sita.insert(QStringLiteral("BookingID"), kVisitSitaDevi);
    sita.insert(QStringLiteral("BookingCode"), 16);
    sita.insert(QStringLiteral("RegNo"), 8);
    sita.insert(QStringLiteral("Prefix"), QStringLiteral("Mrs."));
    sita.insert(QStringLiteral("Patient"), QStringLiteral("Sita Devi"));
    sita.insert(QStringLiteral("Sex"), QStringLiteral("Female"));
    sita.insert(QStringLiteral("AgeYear"), 32);
    sita.insert(QStringLiteral("Remark"), QVariant());
    sita.insert(QStringLiteral("GroupSNo"), 2);
    sita.insert(QStringLiteral("GroupName"), QStringLiteral("BIOCHEMISTRY"));
    sita.insert(QStringLiteral("TestID"), 3);
    sita.insert(QStringLiteral("TestName"), QStringLiteral("Blood Sugar Fasting"));
    sita.insert(QStringLiteral("ItemOrder"), 1);
    sita.insert(QStringLiteral("Item"), QStringLiteral("Glucose Fasting"));
    sita.insert(QStringLiteral("TestValue"), QStringLiteral("88"));
    sita.insert(QStringLiteral("Unit"), QStringLiteral("mg/dL"));
    sita.insert(QStringLiteral("Normal"), QStringLiteral("70 - 110"));
    Insert(db, QStringLiteral("rpttestresult"), sita);
}

} // namespace zemlo::test
