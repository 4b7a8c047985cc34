// The query layer on every engine: bound values, failure behaviour,
// transactions and counters.
#include "Counters.h"
#include "DataAccess.h"
#include "Prompter.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace zemlo;
using zemlo::test::TestDatabase;

// The fixture is parameterised by Engine, so each test below runs once for every engine that
// TestEngines lists, each time with a new TestDatabase and the two tables made in SetUp.
class DataAccess : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        // db() dereferences m_tdb, so the TestDatabase has to exist before the script runs and
        // before any helper is called.
        m_tdb = std::make_unique<TestDatabase>(GetParam());
        // Doctor.Cut is never written by addDoctor, so it stays NULL; EmptyTextsAndNulls relies on
        // that.
        db().ExecScript({
            QStringLiteral("CREATE TABLE Doctor (DoctorID INTEGER, Doctor TEXT, Dated TIMESTAMP, "
                           "Cut DOUBLE PRECISION)"),
            QStringLiteral("CREATE TABLE CounterProfile (CounterName TEXT, CounterValue DOUBLE "
                           "PRECISION, Prefix TEXT, formatStr TEXT)"),
        });
    }
    Database& db() { return m_tdb->db(); }
    // All three values go in as bound parameters, never pasted into the SQL text, so quotes and
    // SQL fragments in a name are stored as data.
    void addDoctor(int id, const QVariant& name, const QVariant& dated = QVariant())
    {
        db().Execute(
            QStringLiteral("INSERT INTO Doctor (DoctorID, Doctor, Dated) VALUES (?, ?, ?)"),
            {id, name, dated});
    }

    // Members are built in declaration order, so m_prompter exists before m_installed is built
    // from it, and m_installed is destroyed first; the tests read m_prompter.messages() to see
    // which errors reached the user.
    ScriptedPrompter m_prompter;
    ScopedPrompter m_installed{m_prompter};
    std::unique_ptr<TestDatabase> m_tdb;
};

TEST_P(DataAccess, BoundTextsArriveAsTyped)
{
    // The name closes a quote and a parenthesis, adds a DELETE and comments out the rest; it must
    // come back character for character.
    const QString hostile = QStringLiteral("O'Brien'); DELETE FROM Doctor; --");
    addDoctor(1, hostile);
    addDoctor(2, QStringLiteral("Gupta"));
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT Doctor FROM Doctor WHERE DoctorID = ?"), {1}),
              hostile);
    // The padded lower-case " gupta " is expected to match the stored "Gupta" through LikePattern
    // and UPPER(Doctor) LIKE.
    EXPECT_TRUE(RecordExists(db(),
                             QStringLiteral("SELECT * FROM Doctor WHERE UPPER(Doctor) LIKE ?"),
                             {LikePattern(QStringLiteral(" gupta "))}));
    // With DoctorIDs 1 and 2 stored, the next id is 3, which also shows the hostile name deleted
    // nothing.
    EXPECT_EQ(NextIdOfTable(db(), QStringLiteral("Doctor")), 3);
}

TEST_P(DataAccess, OpenQueryShowsTheErrorAndAnswersNothing)
{
    // A missing table gives an empty optional and exactly one non-empty message, not an exception.
    const auto rs = OpenQuery(db(), QStringLiteral("SELECT * FROM NoSuchTable"));
    EXPECT_FALSE(rs.has_value());
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_FALSE(m_prompter.messages()[0].text.isEmpty());
    // HasRows and QueryHasRows stay quiet about "nothing"...
    m_prompter.clear();
    // HasRows on the empty optional and QueryHasRows on the empty Doctor table both answer false
    // without a message.
    EXPECT_FALSE(HasRows(rs));
    EXPECT_FALSE(QueryHasRows(db(), QStringLiteral("SELECT * FROM Doctor")));
    EXPECT_TRUE(m_prompter.messages().empty());
    // ...while the throwing routines leave the report to the caller.
    EXPECT_THROW(RecordExists(db(), QStringLiteral("SELECT * FROM NoSuchTable")), DbError);
    EXPECT_THROW(LookupText(db(), QStringLiteral("SELECT x FROM NoSuchTable")), DbError);
    EXPECT_TRUE(m_prompter.messages().empty());
}

TEST_P(DataAccess, EmptyTextsAndNulls)
{
    // Empty SQL is answered with false and "" rather than an error.
    EXPECT_FALSE(RecordExists(db(), QString()));
    EXPECT_EQ(LookupText(db(), QString()), "");
    addDoctor(1, QVariant());
    // A NULL column reads as "", and so does a query that finds no row at all.
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT Doctor FROM Doctor")), "");
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT Doctor FROM Doctor WHERE DoctorID = 9")), "");
    // Cut holds only NULL, so the next value of that field is 1.
    EXPECT_EQ(NextValueOfField(db(), QStringLiteral("Doctor"), QStringLiteral("Cut")), 1);
}

TEST_P(DataAccess, TableAndFieldNamesMustBeIdentifiers)
{
    // Each of these names makes valid SQL once pasted in, so only the
    // identifier check stops them.
    EXPECT_THROW(
        NextValueOfField(db(), QStringLiteral("Doctor"), QStringLiteral("DoctorID) + (100")),
        DbError);
    // Pasted in as a FROM clause, this text would read DoctorID from a derived table holding 41;
    // only the identifier check turns it into a DbError.
    EXPECT_THROW(NextValueOfField(db(), QStringLiteral("(SELECT 41 AS DoctorID) AS t"),
                                  QStringLiteral("DoctorID")),
                 DbError);
    EXPECT_EQ(NextValueOfField(db(), QStringLiteral("Doctor"), QStringLiteral("DoctorID")), 1);
}

TEST_P(DataAccess, RecordSetsAreDetachedAndReadByNameIgnoringCase)
{
    // Row 1 stores a bare date and row 2 a date with a time, and the half-open range from 5 to 6
    // March takes both.
    addDoctor(1, QStringLiteral("A"), QDate(2013, 3, 5));
    addDoctor(2, QStringLiteral("B"), QDateTime(QDate(2013, 3, 5), QTime(10, 30)));
    const auto rs = OpenQuery(db(),
                              QStringLiteral("SELECT DoctorID, Doctor, Dated FROM Doctor "
                                             "WHERE Dated >= ? AND Dated < ? ORDER BY DoctorID"),
                              {QDate(2013, 3, 5), QDate(2013, 3, 6)});
    ASSERT_TRUE(rs.has_value());
    // The DELETE runs after OpenQuery has returned, and rs still has two rows, so the record set
    // keeps its own copy.
    db().Execute(QStringLiteral("DELETE FROM Doctor"));
    ASSERT_EQ(rs->size(), 2);
    // "DOCTOR" and "dated" find the Doctor and Dated columns, because names are matched ignoring
    // case.
    EXPECT_EQ(rs->value(1, QStringLiteral("DOCTOR")).toString(), "B");
    EXPECT_EQ(AsDate(rs->value(0, QStringLiteral("dated"))), QDate(2013, 3, 5));
    EXPECT_EQ(AsDateTime(rs->value(1, QStringLiteral("Dated"))),
              QDateTime(QDate(2013, 3, 5), QTime(10, 30)));
    // An unknown column gives an invalid QVariant rather than throwing.
    EXPECT_FALSE(rs->value(0, QStringLiteral("Missing")).isValid());
}

TEST_P(DataAccess, TransactionRollsBackUnlessCommitted)
{
    {
        Transaction tx(db());
        addDoctor(1, QStringLiteral("Kept"));
        tx.Commit();
    }
    {
        // tx goes out of scope without Commit, so row 2 is rolled back.
        Transaction tx(db());
        addDoctor(2, QStringLiteral("Lost"));
    }
    // The failing INSERT throws before Commit; the destructor then undoes row 3, and the DbError
    // is swallowed here.
    try {
        Transaction tx(db());
        addDoctor(3, QStringLiteral("Lost too"));
        db().Execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
        tx.Commit();
    } catch (const DbError&) {
    }
    // A nested unit that fails spoils the outer one.
    EXPECT_THROW(
        {
            Transaction outer(db());
            addDoctor(4, QStringLiteral("Outer"));
            {
                Transaction inner(db());
            }
            outer.Commit();
        },
        DbError);
    // Only "Kept" survives the rolled-back, failed and nested units; the count comes back as text.
    EXPECT_EQ(LookupText(db(), QStringLiteral("SELECT COUNT(*) FROM Doctor")), "1");
    EXPECT_FALSE(db().InTransaction());
}

TEST_P(DataAccess, CountersFormatAndAdvance)
{
    db().Execute(
        QStringLiteral("INSERT INTO CounterProfile VALUES ('PatientNo', 57, 'PT', '00000')"));
    db().Execute(QStringLiteral("INSERT INTO CounterProfile VALUES ('BookingID', 57, NULL, NULL)"));
    // The counter name is matched ignoring case; 57 with prefix PT and format 00000 reads as
    // PT00057.
    EXPECT_EQ(GetCounter(db(), QStringLiteral("patientno")), "PT00057");
    IncrementCounter(db(), QStringLiteral("PATIENTNO"));
    EXPECT_EQ(GetCounter(db(), QStringLiteral("PatientNo")), "PT00058");
    // DrawCounter returns the current value, PT00058, and then advances the counter, so the next
    // GetCounter shows PT00059.
    EXPECT_EQ(DrawCounter(db(), QStringLiteral("PatientNo")), "PT00058");
    EXPECT_EQ(GetCounter(db(), QStringLiteral("PatientNo")), "PT00059");
    // BookingID has NULL prefix and format, so the bare 57 is returned and the counter moves to
    // 58.
    EXPECT_EQ(DrawCounterValue(db(), QStringLiteral("bookingid")), 57);

    // A number drawn inside a unit that is undone is handed out again.
    {
        Transaction tx(db());
        // The draw of 58 is undone with the transaction, so the next draw outside it hands out 58
        // again.
        EXPECT_EQ(DrawCounterValue(db(), QStringLiteral("BookingID")), 58);
    }
    EXPECT_EQ(DrawCounterValue(db(), QStringLiteral("BookingID")), 58);

    // For an unknown counter DrawCounter throws and GetCounter answers ""; between them exactly
    // one message is shown.
    EXPECT_THROW(DrawCounter(db(), QStringLiteral("Nothing")), DbError);
    EXPECT_EQ(GetCounter(db(), QStringLiteral("Nothing")), "");
    EXPECT_EQ(m_prompter.messages().size(), 1u);
}

// One instance of the suite per engine, each named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, DataAccess, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);
