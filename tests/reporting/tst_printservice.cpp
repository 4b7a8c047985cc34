// The print service: the template chooses the engine, the screen's values
// fill a text query's placeholders as bound values, and what could not run
// is reported, not printed.
#include "PrintService.h"
#include "RenderedReport.h"
#include "ReportDisplay.h"
#include "TemplateFixture.h"
#include "TextReportOutput.h"

#include <QDir>
#include <QFile>

using namespace zemlo;
using namespace zemlo::reporting;
using zemlo::reporting::test::TemplateFixture;

namespace {

// Stands in for the text output and logs each call with the engine's page count. Print reports
// success, so Run can succeed on the text engine.
class RecordingTextOutput final : public TextReportOutput
{
public:
    bool Print(const Desig& engine) override
    {
        calls << QStringLiteral("print %1").arg(engine.PageNo());
        return true;
    }
    void Preview(const Desig& engine) override
    {
        calls << QStringLiteral("preview %1").arg(engine.PageNo());
    }
    QStringList calls;
};

// Logs the first page's text with its whitespace runs collapsed, so the checks do not depend on
// spacing.
class RecordingDisplay final : public report::ReportDisplay
{
public:
    void Show(const report::RenderedReport& report, const report::ViewerOptions&) override
    {
        calls << QStringLiteral("show ") + report.PageText(0).simplified();
    }
    void Print(const report::RenderedReport& report, const QString&) override
    {
        calls << QStringLiteral("print ") + report.PageText(0).simplified();
    }
    QStringList calls;
};

class PrintServiceTest : public TemplateFixture
{
protected:
    void SetUp() override
    {
        TemplateFixture::SetUp();
        db().Execute(QStringLiteral("CREATE TABLE Visit (BookingID INTEGER, Patient VARCHAR(40))"));
        // The doubled quote stores O'Brien, so a bound value containing an apostrophe can be
        // tested.
        db().Execute(QStringLiteral("INSERT INTO Visit VALUES (1, 'Asha'), (2, 'O''Brien')"));
        // WriteRpt writes into Data/Report, so that folder must exist first.
        QDir(m_home.path()).mkpath(QStringLiteral("Data/Report"));
        m_paths.TemplateFolder = HomePath(QStringLiteral("Report"));
        m_paths.ReportFolder = HomePath(QStringLiteral("Data/Report"));
        m_paths.TempFolder = HomePath(QStringLiteral("temp"));
        WriteTemplate(QStringLiteral("Slip"),
                      {"[DETAIL", "x/LBL;Name:;6;0;0/FLD;Patient;10;0;0", "DETAIL]"});
    }

    void WriteRpt(const QString& name, const QString& caption)
    {
        QFile file(QDir(m_paths.ReportFolder).filePath(name + QStringLiteral(".rpt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<report name=\"%1\"><detail height=\"6\">"
                                  "<text x=\"0\" y=\"0\" w=\"90\" h=\"5\">%2 {Patient}</text>"
                                  "</detail></report>")
                       .arg(name, caption)
                       .toUtf8());
    }

    PathValues m_paths;
    RecordingTextOutput m_text;
    // Each Scoped member is declared after the output it installs. It is built after that output
    // and destroyed before it.
    ScopedTextReportOutput m_textInstalled{m_text};
    RecordingDisplay m_display;
    report::ScopedReportDisplay m_displayInstalled{m_display};
};

TEST_P(PrintServiceTest, TextTemplateTakesTheScreenValuesAsBoundValues)
{
    PrintService service(db(), m_paths, m_engine);
    // The lookup ignores case, so "slip" finds the template written as Slip.
    EXPECT_EQ(service.EngineFor(QStringLiteral("slip")), ReportEngineKind::TextEngine);

    ReportRequest request;
    request.name = QStringLiteral("SLIP");
    // The placeholder's key "Name" matches the value under "name", so matching ignores case.
    // O'Brien arrives as a bound value with its apostrophe intact, and one page is printed.
    request.query = QStringLiteral("SELECT Patient FROM Visit WHERE Patient = \"&Name&\"");
    request.values = {{QStringLiteral("name"), QStringLiteral("O'Brien")}};
    request.output = ReportOutput::Print;
    ASSERT_TRUE(service.Run(request)) << m_prompter.texts().join("|").toStdString();
    EXPECT_EQ(m_text.calls, QStringList{QStringLiteral("print 1")});
    // The page line ends with the label and the patient name padded to the field's width.
    EXPECT_TRUE(PageLines(1).value(0).endsWith(QStringLiteral("Name: O'Brien   ")))
        << PageLines(1).join(QLatin1Char('|')).toStdString();
}

TEST_P(PrintServiceTest, RendererTemplateWinsOverTextTemplateOfTheSameName)
{
    // An .rpt file of the same name makes the renderer the engine for Slip.
    WriteRpt(QStringLiteral("Slip"), QStringLiteral("Card"));
    PrintService service(db(), m_paths, m_engine);
    EXPECT_EQ(service.EngineFor(QStringLiteral("slip")), ReportEngineKind::Renderer);

    ReportRequest request;
    request.name = QStringLiteral("Slip");
    request.query = QStringLiteral("SELECT Patient FROM Visit WHERE BookingID = 1");
    // With no output set, the first Run shows the report. The second Run, set to Print, prints it.
    // The text output is never called.
    ASSERT_TRUE(service.Run(request)) << m_prompter.texts().join("|").toStdString();
    request.output = ReportOutput::Print;
    ASSERT_TRUE(service.Run(request));
    EXPECT_EQ(m_display.calls,
              (QStringList{QStringLiteral("show Card Asha"), QStringLiteral("print Card Asha")}));
    EXPECT_TRUE(m_text.calls.isEmpty());
}

TEST_P(PrintServiceTest, MissingOrOutsideTemplatesAreReportedAndNothingRuns)
{
    PrintService service(db(), m_paths, m_engine);
    // An unknown name, a path that leaves the folder, and an empty name each fail. Each gives the
    // same message ending in the name as given.
    for (const QString& name :
         {QStringLiteral("Nothing"), QStringLiteral("../Report/Slip"), QStringLiteral("")}) {
        m_prompter.clear();
        ReportRequest request;
        request.name = name;
        request.query = QStringLiteral("SELECT Patient FROM Visit");
        EXPECT_FALSE(service.Run(request)) << name.toStdString();
        EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("Cannot find the report ") + name})
            << name.toStdString();
    }

    WriteRpt(QStringLiteral("Broken"), QStringLiteral("x"));
    ReportRequest broken;
    broken.name = QStringLiteral("Broken");
    // A query that cannot run gives exactly one message and nothing shown or printed.
    broken.query = QStringLiteral("SELECT NoSuchColumn FROM Visit");
    m_prompter.clear();
    EXPECT_FALSE(service.Run(broken));
    EXPECT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_TRUE(m_display.calls.isEmpty() && m_text.calls.isEmpty());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, PrintServiceTest, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);
