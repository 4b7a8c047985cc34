/*
 * Fills a new laboratory's real tables with a fixed letterhead, a small test catalogue, one
 * doctor, one centre and two visits with their receipts and result lines, so that report templates
 * have rows to read. Every row goes through InsertRow, which turns a column-to-value map into one
 * INSERT with every value bound. AddLabFixture runs SetLetterhead, AddCatalogue and AddVisits in
 * that order. SetLetterhead only updates the Owner table and inserts nothing. Rows point at each
 * other by fixed ids: tests at groups 1 to 3, the lipid profile and its items at test 2, result
 * lines at tests 1 to 4 and at the two visit ids.
 */
#include "LabFixture.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace zemlo::test {

namespace {

// Reads the literal as Latin-1, so only Latin-1 text belongs in the literals passed here.
QString S(const char* text)
{
    return QLatin1String(text);
}

// A null pointer gives an invalid QVariant instead of an empty string, so optional columns such as
// ResultPass, Remark, TestValueDesc and RefValue can be left without a value.
QVariant OrNull(const char* text)
{
    return text ? QVariant(QLatin1String(text)) : QVariant();
}

// Three groups, one Compliment row, four tests and the three items of the lipid profile; GroupSNo
// equals the group id, so ordering by serial gives HAEMATOLOGY, BIOCHEMISTRY, SEROLOGY.
void AddCatalogue(Database& db)
{
    const struct
    {
        int id;
        const char* name;
        int sno;
    } groups[] = {{1, "HAEMATOLOGY", 1}, {2, "BIOCHEMISTRY", 2}, {3, "SEROLOGY", 3}};
    for (const auto& g : groups)
        InsertRow(db, S("TestGroup"),
                  {{S("GroupID"), g.id}, {S("GroupName"), S(g.name)}, {S("GroupSNo"), g.sno}});
    // CompID 1 is the only Compliment row; only the lipid profile (test 2) refers to it, and the
    // other tests carry CompID 0.
    InsertRow(db, S("Compliment"),
              {{S("CompID"), 1}, {S("CompCategory"), S("SPECIAL")}, {S("CompValue"), 25}});

    // Each test's group is one of the group ids above; a null resultPass leaves ResultPass unset,
    // and only the lipid profile has one, an RTF note.
    const struct
    {
        int id;
        const char* code;
        const char* initial;
        const char* name;
        double rate;
        int reportDays;
        int group;
        int comp;
        const char* resultPass;
    } tests[] = {
        {1, "CBC", "CBC", "Haemogram", 250, 0, 1, 0, nullptr},
        {2, "LFT", "Lipid", "Lipid Profile", 450, 1, 2, 1,
         "{\\rtf1 Fasting of 12 hours is required.\\par}"},
        {3, "BSF", "BSF", "Blood Sugar Fasting", 60, 0, 2, 0, nullptr},
        {4, "WIDAL", "Widal", "Widal Test", 150, 1, 3, 0, nullptr},
    };
    // TestSno takes the test id, so the catalogue's serial order is the id order 1 to 4.
    for (const auto& t : tests)
        InsertRow(db, S("Test"),
                  {{S("TestID"), t.id},
                   {S("TestCode"), S(t.code)},
                   {S("TestInitial"), S(t.initial)},
                   {S("TestName"), S(t.name)},
                   {S("TestSno"), t.id},
                   {S("Rate"), t.rate},
                   {S("ReportDays"), t.reportDays},
                   {S("GroupID"), t.group},
                   {S("CompID"), t.comp},
                   {S("ResultPass"), OrNull(t.resultPass)}});

    // The parameters of the lipid profile.
    const char* items[][4] = {
        {"Total Cholesterol", "mg/dL", "< 200", "CHOL"},
        {"HDL Cholesterol", "mg/dL", "40 - 60", "HDL"},
        {"LDL Cholesterol", "mg/dL", "< 130", "CHOL-HDL"},
    };
    // Pre-incremented, so the three items get ItemOrder 1, 2 and 3; every item belongs to test 2
    // (LFT) and gets the same text as NormalDefault and NormalMale, with "< 170" as Normal12.
    int order = 0;
    for (const auto& i : items)
        InsertRow(db, S("TestItem"),
                  {{S("TestID"), 2},
                   {S("TestCode"), S("LFT")},
                   {S("ItemOrder"), ++order},
                   {S("Item"), S(i[0])},
                   {S("Unit"), S(i[1])},
                   {S("NormalDefault"), S(i[2])},
                   {S("NormalMale"), S(i[2])},
                   {S("Normal12"), S("< 170")},
                   {S("Formula"), S(i[3])}});
}

// Inserts the doctor and centre that every booking names, then, per visit, a Booking, its
// PatientTest line and one Receipt, then the filled result lines and one unfilled line.
void AddVisits(Database& db)
{
    InsertRow(db, S("Doctor"),
              {{S("DoctorID"), 1},
               {S("DoctorCode"), S("RKG")},
               {S("Doctor"), S("Dr. R. K. Gupta")},
               {S("Initial"), S("Dr.")},
               {S("Desgn"), S("MD (Medicine)")}});
    InsertRow(db, S("Centre"),
              {{S("CentreCode"), S("MAIN")},
               {S("CentreName"), S("Main Laboratory")},
               {S("Centretype"), 0},
               {S("CounterType"), S("D")},
               {S("ReportFileName"), S("TestResult")},
               {S("Signature1"), S("Dr. A. Sharma")},
               {S("Signature1Desc"), S("MD Pathology")},
               {S("Signature2"), S("S. Verma")},
               {S("Signature2Desc"), S("Senior Technologist")}});

    // Every booking, receipt and result line carries this one date.
    const QDate day(2024, 3, 5);
    const struct
    {
        int id;
        int code;
        int regNo;
        const char* prefix;
        const char* patient;
        const char* sex;
        int ageYear;
        double amount;
        double paid;
        const char* tests;
        const char* remark;
    } visits[] = {
        {kVisitRamLal, 15, 7, "Mr.", "Ram Lal", "Male", 45, 910, 500,
         "Haemogram, Lipid Profile, Blood Sugar Fasting, Widal Test", "Sample received at 9:10 am"},
        {kVisitSitaDevi, 16, 8, "Mrs.", "Sita Devi", "Female", 32, 60, 60, "Blood Sugar Fasting",
         nullptr},
    };
    // Counts receipts across visits: the first visit gets ReceiptCode "1" and ReceiptNo 1, the
    // second "2" and 2.
    int receipt = 0;
    for (const auto& v : visits) {
        // The first visit's Amount 910 is the four test rates 250 + 450 + 60 + 150, with 500 paid
        // and so 410 still due; the second pays its 60 in full.
        InsertRow(db, S("Booking"),
                  {{S("BookingID"), v.id},
                   {S("BookingCode"), v.code},
                   {S("RegNo"), v.regNo},
                   {S("Dated"), day},
                   {S("Prefix"), S(v.prefix)},
                   {S("Patient"), S(v.patient)},
                   {S("Sex"), S(v.sex)},
                   {S("AgeYear"), v.ageYear},
                   {S("AgeMonth"), 0},
                   {S("AgeDay"), 0},
                   {S("DoctorID"), 1},
                   {S("DoctorCode"), S("RKG")},
                   {S("Doctor"), S("Dr. R. K. Gupta")},
                   {S("Sample"), S("Blood")},
                   {S("CentreCode"), S("MAIN")},
                   {S("Amount"), v.amount},
                   {S("Remark"), OrNull(v.remark)}});
        // The booked tests are stored as one comma-separated text of test names, not as ids.
        InsertRow(db, S("PatientTest"), {{S("BookingID"), v.id}, {S("Tests"), S(v.tests)}});
        // Braced initialisers run left to right, so ++receipt in ReceiptCode happens before
        // ReceiptNo reads receipt, and both hold the same number.
        InsertRow(db, S("Receipt"),
                  {{S("BookingID"), v.id},
                   {S("ReceiptCode"), QString::number(++receipt)},
                   {S("ReceiptNo"), receipt},
                   {S("Dated"), day},
                   {S("BookingDate"), day},
                   {S("BookingCode"), v.code},
                   {S("DiscountAmount"), 0},
                   {S("paid"), v.paid},
                   {S("IsCancel"), 0}});
    }

    // The results as the result screen stores them: filled lines only
    // reach the report.
    const struct
    {
        // visit must be one of the two visit ids; order is the ItemOrder within that visit,
        // running 1 to 7 across all four tests of the first visit.
        int visit;
        int testId;
        int order;
        const char* item;
        const char* value;
        const char* unit;
        const char* normal;
        const char* desc;
        const char* ref;
    } lines[] = {
        {kVisitRamLal, 1, 1, "Haemoglobin", "*10.2", "g/dL", "13.0 - 17.0", nullptr, nullptr},
        {kVisitRamLal, 1, 2, "Total Leucocyte Count", "7200", "/cumm", "4000 - 11000", nullptr,
         nullptr},
        {kVisitRamLal, 1, 3, "", "(Comment)", "", "", nullptr,
         "{\\rtf1 Kindly correlate clinically.\\par}"},
        {kVisitRamLal, 2, 4, "Total Cholesterol", "*245", "mg/dL", "< 200", nullptr, nullptr},
        {kVisitRamLal, 2, 5, "HDL Cholesterol", "45", "mg/dL", "40 - 60", nullptr, nullptr},
        {kVisitRamLal, 3, 6, "Glucose Fasting", "92", "mg/dL", "70 - 110", nullptr, nullptr},
        {kVisitRamLal, 4, 7, "Widal", "(Insert)", "", "",
         "{\\rtf1 Salmonella typhi O 1:80, H 1:160.\\par}", nullptr},
        {kVisitSitaDevi, 3, 1, "Glucose Fasting", "88", "mg/dL", "70 - 110", nullptr, nullptr},
    };
    // A leading '*' in a value is the abnormal mark, "(Comment)" lines carry their text in
    // RefValue, and the "(Insert)" line carries its text in TestValueDesc.
    for (const auto& l : lines) {
        // Any visit id other than kVisitRamLal selects the second entry, so a third visit in
        // visits needs this choice widened.
        const auto& v = visits[l.visit == kVisitRamLal ? 0 : 1];
        // BookingCode and RegNo are copied from the visit so these lines agree with the Booking
        // row; every line here is marked filled (Isfill 1) and not printed separately.
        InsertRow(db, S("TestResult"),
                  {{S("BookingID"), l.visit},
                   {S("BookingCode"), v.code},
                   {S("RegNo"), v.regNo},
                   {S("Dated"), day},
                   {S("TestID"), l.testId},
                   {S("ItemOrder"), l.order},
                   {S("Item"), S(l.item)},
                   {S("TestValue"), S(l.value)},
                   {S("Unit"), S(l.unit)},
                   {S("Normal"), S(l.normal)},
                   {S("TestValueDesc"), OrNull(l.desc)},
                   {S("RefValue"), OrNull(l.ref)},
                   {S("Isfill"), 1},
                   {S("PrintSeprate"), S("No")}});
    }
    // A line the result screen left empty does not print.
    InsertRow(db, S("TestResult"),
              {{S("BookingID"), kVisitRamLal},
               {S("TestID"), 2},
               {S("ItemOrder"), 8},
               {S("Item"), S("LDL Cholesterol")},
               {S("TestValue"), QString()},
               {S("Isfill"), 0}});
}

} // namespace

// Builds "INSERT INTO table (cols) VALUES (?,…)" and binds the values in the same order.
// QVariantMap iterates in key order, and names and values are appended in one loop, so each column
// stays paired with its value. Column names are quoted with Database::QuoteIdentifier, but the
// table name is placed as given, so it must be a plain table name. The multi-argument arg()
// replaces all three markers in one pass, so a '%' inside a column name is not substituted again.
void InsertRow(Database& db, const QString& table, const QVariantMap& row)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        names << Database::QuoteIdentifier(it.key());
        marks << QStringLiteral("?");
        values << it.value();
    }
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
}

// The UPDATE has no WHERE clause, so it sets every Owner row and changes nothing when the table is
// empty; the eight values are bound to the eight placeholders in order.
void SetLetterhead(Database& db)
{
    db.Execute(QStringLiteral("UPDATE Owner SET FirmName = ?, Owner = ?, OwnDegree = ?, "
                              "OwnAdd1 = ?, OwnAdd2 = ?, OwnPhone1 = ?, OwnMobile = ?, "
                              "OwnTimings = ?"),
               {S("City Pathology Laboratory"), S("Dr. A. Sharma"), S("MBBS, MD (Pathology)"),
                S("12 Station Road"), S("Civil Lines, Kanpur"), S("0512-2345678"), S("9876543210"),
                S("Open 8 am to 8 pm, Sunday 8 am to 1 pm")});
}

// Letterhead first, then the catalogue, then the visits whose results refer to catalogue test ids.
void AddLabFixture(Database& db)
{
    SetLetterhead(db);
    AddCatalogue(db);
    AddVisits(db);
}

} // namespace zemlo::test
