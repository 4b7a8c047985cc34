// The two laboratory report printing screens and their rules: one visit's
// chosen tests with a new page switched for one print, and a day's visits
// of a centre printed at once, marked only after they printed.
#include "EditableGrid.h"
#include "Frm_Printing.h"
#include "Frm_ReportPartly.h"
#include "RenderedReport.h"
#include "ReportDisplay.h"
#include "ReportError.h"
#include "ReportPartly.h"
#include "ReportsBatch.h"
#include "ScreenHarness.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>

using namespace zemlo;
using namespace zemlo::reporting;
using namespace zemlo::test;

namespace {

// Each test's ID is also written as its TestSno in SetUp, so the catalogue order is glucose (101),
// then urea (102), then semen (103).
const qint64 kGlucose = 101;
const qint64 kUrea = 102;
const qint64 kSemen = 103; // printed on a special template of its own

// Records what would have been shown or printed, and how many items were
// marked printed at that moment; can be told to fail like a printer.
class RecordingDisplay final : public report::ReportDisplay
{
public:
    // The display keeps the database so that Print can read what is marked and what the catalogue
    // holds at the moment a report goes to the printer.
    explicit RecordingDisplay(Database& db) : m_db(db) {}
    void Show(const report::RenderedReport& report, const report::ViewerOptions&) override
    {
        // Showing only records the text. It never reads the database, so a "S&creen" run leaves
        // markedWhilePrinting at -1.
        calls << QStringLiteral("show ") + Text(report);
    }
    void Print(const report::RenderedReport& report, const QString&) override
    {
        // The throw comes before anything is recorded, so a failed print adds no call and no
        // counts.
        if (failPrint)
            throw report::ReportError(QStringLiteral("The printer is out of paper"));
        calls << QStringLiteral("print ") + Text(report);
        // This counts every BookingItem already marked printed while the print is under way. The
        // batch test expects 0 here, which shows that marking happens only after printing.
        markedWhilePrinting =
            m_db.FirstRow(QStringLiteral("SELECT COUNT(*) FROM BookingItem WHERE IsPrinted = 1"))
                .value(0)
                .toInt();
        // This reads the catalogue's glucose new-page value during the print. The partly test
        // expects "No", which shows that the switched choice never reaches Test, even for a
        // moment.
        catalogueWhilePrinting =
            m_db.FirstRow(QStringLiteral("SELECT PrintSeprate FROM Test WHERE TestID = ?"),
                          {kGlucose})
                .value(0)
                .toString();
    }
    // Each page is flattened with simplified(), so runs of whitespace between detail rows collapse
    // to one space. Two rows of visit 1 therefore read "[ASHA GLU No] [ASHA UREA No]".
    static QString Text(const report::RenderedReport& report)
    {
        QStringList pages;
        for (int p = 0; p < report.PageCount(); ++p)
            pages << report.PageText(p).simplified();
        return pages.join(QLatin1Char(' '));
    }
    QStringList calls;
    bool failPrint = false;
    // -1 means Print was never reached.
    int markedWhilePrinting = -1;
    QString catalogueWhilePrinting; // the glucose test's own new-page choice

private:
    Database& m_db;
};

class ReportPrinting : public ScreenTest
{
protected:
    // The base setup runs first. The recording display must exist before ScopedReportDisplay
    // installs it, so every report the code under test shows or prints lands in m_display.
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_display = std::make_unique<RecordingDisplay>(db());
        m_installed = std::make_unique<report::ScopedReportDisplay>(*m_display);
        // mkpath makes sure the report folder exists before the template is written into it.
        QDir().mkpath(paths().ReportFolder);
        QFile file(QDir(paths().ReportFolder).filePath(QStringLiteral("TestResult.rpt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The default test-report template has one detail band per row, printing the patient, test
        // code and new-page value inside brackets. The brackets mark where each row starts and
        // ends in the recorded text.
        file.write("<report name=\"TestResult\"><detail height=\"6\">"
                   "<text x=\"0\" y=\"0\" w=\"190\" h=\"5\">[{Patient} {TestCode} "
                   "{PrintSeprate}]</text></detail></report>");
        file.close();

        // A single group holds all three tests. Its ID is read back with MAX because the database
        // assigns it.
        db().Execute(QStringLiteral("INSERT INTO TestGroup (GroupName, GroupSNo) VALUES (?, 1)"),
                     {QStringLiteral("BIOCHEMISTRY")});
        const qint64 group = db().FirstRow(QStringLiteral("SELECT MAX(GroupID) FROM TestGroup"))
                                 .value(0)
                                 .toLongLong();
        // All three tests start with new page and reference value set to 'No'. Only semen names a
        // special report, and that is what makes its visits special in the batch tests.
        for (const auto& [id, code, special] :
             {std::tuple{kGlucose, "GLU", ""}, std::tuple{kUrea, "UREA", ""},
              std::tuple{kSemen, "SEMEN", "SemenReport"}})
            db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestSno, "
                                        "GroupID, PrintSeprate, PrintRefValue, SpecialReport) "
                                        "VALUES (?, ?, ?, ?, ?, 'No', 'No', ?)"),
                         {id, QString::fromLatin1(code), QString::fromLatin1(code), id, group,
                          QString::fromLatin1(special)});
        // NOTPL is a centre with an empty report file name, used for the "Centre Report File Not
        // Found" refusal and as the "other centre" in the listing test.
        db().Execute(QStringLiteral("INSERT INTO Centre (CentreCode, CentreName, ReportFileName) "
                                    "VALUES ('NOTPL', 'No Template', '')"));
    }

    // An item defaults to complete (isOk 1) and unprinted (isPrinted 0). {kGlucose, 1, 1} is a
    // complete test that is already printed.
    struct Item
    {
        qint64 testId;
        int isOk = 1;
        int isPrinted = 0;
    };
    // A visit of `dated` with a filled result line for each item.
    void AddVisit(qint64 id, const QString& patient, const std::vector<Item>& items,
                  const QString& centre = QStringLiteral("LAB"),
                  const QDate& dated = QDate::currentDate())
    {
        // The booking ID doubles as the booking code and registration number, so visit 1 is looked
        // up as RegNo 1 on the screen.
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, Patient, "
                                    "Doctor, CareOf, CentreCode, RegNo, Amount) VALUES (?, ?, ?, "
                                    "?, 'DR RAO', '', ?, ?, 100)"),
                     {id, id, db().Bindable(dated), patient, centre, id});
        // Item orders count from 1 in the order the items are listed.
        int order = 0;
        for (const Item& item : items) {
            ++order;
            db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, BookingCode, "
                                        "ItemOrder, TestID, IsOk, IsPrinted) VALUES (?, ?, ?, ?, "
                                        "?, ?)"),
                         {id, id, order, item.testId, item.isOk, item.isPrinted});
            // Every item gets one filled result line (Isfill 1, value '5') dated like the visit,
            // so each test has something to print.
            db().Execute(QStringLiteral("INSERT INTO TestResult (BookingID, BookingCode, RegNo, "
                                        "Dated, ItemOrder, TestID, Item, TestValue, Isfill) VALUES "
                                        "(?, ?, ?, ?, 1, ?, 'Value', '5', 1)"),
                         {id, id, id, db().Bindable(dated), item.testId});
        }
    }
    // One row per visit with its lowest and highest IsPrinted. {"1", "0", "0"} means nothing on
    // visit 1 is marked, {"1", "1", "1"} means everything is, and "0", "1" would mean partly
    // marked.
    Table Marks()
    {
        return Rows(QStringLiteral("SELECT BookingID, MIN(IsPrinted), MAX(IsPrinted) FROM "
                                   "BookingItem GROUP BY BookingID ORDER BY BookingID"));
    }
    // Work rows are counted per visit, so a duplicate row written on printing would show as a
    // count of 2.
    Table WorkRows()
    {
        return Rows(QStringLiteral(
            "SELECT BookingID, COUNT(*) FROM Work GROUP BY BookingID ORDER BY BookingID"));
    }

    // m_installed is declared after m_display, so it is destroyed first and the display is
    // uninstalled before the object it points to goes away.
    std::unique_ptr<RecordingDisplay> m_display;
    std::unique_ptr<report::ScopedReportDisplay> m_installed;
};

// The catalogue's new-page default survives a print with the choice
// switched, the report shows the visit's choice, and the next visit of the
// same test prints with the default again.
TEST_P(ReportPrinting, PartlyNewPageSwitchedForOnePrintKeepsTheCatalogueValue)
{
    // Visit 1 has glucose and urea, visit 2 glucose alone, both dated today so Load finds them.
    AddVisit(1, QStringLiteral("ASHA"), {{kGlucose}, {kUrea}});
    AddVisit(2, QStringLiteral("RAVI"), {{kGlucose}});
    ReportPartly partly(db(), session(), paths());
    ASSERT_TRUE(partly.Load(1, QDate::currentDate()));
    ASSERT_EQ(partly.Rows().size(), 2u);
    // Each row's new-page value starts from the catalogue's PrintSeprate.
    EXPECT_EQ(partly.Rows()[0].newPage, QStringLiteral("No"));
    EXPECT_EQ(partly.TemplateFile(), QStringLiteral("TestResult.rpt"));
    // Row 0 (glucose) is switched to a new page, and urea is then deselected, so only glucose
    // prints, with "Yes".
    partly.ToggleNewPage(0);
    partly.ToggleSelected(1); // urea left out

    // The queued Yes answers the confirmation that Print asks. On failure, the prompts shown are
    // added to the message.
    prompter().answerNext(Answer::Yes);
    EXPECT_EQ(partly.Print(QString()), PrintOutcome::Printed)
        << prompter().texts().join("|").toStdString();
    EXPECT_EQ(m_display->calls, QStringList{QStringLiteral("print [ASHA GLU Yes]")});
    // Not even for the length of the print does the catalogue change.
    EXPECT_EQ(m_display->catalogueWhilePrinting, QStringLiteral("No"));
    // Both catalogue rows are still "No" after the print.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TestID, PrintSeprate FROM Test WHERE TestID IN (?, ?) "
                                  "ORDER BY TestID"),
                   {kGlucose, kUrea}),
              (Table{{"101", "No"}, {"102", "No"}}));
    // The switched choice is kept on visit 1's result line instead.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PrintSeprate FROM TestResult WHERE BookingID = 1 AND "
                                  "TestID = ?"),
                   {kGlucose}),
              (Table{{"Yes"}}));

    // The recorded calls are cleared so the next check sees only visit 2's print.
    m_display->calls.clear();
    ASSERT_TRUE(partly.Load(2, QDate::currentDate()));
    // Loading visit 2 starts again from the catalogue's "No", not from visit 1's "Yes".
    EXPECT_EQ(partly.Rows()[0].newPage, QStringLiteral("No"));
    prompter().answerNext(Answer::Yes);
    partly.Print(QString());
    EXPECT_EQ(m_display->calls, QStringList{QStringLiteral("print [RAVI GLU No]")});
}

// Under the laboratory's designed layout the picked tests alone print, and
// the foot-note choice of each reaches the rows the layout reads.
TEST_P(ReportPrinting, PartlyUnderTheDesignedLayoutPrintsThePickedTestsOnly)
{
    // TR.rpt prints PrintRefValue where TestResult.rpt prints PrintSeprate, so the bracket shows
    // the foot-note choice.
    QFile file(QDir(paths().ReportFolder).filePath(QStringLiteral("TR.rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<report name=\"TR\"><detail height=\"6\">"
               "<text x=\"0\" y=\"0\" w=\"190\" h=\"5\">[{Patient} {TestCode} "
               "{PrintRefValue}]</text></detail></report>");
    file.close();
    // With "CUSTOMIZE TEST RESULT" set to 1, printing goes through the TR layout written above.
    session().Settings.Set(QStringLiteral("CUSTOMIZE TEST RESULT"), 1);
    AddVisit(1, QStringLiteral("ASHA"), {{kGlucose}, {kUrea}});
    ReportPartly partly(db(), session(), paths());
    ASSERT_TRUE(partly.Load(1, QDate::currentDate()));
    ASSERT_EQ(partly.Rows().size(), 2u);
    partly.ToggleSelected(0); // glucose left out
    partly.ToggleFootNote(1); // the urea's foot note switched on for this print
    prompter().answerNext(Answer::Yes);
    EXPECT_EQ(partly.Print(QString()), PrintOutcome::Printed)
        << prompter().texts().join("|").toStdString();
    // The catalogue's PrintRefValue is 'No', so the "Yes" printed for urea can only come from the
    // switched foot note.
    EXPECT_EQ(m_display->calls, QStringList{QStringLiteral("print [ASHA UREA Yes]")});
}

TEST_P(ReportPrinting, PartlyRefusesWithoutAVisitOrWithoutATest)
{
    AddVisit(1, QStringLiteral("ASHA"), {{kGlucose}});
    ReportPartly partly(db(), session(), paths());
    // An unknown visit, and a known visit under the wrong date, both fail to load without any
    // prompt.
    EXPECT_FALSE(partly.Load(99, QDate::currentDate()));
    EXPECT_FALSE(partly.Load(1, QDate::currentDate().addDays(-1)));
    EXPECT_TRUE(prompter().texts().isEmpty());

    ASSERT_TRUE(partly.Load(1, QDate::currentDate()));
    // Deselecting the only test makes Print cancel with "Please Select test", before anything is
    // printed or marked.
    partly.ToggleSelected(0);
    EXPECT_EQ(partly.Print(QString()), PrintOutcome::Cancelled);
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Please Select test")});
    EXPECT_TRUE(m_display->calls.isEmpty());
    EXPECT_EQ(Marks(), (Table{{"1", "0", "0"}}));
}

// A booked profile is one line standing for its member tests, or, with
// "PROFILE LIST ON PARTLY", its members one line each; "TEST RESULT
// SEQUENCE" orders the lines by the catalogue's test order.
TEST_P(ReportPrinting, PartlyListsProfilesAndOrdersTestsAsSet)
{
    // KFT has TestSno 1, so it sorts before every other test when lines follow the catalogue
    // order. Its new page is 'Yes'.
    const qint64 profile = 110;
    db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestSno, "
                                "PrintSeprate) VALUES (?, 'KFT', 'KFT', 1, 'Yes')"),
                 {profile});
    // The profile lists urea first and glucose second, and that order shows up in SelectedTests.
    for (const auto& [order, member] : {std::pair{1, kUrea}, std::pair{2, kGlucose}})
        db().Execute(QStringLiteral("INSERT INTO TestProfile (TestID, ItemOrder, "
                                    "TestProfileItemID) VALUES (?, ?, ?)"),
                     {profile, order, member});
    // Booked as semen, then the profile.
    AddVisit(1, QStringLiteral("ASHA"), {{kSemen}, {profile}});
    // Visit 1 also gets a filled result line for the member test urea.
    db().Execute(QStringLiteral("INSERT INTO TestResult (BookingID, ItemOrder, TestID, Item, "
                                "TestValue, Isfill) VALUES (1, 1, ?, 'Urea', '20', 1)"),
                 {kUrea});
    struct Case
    {
        int profileList;
        int sequence;
        QStringList lines; // code and new page
        QList<qint64> tests;
    };
    // With both settings off, KFT is one line but SelectedTests expands it to urea and glucose.
    // With the profile list on, its members become lines of their own with their own "No". With
    // the sequence on, KFT (TestSno 1) comes before SEMEN (103).
    const std::vector<Case> cases{
        {0, 0, {"SEMEN No", "KFT Yes"}, {kSemen, kUrea, kGlucose}},
        {1, 0, {"SEMEN No", "UREA No", "GLU No"}, {kSemen, kUrea, kGlucose}},
        {0, 1, {"KFT Yes", "SEMEN No"}, {kUrea, kGlucose, kSemen}},
    };
    for (const Case& c : cases) {
        session().Settings.Set(QStringLiteral("PROFILE LIST ON PARTLY"), c.profileList);
        session().Settings.Set(QStringLiteral("TEST RESULT SEQUENCE"), c.sequence);
        // Each case builds and loads a fresh screen after the settings change.
        ReportPartly partly(db(), session(), paths());
        ASSERT_TRUE(partly.Load(1, QDate::currentDate()));
        QStringList lines;
        for (const PartlyRow& row : partly.Rows())
            lines << row.testCode + QLatin1Char(' ') + row.newPage;
        EXPECT_EQ(lines, c.lines) << c.profileList << c.sequence;
        EXPECT_EQ(partly.SelectedTests(), c.tests) << c.profileList << c.sequence;
    }

    // The template list: renderer files named for the test report, any case.
    for (const char* name : {"TestResult.rpt", "TESTRESULT2.RPT", "testresultWide.Rpt", "Bill.rpt",
                             "TestResult.ttx", "OldTestResult.rpt"}) {
        // Opening for writing creates each file empty, which is enough for a listing.
        QFile file(QDir(paths().ReportFolder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Only .rpt files whose names begin with "TestResult", in any letter case, are kept. Bill.rpt,
    // the .ttx file and OldTestResult.rpt are left out.
    EXPECT_EQ(ReportPartly::ReportFiles(paths().ReportFolder),
              (QStringList{"TestResult.rpt", "TESTRESULT2.RPT", "testresultWide.Rpt"}));
}

// What "&Print" and "S&creen" refuse, with the exact message; nothing is
// printed, shown or marked then.
TEST_P(ReportPrinting, BatchRefusalsPrintNothing)
{
    // Visit 1 is ordinary at LAB. Visit 2 books semen next to glucose. Visit 3 belongs to the
    // centre with no template.
    AddVisit(1, QStringLiteral("ASHA"), {{kGlucose}});
    AddVisit(2, QStringLiteral("SEEMA"), {{kSemen}, {kGlucose}});
    AddVisit(3, QStringLiteral("NITA"), {{kUrea}}, QStringLiteral("NOTPL"));
    struct Case
    {
        const char* name;
        QString centre;
        QList<qint64> marked;
        QString message;
    };
    // Visit 2 is refused as special even though it also holds glucose, so one special test is
    // enough to split a visit off. A centre code that does not exist gets the same message as an
    // empty template.
    const std::vector<Case> cases{
        {"nothing marked", QStringLiteral("LAB"), {}, QStringLiteral("Please Select Patient")},
        {"only special", QStringLiteral("LAB"), {2}, QStringLiteral("Please Print Special Report")},
        {"no template",
         QStringLiteral("NOTPL"),
         {3},
         QStringLiteral("Centre Report File Not Found")},
        {"no centre",
         QStringLiteral("NOWHERE"),
         {1},
         QStringLiteral("Centre Report File Not Found")}};
    ReportsBatch batch(db(), session(), paths());
    // Each case is tried in both modes. The prompter is cleared first so that each message is
    // checked on its own.
    for (const Case& c : cases)
        for (BatchMode mode : {BatchMode::Print, BatchMode::Screen}) {
            prompter().clear();
            const BatchOutcome outcome = batch.Run(mode, c.centre, c.marked, QString());
            EXPECT_FALSE(outcome.done) << c.name;
            EXPECT_EQ(prompter().texts(), QStringList{c.message}) << c.name;
        }
    // Even the refused run reports visit 2 in special, so the caller can pass it on to its own
    // screen.
    EXPECT_EQ(batch.Run(BatchMode::Print, QStringLiteral("LAB"), {2}, QString()).special,
              QList<qint64>{2});
    EXPECT_TRUE(m_display->calls.isEmpty());
    EXPECT_EQ(Marks(), (Table{{"1", "0", "0"}, {"2", "0", "0"}, {"3", "0", "0"}}));
    EXPECT_TRUE(WorkRows().empty());
}

// "&Print" prints the ordinary visits together, then marks every one of
// them with one Work row each (updating a row a visit already had); the
// special visit is split off and left alone.
TEST_P(ReportPrinting, BatchPrintMarksEveryOrdinaryVisitAfterPrinting)
{
    // Visit 3 holds only semen, so it is split off while 1 and 2 print.
    AddVisit(1, QStringLiteral("ASHA"), {{kGlucose}, {kUrea}});
    AddVisit(2, QStringLiteral("RAVI"), {{kGlucose}});
    AddVisit(3, QStringLiteral("SEEMA"), {{kSemen}});
    // A Work row from yesterday already exists for visit 2. After printing, it must still be its
    // only row.
    db().Execute(QStringLiteral("INSERT INTO Work (BookingID, Booking, Dated) VALUES (2, 'Admin', "
                                "?)"),
                 {db().Bindable(QDate::currentDate().addDays(-1))});
    ReportsBatch batch(db(), session(), paths());
    const BatchOutcome outcome =
        batch.Run(BatchMode::Print, QStringLiteral("LAB"), {1, 2, 3}, QString());
    EXPECT_TRUE(outcome.done) << prompter().texts().join("|").toStdString();
    EXPECT_EQ(outcome.special, QList<qint64>{3});
    // All three rows of visits 1 and 2 go out in a single print call.
    EXPECT_EQ(m_display->calls,
              QStringList{QStringLiteral("print [ASHA GLU No] [ASHA UREA No] [RAVI GLU No]")});
    EXPECT_EQ(m_display->markedWhilePrinting, 0);
    EXPECT_EQ(Marks(), (Table{{"1", "1", "1"}, {"2", "1", "1"}, {"3", "0", "0"}}));
    EXPECT_EQ(WorkRows(), (Table{{"1", "1"}, {"2", "1"}}));
    // The Printing column of each Work row holds the signed-in user's code.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Printing FROM Work ORDER BY BookingID")),
              (Table{{session().UserCode}, {session().UserCode}}));
}

// "S&creen" only shows; a printer that fails leaves every visit unmarked.
TEST_P(ReportPrinting, BatchScreenOrFailedPrintMarksNothing)
{
    AddVisit(1, QStringLiteral("ASHA"), {{kGlucose}});
    AddVisit(2, QStringLiteral("RAVI"), {{kUrea}});
    ReportsBatch batch(db(), session(), paths());

    // A screen run counts as done and records only a show.
    EXPECT_TRUE(batch.Run(BatchMode::Screen, QStringLiteral("LAB"), {1, 2}, QString()).done);
    EXPECT_EQ(m_display->calls, QStringList{QStringLiteral("show [ASHA GLU No] [RAVI UREA No]")});

    // The failing printer makes Run report not done with a single message, and leaves no marks and
    // no Work rows.
    m_display->failPrint = true;
    EXPECT_FALSE(batch.Run(BatchMode::Print, QStringLiteral("LAB"), {1, 2}, QString()).done);
    EXPECT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(Marks(), (Table{{"1", "0", "0"}, {"2", "0", "0"}}));
    EXPECT_TRUE(WorkRows().empty());
}

// The day's list: only visits whose tests are all complete, of the date
// and centre, by what is printed.
TEST_P(ReportPrinting, BatchListsCompleteVisitsByPrintedState)
{
    // Visit 1 is complete and unprinted. Visit 3 has an incomplete urea (isOk 0). Visit 4 belongs
    // to another centre. Visit 5 is from yesterday. Visit 6 has one printed and one unprinted
    // test.
    AddVisit(1, QStringLiteral("NOT PRINTED"), {{kGlucose}, {kUrea}});
    AddVisit(2, QStringLiteral("PRINTED"), {{kGlucose, 1, 1}});
    AddVisit(3, QStringLiteral("INCOMPLETE"), {{kGlucose}, {kUrea, 0, 0}});
    AddVisit(4, QStringLiteral("OTHER CENTRE"), {{kGlucose}}, QStringLiteral("NOTPL"));
    AddVisit(5, QStringLiteral("YESTERDAY"), {{kGlucose}}, QStringLiteral("LAB"),
             QDate::currentDate().addDays(-1));
    AddVisit(6, QStringLiteral("HALF PRINTED"), {{kGlucose, 1, 1}, {kUrea, 1, 0}});
    ReportsBatch batch(db(), session(), paths());
    auto listed = [&](PrintedChoice choice) {
        QStringList shown;
        for (const BatchVisit& v : batch.List(QDate::currentDate(), QStringLiteral("LAB"), choice))
            shown << v.patient + (v.printed ? QStringLiteral(" YES") : QString());
        return shown;
    };
    // The half-printed visit appears in both lists with its printed flag set, so "Not Printed"
    // takes any visit with an unprinted test and "Printed" any visit with a printed one. Visits 3,
    // 4 and 5 never appear.
    EXPECT_EQ(listed(PrintedChoice::NotPrinted),
              (QStringList{QStringLiteral("NOT PRINTED"), QStringLiteral("HALF PRINTED YES")}));
    EXPECT_EQ(listed(PrintedChoice::Printed),
              (QStringList{QStringLiteral("PRINTED YES"), QStringLiteral("HALF PRINTED YES")}));

    // 31 February is not a date, so CheckDate returns nothing and prompts with the text as typed.
    EXPECT_FALSE(ReportsBatch::CheckDate(QStringLiteral("31/02/2024")).has_value());
    EXPECT_EQ(prompter().texts(),
              QStringList{QStringLiteral("Check your date !!  Your input is  31/02/2024")});

    // F3's look-up binds the typed text.
    db().Execute(QStringLiteral("UPDATE Booking SET Patient = 'O''BRIEN' WHERE BookingID = 5"));
    // The typed "o'b" holds a quote. Because the text is bound as a parameter, the query still
    // runs, and it matches "O'BRIEN" regardless of letter case within the week that includes
    // yesterday.
    const VisitLookup list =
        ReportsBatch::FilterList(db(), QStringLiteral("Patient"), QStringLiteral("o'b"),
                                 QDate::currentDate().addDays(-7), QDate::currentDate());
    EXPECT_EQ(Rows(list.sql, list.params).size(), 1u);
}

TEST_P(ReportPrinting, PartlyScreenPrintsThePickedTestsWithTheSwitchedNewPage)
{
    AddVisit(1, QStringLiteral("ASHA"), {{kGlucose}, {kUrea}});
    Frm_ReportPartly screen(db(), session(), paths());
    Show(&screen);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Print Report Partly"));
    // The screen opens with focus in RegNo. Typing 1 and pressing Return loads visit 1.
    EXPECT_EQ(QApplication::focusWidget(), Control(&screen, "RegNo"));
    Type(Control(&screen, "RegNo"), QStringLiteral("1"));
    Key(Control(&screen, "RegNo"), Qt::Key_Return);
    auto* grid = static_cast<ui::EditableGrid*>(Control(&screen, "Grd_Test"));
    // Three rows for two tests: rowTexts counts rows from 1 while item() counts from 0, so item(0,
    // …) is the row read by rowTexts(1). The columns are code, new page, foot note and selected.
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(Text(&screen, "Patient"), QStringLiteral("ASHA"));
    EXPECT_EQ(grid->rowTexts(1), (QStringList{"GLU", "No", "No", "Yes"}));

    auto cell = [&](int row, int col) {
        return grid->visualItemRect(grid->item(row, col)).center();
    };
    // A double click: the first click, then the second as a double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(0, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell(0, 1));
    // One click on urea's last column clears its selection mark, so only glucose prints.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(1, 3));
    EXPECT_EQ(grid->rowTexts(1), (QStringList{"GLU", "Yes", "No", "Yes"}));
    EXPECT_EQ(grid->rowTexts(2), (QStringList{"UREA", "No", "No", ""}));

    prompter().answerNext(Answer::Yes);
    QTest::mouseClick(static_cast<QPushButton*>(Control(&screen, "Cmd_Print")), Qt::LeftButton);
    EXPECT_EQ(m_display->calls, QStringList{QStringLiteral("print [ASHA GLU Yes]")});
    // The screen, like ReportPartly, leaves the catalogue's glucose value at "No".
    EXPECT_EQ(Rows(QStringLiteral("SELECT PrintSeprate FROM Test WHERE TestID = ?"), {kGlucose}),
              (Table{{"No"}}));
}

TEST_P(ReportPrinting, BatchScreenPrintsTheMarkedVisitsAndListsWhatIsLeft)
{
    AddVisit(1, QStringLiteral("ASHA"), {{kGlucose}});
    AddVisit(2, QStringLiteral("RAVI"), {{kUrea}});
    AddVisit(3, QStringLiteral("SEEMA"), {{kSemen}});
    Frm_Printing screen(db(), session(), paths());
    QList<qint64> handed;
    // The special-report hook is replaced so the test captures the visit handed over instead of
    // opening another screen.
    screen.Rules().printSpecial = [&](qint64 id) { handed << id; };
    Show(&screen);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Reports  Printing "));
    EXPECT_EQ(Text(&screen, "CentreCode"), QStringLiteral("LAB"));
    auto* grid = static_cast<ui::EditableGrid*>(Control(&screen, "Grd_Browse"));
    ASSERT_EQ(grid->rows(), 4);
    // Skipping the first two columns, column 5 holds the patient name. Clicking that column marks
    // or unmarks a visit.
    EXPECT_EQ(grid->rowTexts(1).mid(2), (QStringList{"1", "", "1", "ASHA", "DR RAO", "", ""}));

    auto cell = [&](int row) { return grid->visualItemRect(grid->item(row, 5)).center(); };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(2));
    // Grid rows 0 and 2 are ASHA and SEEMA, so visits 1 and 3 are marked.
    EXPECT_EQ(screen.Marked(), (QList<qint64>{1, 3}));
    QTest::mouseClick(static_cast<QPushButton*>(Control(&screen, "Cmd_SpecialRpt")),
                      Qt::LeftButton);
    EXPECT_EQ(handed, QList<qint64>{3});

    // Visit 3 is special, so Print prints ASHA alone. The list then refreshes, and because only
    // ASHA was marked printed, she leaves the "Not Printed" list.
    QTest::mouseClick(static_cast<QPushButton*>(Control(&screen, "Cmd_Print")), Qt::LeftButton);
    EXPECT_EQ(m_display->calls, QStringList{QStringLiteral("print [ASHA GLU No]")});
    // Printed visits leave the "Not Printed" list; the special one stays.
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->cellText(1, 5), QStringLiteral("RAVI"));
    EXPECT_EQ(grid->cellText(2, 5), QStringLiteral("SEEMA"));
    EXPECT_EQ(Marks(), (Table{{"1", "1", "1"}, {"2", "0", "0"}, {"3", "0", "0"}}));
}

ZEMLO_SCREEN_TEST(ReportPrinting);

} // namespace
