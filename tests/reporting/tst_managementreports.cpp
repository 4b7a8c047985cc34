// The management and account reports: each menu caption run through the
// registry with its questions answered (look-ups by value, questions by
// the scripted prompter) on a small laboratory whose figures are worked
// out by hand below, with the database connection made read-only so that
// a report that writes anything fails. Every shipped template is then laid
// out over the rows its report gives.
#include "DemoData.h"
#include "ManagementReports.h"
#include "Money.h"
#include "NewLab.h"
#include "ReportError.h"
#include "ReportRenderer.h"
#include "ShippedTemplates.h"

#include <map>

using namespace zemlo;
using namespace zemlo::reporting;
using namespace zemlo::test;

namespace {

QDate Day(int y, int m, int d)
{
    return QDate(y, m, d);
}

// The connection refuses every write while a report runs.
void ReadOnly(Database& on, bool readOnly)
{
    if (on.engine() == Engine::Sqlite)
        on.Execute(QStringLiteral("PRAGMA query_only = %1").arg(readOnly ? 1 : 0));
    else
        on.Execute(QStringLiteral("SET default_transaction_read_only = %1")
                       .arg(readOnly ? QStringLiteral("on") : QStringLiteral("off")));
}

// The laboratory, by hand:
//
//  visit  date        RegNo centre    doctor tests (rate)        coll  taker  paid disc  balance
//  1      01/03/2013  4     A         DR1    CBC 200, LFT 500     50   Ravi   600   50   50
//  2      01/03/2013  5     D'SOUZA   DR2    TSH 300               0   (null) 300    0    0
//  3      05/03/2013  6     d'souza   DR1    CBC 200 (due 05/03)   0   ''       0    0  200
//  4      10/04/2013  1     A         DR2    LFT 500, TSH 300      0          700  100    0  (+ a
//  cancelled receipt) 5      20/04/2013  2     D'SOUZA   DR1    CBC 200 (due 21/04)   0 100    0
//  100 6      03/05/2013  1     main      DR2    CBC 200               0            0    0  200 7
//  20/12/2012  9     A         DR1    LFT 1000              0         1000    0    0 8 10/01/2013
//  3     A         DR1    CBC 400               0            0    0  400 9      20/12/2013  7     A
//  DR1    LFT 2000              0            0    0 2000
//
// Tests still to do: visit 3's CBC (due 05/03) and visit 5's CBC (due 21/04).
// Centres: A "Alpha Centre", D'SOUZA "D'Souza Clinic", main "Main Lab"
// (its code in lower case, as it was typed).
class ManagementReportsTest : public NewLabTest
{
protected:
    // The shipped templates are installed first so that every report has its layout, and
    // ASSERT_TRUE stops the set-up with the error text if that fails. The rest writes the
    // laboratory from the table above. Each later test depends on these exact rows, so changing a
    // rate, date or flag here moves the expected totals in Cases().
    void SetUp() override
    {
        NewLabTest::SetUp();
        QString error;
        ASSERT_TRUE(db::InstallShippedTemplates(paths(), nullptr, &error)) << error.toStdString();
        // Three centres. "main" is stored in lower case and visit 3 is booked as "d'souza", so
        // centre matching must ignore case for the expected rows to come out.
        Insert("Centre", {{"CentreCode", "A"}, {"CentreName", "Alpha Centre"}});
        Insert("Centre", {{"CentreCode", "D'SOUZA"}, {"CentreName", "D'Souza Clinic"}});
        Insert("Centre", {{"CentreCode", "main"}, {"CentreName", "Main Lab"}});
        // The Location column is the only difference the Doctor List filter sees: picking North
        // gives DR1 alone.
        Insert(
            "Doctor",
            {{"DoctorID", 1}, {"DoctorCode", "DR1"}, {"Doctor", "Dr. One"}, {"Location", "North"}});
        Insert(
            "Doctor",
            {{"DoctorID", 2}, {"DoctorCode", "DR2"}, {"Doctor", "Dr. Two"}, {"Location", "South"}});
        // Catalogue rates 200, 500 and 300. The lab rate list sums them to 1000.00 over three
        // rows.
        Insert("Test",
               {{"TestID", 1}, {"TestCode", "CBC"}, {"TestName", "Blood Count"}, {"Rate", 200}});
        Insert("Test",
               {{"TestID", 2}, {"TestCode", "LFT"}, {"TestName", "Liver Tests"}, {"Rate", 500}});
        Insert("Test",
               {{"TestID", 3}, {"TestCode", "TSH"}, {"TestName", "Thyroid"}, {"Rate", 300}});
        // Centre A has its own rates for CBC and LFT only: 180 + 450 = 630.00 over two rows,
        // because TSH has no centre rate.
        Insert("CentreRate",
               {{"CentreCode", "A"}, {"TestID", 1}, {"TestCode", "CBC"}, {"Rate", 180}});
        Insert("CentreRate",
               {{"CentreCode", "A"}, {"TestID", 2}, {"TestCode", "LFT"}, {"Rate", 450}});
        // Two diagnose rows, listed by code as D1, D2.
        Insert("Diagnose", {{"DiagnoseCode", "D1"}, {"DiagnoseName", "Anaemia"}});
        Insert("Diagnose", {{"DiagnoseCode", "D2"}, {"DiagnoseName", "Diabetes"}});
        // OL1 carries a rate type and a percentage; OL2 has neither column written.
        Insert("OutsourceLab", {{"OutsourceLabID", 1},
                                {"OutLabCode", "OL1"},
                                {"OutLabName", "Outer Lab One"},
                                {"RateType", "Yes"},
                                {"Percentage", 60}});
        // The second outsourced laboratory, picked by its code OL2 in the lab-only case.
        Insert("OutsourceLab",
               {{"OutsourceLabID", 2}, {"OutLabCode", "OL2"}, {"OutLabName", "Outer Lab Two"}});

        // Visit 1 has amount 200 + 500 = 700 and collection charges of 50. Its two test lines are
        // why Sample Collection must count the 50 once (50.00) and not once per line (100.00).
        Visit(1, Day(2013, 3, 1), 4, "A", 1, {{1, 200}, {2, 500}}, 50, QStringLiteral("Ravi"));
        // A null taker. Together with visit 3's empty string, this makes the two ways of having no
        // taker that must fall into one group.
        Visit(2, Day(2013, 3, 1), 5, "D'SOUZA", 2, {{3, 300}}, 0, QVariant());
        // Booked under the lower-case "d'souza", so picking "D'SOUZA" must still find it. Its CBC
        // stays pending, due on its own date of 5 March.
        Visit(3, Day(2013, 3, 5), 6, "d'souza", 1, {{1, 200}}, 0, QStringLiteral(""));
        // Visit 4: 500 + 300 = 800, paid by R3 with a discount of 100. It is the only DR2 visit
        // with a discount.
        Visit(4, Day(2013, 4, 10), 1, "A", 2, {{2, 500}, {3, 300}}, 0, QString());
        Visit(5, Day(2013, 4, 20), 2, "D'SOUZA", 1, {{1, 200}}, 0, QString());
        // Visit 6 falls in May, outside every March–April period. It only shows in Day Balance up
        // to 31 May, as 200 of 550, and in Today Booking on 3 May.
        Visit(6, Day(2013, 5, 3), 1, "main", 2, {{1, 200}}, 0, QString());
        // Visits 7 to 9 use per-visit rates that differ from the catalogue, so Booking.Amount is
        // the sum of the rates given here, e.g. 1000 for one LFT. With December 2012 and December
        // 2013 both present, a monthly key without the year would merge them.
        Visit(7, Day(2012, 12, 20), 9, "A", 1, {{2, 1000}}, 0, QString());
        Visit(8, Day(2013, 1, 10), 3, "A", 1, {{1, 400}}, 0, QString());
        Visit(9, Day(2013, 12, 20), 7, "A", 1, {{2, 2000}}, 0, QString());
        // Every test line is first marked complete and then the lines of visits 3 and 5 are
        // reopened with their due dates. The order matters because the first UPDATE has no WHERE
        // and would undo the other two.
        db().Execute(QStringLiteral("UPDATE BookingItem SET IsOk = 1"));
        db().Execute(QStringLiteral("UPDATE BookingItem SET IsOk = 0, DelivaryDate = ? "
                                    "WHERE BookingID = 3"),
                     {db().Bindable(Day(2013, 3, 5))});
        db().Execute(QStringLiteral("UPDATE BookingItem SET IsOk = 0, DelivaryDate = ? "
                                    "WHERE BookingID = 5"),
                     {db().Bindable(Day(2013, 4, 21))});
        // Only visits 1, 2 and 4 are shown to doctor accounts. Doctor Account over March–April is
        // therefore 700 + 300 + 800 = 1800, and DR1 alone is 700.
        db().Execute(
            QStringLiteral("UPDATE Booking SET DrAccView = 1 WHERE BookingID IN (1, 2, 4)"));

        // Paid in March–April: 600 + 300 + 700 + 0 + 100 = 1700. Discounts: 50 + 100 = 150.
        Receipt(1, "R1", 1, Day(2013, 3, 1), 600, 50, 0);
        Receipt(2, "R2", 2, Day(2013, 3, 1), 300, 0, 0);
        Receipt(4, "R3", 3, Day(2013, 4, 10), 700, 100, 0);
        // R4 is a cancelled receipt for visit 4 with nothing paid. Receipt Book lists it as the
        // fourth of five, while Day Collection and Receipt Cancellation split the receipts 4 to 1.
        Receipt(4, "R4", 4, Day(2013, 4, 11), 0, 0, 1);
        Receipt(5, "R5", 5, Day(2013, 4, 20), 100, 0, 0);
        // R6 pays visit 7 in full, dated December 2012, outside every March–April period.
        Receipt(7, "R6", 6, Day(2012, 12, 20), 1000, 0, 0);

        // Bill numbers whose text order is not their running order.
        for (const auto& [id, no, amount] :
             {std::tuple{1, "9T13", 100}, std::tuple{2, "10T13", 200}, std::tuple{4, "11T13", 300}})
            Insert("Bill", {{"BookingID", id},
                            {"Dated", Day(2013, 3, 1)},
                            {"BillNo", no},
                            {"Amount", amount},
                            {"Net", amount},
                            {"Patient", "P"}});

        // Outsourcing: visits 1 and 2 booked, visit 4's never booked.
        Outsource(1, 1, 1, 120, 1);
        // Booked outsourcing of visit 2 to OL2 under DR2. With visit 1's 120 this gives 210.
        Outsource(2, 2, 2, 90, 1);
        // Visit 4's outsourcing is left unbooked, so its 500 must stay out of every outsource
        // total.
        Outsource(4, 1, 2, 500, 0);
        // The only outsourced item with a sample-receiving date, so the receiving report has just
        // this LFT row.
        Insert("OutsourceItem", {{"OutsourceLabID", 1},
                                 {"BookingID", 1},
                                 {"TestID", 2},
                                 {"TestCode", "LFT"},
                                 {"Rate", 120},
                                 {"IsOk", 1},
                                 {"SampleReceivingDate", Day(2013, 3, 2)}});
        // Not complete and never received. It still counts among the outsourced patients through
        // its Outsource row.
        Insert("OutsourceItem", {{"OutsourceLabID", 2},
                                 {"BookingID", 2},
                                 {"TestID", 3},
                                 {"TestCode", "TSH"},
                                 {"Rate", 90},
                                 {"IsOk", 0}});
    }

    // Builds "INSERT INTO table (a,b) VALUES (?,?)" from the pairs in order. The table and column
    // names go into the text, while every value is bound through Bindable at its matching mark.
    void Insert(const char* table, const std::vector<std::pair<const char*, QVariant>>& row)
    {
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (const auto& [name, value] : row) {
            names << QLatin1String(name);
            marks << QStringLiteral("?");
            values << db().Bindable(value);
        }
        db().Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(QLatin1String(table), names.join(','), marks.join(',')),
                     values);
    }

    // Writes one BookingItem per test, then the Booking, then a PatientTest row with the codes
    // joined. Visit 1, for example, stores Amount 700 and Tests "CBC,LFT". The amount comes from
    // the rates passed in, not from the catalogue.
    void Visit(int id, const QDate& dated, int regNo, const char* centre, int doctor,
               const std::vector<std::pair<int, int>>& tests, int collCharges,
               const QVariant& sampleBy)
    {
        // Indexed by TestID, so entry 0 is unused and ids 1 to 3 map to CBC, LFT and TSH.
        static const char* const codes[] = {"", "CBC", "LFT", "TSH"};
        int amount = 0;
        QStringList names;
        int order = 0;
        for (const auto& [test, rate] : tests) {
            amount += rate;
            names << QLatin1String(codes[test]);
            // ItemOrder counts from 1 within the visit. Each line's due date starts as the visit
            // date until SetUp reopens the pending ones.
            Insert("BookingItem", {{"BookingID", id},
                                   {"BookingCode", id},
                                   {"ItemOrder", ++order},
                                   {"TestID", test},
                                   {"TestCode", codes[test]},
                                   {"DelivaryDate", dated},
                                   {"Rate", rate}});
        }
        // The doctor's code and name follow from the id: 1 is DR1, and any other id is written as
        // DR2.
        Insert("Booking", {{"BookingID", id},
                           {"BookingCode", id},
                           {"Dated", dated},
                           {"RegNo", regNo},
                           {"Prefix", "Mr."},
                           {"Patient", QStringLiteral("Patient %1").arg(id)},
                           {"CentreCode", centre},
                           {"DoctorID", doctor},
                           {"DoctorCode", doctor == 1 ? "DR1" : "DR2"},
                           {"Doctor", doctor == 1 ? "Dr. One" : "Dr. Two"},
                           {"Amount", amount},
                           {"CollCharges", collCharges},
                           {"SampleBy", sampleBy}});
        Insert("PatientTest", {{"BookingID", id}, {"Tests", names.join(',')}});
    }

    // BookingDate copies the receipt date. DiscountBy is "Lab" only when a discount was given, and
    // otherwise the empty string.
    void Receipt(int booking, const char* code, int no, const QDate& dated, int paid, int discount,
                 int cancelled)
    {
        Insert("Receipt", {{"BookingID", booking},
                           {"ReceiptCode", code},
                           {"ReceiptNo", no},
                           {"Dated", dated},
                           {"BookingDate", dated},
                           {"paid", paid},
                           {"DiscountAmount", discount},
                           {"DiscountBy", discount > 0 ? "Lab" : ""},
                           {"IsCancel", cancelled}});
    }

    // Every outsourcing row reuses the booking id as its RegNo, is dated 1 March and names LFT,
    // whatever the laboratory or visit.
    void Outsource(int booking, int lab, int doctor, int amount, int booked)
    {
        Insert("Outsource", {{"OutsourceLabID", lab},
                             {"BookingID", booking},
                             {"RegNo", booking},
                             {"TCode", "LFT"},
                             {"Dated", Day(2013, 3, 1)},
                             {"DoctorID", doctor},
                             {"Amount", amount},
                             {"IsBooked", booked}});
    }

    // Looks the caption up through the registry. An unknown caption records a failure and gives
    // nullopt, so the caller's ASSERT stops the case. The build runs with the connection
    // read-only. A DbError, such as one from an attempted write, is reported with the caption and
    // also gives nullopt. Read-only is lifted on both paths before returning.
    std::optional<ManagementReport> Run(Database& on, const QString& caption,
                                        AnsweredReportAsker& asker)
    {
        const ReportEntry* entry = FindManagementReport(caption);
        EXPECT_NE(entry, nullptr) << caption.toStdString();
        if (!entry)
            return std::nullopt;
        ReadOnly(on, true);
        std::optional<ManagementReport> r;
        try {
            r = BuildManagementReport(on, *entry, asker);
        } catch (const DbError& e) {
            ReadOnly(on, false);
            ADD_FAILURE() << caption.toStdString() << ": " << e.description().toStdString();
            return std::nullopt;
        }
        ReadOnly(on, false);
        return r;
    }

    // Adds a column's values as Money and returns the text of the total, e.g. "2200.00" for
    // Datewise Booking's Amount. A missing column records a failure through EXPECT_GE.
    static QString Sum(const report::ReportData& rows, const QString& column)
    {
        Money total;
        const int at = rows.FieldIndex(column);
        EXPECT_GE(at, 0) << column.toStdString();
        for (int r = 0; r < rows.size(); ++r)
            total = total + Money::FromVariant(rows.Value(r, at));
        return total.ToString();
    }

    // Currency columns are written through Money so they read like the sums ("700.00"). Other
    // columns use QVariant::toString.
    static QStringList Column(const report::ReportData& rows, const QString& column)
    {
        QStringList values;
        const int at = rows.FieldIndex(column);
        EXPECT_GE(at, 0) << column.toStdString();
        for (int r = 0; r < rows.size(); ++r)
            values << (rows.kind(at) == report::FieldKind::Currency
                           ? Money::FromVariant(rows.Value(r, at)).ToString()
                           : rows.Value(r, at).toString());
        return values;
    }
};

// One caption run with its inputs (period, picks, prompter answers, today's date, typed text) and
// what it must give back.
struct Case
{
    const char* name;
    const char* caption;
    // Left invalid when the report asks for no period; the test then sets no period at all.
    QDate from;
    QDate to;
    // Values per choice kind, handed to the asker's Pick. Centres may be given by code in any case
    // or, for Test Count, by name.
    std::map<ChoiceKind, QStringList> picks;
    std::vector<Answer> answers; // the prompter's, in order
    // Invalid means the test uses 1 March 2013.
    QDate today;
    // nullptr leaves the asker's text unset, the same as cancelling the input box.
    const char* typed = nullptr; // the input box
    // Expected: the template, the row count, sums of columns, and the
    // values of one column in row order.
    const char* templateName = nullptr;
    int rows = 0;
    std::map<QString, QString> sums;
    // The listed values are compared only when both the column and the list are given, so
    // DiscountCentre names a column but checks nothing there.
    QString listColumn;
    QStringList list;
};

// The period bounds used by most cases. March–April holds visits 1 to 5; up to 31 May it adds
// visit 6.
const QDate kMar1 = Day(2013, 3, 1);
const QDate kMar5 = Day(2013, 3, 5);
const QDate kApr30 = Day(2013, 4, 30);
const QDate kMay31 = Day(2013, 5, 31);

// Each expected figure follows from the table. Collection Summary by month and centre over
// March–April gives March A 700, March D'SOUZA 300 + 200 = 500, April A 800 and April D'SOUZA 200,
// in that order, summing to 2200. Over December 2012 to December 2013 it gives eight
// month-and-centre rows summing to 5800.
std::vector<Case> Cases()
{
    using K = ChoiceKind;
    const auto Y = Answer::Yes;
    const auto N = Answer::No;
    // More hand figures. Day Testamount's Net is 2200 − 150 = 2050. Test Count over March–April is
    // CBC ×3 = 600, LFT ×2 = 1000 and TSH ×2 = 600: seven tests and 2200. Bill Summary's last bill
    // is 11T13 by running number, although "9T13" sorts last as text.
    return {
        // From the starting number on, the starting number included.
        {"SummaryFromFive",
         "Test Wise Patient Summery",
         {},
         {},
         {},
         {},
         kMar1,
         "5",
         "TestwisePatientSummery",
         1,
         {{"Patients", "1.00"}},
         "RegNo",
         {"5"}},
        {"SummaryFromZero",
         "Test Wise Patient Summery",
         {},
         {},
         {},
         {},
         kMar1,
         "0",
         "TestwisePatientSummery",
         3,
         {{"Patients", "3.00"}},
         "TestCode",
         {"CBC", "LFT", "TSH"}},
        // The chosen code and the stored one compare without case.
        {"TodayBookingLowerCaseCentre",
         "Today Booking",
         {},
         {},
         {{K::Centre, {"main"}}},
         {},
         Day(2013, 5, 3),
         nullptr,
         "TodayBooking",
         1,
         {{"Amount", "200.00"}},
         "BookingID",
         {"6"}},
        {"TodayBookingOtherCase",
         "Today Booking",
         {},
         {},
         {{K::Centre, {"D'SOUZA"}}},
         {},
         kMar5,
         nullptr,
         "TodayBooking",
         1,
         {},
         "BookingID",
         {"3"}},
        // 5 March is 5 March, never 3 May.
        {"TodayBookingFifthOfMarch",
         "Today Booking",
         {},
         {},
         {},
         {},
         kMar5,
         nullptr,
         "TodayBooking",
         1,
         {},
         "BookingID",
         {"3"}},
        {"DatewiseBooking",
         "Datewise Booking",
         kMar1,
         kApr30,
         {},
         {},
         {},
         nullptr,
         "DatewiseBooking",
         5,
         {{"Amount", "2200.00"}, {"Tpaid", "1700.00"}, {"Balance", "350.00"}},
         "BookingID",
         {"1", "2", "3", "4", "5"}},
        {"TodayPending",
         "Today Pending",
         {},
         {},
         {},
         {},
         kMar5,
         nullptr,
         "TodayPnd",
         1,
         {},
         "TestCode",
         {"CBC"}},
        {"TodayTestwisePending",
         "Today Testwise Pending",
         {},
         {},
         {},
         {},
         kMar5,
         nullptr,
         "TestPend",
         1,
         {},
         "BookingCode",
         {"3"}},
        // Every incomplete test, the overdue one included.
        {"AllPendings",
         "All Pendings",
         {},
         {},
         {},
         {},
         Day(2013, 5, 3),
         nullptr,
         "AllPnd",
         2,
         {},
         "BookingCode",
         {"3", "5"}},
        // Collection charges once per visit, not once per test line.
        {"SampleCollection",
         "Sample Collection",
         kMar1,
         kMar1,
         {},
         {},
         {},
         nullptr,
         "SampleCol",
         2,
         {{"Amount", "1000.00"}, {"CollCharges", "50.00"}},
         "SampleBy",
         {"Ravi", ""}},
        // No taker chosen: the visits with none, empty or never written.
        {"SampleTakenByNobody",
         "Sample Taken By",
         kMar1,
         kMar5,
         {},
         {},
         {},
         nullptr,
         "sampleTak",
         2,
         {},
         "BookingID",
         {"2", "3"}},
        {"SampleTakenByRavi",
         "Sample Taken By",
         kMar1,
         kMar5,
         {{K::SampleTaker, {"Ravi"}}},
         {},
         {},
         nullptr,
         "sampleTak",
         1,
         {},
         "BookingID",
         {"1"}},
        {"TestWisePatientDetail",
         "Test Wise Patient Detail",
         kMar1,
         kMar5,
         {{K::Centre, {"a"}}},
         {},
         {},
         nullptr,
         "Testwise",
         2,
         {{"Rate", "700.00"}},
         "TestCode",
         {"CBC", "LFT"}},
        // Only booked outsourcing counts.
        {"OutsourcePatients",
         "OutSource Patients Details",
         kMar1,
         kMar5,
         {},
         {},
         {},
         nullptr,
         "OutsourcePatientsDetails",
         2,
         {{"Amount", "210.00"}},
         "OutLabName",
         {"Outer Lab One", "Outer Lab Two"}},
        {"OutsourceSummary",
         "OutSource Summary",
         kMar1,
         kMar5,
         {},
         {},
         {},
         nullptr,
         "OutSourceSummary",
         2,
         {{"Amount", "210.00"}, {"Patients", "2.00"}},
         "OutLabName",
         {"Outer Lab One", "Outer Lab Two"}},
        // A laboratory chosen without a doctor still filters.
        {"DoctorWiseOutsourceLabOnly",
         "Doctor Wise OutSource Details",
         kMar1,
         kMar5,
         {{K::Laboratory, {"OL2"}}},
         {},
         {},
         nullptr,
         "DoctorWiseOutSourceDetails",
         1,
         {{"Amount", "90.00"}},
         "BookingID",
         {"2"}},
        {"DoctorWiseOutsourceDoctorOnly",
         "Doctor Wise OutSource Details",
         kMar1,
         kMar5,
         {{K::Doctor, {"DR1"}}},
         {},
         {},
         nullptr,
         "DoctorWiseOutSourceDetails",
         1,
         {{"Amount", "120.00"}},
         "BookingID",
         {"1"}},
        {"SampleReceiving",
         "Datewise Sample Receiving Details",
         kMar1,
         kMar5,
         {},
         {},
         {},
         nullptr,
         "DatewiseSampleReceiving",
         1,
         {},
         "TestCode",
         {"LFT"}},
        {"DayReportCentres",
         "Day Report",
         kMar1,
         kApr30,
         {{K::Centre, {"D'SOUZA"}}},
         {Y},
         {},
         nullptr,
         "DayRpt",
         3,
         {{"Amount", "700.00"}},
         "BookingID",
         {"2", "3", "5"}},
        {"PreviousDues",
         "Previous Dues/Balance",
         kMar1,
         kApr30,
         {},
         {},
         {},
         nullptr,
         "PreviousBalance",
         3,
         {{"Balance", "350.00"}},
         "BookingID",
         {"1", "3", "5"}},
        // Live receipts only.
        {"DayCollectionAll",
         "Day Collection",
         kMar1,
         kApr30,
         {},
         {N},
         {},
         nullptr,
         "DayCollection",
         4,
         {{"paid", "1700.00"}, {"DiscountAmount", "150.00"}},
         "ReceiptCode",
         {"R1", "R2", "R3", "R5"}},
        {"DayCollectionCentre",
         "Day Collection",
         kMar1,
         kApr30,
         {{K::Centre, {"A"}}},
         {Y},
         {},
         nullptr,
         "DayCollection",
         2,
         {{"paid", "1300.00"}},
         "ReceiptCode",
         {"R1", "R3"}},
        {"ExtraPayment",
         "Extra Payment Report",
         kMar1,
         kApr30,
         {},
         {},
         {},
         nullptr,
         "ExtraPayReport",
         4,
         {{"Tpaid", "1700.00"}},
         "BookingID",
         {"1", "2", "4", "5"}},
        {"ReceiptBook",
         "Receipt Book",
         kMar1,
         kApr30,
         {},
         {},
         {},
         nullptr,
         "ReceiptBook",
         5,
         {{"paid", "1700.00"}},
         "Cancelled",
         {"No", "No", "No", "Yes", "No"}},
        {"ReceiptCancellation",
         "Receipt Cancellation",
         kMar1,
         kApr30,
         {},
         {},
         {},
         nullptr,
         "Receiptcancel",
         1,
         {},
         "ReceiptCode",
         {"R4"}},
        {"DayTestAmount",
         "Day Testamount",
         kMar1,
         kApr30,
         {},
         {N},
         {},
         nullptr,
         "dayTestAmount",
         5,
         {{"Net", "2050.00"}},
         {},
         {}},
        // Centres chosen by code, a quote in one of them.
        {"DayBalanceTwoCentres",
         "Day Balance",
         kMar1,
         kMay31,
         {{K::Centre, {"A", "D'SOUZA"}}},
         {},
         {},
         nullptr,
         "DayBal",
         3,
         {{"Balance", "350.00"}},
         "BookingID",
         {"1", "3", "5"}},
        {"DayBalanceAll",
         "Day Balance",
         kMar1,
         kMay31,
         {},
         {},
         {},
         nullptr,
         "DayBal",
         4,
         {{"Balance", "550.00"}},
         "BookingID",
         {"1", "3", "5", "6"}},
        // First and last bill by running number.
        {"BillSummary",
         "Bill Summery",
         kMar1,
         kMar5,
         {},
         {},
         {},
         nullptr,
         "BillSummary",
         1,
         {{"Amount", "600.00"}, {"Bills", "3.00"}},
         "LastBill",
         {"11T13"}},
        {"BillingDetail",
         "Billing Detail",
         kMar1,
         kMar5,
         {},
         {},
         {},
         nullptr,
         "BillDetail",
         3,
         {{"Net", "600.00"}},
         "BillNo",
         {"9T13", "10T13", "11T13"}},
        {"CollectionDaily",
         "Collection &Summary",
         kMar1,
         kMar5,
         {},
         {N, N},
         {},
         nullptr,
         "ColSummary",
         2,
         {{"DAmount", "1200.00"}, {"CountOfPatient", "3.00"}},
         "Dated",
         {"01/03/2013", "05/03/2013"}},
        {"CollectionOneCentre",
         "Collection &Summary",
         kMar1,
         kApr30,
         {{K::Centre, {"D'SOUZA"}}},
         {Y},
         {},
         nullptr,
         "ColSummary",
         3,
         {{"DAmount", "700.00"}},
         "Dated",
         {"01/03/2013", "05/03/2013", "20/04/2013"}},
        // Four rows: two months, two centres, each the sum of its days.
        {"CollectionMonthly",
         "Collection &Summary",
         kMar1,
         kApr30,
         {},
         {N, Y},
         {},
         nullptr,
         "ColSummary",
         4,
         {{"DAmount", "2200.00"}, {"DTpaid", "1700.00"}},
         "DAmount",
         {"700.00", "500.00", "800.00", "200.00"}},
        // December 2012 and January 2013 apart; nothing after the period.
        {"CollectionMonthlyAcrossYears",
         "Collection &Summary",
         Day(2012, 12, 15),
         Day(2013, 1, 15),
         {},
         {N, Y},
         {},
         nullptr,
         "ColSummary",
         2,
         {{"DAmount", "1400.00"}},
         "Dated",
         {"December 2012", "January 2013"}},
        {"CollectionMonthlyTwoDecembers",
         "Collection &Summary",
         Day(2012, 12, 1),
         Day(2013, 12, 31),
         {},
         {N, Y},
         {},
         nullptr,
         "ColSummary",
         8,
         {{"DAmount", "5800.00"}},
         {},
         {}},
        {"DiscountCentre",
         "&Discount Report",
         kMar1,
         kApr30,
         {{K::Centre, {"A"}}},
         {},
         {},
         nullptr,
         "DiscountReport",
         2,
         {{"TDiscount", "150.00"}},
         "BookingID",
         {}},
        {"DiscountDoctorOnly",
         "&Discount Report",
         kMar1,
         kApr30,
         {{K::Doctor, {"DR2"}}},
         {},
         {},
         nullptr,
         "DiscountReport",
         1,
         {{"TDiscount", "100.00"}},
         {},
         {}},
        {"TestAccount",
         "Test Account",
         kMar1,
         kMar5,
         {},
         {},
         {},
         nullptr,
         "TestAcc",
         4,
         {{"Amount", "1200.00"}, {"Times", "4.00"}},
         "TestCode",
         {"CBC", "LFT", "TSH", "CBC"}},
        {"CentreWiseTestAccount",
         "CentreWise Test Account",
         kMar1,
         kApr30,
         {{K::Centre, {"A"}}},
         {},
         {},
         nullptr,
         "CentrewiseColl",
         2,
         {{"Amount", "1500.00"}},
         {},
         {}},
        {"TestCountAll",
         "Test Count ",
         kMar1,
         kApr30,
         {},
         {N},
         {},
         nullptr,
         "TotalTestCount",
         3,
         {{"Amount", "2200.00"}, {"Times", "7.00"}},
         "TestName",
         {"Blood Count", "Liver Tests", "Thyroid"}},
        {"TestCountCentre",
         "Test Count",
         kMar1,
         kApr30,
         {{K::Centre, {"D'Souza Clinic"}}},
         {Y},
         {},
         nullptr,
         "TestCount",
         2,
         {{"Amount", "700.00"}, {"Times", "3.00"}},
         "TestCode",
         {"CBC", "TSH"}},
        {"DoctorAccountOne",
         "Doctor Account",
         kMar1,
         kApr30,
         {{K::Doctor, {"DR1"}}},
         {},
         {},
         nullptr,
         "DoctorAcDetail",
         1,
         {{"Amount", "700.00"}},
         {},
         {}},
        {"DoctorAccountAll",
         "Doctor Account",
         kMar1,
         kApr30,
         {},
         {},
         {},
         nullptr,
         "DoctorAcDetail",
         3,
         {{"Amount", "1800.00"}},
         {},
         {}},
        {"DoctorListNorth",
         "Doctor List",
         {},
         {},
         {{K::Location, {"North"}}},
         {},
         {},
         nullptr,
         "DoctorList",
         1,
         {},
         "DoctorCode",
         {"DR1"}},
        {"TestListLab",
         "Test List",
         {},
         {},
         {},
         {N},
         {},
         nullptr,
         "LabRateList",
         3,
         {{"Rate", "1000.00"}},
         {},
         {}},
        {"TestListCentre",
         "Test List",
         {},
         {},
         {{K::Centre, {"A"}}},
         {Y},
         {},
         nullptr,
         "CentreWiseRateList",
         2,
         {{"Rate", "630.00"}},
         {},
         {}},
        {"DiagnoseCodes",
         "Dignose Code",
         {},
         {},
         {},
         {},
         {},
         nullptr,
         "DiagnoseCode",
         2,
         {},
         "DiagnoseCode",
         {"D1", "D2"}},
    };
}

class ManagementReportCases : public ManagementReportsTest
{
};

// Runs every case on the same fixture, which no report may change because each build runs
// read-only.
TEST_P(ManagementReportCases, EveryCaptionGivesItsHandWorkedRowsAndTotals)
{
    report::ReportRenderer renderer(db(), paths());
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that answers one case left unused are not read by the next.
        prompter().clear();
        for (Answer a : c.answers)
            prompter().answerNext(a);
        AnsweredReportAsker asker;
        if (c.from.isValid())
            asker.period = DatePeriod{c.from, c.to};
        for (const auto& [kind, values] : c.picks)
            asker.Pick(kind, values);
        // Reports that take "today" use 1 March 2013 unless the case gives a date.
        asker.today = c.today.isValid() ? c.today : kMar1;
        if (c.typed)
            asker.text = QString::fromLatin1(c.typed);
        const std::optional<ManagementReport> r = Run(db(), QString::fromLatin1(c.caption), asker);
        // On failure, the prompter's texts show which message or question stopped the report.
        ASSERT_TRUE(r.has_value()) << prompter().texts().join('|').toStdString();
        EXPECT_EQ(r->templateName, QString::fromLatin1(c.templateName));
        EXPECT_EQ(r->rows.size(), c.rows);
        for (const auto& [column, total] : c.sums)
            EXPECT_EQ(Sum(r->rows, column), total) << column.toStdString();
        if (!c.listColumn.isEmpty() && !c.list.isEmpty()) {
            const QStringList got = Column(r->rows, c.listColumn);
            EXPECT_EQ(got, c.list);
        }
        // Its template lays the rows out, stating the period and filters.
        const report::RenderedReport pages =
            renderer.RenderRows(r->templateName, r->rows, paths().ReportFolder, r->formulas);
        // The template must give at least one page. Its first page must carry the Period and
        // Filters formula texts and the footer "Page 1 of N" with the real page count.
        ASSERT_GT(pages.PageCount(), 0);
        const QString first = pages.PageText(0);
        EXPECT_TRUE(first.contains(r->formulas.value(QStringLiteral("Period"))));
        EXPECT_TRUE(first.contains(r->formulas.value(QStringLiteral("Filters"))));
        EXPECT_TRUE(first.contains(QStringLiteral("Page 1 of %1").arg(pages.PageCount())));
    }
}
ZEMLO_LAB_TEST(ManagementReportCases);

// Visits whose taker was left empty and those never given one are one
// group of the printed report, not two with the same heading.
TEST_P(ManagementReportCases, VisitsWithoutATakerPrintAsOneGroup)
{
    // The same period as SampleTakenByNobody, with no taker picked. The rows are visit 2 (null
    // taker) and visit 3 (empty taker).
    AnsweredReportAsker asker;
    asker.period = DatePeriod{kMar1, kMar5};
    asker.today = kMar1;
    const std::optional<ManagementReport> r = Run(db(), QStringLiteral("Sample Taken By"), asker);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->rows.size(), 2);
    report::ReportRenderer renderer(db(), paths());
    const report::RenderedReport pages =
        renderer.RenderRows(r->templateName, r->rows, paths().ReportFolder, r->formulas);
    QString text;
    for (int p = 0; p < pages.PageCount(); ++p)
        text += pages.PageText(p);
    // Counted over every page, so the two rows must share a single group total.
    EXPECT_EQ(text.count(QStringLiteral("Taker total")), 1) << text.toStdString();
}

class ManagementReportRefusals : public ManagementReportsTest
{
};

// Each of these inputs must give no report. Only OK-button messages are compared, so the questions
// a report asks on the way do not count as its word.
TEST_P(ManagementReportRefusals, NoRowsOrBadInputGiveTheirMessageAndNoReport)
{
    const struct
    {
        const char* name;
        const char* caption;
        QDate from;
        QDate to;
        std::vector<Answer> answers;
        const char* typed;
        const char* message; // empty: ends without a word
    } cases[] = {
        {"NotANumber",
         "Test Wise Patient Summery",
         {},
         {},
         {},
         "5a",
         "Registration No must be a number"},
        {"InputBoxCancelled", "Test Wise Patient Summery", {}, {}, {}, nullptr, ""},
        {"NoPeriod", "Datewise Booking", {}, {}, {}, nullptr, ""},
        {"CentreQuestionCancelled", "Day Collection", kMar1, kMar5, {Answer::Cancel}, nullptr, ""},
        {"NoRows", "Datewise Booking", Day(2000, 1, 1), Day(2000, 1, 2), {}, nullptr, "No Record"},
        {"CentreWiseTestAccountNone",
         "CentreWise Test Account",
         Day(2000, 1, 1),
         Day(2000, 1, 2),
         {},
         nullptr,
         "No Record Found/Selected  !!  "},
        {"DoctorAccountNone",
         "Doctor Account",
         Day(2000, 1, 1),
         Day(2000, 1, 2),
         {},
         nullptr,
         "Record not found between these dated"},
        {"TestCountCentreNone",
         "Test Count ",
         Day(2000, 1, 1),
         Day(2000, 1, 2),
         {Answer::Yes},
         nullptr,
         "No Record Found/Selected  !!  "},
    };
    // The same preparation as the main loop, but with no picks. An unset typed text or period
    // stands for the user cancelling or giving nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter().clear();
        for (Answer a : c.answers)
            prompter().answerNext(a);
        AnsweredReportAsker asker;
        if (c.from.isValid())
            asker.period = DatePeriod{c.from, c.to};
        asker.today = kMar1;
        if (c.typed)
            asker.text = QString::fromLatin1(c.typed);
        EXPECT_FALSE(Run(db(), QString::fromLatin1(c.caption), asker).has_value());
        // Questions are left out; only the plain notices are collected in the order shown.
        QStringList said;
        for (const Message& m : prompter().messages())
            if (m.buttons == MessageButtons::Ok)
                said << m.text;
        // An empty expected message means the report must end without any notice at all.
        EXPECT_EQ(said, QString::fromLatin1(c.message).isEmpty()
                            ? QStringList()
                            : QStringList{QString::fromLatin1(c.message)});
    }

    // "Day Report" says so and still offers the empty report.
    prompter().clear();
    // One No answers the report's question. The empty-period notice must be among the prompter's
    // texts, while a report with zero rows still comes back.
    prompter().answerNext(Answer::No);
    AnsweredReportAsker asker;
    asker.period = DatePeriod{Day(2000, 1, 1), Day(2000, 1, 2)};
    const auto r = Run(db(), QStringLiteral("Day Report"), asker);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->rows.size(), 0);
    EXPECT_TRUE(prompter().texts().contains(QStringLiteral("Not Record Found In These Dates")));
}
ZEMLO_LAB_TEST(ManagementReportRefusals);

class ManagementReportConnections : public ManagementReportsTest
{
};

// Two workstations summing at once: nothing is shared through the
// database, so each gets its own lines whatever the other ran in between.
TEST_P(ManagementReportConnections, TwoConnectionsEachGetTheirOwnSummary)
{
    // A second connection to the same test database, standing for another workstation.
    std::unique_ptr<Database> other = lab().testDatabase().openAnother();
    // Queues No then Yes, the answers that choose the monthly, centre-wise form of the summary,
    // before each run.
    auto monthly = [&](Database& on, const QDate& from, const QDate& to) {
        prompter().answerNext(Answer::No);
        prompter().answerNext(Answer::Yes);
        AnsweredReportAsker asker;
        asker.period = DatePeriod{from, to};
        // Written without the access key; the registry still finds the caption.
        return Run(on, QStringLiteral("Collection Summary"), asker);
    };
    // March runs on the first connection, winter on the other, then March again on the first.
    // Anything left in the database by one run would show up in the next.
    const auto march = monthly(db(), kMar1, Day(2013, 3, 31));
    const auto winter = monthly(*other, Day(2012, 12, 1), Day(2013, 1, 31));
    const auto marchAgain = monthly(db(), kMar1, Day(2013, 3, 31));
    ASSERT_TRUE(march && winter && marchAgain);
    // March has two rows, one each for A (700) and D'SOUZA (500), both labelled by month. The
    // repeat must still total 1200.
    EXPECT_EQ(Column(march->rows, QStringLiteral("Dated")),
              (QStringList{QStringLiteral("March 2013"), QStringLiteral("March 2013")}));
    EXPECT_EQ(Column(winter->rows, QStringLiteral("Dated")),
              (QStringList{QStringLiteral("December 2012"), QStringLiteral("January 2013")}));
    EXPECT_EQ(Sum(marchAgain->rows, QStringLiteral("DAmount")), QStringLiteral("1200.00"));
}
ZEMLO_LAB_TEST(ManagementReportConnections);

// Every report over a year of demo data, laid out by its template, and the
// sums of the summaries against the stored rows they come from.
class ManagementReportsOnDemo : public NewLabTest
{
};

TEST_P(ManagementReportsOnDemo, EveryReportLaysOutAndItsSumsMatchTheStoredRows)
{
    // 400 visits over one year up to 13 December 2026, from the fixed seed 7.
    db::DemoOptions demo;
    demo.visits = 400;
    demo.years = 1;
    demo.until = Day(2026, 12, 13);
    demo.seed = 7;
    db::FillDemoData(db(), demo);
    QString error;
    // Templates are installed after the demo rows are written, as in the main fixture.
    ASSERT_TRUE(db::InstallShippedTemplates(paths(), nullptr, &error)) << error.toStdString();
    const DatePeriod year{Day(2026, 1, 1), Day(2026, 12, 13)};
    // The upper bound is one day past the end, so "Dated < ?" still takes in all of 13 December.
    const QVariantList between{db().Bindable(year.from), db().Bindable(year.to.addDays(1))};
    // Runs a query over the year and reads the first value of its first row through Money, so a
    // SUM or COUNT compares as the same text as a report's summed column.
    auto stored = [&](const char* sql) {
        return Money::FromVariant(db().FirstRow(QString::fromLatin1(sql), between).value(0))
            .ToString();
    };

    report::ReportRenderer renderer(db(), paths());
    std::map<QString, ManagementReport> built;
    // Every registered entry, with every question answered and the typed registration number "0".
    // A DbError is recorded and that entry skipped, and read-only is lifted either way.
    for (const ReportEntry& e : ManagementReportEntries()) {
        SCOPED_TRACE(e.caption.toStdString());
        AnsweredReportAsker asker;
        asker.period = year;
        asker.answerQuestions = true;
        asker.today = year.to;
        asker.text = QStringLiteral("0");
        prompter().clear();
        ReadOnly(db(), true);
        std::optional<ManagementReport> r;
        try {
            r = BuildManagementReport(db(), e, asker);
        } catch (const DbError& failure) {
            ADD_FAILURE() << failure.description().toStdString();
        }
        ReadOnly(db(), false);
        if (!r)
            continue;
        const report::RenderedReport pages =
            renderer.RenderRows(r->templateName, r->rows, paths().ReportFolder, r->formulas);
        EXPECT_GT(pages.PageCount(), 0);
        // Keyed by PlainCaption of the caption, the form the sums below look reports up by, e.g.
        // "Collection Summary".
        built[PlainCaption(e.caption)] = *r;
    }
    // The demo gives every report of a year rows except the few it never
    // writes (outsourced samples received, visits without a sample taker).
    EXPECT_GE(built.size(), 28u);

    // A missing report records a failure and gives empty text, so the comparison after it fails
    // too.
    const auto sum = [&](const char* caption, const char* column) {
        const auto it = built.find(QString::fromLatin1(caption));
        EXPECT_NE(it, built.end()) << caption;
        if (it == built.end())
            return QString();
        Money total;
        const int at = it->second.rows.FieldIndex(QString::fromLatin1(column));
        for (int r = 0; r < it->second.rows.size(); ++r)
            total = total + Money::FromVariant(it->second.rows.Value(r, at));
        return total.ToString();
    };
    // Visit amounts must come out the same in three reports.
    const QString amount = stored("SELECT SUM(Amount) FROM Booking WHERE Dated >= ? AND Dated < ?");
    EXPECT_EQ(sum("Datewise Booking", "Amount"), amount);
    EXPECT_EQ(sum("Collection Summary", "DAmount"), amount);
    EXPECT_EQ(sum("Day Testamount", "Amount"), amount);
    EXPECT_EQ(sum("Sample Collection", "CollCharges"),
              stored("SELECT SUM(CollCharges) FROM Booking WHERE Dated >= ? AND Dated < ?"));
    // The sum of every test line's rate, the figure Sample Collection, Test Count and Test Account
    // must each total.
    const QString rates = stored("SELECT SUM(i.Rate) FROM BookingItem i INNER JOIN Booking b ON "
                                 "b.BookingID = i.BookingID WHERE b.Dated >= ? AND b.Dated < ?");
    EXPECT_EQ(sum("Sample Collection", "Amount"), rates);
    EXPECT_EQ(sum("Test Count", "Amount"), rates);
    EXPECT_EQ(sum("Test Account", "Amount"), rates);
    // Only receipts that are not cancelled, with a null IsCancel counted as live.
    EXPECT_EQ(sum("Day Collection", "paid"),
              stored("SELECT SUM(paid) FROM Receipt WHERE COALESCE(IsCancel, 0) = 0 AND "
                     "Dated >= ? AND Dated < ?"));
    EXPECT_EQ(sum("Bill Summery", "Amount"),
              stored("SELECT SUM(Amount) FROM Bill WHERE Dated >= ? AND Dated < ?"));
    EXPECT_EQ(sum("Bill Summery", "Bills"),
              stored("SELECT COUNT(*) FROM Bill WHERE Dated >= ? AND Dated < ?"));
}
ZEMLO_LAB_TEST(ManagementReportsOnDemo);

// The registry finds a caption as the menu or a command line writes it.
TEST(ManagementReportRegistry, FindsCaptionsWithoutAccessKeyCaseOrBlanks)
{
    // The registry holds 32 reports.
    EXPECT_EQ(ManagementReportEntries().size(), 32u);
    // Finds captions with or without "&", in any case, with blanks around them, and with or
    // without the trailing blank of "Test Count ".
    for (const char* typed : {"Collection &Summary", " collection summary ", "TEST COUNT",
                              "Test Count ", "discount report"})
        EXPECT_NE(FindManagementReport(QString::fromLatin1(typed)), nullptr) << typed;
    // A caption the registry lacks, and an empty one, both give nullptr.
    EXPECT_EQ(FindManagementReport(QStringLiteral("Reports Chart")), nullptr);
    EXPECT_EQ(FindManagementReport(QString()), nullptr);
}

} // namespace
