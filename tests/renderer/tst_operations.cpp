// The renderer's operations as screens call them, on each engine:
// parameters bound (never pasted), formula values, sub-reports handed in
// or with their own query, the viewer's zoom and buttons, printing, PDF
// and document export, field-definition files, and failures as errors.
#include "RendererFixture.h"
#include "ReportDisplay.h"
#include "ReportError.h"
#include "ReportRenderer.h"
#include "TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::report;
using namespace zemlo::test;

namespace {

// Captures what the renderer hands to the display rather than drawing it: each Show call appends
// the viewer options and the text of every page, and each Print call appends the printer name and
// page count, so tests assert on these vectors afterwards.
class RecordingDisplay final : public ReportDisplay
{
public:
    struct Shown
    {
        ViewerOptions options;
        QString text;
        // Page count of the shown report, kept beside the joined text.
        int pages = 0;
    };
    // Pages are read in order from 0 to PageCount()-1 and joined with newlines, so a test can
    // split the text and compare it line by line.
    void Show(const RenderedReport& report, const ViewerOptions& options) override
    {
        QStringList text;
        for (int p = 0; p < report.PageCount(); ++p)
            text << report.PageText(p);
        shown.push_back({options, text.join(QLatin1Char('\n')), report.PageCount()});
    }
    void Print(const RenderedReport& report, const QString& printerName) override
    {
        // Only the printer name and page count are kept, not the printed content.
        printed.push_back({printerName, report.PageCount()});
    }
    std::vector<Shown> shown;
    std::vector<std::pair<QString, int>> printed;
};

// Title and Discount are formulas with defaults, and the third field prints Amount minus
// Val(@Discount): with Discount 50 the 1000 row shows 950.00, and with the default 0 it repeats
// the amount. The second detail band holds two sub-reports: Items is linked on BookingID and takes
// rows from the caller, and Own runs its own query on :BookingID in descending order, so for visit
// 1 ESR comes before CBC.
const char* kBill = R"RPT(<report name="Bill" title="Bill">
  <formula name="Discount" default="0"/>
  <formula name="Title" default="Bill"/>
  <pageHeader height="8"><text x="0" y="0" w="100" h="6">{@Title}</text></pageHeader>
  <detail height="6">
    <field x="0" y="0" w="80" h="5" name="Patient"/>
    <field x="80" y="0" w="30" h="5" name="Amount" format="0.00"/>
    <field x="110" y="0" w="30" h="5" expr="Amount - Val(@Discount)" format="0.00"/>
    <field x="140" y="0" w="40" h="5" name="Dated"/>
  </detail>
  <detail height="1">
    <subreport x="5" y="0" w="100" name="Items" link="BookingID">
      <report><formula name="Caption" default="Items"/>
        <detail height="5"><text x="0" y="0" w="90" h="5">{@Caption}: {ItemName}</text></detail></report>
    </subreport>
    <subreport x="5" y="0" w="100" name="Own">
      <report><query>SELECT ItemName FROM Items WHERE BookingID = :BookingID ORDER BY ItemName DESC</query>
        <detail height="5"><text x="0" y="0" w="90" h="5">own {ItemName}</text></detail></report>
    </subreport>
  </detail>
</report>)RPT";

// The text holds quotes and a DELETE statement. Pasted into SQL text it would run the DELETE, so
// later checks that both Visit rows survive show it was bound as a value.
const QString kHostile = QStringLiteral("O'Brien'); DELETE FROM Visit; --");

class RendererOperations : public testing::TestWithParam<Engine>
{
protected:
    // Each test starts on a fresh database for the engine parameter. Visit 1 (kHostile, 1000.0,
    // RTF remark) has items CBC and ESR, visit 2 (Asha Rani, 250.5, null remark) has Urine, and
    // the Bill template is registered.
    void SetUp() override
    {
        m_tdb = std::make_unique<TestDatabase>(GetParam());
        db().ExecScript(
            {QStringLiteral("CREATE TABLE Visit (BookingID INTEGER, Patient TEXT, Dated TIMESTAMP, "
                            "Amount DOUBLE PRECISION, Remark TEXT)"),
             QStringLiteral("CREATE TABLE Items (BookingID INTEGER, ItemName TEXT)")});
        const QString insert = QStringLiteral(
            "INSERT INTO Visit (BookingID, Patient, Dated, Amount, Remark) VALUES (?, ?, ?, ?, ?)");
        // Bound through ? placeholders, so storing the name does not execute its embedded
        // statement.
        db().Execute(insert, {1, kHostile, QDate(2024, 3, 5), 1000.0,
                              QStringLiteral("{\\rtf1 Fasting sample}")});
        db().Execute(insert,
                     {2, QStringLiteral("Asha Rani"), QDate(2024, 3, 6), 250.5, QVariant()});
        for (const auto& [id, name] :
             {std::pair{1, "CBC"}, std::pair{1, "ESR"}, std::pair{2, "Urine"}})
            db().Execute(QStringLiteral("INSERT INTO Items (BookingID, ItemName) VALUES (?, ?)"),
                         {id, QLatin1String(name)});
        m_home.AddTemplate(QStringLiteral("Bill"), QLatin1String(kBill));
    }
    Database& db() { return m_tdb->db(); }
    QString folder() const { return m_home.paths().ReportFolder; }

    std::unique_ptr<TestDatabase> m_tdb;
    RendererHome m_home;
    RecordingDisplay m_display;
    // Built from m_display, so it must be declared after it: members are constructed in
    // declaration order and destroyed in reverse, which keeps m_display alive for the whole life
    // of m_installed.
    ScopedReportDisplay m_installed{m_display};
};

} // namespace

TEST_P(RendererOperations, ShowReportExBindsParametersFormulasAndSubreports)
{
    ReportRenderer renderer(db(), m_home.paths());
    // Query parameters follow <Prm> as name=value pairs separated by commas. The sub-report
    // argument is its query, then <CRPrm> with formula overrides, then ;Items naming the target.
    // Formula overrides use <Name>value<\Name> tags. The lower-case "bill" is expected to find the
    // Bill template.
    renderer.ShowReportEx(
        QStringLiteral(
            "SELECT * FROM Visit WHERE Patient = :name OR BookingID = :id ORDER BY BookingID"
            "<Prm>name=") +
            kHostile + QStringLiteral(",id=2"),
        QStringLiteral("bill"), folder(),
        QStringLiteral("SELECT BookingID, ItemName FROM Items ORDER BY "
                       "ItemName<CRPrm><Caption>Test<\\Caption>;Items"),
        QStringLiteral("<Discount>50<\\Discount><Title>Patient Bill<\\Title>"), QString());
    ASSERT_EQ(m_display.shown.size(), 1u);
    const auto& shown = m_display.shown[0];
    // ShowReportEx is expected to open at 100% zoom with printing enabled and exports aimed at
    // NetReportFolder.
    EXPECT_EQ(shown.options.zoomPercent, 100);
    EXPECT_TRUE(shown.options.printButton);
    EXPECT_EQ(shown.options.exportFolder, m_home.paths().NetReportFolder);
    // For each visit the order is title once, then patient, amount, discounted amount and date as
    // dd/MMM/yyyy, then Items rows (ascending, caption overridden to Test), then Own rows
    // (descending).
    EXPECT_EQ(shown.text.split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("Patient Bill"), kHostile, QStringLiteral("1000.00"),
                           QStringLiteral("950.00"), QStringLiteral("05/Mar/2024"),
                           QStringLiteral("Test: CBC"), QStringLiteral("Test: ESR"),
                           QStringLiteral("own ESR"), QStringLiteral("own CBC"),
                           QStringLiteral("Asha Rani"), QStringLiteral("250.50"),
                           QStringLiteral("200.50"), QStringLiteral("06/Mar/2024"),
                           QStringLiteral("Test: Urine"), QStringLiteral("own Urine")}));
    // the value went in as a value: both visits are still there
    QSqlQuery q = db().Exec(QStringLiteral("SELECT COUNT(*) FROM Visit"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_P(RendererOperations, ShowReportUsesCallerButtonsZoomAndPrints)
{
    ReportRenderer renderer(db(), m_home.paths());
    renderer.SetPrintButton(false);
    renderer.SetExportButton(false);
    // The padded, starred, upper-case name is expected to resolve to Bill. Plain ShowReport opens
    // at 94% and honours the button settings made just before.
    renderer.ShowReport(QStringLiteral(" *BILL* "),
                        QStringLiteral("SELECT * FROM Visit ORDER BY BookingID"), folder(), false);
    ASSERT_EQ(m_display.shown.size(), 1u);
    EXPECT_EQ(m_display.shown[0].options.zoomPercent, 94);
    EXPECT_FALSE(m_display.shown[0].options.printButton);
    EXPECT_FALSE(m_display.shown[0].options.exportButton);

    const QString printed = QDir(m_home.root()).filePath(QStringLiteral("printed.pdf"));
    // With a print file set and the last argument true, output goes to this PDF and the viewer is
    // not opened.
    renderer.SetPrintToFile(printed);
    renderer.ShowReport(QStringLiteral("Bill"),
                        QStringLiteral("SELECT * FROM Visit WHERE BookingID = 2"), folder(), true);
    EXPECT_EQ(m_display.shown.size(), 1u) << "printing must not open the viewer";
    const QStringList lines = Lines(PdfPages(printed).join(QLatin1Char('\n')));
    EXPECT_EQ(lines.value(0), QStringLiteral("Bill"));
    // No Discount override here, so the default 0 makes both amount columns read 250.50.
    EXPECT_EQ(lines.value(1), QStringLiteral("Asha Rani 250.50 250.50 06/Mar/2024"));

    // Removed first so that the exists check below proves the next call wrote it.
    QFile::remove(printed);
    renderer.ShowReportEx(QStringLiteral("SELECT * FROM Visit WHERE BookingID = 1"),
                          QStringLiteral("Bill"), QString(), QString(), QString(),
                          QStringLiteral("Print"));
    EXPECT_TRUE(QFile::exists(printed))
        << "mode Print prints; an empty folder is the program's Report folder";
}

TEST_P(RendererOperations, ExportsPdfAndDocument)
{
    ReportRenderer renderer(db(), m_home.paths());
    // The last argument names the output file, which lands in NetReportFolder with a .pdf suffix.
    // The Title override replaces the first line.
    const QString pdf = renderer.ExportReportPdf(
        QStringLiteral("SELECT * FROM Visit WHERE BookingID = 2"), QStringLiteral("Bill"), folder(),
        QString(), QStringLiteral("<Title>Web Report<\\Title>"), QStringLiteral("W0001"));
    EXPECT_EQ(pdf, QDir(m_home.paths().NetReportFolder).filePath(QStringLiteral("W0001.pdf")));
    EXPECT_EQ(Lines(PdfPages(pdf).join(QLatin1Char('\n'))).value(0), QStringLiteral("Web Report"));

    QString opened;
    // The callback gets the written path, and its return value tells the renderer whether opening
    // succeeded.
    renderer.SetOpenDocument([&](const QString& path) {
        opened = path;
        return true;
    });
    const QString odt = renderer.ExportReportDoc(
        QStringLiteral("Bill"), QStringLiteral("SELECT * FROM Visit ORDER BY BookingID"),
        QStringLiteral("Visit-1"));
    EXPECT_EQ(odt, QDir(m_home.paths().TempFolder).filePath(QStringLiteral("Visit-1.odt")));
    EXPECT_EQ(opened, odt);
    // The .odt is a zip archive: Python's zipfile prints its mimetype entry and content.xml so the
    // test can check the format and the rendered text, sub-report rows included.
    QProcess unzip;
    unzip.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                                "print(z.read('mimetype').decode()); "
                                "print(z.read('content.xml').decode())"),
                 odt});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString content = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(content.startsWith(QStringLiteral("application/vnd.oasis.opendocument.text")));
    for (const char* text :
         {"O'Brien'); DELETE FROM Visit; --", "Asha Rani", "250.50", "own Urine"})
        EXPECT_TRUE(content.contains(QLatin1String(text))) << text;

    // An opener that returns false must turn a successful save into a ReportError. An empty file
    // name falls back to the report name, giving Bill.odt.
    renderer.SetOpenDocument([](const QString&) { return false; });
    try {
        renderer.ExportReportDoc(QStringLiteral("Bill"), QStringLiteral("SELECT * FROM Visit"),
                                 QString());
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(
            e.description().contains(QStringLiteral("Bill.odt was saved but could not be opened")))
            << e.description().toStdString();
    }
}

// Expects one tab-separated line per result column, giving the column name or alias, a type and
// 100. Patient and Remark are both TEXT, yet Patient maps to String while the aliased Remark maps
// to Memo. The computed Amount * 2 maps to Number.
TEST_P(RendererOperations, WriteFieldDefinitionsDescribesTheQuery)
{
    ReportRenderer renderer(db(), m_home.paths());
    // An existing file is rewritten under its own name, whatever the case.
    QFile old(QDir(folder()).filePath(QStringLiteral("Bill.ttx")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stale\n");
    old.close();
    const QString path = renderer.WriteFieldDefinitions(
        QStringLiteral("bill"),
        QStringLiteral("SELECT BookingID, Patient, Dated, Amount, Remark AS VisitNote, Amount * 2 "
                       "AS Twice FROM "
                       "Visit ORDER BY BookingID"),
        folder());
    // Asked for "bill", the renderer must return the existing Bill.ttx path and replace its stale
    // content.
    EXPECT_EQ(path, old.fileName());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("BookingID\tNumber\t100\n"
                                                             "Patient\tString\t100\n"
                                                             "Dated\tDate\t100\n"
                                                             "Amount\tNumber\t100\n"
                                                             "VisitNote\tMemo\t100\n"
                                                             "Twice\tNumber\t100\n"));
}

TEST_P(RendererOperations, FailuresAreErrorsForTheCallingScreen)
{
    ReportRenderer renderer(db(), m_home.paths());
    // Each case pairs a call with the prefix its ReportError description must start with: a
    // missing template (full .rpt path), a name that climbs out of the folder, a parameter absent
    // from the query, a bare view name filtered on a misspelt field, an export file name with ../,
    // and a failing sub-report query, which is prefixed with the sub-report's name.
    const struct
    {
        std::function<void()> call;
        QString message;
    } cases[] = {
        {[&] {
             renderer.ShowReport(QStringLiteral("Nope"), QStringLiteral("SELECT * FROM Visit"),
                                 folder(), false);
         },
         QStringLiteral("Cannot find the report template ") +
             QDir(folder()).filePath(QStringLiteral("Nope.rpt"))},
        {[&] {
             renderer.ShowReport(QStringLiteral("../Bill"), QStringLiteral("SELECT * FROM Visit"),
                                 folder(), false);
         },
         QStringLiteral("\"../Bill\" is not a report template name")},
        {[&] {
             renderer.ShowReport(
                 QStringLiteral("Bill"),
                 QStringLiteral("SELECT * FROM Visit WHERE BookingID = :id<Prm>id=1,bogus=2"),
                 folder(), false);
         },
         QStringLiteral("The query has no parameter :bogus")},
        {[&] {
             renderer.ShowReport(QStringLiteral("Bill"), QStringLiteral("Visit<Prm>Pateint=x"),
                                 folder(), false);
         },
         QStringLiteral("Visit has no field Pateint")},
        {[&] {
             renderer.ExportReportPdf(QStringLiteral("SELECT * FROM Visit"), QStringLiteral("Bill"),
                                      folder(), QString(), QString(), QStringLiteral("../x"));
         },
         QStringLiteral("\"../x\" is not a file name")},
        {[&] {
             renderer.ShowReportEx(QStringLiteral("SELECT * FROM Visit"), QStringLiteral("Bill"),
                                   folder(), QStringLiteral("SELECT * FROM Nowhere;Items"),
                                   QString(), QString());
         },
         QStringLiteral("Sub-report Items: ")},
    };
    for (const auto& c : cases) {
        // Labels any failure inside the loop with the case's expected message.
        SCOPED_TRACE(c.message.toStdString());
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.description().startsWith(c.message)) << e.description().toStdString();
        }
    }
    // A query the database refuses carries the database's description.
    try {
        renderer.ShowReport(QStringLiteral("Bill"), QStringLiteral("SELECT * FROM NoSuchTable"),
                            folder(), false);
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        // Matched case-insensitively, so the check holds whichever case the engine reports the
        // table name in.
        EXPECT_TRUE(e.description().contains(QStringLiteral("nosuchtable"), Qt::CaseInsensitive))
            << e.description().toStdString();
    }
    // None of the failing calls may reach the display.
    EXPECT_TRUE(m_display.shown.empty());
    // A view name with named values selects by those fields.
    renderer.ShowReport(QStringLiteral("Bill"), QStringLiteral("Visit<Prm>BookingID=2"), folder(),
                        false);
    ASSERT_EQ(m_display.shown.size(), 1u);
    EXPECT_TRUE(m_display.shown[0].text.contains(QStringLiteral("Asha Rani")));
    EXPECT_FALSE(m_display.shown[0].text.contains(QStringLiteral("Brien")));
}

// Runs every test once for each engine from TestEngines(), naming each run with EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, RendererOperations, testing::ValuesIn(TestEngines()),
                         EngineParamName);
