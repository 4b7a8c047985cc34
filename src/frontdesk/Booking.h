#pragma once
// The booking of a visit, without widgets: the entry the booking screen
// shows, its numbers, pricing, total, doctor's cut, checks, the save, the
// ways of opening a stored visit, its locks and its deletion. The booking
// screen and `zemlo book` both work through this class.
//
// Life of a visit (the modes of this class, and who moves it on):
//
//   (entry, Add) --Save--> booked: Booking, BookingItem, PatientTest, Work,
//        ^                    |     VisitSample (a sample id per tube: SampleIds.h)
//        |                 Open*/GetBooking --> (entry, Edit) --Save--> booked
//        |                    |                      |
//        +------ Refresh -----+------ Delete --------+ (refused while a live
//                                                      receipt or a bill exists)
//   booked --result entry--> BookingItem.IsOk 1 (tests with results)
//          --printing------> BookingItem.IsPrinted 1 (printed-test lock)
//          --receipt-------> Receipt (receipt lock while not cancelled)
//          --billing-------> Bill (the visit can no longer be deleted)
//
// Every save is one transaction: the visit's numbers are drawn inside it
// (the numbers on screen are proposals), the locks are checked again inside
// it, and a failure anywhere leaves the stored visit as it was, with the
// entry kept for the operator. An Edit save updates the columns the screen
// owns in the row the visit was loaded with, keeps what other screens set
// (AddtoReg, DrAccView, Times, an existing WebReportNo, the tests' IsOk and
// IsPrinted) and never deletes receipts. The audit trail (AuditTrail.h)
// records an Edit save and a deletion inside the same transaction; its file
// lines are appended once the transaction committed.
//
//   Booking booking(db, session);
//   booking.Refresh();                         // Add mode, numbers proposed
//   booking.entry().patient = "RAVI KUMAR";
//   booking.EnterTestCode(0, "CBC");           // priced into row 0
//   const SaveResult r = booking.Save();       // clears the entry when saved
//   if (r.saved) show(booking.lastSaved().regNo);
//   else if (r.problem) FocusControl(r.problem->field);
//
// Messages go through the current prompter.

#include "AuditTrail.h"
#include "BookingGrid.h"
#include "Outsourcing.h"
#include "SampleIds.h"
#include "SaveRun.h"
#include "Session.h"
#include "VisitLocks.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

namespace zemlo::frontdesk {

enum class BookingMode { None, Add, Edit };

inline const QString kDeleteReceiptMessage =
    QStringLiteral("This visit has a receipt that is not cancelled: cancel the receipt before "
                   "deleting the visit.");
inline const QString kDeleteBillMessage =
    QStringLiteral("This visit has been billed: a billed visit cannot be deleted.");
inline const QString kBookingAlertMessage = QStringLiteral("Please Fill Mobile No ");

// What the booking screen shows and saves: one field per control, named as
// the control. Numbers are 0 when their field is empty.
struct BookingEntry
{
    qint64 bookingId = 0;   // hidden BookingID: the loaded visit (Edit) or a reserved id (Add)
    QDate dated;            // "Dated:"
    QTime times;            // booking time (TIME ON BOOKING)
    qint64 crNo = 0;        // "CR No."
    QString centreCode;     // "Centre / Department"; blank is "LAB"
    qint64 bookingCode = 0; // "Centre No"
    qint64 regNo = 0;       // "Lab Reg. No :"
    QString careOf;         // "Record No"
    QString prefix;         // "Patient Name " list
    QString patient;
    QString sex = QStringLiteral("M");
    int ageYear = 0;
    int ageMonth = 0;
    int ageDay = 0;
    QString doctorCode; // "Doctor Code / Name"
    QString doctor;
    qint64 doctorId = 0;
    QString patientType; // "Referred" or "Bill"; empty is "Referred"
    QString sample;
    QString sampleBy; // "Sample Taken From"
    Money collCharges;
    QString diagnose; // "Pre Diagnose"
    QString remark;
    QString bookingType; // hidden list, normally empty
    // The address dialog's fields.
    QString add1;
    QString add2;
    QString mob;
    QString email;
    // Stored, shown read-only.
    QString webReportNo;

    std::vector<BookingRow> rows; // the test rows of Grd_Booking
};

// The numbers and figures a save actually stored.
struct SavedVisit
{
    qint64 bookingId = 0;
    qint64 regNo = 0;
    qint64 bookingCode = 0;
    qint64 crNo = 0;
    QDate dated;
    QString patient;
    QString centreCode;
    qint64 doctorId = 0;
    QString amount; // as Booking.Amount stores it ("351")
    Money drCut;
    QString webReportNo;
    std::vector<VisitSampleId> samples; // one per container, for the labels
};

// What typing a code in a row did.
enum class CodeEntry {
    Priced,        // the row holds the test
    NotFound,      // "Testcode not found  " shown; the row unchanged
    AlreadyBooked, // "Test all ready booked" shown; the row unchanged
    InProfile,     // a booked profile holds it, or it is a profile holding a booked
                   // test (ProfileOverlap.h); the message shown, the row unchanged
    NotValid,      // "This is not valid code" shown; the row unchanged
    Empty          // nothing typed
};

// How opening a stored visit went.
enum class OpenOutcome {
    NotFound,     // nothing found: the entry (and the typed number) kept, mode unchanged
    Declined,     // the operator answered Cancel: nothing changed
    Opened,       // Edit mode; see locks() for the printed-test lock
    ReceiptLocked // a live receipt: kReceiptLockMessage shown and the entry refreshed
};

// A list for the search window: its query, bound values and caption.
struct BrowseQuery
{
    QString sql;
    QVariantList params;
    QString caption;
};

class Booking final
{
public:
    Booking(Database& db, const Session& session);

    // The clock: "today" for numbering and delivery dates, "now" for the
    // booking time. Tests and batch runs set it; the default is the system's.
    void SetClock(std::function<QDateTime()> now);
    QDateTime Now() const;
    // Where the monthly audit file of visit changes is kept (USER
    // TRACKING); the default is the workstation's (DefaultAuditRoot).
    void SetAuditRoot(const QString& root) { m_auditRoot = root; }
    // The installation home that keeps the key of the audit chain (made
    // there at the first recorded change when missing).
    void SetAuditKeyHome(const QString& home) { m_auditKeyHome = home; }

    // Clears the entry for a new visit: Add mode, sex "M", the first prefix,
    // centre "LAB", no tests, the time now; keeps the date the operator last
    // used (today with CHANGE DATE ON BACKDATE ENTRY, or when none was set);
    // proposes the numbers. Lifts the locks.
    void Refresh();

    // Refresh without reading the database: the numbers are not proposed
    // and the prefix is the one the last Refresh read (batch work, whose
    // numbers the save draws).
    void Clear();

    BookingMode mode() const { return m_mode; }
    BookingEntry& entry() { return m_entry; }
    const BookingEntry& entry() const { return m_entry; }
    // The BookingID the visit in Edit mode was loaded with; 0 in Add mode.
    qint64 loadedId() const { return m_loadedId; }
    // The locks of the opened visit for this user: with `printed` the screen
    // locks its fields and disables Save, Delete and the row buttons.
    const VisitLocks& locks() const { return m_locks; }
    const SavedVisit& lastSaved() const { return m_saved; }

    // --- Fields that look things up (each throws DbError) ---
    // A doctor code confirmed: found (without case) sets DoctorID, code and
    // name, and with DOCTOR REVERSE BILLING the doctor's patient type
    // ("Referred" when it has none); not found empties the name; blank sets
    // DoctorID to 0. Answers whether a doctor was found.
    bool EnterDoctorCode(const QString& code);
    // A prefix chosen: Sex from the prefix list, empty for an unknown prefix.
    void EnterPrefix(const QString& prefix);
    // "Sample Taken From" confirmed: apostrophes become grave accents. With
    // CENTRE LINKED SAMPLEBY it names a centre (blank is "LAB"): a known one
    // becomes the visit's centre, in capitals, and the numbers are proposed
    // again; an unknown one empties the field. Answers whether the field
    // names a centre that way.
    bool EnterSampleBy(const QString& value);

    // --- Numbers (Add mode only; proposals, the save draws its own) ---
    // RegNo, Centre No and (with USE AUTO CR NO) CR No of the entry's date
    // and centre. A centre not in the list shows "CounterType not found" and
    // leaves Centre No empty; a database error is shown.
    void ProposeNumbers();
    // The tests the outsourcing screen sends to laboratory `labId`: that
    // laboratory's rows not among them leave, new ones are added, priced at
    // the visit's own rates (LookupTestRate) with the laboratory's rate as
    // cost; other rows stay as they are; the grid is validated again.
    // Nothing is stored before the save. Throws DbError.
    void ApplyOutsourcing(qint64 labId, const std::vector<OutsourcedTest>& tests);

    // --- The test grid ---
    // Enter on a "Test Code" cell of rows[row] (row == rows.size() adds a
    // row): a code already in another row is refused, apostrophes removed,
    // then the code priced by LookupTestRate for the visit's centre and
    // doctor (APPLY DOCTOR RATE LIST). Throws DbError.
    CodeEntry EnterTestCode(size_t row, const QString& code);
    // Numbers the rows, turns report days into delivery dates and totals the
    // rates (ValidateGrid on the entry's rows and date).
    GridTotal ValidateGrid();
    // The doctor's cut: for every row with a test, rate x the doctor's
    // percentage for the test's class (DoctorCategory) / 100; a test without
    // a class, or a doctor without that class, adds 0. Unrounded. Throws
    // DbError.
    Money CalcDrCut() const;

    // --- Checks and save ---
    // The checks of an entry, first failure wins, in this order: mode set;
    // RegNo and Centre No not used by another visit of the date (Edit mode:
    // in Add mode the save draws new ones); date valid; Centre No and RegNo
    // filled (Edit mode); CR No filled unless the save draws one; a known
    // doctor with DOCTOR
    // CODE ESSENTIAL; centre, booking type and prefix in their lists;
    // centre and patient filled; SampleBy with SAMPLEBY REQUIRED; a data row
    // without a test refused; with BOOKING ALERT a visit above the
    // "BookingAlert" amount needs a mobile number (field "Mob": the screen
    // opens the address dialog; Save shows it with the caption " Alert
    // Infromation ?"). Throws DbError.
    std::optional<FieldProblem> ValidSave() const;

    // Saves the entry in one transaction (see the file's head). A grid
    // without tests is refused ("you must fill atleast one test entry Or
    // leave one extra Row ", field "Grd_Booking"); a ValidSave problem is
    // shown, followed by "Please check your entries ". In Edit mode a lock
    // found inside the transaction refuses the save. When saved: lastSaved()
    // holds the numbers stored, and the entry is cleared for a new visit
    // (Add mode, date kept) without reading the database: call
    // ProposeNumbers() to show the next visit's numbers.
    SaveResult Save();

    // --- Opening a stored visit (each on the entry's date unless stated) ---
    // Enter in "Lab Reg. No :": asks " Entry found are you sure to modify ".
    OpenOutcome OpenByRegNo(qint64 regNo);
    // A scanned tube's sample id (SampleIds.h): its visit, on any day.
    OpenOutcome OpenBySampleNo(const QString& sampleNo);
    // Enter in "Centre No" (entry's centre): asks nothing.
    OpenOutcome OpenByCentreNo(qint64 centreNo);
    // Enter in "Record No" (entry's centre): asks " Entry Found Are you sure to modify ".
    OpenOutcome OpenByRecordNo(const QString& careOf);
    // A visit picked from a list (Search, F1 in "Dated:", F3): asks nothing.
    OpenOutcome OpenById(qint64 bookingId);
    // Called by other screens with a visit's id: opens it as Enter in
    // "Lab Reg. No :" does (question included); an id of 0 does nothing.
    OpenOutcome GetBooking(qint64 bookingId);
    // "Find &CR": copies the patient, doctor and sample fields of the latest
    // visit with that CR No into the new entry (Add mode stays; tests,
    // centre and numbers untouched). Answers whether one was found.
    bool FindReturningPatient(qint64 crNo);

    // Lists for the search window.
    // "Searc&h": the day's visits ("Today Bookings ").
    BrowseQuery DayList(bool careOfActive) const;
    // F3 in a filled field: visits of [from, to] whose `field` (a Booking
    // column) is like the typed text; nothing for an unknown field.
    std::optional<BrowseQuery> FilterList(const QString& field, const QString& typed,
                                          const QDate& from, const QDate& to) const;

    // --- Deletion ---
    // Deletes the opened visit through the one visit-delete rule
    // (VisitDeletion.h): refused for a user other than "Admin" with USER
    // CONTROLLING ("Only Admin Can Delete Entries "), while a live receipt,
    // a bill or a doctor's settlement exists, and under the printed-test
    // lock; asks "Delete/Remove This Entry". The visit and the rows that
    // hang off it go in one transaction with the "D:-" Log row; Work,
    // receipts and bills stay; no counter goes back. When deleted the entry
    // is cleared as after a save.
    SaveResult Delete();

private:
    std::optional<FieldProblem> Write(Transaction& tx);
    std::optional<FieldProblem> Remove(Transaction& tx);
    // Why the opened visit may not be deleted (a live receipt, a bill).
    std::optional<FieldProblem> DeleteRefusal() const;
    // The entry as the audit trail records it.
    AuditVisit AuditOf(qint64 bookingId, qint64 regNo) const;
    // Appends the audit lines of the committed save or deletion to the file.
    void AppendAudit();
    OpenOutcome Load(qint64 bookingId, bool reloadTimes);
    QDate Today() const { return Now().date(); }

    Database& m_db;
    const Session& m_session;
    std::function<QDateTime()> m_now;
    QString m_auditRoot;
    QString m_auditKeyHome;
    AuditResult m_audit; // of the save or deletion under way
    BookingMode m_mode = BookingMode::None;
    qint64 m_loadedId = 0;
    VisitLocks m_locks;
    BookingEntry m_entry;
    SavedVisit m_saved;
    SavedVisit m_pending; // written by the save under way, kept once committed
    bool m_webNotice = false;
    QString m_firstPrefix;
};

} // namespace zemlo::frontdesk
