// Two workstations saving the same new code or number at once (SaveRace.h):
// theirs is stored, mine is refused with its screen's own message, keeps its
// entry and writes nothing, and the code is held once. Each save looks for
// the code before it inserts; only the unique index stops the second
// workstation on PostgreSQL, where both look before either commits. On
// SQLite the second waits for the first at its start and is refused by the
// look itself; a number drawn under its lock moves on to the next one there.
#include "Centres.h"
#include "Compliments.h"
#include "DataAccess.h"
#include "DoctorAccounts.h"
#include "DoctorVouchers.h"
#include "Doctors.h"
#include "FinancialSession.h"
#include "Receipts.h"
#include "SaveRace.h"
#include "SqlText.h"
#include "TestMaster.h"
#include "TestParameters.h"
#include "TestProfiles.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::test;

namespace {

// Both the BookingID and the BookingCode of the one visit RaceLab books; the settlement, voucher
// and receipt cases all save against it.
constexpr qint64 kVisit = 77;

// A new laboratory with a group, the test CBC (50), doctor 1 and his
// referred visit 77, unsettled and unpaid.
class RaceLab
{
public:
    explicit RaceLab(Engine engine) : m_lab(engine)
    {
        Database& db = m_lab.db();
        // The financial session is loaded first because the visit's date is taken from its year
        // start (SDOFY).
        m_lab.session().financialSession = *LoadFinancialSession(db, 0);
        db.Execute(QStringLiteral("INSERT INTO TestGroup (GroupName, GroupSNo) VALUES "
                                  "('HAEMATOLOGY', 1)"));
        // GroupID is assigned by the database, so it is read back to give to CBC and, through
        // Group(), to the profile case.
        m_group = LookupText(db, QStringLiteral("SELECT GroupID FROM TestGroup")).toLongLong();
        // TestID 50 is the member the profile case lists.
        db.Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestType, "
                                  "GroupID) VALUES (50, 'CBC', 'Blood count', 1, ?)"),
                   {m_group});
        db.Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor, "
                                  "PatientType) VALUES (1, 'A1', 'Dr A Sharma', 'Referred')"));
        // Amount 500 and DrCut 100 match the settlement row theirs writes. Dated one day after
        // SDOFY puts the visit inside the voucher case's period, SDOFY to SDOFY + 30.
        db.Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, RegNo, "
                                  "Patient, Amount, DrCut, DrAccView, DoctorID, Doctor, "
                                  "PatientType, CentreCode) VALUES (?, ?, ?, 1, 'Ravi', 500, "
                                  "100, 1, 1, 'Dr A Sharma', 'Referred', 'LAB')"),
                   {kVisit, kVisit, Year().SDOFY.addDays(1)});
    }

    NewLab& lab() { return m_lab; }
    const FinancialSession& Year() { return m_lab.session().financialSession; }
    qint64 Group() const { return m_group; }
    // Reads the first value a count query returns as text and turns it into an int; each case's
    // held query is run through this.
    int Count(const QString& sql)
    {
        return static_cast<int>(NzNumber(LookupText(m_lab.db(), sql)));
    }

private:
    NewLab m_lab;
    qint64 m_group = 0;
};

struct RaceCase
{
    // Shown by SCOPED_TRACE on any failure within the case.
    const char* name;
    // Theirs: the row another workstation stores.
    std::function<void(Database&, RaceLab&)> theirs;
    // Mine: the same code or number saved through the screen's rules.
    std::function<bool(Database&, RaceLab&)> mine;
    // Mine's message when it is refused.
    QString message;
    // How many rows hold the code or number afterwards: 1.
    QString held;
    // A number mine draws under its lock: on SQLite mine waits for theirs
    // and takes the next one, so it saves.
    bool drawnNumber = false;
};

// The code of receipt number 1 in this year's numbering, which theirs stores so that mine's
// proposed number meets it.
QString ReceiptCode(const FinancialSession& year)
{
    return frontdesk::ReceiptCodeOf(year.Tag, 1);
}

const std::vector<RaceCase>& Cases()
{
    // Built once and shared by every run; each lambda works only on the Database it is handed and
    // on that run's RaceLab.
    static const std::vector<RaceCase> cases = {
        {"test code",
         [](Database& d, RaceLab&) {
             // Theirs stores the code in upper case while mine types it in lower case; the held
             // query compares UPPER(TestCode), so both count as one code.
             d.Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestType) "
                                      "VALUES (900, 'RACE', 'Theirs', 1)"));
         },
         [](Database& d, RaceLab&) {
             const SettingsValues settings;
             // A complete record besides the code: a name, the group chosen by its name in lower
             // case, a rate, report days and one parameter line.
             catalogue::TestMaster master(d, settings);
             master.Refresh();
             master.Open(QStringLiteral("race"));
             master.record().testName = QStringLiteral("Mine");
             master.ChooseGroup(QStringLiteral("haematology"));
             master.record().rate = 150;
             master.record().reportDays = 1;
             catalogue::TestParameter line;
             line.item = QStringLiteral("Race");
             master.record().parameters = {line};
             return master.Save().saved;
         },
         QStringLiteral("Testcode Exist try another"),
         QStringLiteral("SELECT COUNT(*) FROM Test WHERE UPPER(TestCode) = 'RACE'")},
        {"profile code against a test's",
         [](Database& d, RaceLab&) {
             // A profile's code is held in Test as well, so a plain test that took the code
             // refuses the profile, and the count is made in Test.
             d.Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestType) "
                                      "VALUES (900, 'RACE', 'Theirs', 1)"));
         },
         [](Database& d, RaceLab& t) {
             catalogue::ProfileEntry p;
             p.testCode = QStringLiteral("Race");
             p.testName = QStringLiteral("Mine");
             p.groupId = t.Group();
             // The profile's only member is CBC, TestID 50.
             p.members = {{50, {}, {}}};
             return catalogue::TestProfiles::Save(d, CurrentPrompter(), p, SettingsValues()).saved;
         },
         QStringLiteral("Profile Code exist in test Profile try another Profile Code"),
         QStringLiteral("SELECT COUNT(*) FROM Test WHERE UPPER(TestCode) = 'RACE'")},
        {"centre code",
         [](Database& d, RaceLab&) {
             d.Execute(QStringLiteral("INSERT INTO Centre (CentreCode, CentreName, Centretype) "
                                      "VALUES ('RACE', 'Theirs', 0)"));
         },
         [](Database& d, RaceLab&) {
             frontdesk::CentreEntry c = frontdesk::Centres::NewEntry();
             // Blanks and lower case around the code; the held query compares TRIM and UPPER, so "
             // race " and 'RACE' count as one centre.
             c.fields[QStringLiteral("CentreCode")] = QStringLiteral(" race ");
             c.fields[QStringLiteral("CentreName")] = QStringLiteral("Mine");
             c.fields[QStringLiteral("CounterType")] = QStringLiteral("Monthly");
             return frontdesk::Centres::Save(d, CurrentPrompter(), c).saved;
         },
         QStringLiteral("This Code Belongs To Another Centre"),
         QStringLiteral("SELECT COUNT(*) FROM Centre WHERE UPPER(TRIM(CentreCode)) = 'RACE'")},
        {"doctor code",
         [](Database& d, RaceLab&) {
             d.Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor) VALUES "
                                      "(900, 'RACE', 'Theirs')"));
         },
         [](Database& d, RaceLab&) {
             frontdesk::DoctorEntry e = frontdesk::Doctors::NewEntry(d);
             e.code = QStringLiteral(" race ");
             e.name = QStringLiteral("Mine");
             return frontdesk::Doctors::Save(d, CurrentPrompter(), e).saved;
         },
         QStringLiteral("The Doctor Code RACE belongs to another doctor."),
         QStringLiteral("SELECT COUNT(*) FROM Doctor WHERE UPPER(TRIM(DoctorCode)) = 'RACE'")},
        {"commission category",
         [](Database& d, RaceLab&) {
             d.Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory, CompValue) "
                                      "VALUES (900, 'RACE', 5)"));
         },
         [](Database& d, RaceLab&) {
             frontdesk::ComplimentEntry e;
             e.category = QStringLiteral("race");
             e.value = QStringLiteral("10");
             return frontdesk::Compliments::Save(d, CurrentPrompter(), e).saved;
         },
         QStringLiteral("Category Already Exist"),
         QStringLiteral("SELECT COUNT(*) FROM Compliment WHERE UPPER(TRIM(CompCategory)) = "
                        "'RACE'")},
        // Settling replaces the visit's settlement: on SQLite mine comes
        // second and replaces theirs; the visit is settled once either way.
        {"settlement of one visit",
         [](Database& d, RaceLab&) {
             // Theirs settles visit 77 for doctor 1 with the visit's own 500 and 100.
             d.Execute(QStringLiteral("INSERT INTO DoctorRecord (DoctorID, BookingID, Amount, "
                                      "DrAmt) VALUES (1, ?, 500, 100)"),
                       {kVisit});
         },
         [](Database& d, RaceLab&) {
             doctoraccounts::AccountLine a;
             a.bookingId = kVisit;
             a.ticked = true;
             // Doctor 1's list with the one visit ticked.
             return doctoraccounts::DoctorAccounts::SaveSettlement(d, CurrentPrompter(), 1, {a});
         },
         QStringLiteral("A visit of this list was settled at another workstation meanwhile: "
                        "show the list again and save"),
         QStringLiteral("SELECT COUNT(*) FROM DoctorRecord WHERE BookingID = 77"), true},
        // Theirs stands for a writer that took no numbering lock.
        {"voucher line number",
         [](Database& d, RaceLab&) {
             // Theirs's row belongs to BookingID 78, not to the visit, so only the line id 1 is
             // shared; the held query counts that id.
             d.Execute(QStringLiteral("INSERT INTO DrBillPayRec (DrBillPayRecID, DrBillPayRecNo, "
                                      "DoctorID, BookingID) VALUES (1, 1, 1, 78)"));
         },
         [](Database& d, RaceLab& t) {
             doctoraccounts::VoucherEntry e;
             e.vouType = QStringLiteral("Payment");
             e.doctorId = 1;
             e.doctor = QStringLiteral("Dr A Sharma");
             e.patientType = QStringLiteral("Referred");
             e.from = t.Year().SDOFY;
             e.to = t.Year().SDOFY.addDays(30);
             doctoraccounts::VoucherLine l;
             l.bookingId = kVisit;
             l.ticked = true;
             e.lines = {l};
             // A positive return means the voucher was saved.
             return doctoraccounts::DoctorVouchers::Save(d, CurrentPrompter(), e) > 0;
         },
         QStringLiteral("Another voucher was saved at another workstation meanwhile: show the "
                        "list again and save"),
         QStringLiteral("SELECT COUNT(*) FROM DrBillPayRec WHERE DrBillPayRecID = 1"), true},
        {"receipt number",
         [](Database& d, RaceLab& t) {
             // Receipt number 1, dated two days after SDOFY, for the same visit mine pays.
             d.Execute(QStringLiteral("INSERT INTO Receipt (BookingID, ReceiptCode, ReceiptNo, "
                                      "Dated, paid, DiscountAmount, IsCancel) VALUES (?, ?, 1, "
                                      "?, 10, 0, 0)"),
                       {kVisit, ReceiptCode(t.Year()), t.Year().SDOFY.addDays(2)});
         },
         [](Database& d, RaceLab& t) {
             frontdesk::ReceiptEntry e;
             // Mine copies the visit's RegNo, date and balance from its dues, as the receipt
             // screen would.
             const frontdesk::VisitDues dues = *frontdesk::Receipts::Dues(d, kVisit);
             e.bookingId = kVisit;
             e.regNo = QString::number(dues.regNo);
             e.bookingDate = dues.dated;
             e.dated = t.Year().SDOFY.addDays(5);
             e.total = dues.balance;
             e.paid = QStringLiteral("100");
             e.receiptNo = frontdesk::Receipts::ProposedNumber(d, t.Year());
             // The code is built from the proposed number, the same way ReceiptCode builds theirs.
             e.receiptCode = frontdesk::ReceiptCodeOf(t.Year().Tag, e.receiptNo);
             return frontdesk::Receipts::Save(d, CurrentPrompter(), t.lab().session(), e, nullptr,
                                              t.Year().SDOFY.addDays(30))
                 .saved;
         },
         QStringLiteral("Receipt No Conflict  Please Fill Again"),
         QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE ReceiptNo = 1"), true},
    };
    return cases;
}

} // namespace

// Parameterised only by the engine; each case builds its own RaceLab inside the test.
class UniqueSaveRace : public testing::TestWithParam<Engine>
{
};

TEST_P(UniqueSaveRace, OneWorkstationSavesTheOtherGetsTheScreensMessage)
{
    for (const RaceCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new laboratory per case, so rows left by one case cannot refuse the next.
        RaceLab lab(GetParam());
        ScriptedPrompter& prompter = lab.lab().prompter();
        // Theirs and mine run through RunSaveRace, which reports whether anything escaped mine,
        // whether mine waited, and whether mine saved.
        const SaveRace race = RunSaveRace(
            lab.lab(), [&](Database& d) { c.theirs(d, lab); },
            [&](Database& d) { return c.mine(d, lab); });
        // An empty text means nothing was thrown out of mine; a refusal must reach the operator as
        // a message.
        EXPECT_EQ(race.escaped, QString());
        // On PostgreSQL both looked before either committed: mine met
        // theirs only at the index.
        EXPECT_EQ(race.mineWaited, GetParam() == Engine::Postgres);
        // On PostgreSQL every case is refused. On SQLite only the codes are: the three drawnNumber
        // cases save there, and no message is checked for them.
        const bool refused = GetParam() == Engine::Postgres || !c.drawnNumber;
        EXPECT_EQ(race.mineSaved, !refused) << prompter.texts().join('|').toStdString();
        if (refused) {
            EXPECT_TRUE(prompter.texts().contains(c.message))
                << prompter.texts().join('|').toStdString();
        }
        // Whichever side stored it, the code or number is held exactly once.
        EXPECT_EQ(lab.Count(c.held), 1);
    }
}

// One instantiation per engine TestEngines() returns, each named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, UniqueSaveRace, testing::ValuesIn(TestEngines()),
                         EngineParamName);
