// The delta check: the previous result of the same parameter of the same
// patient, found by CR No or by name, sex and age, and the mark for a value
// that moved more than the parameter's limit.
#include "DeltaCheck.h"
#include "NewLab.h"
#include "ResultsFixture.h"
#include "Schema.h"

using namespace zemlo;
using namespace zemlo::results;

namespace {

// The upgrade steps a database of `version` still needs (step numbers need
// not follow one another).
int StepsAfter(int version)
{
    int n = 0;
    for (const db::UpgradeStep& s : db::UpgradeSteps())
        n += s.toVersion > version ? 1 : 0;
    return n;
}

class DeltaCheck : public test::NewLabTest
{
protected:
    // A visit of its own with one stored result of test 10's `item`: a
    // filled line of a completed test unless said otherwise.
    void Visit(qint64 id, const char* patient, const char* sex, int age, QVariant crNo, QDate dated,
               const char* item, const char* value, int isFill = 1, int isOk = 1)
    {
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, Dated, Patient, Sex, AgeYear, "
                                    "CRNo, RegNo) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {id, db().Bindable(dated), QString::fromLatin1(patient),
                      QString::fromLatin1(sex), age, crNo, id});
        db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, ItemOrder, TestID, "
                                    "TestCode, IsOk, IsPrinted) VALUES (?, 1, 10, 'CBC', ?, 0)"),
                     {id, isOk});
        db().Execute(QStringLiteral("INSERT INTO TestResult (BookingID, Dated, ItemOrder, TestID, "
                                    "Item, TestValue, Isfill) VALUES (?, ?, 1, 10, ?, ?, ?)"),
                     {id, db().Bindable(dated), QString::fromLatin1(item),
                      QString::fromLatin1(value), isFill});
    }
    static VisitResults Current(qint64 id, const char* patient, qint64 crNo)
    {
        VisitResults v;
        v.bookingId = id;
        v.dated = QDate(2026, 12, 1);
        v.patient = QString::fromLatin1(patient);
        v.sex = QStringLiteral("Male");
        v.ageYear = 40;
        v.crNo = crNo;
        for (const char* item : {"Haemoglobin", "TLC"}) {
            ResultLine l;
            l.testId = 10;
            l.item = QString::fromLatin1(item);
            v.lines.push_back(l);
        }
        return v;
    }
};

TEST_P(DeltaCheck, FindsTheNewestEarlierResultOfTheSamePatient)
{
    test::MakeResultsLab(db());
    db().Execute(QStringLiteral("UPDATE TestItem SET DeltaLimit = 2 WHERE TestID = 10 AND "
                                "Item = 'Haemoglobin'"));
    const QDate dec1(2026, 12, 1);
    Visit(2, "RAM", "Male", 40, 555, QDate(2026, 11, 1), "Haemoglobin", "*12");
    Visit(3, "RAM", "Male", 39, 555, QDate(2026, 10, 1), "Haemoglobin", "10"); // older
    Visit(4, "SITA", "Female", 30, 777, QDate(2026, 11, 15), "Haemoglobin", "9");
    Visit(5, "RAM", "Male", 40, 555, QDate(2026, 12, 5), "Haemoglobin", "20"); // later
    Visit(6, "RAM", "Male", 40, 555, dec1, "TLC", "7000"); // after visit 1 the same day
    // Without a CR No: the name, the sex and the age decide.
    Visit(7, " ram ", "male", 39, QVariant(), QDate(2026, 11, 20), "TLC", "5000");
    Visit(8, "RAM", "Male", 45, QVariant(), QDate(2026, 11, 25), "TLC", "1");
    Visit(9, "RAM", "Female", 40, QVariant(), QDate(2026, 11, 26), "TLC", "2");

    VisitResults byCr = Current(1, "RAM", 555);
    FillPreviousResults(db(), byCr);
    ASSERT_TRUE(byCr.lines[0].previous);
    EXPECT_EQ(byCr.lines[0].previous->value, QStringLiteral("*12"));
    EXPECT_EQ(byCr.lines[0].previous->dated, QDate(2026, 11, 1));
    EXPECT_EQ(byCr.lines[0].deltaLimit, 2.0);
    EXPECT_FALSE(byCr.lines[1].previous); // visit 6 came later the same day
    EXPECT_FALSE(byCr.lines[1].deltaLimit);

    VisitResults byName = Current(10, "Ram", 0);
    FillPreviousResults(db(), byName);
    EXPECT_FALSE(byName.lines[0].previous);
    ASSERT_TRUE(byName.lines[1].previous);
    EXPECT_EQ(byName.lines[1].previous->value, QStringLiteral("5000"));
}

// A newer line that was never filled (a default left on the grid), or a
// test that was not completed, is no previous result: the older reported
// value is.
TEST_P(DeltaCheck, TakesOnlyAFilledLineOfACompletedTest)
{
    test::MakeResultsLab(db());
    Visit(2, "RAM", "Male", 40, 555, QDate(2026, 10, 1), "Haemoglobin", "11");
    Visit(3, "RAM", "Male", 40, 555, QDate(2026, 11, 1), "Haemoglobin", "14", 0, 1);
    Visit(4, "RAM", "Male", 40, 555, QDate(2026, 11, 15), "Haemoglobin", "15", 1, 0);
    VisitResults v = Current(1, "RAM", 555);
    FillPreviousResults(db(), v);
    ASSERT_TRUE(v.lines[0].previous);
    EXPECT_EQ(v.lines[0].previous->value, QStringLiteral("11"));
    EXPECT_EQ(v.lines[0].previous->bookingId, 2);
}

// A laboratory of the version before the limit keeps its parameters.
TEST_P(DeltaCheck, TheUpgradeAddsTheLimitKeepingTheParameters)
{
    test::MakeResultsLab(db());
    const test::Table before =
        Rows(QStringLiteral("SELECT TestID, Item FROM TestItem ORDER BY TestID, ItemOrder"));
    db::DropViews(db());
    db().Execute(QStringLiteral("ALTER TABLE TestItem DROP COLUMN DeltaLimit"));
    db().Execute(QStringLiteral("UPDATE SchemaVersion SET Version = 7"));
    EXPECT_EQ(db::UpgradeSchema(db()), StepsAfter(7));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestID, Item FROM TestItem WHERE DeltaLimit IS NULL "
                                  "ORDER BY TestID, ItemOrder")),
              before);
}

ZEMLO_LAB_TEST(DeltaCheck);

TEST(DeltaExceeded, AValueThatMovedMoreThanTheLimit)
{
    const struct
    {
        const char* value;
        const char* previous; // nullptr: none
        std::optional<double> limit;
        bool marked;
    } cases[] = {
        {"15", "*12", 2.0, true},
        {"13", "12", 2.0, false},
        {"14", "12", 2.0, false},
        {"9.9", "12", 2.0, true},
        {"*10", "12", 2.0, false},
        {"NIL", "12", 2.0, false},
        {"15", "12", std::nullopt, false},
        {"15", nullptr, 2.0, false},
        {"4.2", "4.1", 0.1, false},
        // Read as every other rule reads values: grouping, and no qualified value.
        {"2,50,000", "1,50,000", 50000.0, true},
        {"2,50,000", "2,10,000", 50000.0, false},
        {">600", "100", 2.0, false},
        {"1,2", "5", 2.0, false},
    };
    for (const auto& c : cases) {
        ResultLine l;
        l.value = QString::fromLatin1(c.value);
        if (c.previous)
            l.previous = PreviousResult{QString::fromLatin1(c.previous), {}, 0};
        l.deltaLimit = c.limit;
        EXPECT_EQ(DeltaExceeded(l), c.marked)
            << c.value << " after " << (c.previous ? c.previous : "none");
    }
}

} // namespace
