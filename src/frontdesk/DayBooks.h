#pragma once
// The day books of the front desk: the day register (the visits of a day,
// all, billed that day or not billed that day, with their total) and the
// day account (the visits of a day with their dues, and the set of them the
// operator counted, kept in DayAcReport: one row per visit).

#include "Money.h"
#include "SaveRun.h"

#include <QDate>
#include <vector>

namespace zemlo::frontdesk {

// --- Day register ---

enum class BillFilter {
    All,     // "ALL": the visits booked that day
    Billed,  // "BILLED": the bills dated that day
    Unbilled // "UNBILLED": the visits booked that day without a bill dated that day
};

struct DayRegisterRow
{
    qint64 bookingId = 0;
    qint64 bookingCode = 0;
    QString patient;
    QString doctor;
    QString tests;
    Money amount;
};

struct DayRegister
{
    std::vector<DayRegisterRow> rows;
    Money total; // the sum of the rows' amounts; 0 for an empty day
};

// Throws DbError.
DayRegister LoadDayRegister(const Database& db, const QDate& day, BillFilter filter);
// "Total Amount (Rs.) : 350.00".
QString DayRegisterTotalText(Money total);

// --- Day account ---

struct DayAccountRow
{
    qint64 bookingId = 0;
    qint64 bookingCode = 0;
    QString patient;
    QString doctor;
    Money amount;
    Money discount;
    QString discountBy;
    Money net;
    Money paid;
    Money balance;
    QString tests;
    bool stored = false; // in DayAcReport when listed
    bool marked = false; // "YES": counted when the list is saved
};

// The visits of `day` with their dues (rptPatientLedger), by Centre No;
// with `savedOnly` only those stored in the day account. Every listed row
// starts marked. Throws DbError.
std::vector<DayAccountRow> LoadDayAccount(const Database& db, const QDate& day, bool savedOnly);

// "Amount : a      | Net : n      | Paid : p      | Bal : b      (Rs.) "
// over the marked rows.
QString DayAccountTotals(const std::vector<DayAccountRow>& rows);

// "Save list": in one transaction, the listed visits leave the day account
// and the marked ones enter it again; then "Save Records in Doctor Account ".
// Nothing is done for an empty list.
SaveResult SaveDayAccount(Database& db, Prompter& prompter, const std::vector<DayAccountRow>& rows);

// What "DayAcReport" prints: the stored visits of a day, in the renderer's
// query form (the date bound).
QString DayAccountPrintQuery(const QDate& day);
// Whether the day account of `day` holds any visit. Throws DbError.
bool HasDayAccount(const Database& db, const QDate& day);

} // namespace zemlo::frontdesk
