#pragma once
// The patient bill of a visit, without widgets: its numbers, the visit it
// is made from, the grid total and net amount, the checks and the save.
// The bill screen works through this class.
//
// Life of a bill:
//
//   (entry, Add) --OpenUnbilled--> a visit's fields and tests on the entry
//        |                                   |
//        |                                 Save: Bill + BillItem, number drawn
//        v                                   v
//   OpenBill/OpenByBillNo/OpenByBookingCode --> (entry, Edit) --Save--> the same
//                                                                bill updated
//   saved --printed (MarkPrinted)--> Bill.locked 1: only "Admin" changes it
//
// Bill numbers run within a financial year: the running number, at least
// four digits, followed by the year's Tag ("0042/13"); a bill dated before
// the year's ODOFY belongs to the previous year and is numbered with three
// digits and that year's Tag ("058/12"). The number on screen is a
// proposal: the save draws the number under the numbering lock, inside the
// transaction that writes the bill, and moves on to the next free number
// when the proposed one was taken meanwhile. A visit carries at most one
// bill per centre. Every save is one transaction and touches only the
// bill it was loaded with (or the one it adds) and the visit's bill lines.
//
// Messages go through the current prompter.

#include "BookingGrid.h"
#include "SaveRun.h"
#include "Session.h"

#include <QDate>
#include <functional>
#include <optional>
#include <vector>

namespace zemlo::frontdesk {

enum class BillMode { None, Add, Edit };

// What the bill screen shows and saves, one field per control.
struct BillEntry
{
    qint64 bookingId = 0; // hidden BookingID: the visit billed
    QDate dated;          // "Dated:"
    QString billNo;       // "Bill No."
    QString centreCode;   // "Centre"
    qint64 bookingCode = 0;
    qint64 regNo = 0;
    qint64 crNo = 0;
    QString prefix;
    QString patient;
    QString sex;
    int ageYear = 0;
    int ageMonth = 0;
    int ageDay = 0;
    QString doctorCode;
    QString doctor;
    qint64 doctorId = 0;
    QString sample;
    QString bookingType;
    QString amount;   // "Amount"
    QString discount; // "Less Discount"
    QString advance;  // "Less Advance"
    QString net;      // "Net Amount"
    std::vector<BookingRow> rows;
};

// A financial year as bill numbering sees it.
struct BillYear
{
    QDate start;
    QDate end;
    QString tag;
    int digits = 4; // zero-filled width of the running number
};

// The running number of a bill number: the Tag at its end cut off, then its
// leading digits ("0042/13" with "/13" is 42; "17" is 17; "x" is 0).
qint64 BillRunningNumber(const QString& billNo, const QString& tag);
// The running number zero-filled to `digits`, followed by the Tag.
QString FormatBillNo(qint64 running, const QString& tag, int digits);
// The year's bill with the highest running number: the bills whose number
// ends with the year's Tag (dated from the year's start on), or, for a year
// without a Tag, the bills dated in it. Throws DbError.
struct HighestBill
{
    qint64 running = 0; // 0 when the year has no bill
    QDate dated;
};
HighestBill FindHighestBill(const Database& db, const BillYear& year);
qint64 HighestBillNumber(const Database& db, const BillYear& year);
// Net amount: nothing when discount and advance exceed the amount.
std::optional<Money> NetAmount(Money amount, Money discount, Money advance);

// A look-up list for the search window.
struct BillList
{
    QString sql;
    QVariantList params;
    QString caption;
};

inline const QString kNetMessage =
    QStringLiteral("Please Check Discount Amount and Less Advance Amount ");
inline const QString kCheckEntriesMessage = QStringLiteral("Please check your entries ");

class PatientBill final
{
public:
    PatientBill(Database& db, const Session& session);

    // "Today" for the bill date and report days; the system's by default.
    void SetClock(std::function<QDate()> today) { m_today = std::move(today); }
    QDate Today() const { return m_today(); }

    // Clears the entry for a new bill: Add mode, today's date, the next
    // number of the current year proposed. A database error is shown.
    void Refresh();
    // Refresh without proposing a number.
    void Clear();

    BillMode mode() const { return m_mode; }
    BillEntry& entry() { return m_entry; }
    const BillEntry& entry() const { return m_entry; }
    // The bill an Edit save replaces: its visit and number as loaded.
    qint64 loadedId() const { return m_loadedId; }
    const QString& loadedBillNo() const { return m_loadedBillNo; }
    // The bill number the last save stored.
    const QString& savedBillNo() const { return m_savedBillNo; }
    qint64 savedBookingId() const { return m_savedBookingId; }

    // The current year, and the year a bill dated `day` is numbered in.
    BillYear CurrentYear() const;
    BillYear YearOf(const QDate& day) const;
    // The next number of the current year. Throws DbError.
    QString ProposeBillNo() const;
    // "Last Year Bill": with the bill date in the previous financial year,
    // that year's next number goes into the entry and true is answered;
    // otherwise "Please Change Data in Last Financal Year" is shown.
    bool LastYearBill();

    // The day's visits without a bill, and the day's bills (bill date).
    BillList UnbilledList() const;
    BillList BilledList() const;

    // A visit picked from the unbilled list: its fields and booked tests
    // come in, Add mode, the bill date today; the proposed number stays.
    bool OpenUnbilled(qint64 bookingId);
    // A stored bill (by its visit and, when given, its number): its fields,
    // the visit's tests as booked now, Edit mode.
    bool OpenBill(qint64 bookingId, const QString& billNo = {});
    // Enter in a filled "Bill No.": opens that bill; false when none.
    bool OpenByBillNo(const QString& billNo);
    // Enter in a filled "Centre No.": the bill of that number, centre and
    // bill date, when there is one.
    bool OpenByBookingCode(qint64 bookingCode);

    // Enter on a "Test Code" cell of rows[row] (row == rows.size() adds a
    // row), priced as the centre prices it. Shows "Test all ready booked"
    // or "Testcode not found  ". Throws DbError.
    enum class CodeResult { Priced, AlreadyBooked, NotFound, Empty };
    CodeResult EnterTestCode(size_t row, const QString& code);

    // Leaving "Doctor": a filled code takes the stored doctor's code, name
    // and id (false, name emptied, when there is none). Throws DbError.
    bool EnterDoctorCode(const QString& code);
    // The sex of a form of address ("" when unknown). Throws DbError.
    QString SexOfPrefix(const QString& prefix) const;
    // Whether a centre of that code exists. Throws DbError.
    bool CentreExists(const QString& code) const;

    // Numbers the rows, turns report days into dates from today and puts
    // the total in "Amount", then works out the net amount.
    GridTotal Totals();
    // "Net Amount" from the amount, discount and advance; false (and the
    // message shown) when the discount and advance exceed the amount.
    bool WorkOutNet();

    // The checks, first failure wins. Throws DbError.
    std::optional<FieldProblem> ValidSave() const;
    // Saves the bill (see the file's head). When saved, savedBillNo() holds
    // the number stored and the entry is cleared for the next bill without
    // reading the database (Refresh() proposes the next number).
    // `followUps` run after the commit (printing).
    SaveResult Save(const std::vector<FollowUp>& followUps = {});

    // Marks a printed bill locked, in a transaction of its own. Throws.
    void MarkPrinted(qint64 bookingId, const QString& billNo);
    // The renderer query of a stored bill ("Bill" template).
    static QString ReportQuery(const QString& billNo);

private:
    std::optional<FieldProblem> Write(Transaction& tx);
    std::optional<FieldProblem> BillNumberProblem() const;
    std::optional<QString> ExistingBillOfVisit(const QString& exceptNo) const;
    void LoadVisitTests(qint64 bookingId);
    std::optional<BillYear> PreviousYear() const;

    Database& m_db;
    const Session& m_session;
    std::function<QDate()> m_today;
    BillMode m_mode = BillMode::None;
    BillEntry m_entry;
    qint64 m_loadedId = 0;
    QString m_loadedBillNo;
    QString m_savedBillNo;
    qint64 m_savedBookingId = 0;
};

} // namespace zemlo::frontdesk
