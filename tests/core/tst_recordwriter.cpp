// Saves on a new laboratory's real tables, on every engine: an Edit
// changes only the columns it owns in the row it loaded, a row changed at
// another workstation meanwhile is refused, child rows are replaced by
// their parent's key, and a save that fails at any statement leaves the
// stored data exactly as it was and runs no follow-up.
#include "DataAccess.h"
#include "NewLab.h"
#include "RecordWriter.h"
#include "SaveRun.h"
#include "Schema.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::test;

namespace {

class Saves : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        for (int id : {1, 2})
            db().Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor, Notes, "
                                        "ApplyDrRate) VALUES (?, ?, ?, ?, 1)"),
                         {id, QStringLiteral("D%1").arg(id), QStringLiteral("Dr. %1").arg(id),
                          QStringLiteral("{\\rtf1 note %1}").arg(id)});
        for (const auto& [doctor, test, rate] : {std::tuple{1, 10, 100}, {1, 11, 110}, {2, 10, 90}})
            db().Execute(QStringLiteral("INSERT INTO DoctorRate (DoctorID, CentreCode, TestID, "
                                        "Rate) VALUES (?, 'C01', ?, ?)"),
                         {doctor, test, rate});
    }
    Table doctors()
    {
        return Rows(QStringLiteral("SELECT DoctorID, DoctorCode, Doctor, Mobile, Notes, "
                                   "ApplyDrRate FROM Doctor ORDER BY DoctorID"));
    }
    Table rates()
    {
        return Rows(QStringLiteral("SELECT DoctorID, CentreCode, TestID, Rate FROM DoctorRate "
                                   "ORDER BY DoctorID, TestID"));
    }
};

} // namespace

TEST_P(Saves, AnEditChangesOnlyTheColumnsItOwnsInTheRowItLoaded)
{
    Transaction tx(db());
    RecordWriter::UpdateByKey(tx, QStringLiteral("Doctor"), {{QStringLiteral("DoctorID"), 1}},
                              {{QStringLiteral("Doctor"), QStringLiteral("Dr. O'Brien")},
                               {QStringLiteral("DoctorCode"), QStringLiteral("D1A")},
                               {QStringLiteral("Mobile"), QStringLiteral("98100")}});
    tx.Commit();
    EXPECT_EQ(doctors(), (Table{{"1", "D1A", "Dr. O'Brien", "98100", "{\\rtf1 note 1}", "1"},
                                {"2", "D2", "Dr. 2", "", "{\\rtf1 note 2}", "1"}}));
}

// The record was loaded by its code; another workstation changed the code
// (or removed the record) before the save: the save is refused with a
// message, nothing is written, and the record is not re-created.
TEST_P(Saves, AnUpdateOfARowChangedMeanwhileIsRefused)
{
    const ColumnValues loaded{{QStringLiteral("DoctorCode"), QStringLiteral("D1")}};
    lab().testDatabase().openAnother()->Execute(
        QStringLiteral("UPDATE Doctor SET DoctorCode = 'D7' WHERE DoctorCode = 'D1'"));
    const Table before = doctors();
    bool followedUp = false;
    const SaveResult r = RunSave(
        db(), prompter(),
        [&](Transaction& tx) -> std::optional<FieldProblem> {
            RecordWriter::ReplaceChildren(tx, QStringLiteral("DoctorRate"),
                                          {{QStringLiteral("DoctorID"), 1}}, {});
            RecordWriter::UpdateByKey(tx, QStringLiteral("Doctor"), loaded,
                                      {{QStringLiteral("Doctor"), QStringLiteral("Dr. New")}});
            return std::nullopt;
        },
        {[&] { followedUp = true; }});
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(followedUp);
    EXPECT_EQ(doctors(), before);
    EXPECT_EQ(rates().size(), 3u) << "the rates deleted before the refusal came back";
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text, RecordChanged().description());
    EXPECT_EQ(prompter().messages()[0].icon, MessageIcon::Critical);

    // A delete of a record already gone, and keys that name no single row.
    Transaction tx(db());
    EXPECT_THROW(RecordWriter::DeleteByKey(tx, QStringLiteral("Doctor"), loaded), RecordChanged);
    EXPECT_THROW(RecordWriter::UpdateByKey(tx, QStringLiteral("Doctor"),
                                           {{QStringLiteral("ApplyDrRate"), 1}},
                                           {{QStringLiteral("Mobile"), QStringLiteral("1")}}),
                 DbError);
    EXPECT_THROW(RecordWriter::DeleteByKey(tx, QStringLiteral("Doctor"),
                                           {{QStringLiteral("DoctorCode"), QVariant()}}),
                 DbError);
    EXPECT_THROW(RecordWriter::DeleteByKey(tx, QStringLiteral("Doctor"), {}), DbError);
}

TEST_P(Saves, ChildRowsAreReplacedByTheirParentsKeyOnly)
{
    Transaction tx(db());
    const auto rate = [](int test, double value) {
        return ColumnValues{{QStringLiteral("CentreCode"), QStringLiteral("C01")},
                            {QStringLiteral("TestID"), test},
                            {QStringLiteral("Rate"), value}};
    };
    EXPECT_EQ(RecordWriter::ReplaceChildren(tx, QStringLiteral("DoctorRate"),
                                            {{QStringLiteral("DoctorID"), 1}},
                                            {rate(12, 120), rate(13, 130.5)}),
              2);
    // A row that names its parent must name the same one ("1" as typed).
    ColumnValues own = rate(14, 140);
    own.push_back({QStringLiteral("DoctorID"), QStringLiteral("1")});
    RecordWriter::ReplaceChildren(tx, QStringLiteral("DoctorRate"),
                                  {{QStringLiteral("DoctorID"), 1}},
                                  {rate(12, 120), rate(13, 130.5), own});
    tx.Commit();
    const Table replaced{{"1", "C01", "12", "120"},
                         {"1", "C01", "13", "130.5"},
                         {"1", "C01", "14", "140"},
                         {"2", "C01", "10", "90"}};
    EXPECT_EQ(rates(), replaced);

    ColumnValues foreign = rate(15, 150);
    foreign.push_back({QStringLiteral("DoctorID"), 2});
    {
        Transaction refused(db());
        EXPECT_THROW(RecordWriter::ReplaceChildren(refused, QStringLiteral("DoctorRate"),
                                                   {{QStringLiteral("DoctorID"), 1}}, {foreign}),
                     DbError);
    }
    EXPECT_EQ(rates(), replaced);
}

// The names that are reserved words ("By", "Values") are written the way
// the schema made them, through every call.
TEST_P(Saves, ReservedWordColumnsAreWrittenAsTheSchemaMadeThem)
{
    db::CreateCellDataSchema(db());
    Transaction tx(db());
    RecordWriter::Insert(tx, QStringLiteral("DoctorRecord"),
                         {{QStringLiteral("DoctorID"), 1},
                          {QStringLiteral("BookingID"), 5},
                          {QStringLiteral("by"), QStringLiteral("Admin")}});
    RecordWriter::UpdateByKey(
        tx, QStringLiteral("DoctorRecord"),
        {{QStringLiteral("BookingID"), 5}, {QStringLiteral("By"), QStringLiteral("Admin")}},
        {{QStringLiteral("BY"), QStringLiteral("Ravi")}});
    RecordWriter::ReplaceChildren(tx, QStringLiteral("CELLDATA"),
                                  {{QStringLiteral("SampleNo"), QStringLiteral("S1")}},
                                  {{{QStringLiteral("Values"), QStringLiteral("WBC=7.2")}}});
    RecordWriter::UpdateByKey(tx, QStringLiteral("CellData"),
                              {{QStringLiteral("SampleNo"), QStringLiteral("S1")}},
                              {{QStringLiteral("values"), QStringLiteral("WBC=7.3")}});
    tx.Commit();
    EXPECT_EQ(Rows(QStringLiteral("SELECT DoctorRecord.\"By\" FROM DoctorRecord")),
              (Table{{"Ravi"}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT SampleNo, \"Values\" FROM CELLDATA")),
              (Table{{"S1", "WBC=7.3"}}));
    EXPECT_THROW(Database::QuoteIdentifier(QStringLiteral("By\" = 1 --")), DbError);
}

// A save that draws its number, changes the doctor, replaces his rates and
// writes an account row, failing at each of its statements in turn: the
// stored data stays as it was, the operator sees the error each time, and
// the follow-up runs only after the one save that committed, when another
// workstation already sees the rows.
TEST_P(Saves, ASaveFailingAtAnyStatementChangesNothingAndRunsNoFollowUp)
{
    auto other = lab().testDatabase().openAnother();
    const Table doctorsBefore = doctors();
    const Table ratesBefore = rates();
    int followUps = 0;
    qint64 drawn = 0;
    const auto save = [&] {
        prompter().clear();
        const SaveResult r = RunSave(
            db(), prompter(),
            [&](Transaction& tx) -> std::optional<FieldProblem> {
                drawn =
                    db().NextNumber(QStringLiteral("DoctorRecord"), QStringLiteral("BookingID"));
                RecordWriter::UpdateByKey(tx, QStringLiteral("Doctor"),
                                          {{QStringLiteral("DoctorID"), 1}},
                                          {{QStringLiteral("Mobile"), QStringLiteral("98100")}});
                RecordWriter::ReplaceChildren(
                    tx, QStringLiteral("DoctorRate"), {{QStringLiteral("DoctorID"), 1}},
                    {{{QStringLiteral("TestID"), 12}, {QStringLiteral("Rate"), 120}}});
                RecordWriter::Insert(
                    tx, QStringLiteral("DoctorRecord"),
                    {{QStringLiteral("DoctorID"), 1}, {QStringLiteral("BookingID"), drawn}});
                return std::nullopt;
            },
            {[&] {
                ++followUps;
                EXPECT_EQ(LookupText(*other, QStringLiteral("SELECT Mobile FROM Doctor WHERE "
                                                            "DoctorID = 1")),
                          "98100");
            }});
        if (!r.saved) {
            EXPECT_EQ(prompter().messages().size(), 1u);
            EXPECT_EQ(prompter().messages().front().icon, MessageIcon::Critical);
        }
        return r.saved;
    };
    const int statements = FailEachStatementInTurn(db(), save, [&](int n) {
        EXPECT_EQ(doctors(), doctorsBefore) << "statement " << n;
        EXPECT_EQ(rates(), ratesBefore) << "statement " << n;
        EXPECT_EQ(followUps, 0) << "statement " << n;
    });
    EXPECT_GE(statements, 5);
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DoctorID, BookingID FROM DoctorRecord")),
              (Table{{"1", "1"}}));
    EXPECT_EQ(rates(), (Table{{"1", "", "12", "120"}, {"2", "C01", "10", "90"}}));
}

// ValidSave runs its named checks in the written order and stops at the
// first problem; a problem the work finds inside the transaction (a code
// taken meanwhile) undoes what it wrote and is handed back for focusing.
TEST_P(Saves, TheFirstProblemStopsTheSaveAndIsHandedBackForItsField)
{
    QStringList ran;
    const auto check = [&](const char* name, bool passes) {
        return SaveCheck{name, [&ran, name, passes]() -> std::optional<FieldProblem> {
                             ran << QLatin1String(name);
                             if (passes)
                                 return std::nullopt;
                             return FieldProblem{
                                 QStringLiteral("Txt_%1").arg(QLatin1String(name)),
                                 QStringLiteral("Enter %1").arg(QLatin1String(name)),
                                 MessageIcon::Information};
                         }};
    };
    EXPECT_FALSE(FirstProblem({check("Code", true), check("Name", true)}));
    const std::optional<FieldProblem> p =
        FirstProblem({check("Code", true), check("Name", false), check("Rate", false)});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->field, "Txt_Name");
    EXPECT_EQ(ran, (QStringList{"Code", "Name", "Code", "Name"}));

    const Table before = doctors();
    bool followedUp = false;
    const SaveResult r = RunSave(
        db(), prompter(),
        [&](Transaction& tx) -> std::optional<FieldProblem> {
            // A column no index keeps unique: the work's own check refuses it.
            RecordWriter::UpdateByKey(tx, QStringLiteral("Doctor"),
                                      {{QStringLiteral("DoctorID"), 1}},
                                      {{QStringLiteral("Doctor"), QStringLiteral("Dr. 2")}});
            if (LookupText(db(), QStringLiteral("SELECT COUNT(*) FROM Doctor WHERE Doctor = ?"),
                           {QStringLiteral("Dr. 2")}) != QLatin1String("1"))
                return FieldProblem{QStringLiteral("Txt_DoctorCode"),
                                    QStringLiteral("Code already exists"), MessageIcon::Warning};
            return std::nullopt;
        },
        {[&] { followedUp = true; }});
    EXPECT_FALSE(r.saved);
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(r.problem->field, "Txt_DoctorCode");
    EXPECT_FALSE(followedUp);
    EXPECT_EQ(doctors(), before);
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text, "Code already exists");
    EXPECT_EQ(prompter().messages()[0].icon, MessageIcon::Warning);

    // Writing needs an open unit of work.
    Transaction done(db());
    done.Commit();
    EXPECT_THROW(
        RecordWriter::Insert(done, QStringLiteral("Doctor"), {{QStringLiteral("DoctorID"), 3}}),
        DbError);
}

ZEMLO_LAB_TEST(Saves);
