#pragma once
// The numbers a new visit gets:
//  - the internal key BookingID, from the counter "BookingID";
//  - the registration number RegNo ("Lab Reg. No :"), max + 1 over the
//    period MasterSetting.RegType names: "D" the visit's day, "M" the
//    current month, "Y" the current year (empty means "D"), across every
//    centre;
//  - the Centre No (Booking.BookingCode), max + 1 over the centre's visits of
//    the period its Centre.CounterType names (D, M or Y as above). The first
//    number of a period is 1, or with SET CENTRE COUNTER the centre's
//    CounterStart (0 or missing counts as 1);
//  - the CR No, with USE AUTO CR NO: the visit's year in four digits and a
//    sequence of that year at least five digits wide (202600001, ...,
//    202699999, 2026100000, ...), drawn from the year's own counter in
//    CounterProfile ("CRNo 2026"), never from CR Nos typed since.
//
// Each Draw* runs only inside the transaction that writes the visit and
// holds, until it ends, the lock Database::NextNumber takes (SQLite's write
// lock, a PostgreSQL advisory lock), so no other workstation can draw the
// same number before this visit is stored. A screen shows numbers before
// the save by drawing them in a transaction it rolls back (ProposeNumbers
// of Booking): those are proposals, the save draws its own.
//
// "Current month/year" is that of `today`, given by the caller (the booking
// rules take it from their clock), so a back-dated visit with RegType "M"
// continues the current month's numbering.

#include "Database.h"

#include <optional>

namespace zemlo::frontdesk {

enum class NumberPeriod { Day, Month, Year, None };

// The period a "D"/"M"/"Y" letter names (first letter, without case;
// empty is Day); None for any other letter.
NumberPeriod PeriodOfLetter(const QString& type);

// [from, to) of a period: the day itself, today's month or today's year.
struct DateRange
{
    QDate from;
    QDate to; // first day after
};
DateRange PeriodRange(NumberPeriod period, const QDate& visitDate, const QDate& today);

// MasterSetting.RegType as a period.
NumberPeriod RegNoPeriod(const Database& db);

// The next registration number. Inside a transaction; throws DbError.
qint64 DrawRegNo(Database& db, const QDate& visitDate, const QDate& today);

// The next Centre No of `centre` (compared without case); nothing when the
// centre is not in the Centre table or its CounterType is not D, M or Y.
// `storedCode`, when given, receives the centre's code as the Centre table
// spells it. Inside a transaction; throws DbError.
std::optional<qint64> DrawCentreNo(Database& db, const QString& centre, const QDate& visitDate,
                                   const QDate& today, bool setCentreCounter,
                                   QString* storedCode = nullptr);

// The numbers of a new visit drawn together, with the numbering period and
// the centre read in one query: the RegNo, the Centre No (nothing, and no
// RegNo, when the centre cannot number: see DrawCentreNo) with the centre's
// code as the Centre table spells it, and with `drawCrNo` the CR No.
// Inside a transaction; throws DbError.
struct NewVisitNumbers
{
    qint64 regNo = 0;
    std::optional<qint64> centreNo;
    QString centreCode;
    qint64 crNo = 0;
};
NewVisitNumbers DrawNewVisitNumbers(Database& db, const QString& centre, const QDate& visitDate,
                                    const QDate& today, bool setCentreCounter, bool drawCrNo);

// The CR No of a year's `sequence`: the year, then the sequence at least
// five digits wide (2026 and 7 give 202600007, 2026 and 100000 give
// 2026100000), so CR Nos never repeat however many a year has.
qint64 CrNoOfSequence(int year, qint64 sequence);

// The next automatic CR No of the visit's year. Inside a transaction;
// throws DbError.
qint64 DrawCrNo(Database& db, const QDate& visitDate);

// A new BookingID: the counter "BookingID" drawn and advanced, skipping an
// id a stored visit (or the work row of a deleted one) already has. Inside a transaction (or one of
// its own); throws DbError.
qint64 DrawBookingId(Database& db);

} // namespace zemlo::frontdesk
