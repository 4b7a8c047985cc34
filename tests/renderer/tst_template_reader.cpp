// Broken templates: every mistake is a clear message naming the file and
// the line, never a crash or a silently blank report.
#include "LayoutEngine.h"
#include "RendererFixture.h"
#include "ReportError.h"
#include "TemplateReader.h"

#include <gtest/gtest.h>

using namespace zemlo::report;

namespace {

// Runs the action and returns the description of any ReportError it throws. Other exception types
// pass through to the test framework. If nothing is thrown, the text "(no error)" comes back, so a
// failed comparison shows a readable value.
QString Error(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ReportError& e) {
        return e.description();
    }
    return QStringLiteral("(no error)");
}

QString ReadError(const char* xml)
{
    // Every case is read under the same file name, which each expected message starts with.
    return Error([&] { ReadTemplateText(QByteArray(xml), QStringLiteral("Report/Broken.rpt")); });
}

} // namespace

TEST(RendererTemplate, MistakesAreReportedWithFileAndLine)
{
    // Each case pairs a broken template with the start of the message it must give.
    const struct
    {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<report>\n<detail height=\"5\">\n</report>",
         "Report/Broken.rpt, line 3, column 9: Opening and ending tag mismatch"},
        {"", "Report/Broken.rpt, line 1, column 0: Premature end of document"},
        {"<html/>", "Report/Broken.rpt, line 1: the template must start with <report>, not <html>"},
        {"<report>\n<detail height=\"5\">\n  <fiel x=\"1\" y=\"0\" w=\"5\" "
         "h=\"5\"/>\n</detail></report>",
         "Report/Broken.rpt, line 3: unknown element <fiel> in a band"},
        {"<report>\n<detal height=\"5\"/></report>",
         "Report/Broken.rpt, line 2: unknown element <detal> in <report>"},
        {"<report><detail height=\"5\">\n<text x=\"1\" y=\"0\" w=\"5\" h=\"5\" "
         "colour=\"red\">x</text></detail></report>",
         "Report/Broken.rpt, line 2: <text> has no attribute \"colour\""},
        {"<report><detail height=\"5\">\n\n<field x=\"1\" y=\"0\" w=\"ten\" h=\"5\" "
         "name=\"A\"/></detail></report>",
         "Report/Broken.rpt, line 3: \"ten\" is not a number for \"w\""},
        {"<report><detail height=\"5\" suppress=\"Amount &gt; \">\n</detail></report>",
         "Report/Broken.rpt, line 1: unexpected \"end of expression\" in suppress=\"Amount > \" at "
         "column 10"},
        {"<report><detail height=\"5\">\n<text x=\"1\" y=\"0\" w=\"5\" h=\"5\">Total "
         "{Sum(Amount)}</text></detail></report>",
         "Report/Broken.rpt, line 2: unknown function Sum() in the text \"Total {Sum(Amount)}\" at "
         "column 8"},
        {"<report><detail height=\"5\">\n<field x=\"1\" y=\"0\" w=\"5\" h=\"5\" "
         "formula=\"Discount\"/></detail></report>",
         "Report/Broken.rpt, line 2: formula @Discount is not defined"},
        {"<report><detail height=\"5\">\n<field x=\"1\" y=\"0\" w=\"5\" h=\"5\" name=\"A\" "
         "style=\"big\"/></detail></report>",
         "Report/Broken.rpt, line 2: unknown style \"big\""},
        {"<report><detail height=\"5\">\n<total x=\"1\" y=\"0\" w=\"5\" h=\"5\" name=\"A\" "
         "scope=\"Tset\"/></detail></report>",
         "Report/Broken.rpt, line 2: total scope \"Tset\" is not report, page or a group's name"},
        {"<report><detail height=\"5\">\n<field x=\"1\" y=\"0\" w=\"5\" "
         "h=\"5\"/></detail></report>",
         "Report/Broken.rpt, line 2: <field> takes exactly one of \"name\", \"expr\" or "
         "\"formula\""},
        {"<report>\n<page size=\"B7\"/></report>", "Report/Broken.rpt, line 2: page size must be"},
        {"<report><detail height=\"5\">\n<barcode x=\"1\" y=\"0\" w=\"5\" h=\"5\" "
         "type=\"ean13\" name=\"A\"/></detail></report>",
         "Report/Broken.rpt, line 2: type must be code128, qr or datamatrix"},
        {"<report><detail height=\"5\">\n<barcode x=\"1\" y=\"0\" w=\"5\" h=\"5\" "
         "type=\"qr\"/></detail></report>",
         "Report/Broken.rpt, line 2: <barcode> takes exactly one of \"name\", \"expr\" or "
         "\"formula\""},
        {"<report><detail height=\"5\">\n<subreport x=\"1\" y=\"0\" "
         "name=\"../../etc/x\"/></detail></report>",
         "Report/Broken.rpt, line 2: subreport template \"../../etc/x\" must be a plain file name"},
    };
    // SCOPED_TRACE shows the template when a case fails. Only the start of the message is
    // compared, so messages may go on with details, such as the list of allowed page sizes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const QString message = ReadError(c.xml);
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
    }
}

TEST(RendererTemplate, FieldsMissingFromTheDataAreReportedAtTheirLine)
{
    // The template reads without error even though Trim(Patiant) names a column the data lacks.
    // Fields are checked against the data only when the report is rendered.
    const auto t = ReadTemplateText(
        QByteArrayLiteral("<report>\n<detail height=\"5\">\n"
                          "  <field x=\"0\" y=\"0\" w=\"40\" h=\"5\" name=\"Patient\"/>\n"
                          "  <field x=\"0\" y=\"0\" w=\"40\" h=\"5\" expr=\"Trim(Patiant)\"/>\n"
                          "</detail></report>"),
        QStringLiteral("Report/TestResult.rpt"));
    const ReportData data({QStringLiteral("Patient")}, {}, {{QStringLiteral("A")}});
    EXPECT_EQ(Error([&] { RenderReport(t, data, {}); }),
              QStringLiteral(
                  "Report/TestResult.rpt, line 4: field \"Patiant\" is not in the report's data"));
}

TEST(RendererTemplate, MissingFilesAreNamed)
{
    // A template file that cannot be opened gives a message that starts with its full path.
    EXPECT_TRUE(
        Error([] {
            ReadTemplateFile(QStringLiteral("/nonexistent/Bill.rpt"));
        }).startsWith(QStringLiteral("Cannot open the report template /nonexistent/Bill.rpt")));
    const auto t = ReadTemplateText(
        QByteArrayLiteral("<report><detail height=\"5\">\n"
                          "<subreport x=\"0\" y=\"0\" w=\"40\" name=\"Graph\"/></detail></report>"),
        QStringLiteral("Report/Main.rpt"));
    // The sub-report's template is looked for in templateFolder. Its name, Graph, gets ".rpt"
    // added, and the error at render time names both that file and the folder.
    ReportInputs inputs;
    inputs.templateFolder = QStringLiteral("/nonexistent");
    const ReportData data({QStringLiteral("A")}, {}, {{1}});
    EXPECT_EQ(
        Error([&] { RenderReport(t, data, inputs); }),
        QStringLiteral(
            "Report/Main.rpt, line 2: the sub-report template Graph.rpt is not in /nonexistent"));
}
