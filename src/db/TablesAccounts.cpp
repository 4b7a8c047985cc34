// Accounts: financial years, receipts, bills, doctor accounts and vouchers.
//
// A visit's dues are never stored: the views work them out from
// Booking.Amount and the visit's live receipts (Views.cpp). A receipt is
// live from its save until it is cancelled; cancelling keeps the row and
// its number with DiscountAmount and paid set to 0 and IsCancel to 1.
#include "SchemaDef.h"

namespace zemlo::db {

// Data laid out as tables, by hand.
// clang-format off

const std::vector<Table>& AccountTables()
{
    static const std::vector<Table> tables = {
        {"FinancialYear",
         {{"SessionID", Kind::Integer},
          {"SDOFY", Kind::Date},
          {"EDOFY", Kind::Date},
          {"ODOFY", Kind::Date},
          {"Tag", Kind::Text, 10},
          {"IsActive", Kind::Flag}}},
        {"Receipt",
         {{"BookingID", Kind::Integer},
          {"ReceiptCode", Kind::Text, 20},
          {"ReceiptNo", Kind::Integer},
          {"Dated", Kind::Date},
          {"BookingDate", Kind::Date},
          {"BookingCode", Kind::Integer},
          {"DiscountPercent", Kind::Number},
          {"DiscountAmount", Kind::Number},
          {"paid", Kind::Number},
          {"DiscountBy", Kind::Text, 10},
          {"Extra", Kind::Number},
          {"IsCancel", Kind::Flag},
          {"Remark", Kind::Text, 255}}},
        // Scratch lines of the collection summary: text columns on purpose,
        // the report reads them back under other names.
        {"COPYRECEIPT",
         {{"ReceiptCode", Kind::Text, 50},
          {"BookingCode", Kind::Text, 50},
          {"BookingID", Kind::Text, 50},
          {"DiscountPercent", Kind::Text, 50},
          {"DiscountAmount", Kind::Text, 50},
          {"paid", Kind::Text, 50},
          {"DiscountBy", Kind::Text, 50},
          {"Remark", Kind::Text, 100}}},
        {"Bill",
         {{"CCode", Kind::Text, 5},
          {"BookingID", Kind::Integer},
          {"BookingCode", Kind::Integer},
          {"Dated", Kind::Date},
          {"Prefix", Kind::Text, 10},
          {"Patient", Kind::Text, 60},
          {"Sex", Kind::Text, 10},
          {"AgeDay", Kind::Integer},
          {"AgeMonth", Kind::Integer},
          {"AgeYear", Kind::Integer},
          {"DoctorCode", Kind::Text, 20},
          {"Doctor", Kind::Text, 60},
          {"DoctorID", Kind::Integer},
          {"Sample", Kind::Text, 60},
          {"CentreCode", Kind::Text, 20},
          {"RegNo", Kind::Integer},
          {"BookingType", Kind::Text, 20},
          {"CRNo", Kind::Integer},
          {"Amount", Kind::Number},
          {"Discount", Kind::Number},
          {"Advance", Kind::Number},
          {"Net", Kind::Number},
          {"BillNo", Kind::Text, 20},
          {"locked", Kind::Flag}}},
        {"BillItem",
         {{"BookingID", Kind::Integer},
          {"BookingCode", Kind::Integer},
          {"ItemOrder", Kind::Integer},
          {"TestID", Kind::Integer},
          {"TestCode", Kind::Text, 20},
          {"TestName", Kind::Text, 100},
          {"DelivaryDate", Kind::Date},
          {"Rate", Kind::Number}}},
        // "By" is a reserved word: created quoted, queries write DoctorRecord."By".
        {"DoctorRecord",
         {{"DoctorID", Kind::Integer},
          {"BookingID", Kind::Integer},
          {"Amount", Kind::Number},
          {"Dis", Kind::Number},
          {"By", Kind::Text, 10},
          {"Paid", Kind::Number},
          {"Bal", Kind::Number},
          {"DrAmt", Kind::Number},
          {"Tests", Kind::Text, 255}}},
        // Settlements of a visit stored more than once before a visit could
        // be settled only once: the upgrade that made it so moved all but
        // one here, unchanged (UniqueCodes.cpp).
        {"DoctorRecordSetAside",
         {{"DoctorID", Kind::Integer},
          {"BookingID", Kind::Integer},
          {"Amount", Kind::Number},
          {"Dis", Kind::Number},
          {"By", Kind::Text, 10},
          {"Paid", Kind::Number},
          {"Bal", Kind::Number},
          {"DrAmt", Kind::Number},
          {"Tests", Kind::Text, 255},
          {"SetAsideOn", Kind::Date}}},
        {"DrBillPayRec",
         {{"DrBillPayRecID", Kind::Integer},
          {"DrBillPayRecNo", Kind::Integer},
          {"VouType", Kind::Text, 20},
          {"DoctorID", Kind::Integer},
          {"Doctor", Kind::Text, 60},
          {"FDate", Kind::Date},
          {"TDate", Kind::Date},
          {"PatientType", Kind::Text, 10},
          {"BookingID", Kind::Integer},
          {"Patient", Kind::Text, 60},
          {"BDate", Kind::Date},
          {"Tests", Kind::Text, 255},
          {"Amt", Kind::Number},
          {"DisAmt", Kind::Number},
          {"DisBy", Kind::Text, 10},
          {"BalAmt", Kind::Number},
          {"DrAmt", Kind::Number},
          {"LabAmt", Kind::Number},
          {"IsChk", Kind::Text, 5}}},
        {"DayAcReport", {{"BookingID", Kind::Integer}}},
        {"Voucher",
         {{"VoucherID", Kind::Integer},
          {"VoucherNo", Kind::Text, 20},
          {"Dated", Kind::Date},
          {"TotalAmount", Kind::Number},
          {"Sno", Kind::Integer},
          {"Particular", Kind::Text, 100},
          {"Amount", Kind::Number}}},
    };
    return tables;
}

// clang-format on

} // namespace zemlo::db
