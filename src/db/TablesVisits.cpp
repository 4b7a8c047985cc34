// Patient, booking and result tables: everything that hangs off a visit.
//
// There is no patient table: the particulars live on each visit, and a
// returning patient is found again by RegNo or CRNo. Every table here
// carries the visit's BookingID; no constraint ties them together, so the
// screens delete a visit's dependent rows themselves.
//
// Columns are listed in the order the screens write them, which is also
// the order "SELECT *" answers.
#include "SchemaDef.h"

namespace zemlo::db {

// Data laid out as tables, by hand.
// clang-format off

const std::vector<Table>& VisitTables()
{
    static const std::vector<Table> tables = {
        {"Booking",
         {{"Ccode", Kind::Text, 5},
          {"BookingID", Kind::Integer},
          {"BookingCode", Kind::Integer},
          {"Dated", Kind::Date},
          {"Prefix", Kind::Text, 10},
          {"Patient", Kind::Text, 60},
          {"Sex", Kind::Text, 10},
          {"CareOf", Kind::Text, 60},
          {"AgeDay", Kind::Integer},
          {"AgeMonth", Kind::Integer},
          {"AgeYear", Kind::Integer},
          {"DoctorCode", Kind::Text, 20},
          {"Doctor", Kind::Text, 60},
          {"DoctorID", Kind::Integer},
          {"Sample", Kind::Text, 60},
          {"SampleBy", Kind::Text, 60},
          {"CentreCode", Kind::Text, 20},
          {"Amount", Kind::Number},
          {"Remark", Kind::Text, 255},
          {"RegNo", Kind::Integer},
          {"Diagnose", Kind::Text, 100},
          {"BookingType", Kind::Text, 20},
          {"CRNo", Kind::Integer},
          {"CollCharges", Kind::Number},
          {"Add1", Kind::Text, 60},
          {"Add2", Kind::Text, 60},
          {"Mob", Kind::Text, 20},
          {"Email", Kind::Text, 100},
          {"PatientType", Kind::Text, 10},
          {"DrCut", Kind::Number},
          {"DrAccView", Kind::Flag},
          {"Times", Kind::Date},
          {"WebReportNo", Kind::Text, 30},
          {"AddtoReg", Kind::Text, 3}}},
        {"BookingItem",
         {{"BookingID", Kind::Integer},
          {"BookingCode", Kind::Integer},
          {"ItemOrder", Kind::Integer},
          {"TestID", Kind::Integer},
          {"TestCode", Kind::Text, 20},
          {"DelivaryDate", Kind::Date},
          {"Rate", Kind::Number},
          {"OutsourceLabID", Kind::Integer},
          {"IsOk", Kind::Flag},
          {"IsPrinted", Kind::Flag}}},
        {"PatientTest",
         {{"BookingID", Kind::Integer}, {"Tests", Kind::Memo}, {"TestsInitial", Kind::Memo}}},
        {"PatientDiagnose",
         {{"BookingID", Kind::Integer},
          {"DiagnoseCode", Kind::Text, 20},
          {"DiagnoseName", Kind::Text, 100}}},
        {"TestResult",
         {{"BookingID", Kind::Integer},
          {"BookingCode", Kind::Integer},
          {"RegNo", Kind::Integer},
          {"Dated", Kind::Date},
          {"ItemOrder", Kind::Integer},
          {"TestID", Kind::Integer},
          {"ISN", Kind::Text, 20},
          {"Item", Kind::Text, 100},
          {"TestValue", Kind::Text, 255},
          {"TestValueDesc", Kind::Memo},
          {"Unit", Kind::Text, 50},
          {"Normal", Kind::Text, 255},
          {"Result", Kind::Text, 100},
          {"Isfill", Kind::Flag},
          {"formula", Kind::Text, 100},
          {"TestValueDuplicate", Kind::Text, 255},
          {"RefValue", Kind::Memo},
          {"TestProfileTestID", Kind::Integer},
          {"PrintSeprate", Kind::Text, 3},
          {"PrintRefValue", Kind::Text, 3}}},
        {"Work",
         {{"BookingID", Kind::Integer},
          {"Booking", Kind::Text, 30},
          {"TestResult", Kind::Text, 30},
          {"Printing", Kind::Text, 30},
          {"Dated", Kind::Date}}},
        {"Outsource",
         {{"OutsourceLabID", Kind::Integer},
          {"BookingID", Kind::Integer},
          {"RegNo", Kind::Integer},
          {"TCode", Kind::Text, 255},
          {"Dated", Kind::Date},
          {"DoctorID", Kind::Integer},
          {"Amount", Kind::Number},
          {"IsBooked", Kind::Flag}}},
        {"OutsourceItem",
         {{"OutsourceLabID", Kind::Integer},
          {"BookingID", Kind::Integer},
          {"ItemOrder", Kind::Integer},
          {"TestID", Kind::Integer},
          {"TestCode", Kind::Text, 20},
          {"DelivaryDate", Kind::Date},
          {"Rate", Kind::Number},
          {"IsOk", Kind::Flag},
          {"SampleReceivingDate", Kind::Date}}},
        {"GRPHisto",
         {{"BookingID", Kind::Integer},
          {"WBC", Kind::Binary},
          {"RBC", Kind::Binary},
          {"PLT", Kind::Binary}}},
        // Up to three pictures of a visit (slots 1 to 3), as JPEG, with who
        // stored them and when; one row per slot (a unique index).
        {"VisitImage",
         {{"BookingID", Kind::Integer},
          {"Slot", Kind::Integer},
          {"Picture", Kind::Binary},
          {"Who", Kind::Text, 30},
          {"WhenSaved", Kind::Date}}},
        // The sample ids of a visit: one per container its tests need, as
        // printed on the tube's label and read back by scanners and the
        // analysers. Unique across the laboratory (a unique index).
        {"VisitSample",
         {{"SampleNo", Kind::Text, 30},
          {"BookingID", Kind::Integer},
          {"TubeNo", Kind::Integer},
          {"Container", Kind::Text, 60},
          {"Dated", Kind::Date}}},
        {"SMSReport",
         {{"BookingID", Kind::Integer},
          {"DeptID", Kind::Integer},
          {"Sms", Kind::Memo},
          {"Send", Kind::Flag}}},
        {"Log",
         {{"LogID", Kind::AutoId},
          {"Dated", Kind::Date},
          {"BookingID", Kind::Integer},
          {"RegNo", Kind::Integer},
          {"LogUser", Kind::Text, 30},
          {"Tracking", Kind::Memo},
          {"TestList", Kind::Memo},
          // SHA-256 over the previous row's ChainHash and this row, so a
          // row changed, removed or slipped in afterwards shows (AuditTrail.h).
          {"ChainHash", Kind::Text, 64}}},
    };
    return tables;
}

// clang-format on

} // namespace zemlo::db
