// Tests sent to outside laboratories: written only by the booking's own
// save, replaced by it per visit and laboratory, received by key; and the
// laboratories' master with its rate lists.
#include "BookingLab.h"
#include "OutLabs.h"
#include "Outsourcing.h"
#include "SaveRace.h"

#include <QTemporaryDir>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

class Outsourcing : public BookingLab
{
protected:
    // A laboratory with the rates given as {code, rate, report days}.
    qint64 Lab(const QString& code, const QString& name,
               const std::vector<std::tuple<const char*, const char*, int>>& rates)
    {
        OutLabEntry lab;
        lab.code = code;
        lab.name = name;
        for (const auto& [test, rate, days] : rates) {
            std::optional<OutLabRate> r = CatalogueTest(db(), QLatin1String(test));
            EXPECT_TRUE(r.has_value()) << test;
            r->rate = *Money::Parse(QString::fromLatin1(rate));
            r->reportDays = days;
            lab.rates.push_back(*r);
        }
        EXPECT_TRUE(SaveOutLab(db(), prompter(), lab).saved)
            << prompter().texts().join('|').toStdString();
        return lab.id;
    }

    std::vector<OutsourcedTest> Picked(qint64 lab, const QStringList& codes)
    {
        std::vector<OutsourcedTest> tests;
        for (const QString& c : codes) {
            const std::optional<OutsourcedTest> t = OutLabTest(db(), lab, c);
            EXPECT_TRUE(t.has_value()) << c.toStdString();
            if (t)
                tests.push_back(*t);
        }
        return tests;
    }

    std::unique_ptr<Booking> NewVisit()
    {
        auto b = NewBooking();
        b->entry().patient = QStringLiteral("SENT OUT");
        b->entry().doctorId = kDoctor;
        b->entry().doctorCode = QStringLiteral("D001");
        b->entry().doctor = QStringLiteral("DR. SEN");
        return b;
    }

    Table Sent()
    {
        return Rows(QStringLiteral("SELECT OutsourceLabID, TCode, Amount, IsBooked, RegNo FROM "
                                   "Outsource ORDER BY BookingID, OutsourceLabID"));
    }
};

// The outsourcing screen hands its tests to the booking; only the booking's
// save stores them, so an abandoned booking leaves nothing behind.
TEST_P(Outsourcing, SentTestsAreStoredByTheBookingsSaveOnly)
{
    const qint64 lab = Lab("mega", "Mega Labs", {{"CBC", "150", 3}, {"LFT", "200", 3}});
    const std::vector<OutsourcedTest> tests = Picked(lab, {"cbc", "LFT"});
    EXPECT_EQ(OutsourceAmount(tests).ToString(), QStringLiteral("350.00"));

    auto abandoned = NewVisit();
    abandoned->ApplyOutsourcing(lab, tests);
    abandoned.reset();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Outsource"), (Table{{"0"}}));

    auto b = NewVisit();
    b->EnterTestCode(0, QStringLiteral("GLU"));
    b->ApplyOutsourcing(lab, tests);
    // The patient pays the visit's price; the laboratory's rate is the cost.
    ASSERT_EQ(b->entry().rows.size(), 3u);
    EXPECT_EQ(b->entry().rows[1].rate, QStringLiteral("100"));
    EXPECT_EQ(b->entry().rows[1].outCost.ToString(), QStringLiteral("150.00"));
    EXPECT_EQ(b->entry().rows[2].outId, QString::number(lab));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM OutsourceItem"), (Table{{"0"}}));

    ASSERT_TRUE(b->Save().saved) << prompter().texts().join('|').toStdString();
    const qint64 id = b->lastSaved().bookingId;
    EXPECT_EQ(Sent(), (Table{{QString::number(lab), "CBC,LFT", "350", "1",
                              QString::number(b->lastSaved().regNo)}}));
    const QString due = QStringLiteral("16/Dec/2026");
    EXPECT_EQ(Rows("SELECT ItemOrder, TestCode, Rate, DelivaryDate, IsOk FROM OutsourceItem "
                   "WHERE BookingID = ? ORDER BY ItemOrder",
                   {id}),
              (Table{{"1", "CBC", "150", due, "0"}, {"2", "LFT", "200", due, "0"}}));
    EXPECT_EQ(Rows("SELECT TestCode, Rate, OutsourceLabID FROM BookingItem WHERE BookingID = ? "
                   "ORDER BY ItemOrder",
                   {id}),
              (Table{{"GLU", "3", ""},
                     {"CBC", "100", QString::number(lab)},
                     {"LFT", "250", QString::number(lab)}}));
}

// Modify on a row of laboratory B opens B's tests; saving the visit again
// keeps one row per laboratory; a test taken off the visit leaves its
// laboratory's list, and a laboratory left without tests goes.
TEST_P(Outsourcing, EachSaveReplacesTheVisitsRowsPerLaboratory)
{
    const qint64 a = Lab("A", "Alpha", {{"CBC", "150", 1}});
    const qint64 bLab = Lab("B", "Beta", {{"LFT", "200", 2}, {"GLU", "20", 1}});
    auto b = NewVisit();
    b->ApplyOutsourcing(a, Picked(a, {"CBC"}));
    b->ApplyOutsourcing(bLab, Picked(bLab, {"LFT"}));
    ASSERT_TRUE(b->Save().saved);
    const qint64 id = b->lastSaved().bookingId;

    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    const std::vector<OutsourcedTest> atB = SentTests(b->entry().rows, bLab, b->entry().dated);
    ASSERT_EQ(atB.size(), 1u);
    EXPECT_EQ(atB[0].testCode, QStringLiteral("LFT"));
    EXPECT_EQ(atB[0].reportDays, 2); // read back from the stored delivery date
    EXPECT_EQ(atB[0].rate.ToString(), QStringLiteral("200.00")); // the cost, read back
    std::vector<OutsourcedTest> changed = atB;
    changed.push_back(*OutLabTest(db(), bLab, QStringLiteral("GLU")));
    b->ApplyOutsourcing(bLab, changed);
    ASSERT_TRUE(b->Save().saved) << prompter().texts().join('|').toStdString();
    const QString reg = QString::number(b->lastSaved().regNo);
    EXPECT_EQ(Sent(), (Table{{QString::number(a), "CBC", "150", "1", reg},
                             {QString::number(bLab), "LFT,GLU", "220", "1", reg}}));
    // The kept test keeps its delivery date; the new one counts its days.
    EXPECT_EQ(Rows("SELECT TestCode, DelivaryDate FROM OutsourceItem WHERE OutsourceLabID = ? "
                   "ORDER BY ItemOrder",
                   {bLab}),
              (Table{{"LFT", "15/Dec/2026"}, {"GLU", "14/Dec/2026"}}));

    // A save with nothing changed writes the same rows again, no copy.
    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    ASSERT_TRUE(b->Save().saved);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM OutsourceItem"), (Table{{"3"}}));

    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    std::erase_if(b->entry().rows, [](const BookingRow& r) { return r.testCode == "CBC"; });
    ASSERT_TRUE(b->Save().saved);
    EXPECT_EQ(Sent(), (Table{{QString::number(bLab), "LFT,GLU", "220", "1", reg}}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM OutsourceItem WHERE OutsourceLabID = ?", {a}),
              (Table{{"0"}}));
}

// A code typed over a row sent out is a test done here: it carries neither
// the laboratory nor its cost into the save.
TEST_P(Outsourcing, ACodeTypedOverASentRowIsDoneHere)
{
    const qint64 lab = Lab("A", "Alpha", {{"CBC", "33.33", 1}, {"LFT", "200", 2}});
    auto b = NewVisit();
    b->ApplyOutsourcing(lab, Picked(lab, {"CBC", "LFT"}));
    ASSERT_EQ(b->EnterTestCode(0, QStringLiteral("GLU")), CodeEntry::Priced);
    EXPECT_EQ(b->entry().rows[0].outId, QString());
    ASSERT_TRUE(b->Save().saved) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(Rows("SELECT TestCode, Rate FROM OutsourceItem"), (Table{{"LFT", "200"}}));
    EXPECT_EQ(Rows("SELECT TCode FROM Outsource"), (Table{{"LFT"}}));
    EXPECT_EQ(Rows("SELECT TestCode, OutsourceLabID FROM BookingItem ORDER BY ItemOrder"),
              (Table{{"GLU", ""}, {"LFT", QString::number(lab)}}));
}

// A receiving another workstation stores while the visit is being saved
// again survives that save: the booking's save writes the rows by key and
// leaves the receiving columns alone. (On PostgreSQL the save meets the
// receiving's row lock half-way; SQLite runs the two one after the other.)
TEST_P(Outsourcing, ABookingSaveKeepsAReceivingStoredMeanwhile)
{
    const qint64 alpha = Lab("A", "Alpha", {{"CBC", "150", 1}, {"LFT", "200", 2}});
    auto b = NewVisit();
    b->ApplyOutsourcing(alpha, Picked(alpha, {"CBC", "LFT"}));
    ASSERT_TRUE(b->Save().saved);
    const qint64 id = b->lastSaved().bookingId;
    QTemporaryDir audit;
    const SaveRace race = RunSaveRace(
        lab(),
        [&](Database& their) {
            their.Execute(QStringLiteral("UPDATE OutsourceItem SET IsOk = 1, "
                                         "SampleReceivingDate = ? WHERE BookingID = ? AND "
                                         "TestID = ?"),
                          {QDate(2026, 12, 14), id, kCbc});
        },
        [&](Database& mine) {
            Booking again(mine, session());
            again.SetClock([this] { return Clock(); });
            again.SetAuditRoot(audit.path());
            again.SetAuditKeyHome(audit.path());
            again.Refresh();
            return again.OpenById(id) == OpenOutcome::Opened && again.Save().saved;
        });
    ASSERT_TRUE(race.mineSaved) << race.escaped.toStdString();
    EXPECT_EQ(Rows("SELECT TestCode, IsOk, SampleReceivingDate FROM OutsourceItem ORDER BY "
                   "ItemOrder"),
              (Table{{"CBC", "1", "14/Dec/2026"}, {"LFT", "0", ""}}));
}

// A failure anywhere in the save leaves neither the visit nor its
// outsourcing behind.
TEST_P(Outsourcing, AFailedBookingSaveStoresNoOutsourcing)
{
    const qint64 lab = Lab("A", "Alpha", {{"CBC", "150", 1}, {"LFT", "200", 2}});
    auto b = NewVisit();
    b->ApplyOutsourcing(lab, Picked(lab, {"CBC", "LFT"}));
    const Table before = VisitState();
    const Table items = Rows("SELECT * FROM OutsourceItem");
    FailEachStatementInTurn(
        db(), [&] { return b->Save().saved; },
        [&](int n) {
            EXPECT_EQ(VisitState(), before) << n;
            EXPECT_EQ(Rows("SELECT * FROM OutsourceItem"), items) << n;
            EXPECT_EQ(b->entry().rows.size(), 2u) << n;
        });
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM OutsourceItem"), (Table{{"2"}}));
}

// Receiving marks exactly the rows received, with the date; the report of
// received samples lists them; a row received meanwhile elsewhere is named
// and not rewritten; the booking's later saves keep the receiving.
TEST_P(Outsourcing, ReceivingStoresWhatWasReceived)
{
    const qint64 lab = Lab("A", "Alpha", {{"CBC", "150", 1}, {"LFT", "200", 2}, {"GLU", "20", 1}});
    auto b = NewVisit();
    b->ApplyOutsourcing(lab, Picked(lab, {"CBC", "LFT", "GLU"}));
    ASSERT_TRUE(b->Save().saved);
    const qint64 id = b->lastSaved().bookingId;
    const QDate visitDay(2026, 12, 13), receivedOn(2026, 12, 14);

    std::vector<PendingSample> pending = PendingSamples(db(), lab, visitDay);
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].patient, QStringLiteral("SENT OUT"));
    EXPECT_TRUE(PendingSamples(db(), lab, visitDay.addDays(1)).empty());
    const std::vector<PendingSample> marked{pending[0], pending[2]};
    const ReceiveOutcome r = ReceiveSamples(db(), prompter(), lab, marked, receivedOn);
    ASSERT_TRUE(r.result.saved);
    EXPECT_EQ(r.received, 2);
    const QString on = QStringLiteral("14/Dec/2026");
    EXPECT_EQ(Rows("SELECT TestCode, IsOk, SampleReceivingDate FROM OutsourceItem ORDER BY "
                   "ItemOrder"),
              (Table{{"CBC", "1", on}, {"LFT", "0", ""}, {"GLU", "1", on}}));
    pending = PendingSamples(db(), lab, visitDay);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].testCode, QStringLiteral("LFT"));

    QVariantList params;
    const QString sql = ReceivedSamplesSql(lab, receivedOn, receivedOn, &params);
    Table report;
    for (const QStringList& row : Rows(sql, params))
        report.push_back({row[8], row[13]});
    EXPECT_EQ(report, (Table{{"CBC", "Alpha"}, {"GLU", "Alpha"}}));
    EXPECT_TRUE(
        Rows(ReceivedSamplesSql(lab, receivedOn.addDays(1), receivedOn.addDays(2), &params), params)
            .empty());

    // Another workstation received CBC already: it keeps its date.
    prompter().clear();
    const ReceiveOutcome again =
        ReceiveSamples(db(), prompter(), lab, {marked[0], pending[0]}, receivedOn.addDays(1));
    EXPECT_EQ(again.received, 1);
    EXPECT_EQ(again.skipped, QStringList{QStringLiteral("RegNo 1 CBC")});
    EXPECT_TRUE(prompter().texts().join('|').contains("RegNo 1 CBC"));
    EXPECT_EQ(One("SELECT SampleReceivingDate FROM OutsourceItem WHERE TestCode = 'CBC'"), on);

    ASSERT_EQ(b->OpenById(id), OpenOutcome::Opened);
    ASSERT_TRUE(b->Save().saved);
    EXPECT_EQ(
        Rows("SELECT TestCode, IsOk, SampleReceivingDate FROM OutsourceItem ORDER BY "
             "ItemOrder"),
        (Table{{"CBC", "1", on}, {"LFT", "1", QStringLiteral("15/Dec/2026")}, {"GLU", "1", on}}));
}

// --- The laboratories' master ---

TEST_P(Outsourcing, ALaboratoryIsKeptByIdWithOneNameAndEachTestOnce)
{
    const qint64 a = Lab("A", "Alpha Labs", {{"CBC", "150", 1}});
    EXPECT_EQ(Rows("SELECT OutLabCode, RateType FROM OutsourceLab"), (Table{{"A", "No"}}));
    struct Case
    {
        const char* name;
        const char* code;
        const char* labName;
        std::vector<const char*> tests;
        const char* message;
    };
    const Case cases[] = {
        {"name of another, ignoring case",
         "B",
         "ALPHA labs",
         {"LFT"},
         "Another laboratory already has this name"},
        {"code of another, ignoring case",
         "a",
         "Beta",
         {"LFT"},
         "This code belongs to another laboratory"},
        {"a test twice", "B", "Beta", {"LFT", "lft"}, "Test all ready in List: LFT"},
        {"no test", "B", "Beta", {}, "Please Fill Atleast one Row"},
        {"no name", "B", "", {"LFT"}, "Please fill Outsource Lab Name"},
    };
    for (const Case& c : cases) {
        prompter().clear();
        OutLabEntry e;
        e.code = QLatin1String(c.code);
        e.name = QLatin1String(c.labName);
        for (const char* t : c.tests)
            e.rates.push_back(*CatalogueTest(db(), QLatin1String(t)));
        EXPECT_FALSE(SaveOutLab(db(), prompter(), e).saved) << c.name;
        EXPECT_EQ(prompter().texts().value(0), QLatin1String(c.message)) << c.name;
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM OutsourceLab"), (Table{{"1"}}));

    // Renaming keeps the id; its own name and code are not "another's".
    std::optional<OutLabEntry> e = LoadOutLab(db(), a);
    ASSERT_TRUE(e.has_value());
    e->name = QStringLiteral("Alpha Diagnostics");
    e->percentType = true;
    e->percentage = 12.5;
    e->rates.push_back(*CatalogueTest(db(), QStringLiteral("LFT")));
    ASSERT_TRUE(SaveOutLab(db(), prompter(), *e).saved);
    EXPECT_EQ(Rows("SELECT OutsourceLabID, OutLabName, RateType, Percentage FROM OutsourceLab"),
              (Table{{QString::number(a), "Alpha Diagnostics", "Yes", "12.5"}}));
    EXPECT_EQ(Rows("SELECT TestCode FROM OutsourceLabRate ORDER BY TestCode"),
              (Table{{"CBC"}, {"LFT"}}));
}

TEST_P(Outsourcing, ALaboratoryVisitsNameIsNotDeleted)
{
    const qint64 a = Lab("A", "Alpha", {{"CBC", "150", 1}});
    const qint64 bLab = Lab("B", "Beta", {{"LFT", "200", 1}});
    auto b = NewVisit();
    b->ApplyOutsourcing(a, Picked(a, {"CBC"}));
    ASSERT_TRUE(b->Save().saved);
    prompter().clear();
    EXPECT_FALSE(DeleteOutLab(db(), prompter(), a).saved);
    EXPECT_EQ(prompter().texts().value(0),
              QStringLiteral("This laboratory cannot be deleted: 1 visit(s) sent tests to it."));

    prompter().clear();
    const Table before = Rows("SELECT * FROM OutsourceLab ORDER BY OutsourceLabID");
    const Table rates = Rows("SELECT * FROM OutsourceLabRate ORDER BY OutsourceLabID");
    FailEachStatementInTurn(
        db(),
        [&] {
            prompter().answerNext(Answer::Ok);
            return DeleteOutLab(db(), prompter(), bLab).saved;
        },
        [&](int n) {
            EXPECT_EQ(Rows("SELECT * FROM OutsourceLab ORDER BY OutsourceLabID"), before) << n;
            EXPECT_EQ(Rows("SELECT * FROM OutsourceLabRate ORDER BY OutsourceLabID"), rates) << n;
        });
    EXPECT_EQ(Rows("SELECT OutLabCode FROM OutsourceLab"), (Table{{"A"}}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM OutsourceLabRate WHERE OutsourceLabID = ?", {bLab}),
              (Table{{"0"}}));
}

// A visit cannot send tests to a laboratory deleted since the operator
// chose it; a deletion waits for a visit saving with the laboratory and
// then finds it named.
TEST_P(Outsourcing, ADeletedLaboratoryGetsNoTests)
{
    const qint64 a = Lab("A", "Alpha", {{"CBC", "150", 1}});
    const qint64 bLab = Lab("B", "Beta", {{"LFT", "200", 1}});
    auto b = NewVisit();
    b->ApplyOutsourcing(a, Picked(a, {"CBC"}));
    prompter().answerNext(Answer::Ok);
    ASSERT_TRUE(DeleteOutLab(db(), prompter(), a).saved);
    prompter().clear();
    EXPECT_FALSE(b->Save().saved);
    EXPECT_EQ(prompter().texts().value(0),
              QStringLiteral("The outside laboratory of test CBC no longer exists: choose "
                             "another one for it (F6)."));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Booking"), (Table{{"0"}}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM OutsourceItem"), (Table{{"0"}}));

    // Another workstation saves a visit sending LFT to Beta, holding the
    // laboratory as the booking's save does, while Beta is being deleted.
    prompter().clear();
    const SaveRace race = RunSaveRace(
        lab(),
        [&](Database& their) {
            ASSERT_TRUE(their.LockRow(QStringLiteral("OutsourceLab"),
                                      QStringLiteral("OutsourceLabID"), bLab));
            their.Execute(QStringLiteral("INSERT INTO OutsourceItem (OutsourceLabID, BookingID, "
                                         "ItemOrder, TestID, TestCode, IsOk) VALUES (?, 77, 1, "
                                         "?, 'LFT', 0)"),
                          {bLab, kLft});
        },
        [&](Database& mine) {
            prompter().answerNext(Answer::Ok);
            return DeleteOutLab(mine, prompter(), bLab).saved;
        });
    EXPECT_FALSE(race.mineSaved) << race.escaped.toStdString();
    EXPECT_EQ(Rows("SELECT OutLabCode FROM OutsourceLab"), (Table{{"B"}}));
}

TEST_P(Outsourcing, ALaboratorySaveFailingHalfWayChangesNothing)
{
    Lab("A", "Alpha", {{"CBC", "150", 1}});
    OutLabEntry e;
    e.code = QStringLiteral("B");
    e.name = QStringLiteral("Beta");
    e.rates.push_back(*CatalogueTest(db(), QStringLiteral("LFT")));
    e.rates.push_back(*CatalogueTest(db(), QStringLiteral("CBC")));
    const auto state = [&] {
        Table t = Rows("SELECT * FROM OutsourceLab ORDER BY OutsourceLabID");
        const Table r = Rows("SELECT * FROM OutsourceLabRate ORDER BY OutsourceLabID, TestID");
        t.insert(t.end(), r.begin(), r.end());
        t.push_back({One("SELECT CounterValue FROM CounterProfile WHERE CounterName = "
                         "'OutsourceLabID'")});
        return t;
    };
    const Table before = state();
    FailEachStatementInTurn(
        db(),
        [&] {
            e.id = 0;
            return SaveOutLab(db(), prompter(), e).saved;
        },
        [&](int n) { EXPECT_EQ(state(), before) << n; });
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM OutsourceLabRate"), (Table{{"3"}}));
}

ZEMLO_LAB_TEST(Outsourcing);

} // namespace
