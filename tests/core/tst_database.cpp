// The unit of work on every engine when the engine says no: a BEGIN that
// fails, a statement that makes the engine give the transaction up (a full
// disk), numbers drawn under the lock of their transaction, and batches
// of records sharing a commit, each under a savepoint.
#include "DataAccess.h"
#include "SaveBatch.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zemlo;
using zemlo::test::TestDatabase;

namespace {

class Transactions : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        db().Execute(QStringLiteral("CREATE TABLE Slip (SlipNo INTEGER, Centre TEXT, Note TEXT)"));
    }
    Database& db() { return m_tdb.db(); }
    void addSlip(int no, const QString& centre = QStringLiteral("C01"))
    {
        db().Execute(QStringLiteral("INSERT INTO Slip (SlipNo, Centre) VALUES (?, ?)"),
                     {no, centre});
    }
    int count()
    {
        return static_cast<int>(
            NzNumber(LookupText(db(), QStringLiteral("SELECT COUNT(*) FROM Slip"))));
    }

    TestDatabase m_tdb{GetParam()};
};

} // namespace

// A BEGIN that fails (another workstation holds the write lock past the
// busy timeout) must leave the connection outside any transaction: the
// next unit of work begins its own and its rollback undoes its rows.
TEST_P(Transactions, AFailedBeginLeavesTheNextUnitItsOwnRollback)
{
    auto other = m_tdb.openAnother();
    if (GetParam() == Engine::Sqlite) {
        db().Execute(QStringLiteral("PRAGMA busy_timeout = 50"));
        Transaction holder(*other);
        EXPECT_THROW(Transaction refused(db()), DbError);
    } else {
        // PostgreSQL waits for locks instead of refusing BEGIN; a BEGIN
        // fails there inside a transaction the server has aborted.
        db().Execute(QStringLiteral("BEGIN"));
        EXPECT_THROW(db().Execute(QStringLiteral("SELECT * FROM NoSuchTable")), DbError);
        EXPECT_THROW(Transaction refused(db()), DbError);
        db().Execute(QStringLiteral("ROLLBACK"));
    }
    EXPECT_FALSE(db().InTransaction());

    {
        Transaction undone(db());
        addSlip(1);
    }
    EXPECT_EQ(count(), 0) << "the unit that was not committed kept its row";
    {
        Transaction kept(db());
        addSlip(2);
        kept.Commit();
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(LookupText(*other, QStringLiteral("SELECT SlipNo FROM Slip")), "2");
}

// A statement after which the engine has given the whole transaction up
// (SQLite with a full disk; PostgreSQL after any error): the later
// statements of the unit do not run on their own, and its commit reports
// the first error, not the failure of a rollback nobody needed.
TEST_P(Transactions, AUnitTheEngineGaveUpReportsItsFirstErrorAndKeepsNothing)
{
    const QString big = QString(200000, QLatin1Char('x'));
    if (GetParam() == Engine::Sqlite) {
        // A full disk: no page beyond the ones the file has now.
        const QString pages = LookupText(db(), QStringLiteral("PRAGMA page_count"));
        LookupText(db(), QStringLiteral("PRAGMA max_page_count = %1").arg(pages.toInt()));
    }
    QString first;
    Transaction tx(db());
    addSlip(1);
    try {
        if (GetParam() == Engine::Sqlite)
            db().Execute(QStringLiteral("INSERT INTO Slip (SlipNo, Note) VALUES (2, ?)"), {big});
        else
            db().Execute(QStringLiteral("INSERT INTO Slip (SlipNo) VALUES (1 / 0)"));
        FAIL() << "the statement did not fail";
    } catch (const DbError& e) {
        first = e.description();
    }
    if (GetParam() == Engine::Sqlite) {
        EXPECT_TRUE(first.contains(QLatin1String("full"))) << first.toStdString();
    }
    try {
        addSlip(3);
        FAIL() << "a statement ran after the engine gave the unit up";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), first);
    }
    try {
        tx.Commit();
        FAIL() << "the commit of a lost unit succeeded";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), first);
    }
    EXPECT_FALSE(db().InTransaction());
    if (GetParam() == Engine::Sqlite)
        LookupText(db(), QStringLiteral("PRAGMA max_page_count = 1000000"));
    EXPECT_EQ(count(), 0);

    // The connection goes on with units of its own.
    Transaction next(db());
    addSlip(4);
    next.Commit();
    EXPECT_EQ(count(), 1);
}

TEST_P(Transactions, NextNumberIsMaxPlusOneInsideTheTransactionOnly)
{
    EXPECT_THROW(db().NextNumber(QStringLiteral("Slip"), QStringLiteral("SlipNo")), DbError);

    Transaction tx(db());
    EXPECT_EQ(db().NextNumber(QStringLiteral("Slip"), QStringLiteral("SlipNo")), 1);
    addSlip(7, QStringLiteral("C01"));
    addSlip(41, QStringLiteral("C02"));
    EXPECT_EQ(db().NextNumber(QStringLiteral("Slip"), QStringLiteral("SlipNo")), 42);
    EXPECT_EQ(db().NextNumber(QStringLiteral("Slip"), QStringLiteral("SlipNo"),
                              QStringLiteral("Centre = ?"), {QStringLiteral("C01")}),
              8);
    EXPECT_EQ(db().NextNumber(QStringLiteral("Slip"), QStringLiteral("SlipNo"),
                              QStringLiteral("Centre = ?"), {QStringLiteral("O'Brien")}),
              1);
    EXPECT_THROW(db().NextNumber(QStringLiteral("Slip; DROP TABLE Slip"), QStringLiteral("SlipNo")),
                 DbError);
    // Several drawn together, each as if drawn alone, whichever way the
    // read is planned.
    for (const bool samePlan : {false, true}) {
        const std::vector<qint64> next = db().NextNumbers(
            QStringLiteral("Slip"), {{QStringLiteral("SlipNo"), QString(), {}, samePlan},
                                     {QStringLiteral("SlipNo"),
                                      QStringLiteral("Centre = ?"),
                                      {QStringLiteral("C01")},
                                      samePlan},
                                     {QStringLiteral("SlipNo"),
                                      QStringLiteral("Centre = ?"),
                                      {QStringLiteral("C09")},
                                      samePlan}});
        EXPECT_EQ(next, (std::vector<qint64>{42, 8, 1})) << samePlan;
    }
    tx.Commit();
    EXPECT_EQ(count(), 2);
}

// Statements kept prepared on the connection (Execute with values, Rows)
// must run again after a unit that rolled back, after a run that failed,
// after their table was made anew, and must count for FailNthStatement.
TEST_P(Transactions, AStatementKeptPreparedRunsAgainWhateverHappenedToItsLastRun)
{
    const QString insert = QStringLiteral("INSERT INTO Slip (SlipNo, Centre) VALUES (?, ?)");
    const QString read = QStringLiteral("SELECT SlipNo FROM Slip WHERE Centre = ? ORDER BY SlipNo");
    {
        Transaction tx(db());
        db().Execute(insert, {1, QStringLiteral("C01")});
        EXPECT_EQ(db().Rows(read, {QStringLiteral("C01")}).size(), 1u);
    } // rolled back
    EXPECT_EQ(db().Execute(insert, {1, QStringLiteral("C01")}), 1);

    db().Execute(QStringLiteral("CREATE UNIQUE INDEX ix_Slip_SlipNo ON Slip (SlipNo)"));
    EXPECT_THROW(db().Execute(insert, {1, QStringLiteral("C01")}), DbError);
    EXPECT_EQ(db().Execute(insert, {2, QStringLiteral("C01")}), 1);
    EXPECT_EQ(db().Rows(read, {QStringLiteral("C01")}), (std::vector<QVariantList>{{1}, {2}}));

    db().Execute(QStringLiteral("DROP TABLE Slip"));
    db().Execute(QStringLiteral("CREATE TABLE Slip (Note TEXT, Centre TEXT, SlipNo INTEGER)"));
    EXPECT_EQ(db().Execute(insert, {3, QStringLiteral("C01")}), 1);
    EXPECT_EQ(db().Rows(read, {QStringLiteral("C01")}), (std::vector<QVariantList>{{3}}));
    EXPECT_EQ(db().FirstRow(read, {QStringLiteral("C02")}), QVariantList());

    db().FailNthStatement(2);
    EXPECT_EQ(db().Execute(insert, {4, QStringLiteral("C01")}), 1);
    EXPECT_THROW(db().Rows(read, {QStringLiteral("C01")}), DbError);
    EXPECT_EQ(db().StatementCount(), 2);
    db().FailNthStatement(0);
    EXPECT_EQ(db().Rows(read, {QStringLiteral("C01")}).size(), 2u);
}

// A statement that breaks a unique index is told apart from every other
// failure and names the index as the schema names it, whichever way the
// engine reports it (SQLite names an index over plain columns by its
// columns), and whichever way the statement ran.
TEST_P(Transactions, ABrokenUniqueIndexNamesTheIndex)
{
    struct Case
    {
        const char* index;
        const char* on;
        std::function<void()> duplicate;
    };
    db().Execute(
        QStringLiteral("INSERT INTO Slip (SlipNo, Centre, Note) VALUES (1, 'C01', 'abc')"));
    const Case cases[] = {
        {"ux_Slip_SlipNo", "(SlipNo)", [&] { addSlip(1, QStringLiteral("C02")); }},
        {"ux_Slip_Centre_SlipNo", "(Centre, SlipNo)",
         [&] {
             PreparedStatement insert =
                 db().Prepare(QStringLiteral("INSERT INTO Slip (SlipNo, Centre) VALUES (?, ?)"));
             insert.Run({1, QStringLiteral("C01")});
         }},
        {"ux_Slip_Note", "(UPPER(TRIM(Note)))",
         [&] { db().Exec(QStringLiteral("INSERT INTO Slip (SlipNo, Note) VALUES (2, ' ABC ')")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        db().Execute(QStringLiteral("CREATE UNIQUE INDEX %1 ON Slip %2")
                         .arg(QLatin1String(c.index), QLatin1String(c.on)));
        try {
            Transaction tx(db());
            c.duplicate();
            ADD_FAILURE() << "the duplicate was stored";
        } catch (const UniqueViolation& e) {
            EXPECT_TRUE(e.Is(QLatin1String(c.index))) << e.index().toStdString();
            EXPECT_FALSE(e.engineText().isEmpty());
        }
        EXPECT_FALSE(db().InTransaction());
        db().Execute(QStringLiteral("DROP INDEX %1").arg(QLatin1String(c.index)));
    }
    EXPECT_EQ(count(), 1);
    // Other failures stay plain database errors.
    try {
        db().Execute(QStringLiteral("INSERT INTO NoSuchTable (SlipNo) VALUES (?)"), {1});
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(dynamic_cast<const UniqueViolation*>(&e), nullptr);
    }
}

// A batch of records sharing one commit: a record whose statement fails,
// or whose save undid itself (a nested unit left without commit, as a
// save that answers a problem leaves it), is undone alone and the batch
// goes on; on PostgreSQL that means the failed statement no longer aborts
// the transaction. What a record reports, and what it leaves outside the
// database, follows the commit; a batch commits itself when full.
TEST_P(Transactions, ABatchKeepsItsGoodRecordsAndUndoesAFailedOneAlone)
{
    std::vector<int> committed;
    std::vector<int> outside;
    std::vector<int> lost;
    SaveBatch batch(db(), {2, 600000});
    auto record = [&](int no, const std::function<void()>& work) {
        batch.Run(
            [&] {
                addSlip(no);
                db().AfterCommit([&outside, no] { outside.push_back(no); });
                work();
                return SaveBatch::Committed([&committed, no] { committed.push_back(no); });
            },
            [&lost, no](const QString&) { lost.push_back(no); });
    };
    record(1, [] {});
    EXPECT_THROW(
        record(2, [&] { db().Execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")); }),
        DbError);
    EXPECT_THROW(record(3,
                        [&] {
                            Transaction undone(db());
                            addSlip(33);
                        }),
                 DbError);
    EXPECT_TRUE(committed.empty()) << "reported before its commit";
    EXPECT_TRUE(outside.empty()) << "written outside before its commit";
    EXPECT_EQ(LookupText(*m_tdb.openAnother(), QStringLiteral("SELECT COUNT(*) FROM Slip")), "0");
    record(4, [] {}); // the second record kept: the batch commits itself
    EXPECT_FALSE(db().InTransaction());
    EXPECT_EQ(committed, (std::vector<int>{1, 4}));
    EXPECT_EQ(outside, (std::vector<int>{1, 4}));
    EXPECT_TRUE(lost.empty());
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT SUM(SlipNo) FROM Slip")), "5");
    batch.Commit(); // nothing left to commit
    EXPECT_EQ(committed.size(), 2u);
}

// A batch whose commit fails (here a deferred check that only the commit
// makes) keeps none of its records and reports each of them lost, none
// saved; the next batch on the connection starts afresh.
TEST_P(Transactions, ABatchWhoseCommitFailsReportsEveryRecordLost)
{
    if (GetParam() == Engine::Sqlite) {
        db().Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        db().Execute(QStringLiteral("CREATE TABLE Book (No INTEGER PRIMARY KEY)"));
        db().Execute(QStringLiteral("CREATE TABLE Ticket (No INTEGER REFERENCES Book (No) "
                                    "DEFERRABLE INITIALLY DEFERRED)"));
    } else {
        db().Execute(QStringLiteral(
            "CREATE TABLE Ticket (No INTEGER UNIQUE DEFERRABLE INITIALLY DEFERRED)"));
    }
    std::vector<int> committed;
    std::vector<QString> lost;
    SaveBatch batch(db());
    for (const int no : {1, 2}) {
        batch.Run(
            [&] {
                addSlip(no);
                // Both name ticket 9: a second ticket 9 on PostgreSQL, a
                // ticket of no book on SQLite.
                db().Execute(QStringLiteral("INSERT INTO Ticket (No) VALUES (9)"));
                return SaveBatch::Committed([&committed, no] { committed.push_back(no); });
            },
            [&lost](const QString& reason) { lost.push_back(reason); });
    }
    batch.Commit();
    EXPECT_TRUE(committed.empty());
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_FALSE(lost[0].isEmpty());
    EXPECT_FALSE(db().InTransaction());
    EXPECT_EQ(count(), 0);

    batch.Run(
        [&] {
            addSlip(3);
            return SaveBatch::Committed([&committed] { committed.push_back(3); });
        },
        {});
    batch.Commit();
    EXPECT_EQ(committed, (std::vector<int>{3}));
    EXPECT_EQ(count(), 1);
}

// SQLite gives the whole transaction up on a full disk, savepoints and
// all: the records saved before in the batch went with it and are
// reported lost, not saved. (PostgreSQL undoes a failed statement to its
// savepoint; the batch above shows it going on.)
TEST_P(Transactions, ABatchOnAFullDiskReportsTheRecordsBeforeItLost)
{
    if (GetParam() != Engine::Sqlite)
        return;
    const QString pages = LookupText(db(), QStringLiteral("PRAGMA page_count"));
    std::vector<int> lost;
    SaveBatch batch(db());
    batch.Run(
        [&] {
            addSlip(1);
            return SaveBatch::Committed();
        },
        [&lost](const QString&) { lost.push_back(1); });
    LookupText(db(), QStringLiteral("PRAGMA max_page_count = %1").arg(pages.toInt()));
    EXPECT_THROW(batch.Run(
                     [&] {
                         db().Execute(
                             QStringLiteral("INSERT INTO Slip (SlipNo, Note) VALUES (2, ?)"),
                             {QString(200000, QLatin1Char('x'))});
                         return SaveBatch::Committed();
                     },
                     [&lost](const QString&) { lost.push_back(2); }),
                 DbError);
    EXPECT_EQ(lost, (std::vector<int>{1}));
    EXPECT_FALSE(db().InTransaction());
    LookupText(db(), QStringLiteral("PRAGMA max_page_count = 1000000"));
    batch.Commit();
    EXPECT_EQ(count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Transactions, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);
