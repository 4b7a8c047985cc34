// Saving a visit: its numbers drawn inside the save on both engines, what a
// save writes, one transaction whatever fails, and an Edit that keeps what
// other screens stored.
#include "BookingLab.h"
#include "Counters.h"
#include "RecordWriter.h"
#include "VisitNumbers.h"

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

class BookingSave : public BookingLab
{
};

// --- Numbers ---

TEST_P(BookingSave, RegNoFollowsTheRegTypeAcrossCentres)
{
    struct Visit
    {
        QDate day;
        const char* centre;
        qint64 regNo;
    };
    struct Case
    {
        const char* regType;
        std::vector<Visit> visits;
    };
    const QDate today(2026, 12, 13);
    const Case cases[] = {
        // Per day, whatever the centre; a new day starts again.
        {"D",
         {{today, "LAB", 1}, {today, "C01", 2}, {today.addDays(-1), "LAB", 1}, {today, "LAB", 3}}},
        // Per current month: a back-dated visit of last month continues it.
        {"M", {{today, "LAB", 1}, {QDate(2026, 11, 20), "C01", 2}, {today, "LAB", 2}}},
        // Per current year.
        {"Y", {{QDate(2026, 1, 5), "LAB", 1}, {today, "C01", 2}}},
    };
    // Each case empties Booking first, so its numbers start again at 1, and writes its RegType
    // into MasterSetting before the first visit is booked under it.
    for (const Case& c : cases) {
        db().Execute(QStringLiteral("DELETE FROM Booking"));
        db().Execute(QStringLiteral("UPDATE MasterSetting SET RegType = ?"),
                     {QLatin1String(c.regType)});
        for (const Visit& v : c.visits) {
            // Book returns 0 when the save does not go through, and the prompter's texts are
            // printed so that a refused save shows its reason.
            ASSERT_NE(Book({QStringLiteral("CBC")}, v.day, QLatin1String(v.centre)), 0)
                << prompter().texts().join('|').toStdString();
            // In the D case the visit of 12 December starts again at 1, and the next visit of
            // today gets 3 because two visits of today already hold 1 and 2. In the M case the 20
            // November visit takes 2, yet the next December visit also gets 2, so a back-dated
            // visit does not advance the current month's count.
            EXPECT_EQ(last().regNo, v.regNo) << c.regType << " " << v.day.toString().toStdString();
        }
    }
}

TEST_P(BookingSave, CentreNoFollowsTheCentreCounter)
{
    // A centre's counter setup and the centre numbers that three visits booked at C01 must get
    // under it.
    struct Case
    {
        const char* counterType;
        int counterStart;
        bool setCentreCounter;
        std::vector<qint64> numbers; // of three visits: today, today, two days back
    };
    // M from 500 with the setting on gives 500 and 501, and the visit of 11 December, still in
    // December, gives 502. A start of 0 still begins at 1. With the setting off, the 500 is
    // ignored. D from 500 starts again at 500 on the earlier day.
    const Case cases[] = {
        {"M", 500, true, {500, 501, 502}}, {"M", 0, true, {1, 2, 3}}, {"M", 500, false, {1, 2, 3}},
        {"D", 500, true, {500, 501, 500}}, {"Y", 7, true, {7, 8, 9}},
    };
    const QDate today(2026, 12, 13);
    for (const Case& c : cases) {
        db().Execute(QStringLiteral("DELETE FROM Booking"));
        // Only C01's counter changes; LAB keeps the one it has.
        db().Execute(QStringLiteral("UPDATE Centre SET CounterType = ?, CounterStart = ? WHERE "
                                    "CentreCode = 'C01'"),
                     {QLatin1String(c.counterType), c.counterStart});
        // SET CENTRE COUNTER decides whether CounterStart is used at all: with it off, a start of
        // 500 still yields 1, 2, 3.
        session().Settings.Set(QStringLiteral("SET CENTRE COUNTER"), c.setCentreCounter ? 1 : 0);
        // Another centre's visits never count.
        Book({QStringLiteral("CBC")}, today, QStringLiteral("LAB"));
        const QDate days[] = {today, today, today.addDays(-2)};
        for (int i = 0; i < 3; ++i) {
            // The centre is typed in lower case; the centreCode expected just after shows it
            // stored as C01.
            ASSERT_NE(Book({QStringLiteral("CBC")}, days[i], QStringLiteral("c01")), 0);
            EXPECT_EQ(last().bookingCode, c.numbers[static_cast<size_t>(i)])
                << c.counterType << c.counterStart << " visit " << i;
            EXPECT_EQ(last().centreCode, QStringLiteral("C01"));
        }
    }
}

TEST_P(BookingSave, AutoCrNoIsTheYearAndASequence)
{
    // The 2025 visit begins 2025's sequence. Today's visit begins 2026's at 1, and the February
    // 2026 visit continues it at 2, so each year keeps a sequence of its own.
    Book({QStringLiteral("CBC")}, QDate(2025, 6, 1));
    EXPECT_EQ(last().crNo, 202500001);
    Book({QStringLiteral("CBC")});
    EXPECT_EQ(last().crNo, 202600001);
    Book({QStringLiteral("CBC")}, QDate(2026, 2, 1));
    EXPECT_EQ(last().crNo, 202600002);
    // A returning patient's number, last year's or typed by hand, does not
    // move this year's sequence.
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, CRNo) VALUES (900, ?, "
                                "202500017), (901, ?, 12345)"),
                 {QDate(2026, 12, 1), QDate(2026, 12, 2)});
    // The two inserted rows are dated this December but hold 2025's number and a hand-typed one,
    // and the next draw is still 3.
    Book({QStringLiteral("CBC")});
    EXPECT_EQ(last().crNo, 202600003);
}

// The automatic CR No has a counter of its own: a number typed into a
// stored visit never moves it, a number already held is skipped, and the
// sequence widens past 99999 instead of starting again.
TEST_P(BookingSave, AutoCrNoComesFromItsOwnCounter)
{
    Book({QStringLiteral("CBC")});
    EXPECT_EQ(last().crNo, 202600001);
    // The two rows written straight into Booking hold 2026 numbers but leave the counter alone:
    // the next save gets 2, not 51.
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, CRNo) VALUES (900, ?, "
                                "202600050), (901, ?, 202600003)"),
                 {QDate(2026, 12, 1), QDate(2026, 12, 2)});
    Book({QStringLiteral("CBC")});
    EXPECT_EQ(last().crNo, 202600002);
    Book({QStringLiteral("CBC")});
    // The counter would give 3, but a stored visit already holds 202600003, so the save moves on
    // to 4.
    EXPECT_EQ(last().crNo, 202600004); // 202600003 is held
    // The counter is named with the year, and setting it to 99999 makes the next draw 99999.
    db().Execute(QStringLiteral("UPDATE CounterProfile SET CounterValue = 99999 WHERE "
                                "CounterName = 'CRNo 2026'"));
    Book({QStringLiteral("CBC")});
    EXPECT_EQ(last().crNo, 202699999);
    Book({QStringLiteral("CBC")});
    // Sequence 100000 gives 2026100000: the number grows a digit rather than wrapping back to 1.
    EXPECT_EQ(last().crNo, 2026100000);
    // CrNoOfSequence writes the year's digits followed by the sequence padded to at least five
    // digits. 7 gives 202600007, and 1234567 is written in full after 2026, giving 20261234567.
    EXPECT_EQ(CrNoOfSequence(2026, 7), 202600007);
    EXPECT_EQ(CrNoOfSequence(2026, 1234567), 20261234567);
}

// Without USE AUTO CR NO a new patient's empty CR No is drawn; a CR No
// typed must be a stored patient's.
TEST_P(BookingSave, ATypedCrNoNamesAStoredPatient)
{
    session().Settings.Set(QStringLiteral("USE AUTO CR NO"), 0);
    Book({QStringLiteral("CBC")});
    const qint64 stored = last().crNo;
    // Even with USE AUTO CR NO off, the first patient's empty CR No is drawn as the year's first
    // number.
    EXPECT_EQ(stored, 202600001);
    // Snapshot taken before the refused save, to show it wrote nothing.
    const Table before = VisitState();
    auto b = NewBooking();
    b->entry().patient = QStringLiteral("NEW");
    // 202600099 is held by no stored visit, so the save must refuse it and point at the CRNo
    // field.
    b->entry().crNo = 202600099;
    b->EnterTestCode(0, QStringLiteral("CBC"));
    const SaveResult r = b->Save();
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(r.problem->field, QStringLiteral("CRNo"));
    EXPECT_EQ(r.problem->message,
              QStringLiteral("CR No 202600099 belongs to no stored patient: find the patient "
                             "with Find CR, or leave CR No empty for a new number."));
    EXPECT_EQ(VisitState(), before);
    // The refused entry is still in the builder; putting the stored patient's number in lets the
    // same builder save.
    b->entry().crNo = stored;
    ASSERT_TRUE(b->Save().saved) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(b->lastSaved().crNo, stored);
}

// The doctor's cut is rounded to the paisa where it is computed: a
// 33.333 % cut of 380 is stored as 126.67, and the total is exact.
TEST_P(BookingSave, TheCutIsStoredToThePaisa)
{
    // CompID 1 is the category whose percentage applies to CBC here; 380 × 33.333 % = 126.6654,
    // which rounds to 126.67.
    db().Execute(QStringLiteral("UPDATE DoctorCategory SET CompValue = 33.333 WHERE CompID = 1"));
    auto b = NewBooking();
    b->entry().patient = QStringLiteral("RAVI");
    b->entry().doctorCode = QStringLiteral("D001");
    b->entry().doctorId = kDoctor;
    b->EnterTestCode(0, QStringLiteral("CBC"));
    b->entry().rows[0].rate = QStringLiteral("380");
    // The cut is computed before saving, already rounded, so the stored value and the value shown
    // agree.
    EXPECT_EQ(b->CalcDrCut(), Money::FromPaise(12667));
    ASSERT_TRUE(b->Save().saved) << prompter().texts().join('|').toStdString();
    // Read back both as Money and as text; the text "126.67" shows the column holds the two
    // decimals and nothing more.
    EXPECT_EQ(Money::FromVariant(
                  db().FirstRow(QStringLiteral("SELECT DrCut FROM Booking WHERE BookingID = ?"),
                                {b->lastSaved().bookingId})
                      .value(0)),
              Money::FromPaise(12667));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DrCut FROM Booking WHERE BookingID = ?"),
                   {b->lastSaved().bookingId}),
              (Table{{"126.67"}}));
    // Rates of 0.10 add up exactly: 30 of them are 3, not 2.9999999.
    std::vector<BookingRow> rows(30);
    for (BookingRow& r : rows)
        r.rate = QStringLiteral("0.10");
    // TotalOf adds in paise, so 30 × 10 paise is exactly 300 paise.
    EXPECT_EQ(TotalOf(rows).total, Money::FromRupees(3));
    EXPECT_EQ(TotalOf(rows).text, QStringLiteral("03"));
}

// The numbers shown are proposals: a visit saved meanwhile by another
// workstation takes them, and this save draws the next ones instead of
// refusing or losing the entry.
TEST_P(BookingSave, ProposedNumbersTakenMeanwhileAreDrawnAgain)
{
    auto b = NewBooking();
    // A new booking proposes its numbers at once: the first RegNo, the first C01 centre number and
    // the year's first CR No.
    EXPECT_EQ(b->entry().regNo, 1);
    EXPECT_EQ(b->entry().bookingCode, 1);
    EXPECT_EQ(b->entry().crNo, 202600001);
    b->entry().patient = QStringLiteral("FIRST");
    b->EnterTestCode(0, QStringLiteral("CBC"));

    // This save takes all three proposed numbers before b saves.
    ASSERT_NE(Book({QStringLiteral("LFT")}), 0); // the other workstation
    // And a visit stored under the next BookingID outside the counter.
    const qint64 nextId = DrawCounterValue(db(), QStringLiteral("BookingID"));
    db().Execute(QStringLiteral("UPDATE CounterProfile SET CounterValue = ? WHERE CounterName = "
                                "'BookingID'"),
                 {nextId});
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, RegNo) VALUES (?, ?, 99)"),
                 {nextId, QDate(2020, 1, 1)});

    // The save draws again instead of failing on the taken numbers: RegNo 2, centre number 2, CR
    // No 202600002, and the id after the occupied one.
    ASSERT_TRUE(b->Save().saved) << prompter().texts().join('|').toStdString();
    const SavedVisit& s = b->lastSaved();
    EXPECT_EQ(s.regNo, 2);
    EXPECT_EQ(s.bookingCode, 2);
    EXPECT_EQ(s.crNo, 202600002);
    EXPECT_EQ(s.bookingId, nextId + 1);
    EXPECT_EQ(One(QStringLiteral("SELECT Patient FROM Booking WHERE BookingID = ?"), {s.bookingId}),
              QStringLiteral("FIRST"));
    // The cleared entry proposes the next numbers.
    EXPECT_EQ(b->mode(), BookingMode::Add);
    b->ProposeNumbers();
    EXPECT_EQ(b->entry().regNo, 3);
}

// A test and a profile that holds it would be entered and printed twice:
// whichever comes second is refused, naming both; a row typed over keeps
// nothing of what it held.
TEST_P(BookingSave, ATestAndAProfileHoldingItAreNotBookedTogether)
{
    auto b = NewBooking();
    // PRO is a profile holding GLU, as the message below shows.
    EXPECT_EQ(b->EnterTestCode(0, QStringLiteral("PRO")), CodeEntry::Priced);
    // The lower-case code is matched, the message names it in upper case, and the refused code
    // adds no row.
    EXPECT_EQ(b->EnterTestCode(1, QStringLiteral("glu")), CodeEntry::InProfile);
    EXPECT_EQ(prompter().texts().value(0), QStringLiteral("GLU is already in profile PRO"));
    EXPECT_EQ(b->entry().rows.size(), 1u);
    // Typing GLU over PRO's own row replaces the profile, so no conflict is left.
    EXPECT_EQ(b->EnterTestCode(0, QStringLiteral("GLU")), CodeEntry::Priced); // over PRO's row

    // Cleared so that value(0) is the next message.
    prompter().clear();
    auto c = NewBooking();
    EXPECT_EQ(c->EnterTestCode(0, QStringLiteral("URI")), CodeEntry::Priced);
    EXPECT_EQ(c->EnterTestCode(1, QStringLiteral("CBC")), CodeEntry::Priced);
    // The refusal also works the other way round: the profile comes after a test it holds and is
    // refused, and the message names URI, the held test already booked.
    EXPECT_EQ(c->EnterTestCode(2, QStringLiteral("PRO")), CodeEntry::InProfile);
    EXPECT_EQ(prompter().texts().value(0),
              QStringLiteral("Profile PRO holds URI, which is already booked"));
    EXPECT_EQ(c->entry().rows.size(), 2u);
}

// --- What a save writes ---

TEST_P(BookingSave, ANewVisitIsWrittenWhole)
{
    // The user code is written to Work when the visit saves.
    session().UserCode = QStringLiteral("Clerk");
    // With TIME ON BOOKING on, the visit's time is stored in Times.
    session().Settings.Set(QStringLiteral("TIME ON BOOKING"), 1);
    auto b = NewBooking();
    BookingEntry& e = b->entry();
    e.patient = QStringLiteral("ASHA DEVI");
    e.sex = QStringLiteral("F");
    e.doctorCode = QStringLiteral("D001");
    e.doctorId = kDoctor;
    EXPECT_EQ(b->EnterTestCode(0, QStringLiteral("cbc")), CodeEntry::Priced);
    EXPECT_EQ(b->EnterTestCode(1, QStringLiteral("LFT")), CodeEntry::Priced);
    EXPECT_EQ(b->EnterTestCode(2, QStringLiteral("GLU")), CodeEntry::Priced);
    // A test already on another row is refused as AlreadyBooked and adds no row.
    EXPECT_EQ(b->EnterTestCode(3, QStringLiteral("CBC")), CodeEntry::AlreadyBooked);
    // Entering CBC again in its own row is allowed and prices it again.
    EXPECT_EQ(b->EnterTestCode(0, QStringLiteral("CBC")), CodeEntry::Priced); // re-priced
    // An unknown code leaves the rows at three.
    EXPECT_EQ(b->EnterTestCode(3, QStringLiteral("NOPE")), CodeEntry::NotFound);
    EXPECT_EQ(b->entry().rows.size(), 3u);
    e.rows.push_back({}); // a blank row is skipped
    // 100 in class 1 at 30 % and 250 in class 2 at 40 %; GLU has no class.
    EXPECT_EQ(b->CalcDrCut(), Money::FromRupees(130));
    // The amount is 100 + 250 + 3 = 353, and the cut 30 + 100 = 130.
    ASSERT_TRUE(b->Save().saved) << prompter().texts().join('|').toStdString();
    const qint64 id = b->lastSaved().bookingId;
    EXPECT_EQ(b->lastSaved().amount, QStringLiteral("353"));

    EXPECT_EQ(
        Rows(QStringLiteral("SELECT Ccode, Patient, Sex, Amount, DrCut, DrAccView, "
                            "PatientType, DoctorID, CentreCode, RegNo, BookingCode FROM "
                            "Booking WHERE BookingID = ?"),
             {id}),
        (Table{{"C01", "ASHA DEVI", "F", "353", "130", "1", "Referred", "7", "LAB", "1", "1"}}));
    QSqlQuery times =
        db().Exec(QStringLiteral("SELECT Times FROM Booking WHERE BookingID = ?"), {id});
    ASSERT_TRUE(times.next());
    EXPECT_EQ(AsDateTime(times.value(0)).time(), QTime(10, 30));
    // ItemOrder follows the rows' order, each test has its own delivery date, and IsOk and
    // IsPrinted start at 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemOrder, TestID, TestCode, DelivaryDate, Rate, IsOk, "
                                  "IsPrinted FROM BookingItem WHERE BookingID = ? ORDER BY "
                                  "ItemOrder"),
                   {id}),
              (Table{{"1", "101", "CBC", "14/Dec/2026", "100", "0", "0"},
                     {"2", "102", "LFT", "15/Dec/2026", "250", "0", "0"},
                     {"3", "103", "GLU", "13/Dec/2026", "3", "0", "0"}}));
    // PatientTest joins the codes and their initials with commas in row order.
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT Tests, TestsInitial FROM PatientTest WHERE BookingID = ?"),
             {id}),
        (Table{{"CBC,LFT,GLU", "HB,LF,GL"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Booking FROM Work WHERE BookingID = ?"), {id}),
              (Table{{"Clerk"}}));
}

TEST_P(BookingSave, ChecksRefuseBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* name;
        std::function<void(BookingEntry&, SettingsValues&)> change;
        // When it is "", the case must save; any other value is the first message the refusal must
        // show.
        const char* message; // "" when the save goes through
    };
    const Case cases[] = {
        {"no tests", [](BookingEntry& e, SettingsValues&) { e.rows.clear(); },
         "you must fill atleast one test entry Or leave one extra Row "},
        {"no patient", [](BookingEntry& e, SettingsValues&) { e.patient.clear(); },
         "Fill the Patient Name"},
        {"unknown centre", [](BookingEntry& e, SettingsValues&) { e.centreCode = "XX"; },
         "Center Code Not In The List."},
        {"unknown prefix", [](BookingEntry& e, SettingsValues&) { e.prefix = "Sir"; },
         "Patient Prefix Not In The List."},
        {"doctor essential",
         [](BookingEntry& e, SettingsValues& s) {
             // The setting is changed in the session and put back right after the save.
             s.Set("DOCTOR CODE ESSENTIAL", 1);
             e.doctorCode.clear();
         },
         "Select Valid Doctor."},
        {"sample by required",
         [](BookingEntry&, SettingsValues& s) { s.Set("SAMPLEBY REQUIRED", 1); },
         "Please Fill SampleBy "},
        {"a typed row without a test",
         [](BookingEntry& e, SettingsValues&) {
             BookingRow r;
             // A code typed into a row with no test found for it. The message counts rows from 1,
             // so it names row 2, behind CBC.
             r.testCode = "ZZZ";
             r.rate = "10";
             e.rows.push_back(r);
         },
         "Row 2 holds no known test (\"ZZZ\"): type its code again or delete the row."},
        {"alert: 1500 without a mobile",
         [](BookingEntry& e, SettingsValues& s) {
             s.Set("BOOKING ALERT", 1);
             // With BOOKING ALERT on, 1500 without a mobile is refused, while exactly 1000 saves,
             // so an amount equal to 1000 raises no alert.
             e.rows[0].rate = "1500";
         },
         "Please Fill Mobile No "},
        {"alert: exactly 1000 without a mobile",
         [](BookingEntry& e, SettingsValues& s) {
             s.Set("BOOKING ALERT", 1);
             e.rows[0].rate = "1000";
         },
         ""},
        {"alert: 1500 with a mobile",
         [](BookingEntry& e, SettingsValues& s) {
             s.Set("BOOKING ALERT", 1);
             e.rows[0].rate = "1500";
             // Any text in the mobile field, even N/A, lets the alerted amount save.
             e.mob = "N/A";
         },
         ""},
        {"a blank row is skipped", [](BookingEntry& e, SettingsValues&) { e.rows.push_back({}); },
         ""},
    };
    for (const Case& c : cases) {
        // Settings are copied so that each case starts from the same ones, and they are restored
        // before any expectation can stop the loop.
        const SettingsValues kept = session().Settings;
        auto b = NewBooking();
        b->entry().patient = QStringLiteral("RAVI");
        b->EnterTestCode(0, QStringLiteral("CBC"));
        c.change(b->entry(), session().Settings);
        // Taken after the case's change and before the save, so only the save's own writes would
        // differ.
        const Table before = VisitState();
        // Cleared so that first() is this save's message.
        prompter().clear();
        const SaveResult r = b->Save();
        session().Settings = kept;
        if (QLatin1String(c.message).isEmpty()) {
            EXPECT_TRUE(r.saved) << c.name << ": " << prompter().texts().join('|').toStdString();
            continue;
        }
        EXPECT_FALSE(r.saved) << c.name;
        ASSERT_FALSE(prompter().texts().isEmpty()) << c.name;
        EXPECT_EQ(prompter().texts().first(), QLatin1String(c.message)) << c.name;
        EXPECT_EQ(VisitState(), before) << c.name;
        EXPECT_EQ(b->mode(), BookingMode::Add) << c.name << ": the entry is kept";
        // The entry is kept on refusal: the patient is still filled in every case except "no
        // patient".
        EXPECT_FALSE(b->entry().patient.isEmpty() && QLatin1String(c.name) != "no patient");
    }
    // The table ends with a saving case, so the prompter must hold no message at the end.
    EXPECT_EQ(prompter().messages().size(), 0u) << "the last case saved silently";
}

TEST_P(BookingSave, AlertNamesItsCaption)
{
    session().Settings.Set(QStringLiteral("BOOKING ALERT"), 1);
    auto b = NewBooking();
    b->entry().patient = QStringLiteral("RAVI");
    b->EnterTestCode(0, QStringLiteral("CBC"));
    b->entry().rows[0].rate = QStringLiteral("1500");
    const SaveResult r = b->Save();
    ASSERT_TRUE(r.problem);
    // The problem points at the Mob field, where the operator is sent to fill the mobile.
    EXPECT_EQ(r.problem->field, QStringLiteral("Mob"));
    // The title is compared exactly as the save shows it.
    EXPECT_EQ(prompter().messages().front().title, QStringLiteral(" Alert Infromation ?"));
}

// --- One transaction ---

TEST_P(BookingSave, ANewVisitFailingAnywhereLeavesNothing)
{
    // A stored visit that each failed run must leave exactly as it is.
    Book({QStringLiteral("LFT")});
    const Table before = VisitState();
    // Typed once: a failed save keeps the entry for the operator to save again.
    auto b = NewBooking();
    b->entry().patient = QStringLiteral("NEW ONE");
    b->entry().doctorId = kDoctor;
    b->entry().doctorCode = QStringLiteral("D001");
    // Each code is entered at rows.size(), so it goes into the next new row.
    for (const char* code : {"CBC", "LFT", "PRO"})
        b->EnterTestCode(b->entry().rows.size(), QLatin1String(code));
    // The save runs once with each of its statements failing in turn. After each failed run the
    // check confirms the tables are unchanged and the entry is kept. It returns how many
    // statements there were.
    const int statements = FailEachStatementInTurn(
        db(), [&] { return b->Save().saved; },
        [&](int n) {
            EXPECT_EQ(VisitState(), before) << "statement " << n;
            EXPECT_EQ(b->entry().patient, QStringLiteral("NEW ONE")) << "statement " << n;
        });
    // The checks' read, the id drawn and checked, the centre, the numbers,
    // the tests' read and the writes of Booking, BookingItem, PatientTest
    // and Work: every one of them was made to fail once.
    EXPECT_GE(statements, 10);
    // The run with no failure saved the visit, with the profile's code kept as typed.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tests FROM PatientTest WHERE BookingID = ?"),
                   {b->lastSaved().bookingId}),
              (Table{{"CBC,LFT,PRO"}}));
}

} // namespace

ZEMLO_LAB_TEST(BookingSave);

namespace {

class BookingFields : public BookingLab
{
};

TEST_P(BookingFields, ConfirmedFieldsLookThingsUp)
{
    // PatientType is set on the doctor so that copying it can be seen.
    db().Execute(QStringLiteral("UPDATE Doctor SET PatientType = 'Bill' WHERE DoctorID = ?"),
                 {kDoctor});
    auto b = NewBooking();
    BookingEntry& e = b->entry();

    // A lower-case doctor code is matched; the doctor's id and name are filled in.
    EXPECT_TRUE(b->EnterDoctorCode(QStringLiteral("d001")));
    EXPECT_EQ(e.doctorId, kDoctor);
    EXPECT_EQ(e.doctor, QStringLiteral("DR. SEN"));
    EXPECT_TRUE(e.patientType.isEmpty()) << "copied only with DOCTOR REVERSE BILLING";
    session().Settings.Set(QStringLiteral("DOCTOR REVERSE BILLING"), 1);
    EXPECT_TRUE(b->EnterDoctorCode(QStringLiteral("D001")));
    EXPECT_EQ(e.patientType, QStringLiteral("Bill"));
    // An unknown code returns false and clears the doctor filled in before.
    EXPECT_FALSE(b->EnterDoctorCode(QStringLiteral("D999")));
    EXPECT_EQ(e.doctorId, 0);
    EXPECT_TRUE(e.doctor.isEmpty());

    // A known prefix sets the sex whatever its case; an unknown one clears the sex.
    b->EnterPrefix(QStringLiteral("mrs."));
    EXPECT_EQ(e.sex, QStringLiteral("F"));
    b->EnterPrefix(QStringLiteral("Sir"));
    EXPECT_TRUE(e.sex.isEmpty());

    // The apostrophe is stored as a backtick. Without CENTRE LINKED SAMPLEBY the call returns
    // false.
    EXPECT_FALSE(b->EnterSampleBy(QStringLiteral("Dr's clinic")));
    EXPECT_EQ(e.sampleBy, QStringLiteral("Dr`s clinic"));
    session().Settings.Set(QStringLiteral("CENTRE LINKED SAMPLEBY"), 1);
    // A stored C01 visit makes C01's next number 2.
    Book({QStringLiteral("CBC")}, {}, QStringLiteral("C01"));
    // With the setting on, a sample-by naming a centre code selects that centre and proposes its
    // next number.
    EXPECT_TRUE(b->EnterSampleBy(QStringLiteral("c01")));
    EXPECT_EQ(e.centreCode, QStringLiteral("C01"));
    EXPECT_EQ(e.bookingCode, 2) << "the centre's next number proposed";
    // A name that matches nothing returns false and clears the sample-by.
    EXPECT_FALSE(b->EnterSampleBy(QStringLiteral("NOWHERE")));
    EXPECT_TRUE(e.sampleBy.isEmpty());
}

} // namespace

ZEMLO_LAB_TEST(BookingFields);
