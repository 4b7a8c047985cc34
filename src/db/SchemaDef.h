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
};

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
