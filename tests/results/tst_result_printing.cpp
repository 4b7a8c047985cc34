// Printing a visit's report from result entry, on every engine, through
// the real report printer and templates, with a display that records what
// was printed: a visit without results, a centre without a template, the
// special groups before the main report, the designed report, a reprint,
// the picture report's questions and a printer that fails.
#include "LabReportPrinting.h"
#include "NewLab.h"
#include "PrintFixture.h"
#include "ResultPrinting.h"
#include "ResultsFixture.h"
#include "VisitResults.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::results;
using namespace zemlo::test;

namespace {

class ResultPrintingTest : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        MakeResultsLab(db());
        MakePrintableVisit(db(), paths());
        prompter().clear();
        m_printing = std::make_unique<ResultPrinting>(db(), session(), paths());
    }

    void StoreResult(qint64 test, int order, const char* item, const char* value)
    {
        db().Execute(QStringLiteral("INSERT INTO TestResult (BookingID, BookingCode, RegNo, "
                                    "Dated, ItemOrder, TestID, Item, TestValue, Isfill) "
                                    "VALUES (1, 101, 1, ?, ?, ?, ?, ?, 1)"),
                     {db().Bindable(kVisitDate), order, test, QString::fromLatin1(item),
                      QString::fromLatin1(value)});
        db().Execute(
            QStringLiteral("UPDATE BookingItem SET IsOk = 1 WHERE BookingID = 1 AND TestID = ?"),
            {test});
    }

    // Haemoglobin (CBC, group 1) and, when asked, TSH (group 2).
    void StoreResults(bool tsh)
    {
        StoreResult(10, 1, "Haemoglobin", "14.2");
        if (tsh)
            StoreResult(40, 1, "TSH", "2.5");
    }

    Table Marks()
    {
        return Rows(QStringLiteral("SELECT TestID, IsPrinted FROM BookingItem WHERE BookingID = "
                                   "1 ORDER BY TestID"));
    }
    Table WorkRows()
    {
        return Rows(
            QStringLiteral("SELECT COUNT(*), COUNT(Printing) FROM Work WHERE BookingID = 1"));
    }

    ResultPrinting& printing() { return *m_printing; }
    RecordingReportDisplay m_display;
    report::ScopedReportDisplay m_displayInstalled{m_display};
    std::unique_ptr<ResultPrinting> m_printing;
};

const Table kNothingPrinted{{"10", "0"}, {"20", "0"}, {"30", "0"}, {"40", "0"}};

// A visit without stored results is not ready: it says so, prints nothing,
// and neither deletes a result nor takes back a completed test.
TEST_P(ResultPrintingTest, VisitWithoutResultsIsNotPrintedAndKeepsItsEntries)
{
    db().Execute(QStringLiteral("UPDATE BookingItem SET IsOk = 1 WHERE BookingID = 1"));
    db().Execute(QStringLiteral("INSERT INTO TestResult (BookingID, TestID, Item, TestValue) "
                                "VALUES (2, 10, 'Haemoglobin', '9')"));
    const Table before = Rows(QStringLiteral("SELECT BookingID, TestID, IsOk FROM BookingItem "
                                             "ORDER BY BookingID, TestID"));

    EXPECT_FALSE(printing().Print(1, {}));
    EXPECT_FALSE(printing().AfterSave(1, {10}));
    EXPECT_FALSE(printing().PrintWithPictures(1));

    EXPECT_TRUE(m_display.reports.empty());
    EXPECT_EQ(prompter().texts().count(ResultPrinting::NotReadyMessage()), 3);
    EXPECT_EQ(Rows(QStringLiteral("SELECT BookingID, TestID, IsOk FROM BookingItem "
                                  "ORDER BY BookingID, TestID")),
              before);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TestResult")), (Table{{"1"}}));
    EXPECT_EQ(Marks(), kNothingPrinted);
}

// A centre without a template prints nothing, and the status says why.
TEST_P(ResultPrintingTest, CentreWithoutTemplatePrintsNothingAndSaysSo)
{
    StoreResults(false);
    db().Execute(QStringLiteral("UPDATE Centre SET ReportFileName = '  '"));
    for (const bool afterSave : {false, true}) {
        prompter().clear();
        EXPECT_FALSE(afterSave ? printing().AfterSave(1, {10}) : printing().Print(1, {10}));
        EXPECT_EQ(prompter().lastStatus(), ResultPrinting::NoTemplateMessage()) << afterSave;
    }
    EXPECT_TRUE(m_display.reports.empty());
    EXPECT_EQ(Marks(), kNothingPrinted);
    EXPECT_EQ(WorkRows(), (Table{{"1", "0"}}));
}

// A group holding a test with a special template prints first on it, and
// only a group that printed there is left out of the main report: one
// without rows, or one the operator declined, stays in it.
TEST_P(ResultPrintingTest, SpecialGroupsPrintFirstAndLeaveTheMainReportOnlyOncePrinted)
{
    db().Execute(QStringLiteral("UPDATE Test SET SpecialReport = 'Special' WHERE TestID = 40"));
    struct Case
    {
        const char* name;
        bool tshStored;
        Answer specialAnswer; // the first question of the special report
        QStringList titles;
        bool tshInMain;
    };
    const Case cases[] = {
        {"printed apart", true, Answer::Yes, {"Special", "TestResult"}, false},
        {"no rows", false, Answer::Yes, {"TestResult"}, false},
        {"declined", true, Answer::Cancel, {"TestResult"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().Execute(QStringLiteral("DELETE FROM TestResult"));
        db().Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 0, IsOk = 0"));
        m_display.reports.clear();
        StoreResults(c.tshStored);
        if (c.tshStored)
            prompter().answerNext(c.specialAnswer);
        prompter().answerNext(Answer::Yes);

        EXPECT_TRUE(printing().Print(1, {10}));

        ASSERT_EQ(m_display.Titles(), c.titles);
        if (c.titles.size() == 2) {
            EXPECT_EQ(m_display.reports[0].text, "TSH = 2.5");
            EXPECT_TRUE(m_display.reports[0].printed);
        }
        const ShownReport& main = m_display.reports.back();
        EXPECT_TRUE(main.printed);
        EXPECT_TRUE(main.text.contains(QStringLiteral("Haemoglobin = 14.2")))
            << main.text.toStdString();
        EXPECT_EQ(main.text.contains(QStringLiteral("TSH")), c.tshInMain)
            << main.text.toStdString();
    }
}

// The main report marks the tests the save wrote, after it printed; a
// second print asks "Print Again " and keeps the one Work row.
TEST_P(ResultPrintingTest, MarksTheSavedTestsAndAsksBeforeAReprint)
{
    StoreResults(true);
    prompter().answerNext(Answer::Yes);
    EXPECT_TRUE(printing().AfterSave(1, {10, 40}));
    EXPECT_EQ(reporting::CurrentChosenReportFiles().For(1), "TestResult");
    EXPECT_EQ(Marks(), (Table{{"10", "1"}, {"20", "0"}, {"30", "0"}, {"40", "1"}}));
    EXPECT_EQ(WorkRows(), (Table{{"1", "1"}}));

    prompter().clear();
    prompter().answerNext(Answer::Ok);
    EXPECT_TRUE(printing().Print(1, {10, 40}));
    EXPECT_TRUE(prompter().texts().join('|').contains(QStringLiteral("Print Again ")))
        << prompter().texts().join('|').toStdString();
    EXPECT_EQ(m_display.Titles(), (QStringList{"TestResult", "TestResult"}));
    EXPECT_EQ(WorkRows(), (Table{{"1", "1"}}));
}

// A profile's lines saved at the screen mark the profile's own booked row
// printed; its members have no row of their own on the visit.
TEST_P(ResultPrintingTest, ASavedProfileIsMarkedPrinted)
{
    std::optional<VisitResults> v = PatientResults::Load(db(), session().Settings, 1);
    ASSERT_TRUE(v);
    for (ResultLine& l : v->lines)
        if (l.item == QLatin1String("HDL"))
            l.value = QStringLiteral("45");
    ASSERT_TRUE(PatientResults::Save(db(), prompter(), session(), *v).saved);
    prompter().answerNext(Answer::Yes);
    EXPECT_TRUE(printing().AfterSave(1, v->savedTests));
    EXPECT_EQ(Marks(), (Table{{"10", "0"}, {"20", "0"}, {"30", "1"}, {"40", "0"}}));
}

// A sensitive organism's word carries a "*" on the entry screen; the
// report prints the word alone.
TEST_P(ResultPrintingTest, ASensitivityWordPrintsWithoutItsMark)
{
    QFile file(QDir(paths().ReportFolder).filePath(QStringLiteral("TestResult.rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<report name=\"TestResult\" title=\"TestResult\"><detail height=\"6\">"
               "<text x=\"0\" y=\"0\" w=\"180\" h=\"5\">{Item}: {TestValue} [{Normal}]</text>"
               "</detail></report>");
    file.close();
    StoreResults(false);
    db().Execute(QStringLiteral("UPDATE TestResult SET Normal = '*Sensitive' WHERE TestID = 10"));
    prompter().answerNext(Answer::Yes);
    EXPECT_TRUE(printing().Print(1, {}));
    ASSERT_EQ(m_display.reports.size(), 1u);
    EXPECT_TRUE(m_display.reports[0].text.contains(QStringLiteral("Haemoglobin: 14.2 [Sensitive]")))
        << m_display.reports[0].text.toStdString();
}

// "CUSTOMIZE TEST RESULT": the template handed on is "TestResultDesigned",
// which prints as "TR"; a special group printed apart stays out of it.
TEST_P(ResultPrintingTest, CustomizedReportPrintsOnTheDesignedTemplate)
{
    StoreResults(false);
    session().Settings.Set(QStringLiteral("CUSTOMIZE TEST RESULT"), 1);
    EXPECT_EQ(reporting::MainReportTemplate(db(), session(), 1), "TestResultDesigned");
    prompter().answerNext(Answer::Yes);
    EXPECT_TRUE(printing().Print(1, {}));
    EXPECT_EQ(m_display.Titles(), (QStringList{"TR"}));

    db().Execute(QStringLiteral("UPDATE Test SET SpecialReport = 'Special' WHERE TestID = 40"));
    StoreResult(40, 1, "TSH", "2.5");
    m_display.reports.clear();
    prompter().answerNext(Answer::Ok);
    prompter().answerNext(Answer::Ok);
    EXPECT_TRUE(printing().Print(1, {}));
    ASSERT_EQ(m_display.Titles(), (QStringList{"Special", "TR"}));
    EXPECT_EQ(m_display.reports[1].text, "Haemoglobin = 14.2");
}

// "Print Group": a special group on its own template, any other group on
// the centre's; either way only the group's lines.
TEST_P(ResultPrintingTest, GroupPrintShowsOnlyTheGroup)
{
    db().Execute(QStringLiteral("UPDATE Test SET SpecialReport = 'Special' WHERE TestID = 40"));
    StoreResults(true);
    prompter().answerNext(Answer::Yes);
    EXPECT_TRUE(printing().PrintGroup(1, 2));
    prompter().answerNext(Answer::Yes);
    EXPECT_TRUE(printing().PrintGroup(1, 1));
    ASSERT_EQ(m_display.Titles(), (QStringList{"Special", "TestResult"}));
    EXPECT_EQ(m_display.reports[0].text, "TSH = 2.5");
    EXPECT_EQ(m_display.reports[1].text, "Haemoglobin = 14.2");
    EXPECT_EQ(Marks(), (Table{{"10", "1"}, {"20", "1"}, {"30", "1"}, {"40", "1"}}));
}

// "PRINT+EXPORT WORD" offers the export as the second choice, and
// "&Export" writes the centre's report as a document; neither marks.
TEST_P(ResultPrintingTest, WordExportFormAndExportButton)
{
    StoreResults(false);
    QStringList opened;
    printing().Printer().Renderer().SetOpenDocument([&](const QString& path) {
        opened << path;
        return true;
    });
    session().Settings.Set(QStringLiteral("PRINT+EXPORT WORD"), 1);
    prompter().answerNext(Answer::No);
    EXPECT_TRUE(printing().Print(1, {}));
    ASSERT_FALSE(prompter().messages().empty());
    EXPECT_TRUE(prompter().messages()[0].text.contains(QStringLiteral("Export In Word Press")));
    EXPECT_TRUE(printing().Export(1));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(QFile::exists(opened[1])) << opened[1].toStdString();
    EXPECT_TRUE(m_display.reports.empty());
    EXPECT_EQ(Marks(), kNothingPrinted);
}

// A printer that fails leaves every test unmarked and no Work date, from
// the main report and from the picture report alike.
TEST_P(ResultPrintingTest, PrinterFailureMarksNothing)
{
    StoreResults(false);
    m_display.failPrinting = true;
    prompter().answerNext(Answer::Yes);
    EXPECT_FALSE(printing().Print(1, {10}));
    prompter().answerNext(Answer::Ok);
    EXPECT_FALSE(printing().PrintWithPictures(1));
    EXPECT_TRUE(prompter().texts().join('|').contains(QStringLiteral("out of paper")));
    EXPECT_EQ(Marks(), kNothingPrinted);
    EXPECT_EQ(WorkRows(), (Table{{"1", "0"}}));
}

// "Prin&t": a first print marks after printing; a printed visit asks
// "Print Again ", and declining it offers the screen, which shows the
// report without its print button and marks nothing more.
TEST_P(ResultPrintingTest, PictureReportAsksBeforeReprintAndViewsWithoutPrinting)
{
    StoreResults(false);
    prompter().answerNext(Answer::Ok);
    EXPECT_TRUE(printing().PrintWithPictures(1));
    ASSERT_EQ(m_display.reports.size(), 1u);
    EXPECT_TRUE(m_display.reports[0].printed);
    EXPECT_EQ(Marks(), (Table{{"10", "1"}, {"20", "1"}, {"30", "1"}, {"40", "1"}}));

    db().Execute(QStringLiteral("UPDATE Work SET Printing = 'someone' WHERE BookingID = 1"));
    prompter().clear();
    prompter().answerNext(Answer::Cancel);
    prompter().answerNext(Answer::Ok);
    EXPECT_TRUE(printing().PrintWithPictures(1));
    ASSERT_EQ(prompter().messages().size(), 2u);
    EXPECT_EQ(prompter().messages()[0].text, "All ready Printed  !! \nPrint Again ");
    EXPECT_EQ(prompter().messages()[0].title, "Reprint Report");
    ASSERT_EQ(m_display.reports.size(), 2u);
    EXPECT_FALSE(m_display.reports[1].printed);
    EXPECT_FALSE(m_display.reports[1].printButton);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Printing FROM Work WHERE BookingID = 1")),
              (Table{{"someone"}}));
}

} // namespace

ZEMLO_LAB_TEST(ResultPrintingTest);
