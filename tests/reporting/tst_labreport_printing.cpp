// The laboratory report: its rows (which lines, in which order, with the
// visit's own new-page choice), the read-only checks before printing, and
// the print-or-view step that marks a visit only after it printed.
#include "LabReportChecks.h"
#include "LabReportPrinting.h"
#include "LabReportQuery.h"
#include "NewLab.h"
#include "ReportData.h"
#include "ReportDisplay.h"
#include "ReportError.h"
#include "ShippedTemplates.h"

#include <QDir>
#include <QFileInfo>

using namespace zemlo;
using namespace zemlo::reporting;
using namespace zemlo::test;

namespace {

// What would have been printed or shown; printing throws when told to.
class RecordingDisplay final : public report::ReportDisplay
{
public:
    // One viewed report: its page text and the viewer options it was shown with.
    struct Shown
    {
        QString text;
        report::ViewerOptions options;
    };
    void Show(const report::RenderedReport& report, const report::ViewerOptions& options) override
    {
        shown.push_back({TextOf(report), options});
    }
    // When failPrinting is set, printing throws before anything is recorded, so printed lists only
    // reports that finished.
    void Print(const report::RenderedReport& report, const QString&) override
    {
        if (failPrinting)
            throw report::ReportError(QStringLiteral("The printer is out of paper"));
        printed << TextOf(report);
    }
    // Every page's text is joined with a newline after each page, so contains() checks search the
    // whole report.
    static QString TextOf(const report::RenderedReport& report)
    {
        QString text;
        for (int p = 0; p < report.PageCount(); ++p)
            text += report.PageText(p) + QLatin1Char('\n');
        return text;
    }

    bool failPrinting = false;
    QStringList printed;
    std::vector<Shown> shown;
};

// The three-way question asked before a first print: Yes prints, No views and Cancel stops.
// Messages are compared with this exact text, trailing blanks included.
const QString kFirstPrintQuestion = QStringLiteral(
    "Yes   : Enter to Print  \nNo   : To view on Screen     \nCancel   : Esc to Cancel ");
// The question asked when a visit has already printed, offered with Ok and Cancel.
const QString kPrintAgain = QStringLiteral("All ready Printed  !! \nPrint Again ");

// Two visits with results and one without, over three groups of which two
// share their place in the report (GroupSNo 1); the tests of group 1
// number their lines so that the lines of one test fall between those of
// the other.
class LabReport : public NewLabTest
{
protected:
    // The centre's report file name is padded with blanks, and the visits use the centre code
    // "main" in lower case. Yet CentreResultFile still finds "TestResult" for visit 101, so the
    // code is matched whatever its case and the name is trimmed.
    void SetUp() override
    {
        NewLabTest::SetUp();
        QString error;
        ASSERT_TRUE(db::InstallShippedTemplates(paths(), nullptr, &error)) << error.toStdString();
        Insert("Centre", {{"CentreCode", "MAIN"},
                          {"CentreName", "Main Laboratory"},
                          {"ReportFileName", " TestResult "}});
        // Groups 1 and 2 share GroupSNo 1, and group 3 comes after them with GroupSNo 2.
        for (const auto& [id, name, sno] :
             {std::tuple{1, "BIOCHEMISTRY", 1}, std::tuple{2, "HAEMATOLOGY", 1},
              std::tuple{3, "SEROLOGY", 2}})
            Insert("TestGroup", {{"GroupID", id}, {"GroupName", name}, {"GroupSNo", sno}});
        // TestID, name, group, order, new page, special template
        const struct
        {
            int id;
            const char* name;
            int group;
            int sno;
            const char* newPage;
        } tests[] = {{11, "Blood Urea", 1, 1, "Yes"},
                     {12, "Serum Creatinine", 1, 2, "Yes"},
                     {21, "Haemogram", 2, 3, "No"},
                     {31, "Widal Test", 3, 4, nullptr}};
        // A null newPage stores a null PrintSeprate for the test.
        for (const auto& t : tests)
            Insert("Test", {{"TestID", t.id},
                            {"TestCode", QStringLiteral("T%1").arg(t.id)},
                            {"TestName", t.name},
                            {"GroupID", t.group},
                            {"TestSno", t.sno},
                            {"PrintSeprate", t.newPage ? QVariant(t.newPage) : QVariant()}});
        // Visit 103 gets one test but no result lines, which makes it the visit without results.
        // Booking code and RegNo are the visit id minus 100.
        const struct
        {
            int visit;
            QList<int> tests;
        } visits[] = {{101, {11, 12, 21, 31}}, {102, {11, 21}}, {103, {11}}};
        for (const auto& v : visits) {
            Insert("Booking", {{"BookingID", v.visit},
                               {"BookingCode", v.visit - 100},
                               {"RegNo", v.visit - 100},
                               {"Dated", QDate(2024, 3, 5)},
                               {"Patient", QStringLiteral("Patient %1").arg(v.visit)},
                               {"CentreCode", "main"}});
            int order = 0;
            // ItemOrder counts up from 1 in the listed order of tests. Every item starts as
            // checked and unprinted.
            for (int test : v.tests)
                Insert("BookingItem", {{"BookingID", v.visit},
                                       {"ItemOrder", ++order},
                                       {"TestID", test},
                                       {"IsOk", 1},
                                       {"IsPrinted", 0}});
        }
        const struct
        {
            int visit;
            int test;
            int order;
            const char* item;
            const char* value;
            int fill;
            const char* newPage;
        } lines[] = {
            {101, 12, 1, "Creatinine", "1.1", 1, " "},
            {101, 11, 2, "Urea", "32", 1, "No"},
            {101, 11, 3, "BUN", "15", 1, "No"},
            {101, 12, 3, "eGFR", "92", 1, " "},
            {101, 21, 1, "Haemoglobin", "13.5", 1, nullptr},
            {101, 21, 2, "MCV", "", 1, nullptr},
            {101, 21, 3, "MCH", "30", 0, nullptr},
            {101, 31, 1, "Salmonella typhi O", "1:80", 1, nullptr},
            {102, 11, 1, "Urea", "30", 1, nullptr},
            {102, 21, 2, "Haemoglobin", "12.1", 1, nullptr},
        };
        for (const auto& l : lines)
            Insert("TestResult", {{"BookingID", l.visit},
                                  {"TestID", l.test},
                                  {"ItemOrder", l.order},
                                  {"Item", l.item},
                                  {"TestValue", l.value},
                                  {"Isfill", l.fill},
                                  {"PrintSeprate", l.newPage ? QVariant(l.newPage) : QVariant()}});
    }

    // Table and column names go into the SQL text, while every value is bound to a "?".
    void Insert(const char* table, const std::vector<std::pair<const char*, QVariant>>& row)
    {
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (const auto& [name, value] : row) {
            names << QLatin1String(name);
            marks << QStringLiteral("?");
            values << value;
        }
        db().Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(QLatin1String(table), names.join(','), marks.join(',')),
                     values);
    }

    // The query text is parsed against the database before it runs.
    report::ReportData Run(const QString& query)
    {
        return report::RunReportQuery(db(), report::ParseReportQuery(db(), query));
    }
    // "visit/test/line" of each row.
    QStringList Keys(const QString& query)
    {
        const report::ReportData data = Run(query);
        QStringList keys;
        for (int r = 0; r < data.size(); ++r)
            keys << QStringLiteral("%1/%2/%3")
                        .arg(data.Value(r, data.FieldIndex("BookingID")).toString(),
                             data.Value(r, data.FieldIndex("TestID")).toString(),
                             data.Value(r, data.FieldIndex("ItemOrder")).toString());
        return keys;
    }
    // A snapshot of every printed flag, used to prove that a step changed none of them.
    Table Marks()
    {
        return Rows(QStringLiteral("SELECT BookingID, TestID, IsPrinted FROM BookingItem "
                                   "ORDER BY BookingID, TestID"));
    }
    // The ids are returned as text in ascending order, from items whose flag is 1.
    QStringList PrintedTests(int visit)
    {
        QStringList tests;
        for (const QStringList& row :
             Rows(QStringLiteral("SELECT TestID FROM BookingItem WHERE BookingID = ? AND "
                                 "IsPrinted = 1 ORDER BY TestID"),
                  {visit}))
            tests << row.value(0);
        return tests;
    }
    // The work rows with their dates as ISO text, whichever engine runs.
    Table Work()
    {
        Table rows;
        QSqlQuery q = db().Exec(QStringLiteral("SELECT BookingID, Printing, Dated FROM Work "
                                               "ORDER BY BookingID, Printing"));
        while (q.next())
            rows.push_back({q.value(0).toString(), q.value(1).toString(),
                            AsDate(q.value(2)).toString(Qt::ISODate)});
        return rows;
    }
    PrintJob FirstVisitJob() const
    {
        return {.query = ReportQuery({.bookingIds = {101}}),
                .bookingId = 101,
                .templateName = QStringLiteral("TestResult")};
    }
    // Printing stamps the current date, so work rows are compared with today.
    QString Today() const { return QDate::currentDate().toString(Qt::ISODate); }

    // m_display is declared before its installer, so it outlives the installer, and every rendered
    // report reaches it.
    RecordingDisplay m_display;
    report::ScopedReportDisplay m_installed{m_display};
};

} // namespace

TEST_P(LabReport, QueryGivesTheChosenLinesInATotalOrder)
{
    const struct
    {
        const char* name;
        LabReportFilter filter;
        QStringList keys;
    } cases[] = {
        {"several visits, groups of the same place apart, tests never interleaved",
         {.bookingIds = {102, 101}},
         {"101/12/1", "101/12/3", "101/11/2", "101/11/3", "101/21/1", "101/31/1", "102/11/1",
          "102/21/2"}},
        {"the test order first under the sequence setting",
         {.bookingIds = {101}, .testResultSequence = true},
         {"101/11/2", "101/11/3", "101/12/1", "101/12/3", "101/21/1", "101/31/1"}},
        {"chosen tests",
         {.bookingIds = {101}, .testIds = {31, 11}},
         {"101/11/2", "101/11/3", "101/31/1"}},
        {"groups left out", {.bookingIds = {101}, .excludedGroups = {1, 3}}, {"101/21/1"}},
        {"chosen tests without the groups left out",
         {.bookingIds = {101}, .testIds = {11, 21}, .excludedGroups = {1}},
         {"101/21/1"}},
        {"a visit without results", {.bookingIds = {103}}, {}},
    };
    for (const auto& c : cases) {
        const QString query = ReportQuery(c.filter);
        EXPECT_EQ(Keys(query), c.keys) << c.name;
        // Every id is bound, never written into the SQL.
        const QString sql = query.left(query.indexOf(QStringLiteral("<Prm>")));
        EXPECT_FALSE(sql.contains(QStringLiteral("10"))) << c.name;
    }
    // An empty filter gives no query text at all.
    EXPECT_TRUE(ReportQuery({}).isEmpty());

    // The group query for group 1 keeps the same test order as the full report. The designed query
    // for group 2 gives only the haemogram's filled line.
    EXPECT_EQ(Keys(GroupReportQuery(101, 1, false)),
              (QStringList{"101/12/1", "101/12/3", "101/11/2", "101/11/3"}));
    EXPECT_EQ(Keys(DesignedReportQuery(101, 2)), QStringList{"101/21/1"});
}

// The first columns must match this list by name and order, ignoring case, and more columns may
// follow. For PrintSeprate, 101/12/1 has " ", so it takes test 12's "Yes". 101/21/1 is null, so it
// takes test 21's "No". 101/31/1 is null and test 31 is null too, so it reads "". 102/11/1 is
// null, so it takes test 11's "Yes".
TEST_P(LabReport, QueryColumnsFollowTheContractAndTheVisitsNewPageChoice)
{
    const QStringList contract =
        QStringLiteral(
            "BookingID GroupSNo GroupName TestID ItemOrder Item Unit Normal TestValueDesc RefValue "
            "BookingCode Dated Prefix Patient Sex CareOf AgeDay AgeMonth AgeYear Doctor Initial "
            "Desgn "
            "Sample SampleBy RegNo Diagnose Remark Tests Amount TPaid Balance CentreCode "
            "CentreName "
            "Add1 Add2 Add3 Phone1 Phone2 Phone3 Signature1 Signature1Desc Signature2 "
            "Signature2Desc "
            "Signature3 Signature3Desc Email Timings Fax PrintSeprate TestValue DiagnoseCode "
            "DiagnoseName CRNo TestCode TestInitial TDiscount TestSno PtAdd1 PtAdd2 PtMob PtEmail")
            .split(' ');
    const report::ReportData data = Run(ReportQuery({.bookingIds = {101, 102}}));
    ASSERT_GE(data.columnCount(), contract.size());
    for (int c = 0; c < contract.size(); ++c)
        EXPECT_EQ(data.fieldNames().at(c).toLower(), contract.at(c).toLower()) << c;

    // The visit's own choice wins; a blank or missing one falls back to
    // the test's.
    QStringList newPage;
    for (int r = 0; r < data.size(); ++r)
        newPage << data.Value(r, data.FieldIndex("PrintSeprate")).toString();
    EXPECT_EQ(newPage, (QStringList{"Yes", "Yes", "No", "No", "No", "", "Yes", "No"}));
    // Reading the choices did not change the Test table.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestID, PrintSeprate FROM Test ORDER BY TestID")),
              (Table{{"11", "Yes"}, {"12", "Yes"}, {"21", "No"}, {"31", ""}}));
}

// ValidPrint says yes for a visit with filled results and no for a visit without any. It also says
// no when its read fails. Either way it writes nothing and raises no message. ISReportReady says
// yes only when the query returns rows, and no when it returns none or cannot run.
TEST_P(LabReport, ValidPrintOnlyReads)
{
    const Table results =
        Rows(QStringLiteral("SELECT * FROM TestResult ORDER BY BookingID, ItemOrder, TestID"));
    const Table items =
        Rows(QStringLiteral("SELECT * FROM BookingItem ORDER BY BookingID, TestID"));
    EXPECT_TRUE(ValidPrint(db(), 101));
    EXPECT_FALSE(ValidPrint(db(), 103));
    // Statement failure is switched on for the check, and passing 0 switches it off again before
    // the tables are compared.
    db().FailNthStatement(1);
    EXPECT_FALSE(ValidPrint(db(), 101)) << "a failed read answers no";
    db().FailNthStatement(0);
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT * FROM TestResult ORDER BY BookingID, ItemOrder, TestID")),
        results);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM BookingItem ORDER BY BookingID, TestID")), items);
    EXPECT_TRUE(prompter().messages().empty());

    EXPECT_TRUE(ISReportReady(db(), ReportQuery({.bookingIds = {101}})));
    EXPECT_FALSE(ISReportReady(db(), ReportQuery({.bookingIds = {103}})));
    EXPECT_FALSE(ISReportReady(db(), QStringLiteral("SELECT * FROM NoSuchView")));
}

// Test 31, group 3, is on visit 101 only. A null, empty or all-blank SpecialReport means no
// special report, while " Culture " is trimmed to "Culture". Visit 102 lacks test 31, so it is
// never special. For visit 101, asking about group 1 gives a null name, and the group list holds
// only group 3.
TEST_P(LabReport, SpecialMeansANonBlankTemplateName)
{
    const struct
    {
        const char* name;
        QVariant special;
        QString expected;
    } cases[] = {{"null", QVariant(), ""},
                 {"empty", QStringLiteral(""), ""},
                 {"blanks", QStringLiteral("   "), ""},
                 {"named", QStringLiteral(" Culture "), "Culture"}};
    for (const auto& c : cases) {
        db().Execute(QStringLiteral("UPDATE Test SET SpecialReport = ? WHERE TestID = 31"),
                     {c.special});
        EXPECT_EQ(IsSpecialReport(db(), 101), !c.expected.isEmpty()) << c.name;
        EXPECT_FALSE(IsSpecialReport(db(), 102)) << c.name;
        EXPECT_EQ(PrintSpecialReport(db(), 101, 3), c.expected) << c.name;
        EXPECT_EQ(PrintSpecialReport(db(), 101, 1), QString()) << c.name;
        const std::vector<SpecialGroup> groups = SpecialGroups(db(), 101);
        ASSERT_EQ(groups.size(), c.expected.isEmpty() ? 0u : 1u) << c.name;
        if (!groups.empty()) {
            EXPECT_EQ(groups[0].groupId, 3);
            EXPECT_EQ(groups[0].groupName, QStringLiteral("SEROLOGY"));
            EXPECT_EQ(groups[0].templateName, QStringLiteral("Culture"));
        }
    }
}

// The centre's file is the default, a choice made for one visit overrides it for that visit only,
// and the "CUSTOMIZE TEST RESULT" setting wins over both.
TEST_P(LabReport, TheTemplateOfAVisit)
{
    EXPECT_EQ(CentreResultFile(db(), 101), QStringLiteral("TestResult"));
    EXPECT_EQ(CentreResultFile(db(), 999), QString());
    EXPECT_EQ(MainReportTemplate(db(), session(), 101), QStringLiteral("TestResult"));

    ChosenReportFiles& chosen = CurrentChosenReportFiles();
    chosen.Set(101, QStringLiteral("TestResultLong"));
    EXPECT_EQ(MainReportTemplate(db(), session(), 101), QStringLiteral("TestResultLong"));
    EXPECT_EQ(MainReportTemplate(db(), session(), 102), QStringLiteral("TestResult"))
        << "one visit's choice never prints another";
    session().Settings.Set(QStringLiteral("CUSTOMIZE TEST RESULT"), 1);
    EXPECT_EQ(MainReportTemplate(db(), session(), 101), QStringLiteral("TestResultDesigned"));
    // The chosen files are shared state, so the choice is dropped here to keep it from reaching
    // later tests.
    chosen.Forget(101);
}

// Yes on the untitled three-way question prints only visit 101's lines. It then marks all four of
// its tests and writes one work row with the session's user, Admin here, and today's date.
TEST_P(LabReport, FirstPrintMarksTheVisitAndWritesItsWorkRow)
{
    LabReportPrinter printer(db(), session(), paths());
    prompter().answerNext(Answer::Yes);
    EXPECT_EQ(printer.PrintRecord(FirstVisitJob()), PrintOutcome::Printed);

    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text, kFirstPrintQuestion);
    EXPECT_EQ(prompter().messages()[0].title, QString());
    EXPECT_EQ(prompter().messages()[0].buttons, MessageButtons::YesNoCancel);
    ASSERT_EQ(m_display.printed.size(), 1);
    EXPECT_TRUE(m_display.printed[0].contains(QStringLiteral("Creatinine")));
    EXPECT_TRUE(m_display.printed[0].contains(QStringLiteral("Salmonella typhi O")));
    EXPECT_FALSE(m_display.printed[0].contains(QStringLiteral("Patient 102")));

    EXPECT_EQ(PrintedTests(101), (QStringList{"11", "12", "21", "31"}));
    EXPECT_EQ(PrintedTests(102), QStringList());
    EXPECT_EQ(Work(), (Table{{"101", "Admin", Today()}}));
}

// A visit already marked gets the "Reprint Report" question instead. After Ok it prints again and
// updates the visit's existing work row to the current user and today, rather than adding a second
// row.
TEST_P(LabReport, ReprintUpdatesTheVisitsOneWorkRow)
{
    db().Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 1 WHERE BookingID = 101"));
    Insert("Work", {{"BookingID", 101}, {"Printing", "Admin"}, {"Dated", QDate(2024, 3, 5)}});
    session().UserCode = QStringLiteral("Ravi");

    LabReportPrinter printer(db(), session(), paths());
    prompter().answerNext(Answer::Ok);
    EXPECT_EQ(printer.PrintRecord(FirstVisitJob()), PrintOutcome::Printed);
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text, kPrintAgain);
    EXPECT_EQ(prompter().messages()[0].title, QStringLiteral("Reprint Report"));
    EXPECT_EQ(prompter().messages()[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(m_display.printed.size(), 1);
    EXPECT_EQ(Work(), (Table{{"101", "Ravi", Today()}}));

    // Cancel, then Yes of the three-way question: printed again, still one row.
    prompter().clear();
    // Cancel on the reprint question falls through to the three-way question, still titled
    // "Reprint Report". Yes there prints, and the visit still has one work row.
    prompter().answerNext(Answer::Cancel);
    prompter().answerNext(Answer::Yes);
    EXPECT_EQ(printer.PrintRecord(FirstVisitJob()), PrintOutcome::Printed);
    ASSERT_EQ(prompter().messages().size(), 2u);
    EXPECT_EQ(prompter().messages()[1].text, kFirstPrintQuestion);
    EXPECT_EQ(prompter().messages()[1].title, QStringLiteral("Reprint Report"));
    EXPECT_EQ(m_display.printed.size(), 2);
    EXPECT_EQ(Work(), (Table{{"101", "Ravi", Today()}}));
}

// No shows the report and marks nothing. The viewer offers print and export buttons on a first
// print only to Admin, but on a reprint to any user. A visit printed before takes Cancel on the
// reprint question first, so No answers the three-way question.
TEST_P(LabReport, ViewingMarksNothingAndOnlyAdminPrintsAFirstPrintFromTheViewer)
{
    const struct
    {
        const char* user;
        bool printedBefore;
        bool buttons;
    } cases[] = {{"Ravi", false, false}, {"Admin", false, true}, {"Ravi", true, true}};
    for (const auto& c : cases) {
        db().Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = ?"),
                     {c.printedBefore ? 1 : 0});
        const Table marks = Marks();
        session().UserCode = QLatin1String(c.user);
        m_display.shown.clear();
        LabReportPrinter printer(db(), session(), paths());
        if (c.printedBefore)
            prompter().answerNext(Answer::Cancel);
        prompter().answerNext(Answer::No);
        EXPECT_EQ(printer.PrintRecord(FirstVisitJob()), PrintOutcome::Viewed) << c.user;
        ASSERT_EQ(m_display.shown.size(), 1u) << c.user;
        EXPECT_EQ(m_display.shown[0].options.printButton, c.buttons) << c.user;
        EXPECT_EQ(m_display.shown[0].options.exportButton, c.buttons) << c.user;
        EXPECT_TRUE(m_display.shown[0].text.contains(QStringLiteral("Creatinine")));
        EXPECT_TRUE(m_display.printed.isEmpty());
        EXPECT_EQ(Marks(), marks) << c.user;
        EXPECT_TRUE(Work().empty()) << c.user;
    }

    // Cancel does nothing at all.
    db().Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 0"));
    LabReportPrinter printer(db(), session(), paths());
    m_display.shown.clear();
    prompter().answerNext(Answer::Cancel);
    EXPECT_EQ(printer.PrintRecord(FirstVisitJob()), PrintOutcome::Cancelled);
    EXPECT_TRUE(m_display.shown.empty());
    EXPECT_TRUE(m_display.printed.isEmpty());
    EXPECT_TRUE(PrintedTests(101).isEmpty());
    EXPECT_TRUE(Work().empty());
}

// When the printer throws, the question is followed by a second, critical message carrying the
// printer's text, and PrintAndMark reports false. A template that cannot be read fails with a
// message naming it. In both cases nothing is marked and no work row is written.
TEST_P(LabReport, APrinterOrRendererFailureMarksNothing)
{
    const Table marks = Marks();
    LabReportPrinter printer(db(), session(), paths());

    m_display.failPrinting = true;
    prompter().answerNext(Answer::Yes);
    EXPECT_EQ(printer.PrintRecord(FirstVisitJob()), PrintOutcome::Failed);
    ASSERT_EQ(prompter().messages().size(), 2u);
    EXPECT_EQ(prompter().messages()[1].text, QStringLiteral("The printer is out of paper"));
    EXPECT_EQ(prompter().messages()[1].icon, MessageIcon::Critical);
    EXPECT_FALSE(printer.PrintAndMark(QStringLiteral("TestResult"),
                                      ReportQuery({.bookingIds = {101, 102}}), {101, 102}));
    m_display.failPrinting = false;

    // A template that cannot be read.
    prompter().answerNext(Answer::Yes);
    PrintJob job = FirstVisitJob();
    job.templateName = QStringLiteral("NoSuchTemplate");
    EXPECT_EQ(printer.PrintRecord(job), PrintOutcome::Failed);
    EXPECT_TRUE(prompter().messages().back().text.contains(QStringLiteral("NoSuchTemplate")));

    EXPECT_EQ(Marks(), marks);
    EXPECT_TRUE(Work().empty());
    EXPECT_TRUE(m_display.printed.isEmpty());
}

// Each run makes a different statement of MarkPrinted fail, and after each failure the flags and
// the work rows are exactly as before. The checks after the loop show the marking did take effect
// in the end. With no tests named, every test of visits 101 and 102 is marked, and 101's existing
// work row is updated to the given user and date.
TEST_P(LabReport, MarkingFailingAtAnyStatementChangesNothing)
{
    Insert("Work", {{"BookingID", 101}, {"Printing", "Admin"}, {"Dated", QDate(2024, 3, 5)}});
    const Table marks = Marks();
    const Table work = Work();
    FailEachStatementInTurn(
        db(),
        [&] {
            MarkPrinted(db(), {101, 102}, {}, QStringLiteral("Ravi"), QDate(2024, 3, 6));
            return true;
        },
        [&](int n) {
            EXPECT_EQ(Marks(), marks) << n;
            EXPECT_EQ(Work(), work) << n;
        });
    EXPECT_EQ(PrintedTests(101), (QStringList{"11", "12", "21", "31"}));
    EXPECT_EQ(PrintedTests(102), (QStringList{"11", "21"}));
    EXPECT_EQ(PrintedTests(103), QStringList());
    EXPECT_EQ(Work(), (Table{{"101", "Ravi", "2024-03-06"}, {"102", "Ravi", "2024-03-06"}}));
}

// Printing group 1 marks only tests 11 and 12. The earlier mark on test 21 does not turn this into
// a reprint, so only the three-way question is asked. markTests {11, 31} is narrowed to group 1,
// so only 11 is marked, since 31 belongs to group 3.
TEST_P(LabReport, AGroupPrintPrintsAndMarksOnlyThatGroup)
{
    // Another group printed before does not make this one a reprint.
    db().Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 1 WHERE TestID = 21"));
    LabReportPrinter printer(db(), session(), paths());
    PrintJob job = FirstVisitJob();
    job.groupId = 1;
    prompter().answerNext(Answer::Yes);
    EXPECT_EQ(printer.PrintRecord(job), PrintOutcome::Printed);
    EXPECT_EQ(prompter().texts(), QStringList{kFirstPrintQuestion});
    ASSERT_EQ(m_display.printed.size(), 1);
    EXPECT_TRUE(m_display.printed[0].contains(QStringLiteral("Urea")));
    EXPECT_FALSE(m_display.printed[0].contains(QStringLiteral("Haemoglobin")));
    EXPECT_FALSE(m_display.printed[0].contains(QStringLiteral("Salmonella")));
    EXPECT_EQ(PrintedTests(101), (QStringList{"11", "12", "21"}));
    EXPECT_EQ(PrintedTests(102), QStringList{"21"});

    // Named tests narrow the marks further.
    db().Execute(QStringLiteral("UPDATE BookingItem SET IsPrinted = 0"));
    job.markTests = {11, 31};
    prompter().answerNext(Answer::Yes);
    EXPECT_EQ(printer.PrintRecord(job), PrintOutcome::Printed);
    EXPECT_EQ(PrintedTests(101), QStringList{"11"});
}

// The designed template prints the laboratory's labels over visit 101's lines and marks all four
// tests.
TEST_P(LabReport, TheDesignedReportPrintsOnItsOwnLayout)
{
    session().Settings.Set(QStringLiteral("CUSTOMIZE TEST RESULT"), 1);
    LabReportPrinter printer(db(), session(), paths());
    PrintJob job = FirstVisitJob();
    job.templateName = QStringLiteral("TestResultDesigned");
    prompter().answerNext(Answer::Yes);
    EXPECT_EQ(printer.PrintRecord(job), PrintOutcome::Printed)
        << prompter().texts().join('|').toStdString();
    ASSERT_EQ(m_display.printed.size(), 1);
    // The laboratory's own labels (CrSettings) over the visit's lines.
    EXPECT_TRUE(m_display.printed[0].contains(QStringLiteral("Patient Name")));
    EXPECT_TRUE(m_display.printed[0].contains(QStringLiteral("Test Value")));
    EXPECT_TRUE(m_display.printed[0].contains(QStringLiteral("Creatinine")));
    EXPECT_FALSE(m_display.printed[0].contains(QStringLiteral("Patient 102")));
    EXPECT_EQ(PrintedTests(101), (QStringList{"11", "12", "21", "31"}));

    // A group that printed on its own template stays out of the designed
    // layout as it stays out of the main report.
    job.excludedGroups = {2};
    // All four tests are now marked, so the reprint question is answered with Ok. The excluded
    // group 2 leaves out its haemoglobin line.
    prompter().answerNext(Answer::Ok);
    EXPECT_EQ(printer.PrintRecord(job), PrintOutcome::Printed)
        << prompter().texts().join('|').toStdString();
    ASSERT_EQ(m_display.printed.size(), 2);
    EXPECT_TRUE(m_display.printed[1].contains(QStringLiteral("Creatinine")));
    EXPECT_FALSE(m_display.printed[1].contains(QStringLiteral("Haemoglobin")));
}

TEST_P(LabReport, WordExportFormExportsInsteadOfViewing)
{
    LabReportPrinter printer(db(), session(), paths());
    QString opened;
    // The callback records the path it was given instead of opening it. Returning true reports the
    // open as done.
    printer.Renderer().SetOpenDocument([&](const QString& path) {
        opened = path;
        return true;
    });
    PrintJob job = FirstVisitJob();
    job.wordExport = true;
    // With wordExport set, the No answer exports the report instead of viewing it. The export file
    // exists, and nothing is shown, marked or written.
    prompter().answerNext(Answer::No);
    EXPECT_EQ(printer.PrintRecord(job), PrintOutcome::Exported)
        << prompter().texts().join('|').toStdString();
    EXPECT_EQ(prompter().messages()[0].text,
              QStringLiteral("Yes   : Enter to Print  \nNo   : Export In Word Press  \n"
                             "Cancel   : Esc to Cancel "));
    EXPECT_TRUE(QFileInfo::exists(opened)) << opened.toStdString();
    EXPECT_TRUE(m_display.shown.empty());
    EXPECT_TRUE(PrintedTests(101).isEmpty());
    EXPECT_TRUE(Work().empty());
}

// ShowOnly shows both visits in one report with no print or export button and writes nothing.
// PrintAndMark prints that same combined report once, marks every test of both visits and writes
// one work row per visit.
TEST_P(LabReport, BatchPrintMarksEveryVisitAndShowingMarksNone)
{
    LabReportPrinter printer(db(), session(), paths());
    const QString query = ReportQuery({.bookingIds = {101, 102}});
    EXPECT_TRUE(printer.ShowOnly(QStringLiteral("TestResult"), query));
    ASSERT_EQ(m_display.shown.size(), 1u);
    EXPECT_FALSE(m_display.shown[0].options.printButton);
    EXPECT_FALSE(m_display.shown[0].options.exportButton);
    EXPECT_TRUE(Work().empty());

    ASSERT_TRUE(printer.PrintAndMark(QStringLiteral("TestResult"), query, {101, 102}));
    ASSERT_EQ(m_display.printed.size(), 1);
    EXPECT_TRUE(m_display.printed[0].contains(QStringLiteral("Patient 102")));
    EXPECT_EQ(PrintedTests(101), (QStringList{"11", "12", "21", "31"}));
    EXPECT_EQ(PrintedTests(102), (QStringList{"11", "21"}));
    EXPECT_EQ(Work(), (Table{{"101", "Admin", Today()}, {"102", "Admin", Today()}}));
}

ZEMLO_LAB_TEST(LabReport);
