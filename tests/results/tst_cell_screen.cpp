// The "Cell Data" screen handing an analyser's reading to result entry, on
// every engine: the values fill the visit's lines, the row is marked by its
// ID, the visit's save stores the pictures handed with the values (not
// those of a line looked at later), and a line that does not decode hands
// nothing over.
#include "AnalyserCodes.h"
#include "DateBox.h"
#include "Frm_CellData.h"
#include "Frm_TestResult.h"
#include "ResultsFixture.h"
#include "Schema.h"
#include "ScreenHarness.h"

#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace zemlo;
using namespace zemlo::results;
using namespace zemlo::test;

namespace {

// Every row is captured on this day and each screen is set to it, so all rows written here are
// listed.
const QDate kDay(2026, 3, 12);

// A C19 message: WBC, HGB and PLT at their characters, a WBC curve of
// `height` everywhere.
QString C19(const char* wbc, const char* hgb, const char* plt, int height)
{
    // The C19 helper below writes 256 values of three digits each into 768 characters from 161; a
    // height of 100 gives "100" repeated, so two rows with different heights give different WBC
    // pictures.
    QString m(2466, u'0');
    m.replace(35, 4, QLatin1String(wbc));
    m.replace(63, 3, QLatin1String(hgb));
    m.replace(84, 4, QLatin1String(plt));
    QString curve;
    for (int i = 0; i < 256; ++i)
        curve += QStringLiteral("%1").arg(height, 3, 10, QLatin1Char('0'));
    m.replace(161, 768, curve);
    return m;
}

class CellScreen : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Naming test 10's first two lines HGB and WBC is what lets the analyser's values land on
        // them.
        MakeResultsLab(db());
        // The haemogram's lines named by the analyser's codes.
        db().Execute(QStringLiteral("UPDATE TestItem SET Formula = 'HGB' WHERE TestID = 10 AND "
                                    "ItemOrder = 1"));
        db().Execute(QStringLiteral("UPDATE TestItem SET Formula = 'WBC' WHERE TestID = 10 AND "
                                    "ItemOrder = 2"));
        session().Settings.Set(QStringLiteral("CELL INTERFACING"), 1);
        // The captured readings live in a separate SQLite file inside m_dir, with the schema the
        // screen reads.
        DatabaseConfig cfg;
        cfg.sqlitePath = m_dir.filePath(QStringLiteral("CellData.db"));
        QString why;
        m_cellDb = Database::Open(cfg, &why, /*create=*/true);
        ASSERT_TRUE(m_cellDb) << why.toStdString();
        db::CreateCellDataSchema(*m_cellDb);
        // Rows 40 and 41 decode; row 42 holds text that is not a C19 message, for the failure
        // cases.
        Write(40, "17", C19("0065", "135", "0250", 100));
        Write(41, "18", C19("0072", "141", "0300", 200));
        Write(42, "19", QStringLiteral("no message of this model"));
        // Later checks on prompter().texts() then see only the prompts the test itself causes.
        prompter().clear();
    }
    void Write(qint64 id, const char* sample, const QString& message)
    {
        // Captured starts at 0, so every row written here is untaken until a save marks it.
        m_cellDb->Execute(QStringLiteral("INSERT INTO CELLDATA (ID, SampleNo, Cap_Date, Cap_Time, "
                                         "Captured, CellType, \"Values\") "
                                         "VALUES (?, ?, ?, ?, 0, 'C19', ?)"),
                          {id, QString::fromLatin1(sample), kDay.toString(Qt::ISODate),
                           QStringLiteral("2026-03-12T10:30:00"), message});
    }
    std::unique_ptr<Frm_CellData> Cell(Frm_TestResult& entry)
    {
        auto cell = std::make_unique<Frm_CellData>(db(), m_cellDb.get());
        cell->SetDay(kDay);
        cell->SetModel(QStringLiteral("C19"));
        // The row ID is copied at handover, so a reading clicked later in any screen cannot change
        // which row is marked. The tests expect Captured to change only after the visit's save, so
        // Viewdoc keeps this callback for that save.
        cell->resultEntry = [this, &entry](const CellReading& r, qint64 regNo) {
            const qint64 row = r.rowId;
            return entry.Viewdoc(r, regNo,
                                 [this, row] { CellDataStore(*m_cellDb).MarkTaken(row); });
        };
        return cell;
    }
    // Gives the index of the first listed row whose sample matches; an absent sample fails the
    // test and gives -1.
    int Line(Frm_CellData& cell, const char* sample)
    {
        for (int i = 0; i < cell.Rows()->topLevelItemCount(); ++i)
            if (cell.Rows()->topLevelItem(i)->text(0) == QLatin1String(sample))
                return i;
        ADD_FAILURE() << "no line " << sample;
        return -1;
    }
    // Every CELLDATA row as an (ID, Captured) pair in ID order, as strings, so whole tables
    // compare at once.
    Table Captured()
    {
        Table out;
        QSqlQuery q =
            m_cellDb->Exec(QStringLiteral("SELECT ID, Captured FROM CELLDATA ORDER BY ID"));
        while (q.next())
            out.push_back({q.value(0).toString(), q.value(1).toString()});
        return out;
    }
    // The WBC picture stored for booking 1, or an empty array when no GRPHisto row exists.
    QByteArray StoredWbc()
    {
        QSqlQuery q = db().Exec(QStringLiteral("SELECT WBC FROM GRPHisto WHERE BookingID = 1"));
        return q.next() ? q.value(0).toByteArray() : QByteArray();
    }

    // Members are destroyed in reverse order, so m_cellDb closes before this directory and its
    // file are removed.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_cellDb;
};

} // namespace

TEST_P(CellScreen, HandsTheReadingToTheVisitAndTheSaveKeepsItsPictures)
{
    Frm_TestResult entry(db(), session());
    Show(&entry);
    static_cast<ui::DateBox*>(Control(&entry, QStringLiteral("Dated")))->setDate(kVisitDate);
    auto cell = Cell(entry);
    // All three rows of kDay are listed, the undecodable one included.
    ASSERT_EQ(cell->Rows()->topLevelItemCount(), 3);
    cell->ClickLine(Line(*cell, "17"));
    ASSERT_TRUE(cell->Reading().message.decoded);
    EXPECT_FALSE(cell->Picture(0)->pixmap().isNull());
    // A copy of sample 17's WBC picture, compared later with what the save stores.
    const QByteArray wbc17 = cell->Reading().pictures[0];
    cell->SetRegNo(1);
    cell->ResultEntry();
    EXPECT_EQ(entry.Visit().lines[0].value, QStringLiteral("13.5"));
    EXPECT_EQ(entry.Visit().lines[1].value, QStringLiteral("6500"));
    // Nothing is stored yet: the row stays untaken until the visit's save.
    EXPECT_EQ(Captured(), (Table{{"40", "0"}, {"41", "0"}, {"42", "0"}}));

    // Sample 18 looked at afterwards changes nothing handed over.
    auto other = Cell(entry);
    // A second screen decodes sample 18 (height 200 against 100), so its picture differs from the
    // one handed over.
    other->ClickLine(Line(*other, "18"));
    ASSERT_NE(other->Reading().pictures[0], wbc17);
    // The save asks a question first; Yes lets it go on.
    prompter().answerNext(Answer::Yes);
    ASSERT_TRUE(entry.Save());
    // Only row 40, the one handed over, is taken, even though row 41 was the last one read.
    EXPECT_EQ(Captured(), (Table{{"40", "1"}, {"41", "0"}, {"42", "0"}}));
    EXPECT_EQ(StoredWbc(), wbc17);
    // Exactly one picture row exists, for booking 1.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM GRPHisto")), (Table{{"1"}}));
}

TEST_P(CellScreen, ALineThatDoesNotDecodeHandsNothingOver)
{
    Frm_TestResult entry(db(), session());
    Show(&entry);
    auto cell = Cell(entry);
    cell->ClickLine(Line(*cell, "18"));
    ASSERT_TRUE(cell->Reading().message.decoded);
    // A row whose sample is not a number; Show relists the rows so it can be clicked.
    Write(43, "2x", C19("0065", "135", "0250", 100));
    cell->Show();
    cell->ClickLine(Line(*cell, "2x")); // no sample number: nothing decoded stays
    EXPECT_TRUE(prompter().texts().contains(QStringLiteral("This is not a valid ID")));
    EXPECT_FALSE(cell->Reading().message.decoded);
    // Sample 18 decodes first, so the check on 19 shows that a failed decode clears the earlier
    // reading, its values and its pictures rather than keeping them.
    cell->ClickLine(Line(*cell, "18"));
    cell->ClickLine(Line(*cell, "19"));
    EXPECT_FALSE(cell->Reading().message.decoded);
    EXPECT_FALSE(cell->Reading().HasPictures());
    EXPECT_EQ(cell->Values()->topLevelItemCount(), 0);
    EXPECT_TRUE(cell->Picture(0)->pixmap().isNull());
    cell->SetRegNo(1);
    bool called = false;
    cell->resultEntry = [&](const CellReading&, qint64) { return called = true; };
    cell->ResultEntry();
    EXPECT_FALSE(called);
    EXPECT_TRUE(prompter().texts().contains(QStringLiteral("Data not found")));
    // Nothing was handed over, so no row, not even the new 43, is taken.
    EXPECT_EQ(Captured(), (Table{{"40", "0"}, {"41", "0"}, {"42", "0"}, {"43", "0"}}));
}

TEST_P(CellScreen, TheRefreshKeepsTicksAndTheLineAndDeleteAsksFirst)
{
    Frm_TestResult entry(db(), session());
    auto cell = Cell(entry);
    cell->ClickLine(Line(*cell, "18"));
    Write(50, "20", QStringLiteral("later"));
    // The list refreshes only on the thirtieth tick: after 29, row 50 is still not shown.
    for (int i = 0; i < 29; ++i)
        cell->Tick();
    EXPECT_EQ(cell->Rows()->topLevelItemCount(), 3);
    cell->Tick(); // the thirtieth
    ASSERT_EQ(cell->Rows()->topLevelItemCount(), 4);
    // The refresh keeps the current line and its tick; clicking a line ticks it.
    EXPECT_EQ(cell->Rows()->currentItem()->text(0), QStringLiteral("18"));
    EXPECT_EQ(cell->Rows()->topLevelItem(Line(*cell, "18"))->checkState(0), Qt::Checked);

    // Cancel leaves all four rows; Ok then deletes only the ticked row 41 (sample 18).
    prompter().answerNext(Answer::Cancel);
    cell->DeleteTicked();
    EXPECT_EQ(Captured().size(), 4u);
    prompter().answerNext(Answer::Ok);
    cell->DeleteTicked();
    EXPECT_EQ(Captured(), (Table{{"40", "0"}, {"42", "0"}, {"50", "0"}}));
    EXPECT_EQ(cell->Rows()->topLevelItemCount(), 3);
    EXPECT_FALSE(cell->Reading().message.decoded); // its row is gone
}

// A newer capture of the sample arrives after its line was read: the old
// reading is not handed over, so one sample never reaches two visits.
TEST_P(CellScreen, AReadingMadeStaleByANewerCaptureIsNotHandedOver)
{
    Frm_TestResult entry(db(), session());
    auto cell = Cell(entry);
    cell->ClickLine(Line(*cell, "17"));
    ASSERT_TRUE(cell->Reading().message.decoded);
    // Row 45 is a newer capture of sample 17, written after row 40 was read.
    Write(45, "17", C19("0070", "140", "0260", 100));
    cell->SetRegNo(1);
    bool called = false;
    cell->resultEntry = [&](const CellReading&, qint64) { return called = true; };
    // The handover finds the newer row, refuses to call resultEntry and clears the reading, so row
    // 40 is never given to a visit.
    cell->ResultEntry();
    EXPECT_FALSE(called);
    EXPECT_FALSE(cell->Reading().message.decoded);
    EXPECT_EQ(Captured(), (Table{{"40", "0"}, {"41", "0"}, {"42", "0"}, {"45", "0"}}));
    // The newest row is listed in its place and can be handed over.
    cell->ClickLine(Line(*cell, "17"));
    EXPECT_EQ(cell->Reading().rowId, 45);
}

// Every clicked line is ticked: the question names each row that goes.
TEST_P(CellScreen, DeleteNamesEveryTickedRow)
{
    Frm_TestResult entry(db(), session());
    auto cell = Cell(entry);
    cell->ClickLine(Line(*cell, "17"));
    cell->ClickLine(Line(*cell, "18"));
    prompter().answerNext(Answer::Cancel);
    // Cancel keeps every row while the question is still recorded, so its wording can be checked.
    cell->DeleteTicked();
    EXPECT_TRUE(
        prompter().texts().contains(QStringLiteral("Delete these 2 rows (samples 17, 18)?")))
        << prompter().texts().join(u'|').toStdString();
    EXPECT_EQ(Captured().size(), 3u);
}

// The row is taken when the visit's save stores the reading: a failed
// save or a visit left unsaved leaves it to be handed over again.
TEST_P(CellScreen, TheRowIsTakenOnlyWhenTheVisitIsSaved)
{
    Frm_TestResult entry(db(), session());
    Show(&entry);
    static_cast<ui::DateBox*>(Control(&entry, QStringLiteral("Dated")))->setDate(kVisitDate);
    auto cell = Cell(entry);
    cell->ClickLine(Line(*cell, "17"));
    cell->SetRegNo(1);
    cell->ResultEntry();
    ASSERT_EQ(entry.Visit().lines[1].value, QStringLiteral("6500"));
    const Table untaken{{"40", "0"}, {"41", "0"}, {"42", "0"}};
    // Refresh drops the handed-over values unsaved, and row 40 stays untaken.
    entry.Refresh(); // left unsaved
    EXPECT_EQ(Captured(), untaken);

    auto again = Cell(entry);
    again->ClickLine(Line(*again, "17"));
    again->SetRegNo(1);
    again->ResultEntry();
    ASSERT_EQ(entry.Visit().lines[1].value, QStringLiteral("6500"));
    // The save runs again with each of its statements failing in turn. After each failure,
    // numbered n, row 40 must still be untaken and no picture row stored, so marking the row and
    // storing the pictures succeed or fail together with the save.
    FailEachStatementInTurn(
        db(),
        [&] {
            prompter().answerNext(Answer::Yes);
            return entry.Save();
        },
        [&](int n) {
            EXPECT_EQ(Captured(), untaken) << n;
            EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM GRPHisto")), (Table{{"0"}})) << n;
        });
    // Once the helper is done the save has gone through and row 40 alone is taken.
    EXPECT_EQ(Captured(), (Table{{"40", "1"}, {"41", "0"}, {"42", "0"}}));
}

TEST_P(CellScreen, AnalyserRecordsAreHandedOverThroughTheCodeMap)
{
    // Each entry maps an analyser code to a line's formula with a factor. The expected values bear
    // this out: WBC 6.5 × 1000 gives 6500, HGB 13.5 × 1 gives 13.5 under HB although the map
    // spells the code "hgb", and PLT 250 × 1000 gives 250000.
    SaveAnalyserCodes(db(),
                      {{QStringLiteral("WBC"), QStringLiteral("WBC"), QStringLiteral("1000")},
                       {QStringLiteral("hgb"), QStringLiteral("HB"), QStringLiteral("1")},
                       {QStringLiteral("PLT"), QStringLiteral("PLT"), QStringLiteral("1000")}});
    db().Execute(QStringLiteral("UPDATE TestItem SET Formula = 'HB' WHERE TestID = 10 AND "
                                "ItemOrder = 1"));
    // An ASTM-style message whose records are split by carriage returns; its R records carry WBC,
    // HGB, PLT and MCV.
    m_cellDb->Execute(
        QStringLiteral("INSERT INTO CELLDATA (ID, SampleNo, Cap_Date, Cap_Time, Captured, "
                       "CellType, \"Values\") VALUES (50, '17', ?, ?, 0, 'ASTM', ?)"),
        {kDay.toString(Qt::ISODate), QStringLiteral("2026-03-12T10:31:00"),
         QStringLiteral("H|\\^&|||Counter^1\rP|1\rO|1|17||^^^WBC\rR|1|^^^WBC|6.5|10^3/uL||N||F\r"
                        "R|2|^^^HGB|13.5|g/dL||N||F\rR|3|^^^PLT|250|10^3/uL||N||F\r"
                        "R|4|^^^MCV|88|fL||N||F\rL|1|N\r")});
    Frm_TestResult entry(db(), session());
    Show(&entry);
    static_cast<ui::DateBox*>(Control(&entry, QStringLiteral("Dated")))->setDate(kVisitDate);
    auto cell = Cell(entry);
    cell->SetModel(QStringLiteral("ASTM"));
    ASSERT_EQ(cell->Rows()->topLevelItemCount(), 1); // the C19 rows are not this model's
    cell->ClickLine(0);
    ASSERT_TRUE(cell->Reading().message.decoded);
    QStringList shown;
    for (int i = 0; i < cell->Values()->topLevelItemCount(); ++i)
        shown << cell->Values()->topLevelItem(i)->text(0) + QLatin1Char('=') +
                     cell->Values()->topLevelItem(i)->text(1);
    // MCV has no map entry, so it is listed with a note and handed to no line.
    EXPECT_EQ(shown,
              (QStringList{"WBC=6500", "HB=13.5", "PLT=250000", "MCV=(not in the code map)"}));
    cell->SetRegNo(1);
    cell->ResultEntry();
    EXPECT_EQ(entry.Visit().lines[0].value, QStringLiteral("13.5"));
    EXPECT_EQ(entry.Visit().lines[1].value, QStringLiteral("6500"));
    EXPECT_EQ(entry.Visit().lines[2].value, QStringLiteral("250000"));
}

ZEMLO_SCREEN_TEST(CellScreen);
