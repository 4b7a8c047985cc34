// Sample ids: one per container a visit's tests need, drawn in the visit's
// save, kept by an Edit save, unique across the laboratory, and found again
// from a scanned tube.
#include "BookingLab.h"
#include "DataAccess.h"
#include "SampleIds.h"
#include "VisitDeletion.h"

#include <QTemporaryDir>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

class SampleIds : public BookingLab
{
protected:
    void SetContainer(qint64 testId, const QString& container)
    {
        db().Execute(QStringLiteral("UPDATE Test SET Container = ? WHERE TestID = ?"),
                     {container, testId});
    }
    Table Samples(qint64 id)
    {
        return Rows(QStringLiteral("SELECT TubeNo, SampleNo, Container FROM VisitSample WHERE "
                                   "BookingID = ? ORDER BY TubeNo"),
                    {id});
    }
};

TEST(SampleIdRules, ContainersInOrderOfFirstNeed)
{
    struct Case
    {
        const char* name;
        QStringList tests;
        QString visitSample;
        QStringList expected;
    } cases[] = {
        {"each once, without case", {"EDTA", " Plain", "edta"}, "", {"EDTA", "Plain"}},
        {"a test without one goes into the visit's sample",
         {"", "EDTA", " "},
         "Urine",
         {"Urine", "EDTA"}},
        {"no sample named at all", {"", ""}, "  ", {"Sample"}},
        {"no tests", {}, "Serum", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainersOf(c.tests, c.visitSample), c.expected) << c.name;
    EXPECT_EQ(SampleNoOf(QDate(2026, 12, 14), 17, 2), QStringLiteral("261214001702"));
    EXPECT_EQ(SampleNoOf(QDate(2027, 1, 5), 123456, 12), QStringLiteral("27010512345612"));
    EXPECT_TRUE(LooksLikeSampleNo(QStringLiteral(" 261214001702 ")));
    for (const char* notId : {"17", "2612140017", "26121400170A", ""})
        EXPECT_FALSE(LooksLikeSampleNo(QLatin1String(notId))) << notId;
}

TEST_P(SampleIds, OnePerContainerAndAnEditKeepsThoseStillNeeded)
{
    SetContainer(kCbc, QStringLiteral("EDTA"));
    SetContainer(kLft, QStringLiteral("Plain"));
    SetContainer(kGlu, QStringLiteral("Fluoride"));
    const qint64 first = Book({QStringLiteral("GLU")}); // RegNo 1 of the day
    const qint64 id = Book({QStringLiteral("CBC"), QStringLiteral("LFT"), QStringLiteral("URI")});
    ASSERT_NE(id, 0);
    // URI has no container: it goes into the visit's sample ("Sample").
    EXPECT_EQ(Samples(id), (Table{{"1", "261213000201", "EDTA"},
                                  {"2", "261213000202", "Plain"},
                                  {"3", "261213000203", "Sample"}}));
    ASSERT_EQ(last().samples.size(), 3u);
    EXPECT_EQ(last().samples[1].sampleNo, QStringLiteral("261213000202"));

    // LFT dropped, GLU added: the EDTA and the plain sample's tubes keep
    // their labels, the plain tube goes, the fluoride tube gets a new number.
    auto b = NewBooking();
    ASSERT_EQ(b->GetBooking(id), OpenOutcome::Opened);
    std::vector<BookingRow>& rows = b->entry().rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const BookingRow& r) { return r.testCode == "LFT"; }),
               rows.end());
    b->EnterTestCode(rows.size(), QStringLiteral("GLU"));
    ASSERT_TRUE(b->Save().saved) << prompter().texts().join('|').toStdString();
    EXPECT_EQ(Samples(id), (Table{{"1", "261213000201", "EDTA"},
                                  {"3", "261213000203", "Sample"},
                                  {"4", "261213000204", "Fluoride"}}));

    // A scanned tube (blanks and the scanner's carriage return around it)
    // finds its visit.
    const std::vector<std::pair<QString, qint64>> scans = {{QStringLiteral("261213000204"), id},
                                                           {QStringLiteral(" 261213000201\r"), id},
                                                           {QStringLiteral("261213000101"), first}};
    for (const auto& [scanned, visit] : scans)
        EXPECT_EQ(VisitOfSampleNo(db(), scanned).value_or(0), visit) << scanned.toStdString();
    EXPECT_FALSE(VisitOfSampleNo(db(), QStringLiteral("261213000202"))); // its tube went
    EXPECT_FALSE(VisitOfSampleNo(db(), QString()));
}

TEST_P(SampleIds, ATakenIdMovesToTheNextTubeAndTheIndexRefusesTwins)
{
    // An older visit holds the id this visit's first tube would get (a
    // back-dated visit under monthly numbering can meet one).
    db().Execute(QStringLiteral("INSERT INTO VisitSample (SampleNo, BookingID, TubeNo, Container) "
                                "VALUES ('261213000101', 999, 1, 'Sample')"));
    const qint64 id = Book({QStringLiteral("CBC")});
    ASSERT_NE(id, 0);
    EXPECT_EQ(Samples(id), (Table{{"2", "261213000102", "Sample"}}));
    EXPECT_THROW(db().Execute(QStringLiteral("INSERT INTO VisitSample (SampleNo, BookingID) "
                                             "VALUES ('261213000102', 5)")),
                 DbError);
}

// A deleted visit's RegNo is drawn again for the next visit, but its tube's
// id is not: the label on that tube must never open another patient.
TEST_P(SampleIds, ADeletedVisitsIdIsNeverGivenAgain)
{
    const qint64 gone = Book({QStringLiteral("CBC")});
    ASSERT_NE(gone, 0);
    ASSERT_EQ(Samples(gone), (Table{{"1", "261213000101", "Sample"}}));
    QTemporaryDir audit;
    VisitDeletion rule(db(), session());
    rule.SetClock([this] { return Clock(); });
    rule.SetAuditRoot(audit.path());
    rule.SetAuditKeyHome(audit.path());
    ASSERT_TRUE(rule.Delete({gone}).done);
    EXPECT_FALSE(VisitOfSampleNo(db(), QStringLiteral("261213000101")));

    const qint64 next = Book({QStringLiteral("CBC")});
    ASSERT_NE(next, 0);
    EXPECT_EQ(
        LookupText(db(), QStringLiteral("SELECT RegNo FROM Booking WHERE BookingID = ?"), {next}),
        QStringLiteral("1"));
    EXPECT_EQ(Samples(next), (Table{{"2", "261213000102", "Sample"}}));
    EXPECT_FALSE(VisitOfSampleNo(db(), QStringLiteral("261213000101")));
}

} // namespace

ZEMLO_LAB_TEST(SampleIds);
