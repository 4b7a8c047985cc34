// Referring doctors, commission classes, the doctors' percentages and rate
// lists on a new laboratory's real tables, on every engine: numbers drawn
// inside the save, an Edit that keeps what other screens stored, checks
// before anything is written, and saves that are whole or not at all.
#include "Compliments.h"
#include "DoctorCategories.h"
#include "DoctorRateLists.h"
#include "Doctors.h"
#include "NewLab.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Two classes, two tests (TSH in class 2) and one doctor, Anil Kumar.
qint64 Seed(NewLab& lab)
{
    // Seeds the tables directly, but saves the doctor through Doctors::Save so its counter
    // advances as it would in use. Other tests find this doctor under code 1.
    Database& db = lab.db();
    db.Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory, CompValue) "
                              "VALUES (1, 'ROUTINE', 10), (2, 'SPECIAL', 20)"));
    db.Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, Rate, CompID) "
                              "VALUES (11, 'HB', 'Haemoglobin', 80, NULL), "
                              "(12, 'TSH', 'Thyroid Stimulating Hormone', 350, 2)"));
    DoctorEntry d = Doctors::NewEntry(db);
    d.name = QStringLiteral("Anil Kumar");
    d.location = QStringLiteral("Civil Lines");
    d.birthDay = QDate(1970, 3, 4);
    EXPECT_TRUE(Doctors::Save(db, lab.prompter(), d).saved);
    // Clears the prompts from the seeding save so each test starts with an empty prompt log.
    lab.prompter().clear();
    return d.loadedId;
}

// Everything these rules write, counters included.
Table Stored(NewLab& lab)
{
    // Appends the rows of all five queries into one table, so a change to any of these tables or
    // to any counter makes the comparison differ.
    Table out;
    for (const char* sql :
         {"SELECT * FROM Doctor ORDER BY DoctorID", "SELECT * FROM Compliment ORDER BY CompID",
          "SELECT DoctorID, CompID, CompValue FROM DoctorCategory ORDER BY DoctorID, CompID",
          "SELECT DoctorID, CentreCode, TestID, Rate FROM DoctorRate ORDER BY DoctorID, TestID",
          "SELECT CounterName, CounterValue FROM CounterProfile ORDER BY CounterName"})
        for (const QStringList& row : lab.Rows(QLatin1String(sql)))
            out.push_back(row);
    return out;
}

// The centre is given in lower case; the stored rows show it upper-cased as LAB.
RateListEntry RateList(qint64 doctorId, std::vector<RateRow> rows)
{
    RateListEntry e;
    e.doctorId = doctorId;
    e.doctorCode = QStringLiteral("any");
    e.centreCode = QStringLiteral("lab");
    e.rows = std::move(rows);
    return e;
}

// Each test starts from a freshly seeded laboratory; m_doctor holds the seeded doctor's id.
class DoctorRules : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        m_doctor = Seed(lab());
    }

    // Saves under the proposed code and returns the key the save wrote back into the entry.
    qint64 AddDoctor(const QString& name)
    {
        DoctorEntry d = Doctors::NewEntry(db());
        d.name = name;
        EXPECT_TRUE(Doctors::Save(db(), prompter(), d).saved)
            << prompter().texts().join("|").toStdString();
        return d.loadedId;
    }
    // SELECT * returns columns in table order, which lets the Edit test index a row by
    // db().Columns.
    Table Doctor(qint64 id)
    {
        return Rows(QStringLiteral("SELECT * FROM Doctor WHERE DoctorID = ?"), {id});
    }
    Table Categories()
    {
        return Rows(QStringLiteral("SELECT DoctorID, CompID, CompValue FROM DoctorCategory "
                                   "ORDER BY DoctorID, CompID"));
    }
    Table Rates()
    {
        return Rows(QStringLiteral("SELECT DoctorID, CentreCode, TestID, Rate FROM DoctorRate "
                                   "ORDER BY DoctorID, TestID"));
    }
    Table Flags()
    {
        return Rows(QStringLiteral("SELECT DoctorID, ApplyDrRate FROM Doctor ORDER BY DoctorID"));
    }
    Table All() { return Stored(lab()); }

    qint64 m_doctor = 0;
};

} // namespace

// The code shown is a proposal: a doctor another workstation saved under it
// meanwhile, or one stored outside the counter, moves the save on to the
// next free code, which the entry then shows. A typed code is kept.
TEST_P(DoctorRules, DoctorNumbersAreDrawnInsideTheSave)
{
    // Worked example with a proposal of 2: the other connection saves under 2 and the hand-stored
    // row takes 3. Mine must therefore land on 4 (skipped + 1) and write that code back into the
    // entry.
    DoctorEntry mine = Doctors::NewEntry(db());
    mine.name = QStringLiteral("Mine");
    auto other = lab().testDatabase().openAnother();
    DoctorEntry theirs = Doctors::NewEntry(*other);
    ASSERT_EQ(theirs.proposedCode, mine.proposedCode);
    theirs.name = QStringLiteral("Theirs");
    ASSERT_TRUE(Doctors::Save(*other, prompter(), theirs).saved);
    // And the next number is already used by a doctor stored by hand.
    const qint64 skipped = mine.proposedCode.toLongLong() + 1;
    db().Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor) VALUES "
                                "(900, ?, 'By hand')"),
                 {QString::number(skipped)});

    ASSERT_TRUE(Doctors::Save(db(), prompter(), mine).saved);
    EXPECT_EQ(mine.code, QString::number(skipped + 1));
    EXPECT_NE(mine.loadedId, theirs.loadedId);
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT DoctorCode FROM Doctor WHERE DoctorID = ?"), {mine.loadedId}),
        (Table{{QString::number(skipped + 1)}}));

    // The typed code is trimmed and upper-cased on save, and no message is raised for it.
    DoctorEntry typed = Doctors::NewEntry(db());
    typed.code = QStringLiteral(" dr7 ");
    typed.name = QStringLiteral("Typed");
    ASSERT_TRUE(Doctors::Save(db(), prompter(), typed).saved);
    EXPECT_EQ(typed.code, QStringLiteral("DR7"));
    EXPECT_TRUE(prompter().messages().empty()) << prompter().texts().join("|").toStdString();
}

// A new doctor typed under a stored code never makes a second one: Cancel
// stops, OK saves the stored doctor as it is.
TEST_P(DoctorRules, ANewDoctorUnderAStoredCodeOpensTheStoredOne)
{
    const Table before = All();
    for (Answer answer : {Answer::Cancel, Answer::Ok}) {
        prompter().clear();
        prompter().answerNext(answer);
        DoctorEntry d = Doctors::NewEntry(db());
        // " 1" is trimmed, which matches the seeded doctor's code.
        d.code = QStringLiteral(" 1");
        d.name = QStringLiteral("Someone Else");
        // Only OK saves. Even then All() stays equal, because the stored doctor is saved as it was
        // and the typed name is not written.
        EXPECT_EQ(Doctors::Save(db(), prompter(), d).saved, answer == Answer::Ok);
        ASSERT_EQ(prompter().messages().size(), 1u);
        EXPECT_EQ(prompter().messages()[0].text,
                  QStringLiteral("Entry Found !! \r\nChange/Modify Entry"));
        EXPECT_EQ(prompter().messages()[0].defaultAnswer, Answer::Cancel);
        EXPECT_EQ(All(), before);
        if (answer == Answer::Ok) {
            // With OK the entry is switched to the stored doctor's key.
            EXPECT_EQ(d.loadedId, m_doctor);
        }
    }
}

TEST_P(DoctorRules, ComplimentIdIsMaxPlusOne)
{
    // The table is emptied first, so the first id is 1.
    db().Execute(QStringLiteral("DELETE FROM Compliment"));
    ComplimentEntry first{0, 0, QStringLiteral("Routine"), QStringLiteral("10")};
    ASSERT_TRUE(Compliments::Save(db(), prompter(), first).saved);
    EXPECT_EQ(first.compId, 1);
    db().Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory, CompValue) VALUES "
                                "(2, 'B', 1), (5, 'C', 1)"));
    // The ids are max + 1 and not counter draws: after rows 2 and 5 exist the proposal is 6, and
    // the gap at 3 and 4 is not filled.
    EXPECT_EQ(Compliments::ProposedId(db()), 6);
    ComplimentEntry next{0, 0, QStringLiteral("Special"), QStringLiteral("15")};
    ASSERT_TRUE(Compliments::Save(db(), prompter(), next).saved);
    EXPECT_EQ(next.compId, 6);
    // Categories compare trimmed and without case.
    ComplimentEntry again{0, 0, QStringLiteral(" routine "), QStringLiteral("5")};
    EXPECT_FALSE(Compliments::Save(db(), prompter(), again).saved);
    EXPECT_EQ(prompter().texts().last(), QStringLiteral("Category Already Exist"));
}

// An Edit writes the profile's columns into the row it was loaded from;
// the rate-list flag and everything else stays. A code of another doctor is
// refused.
TEST_P(DoctorRules, AnEditKeepsTheRateListFlagAndItsRow)
{
    // The flag is set first so the Edit can be seen to leave it as it was.
    db().Execute(QStringLiteral("UPDATE Doctor SET ApplyDrRate = 1 WHERE DoctorID = ?"),
                 {m_doctor});
    Table expected = Doctor(m_doctor);
    DoctorEntry d = *Doctors::Load(db(), m_doctor);
    d.name = QStringLiteral("Anil Kumar Jain");
    d.code = QStringLiteral("ak1"); // the code changes; the key does not
    ASSERT_TRUE(Doctors::Save(db(), prompter(), d).saved);
    const QStringList columns = db().Columns(QStringLiteral("Doctor"));
    // Column names are matched without case so that each engine's spelling lines up with the
    // expected row.
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].compare(QStringLiteral("Doctor"), Qt::CaseInsensitive) == 0)
            expected[0][c] = QStringLiteral("Anil Kumar Jain");
        if (columns[c].compare(QStringLiteral("DoctorCode"), Qt::CaseInsensitive) == 0)
            expected[0][c] = QStringLiteral("AK1");
    }
    EXPECT_EQ(Doctor(m_doctor), expected);
    // Still one row: the Edit updated the loaded row instead of adding one under the new code.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Doctor")), (Table{{"1"}}));

    const qint64 second = AddDoctor(QStringLiteral("Second"));
    const Table before = All();
    DoctorEntry s = *Doctors::Load(db(), second);
    // " Ak1" normalises to AK1, which now belongs to the first doctor. The message quotes the
    // normalised code and nothing is written.
    s.code = QStringLiteral(" Ak1");
    prompter().clear();
    EXPECT_FALSE(Doctors::Save(db(), prompter(), s).saved);
    EXPECT_EQ(prompter().texts(), QStringList{"The Doctor Code AK1 belongs to another doctor."});
    EXPECT_EQ(All(), before);
}

// Every value is checked before anything is written: a refused value keeps
// the doctor's stored rows; 100 is accepted; an empty list removes them.
TEST_P(DoctorRules, ClassValuesAreCheckedBeforeAnythingIsDeleted)
{
    db().Execute(QStringLiteral("INSERT INTO DoctorCategory (DoctorID, CompID, CompValue) "
                                "VALUES (?, 1, 5)"),
                 {m_doctor});
    const Table stored = Categories();
    const struct
    {
        const char* value;
        const char* message;
    } refused[] = {{"101", "Any Compliment Value Cannot Be Greater 100."},
                   {"100.01", "Any Compliment Value Cannot Be Greater 100."},
                   {"-1", "Compliment Value must be a number."},
                   {"ten", "Compliment Value must be a number."}};
    for (const auto& c : refused) {
        prompter().clear();
        int bad = -1;
        // The refused value sits in the second row, so the bad index reported is 1. The stored
        // value 5 for class 1 must survive even though the valid "100" precedes it.
        const std::vector<ClassValue> rows = {{1, "ROUTINE", "100"},
                                              {2, "SPECIAL", QLatin1String(c.value)}};
        EXPECT_FALSE(DoctorCategories::Save(db(), prompter(), m_doctor, rows, &bad).saved);
        EXPECT_EQ(bad, 1) << c.value;
        EXPECT_EQ(prompter().texts(), QStringList{QLatin1String(c.message)}) << c.value;
        EXPECT_EQ(Categories(), stored) << c.value;
    }
    // An empty value is stored as 0. A list with no rows removes all of the doctor's rows, which
    // moves the doctor from DoctorsWith to DoctorsWithout.
    const std::vector<ClassValue> rows = {{1, "ROUTINE", "100"}, {2, "SPECIAL", ""}};
    ASSERT_TRUE(DoctorCategories::Save(db(), prompter(), m_doctor, rows).saved);
    const QString id = QString::number(m_doctor);
    EXPECT_EQ(Categories(), (Table{{id, "1", "100"}, {id, "2", "0"}}));
    EXPECT_EQ(DoctorCategories::DoctorsWith(db()).size(), 1u);

    ASSERT_TRUE(DoctorCategories::Save(db(), prompter(), m_doctor, {}).saved);
    EXPECT_TRUE(Categories().empty());
    EXPECT_EQ(DoctorCategories::DoctorsWithout(db()).size(), 1u);
}

// The flag says the doctor has a saved list: set with the rows, cleared
// when none were written or the list is deleted, never for a doctor that
// was not loaded or is gone.
TEST_P(DoctorRules, TheRateListFlagFollowsTheRows)
{
    const QString id = QString::number(m_doctor);
    // The second row has no test and is dropped: only HB at 70 is stored, under centre LAB.
    RateListEntry e = RateList(m_doctor, {{11, "HB", "", "70"}, {0, "", "", "5"}});
    ASSERT_TRUE(DoctorRateLists::Save(db(), prompter(), e).saved);
    EXPECT_EQ(Rates(), (Table{{id, "LAB", "11", "70"}}));
    EXPECT_EQ(Flags(), (Table{{id, "1"}}));
    // Opened again: its centre and rates; "Copy Rate List" offers it.
    const RateListEntry opened = *DoctorRateLists::OpenDoctor(db(), QStringLiteral(" 1 "));
    EXPECT_TRUE(opened.editing);
    EXPECT_EQ(opened.centreCode, QStringLiteral("LAB"));
    ASSERT_EQ(opened.rows.size(), 1u);
    EXPECT_EQ(opened.rows[0].testName, QStringLiteral("Haemoglobin"));
    EXPECT_EQ(DoctorRateLists::DoctorsWithList(db()), QStringList{"1"});

    // Saving no rows clears the flag along with the rates.
    e.rows = {};
    ASSERT_TRUE(DoctorRateLists::Save(db(), prompter(), e).saved);
    EXPECT_TRUE(Rates().empty());
    EXPECT_EQ(Flags(), (Table{{id, "0"}}));

    prompter().clear();
    // A doctor id of 0 (not loaded) and 777 (no such doctor) are both refused, and the seeded
    // doctor's flag stays 0.
    RateListEntry none = RateList(0, {{11, "HB", "", "70"}});
    EXPECT_FALSE(DoctorRateLists::Save(db(), prompter(), none).saved);
    RateListEntry gone = RateList(777, {{11, "HB", "", "70"}});
    EXPECT_FALSE(DoctorRateLists::Save(db(), prompter(), gone).saved);
    EXPECT_TRUE(Rates().empty());
    EXPECT_EQ(Flags(), (Table{{id, "0"}}));

    e.rows = {{12, "TSH", "", "300"}};
    ASSERT_TRUE(DoctorRateLists::Save(db(), prompter(), e).saved);
    // Delete asks first; OK lets it remove the rates and clear the flag.
    prompter().answerNext(Answer::Ok);
    ASSERT_TRUE(DoctorRateLists::Delete(db(), prompter(), m_doctor).saved);
    EXPECT_TRUE(Rates().empty());
    EXPECT_EQ(Flags(), (Table{{id, "0"}}));
}

// A class a doctor's percentage or a test uses stays; a free one goes after
// the question.
TEST_P(DoctorRules, AComplimentClassInUseIsNotDeleted)
{
    db().Execute(QStringLiteral("INSERT INTO DoctorCategory (DoctorID, CompID, CompValue) "
                                "VALUES (?, 1, 5)"),
                 {m_doctor});
    const Table before = All();
    // Class 1 is used through DoctorCategory and class 2 through the test TSH; both are refused
    // with the same message.
    for (qint64 used : {1, 2}) { // by a doctor, by the test TSH
        prompter().clear();
        EXPECT_FALSE(Compliments::Delete(db(), prompter(), used).saved);
        EXPECT_EQ(
            prompter().texts(),
            QStringList{"The Record Exist In Other Document\r\nTherefore You Cant Delete It"});
    }
    EXPECT_EQ(All(), before);
    // Once no test uses class 2 it can go after the Yes; class 1 stays because the doctor still
    // uses it.
    db().Execute(QStringLiteral("UPDATE Test SET CompID = NULL"));
    prompter().clear();
    prompter().answerNext(Answer::Yes);
    ASSERT_TRUE(Compliments::Delete(db(), prompter(), 2).saved);
    EXPECT_EQ(prompter().messages().at(0).text, QStringLiteral("Are U Sure To Delete This Entry"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompID FROM Compliment")), (Table{{"1"}}));
}

// A doctor that visits name is still deleted after a question that counts
// them; the visits and the doctor's classes stay, its rate list goes.
TEST_P(DoctorRules, DeletingADoctorThatVisitsName)
{
    for (int booking : {1, 2})
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, DoctorID, Patient) VALUES "
                                    "(?, ?, 'Asha')"),
                     {booking, m_doctor});
    db().Execute(QStringLiteral("INSERT INTO DoctorCategory (DoctorID, CompID, CompValue) "
                                "VALUES (?, 1, 5)"),
                 {m_doctor});
    RateListEntry e = RateList(m_doctor, {{11, "HB", "", "70"}});
    ASSERT_TRUE(DoctorRateLists::Save(db(), prompter(), e).saved);
    const Table before = All();

    // The question counts the two visits and defaults to Cancel; cancelling changes nothing.
    prompter().answerNext(Answer::Cancel);
    EXPECT_FALSE(Doctors::Delete(db(), prompter(), m_doctor).saved);
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text,
              QStringLiteral("2 visit(s) name this doctor; they stay as they are.\r"
                             "Delete/Remove This Entry"));
    EXPECT_EQ(prompter().messages()[0].defaultAnswer, Answer::Cancel);
    EXPECT_EQ(All(), before);

    prompter().answerNext(Answer::Ok);
    // The doctor and its rate list go, while its DoctorCategory row and both bookings remain.
    ASSERT_TRUE(Doctors::Delete(db(), prompter(), m_doctor).saved);
    EXPECT_TRUE(Doctor(m_doctor).empty());
    EXPECT_TRUE(Rates().empty());
    EXPECT_EQ(Categories().size(), 1u);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Booking WHERE DoctorID = ?"), {m_doctor}),
              (Table{{"2"}}));
}

// Each save failing at each of its statements in turn leaves every table
// (counters included) as it was. Each runs on a laboratory of its own.
TEST_P(DoctorRules, ASaveFailingAtAnyStatementChangesNothing)
{
    using Save = std::function<bool(Database&, ScriptedPrompter&, const DoctorEntry& proposed,
                                    const DoctorEntry& stored)>;
    // Each lambda copies the entry it changes, because saves write back into the entry passed to
    // them, and every run must start from the same proposal or stored doctor.
    const struct
    {
        const char* name;
        Save save;
    } saves[] = {
        {"new doctor",
         [](Database& db, ScriptedPrompter& p, const DoctorEntry& proposed, const DoctorEntry&) {
             DoctorEntry d = proposed;
             d.name = QStringLiteral("New");
             return Doctors::Save(db, p, d).saved;
         }},
        {"doctor edit",
         [](Database& db, ScriptedPrompter& p, const DoctorEntry&, const DoctorEntry& stored) {
             DoctorEntry d = stored;
             d.name = QStringLiteral("Renamed");
             return Doctors::Save(db, p, d).saved;
         }},
        {"doctor delete",
         [](Database& db, ScriptedPrompter& p, const DoctorEntry&, const DoctorEntry& stored) {
             const qint64 doctor = stored.loadedId;
             // The confirmation is queued inside the lambda so every failing run has its own
             // answer.
             p.answerNext(Answer::Ok);
             return Doctors::Delete(db, p, doctor).saved;
         }},
        {"new class",
         [](Database& db, ScriptedPrompter& p, const DoctorEntry&, const DoctorEntry&) {
             ComplimentEntry c{0, 0, QStringLiteral("Urgent"), QStringLiteral("7")};
             return Compliments::Save(db, p, c).saved;
         }},
        {"class values",
         [](Database& db, ScriptedPrompter& p, const DoctorEntry&, const DoctorEntry& stored) {
             const qint64 doctor = stored.loadedId;
             return DoctorCategories::Save(db, p, doctor,
                                           {{1, "ROUTINE", "8"}, {2, "SPECIAL", "9"}})
                 .saved;
         }},
        {"rate list",
         [](Database& db, ScriptedPrompter& p, const DoctorEntry&, const DoctorEntry& stored) {
             const qint64 doctor = stored.loadedId;
             RateListEntry e = RateList(doctor, {{11, "HB", "", "60"}, {12, "TSH", "", "300"}});
             // Marked as editing, as OpenDoctor marks a doctor with a stored list, so this saves
             // over the list seeded below.
             e.editing = true;
             return DoctorRateLists::Save(db, p, e).saved;
         }},
        {"rate list delete",
         [](Database& db, ScriptedPrompter& p, const DoctorEntry&, const DoctorEntry& stored) {
             const qint64 doctor = stored.loadedId;
             p.answerNext(Answer::Ok);
             return DoctorRateLists::Delete(db, p, doctor).saved;
         }},
    };
    for (const auto& s : saves) {
        // A new laboratory per save keeps the saves from seeing each other's rows or counters.
        NewLab fresh(GetParam());
        const qint64 doctor = Seed(fresh);
        fresh.db().Execute(QStringLiteral("INSERT INTO DoctorCategory (DoctorID, CompID, "
                                          "CompValue) VALUES (?, 1, 5)"),
                           {doctor});
        RateListEntry list = RateList(doctor, {{11, "HB", "", "70"}});
        ASSERT_TRUE(DoctorRateLists::Save(fresh.db(), fresh.prompter(), list).saved);
        const DoctorEntry proposed = Doctors::NewEntry(fresh.db());
        // Both entries are taken before the failing runs, so every attempt uses the same starting
        // values.
        const DoctorEntry stored = *Doctors::Load(fresh.db(), doctor);
        const Table before = Stored(fresh);
        const int statements = FailEachStatementInTurn(
            fresh.db(), [&] { return s.save(fresh.db(), fresh.prompter(), proposed, stored); },
            [&](int n) { EXPECT_EQ(Stored(fresh), before) << s.name << " at " << n; });
        // More than one statement means a failure between statements is actually exercised. The
        // final difference shows the run that completes does write.
        EXPECT_GT(statements, 1) << s.name;
        EXPECT_NE(Stored(fresh), before) << s.name;
    }
}

// Instantiates the doctor tests for each engine parameter.
ZEMLO_LAB_TEST(DoctorRules);
