#pragma once
// Tests a visit sends to an outside laboratory, and their receiving there.
//
// Life of an outsourced test:
//
//   booking entry --F6 / "Do you want to Modify"--> the outsourcing screen
//       picks a laboratory and its tests (OutsourcedTest, at that
//       laboratory's rates); the tests go back into the booking's rows
//       (ApplyOutsourcing) with the laboratory in "OutID": nothing stored yet
//   booking save --> Outsource (one row per laboratory, IsBooked 1) and
//       OutsourceItem (one row per test, IsOk 0), written in the booking's
//       own transaction (WriteVisitOutsourcing) and brought up to date by
//       key on every save: an abandoned booking leaves nothing, a test
//       removed from the visit leaves its laboratory's list too
//   receiving --> OutsourceItem.IsOk 1 with SampleReceivingDate
//       (ReceiveSamples), kept by every later booking save of the visit
//
// The price the patient pays for an outsourced test is the visit's own
// (LookupTestRate, as for any test); the outside laboratory's rate is the
// cost, kept in OutsourceItem.Rate and summed into Outsource.Amount.

#include "BookingGrid.h"
#include "Money.h"
#include "SaveRun.h"

#include <QDate>
#include <optional>
#include <vector>

namespace zemlo::frontdesk {

// One test sent out, at the outside laboratory's rate.
struct OutsourcedTest
{
    qint64 testId = 0;
    QString testCode;
    QString testName;
    int reportDays = 0;
    Money rate; // the outside laboratory's rate: the cost
};

struct OutLabName
{
    qint64 id = 0;
    QString name;
};

// The laboratories for the "Lab Name" lists, by name. Throws DbError.
std::vector<OutLabName> OutLabNames(const Database& db);

// A code typed on the outsourcing grid, from the laboratory's rate list
// (ignoring case); nothing when the list has no such test. Throws DbError.
std::optional<OutsourcedTest> OutLabTest(const Database& db, qint64 labId, const QString& code);

// The rows of `rows` sent to laboratory `labId`, as the outsourcing screen
// shows them again: report days count from `visitDate` to the row's
// delivery date.
std::vector<OutsourcedTest> SentTests(const std::vector<BookingRow>& rows, qint64 labId,
                                      const QDate& visitDate);

// The sum of the laboratory's rates, exact to the paisa.
Money OutsourceAmount(const std::vector<OutsourcedTest>& tests);

// Puts the tests sent to `labId` into the booking's rows: that
// laboratory's rows whose test is not in `tests` are taken out, its rows
// still in `tests` stay untouched, and the new tests are added at the end,
// each priced at the patient's price `price(code)` (the catalogue's rate
// when nothing else) and carrying the laboratory in "OutID" and its rate as
// cost. Other laboratories' rows are kept. A test the booking already has
// in a row of its own is left out (the outsourcing screen refuses it
// before).
void ApplyOutsourcing(std::vector<BookingRow>& rows, qint64 labId,
                      const std::vector<OutsourcedTest>& tests,
                      const std::function<std::optional<Money>(const QString& code)>& price);

// Inside the booking's save, before it writes: holds the row of every
// laboratory the visit sends tests to (the lock a laboratory's deletion
// takes too), or names a test whose laboratory was deleted meanwhile.
// Throws DbError.
std::optional<FieldProblem> LockVisitOutLabs(Database& db, const std::vector<BookingRow>& rows);

// Inside the booking's save: brings the visit's Outsource and
// OutsourceItem rows to the outsourced rows of `rows` (one Outsource row
// per laboratory, IsBooked 1), each updated, inserted or deleted by its
// key. An update never writes the receiving (IsOk, SampleReceivingDate),
// so a test still sent to the same laboratory keeps it. Delivery dates
// count from the visit date. Throws DbError.
void WriteVisitOutsourcing(Database& db, qint64 bookingId, qint64 regNo, const QDate& dated,
                           qint64 doctorId, const std::vector<BookingRow>& rows);

// --- Receiving ---

// One test sent out and not yet received.
struct PendingSample
{
    qint64 bookingId = 0;
    QDate dated;
    qint64 regNo = 0;
    QString patient;
    QString doctor;
    QString tCode;
    qint64 testId = 0;
    QString testCode;
};

// The tests of visits of `visitDate` sent to `labId` and not yet received,
// by registration and test order. Throws DbError.
std::vector<PendingSample> PendingSamples(const Database& db, qint64 labId, const QDate& visitDate);

struct ReceiveOutcome
{
    SaveResult result;
    int received = 0;
    // "RegNo 4 CBC": marked rows another workstation had received (or the
    // visit had dropped) meanwhile; left as they are.
    QStringList skipped;
};

// Stores the receiving of the marked rows: IsOk 1 and SampleReceivingDate
// `receivedOn`, in one transaction by key, only for rows still pending.
// Rows received meanwhile are named in one message and not rewritten.
ReceiveOutcome ReceiveSamples(Database& db, Prompter& prompter, qint64 labId,
                              const std::vector<PendingSample>& marked, const QDate& receivedOn);

// The report "Datewise Sample Receiving Details": received test lines
// whose receiving date lies in [from, to], of one laboratory when `labId`
// is not 0; bound values in `params`.
QString ReceivedSamplesSql(qint64 labId, const QDate& from, const QDate& to, QVariantList* params);

} // namespace zemlo::frontdesk
