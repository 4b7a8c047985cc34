#pragma once
// The lab database's schema as data: one definition from which the tables
// of both engines are made, and which screens may consult for field kinds
// and sizes.

#include <QString>
#include <vector>

namespace zemlo::db {

enum class Kind {
    Integer, // 32-bit signed
    Number,  // double precision; money is a plain number
    Text,    // variable text; `size` is the width screens allow (0 = free)
    Memo,    // unbounded text, often RTF
    Date,    // date, or date and time of day
    Flag,    // integer 0/1 (yes/no fields too); 0 when a row is written without it
    Binary,  // long binary data
    AutoId,  // integer key numbered by the database
};

struct Column
{
    const char* name;
    Kind kind;
    int size = 0;
};

struct Table
{
    const char* name;
    std::vector<Column> columns;
};

struct Index
{
    const char* table;
    std::vector<const char*> columns;
    bool unique = false;
    // Compares the columns as the screens do: trimmed and without case
    // (an index on UPPER(TRIM(column))).
    bool ignoreCase = false;
};

// The unique indexes a save may break, by the name the engines report
// (UniqueViolation::index). A unique index is named "ux_" + table + "_" +
// its columns joined by "_" (the name Database's UniqueIndexOf gives a
// plain-column index SQLite reports by its columns); any other index "ix_".
namespace UniqueIndex {
inline constexpr const char* TestCode = "ux_Test_TestCode"; // tests and profiles, ignoring case
inline constexpr const char* TestId = "ux_Test_TestID";     // tests and profiles
inline constexpr const char* CentreCode = "ux_Centre_CentreCode";               // ignoring case
inline constexpr const char* DoctorCode = "ux_Doctor_DoctorCode";               // ignoring case
inline constexpr const char* ComplimentCategory = "ux_Compliment_CompCategory"; // ignoring case
inline constexpr const char* SettledVisit = "ux_DoctorRecord_BookingID";        // settled once
inline constexpr const char* VoucherLine = "ux_DrBillPayRec_DrBillPayRecID";
inline constexpr const char* ReceiptCode = "ux_Receipt_ReceiptCode";
inline constexpr const char* BillNo = "ux_Bill_BillNo";
inline constexpr const char* DayAccountVisit = "ux_DayAcReport_BookingID";
inline constexpr const char* SampleNo = "ux_VisitSample_SampleNo";
inline constexpr const char* AnalyserCode = "ux_AnalyserCode_AnalyserCode"; // ignoring case
} // namespace UniqueIndex

struct View
{
    const char* name;
    const char* sql; // portable SQL: runs unchanged on SQLite and PostgreSQL
    // The same columns and rows in a form only PostgreSQL reads, where that
    // form is much faster there (LATERAL); null when `sql` serves both.
    const char* postgresSql = nullptr;
};

// The tables by group, in the order they are created.
const std::vector<Table>& VisitTables();   // patient, booking and result tables
const std::vector<Table>& AccountTables(); // receipts, bills, doctor accounts, vouchers
const std::vector<Table>& MasterTables();  // tests, doctors, centres, rates, counters
const std::vector<Table>& SystemTables();  // settings, users, rights, configuration, stock
const std::vector<Index>& Indexes();
const std::vector<View>& Views();

// The cell-counter database (CellData.db) holds one table of its own.
const std::vector<Table>& CellDataTables();

} // namespace zemlo::db
