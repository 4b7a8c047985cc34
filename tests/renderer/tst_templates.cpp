// The templates shipped in Report/: the laboratory report over the view
// rpttestresult, the test definition listing and the rate list, rendered
// over a small new laboratory on each database engine.
#include "LabFixture.h"
#include "LabReportQuery.h"
#include "NewLab.h"
#include "RendererFixture.h"
#include "ReportRenderer.h"
#include "ReportViewer.h"
#include "RtfCodec.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::report;
using namespace zemlo::test;

namespace {

// A fixture run once for each engine that GetParam names. SetUp builds a new laboratory, adds the
// shared fixture rows and installs six shipped templates.
class ShippedTemplates : public NewLabTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that db() is ready before the fixture rows are added.
        NewLabTest::SetUp();
        AddLabFixture(db());
        for (const char* name :
             {"Test", "TestSkin", "TestResult", "TestResultDesigned", "TR", "PatientTestHistory"})
            m_home.AddShippedTemplate(QLatin1String(name));
    }
    // A new renderer is made for each call. The query text may carry parameters after "<Prm>" as
    // name=value pairs, as the tests below do.
    RenderedReport Render(const QString& name, const QString& query)
    {
        ReportRenderer renderer(db(), m_home.paths());
        return renderer.Render(name, query, m_home.paths().ReportFolder);
    }
    // Each text in turn, each on a line after the one before.
    static void ExpectInOrder(const QStringList& lines, const QStringList& texts)
    {
        // at is the index of the last line matched. Each search starts after it, so every text
        // must be on a later line than the one before. LineOf is expected to return -1 for a
        // missing text.
        int at = -1;
        for (const QString& t : texts) {
            const int found = LineOf(lines, t, at + 1);
            EXPECT_GT(found, at) << "\"" << t.toStdString() << "\" missing or out of order in:\n"
                                 << lines.join(QLatin1Char('\n')).toStdString();
            // A missing text does not move at, so the texts after it are still looked for after
            // the last one found.
            if (found > at)
                at = found;
        }
    }
    // Returns the first item with a line that equals the text exactly, or nullptr if there is
    // none.
    static const DrawItem* TextItem(const RenderedPage& page, const QString& text)
    {
        for (const DrawItem& item : page.items)
            for (const TextLine& l : item.lines)
                if (l.text == text)
                    return &item;
        return nullptr;
    }

    RendererHome m_home;
};

// The worked example of docs/report-format.md over the visits of one day.
class DocumentedExample : public NewLabTest
{
protected:
    RendererHome m_home;
};

} // namespace

TEST_P(ShippedTemplates, TestResultIsALaboratoryReportPerVisit)
{
    // Two visits are asked for through named parameters.
    const RenderedReport report =
        Render(QStringLiteral("TestResult"),
               QStringLiteral(
                   "SELECT * FROM rpttestresult WHERE BookingID IN (:first, :second) "
                   "ORDER BY BookingID, GroupSNo, TestID, ItemOrder<Prm>first=101, second=102"));
    const QStringList pages = RenderedPages(report);
    // One page per visit is expected, and each page says "Page 1 of 1", so page numbering starts
    // again for each visit.
    ASSERT_EQ(pages.size(), 2);

    const QStringList first = Lines(pages[0]);
    ExpectInOrder(first, {QStringLiteral("City Pathology Laboratory"),
                          QStringLiteral("12 Station Road Civil Lines, Kanpur"),
                          QStringLiteral("Phone: 0512-2345678 Mobile: 9876543210"),
                          QStringLiteral("Dr. A. Sharma, MBBS, MD (Pathology)"),
                          QStringLiteral("LABORATORY REPORT"),
                          QStringLiteral("Patient Mr. Ram Lal Reg. No 7"),
                          QStringLiteral("Age / Sex 45 Yrs / Male Centre No 15"),
                          QStringLiteral("Referred by Dr. R. K. Gupta Date 05/Mar/2024"),
                          QStringLiteral("Investigation Result Flag Unit Reference Range"),
                          QStringLiteral("HAEMATOLOGY"),
                          QStringLiteral("Haemogram"),
                          QStringLiteral("Haemoglobin 10.2 L g/dL 13.0 - 17.0"),
                          QStringLiteral("Total Leucocyte Count 7200 /cumm 4000 - 11000"),
                          QStringLiteral("Kindly correlate clinically."),
                          QStringLiteral("BIOCHEMISTRY"),
                          QStringLiteral("Lipid Profile"),
                          QStringLiteral("Total Cholesterol 245 H mg/dL < 200"),
                          QStringLiteral("Blood Sugar Fasting"),
                          QStringLiteral("Glucose Fasting 92 mg/dL 70 - 110"),
                          QStringLiteral("SEROLOGY"),
                          QStringLiteral("Widal"),
                          QStringLiteral("Salmonella typhi O 1:80, H 1:160."),
                          QStringLiteral("Remarks Sample received at 9:10 am"),
                          QStringLiteral("*** End of Report ***"),
                          QStringLiteral("Dr. A. Sharma S. Verma"),
                          QStringLiteral("MD Pathology Senior Technologist"),
                          QStringLiteral("Flag: H above, L below the patient's reference range"),
                          QStringLiteral("Page 1 of 1")});
    // The first page must not show the second visit's patient.
    EXPECT_EQ(LineOf(first, QStringLiteral("Sita Devi")), -1);
    // A result line whose value is empty is left out of the report.
    EXPECT_EQ(LineOf(first, QStringLiteral("LDL Cholesterol")), -1) << "a line left empty";

    // Values outside the reference range print bold, without their mark,
    // and their flag says which way.
    const DrawItem* high = TextItem(report.pages[0], QStringLiteral("10.2"));
    const DrawItem* normal = TextItem(report.pages[0], QStringLiteral("7200"));
    ASSERT_TRUE(high && normal);
    EXPECT_TRUE(high->font.bold());
    EXPECT_FALSE(normal->font.bold());

    const QStringList second = Lines(pages[1]);
    ExpectInOrder(second,
                  {QStringLiteral("City Pathology Laboratory"),
                   QStringLiteral("Patient Mrs. Sita Devi Reg. No 8"),
                   QStringLiteral("Age / Sex 32 Yrs / Female"),
                   QStringLiteral("Glucose Fasting 88 mg/dL"), QStringLiteral("Page 1 of 1")});
    // The second visit has no remarks, so its page has no Remarks line.
    EXPECT_EQ(LineOf(second, QStringLiteral("Remarks")), -1);

    // ZEMLO_SCREENSHOTS=<folder>: the report in the viewer, for a look.
    const QString shots = qEnvironmentVariable("ZEMLO_SCREENSHOTS");
    // Only the SQLite run takes the screenshot, so one file is written per run rather than one per
    // engine.
    if (!shots.isEmpty() && GetParam() == Engine::Sqlite) {
        ViewerOptions options;
        options.zoomPercent = 94;
        ReportViewer viewer(report, options);
        viewer.resize(1100, 900);
        viewer.show();
        QApplication::processEvents();
        QDir().mkpath(shots);
        viewer.grab().save(QDir(shots).filePath(QStringLiteral("viewer-testresult.png")));
    }
}

// The designed report takes its letterhead, signature and footer from the
// layout settings when they are written and switched on, and falls back to
// the laboratory's profile and the centre's signatures when they are not;
// the results read as in TestResult, over the laboratory report's query.
TEST_P(ShippedTemplates, TestResultDesignedUsesTheLaboratorysOwnDesign)
{
    const QString query = reporting::ReportQuery({.bookingIds = {kVisitRamLal}});
    // The three values are bound in order to the three placeholders. The header is given as RTF,
    // and the signature and footer are made into RTF from plain text.
    db().Execute(QStringLiteral("UPDATE CrSettings SET RptHeader = ?, crSig = ?, crFooter = ?, "
                                "ShRptHeader = 'True', crSHSign = 'True', crSHFooter = 'True' "
                                "WHERE CRsettingID = 1"),
                 {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\qc\\b\\fs36 "
                                 "Sunrise Diagnostic Centre\\b0\\par\\fs18 14 Lake Road, Pune"
                                 "\\par}"),
                  PlainTextToRtf(QStringLiteral("Dr. Meera Kapoor, MD")),
                  PlainTextToRtf(QStringLiteral("Home collection on call"))});
    // With all three settings written and switched on, the header, signature and footer come from
    // them. The test expects the profile heading and the technologist's signature to be absent.
    const RenderedReport designed = Render(QStringLiteral("TestResultDesigned"), query);
    QStringList lines = Lines(RenderedPages(designed).value(0));
    ExpectInOrder(lines,
                  {QStringLiteral("Sunrise Diagnostic Centre"), QStringLiteral("LABORATORY REPORT"),
                   QStringLiteral("Patient Mr. Ram Lal Reg. No 7"),
                   QStringLiteral("Referred by Dr. R. K. Gupta Date 05/Mar/2024"),
                   QStringLiteral("Investigation Result Flag Unit Reference Range"),
                   QStringLiteral("Haemoglobin 10.2 L g/dL 13.0 - 17.0"),
                   QStringLiteral("Total Leucocyte Count 7200 /cumm 4000 - 11000"),
                   QStringLiteral("Total Cholesterol 245 H mg/dL < 200"),
                   QStringLiteral("*** End of Report ***"), QStringLiteral("Dr. Meera Kapoor, MD"),
                   QStringLiteral("Flag: H above, L below"), QStringLiteral("Page 1 of 1"),
                   QStringLiteral("Home collection on call")});
    EXPECT_EQ(LineOf(lines, QStringLiteral("City Pathology Laboratory")), -1);
    EXPECT_EQ(LineOf(lines, QStringLiteral("Senior Technologist")), -1);

    // With signature and footer switched off and the header set to NULL, the report is expected to
    // fall back to the profile heading and the centre's signatures.
    db().Execute(QStringLiteral("UPDATE CrSettings SET crSHSign = 'False', crSHFooter = 'False', "
                                "RptHeader = NULL WHERE CRsettingID = 1"));
    const RenderedReport plain = Render(QStringLiteral("TestResultDesigned"), query);
    lines = Lines(RenderedPages(plain).value(0));
    ExpectInOrder(
        lines, {QStringLiteral("City Pathology Laboratory"), QStringLiteral("LABORATORY REPORT"),
                QStringLiteral("Haemoglobin 10.2 L g/dL 13.0 - 17.0"),
                QStringLiteral("Dr. A. Sharma S. Verma"),
                QStringLiteral("MD Pathology Senior Technologist"), QStringLiteral("Page 1 of 1")});
    EXPECT_EQ(LineOf(lines, QStringLiteral("Dr. Meera Kapoor")), -1);
    EXPECT_EQ(LineOf(lines, QStringLiteral("Home collection")), -1);

    // Each step of the top margin keeps 5 mm free above the letterhead.
    db().Execute(QStringLiteral("UPDATE CrSettings SET TopMargin = 3 WHERE CRsettingID = 1"));
    const RenderedReport lowered = Render(QStringLiteral("TestResultDesigned"), query);
    const DrawItem* before = TextItem(plain.pages[0], QStringLiteral("LABORATORY REPORT"));
    const DrawItem* after = TextItem(lowered.pages[0], QStringLiteral("LABORATORY REPORT"));
    ASSERT_TRUE(before && after);
    // A top margin of 3 steps at 5 mm each moves the heading down by 15 mm. One dot of slack
    // allows for rounding.
    EXPECT_NEAR(after->rect.top() - before->rect.top(), MmToDots(15), 1);
}

// Names as long as the visit may hold (60 letters) print whole on every
// laboratory report form, and no text of the page runs out of its box into
// its neighbour: the registration number, the date and the centre read
// back intact beside them.
TEST_P(ShippedTemplates, LongNamesPrintWholeWithoutOverprinting)
{
    const QString patient =
        QStringLiteral("Venkata Lakshmi Narasimha Subrahmanya Sastry Chakravarti Rao");
    const QString doctor =
        QStringLiteral("Dr. Ramachandran Krishnamurthy Iyengar Subramaniam (MD Path)");
    // Both texts are exactly 60 characters, the length the test treats as the longest a visit
    // holds.
    ASSERT_EQ(patient.size(), 60);
    ASSERT_EQ(doctor.size(), 60);
    db().Execute(QStringLiteral("UPDATE Booking SET Patient = ?, Doctor = ? WHERE BookingID = ?"),
                 {patient, doctor, kVisitRamLal});
    struct Form
    {
        const char* name;
        QString query;
        QStringList beside; // texts that share a line with the names
    };
    const QString visit = QString::number(kVisitRamLal);
    const Form forms[] = {
        {"TestResult",
         reporting::ReportQuery({.bookingIds = {kVisitRamLal}}),
         {QStringLiteral("Reg. No 7"), QStringLiteral("Date 05/Mar/2024")}},
        {"TestResultDesigned",
         reporting::ReportQuery({.bookingIds = {kVisitRamLal}}),
         {QStringLiteral("Reg. No 7"), QStringLiteral("Date 05/Mar/2024")}},
        {"TR", reporting::DesignedReportQuery(kVisitRamLal), {QStringLiteral("05/Mar/2024")}},
        {"PatientTestHistory",
         QStringLiteral("SELECT * FROM rpttestresult WHERE BookingID = %1 ORDER BY ItemOrder")
             .arg(visit),
         {QStringLiteral("Haemoglobin")}},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const RenderedReport report = Render(QLatin1String(f.name), f.query);
        ASSERT_GE(report.PageCount(), 1);
        // For every text line, its x origin plus its width in the item's font must fit inside the
        // item's width. One dot of slack allows for rounding.
        for (const DrawItem& item : report.pages[0].items) {
            if (item.kind != DrawItem::Kind::Text)
                continue;
            const QFontMetricsF fm(item.font);
            for (const TextLine& l : item.lines)
                EXPECT_LE(l.origin.x() + fm.horizontalAdvance(l.text), item.rect.width() + 1)
                    << l.text.toStdString();
        }
        // simplified() turns line breaks into single spaces, so names that were wrapped over
        // several lines can still be found word by word.
        const QString text = RenderedPages(report).value(0).simplified();
        for (const QString& name : {patient, doctor}) {
            int at = 0;
            // Each word of a name must appear at or after the position of the word before. at only
            // ever grows, so a missing word (-1) cannot send the search backwards.
            for (const QString& word : name.split(QLatin1Char(' '))) {
                const int found = static_cast<int>(text.indexOf(word, at));
                EXPECT_GE(found, 0)
                    << word.toStdString() << " of " << name.toStdString() << " in:\n"
                    << text.toStdString();
                at = std::max(at, found);
            }
        }
        // U+2026 is the ellipsis character. Its absence shows that no text was cut short.
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        for (const QString& b : f.beside)
            EXPECT_TRUE(text.contains(b)) << b.toStdString();
    }
}

// A test of several lines has its heading even when its first line is
// named like the test; a one-line test named like its line has none. A
// foot note prints unless the visit's choice, or else the test's, says No.
TEST_P(ShippedTemplates, TestHeadingsAndFootNotesFollowTheVisitsChoices)
{
    // Test 1's first line is renamed so it matches its test's name. Test 3 is a one-line test and
    // is renamed to match its only line.
    db().Execute(QStringLiteral("UPDATE TestResult SET Item = 'Haemogram' WHERE TestID = 1 AND "
                                "ItemOrder = 1"));
    db().Execute(QStringLiteral("UPDATE Test SET TestName = 'Glucose Fasting' WHERE TestID = 3"));
    const QString query = reporting::ReportQuery({.bookingIds = {kVisitRamLal}});
    const QString note = QStringLiteral("Kindly correlate clinically.");
    // The choices are worked through in order. With neither value set the note prints. "No" from
    // the visit or from the test alone hides it. "Yes" from the visit wins over "No" from the
    // test, so the note prints.
    const struct
    {
        const char* visit; // TestResult.PrintRefValue of the haemogram
        const char* test;  // Test.PrintRefValue
        bool printed;
    } choices[] = {{nullptr, nullptr, true},
                   {"No", nullptr, false},
                   {nullptr, "No", false},
                   {"Yes", "No", true}};
    for (const char* form : {"TestResult", "TestResultDesigned"}) {
        for (const auto& c : choices) {
            SCOPED_TRACE(std::string(form) + " " + (c.visit ? c.visit : "-") + "/" +
                         (c.test ? c.test : "-"));
            // A null pointer is bound as a NULL value, so the column is cleared rather than given
            // an empty text.
            db().Execute(QStringLiteral("UPDATE TestResult SET PrintRefValue = ? WHERE TestID = 1"),
                         {c.visit ? QVariant(QLatin1String(c.visit)) : QVariant()});
            db().Execute(QStringLiteral("UPDATE Test SET PrintRefValue = ? WHERE TestID = 1"),
                         {c.test ? QVariant(QLatin1String(c.test)) : QVariant()});
            const QStringList lines =
                Lines(RenderedPages(Render(QLatin1String(form), query)).value(0));
            // The multi-line test keeps its heading, and its first line prints with the test's
            // name.
            ExpectInOrder(lines, {QStringLiteral("Haemogram"),
                                  QStringLiteral("Haemogram 10.2 L g/dL 13.0 - 17.0"),
                                  QStringLiteral("Glucose Fasting 92 mg/dL 70 - 110")});
            // lines.count compares whole lines only, so this checks that no heading line for the
            // one-line test was printed.
            EXPECT_EQ(lines.count(QStringLiteral("Glucose Fasting")), 0);
            EXPECT_EQ(LineOf(lines, note) >= 0, c.printed);
        }
    }
}

TEST_P(ShippedTemplates, TestDefinitionListing)
{
    const QStringList lines = Lines(
        RenderedPages(
            Render(QStringLiteral("Test"),
                   QStringLiteral(
                       "SELECT Test.TestID, Test.TestCode, Test.TestInitial, Test.TestName, "
                       "Test.Rate, Test.ResultPass, "
                       "Test.ReportDays, Testitem.ItemOrder, Testitem.Item, Testitem.TestValue, "
                       "Testitem.Unit, "
                       "Testitem.NormalDefault, Testitem.NormalQuater, Testitem.Normal1, "
                       "Testitem.Normal6, "
                       "Testitem.Normal12, Testitem.NormalMale, Testitem.NormalFemale, "
                       "Testitem.Formula, TestGroup.GroupName "
                       "FROM (Test RIGHT JOIN Testitem ON Test.TestID = Testitem.TestID) "
                       "LEFT JOIN TestGroup ON Test.GroupID = TestGroup.GroupID "
                       "WHERE Test.TestCode = :code ORDER BY Testitem.ItemOrder<Prm>code=LFT")))
            .join(QLatin1Char('\n')));
    ExpectInOrder(lines, {QStringLiteral("Test Master"),
                          QStringLiteral("Test Code LFT Test Name Lipid Profile"),
                          QStringLiteral("Initial Lipid Group BIOCHEMISTRY"),
                          QStringLiteral("Rate 450.00 Report Days 1"),
                          QStringLiteral("No Parameter Default Result Unit N-Range N-3month "
                                         "N-1Year N-6Year N-12Year N-Male N-Female Formula"),
                          QStringLiteral("1 Total Cholesterol mg/dL < 200 < 170 < 200 CHOL"),
                          QStringLiteral("2 HDL Cholesterol mg/dL 40 - 60 < 170 40 - 60 HDL"),
                          QStringLiteral("3 LDL Cholesterol mg/dL < 130 < 170 < 130 CHOL-HDL"),
                          QStringLiteral("Fasting of 12 hours is required."),
                          QStringLiteral("Page 1 of 1")});
    // The "Foot Note" caption may stand anywhere on the page; only its presence is checked.
    EXPECT_GE(LineOf(lines, QStringLiteral("Foot Note")), 0);
}

TEST_P(ShippedTemplates, TestSkinRateList)
{
    const QStringList lines = Lines(
        RenderedPages(Render(QStringLiteral("TestSkin"),
                             QStringLiteral(
                                 "SELECT Test.TestID, Test.TestCode, Test.TestInitial, "
                                 "Test.TestName, Test.Rate, "
                                 "Compliment.CompCategory, Compliment.CompValue, Compliment.CompID "
                                 "FROM Test LEFT JOIN Compliment ON Test.CompID = "
                                 "Compliment.CompID ORDER BY Test.TestCode")))
            .join(QLatin1Char('\n')));
    // The rows follow the query's order by test code. The closing count of four matches the four
    // lines listed.
    ExpectInOrder(lines, {QStringLiteral("Test Rate and Category List"),
                          QStringLiteral("Code Initial Test Name Rate Category Value"),
                          QStringLiteral("BSF BSF Blood Sugar Fasting 60.00 ROUTINE"),
                          QStringLiteral("CBC CBC Haemogram 250.00 ROUTINE"),
                          QStringLiteral("LFT Lipid Lipid Profile 450.00 SPECIAL 25"),
                          QStringLiteral("WIDAL Widal Widal Test 150.00 ROUTINE"),
                          QStringLiteral("Tests listed 4"), QStringLiteral("Page 1 of 1")});
}

// The worked example of docs/report-format.md, taken from the document.
TEST_P(DocumentedExample, RendersAsDescribed)
{
    QFile doc(QStringLiteral(ZEMLO_SOURCE_DIR "/docs/report-format.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    // 7 is the length of the opening marker "```xml\n". The template is the text from there up to
    // the next closing fence.
    const qsizetype start = text.indexOf(QStringLiteral("```xml\n")) + 7;
    const QString xml = text.mid(start, text.indexOf(QStringLiteral("```"), start) - start);
    m_home.AddTemplate(QStringLiteral("DayVisits"), xml);

    // The letterhead set here gives the first line of the report.
    SetLetterhead(db());
    InsertRow(db(), QStringLiteral("Centre"),
              {{QStringLiteral("CentreCode"), QStringLiteral("CANTT")},
               {QStringLiteral("CentreName"), QStringLiteral("Cantt Collection Centre")}});
    InsertRow(db(), QStringLiteral("Centre"),
              {{QStringLiteral("CentreCode"), QStringLiteral("MAIN")},
               {QStringLiteral("CentreName"), QStringLiteral("Main Laboratory")}});
    // The fourth visit is dated a day earlier, so the day filter leaves it out of every line and
    // every total.
    const struct
    {
        const char* centre;
        int regNo;
        const char* prefix;
        const char* patient;
        double amount;
        QDate dated;
    } visits[] = {
        {"CANTT", 1, "Mr.", "Ram Lal", 450.0, QDate(2024, 3, 5)},
        // The view reads the centre's name whatever the case of its code.
        {"cantt", 2, "Mrs.", "Sita Devi", 1200.0, QDate(2024, 3, 5)},
        {"MAIN", 3, "Master", "Arun", 250.0, QDate(2024, 3, 5)},
        {"MAIN", 4, "Mr.", "Yesterday", 99.0, QDate(2024, 3, 4)},
    };
    for (const auto& v : visits)
        InsertRow(db(), QStringLiteral("Booking"),
                  {{QStringLiteral("BookingID"), v.regNo},
                   {QStringLiteral("BookingCode"), v.regNo},
                   {QStringLiteral("RegNo"), v.regNo},
                   {QStringLiteral("CentreCode"), QLatin1String(v.centre)},
                   {QStringLiteral("Prefix"), QLatin1String(v.prefix)},
                   {QStringLiteral("Patient"), QLatin1String(v.patient)},
                   {QStringLiteral("Amount"), v.amount},
                   {QStringLiteral("Dated"), v.dated}});

    ReportRenderer renderer(db(), m_home.paths());
    const RenderedReport report = renderer.Render(
        QStringLiteral("DayVisits"),
        QStringLiteral("SELECT CentreName, RegNo, Prefix, Patient, Amount FROM rptPatientLedger "
                       "WHERE Dated = :day ORDER BY CentreName, RegNo<Prm>day=05/03/2024"),
        m_home.paths().ReportFolder, QString(),
        QStringLiteral("<Heading>Visits of 05/Mar/2024<\\Heading>"));
    // The pages are joined before they are split into lines, so the whole report is compared line
    // for line. The centres are grouped in name order: 450 + 1200 = 1650 and 250, for a grand
    // total of 1900.
    const QStringList lines = Lines(RenderedPages(report).join(QLatin1Char('\n')));
    EXPECT_EQ(
        lines,
        (QStringList{
            QStringLiteral("City Pathology Laboratory"), QStringLiteral("Visits of 05/Mar/2024"),
            QStringLiteral("Cantt Collection Centre"), QStringLiteral("1 Mr. Ram Lal 450.00"),
            QStringLiteral("2 Mrs. Sita Devi 1200.00"), QStringLiteral("Centre total 1650.00"),
            QStringLiteral("Main Laboratory"), QStringLiteral("3 Master Arun 250.00"),
            QStringLiteral("Centre total 250.00"), QStringLiteral("Grand total 1900.00"),
            QStringLiteral("Page 1 of 1")}));
}

ZEMLO_LAB_TEST(ShippedTemplates);
ZEMLO_LAB_TEST(DocumentedExample);
