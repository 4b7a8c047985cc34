// A stored visit opened again: every way of opening it, the locks that hold
// on each, an Edit save that keeps what other screens stored, and deletion.
#include "BookingLab.h"

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Fixture over the shared lab harness; its helpers write rows straight into the database so a test
// can stage locks, results and receipts before opening a visit.
class BookingOpen : public BookingLab
{
protected:
    // A visit of CBC, LFT and PRO at centre C01 with Record No "R-9"; CBC
    // has results and is printed, every test has result lines (GLU and URI
    // through the profile).
    qint64 StoredVisit()
    {
        // Empty braces leave the visit date to Book's default; the centre is C01 because each
        // opening way is tried from a booking set to C01.
        const qint64 id =
            Book({QStringLiteral("CBC"), QStringLiteral("LFT"), QStringLiteral("PRO")}, {},
                 QStringLiteral("C01"));
        // Record No is kept in CareOf; the "Record No" way in kWays looks up this very value.
        db().Execute(QStringLiteral("UPDATE Booking SET CareOf = 'R-9' WHERE BookingID = ?"), {id});
        // Only CBC is marked as having results and printed, which is what sets the printed lock in
        // the lock test.
        db().Execute(QStringLiteral("UPDATE BookingItem SET IsOk = 1, IsPrinted = 1 WHERE "
                                    "BookingID = ? AND TestID = ?"),
                     {id, kCbc});
        // GLU and URI have no booking rows of their own; they get result lines as members of PRO,
        // so the edit tests can watch profile results stay or go.
        for (qint64 test : {kCbc, kLft, kGlu, kUri})
            db().Execute(QStringLiteral("INSERT INTO TestResult (BookingID, TestID, ItemOrder, "
                                        "TestValue) VALUES (?, ?, 1, '5')"),
                         {id, test});
        // A diagnosis row and an outsource row give the deletion test two more tables that must
        // end up empty.
        db().Execute(QStringLiteral("INSERT INTO PatientDiagnose (BookingID, DiagnoseCode) "
                                    "VALUES (?, 'D1')"),
                     {id});
        db().Execute(QStringLiteral("INSERT INTO Outsource (OutsourceLabID, BookingID, IsBooked) "
                                    "VALUES (2, ?, 1)"),
                     {id});
        return id;
    }

    // Adds receipt number 1 for 100; callers clear Receipt first, so the visit holds at most this
    // one receipt.
    void AddReceipt(qint64 id, bool cancelled)
    {
        db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptNo, paid, IsCancel) "
                                    "VALUES (?, 1, 100, ?)"),
                     {id, cancelled ? 1 : 0});
    }

    // Test ids that have result lines, as text in TestID order, so they compare directly with a
    // QStringList.
    QStringList Results(qint64 id)
    {
        QStringList tests;
        for (const QStringList& r :
             Rows(QStringLiteral("SELECT TestID FROM TestResult WHERE BookingID = ? ORDER BY "
                                 "TestID"),
                  {id}))
            tests << r.front();
        return tests;
    }
};

// One way of opening a visit, on a booking whose date and centre are the
// visit's.
struct OpenWay
{
    const char* name;
    // Each way is given the booking to open, the visit's id and its saved snapshot, and uses only
    // the part it needs.
    std::function<OpenOutcome(Booking&, qint64 id, const SavedVisit& v)> open;
    bool asks; // "are you sure to modify" before opening
};

// Ways marked true must raise exactly one prompter message before opening; Centre No and a list
// open without one.
const OpenWay kWays[] = {
    {"Lab Reg. No", [](Booking& b, qint64, const SavedVisit& v) { return b.OpenByRegNo(v.regNo); },
     true},
    {"Centre No",
     [](Booking& b, qint64, const SavedVisit& v) { return b.OpenByCentreNo(v.bookingCode); },
     false},
    {"Record No", [](Booking& b, qint64, const SavedVisit&) { return b.OpenByRecordNo("R-9"); },
     true},
    {"a scanned tube",
     [](Booking& b, qint64, const SavedVisit& v) {
         // With no sample in the snapshot a fixed number is tried, as in the not-found test;
         // otherwise a leading space is added, so the lookup has to tolerate it.
         return b.OpenBySampleNo(v.samples.empty() ? QStringLiteral("261213007701")
                                                   : QLatin1Char(' ') + v.samples[0].sampleNo);
     },
     true},
    {"a list", [](Booking& b, qint64 id, const SavedVisit&) { return b.OpenById(id); }, false},
    {"another screen", [](Booking& b, qint64 id, const SavedVisit&) { return b.GetBooking(id); },
     true},
};

struct LockCase
{
    const char* name;
    const char* user;
    int receipt; // -1 none, 0 live, 1 cancelled
    // Expected result from every way; ReceiptLocked means the visit was not loaded at all.
    OpenOutcome outcome;
    bool printedLock;
};

TEST_P(BookingOpen, LocksHoldTheSameOnEveryWayOfOpening)
{
    // Only the exact user code "Admin" lifts the printed lock, so "admin" is held like a clerk; a
    // live receipt refuses the open outright, while a cancelled one does not count.
    const LockCase cases[] = {
        {"printed, clerk", "Clerk", -1, OpenOutcome::Opened, true},
        {"printed, admin in small letters", "admin", -1, OpenOutcome::Opened, true},
        {"printed, Admin", "Admin", -1, OpenOutcome::Opened, false},
        {"live receipt", "Admin", 0, OpenOutcome::ReceiptLocked, false},
        {"cancelled receipt", "Admin", 1, OpenOutcome::Opened, false},
    };
    // With RECEIPT CONTROLLING set a live receipt locks the visit; the edit test below runs
    // without it and may change a visit that has a receipt.
    session().Settings.Set(QStringLiteral("RECEIPT CONTROLLING"), 1);
    const qint64 id = StoredVisit();
    // Snapshot of the stored visit's numbers and samples, taken once and shared by every case and
    // way.
    const SavedVisit visit = last();
    for (const LockCase& c : cases) {
        // Receipts are cleared per case so only this case's receipt, if any, is present.
        db().Execute(QStringLiteral("DELETE FROM Receipt"));
        if (c.receipt >= 0)
            AddReceipt(id, c.receipt == 1);
        session().UserCode = QLatin1String(c.user);
        for (const OpenWay& way : kWays) {
            const std::string what = std::string(c.name) + " by " + way.name;
            // A fresh booking for each way, set to the visit's centre, so one way's loaded state
            // cannot carry into the next.
            auto b = NewBooking();
            b->entry().centreCode = QStringLiteral("C01");
            // Clearing first makes the message count below measure only this open; before is the
            // state a refused save must leave.
            prompter().clear();
            const Table before = VisitState();
            EXPECT_EQ(way.open(*b, id, visit), c.outcome) << what;
            // A receipt-locked open leaves the form in Add with an empty patient and shows the
            // receipt message.
            if (c.outcome == OpenOutcome::ReceiptLocked) {
                EXPECT_EQ(b->mode(), BookingMode::Add) << what;
                EXPECT_TRUE(b->entry().patient.isEmpty()) << what;
                EXPECT_TRUE(prompter().texts().contains(kReceiptLockMessage)) << what;
                continue;
            }
            ASSERT_EQ(b->mode(), BookingMode::Edit) << what;
            // One message when the way asks the modify question, none otherwise; the prompter's
            // default answer lets the open go ahead.
            EXPECT_EQ(prompter().messages().size(), way.asks ? 1u : 0u) << what;
            EXPECT_EQ(b->loadedId(), id) << what;
            // Three rows, CBC, LFT and PRO: the profile's members do not appear as rows of their
            // own.
            EXPECT_EQ(b->entry().rows.size(), 3u) << what;
            EXPECT_EQ(b->locks().printed, c.printedLock) << what;
            if (c.printedLock) {
                prompter().clear();
                // The printed lock, still held, refuses the save with that message alone and
                // writes nothing.
                EXPECT_FALSE(b->Save().saved) << what;
                EXPECT_EQ(prompter().texts(), QStringList{kPrintedLockMessage}) << what;
                EXPECT_EQ(VisitState(), before) << what;
            }
        }
    }
}

// What happened after the visit was opened counts: the locks are checked
// again inside the save.
TEST_P(BookingOpen, ALockMadeMeanwhileRefusesTheSave)
{
    // RECEIPT CONTROLLING arms the receipt lock and a clerk user arms the printed lock, so either
    // change made below locks the visit.
    session().Settings.Set(QStringLiteral("RECEIPT CONTROLLING"), 1);
    session().UserCode = QStringLiteral("Clerk");
    const qint64 id = Book({QStringLiteral("CBC")});
    const struct
    {
        const char* name;
        const char* sql;
        QString message;
    } cases[] = {
        {"printed meanwhile", "UPDATE BookingItem SET IsPrinted = 1 WHERE BookingID = ?",
         kPrintedLockMessage},
        {"receipt meanwhile",
         "INSERT INTO Receipt (BookingID, ReceiptNo, paid, IsCancel) VALUES (?, 1, 10, 0)",
         kReceiptLockMessage},
    };
    for (const auto& c : cases) {
        // Both lock sources are reset each round so only the case's own statement is in force at
        // the save.
        db().Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 0"));
        db().Execute(QStringLiteral("DELETE FROM Receipt"));
        auto b = NewBooking();
        ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened) << c.name;
        b->entry().patient = QStringLiteral("CHANGED");
        // The lock is made after the open succeeded, so only the check inside Save can catch it.
        db().Execute(QLatin1String(c.sql), {id});
        const Table before = VisitState();
        prompter().clear();
        EXPECT_FALSE(b->Save().saved) << c.name;
        EXPECT_TRUE(prompter().texts().contains(c.message)) << c.name;
        EXPECT_EQ(VisitState(), before) << c.name;
        // After the refusal the typed change is still in the entry.
        EXPECT_EQ(b->entry().patient, QStringLiteral("CHANGED")) << c.name << ": entry kept";
    }
}

TEST_P(BookingOpen, FindingNothingKeepsTheNewEntry)
{
    StoredVisit();
    // Id 9999 and the numbers 77 match no visit, the LAB centre misses Record No R-9 at C01, and
    // the empty snapshot sends the tube way to its fixed number, so every way finds nothing.
    for (const OpenWay& way : kWays) {
        auto b = NewBooking();
        b->entry().patient = QStringLiteral("TYPED");
        b->entry().regNo = 77;
        SavedVisit none;
        none.regNo = 77;
        none.bookingCode = 77;
        b->entry().centreCode = QStringLiteral("LAB"); // Record No "R-9" is at C01
        EXPECT_EQ(way.open(*b, 9999, none), OpenOutcome::NotFound) << way.name;
        // Not found leaves the form in Add with the typed number and patient untouched.
        EXPECT_EQ(b->mode(), BookingMode::Add) << way.name;
        EXPECT_EQ(b->entry().regNo, 77) << way.name;
        EXPECT_EQ(b->entry().patient, QStringLiteral("TYPED")) << way.name;
    }
    // Declining the question changes nothing either.
    auto b = NewBooking();
    b->entry().patient = QStringLiteral("TYPED");
    // Cancel answers the modify question that OpenByRegNo asks, giving Declined with the entry
    // unchanged.
    prompter().answerNext(Answer::Cancel);
    EXPECT_EQ(b->OpenByRegNo(last().regNo), OpenOutcome::Declined);
    EXPECT_EQ(b->mode(), BookingMode::Add);
    EXPECT_EQ(b->entry().patient, QStringLiteral("TYPED"));
}

// An Edit keeps what the booking screen does not own, the result and print
// marks of the tests kept, and the results of a profile's members while
// the profile is booked.
TEST_P(BookingOpen, AnEditKeepsWhatOtherScreensStored)
{
    const qint64 id = StoredVisit();
    // Columns written by other screens get values here; the snapshot taken next also holds RegNo
    // and BookingCode, which the edit must keep.
    db().Execute(QStringLiteral("UPDATE Booking SET AddtoReg = 'YES', DrAccView = 0, "
                                "WebReportNo = 'W-1', Times = ? WHERE BookingID = ?"),
                 {QDateTime(QDate(2026, 12, 13), QTime(8, 15)), id});
    const Table kept = Rows(QStringLiteral("SELECT AddtoReg, DrAccView, WebReportNo, Times, RegNo, "
                                           "BookingCode FROM Booking WHERE BookingID = ?"),
                            {id});
    // Web reporting is on, yet the existing W-1 must survive: a number is made only when there is
    // none.
    session().Settings.Set(QStringLiteral("WEB REPORTING"), 1);
    // Without RECEIPT CONTROLLING a visit with a receipt may be changed; the
    // receipt stays (money is removed only by its own command).
    AddReceipt(id, false);

    auto b = NewBooking();
    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    b->entry().patient = QStringLiteral("RAVI K.");
    // LFT removed; GLU cannot join the profile that holds it.
    b->entry().rows.erase(b->entry().rows.begin() + 1);
    // After the erase, index 2 is a new row; GLU is refused there as InProfile because PRO already
    // holds it, so it is not added.
    ASSERT_EQ(b->EnterTestCode(2, QStringLiteral("GLU")), CodeEntry::InProfile);
    // On failure the prompter's texts are printed, joined by "|".
    ASSERT_TRUE(b->Save().saved) << prompter().texts().join('|').toStdString();

    EXPECT_EQ(Rows(QStringLiteral("SELECT AddtoReg, DrAccView, WebReportNo, Times, RegNo, "
                                  "BookingCode FROM Booking WHERE BookingID = ?"),
                   {id}),
              kept);
    EXPECT_EQ(One(QStringLiteral("SELECT Patient FROM Booking WHERE BookingID = ?"), {id}),
              QStringLiteral("RAVI K."));
    // PRO moves up to ItemOrder 2; CBC keeps its result and print marks, PRO keeps its zero marks.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemOrder, TestCode, IsOk, IsPrinted FROM BookingItem "
                                  "WHERE BookingID = ? ORDER BY ItemOrder"),
                   {id}),
              (Table{{"1", "CBC", "1", "1"}, {"2", "PRO", "0", "0"}}));
    // LFT's results went; GLU's and URI's stay with their profile.
    EXPECT_EQ(Results(id), (QStringList{"101", "103", "104"}));
    // PatientTest holds the booked codes as a comma list in row order.
    EXPECT_EQ(One(QStringLiteral("SELECT Tests FROM PatientTest WHERE BookingID = ?"), {id}),
              QStringLiteral("CBC,PRO"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE BookingID = ?"), {id}),
              QStringLiteral("1"));

    // The profile replaced by GLU alone: its members' results go, unless
    // booked alone.
    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    // Row 1 is now PRO; typing GLU there replaces the profile with a priced single test.
    ASSERT_EQ(b->EnterTestCode(1, QStringLiteral("GLU")), CodeEntry::Priced);
    ASSERT_TRUE(b->Save().saved);
    // URI's result goes with the profile; GLU's stays because GLU is now booked alone.
    EXPECT_EQ(Results(id), (QStringList{"101", "103"}));
    // Exactly one Work row remains for the visit after both saves.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Work WHERE BookingID = ?"), {id}),
              (Table{{"1"}}));
}

// A visit's total never falls below what its live receipts took: the
// balance would turn negative. A cancelled receipt takes nothing.
TEST_P(BookingOpen, AnEditBelowWhatWasPaidIsRefused)
{
    const qint64 id = Book({QStringLiteral("CBC"), QStringLiteral("LFT")}); // 350
    // The live receipt took 200 paid plus 50 discount = 250; the cancelled receipt's 900 is left
    // out.
    db().Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptNo, paid, DiscountAmount, "
                                "IsCancel) VALUES (?, 1, 200, 50, 0), (?, 2, 900, 0, 1)"),
                 {id, id});
    const Table before = VisitState();
    auto b = NewBooking();
    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    // Dropping LFT leaves 100, below 250, so the save is refused with a problem on the grid field
    // that states both amounts to two decimals.
    b->entry().rows.erase(b->entry().rows.begin() + 1); // 100 left
    prompter().clear();
    const SaveResult r = b->Save();
    EXPECT_FALSE(r.saved);
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(r.problem->field, QStringLiteral("Grd_Booking"));
    EXPECT_EQ(r.problem->message,
              QStringLiteral("The receipts of this visit already come to 250.00 (paid and "
                             "discount); its total cannot be 100.00.\nCancel or adjust the "
                             "receipt first."));
    EXPECT_EQ(VisitState(), before);
    EXPECT_EQ(b->mode(), BookingMode::Edit) << "the entry is kept";

    // Down to exactly what was taken is allowed.
    b->entry().rows[0].rate = QStringLiteral("250");
    ASSERT_TRUE(b->Save().saved) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT Balance FROM rptPatientLedger WHERE BookingID = ?"), {id}),
              QStringLiteral("0"));
}

TEST_P(BookingOpen, AWebReportNumberIsMadeOnlyWhenThereIsNone)
{
    session().Settings.Set(QStringLiteral("WEB REPORTING"), 1);
    // One web reporting row gives the lab code ZP and the date format DDMMYY.
    db().Execute(QStringLiteral("INSERT INTO WebReportingDetails (LabCode, FormatNo) VALUES "
                                "('ZP', 'DDMMYY')"));
    const qint64 id = Book({QStringLiteral("CBC")});
    // The number is the lab code, the visit date in the DDMMYY format and a running number
    // starting at 1.
    EXPECT_EQ(One(QStringLiteral("SELECT WebReportNo FROM Booking WHERE BookingID = ?"), {id}),
              QStringLiteral("ZP-131226-1"));
    // Blanking the number and saving again must rebuild the same number rather than leave it
    // empty.
    db().Execute(QStringLiteral("UPDATE Booking SET WebReportNo = '' WHERE BookingID = ?"), {id});
    auto b = NewBooking();
    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    ASSERT_TRUE(b->Save().saved);
    EXPECT_EQ(One(QStringLiteral("SELECT WebReportNo FROM Booking WHERE BookingID = ?"), {id}),
              QStringLiteral("ZP-131226-1"));
}

TEST_P(BookingOpen, AnEditFailingAnywhereLeavesTheVisitAsItWas)
{
    const qint64 id = StoredVisit();
    // USER TRACKING is on and every item is printed, so the edit of a printed visit is written to
    // Log.
    session().Settings.Set(QStringLiteral("USER TRACKING"), 1);
    db().Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 1"));
    const Table before = VisitState();
    auto b = NewBooking();
    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    b->entry().patient = QStringLiteral("CHANGED");
    b->entry().rows.erase(b->entry().rows.begin() + 1);
    // The helper runs the save with each statement in turn made to fail and calls the check with
    // that statement's number; every failed run must leave the visit, and the Edit mode, as they
    // were.
    const int statements = FailEachStatementInTurn(
        db(), [&] { return b->Save().saved; },
        [&](int n) {
            EXPECT_EQ(VisitState(), before) << "statement " << n;
            EXPECT_EQ(b->mode(), BookingMode::Edit) << "statement " << n;
        });
    // More than eight statements were failed in turn, so the check covered a save of many steps.
    EXPECT_GT(statements, 8);
    // By the end the save went through: LFT's result is gone while the profile members' results
    // remain.
    EXPECT_EQ(Results(id), (QStringList{"101", "103", "104"}));
    // The change of a printed visit is in the log, written by the save,
    // and in the audit file once committed.
    const Table log = Rows(QStringLiteral("SELECT LogUser, Tracking FROM Log WHERE BookingID = ? "
                                          "ORDER BY LogID"),
                           {id});
    // Only two log rows after all the failed runs, so no failed save left a log row: an O:- line,
    // then the M :- line with the new patient name, matched by two audit file lines.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0][1].startsWith(QStringLiteral("O:-"))) << log[0][1].toStdString();
    EXPECT_TRUE(log[1][1].startsWith(QStringLiteral("M :- CHANGED"))) << log[1][1].toStdString();
    EXPECT_EQ(AuditFileLines().size(), 2);
}

TEST_P(BookingOpen, AnEditOfAVisitGoneMeanwhileIsRefused)
{
    const qint64 id = Book({QStringLiteral("CBC")});
    auto b = NewBooking();
    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    // The visit is removed behind the open booking; Save must notice, change nothing and show a
    // critical message.
    db().Execute(QStringLiteral("DELETE FROM Booking WHERE BookingID = ?"), {id});
    const Table before = VisitState();
    EXPECT_FALSE(b->Save().saved);
    EXPECT_EQ(VisitState(), before);
    EXPECT_EQ(prompter().messages().back().icon, MessageIcon::Critical);
}

// The registration number is unique on its day across every centre.
TEST_P(BookingOpen, AnEditCannotTakeAnotherVisitsNumber)
{
    // The other visit is at C01 and this one at the default centre, yet taking its registration
    // number is still refused.
    Book({QStringLiteral("CBC")}, {}, QStringLiteral("C01"));
    const SavedVisit other = last();
    const qint64 id = Book({QStringLiteral("CBC")});
    auto b = NewBooking();
    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    b->entry().regNo = other.regNo;
    const Table before = VisitState();
    prompter().clear();
    const SaveResult r = b->Save();
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(prompter().texts().value(0), QStringLiteral("Entry Already Exist At This Reg No"));
    EXPECT_EQ(VisitState(), before);
}

// --- Deletion ---

TEST_P(BookingOpen, DeletionRemovesTheVisitButNotItsMoneyOrWork)
{
    // message is the first prompter text expected on a refusal; for the unconfirmed case it is the
    // confirmation question itself.
    struct Case
    {
        const char* name;
        const char* user;
        bool userControlling;
        int receipt; // -1 none, 0 live, 1 cancelled
        bool bill;
        Answer confirm;
        QString message; // empty when deleted
    };
    // A live receipt or a bill refuses deletion, the bill even beside a cancelled receipt; with
    // USER CONTROLLING on only the exact user code "Admin" may delete.
    const Case cases[] = {
        {"live receipt", "Admin", false, 0, false, Answer::Ok, kDeleteReceiptMessage},
        {"bill", "Admin", false, 1, true, Answer::Ok, kDeleteBillMessage},
        {"not confirmed", "Admin", false, -1, false, Answer::Cancel,
         QStringLiteral("Delete/Remove This Entry")},
        {"admin in small letters", "admin", true, -1, false, Answer::Ok,
         QStringLiteral("Only Admin Can Delete Entries ")},
        {"cancelled receipt", "Admin", true, 1, false, Answer::Ok, QString()},
    };
    for (const Case& c : cases) {
        // Each case builds its own visit as Admin, then switches to the case's user before
        // opening.
        session().UserCode = QStringLiteral("Admin");
        const qint64 id = StoredVisit();
        db().Execute(QStringLiteral("DELETE FROM Receipt"));
        db().Execute(QStringLiteral("DELETE FROM Bill"));
        if (c.receipt >= 0)
            AddReceipt(id, c.receipt == 1);
        if (c.bill)
            db().Execute(QStringLiteral("INSERT INTO Bill (BookingID, BillNo) VALUES (?, 'B1')"),
                         {id});
        session().UserCode = QLatin1String(c.user);
        session().Settings.Set(QStringLiteral("USER CONTROLLING"), c.userControlling ? 1 : 0);
        auto b = NewBooking();
        ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened) << c.name;
        const Table before = VisitState();
        prompter().clear();
        prompter().answerNext(c.confirm);
        const SaveResult r = b->Delete();
        // A refusal shows the case's message first and leaves every table as it was.
        if (!c.message.isEmpty()) {
            EXPECT_FALSE(r.saved) << c.name;
            EXPECT_EQ(prompter().texts().value(0), c.message) << c.name;
            EXPECT_EQ(VisitState(), before) << c.name << ": nothing deleted, nothing logged";
            continue;
        }
        ASSERT_TRUE(r.saved) << c.name << prompter().texts().join('|').toStdString();
        EXPECT_EQ(b->mode(), BookingMode::Add);
        // The visit and its items, results, test list, diagnosis and outsource rows are gone.
        for (const char* table : {"Booking", "BookingItem", "TestResult", "PatientTest",
                                  "PatientDiagnose", "Outsource"})
            EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BookingID = ?")
                              .arg(QLatin1String(table)),
                          {id}),
                      QStringLiteral("0"))
                << table;
        // Work and the cancelled receipt each keep their one row.
        for (const char* table : {"Work", "Receipt"})
            EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BookingID = ?")
                              .arg(QLatin1String(table)),
                          {id}),
                      QStringLiteral("1"))
                << table;
        // One D:- log row by Admin carries the patient, doctor, centre and the 850.00 total, with
        // the booked codes in TestList.
        EXPECT_EQ(Rows(QStringLiteral("SELECT LogUser, Tracking, TestList FROM Log WHERE "
                                      "BookingID = ?"),
                       {id}),
                  (Table{{"Admin", "D:-RAVI KUMAR - M - 0 - DR. SEN - C01 - Rs. 850.00",
                          "CBC,LFT,PRO"}}));
        // Earlier cases deleted nothing, so exactly one audit line marked -D- exists.
        EXPECT_EQ(AuditFileLines().filter(QStringLiteral("-D-")).size(), 1);
    }
}

TEST_P(BookingOpen, ADeletionFailingAnywhereLeavesTheVisit)
{
    const qint64 id = StoredVisit();
    const Table before = VisitState();
    auto b = NewBooking();
    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    const int statements = FailEachStatementInTurn(
        db(),
        [&] {
            // Delete asks for confirmation on every attempt, so Ok is queued before each run.
            prompter().answerNext(Answer::Ok);
            return b->Delete().saved;
        },
        [&](int n) { EXPECT_EQ(VisitState(), before) << "statement " << n; });
    // More than five statements were failed in turn; the visit is gone afterwards, so the final
    // run of the deletion went through.
    EXPECT_GT(statements, 5);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM Booking WHERE BookingID = ?"), {id}),
              QStringLiteral("0"));
}

TEST_P(BookingOpen, AReturningPatientBringsParticularsNotTests)
{
    // Two visits at C01 under different names; the update below gives both the first visit's CR
    // number.
    Book({QStringLiteral("CBC")}, QDate(2026, 3, 1), QStringLiteral("C01"),
         QStringLiteral("OLD NAME"));
    const qint64 cr = last().crNo;
    Book({QStringLiteral("LFT")}, QDate(2026, 6, 1), QStringLiteral("C01"),
         QStringLiteral("NEW NAME"));
    db().Execute(QStringLiteral("UPDATE Booking SET CRNo = ?"), {cr});
    auto b = NewBooking();
    // The particulars come from the later visit (NEW NAME and its doctor), while the centre stays
    // the new booking's LAB and no test rows are copied; CR number 1 finds nothing.
    ASSERT_TRUE(b->FindReturningPatient(cr));
    EXPECT_EQ(b->mode(), BookingMode::Add);
    EXPECT_EQ(b->entry().patient, QStringLiteral("NEW NAME"));
    EXPECT_EQ(b->entry().doctorId, kDoctor);
    EXPECT_EQ(b->entry().centreCode, QStringLiteral("LAB"));
    EXPECT_TRUE(b->entry().rows.empty());
    EXPECT_FALSE(b->FindReturningPatient(1));
}

// F3 in a filled field lists the visits whose field is like the typed
// text, a "*" standing for anything, in any letter case, on either engine.
TEST_P(BookingOpen, F3FindsVisitsByATypedPatternInAnyCase)
{
    const QDate day(2026, 6, 1);
    for (const char* name : {"Ravi Kumar", "RAVINDRA SINGH", "Mohan Ravi", "Sita Devi"})
        Book({QStringLiteral("CBC")}, day, QStringLiteral("C01"), QLatin1String(name));
    auto b = NewBooking();
    // A trailing star anchors the start, so "Devi*" misses "Sita Devi"; a plain word or a leading
    // star matches anywhere, and letter case is ignored.
    const struct
    {
        const char* typed;
        QStringList found;
    } cases[] = {
        {"Ravi*", {"Ravi Kumar", "RAVINDRA SINGH"}},
        {"ravi", {"Ravi Kumar", "RAVINDRA SINGH", "Mohan Ravi"}},
        {"*ravi", {"Ravi Kumar", "RAVINDRA SINGH", "Mohan Ravi"}},
        {"r*singh", {"RAVINDRA SINGH"}},
        {"Devi*", {}},
    };
    for (const auto& c : cases) {
        const std::optional<BrowseQuery> list =
            b->FilterList(QStringLiteral("Patient"), QLatin1String(c.typed), day, day);
        ASSERT_TRUE(list);
        QStringList found;
        // Column 3 of each listed row is the patient name; the expected lists follow booking
        // order, so the query's order is checked too.
        for (const QVariantList& row : db().Rows(list->sql, list->params))
            found << row.value(3).toString();
        EXPECT_EQ(found, c.found) << c.typed;
    }
}

} // namespace

// gtest runs TEST_P cases only through an instantiation of the fixture, which this macro is placed
// to provide.
ZEMLO_LAB_TEST(BookingOpen);
