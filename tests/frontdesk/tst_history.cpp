// Patient history: the search with every filter bound, one row per visit,
// and what the found visits print: the laboratory report (shown, or printed
// and then marked), the booking slip and one test across visits.
#include "HistoryLab.h"
#include "NewLab.h"
#include "PatientHistory.h"
#include "ReportRenderer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

// Fixture over NewLabTest that fills the history data set and routes every report display through
// its own HistoryDisplay, so tests can read what was shown or printed.
class History : public NewLabTest
{
protected:
    // The base set-up runs first, before MakeHistoryLab writes the visits through db() and
    // paths().
    void SetUp() override
    {
        NewLabTest::SetUp();
        MakeHistoryLab(db(), paths());
    }

    // Keeps the booking ids in the order SearchHistory returns them, so a comparison checks the
    // order as well; a visit returned twice would show up as a repeated id.
    QList<qint64> Found(const HistoryFilter& filter)
    {
        QList<qint64> ids;
        for (const HistoryRow& row : SearchHistory(db(), filter))
            ids << row.bookingId;
        return ids;
    }

    // Printed marks and Work rows of every visit: "id:printed items:work rows:printing".
    QStringList Marks()
    {
        // A visit without Work rows gets an empty last field because MAX over no rows is NULL, as
        // in "3:0:0:".
        QStringList out;
        for (const QStringList& row : Rows(QStringLiteral(
                 "SELECT b.BookingID, (SELECT COUNT(*) FROM BookingItem i WHERE i.BookingID = "
                 "b.BookingID AND i.IsPrinted = 1), (SELECT COUNT(*) FROM Work w WHERE "
                 "w.BookingID = b.BookingID), (SELECT MAX(w.Printing) FROM Work w WHERE "
                 "w.BookingID = b.BookingID) FROM Booking b ORDER BY b.BookingID")))
            out << row.join(QLatin1Char(':'));
        return out;
    }

    // EXPECT rather than ASSERT is used here, so a failed search is reported and the test still
    // gets a history object to go on with.
    PatientHistory Searched(const HistoryFilter& filter)
    {
        PatientHistory history(db(), session(), paths());
        EXPECT_TRUE(history.Search(filter));
        return history;
    }

    // Records each display call with its text, options and printed flag. Tests set beforePrint to
    // look at the database at the moment of printing, and failPrinting to make printing fail.
    HistoryDisplay display;
    // Declared after display, so it is constructed after it and destroyed before it, and it never
    // outlives the display it installs.
    report::ScopedReportDisplay installed{display};
};

// The fixture's period holds visits 1 to 4; visit 5 lies before it and is found only by the wider
// period below.
HistoryFilter Period()
{
    HistoryFilter f;
    f.from = kHistoryFrom;
    f.to = kHistoryTo;
    return f;
}

TEST_P(History, EachFilterAloneAndCombinedFindsItsVisitsOncePerVisit)
{
    struct Case
    {
        const char* name;
        std::function<void(HistoryFilter&)> set;
        QList<qint64> expected; // by date, then registration number
    };
    // Expected ids are ordered by date, then registration number. For example, visit 3 comes
    // between 1 and 2, and visit 5 leads once the period starts on 1 October. An underscore finds
    // nothing, so it is not treated as a LIKE wildcard. The quoted text finds nothing, so it is
    // matched as a plain name.
    const std::vector<Case> cases = {
        {"period only, each visit once whatever its tests and diagnoses",
         [](HistoryFilter&) {},
         {1, 3, 2, 4}},
        {"apostrophe typed finds the stored grave accent, by prefix",
         [](HistoryFilter& f) { f.patient = QStringLiteral("o'neil"); },
         {1, 3, 2}},
        {"longer prefix", [](HistoryFilter& f) { f.patient = QStringLiteral("O'NEIL M"); }, {1, 2}},
        {"underscore is no wildcard",
         [](HistoryFilter& f) { f.patient = QStringLiteral("o_neil"); },
         {}},
        {"quote in a name is only a name",
         [](HistoryFilter& f) { f.patient = QStringLiteral("x' OR '1'='1"); },
         {}},
        {"doctor prefix", [](HistoryFilter& f) { f.doctor = QStringLiteral("dr. g"); }, {3, 4}},
        {"CR number", [](HistoryFilter& f) { f.crNo = QStringLiteral("100"); }, {1, 2}},
        {"CR number with a decimal point",
         [](HistoryFilter& f) { f.crNo = QStringLiteral("101.0"); },
         {3}},
        {"test code in any case",
         [](HistoryFilter& f) { f.testCode = QStringLiteral("sugar"); },
         {1, 3}},
        {"diagnosis code in any case",
         [](HistoryFilter& f) { f.diagnoseCode = QStringLiteral("iron"); },
         {1}},
        {"patient and test",
         [](HistoryFilter& f) {
             f.patient = QStringLiteral("o'neil");
             f.testCode = QStringLiteral("CBC");
         },
         {1, 2}},
        {"patient, doctor and test",
         [](HistoryFilter& f) {
             f.patient = QStringLiteral("o'neil");
             f.doctor = QStringLiteral("DR. GUPTA");
             f.testCode = QStringLiteral("SUGAR");
         },
         {3}},
        {"a wider period", [](HistoryFilter& f) { f.from = QDate(2026, 10, 1); }, {5, 1, 3, 2, 4}},
    };
    // Each case starts from a fresh Period() filter, so no filter carries over into the next case;
    // the case name labels any failure.
    for (const Case& c : cases) {
        HistoryFilter f = Period();
        c.set(f);
        EXPECT_EQ(Found(f), c.expected) << c.name;
    }
}

// Names with letters beyond ASCII are found by prefix in any letter case,
// on SQLite as on PostgreSQL.
TEST_P(History, NamesBeyondAsciiAreFoundInAnyCase)
{
    // Both visits are dated 26 November, inside the period. Each gets BookingCode id+100 and RegNo
    // equal to its id, and the same CBC item as the fixture's visits.
    const struct
    {
        qint64 id;
        const char* patient;
        const char* doctor;
    } visits[] = {{6, "Zoë Müller", "DR. ÅSA ÖBERG"}, {7, "ÑÚÑEZ CARLOS", "Dr. Élodie Roux"}};
    for (const auto& v : visits) {
        db().Execute(QStringLiteral("INSERT INTO Booking (BookingID, BookingCode, Dated, Patient, "
                                    "Doctor, RegNo, CentreCode) VALUES (?, ?, ?, ?, ?, ?, 'MAIN')"),
                     {v.id, v.id + 100, db().Bindable(QDate(2026, 11, 26)),
                      QString::fromUtf8(v.patient), QString::fromUtf8(v.doctor), v.id});
        db().Execute(QStringLiteral("INSERT INTO BookingItem (BookingID, BookingCode, ItemOrder, "
                                    "TestID, TestCode, IsOk, IsPrinted) VALUES (?, ?, 1, 10, "
                                    "'CBC', 0, 0)"),
                     {v.id, v.id + 100});
        db().Execute(QStringLiteral("INSERT INTO PatientTest (BookingID, Tests) VALUES (?, 'CBC')"),
                     {v.id});
    }
    // Only letter case is folded, not accents: "nunez" and "zoe" find nothing, while "Ñúñ" finds
    // visit 7.
    const struct
    {
        const char* patient;
        const char* doctor;
        QList<qint64> expected;
    } cases[] = {
        {"zoë", "", {6}},       {"ZOË MÜ", "", {6}},     {"Zoë müller", "", {6}},
        {"ñúñez", "", {7}},     {"Ñúñ", "", {7}},        {"nunez", "", {}},
        {"", "dr. åsa ö", {6}}, {"", "DR. ÉLODIE", {7}}, {"zoe", "", {}},
    };
    for (const auto& c : cases) {
        HistoryFilter f = Period();
        f.patient = QString::fromUtf8(c.patient);
        f.doctor = QString::fromUtf8(c.doctor);
        EXPECT_EQ(Found(f), c.expected) << c.patient << c.doctor;
    }
}

// Two doctors of one name are both listed, told apart by their codes.
TEST_P(History, DoctorListShowsTheCodeBesideTheName)
{
    // Ids run against the code order: SH2 has the lower id, yet SH1 is expected first. This shows
    // the list is sorted by name and then by code, not by id.
    db().Execute(QStringLiteral("INSERT INTO Doctor (DoctorID, DoctorCode, Doctor) VALUES "
                                "(1, 'SH2', 'DR. SHARMA'), (2, 'SH1', 'DR. SHARMA'), "
                                "(3, 'GU', 'DR. GUPTA')"));
    // The list comes back as SQL and parameters, and is run here exactly as given.
    const BrowseQuery list = HistoryDoctorList();
    QStringList rows;
    for (const QVariantList& row : db().Rows(list.sql, list.params))
        rows << row.value(0).toString() + QLatin1Char('|') + row.value(1).toString();
    EXPECT_EQ(rows, (QStringList{"DR. GUPTA|GU", "DR. SHARMA|SH1", "DR. SHARMA|SH2"}));
}

// Visit 1, the earliest, comes first; its tests are joined with ", " into one column, so a visit
// with two tests is still a single row.
TEST_P(History, RowsCarryTheVisitAndItsTests)
{
    const std::vector<HistoryRow> rows = SearchHistory(db(), Period());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].dated, QDate(2026, 11, 2));
    EXPECT_EQ(rows[0].centreCode, "MAIN");
    EXPECT_EQ(rows[0].regNo, 5);
    EXPECT_EQ(rows[0].patient, "O`NEIL MARY");
    EXPECT_EQ(rows[0].tests, "CBC, SUGAR");
    EXPECT_EQ(rows[0].doctor, "DR. SHARMA");
    // Each apostrophe becomes a grave accent, the form names are stored in, which is how "o'neil"
    // matches "O`NEIL MARY".
    EXPECT_EQ(HistoryPatientName(QStringLiteral("o'ne'il")), "o`ne`il");
}

TEST_P(History, LookUpsBetweenCodeAndTest)
{
    // The code is trimmed and matched in any case; an unknown code gives 0 and an unknown id gives
    // an empty string.
    EXPECT_EQ(TestIdOfCode(db(), QStringLiteral(" sugar ")), 20);
    EXPECT_EQ(TestIdOfCode(db(), QStringLiteral("NONE")), 0);
    EXPECT_EQ(TestCodeOfId(db(), 10), "CBC");
    EXPECT_EQ(TestCodeOfId(db(), 99), "");
}

TEST_P(History, DatesFollowTheStoredFormat)
{
    // The stored separator replaces each '/' of the stored format: "dd/MM/yyyy" with "-" gives
    // "dd-MM-yyyy".
    EXPECT_EQ(HistoryDateFormat(db()), "dd/MMM/yyyy");
    db().Execute(QStringLiteral("UPDATE MasterSetting SET DateFormat = 'dd/MM/yyyy', "
                                "Seperator = '-'"));
    EXPECT_EQ(HistoryDateFormat(db()), "dd-MM-yyyy");
}

TEST_P(History, PrintMarksOnlyThePrintedVisitsAfterPrinting)
{
    HistoryFilter f = Period();
    f.testCode = QStringLiteral("SUGAR");
    PatientHistory history = Searched(f); // visits 1 and 3; 3 has no result yet
    const QStringList before = Marks();
    QStringList atPrinting;
    // Captures the marks at the moment the display prints, so the test can check that nothing was
    // written before printing.
    display.beforePrint = [&] { atPrinting = Marks(); };

    // With no row marked, Print fails and adds no display call; the two calls counted later come
    // from ShowAll and the print.
    EXPECT_FALSE(history.Print()) << "nothing marked, nothing printed";
    // 20 is the SUGAR test id, as the look-up test shows.
    ASSERT_TRUE(history.ShowAll(20)); // marks both rows
    ASSERT_TRUE(history.Print());

    EXPECT_EQ(atPrinting, before) << "marks are written only after printing";
    // Call 0 is ShowAll's on-screen view, and call 1 is the printed report.
    ASSERT_EQ(display.calls.size(), 2u);
    EXPECT_TRUE(display.calls[1].printed);
    EXPECT_TRUE(display.calls[1].text.contains("Glucose Fasting"));
    // Visit 1 already had one Work row, seen as "1:0:1:" in the ShowAll test. After printing it
    // still has one, now carrying the printing user, so printing updates that row rather than
    // adding another.
    EXPECT_EQ(Marks(), (QStringList{"1:2:1:Admin", "2:0:0:", "3:0:0:", "4:0:0:", "5:0:0:"}))
        << "visit 1 printed and marked with its one Work row; visit 3 had no report";

    // Printing again keeps one Work row per visit; a visit without one gets one.
    history.Search(Period());
    // Marks use positions in the search result, whose order is 1, 3, 2, 4; position 2 is visit 2,
    // which had no Work row and gets one.
    history.Mark(2); // visit 2
    ASSERT_TRUE(history.Print());
    history.Mark(0);
    ASSERT_TRUE(history.Print());
    EXPECT_EQ(Marks(), (QStringList{"1:2:1:Admin", "2:1:1:Admin", "3:0:0:", "4:0:0:", "5:0:0:"}));
}

TEST_P(History, APrintFailureMarksNothing)
{
    PatientHistory history = Searched(Period());
    history.Mark(0);
    const QStringList before = Marks();
    // The display fails the print; Print must then return false, write no marks, and pass the
    // display's message to the prompter.
    display.failPrinting = true;
    EXPECT_FALSE(history.Print());
    EXPECT_EQ(Marks(), before);
    EXPECT_TRUE(prompter().texts().join('|').contains("out of paper"))
        << prompter().texts().join('|').toStdString();
}

TEST_P(History, ScreenShowsWithoutPrintingOrMarking)
{
    PatientHistory history = Searched(Period());
    // With no row marked, Screen returns false.
    EXPECT_FALSE(history.Screen()) << "no marked row";
    history.Mark(2); // visit 2
    const QStringList before = Marks();
    ASSERT_TRUE(history.Screen());
    ASSERT_EQ(display.calls.size(), 1u);
    EXPECT_FALSE(display.calls[0].printed);
    // The on-screen view offers neither printing nor export, so nothing can be printed or marked
    // from it.
    EXPECT_FALSE(display.calls[0].options.printButton);
    EXPECT_FALSE(display.calls[0].options.exportButton);
    EXPECT_TRUE(display.calls[0].text.contains("13.1"));
    EXPECT_EQ(Marks(), before);

    // Position 1 is visit 3, which has no results, so there is nothing to show and no display call
    // is made.
    history.Mark(1); // visit 3, without results: nothing to show
    EXPECT_FALSE(history.Screen());
    EXPECT_EQ(display.calls.size(), 1u);
}

TEST_P(History, ShowAllNeedsATestAndShowsItAcrossTheVisits)
{
    PatientHistory empty(db(), session(), paths());
    // Before any search there are no visits, so ShowAll refuses.
    EXPECT_FALSE(empty.ShowAll(10)) << "nothing found yet";

    HistoryFilter f = Period();
    f.patient = QStringLiteral("o'neil");
    PatientHistory history = Searched(f);
    // Test id 0 means no test was chosen: nothing is shown and no row is marked.
    EXPECT_FALSE(history.ShowAll(0));
    EXPECT_TRUE(display.calls.empty());
    EXPECT_EQ(history.MarkedVisits(), QList<qint64>());

    ASSERT_TRUE(history.ShowAll(10));
    // Every found visit is marked, in search order.
    EXPECT_EQ(history.MarkedVisits(), (QList<qint64>{1, 3, 2}));
    ASSERT_EQ(display.calls.size(), 1u);
    const HistoryDisplay::Call& shown = display.calls[0];
    EXPECT_FALSE(shown.printed);
    EXPECT_FALSE(shown.options.printButton);
    EXPECT_FALSE(shown.options.exportButton);
    for (const char* text : {"10.2", "13.1", "12500", "Complete Blood Count"})
        EXPECT_TRUE(shown.text.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(shown.text.contains("Glucose")) << "only the chosen test";
    // Visit 1 keeps its unprinted Work row and no printed items.
    EXPECT_EQ(Marks()[0], "1:0:1:") << "showing marks nothing";
}

TEST_P(History, BookingSlipNeedsASearchAndAMarkedRow)
{
    PatientHistory history(db(), session(), paths());
    // Without a search the slip is refused with a prompt.
    EXPECT_FALSE(history.BookingSlip());
    EXPECT_EQ(prompter().texts(), QStringList{"Please Search Any Case"});

    ASSERT_TRUE(history.Search(Period()));
    // After a search but with no row marked it is refused without a prompt or display.
    EXPECT_FALSE(history.BookingSlip()) << "no marked row";
    EXPECT_TRUE(display.calls.empty());
    history.Mark(0);
    ASSERT_TRUE(history.BookingSlip()) << prompter().texts().join('|').toStdString();
    ASSERT_EQ(display.calls.size(), 1u);
    EXPECT_TRUE(display.calls[0].text.contains("O`NEIL MARY"));
}

// The shipped template over two visits, as a PDF read back as text.
TEST_P(History, TestHistoryTemplateToPdf)
{
    // Renders the PatientTestHistory template for visits 1 and 2 and test 10 (CBC) to a PDF.
    // pdftotext -layout then writes its text to standard output.
    report::ReportRenderer renderer(db(), paths());
    const QString pdf =
        renderer.ExportReportPdf(TestHistoryQuery({1, 2}, 10), QStringLiteral("PatientTestHistory"),
                                 paths().ReportFolder, QString(), QString(), QStringLiteral("cbc"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits at most 30 seconds; pdftotext must be installed for the text checks to see anything.
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // Setting ZEMLO_KEEP_PDF to a path keeps a copy of the PDF there for inspection.
    if (!qEnvironmentVariableIsEmpty("ZEMLO_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("ZEMLO_KEEP_PDF"));
    for (const char* expected :
         {"PATIENT TEST HISTORY", "Mrs. O`NEIL MARY", "41 Yrs / Female", "Complete Blood Count",
          "02/Nov/2026", "20/Nov/2026", "Haemoglobin", "g/dL", "12-16", "4000-11000", "7000",
          "13.1", "Page 1 of 1"})
        EXPECT_TRUE(out.contains(QLatin1String(expected))) << expected << "\n" << out.toStdString();
    // Abnormal values are flagged high or low beside the value, as on the
    // laboratory report, without the stored star.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\\b10\\.2\\s+L\\b"))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\\b12500\\s+H\\b"))));
    // 13.1 lies within range, so no H, L or star follows it.
    EXPECT_FALSE(out.contains(QRegularExpression(QStringLiteral("\\b13\\.1\\s+[HL*]"))));
}

} // namespace

ZEMLO_LAB_TEST(History);
