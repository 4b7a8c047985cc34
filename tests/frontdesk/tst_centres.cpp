// Centres with their rate lists, the sample list and the diagnosis list:
// what a save and a delete write, what they refuse, and that a save failing
// half-way leaves everything as it was.
#include "CentreFixture.h"
#include "Centres.h"
#include "Diagnoses.h"
#include "NewLab.h"
#include "Samples.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using zemlo::test::Table;

namespace {

class CentreRules : public test::NewLabTest
{
protected:
    // Loads the price list and clears the prompter, so each test reads only the messages it
    // caused.
    void SetUp() override
    {
        NewLabTest::SetUp();
        test::InsertPriceList(db());
        prompter().clear();
    }
    Table CentreRow(const QString& code)
    {
        return Rows(QStringLiteral("SELECT * FROM Centre WHERE CentreCode = ?"), {code});
    }
    // The rate rows of one centre, ordered by TestID so comparisons do not depend on the order of
    // storage.
    Table Rates(const QString& code)
    {
        return Rows(QStringLiteral("SELECT TestID, TestCode, Rate FROM CentreRate WHERE "
                                   "CentreCode = ? ORDER BY TestID"),
                    {code});
    }
    QStringList Messages() { return prompter().texts(); }
    // A valid new centre on its own list with two rates; each refusal case changes one field of
    // it. "Monthly" is stored as M.
    CentreEntry NewCentre(const char* code)
    {
        CentreEntry c = Centres::NewEntry();
        c.fields[QStringLiteral("CentreCode")] = QLatin1String(code);
        c.fields[QStringLiteral("CentreName")] = QStringLiteral("North Centre");
        c.fields[QStringLiteral("CounterType")] = QStringLiteral("Monthly");
        c.fields[QStringLiteral("Email")] = QStringLiteral("north@lab.example");
        c.ownList = true;
        c.rates = {{1, "CBC", "Complete Blood Count", "180"}, {3, "LFT", "Liver", "450.50"}};
        return c;
    }
};

} // namespace

// A new centre on its own list is stored with its rows; switched to the
// main list it keeps them; LAB loads its stored "D" as "Daily" and saves
// back exactly as it was.
TEST(CentreRates, ARateIsShownWholeOrWithTwoDecimals)
{
    // A whole rate has no decimals and any other has two. 1e19 is beyond the largest qint64 and is
    // still written in full with ".00".
    EXPECT_EQ(Centres::RateText(150), "150");
    EXPECT_EQ(Centres::RateText(150.5), "150.50");
    EXPECT_EQ(Centres::RateText(1e19), "10000000000000000000.00"); // beyond any whole number
}

TEST_P(CentreRules, SavedWithItsRatesAndKeptOnTheMainList)
{
    // The code is trimmed and upper-cased, and loadedCode records what was stored.
    CentreEntry c = NewCentre(" ncc ");
    ASSERT_TRUE(Centres::Save(db(), prompter(), c).saved) << Messages().join('|').toStdString();
    EXPECT_EQ(c.loadedCode, "NCC");
    // The own list stores Centretype 1. Fields left unset get CounterStart 1 and ReportFileName
    // TestResult.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CentreName, Centretype, CounterType, CounterStart, "
                                  "ReportFileName, Email FROM Centre WHERE CentreCode = 'NCC'")),
              (Table{{"North Centre", "1", "M", "1", "TestResult", "north@lab.example"}}));
    // 450.50 comes back as 450.5: the rate is stored as a number, not as the typed text.
    EXPECT_EQ(Rates(QStringLiteral("NCC")), (Table{{"1", "CBC", "180"}, {"3", "LFT", "450.5"}}));

    // Loading by lower-case code finds NCC, with the same rates it was saved with.
    std::optional<CentreEntry> loaded = Centres::Load(db(), QStringLiteral("ncc"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rates, c.rates);
    // Switched to the main list with its rates cleared, the centre's type changes, yet its
    // CentreRate rows stay as they were.
    loaded->ownList = false;
    loaded->rates.clear();
    ASSERT_TRUE(Centres::Save(db(), prompter(), *loaded).saved);
    EXPECT_EQ(CentreRow(QStringLiteral("NCC"))[0][2], "0");
    EXPECT_EQ(Rates(QStringLiteral("NCC")), (Table{{"1", "CBC", "180"}, {"3", "LFT", "450.5"}}));

    const Table lab = CentreRow(QStringLiteral("LAB"));
    std::optional<CentreEntry> labEntry = Centres::Load(db(), QStringLiteral("lab"));
    ASSERT_TRUE(labEntry);
    // The stored D is shown as Daily, and saving the loaded entry unchanged writes back the same
    // row.
    EXPECT_EQ(labEntry->text(QStringLiteral("CounterType")), "Daily");
    ASSERT_TRUE(Centres::Save(db(), prompter(), *labEntry).saved);
    EXPECT_EQ(CentreRow(QStringLiteral("LAB")), lab);
}

TEST_P(CentreRules, RefusalsInTheirOrder)
{
    const struct
    {
        const char* field;
        const char* value;
        const char* message;
        const char* focus;
    } cases[] = {
        {"CentreCode", " ", "Please fill CentreCode", "CentreCode"},
        {"CentreName", "", "Please fill centreName", "CentreName"},
        {"CounterType", "", "Please fill CounterType", "CounterType"},
        {"CounterStart", "", "Please Fill Valid Counter Value", "CounterStart"},
        {"CounterStart", "1a", "Please Fill Valid Counter Value", "CounterStart"},
        {"CounterType", "Weekly", "Counter Type Not Valid", "CounterType"},
        {"copyFrom", "Nobody", "Centre Not In The List", "Cmb_Ratelist"},
        {"Email", "north.lab.example", "Enter Valid Email Address", "Email"},
        {"Email", "a@b@lab.example", "Enter Valid Email Address", "Email"},
        {"Email", "north@lab", "Enter Valid Email Address", "Email"},
        {"Email", "north @lab.example", "Enter Valid Email Address", "Email"},
        {"Email", "@lab.example", "Enter Valid Email Address", "Email"},
        {"rates", "", "Rate List Cannot Be Blank", "Grd_Rate"},
        // The laboratory's visits are priced from the tests' own rates.
        {"CentreCode", " lab ", "Lab Can Use Only The Main Lab Rate List", "Opt_MainList"},
    };
    // Each case starts from a valid new centre and changes one thing, so exactly one message and
    // one focus field are expected.
    for (const auto& k : cases) {
        prompter().clear();
        CentreEntry c = NewCentre("NCC");
        if (k.field == std::string("copyFrom"))
            c.copyFrom = QLatin1String(k.value);
        else if (k.field == std::string("rates"))
            c.rates = {{0, "", "", "100"}};
        else
            c.fields[QLatin1String(k.field)] = QLatin1String(k.value);
        const SaveResult r = Centres::Save(db(), prompter(), c);
        EXPECT_FALSE(r.saved) << k.value;
        EXPECT_EQ(Messages(), QStringList{QLatin1String(k.message)}) << k.value;
        ASSERT_TRUE(r.problem) << k.value;
        EXPECT_EQ(r.problem->field, QLatin1String(k.focus));
    }
    // No refused case wrote NCC, and the " lab " case left LAB's list type at 0.
    EXPECT_TRUE(CentreRow(QStringLiteral("NCC")).empty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT Centretype FROM Centre WHERE CentreCode = 'LAB'")),
              (Table{{"0"}}));
    // With an accepted copyFrom the same entry saves, so each refusal above came from the one
    // field it changed.
    CentreEntry listed = NewCentre("NCC");
    listed.copyFrom = QStringLiteral("Own List Centre");
    EXPECT_TRUE(Centres::Save(db(), prompter(), listed).saved);
}

// A new centre under a stored code asks first: Cancel writes nothing, OK
// replaces the stored centre. A stored centre renamed to another's code
// is refused.
TEST_P(CentreRules, AnExistingCodeIsNeverDuplicated)
{
    CentreEntry c = NewCentre("own");
    // OWN is already stored with its own two rates, so saving a new entry under it asks first.
    prompter().answerNext(Answer::Cancel);
    EXPECT_FALSE(Centres::Save(db(), prompter(), c).saved);
    EXPECT_EQ(Messages(), QStringList{"Entry Found !! \r\nChange/Modify Entry"});
    EXPECT_EQ(Rates(QStringLiteral("OWN")), (Table{{"1", "CBC", "150"}, {"2", "ESR", "50"}}));

    // OK replaces the centre and its rates: ESR is gone, and still one row holds the code.
    prompter().answerNext(Answer::Ok);
    ASSERT_TRUE(Centres::Save(db(), prompter(), c).saved);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*), MAX(CentreName) FROM Centre WHERE "
                                  "CentreCode = 'OWN'")),
              (Table{{"1", "North Centre"}}));
    EXPECT_EQ(Rates(QStringLiteral("OWN")), (Table{{"1", "CBC", "180"}, {"3", "LFT", "450.5"}}));

    prompter().clear();
    // MAIN keeps its loadedCode, so a new code that another centre holds is a rename onto it and
    // is refused.
    std::optional<CentreEntry> main = Centres::Load(db(), QStringLiteral("MAIN"));
    main->fields[QStringLiteral("CentreCode")] = QStringLiteral("OWN");
    EXPECT_FALSE(Centres::Save(db(), prompter(), *main).saved);
    EXPECT_EQ(Messages(), QStringList{"This Code Belongs To Another Centre"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CentreCode FROM Centre ORDER BY CentreCode")),
              (Table{{"LAB"}, {"MAIN"}, {"OWN"}}));
}

// LAB is never deleted; another centre goes with its rates after the
// question that says how many visits name it, and the visits stay.
TEST_P(CentreRules, DeletingACentre)
{
    // LAB is refused before any question is asked.
    EXPECT_FALSE(Centres::Delete(db(), prompter(), QStringLiteral("LAB")).saved);
    EXPECT_EQ(Messages(), QStringList{"You Can't Delete Lab "});
    EXPECT_EQ(CentreRow(QStringLiteral("LAB")).size(), 1u);

    // Two visits name OWN and one names LAB; the question counts only OWN's.
    db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, CentreCode) VALUES (1, 'OWN'), "
                                "(2, 'OWN'), (3, 'LAB')"));
    prompter().clear();
    prompter().answerNext(Answer::Cancel);
    EXPECT_FALSE(Centres::Delete(db(), prompter(), QStringLiteral("OWN")).saved);
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text,
              "2 visit(s) name this centre; they stay as they are.\rDelete/Remove This Entry");
    // The question defaults to Cancel, so a plain confirm does not delete.
    EXPECT_EQ(prompter().messages()[0].defaultAnswer, Answer::Cancel);
    EXPECT_EQ(Rates(QStringLiteral("OWN")).size(), 2u);

    // OK removes the centre and its rates, while the visits keep naming OWN.
    prompter().answerNext(Answer::Ok);
    ASSERT_TRUE(Centres::Delete(db(), prompter(), QStringLiteral("OWN")).saved);
    EXPECT_TRUE(CentreRow(QStringLiteral("OWN")).empty());
    EXPECT_TRUE(Rates(QStringLiteral("OWN")).empty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID FROM Booking WHERE CentreCode = 'OWN' "
                                  "ORDER BY BookingID")),
              (Table{{"1"}, {"2"}}));
}

TEST_P(CentreRules, AFailureHalfWayChangesNothing)
{
    // Centre and CentreRate rows together, so one comparison covers both tables.
    const auto stored = [&] {
        Table t = Rows(QStringLiteral("SELECT * FROM Centre ORDER BY CentreCode"));
        const Table r =
            Rows(QStringLiteral("SELECT * FROM CentreRate ORDER BY CentreCode, TestID"));
        t.insert(t.end(), r.begin(), r.end());
        return t;
    };
    const Table before = stored();
    std::optional<CentreEntry> own = Centres::Load(db(), QStringLiteral("OWN"));
    // Renamed to OWN2 and given a third rate, so the save must move the centre and its rates and
    // add one row.
    own->fields[QStringLiteral("CentreCode")] = QStringLiteral("OWN2");
    own->rates.push_back({3, "LFT", "Liver Function Test", "420"});
    test::FailEachStatementInTurn(
        db(),
        [&] {
            // Each run saves a fresh copy, since a save writes back into its entry, as loadedCode
            // showed above.
            CentreEntry copy = *own;
            return Centres::Save(db(), prompter(), copy).saved;
        },
        [&](int n) { EXPECT_EQ(stored(), before) << n; });
    // The run with no failure moved the centre: OWN2 holds three rates and OWN is gone.
    EXPECT_EQ(Rates(QStringLiteral("OWN2")).size(), 3u);
    EXPECT_TRUE(CentreRow(QStringLiteral("OWN")).empty());

    const Table saved = stored();
    prompter().answerNext(Answer::Ok);
    test::FailEachStatementInTurn(
        db(),
        [&] {
            // Delete asks before deleting, so each run queues an OK of its own.
            prompter().answerNext(Answer::Ok);
            return Centres::Delete(db(), prompter(), QStringLiteral("OWN2")).saved;
        },
        [&](int n) { EXPECT_EQ(stored(), saved) << n; });
    EXPECT_TRUE(Rates(QStringLiteral("OWN2")).empty());
}

ZEMLO_LAB_TEST(CentreRules);

namespace {

class SampleAndDiagnoseRules : public test::NewLabTest
{
protected:
    Table SampleRows()
    {
        return Rows(QStringLiteral("SELECT SampleName FROM Sample ORDER BY SampleID"));
    }
};

} // namespace

// Samples are added once by name, renamed and deleted by their SampleID
// (two rows of one name stay apart), "Records Updated" only after the
// commit.
TEST_P(SampleAndDiagnoseRules, TheSampleList)
{
    // The name is trimmed, and a second add differing only in case is refused.
    ASSERT_TRUE(Samples::Add(db(), prompter(), QStringLiteral(" Serum ")).saved);
    EXPECT_FALSE(Samples::Add(db(), prompter(), QStringLiteral("SERUM")).saved);
    EXPECT_EQ(prompter().texts(), QStringList{"Sample All ready Exist"});
    // Two rows of one name written straight in, which only their SampleIDs keep apart.
    db().Execute(QStringLiteral("INSERT INTO Sample (SampleName) VALUES ('Urine'), ('Urine')"));
    EXPECT_EQ(SampleRows(), (Table{{"Serum"}, {"Urine"}, {"Urine"}}));

    std::vector<SampleRow> rows = Samples::Load(db());
    ASSERT_EQ(rows.size(), 3u);
    // The Urine with the lower SampleID is renamed, whatever order Load returned them in.
    SampleRow& firstUrine = rows[1].sampleId < rows[2].sampleId ? rows[1] : rows[2];
    firstUrine.sampleName = QStringLiteral("Urine Spot");
    prompter().clear();
    // A name of only spaces is refused before the list is written.
    EXPECT_FALSE(Samples::UpdateList(db(), prompter(), QStringLiteral(" "), rows).saved);
    EXPECT_EQ(prompter().texts(), QStringList{"Sample Name Cannot be Blank."});
    EXPECT_EQ(SampleRows(), (Table{{"Serum"}, {"Urine"}, {"Urine"}}));

    prompter().clear();
    test::FailEachStatementInTurn(
        db(),
        [&] { return Samples::UpdateList(db(), prompter(), QStringLiteral("x"), rows).saved; },
        [&](int n) {
            EXPECT_EQ(SampleRows(), (Table{{"Serum"}, {"Urine"}, {"Urine"}})) << n;
            // "Records Updated" must not appear after any failed run.
            EXPECT_FALSE(prompter().texts().contains("Records Updated")) << n;
        });
    EXPECT_EQ(SampleRows(), (Table{{"Serum"}, {"Urine Spot"}, {"Urine"}}));
    // Only the run with no failure commits, and it shows the message once.
    EXPECT_EQ(prompter().texts().count("Records Updated"), 1);

    // Deleting by the higher id removes only that Urine and leaves the renamed one.
    const qint64 secondUrine = std::max(rows[1].sampleId, rows[2].sampleId);
    ASSERT_TRUE(Samples::Delete(db(), prompter(), secondUrine).saved);
    EXPECT_EQ(SampleRows(), (Table{{"Serum"}, {"Urine Spot"}}));
}

// A diagnosis is written by the DiagnoseID it was loaded with: its code
// may change, but not to another diagnosis's code.
TEST_P(SampleAndDiagnoseRules, DiagnosesByTheirId)
{
    DiagnoseEntry d;
    // An empty entry is refused for its missing code.
    EXPECT_FALSE(Diagnoses::Save(db(), prompter(), d).saved);
    EXPECT_EQ(prompter().texts(), QStringList{"fill Diagnose Code/SNo. "});
    // The code is trimmed and upper-cased to DM2, which is why loading by "Dm2" finds it.
    d.code = QStringLiteral(" dm2 ");
    d.name = QStringLiteral("Diabetes");
    ASSERT_TRUE(Diagnoses::Save(db(), prompter(), d).saved);
    DiagnoseEntry h{0, QStringLiteral("HTN"), QStringLiteral("Hypertension"), QString(), QString()};
    ASSERT_TRUE(Diagnoses::Save(db(), prompter(), h).saved);

    std::optional<DiagnoseEntry> loaded = Diagnoses::Load(db(), QStringLiteral("Dm2"));
    ASSERT_TRUE(loaded);
    // The save put the new DiagnoseID into loadedId, and Load returns the same id.
    EXPECT_EQ(loaded->loadedId, d.loadedId);
    // Same id with a new code updates the row instead of adding one.
    loaded->code = QStringLiteral("DM");
    loaded->groupName = QStringLiteral("Endocrine");
    ASSERT_TRUE(Diagnoses::Save(db(), prompter(), *loaded).saved);
    // "htn" matches HTN whatever its case, so the change is refused and the row keeps DM.
    loaded->code = QStringLiteral("htn");
    prompter().clear();
    EXPECT_FALSE(Diagnoses::Save(db(), prompter(), *loaded).saved);
    EXPECT_EQ(prompter().texts(), QStringList{"This Code Belongs To Another Diagnose"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DiagnoseCode, DiagnoseName, GroupName FROM Diagnose "
                                  "ORDER BY DiagnoseCode")),
              (Table{{"DM", "Diabetes", "Endocrine"}, {"HTN", "Hypertension", ""}}));

    // Deleting by the id removes DM while HTN stays.
    ASSERT_TRUE(Diagnoses::Delete(db(), prompter(), d.loadedId).saved);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DiagnoseCode FROM Diagnose")), (Table{{"HTN"}}));
}

ZEMLO_LAB_TEST(SampleAndDiagnoseRules);
