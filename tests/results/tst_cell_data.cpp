// The cell-counter database as the "Cell Data" screen reads it: the day's
// newest untaken row per sample, rows written by another connection, the
// mark by row ID, delete in one transaction; and the visit's histogram
// pictures stored by result entry's save, one row per visit, on both
// engines.
#include "CellDataStore.h"
#include "NewLab.h"
#include "ResultsFixture.h"
#include "Schema.h"
#include "VisitResults.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace zemlo;
using namespace zemlo::results;
using test::Table;

namespace {

const QDate kDay(2026, 3, 12);

class CellDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_cfg.sqlitePath = m_dir.filePath(QStringLiteral("CellData.db"));
        QString why;
        m_db = Database::Open(m_cfg, &why, /*create=*/true);
        ASSERT_TRUE(m_db) << why.toStdString();
        db::CreateCellDataSchema(*m_db);
    }
    // As the interfacing program writes a row: ISO texts, Captured 0/1.
    void Write(Database& db, qint64 id, const QString& sample, const QDate& day, int captured,
               const QString& message = QStringLiteral("x"), const QString& model = "C19")
    {
        db.Execute(QStringLiteral("INSERT INTO CELLDATA (ID, SampleNo, Cap_Date, Cap_Time, "
                                  "Captured, CellType, \"Values\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {id, sample, day.toString(Qt::ISODate),
                    day.toString(Qt::ISODate) + QStringLiteral("T10:3%1:00").arg(id % 10), captured,
                    model, message});
    }
    QStringList Listed(bool captured, const QString& model = "C19")
    {
        QStringList out;
        for (const CellRow& r : CellDataStore(*m_db).List(kDay, captured, model))
            out << QStringLiteral("%1 %2 %3 %4").arg(r.id).arg(r.sampleNo, r.capDate, r.capTime);
        return out;
    }
    QList<qint64> Stored()
    {
        QList<qint64> ids;
        QSqlQuery q = m_db->Exec(QStringLiteral("SELECT ID FROM CELLDATA ORDER BY ID"));
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }

    QTemporaryDir m_dir;
    DatabaseConfig m_cfg;
    std::unique_ptr<Database> m_db;
};

TEST_F(CellDataTest, ListsTheNewestUntakenRowPerSampleAndDeletesNothing)
{
    Write(*m_db, 40, QStringLiteral("17"), kDay, 0);
    Write(*m_db, 52, QStringLiteral("017"), kDay, 0); // the same sample by its number
    Write(*m_db, 45, QStringLiteral("17"), kDay, 1);
    Write(*m_db, 46, QStringLiteral("9"), kDay, 0);
    Write(*m_db, 47, QStringLiteral("9"), kDay.addDays(-1), 0); // yesterday's 9
    Write(*m_db, 48, QStringLiteral("5'; DROP"), kDay, 0);
    Write(*m_db, 49, QStringLiteral("5"), kDay, 0, QStringLiteral("x"), QStringLiteral("NK"));
    // With the date stored with a time of day the row is still the day's.
    m_db->Execute(QStringLiteral("UPDATE CELLDATA SET Cap_Date = ? WHERE ID = 46"),
                  {QStringLiteral("2026-03-12 08:00:00")});
    EXPECT_EQ(Listed(false), (QStringList{"46 9 12/03/26 10:36", "52 017 12/03/26 10:32",
                                          "48 5'; DROP 12/03/26 10:38"}));
    EXPECT_EQ(Listed(true), (QStringList{"45 17 12/03/26 10:35"}));
    EXPECT_EQ(Stored(), (QList<qint64>{40, 45, 46, 47, 48, 49, 52}));

    // A row another connection writes is there at the next listing.
    QString why;
    auto writer = Database::Open(m_cfg, &why);
    ASSERT_TRUE(writer);
    Write(*writer, 60, QStringLiteral("18"), kDay, 0);
    EXPECT_TRUE(Listed(false).contains(QStringLiteral("60 18 12/03/26 10:30")));
}

// Sample 17 captured twice and its newest row handed over: the older row
// must not offer the sample to a second visit.
TEST_F(CellDataTest, ASampleWhoseNewestRowIsTakenIsNotListedAgain)
{
    Write(*m_db, 1, QStringLiteral("17"), kDay, 0);
    Write(*m_db, 14, QStringLiteral("17"), kDay, 0);
    CellDataStore store(*m_db);
    EXPECT_EQ(Listed(false), (QStringList{"14 17 12/03/26 10:34"}));
    EXPECT_TRUE(store.IsListed(14, kDay, QStringLiteral("C19")));
    EXPECT_FALSE(store.IsListed(1, kDay, QStringLiteral("C19")));
    store.MarkTaken(14);
    EXPECT_EQ(Listed(false), QStringList());
    EXPECT_FALSE(store.IsListed(14, kDay, QStringLiteral("C19")));
    EXPECT_EQ(Stored(), (QList<qint64>{1, 14}));
    // A later capture of the sample is a new reading and is offered.
    Write(*m_db, 20, QStringLiteral("17"), kDay, 0);
    EXPECT_EQ(Listed(false), (QStringList{"20 17 12/03/26 10:30"}));
}

// The README's contract, kept by a writer that knows only SQLite: the file
// is in WAL mode, and its documented insert is listed and decoded.
TEST_F(CellDataTest, AnOutsideWriterFollowingTheReadmeIsRead)
{
    {
        QSqlDatabase outside = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "outside");
        outside.setDatabaseName(m_cfg.sqlitePath);
        outside.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        ASSERT_TRUE(outside.open());
        QSqlQuery q(outside);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
        QString message(2466, u'0');
        message.replace(35, 4, QStringLiteral("0065"));
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO CELLDATA (SampleNo, Cap_Date, Cap_Time, Captured, CellType, \"Values\") "
            "VALUES ('17', '2026-03-12', '2026-03-12T10:31:05', 0, 'C19', :message)")));
        q.bindValue(QStringLiteral(":message"), message);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        q.finish();
        outside.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    const QStringList listed = Listed(false);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].endsWith(QLatin1String(" 17 12/03/26 10:31")));
    const qint64 id = listed[0].section(u' ', 0, 0).toLongLong();
    EXPECT_EQ(CellDataStore(*m_db).Read(id, QStringLiteral("C19"), false).message.Value("WBC"),
              QStringLiteral("6500"));
}

TEST_F(CellDataTest, MarksOneRowByItsIdAndDeletesTheTickedOnesTogether)
{
    Write(*m_db, 40, QStringLiteral("17"), kDay, 0);
    Write(*m_db, 41, QStringLiteral("17"), kDay.addDays(-1), 0); // yesterday's 17
    Write(*m_db, 42, QStringLiteral("18"), kDay, 0);
    CellDataStore store(*m_db);
    store.MarkTaken(40);
    EXPECT_EQ(Listed(true), (QStringList{"40 17 12/03/26 10:30"}));
    EXPECT_EQ(CellDataStore(*m_db).List(kDay.addDays(-1), false, "C19").size(), 1u);

    m_db->FailNthStatement(2);
    EXPECT_THROW(store.Delete({40, 42}), DbError);
    EXPECT_EQ(Stored(), (QList<qint64>{40, 41, 42}));
    store.Delete({40, 42});
    EXPECT_EQ(Stored(), (QList<qint64>{41}));
}

TEST_F(CellDataTest, AReadingCarriesItsRowAndAGoneRowReadsEmpty)
{
    QString msg(2466, u'0');
    msg.replace(35, 4, QStringLiteral("0065"));
    Write(*m_db, 40, QStringLiteral("17"), kDay, 0, msg);
    const CellReading r = CellDataStore(*m_db).Read(40, QStringLiteral("C19"), false);
    EXPECT_EQ(r.rowId, 40);
    EXPECT_TRUE(r.message.decoded);
    EXPECT_EQ(r.message.Value(QStringLiteral("WBC")), QStringLiteral("6500"));
    EXPECT_TRUE(r.HasPictures());
    const CellReading gone = CellDataStore(*m_db).Read(99, QStringLiteral("C19"), false);
    EXPECT_FALSE(gone.message.decoded);
    EXPECT_FALSE(gone.HasPictures());
    // The model's rows only: an NK reading of a C19 message decodes nothing.
    EXPECT_FALSE(CellDataStore(*m_db).Read(40, QStringLiteral("NK"), false).message.decoded);
}

// Result entry's save stores the pictures handed over with the values.
class HistogramSaveTest : public test::NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        test::MakeResultsLab(db());
    }
    VisitResults Entered(const char* picture)
    {
        std::optional<VisitResults> v = PatientResults::Load(db(), session().Settings, 1);
        EXPECT_TRUE(v);
        VisitResults visit = v.value_or(VisitResults{});
        visit.lines.front().value = QStringLiteral("14");
        visit.histograms = {QByteArray(picture) + "-wbc", QByteArray(picture) + "-rbc",
                            QByteArray(picture) + "-plt"};
        return visit;
    }
    Table Pictures()
    {
        Table out;
        QSqlQuery q =
            db().Exec(QStringLiteral("SELECT BookingID, WBC, RBC, PLT FROM GRPHisto ORDER BY 1"));
        while (q.next())
            out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString()});
        return out;
    }
};

TEST_P(HistogramSaveTest, OneRowPerVisitHoldingTheLastHandedPictures)
{
    VisitResults a = Entered("17");
    ASSERT_TRUE(PatientResults::Save(db(), prompter(), session(), a).saved);
    a.lines.front().value = QStringLiteral("15");
    ASSERT_TRUE(PatientResults::Save(db(), prompter(), session(), a).saved);
    EXPECT_EQ(Pictures(), (Table{{"1", "17-wbc", "17-rbc", "17-plt"}}));

    // A duplicate left by an older program is replaced too.
    db().Execute(QStringLiteral("INSERT INTO GRPHisto (BookingID, WBC) VALUES (1, ?)"),
                 {QByteArray("old")});
    VisitResults again = Entered("18");
    again.histograms[1].clear(); // no RBC picture: the stored one stays
    ASSERT_TRUE(PatientResults::Save(db(), prompter(), session(), again).saved);
    ASSERT_EQ(Pictures().size(), 1u);
    EXPECT_EQ(Pictures()[0][1], QStringLiteral("18-wbc"));
    EXPECT_EQ(Pictures()[0][3], QStringLiteral("18-plt"));
}

TEST_P(HistogramSaveTest, AFailedSaveStoresNoPicture)
{
    VisitResults a = Entered("17");
    ASSERT_TRUE(PatientResults::Save(db(), prompter(), session(), a).saved);
    const Table before = Pictures();
    VisitResults b = Entered("18");
    b.lines.front().value = QStringLiteral("16");
    test::FailEachStatementInTurn(
        db(),
        [&] {
            VisitResults copy = b;
            return PatientResults::Save(db(), prompter(), session(), copy).saved;
        },
        [&](int n) { EXPECT_EQ(Pictures(), before) << "statement " << n; });
    EXPECT_EQ(Pictures(), (Table{{"1", "18-wbc", "18-rbc", "18-plt"}}));
}

ZEMLO_LAB_TEST(HistogramSaveTest);

} // namespace
