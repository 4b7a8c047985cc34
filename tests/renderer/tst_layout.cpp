// Laying reports out into pages, read back from the PDF with pdftotext:
// order, groups, totals, page breaks, repeated group headers, page n of m,
// growing and splitting bands, sub-reports, pictures and rich text.
#include "LayoutEngine.h"
#include "RendererFixture.h"
#include "ReportError.h"
#include "ReportPainter.h"
#include "TemplateReader.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::report;
using namespace zemlo::test;

namespace {

// Parses template text; the file name is passed along with the text.
std::shared_ptr<const ReportTemplate> Tmpl(const QString& xml,
                                           const QString& file = QStringLiteral("Test.rpt"))
{
    return ReadTemplateText(xml.toUtf8(), file);
}

// Wraps a body in a report with the given page size attribute, 10 mm margins on every side and a
// default style of DejaVu Sans at 9 points.
QString Page(const QString& pageSize, const QString& body)
{
    return QStringLiteral("<report name=\"T\"><page %1 margins=\"10\"/>"
                          "<style name=\"default\" font=\"DejaVu Sans\" size=\"9\"/>%2</report>")
        .arg(pageSize, body);
}

// Rows of three groups: BIOCHEMISTRY 50, HAEMATOLOGY 60, SEROLOGY 10;
// "Item 001".."Item 120", Amount = the item's number.
ReportData GroupedRows()
{
    // Numbers run on across the groups: BIOCHEMISTRY holds items 1–50, HAEMATOLOGY 51–110,
    // SEROLOGY 111–120, and each row's Amount is its number.
    std::vector<std::vector<QVariant>> rows;
    auto add = [&](const QString& group, int count) {
        for (int i = 0; i < count; ++i) {
            const int n = static_cast<int>(rows.size()) + 1;
            rows.push_back({group, QStringLiteral("Item %1").arg(n, 3, 10, QLatin1Char('0')), n});
        }
    };
    add(QStringLiteral("BIOCHEMISTRY"), 50);
    add(QStringLiteral("HAEMATOLOGY"), 60);
    add(QStringLiteral("SEROLOGY"), 10);
    return ReportData(
        {QStringLiteral("GroupName"), QStringLiteral("Item"), QStringLiteral("Amount")}, {}, rows);
}

// Groups by GroupName and repeats the group header on a page that continues the group, adding "
// (continued)". The footer's count and sum are scoped to the group, while the detail's running
// total never resets. The page footer prints "Page n of m".
const char* kGrouped = R"RPT(
  <group name="Grp" by="GroupName" repeatHeader="true">
    <header height="7">
      <text x="0" y="1" w="150" h="5" bold="true">Group: {GroupName}{IIf(Continued(), ' (continued)', '')}</text>
    </header>
    <footer height="7">
      <text x="0" y="1" w="60" h="5">Total {GroupName}</text>
      <total x="60" y="1" w="30" h="5" function="count" scope="Grp" align="right"/>
      <total x="100" y="1" w="40" h="5" function="sum" name="Amount" scope="Grp" align="right" format="0.00"/>
    </footer>
  </group>
  <pageHeader height="8"><text x="0" y="0" w="190" h="6" size="12">Grouped listing</text></pageHeader>
  <detail height="6">
    <field x="5" y="0" w="50" h="5" name="Item"/>
    <field x="100" y="0" w="40" h="5" name="Amount" align="right"/>
    <total x="150" y="0" w="30" h="5" function="sum" name="Amount" running="true" align="right"/>
  </detail>
  <pageFooter height="8"><text x="0" y="2" w="190" h="5" align="right">Page {PageNumber()} of {PageCount()}</text></pageFooter>
  <reportFooter height="8"><text x="0" y="1" w="60" h="5">Grand total</text>
    <total x="100" y="1" w="40" h="5" function="sum" name="Amount" align="right"/></reportFooter>
)RPT";

} // namespace

// Sums: items 1–50 give 1275; 1–110 give 6105, so items 51–110 give 4830; 1–120 give 7260, so
// items 111–120 give 1155. The grand total has no format and prints 7260.
TEST(RendererLayout, GroupedReportKeepsOrderTotalsAndPageNumbers)
{
    const RenderedReport report = RenderReport(
        Tmpl(Page(QStringLiteral("size=\"A4\""), QLatin1String(kGrouped))), GroupedRows(), {});
    // The text pages must match the renderer's own page count, and at least three pages are needed
    // for a group to run across a page break.
    const QStringList pages = RenderedPages(report);
    ASSERT_EQ(pages.size(), report.PageCount());
    ASSERT_GE(pages.size(), 3);

    int expected = 1; // items run on across pages in their order
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = Lines(pages[p]);
        SCOPED_TRACE(pages[p].toStdString());
        EXPECT_EQ(lines.first(), QStringLiteral("Grouped listing"));
        EXPECT_EQ(lines.last(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size()));
        for (const QString& line : lines) {
            if (!line.startsWith(QLatin1String("Item ")))
                continue;
            // The three digits after "Item ".
            const int n = line.mid(5, 3).toInt();
            EXPECT_EQ(n, expected);
            // running total of 1..n
            EXPECT_TRUE(line.endsWith(QString::number(n * (n + 1) / 2))) << line.toStdString();
            ++expected;
        }
    }
    // Every item 1 to 120 was seen exactly once, in order.
    EXPECT_EQ(expected, 121);

    const QString all = pages.join(QLatin1Char('\n'));
    const QStringList allLines = Lines(all);
    // Group footers: count and sum of their own rows only.
    EXPECT_GE(LineOf(allLines, QStringLiteral("Total BIOCHEMISTRY 50 1275.00")), 0);
    EXPECT_GE(LineOf(allLines, QStringLiteral("Total HAEMATOLOGY 60 4830.00")), 0);
    EXPECT_GE(LineOf(allLines, QStringLiteral("Total SEROLOGY 10 1155.00")), 0);
    EXPECT_GE(LineOf(allLines, QStringLiteral("Grand total 7260")), 0);

    // A page that starts inside a group repeats the group's header, marked
    // as continued; a page that starts a new group shows its plain header.
    auto groupOf = [](int item) {
        // Follows the boundaries of GroupedRows: 50 and 110.
        return item <= 50    ? QStringLiteral("BIOCHEMISTRY")
               : item <= 110 ? QStringLiteral("HAEMATOLOGY")
                             : QStringLiteral("SEROLOGY");
    };
    auto items = [](const QStringList& lines) {
        QList<int> out;
        for (const QString& l : lines)
            if (l.startsWith(QLatin1String("Item ")))
                out << l.mid(5, 3).toInt();
        return out;
    };
    int continued = 0;
    for (int p = 1; p < pages.size(); ++p) {
        const QStringList lines = Lines(pages[p]);
        const QList<int> here = items(lines);
        const QList<int> before = items(Lines(pages[p - 1]));
        if (here.isEmpty() || before.isEmpty())
            continue; // a page of footers only
        const QString group = groupOf(here.first());
        const bool sameGroup = groupOf(before.last()) == group;
        // Index 0 is the page header "Grouped listing", so the group header is the second line. A
        // page continues the group when its first item is in the same group as the previous page's
        // last item.
        EXPECT_EQ(lines.value(1), QStringLiteral("Group: ") + group +
                                      (sameGroup ? QStringLiteral(" (continued)") : QString()))
            << "page " << p + 1;
        continued += sameGroup ? 1 : 0;
    }
    // At least one page break falls inside a group, so the continued case is exercised.
    EXPECT_GE(continued, 1);
}

// A group header that would be the last thing on a page moves to the next
// page with its first detail.
TEST(RendererLayout, GroupHeaderGoesWithItsFirstDetail)
{
    // 25 rows of group A and one of group B.
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < 25; ++i)
        rows.push_back({QStringLiteral("A"), QStringLiteral("a%1").arg(i)});
    rows.push_back({QStringLiteral("B"), QStringLiteral("b0")});
    const ReportData data({QStringLiteral("G"), QStringLiteral("Item")}, {}, rows);
    // Body 10..279 mm: group A ends at 268 mm, leaving 11 mm: enough for
    // B's 3 mm header, not for the header and a 10 mm detail.
    const QString body = QStringLiteral(R"RPT(
      <group by="G"><header height="3"><text x="0" y="0" w="50" h="3" size="7">Head {G}</text></header>
        <footer height="5"><text x="0" y="0" w="50" h="4">End {G}</text></footer></group>
      <detail height="10"><field x="5" y="0" w="50" h="5" name="Item"/></detail>
      <pageFooter height="8"><text x="0" y="2" w="50" h="5">Page {PageNumber()}</text></pageFooter>)RPT");
    const QStringList pages =
        RenderedPages(RenderReport(Tmpl(Page(QStringLiteral("size=\"A4\""), body)), data, {}));
    // The move of B's header adds no extra page: A and its footer fill page 1, and B goes to page
    // 2.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_GE(LineOf(Lines(pages[0]), QStringLiteral("End A")), 0);
    EXPECT_EQ(LineOf(Lines(pages[0]), QStringLiteral("Head B")), -1);
    // Page 2 opens with B's header directly followed by its detail, so the header did not stay
    // alone on page 1.
    EXPECT_EQ(Lines(pages[1]).value(0), QStringLiteral("Head B"));
    EXPECT_EQ(Lines(pages[1]).value(1), QStringLiteral("b0"));
}

// Several patients in one run: each starts on a new page with its own
// page numbering and its own header.
TEST(RendererLayout, GroupsRestartPageNumbersAndHeaders)
{
    // Asha 3 lines, Bimal 60, Chitra 2. resetPageNumber starts each patient on a new page and
    // restarts both PageNumber and PageCount for that patient.
    std::vector<std::vector<QVariant>> rows;
    auto add = [&](const QString& patient, int count) {
        for (int i = 1; i <= count; ++i)
            rows.push_back({patient, QStringLiteral("%1 line %2").arg(patient).arg(i)});
    };
    add(QStringLiteral("Asha"), 3);
    add(QStringLiteral("Bimal"), 60);
    add(QStringLiteral("Chitra"), 2);
    const ReportData data({QStringLiteral("Patient"), QStringLiteral("Line")}, {}, rows);
    // The group has no bands; the page header shows the patient of the page's rows.
    const QString body = QStringLiteral(R"RPT(
      <group by="Patient" resetPageNumber="true"/>
      <pageHeader height="10"><text x="0" y="0" w="100" h="6">Patient: {Patient}</text></pageHeader>
      <detail height="6"><field x="5" y="0" w="80" h="5" name="Line"/></detail>
      <pageFooter height="8"><text x="0" y="2" w="80" h="5">Page {PageNumber()} of {PageCount()}</text></pageFooter>)RPT");
    const QStringList pages =
        RenderedPages(RenderReport(Tmpl(Page(QStringLiteral("size=\"A5\""), body)), data, {}));
    QStringList seen;
    for (const QString& p : pages) {
        const QStringList lines = Lines(p);
        seen << lines.first() + QStringLiteral(" / ") + lines.last();
        // every detail line on the page belongs to the page header's patient
        const QString patient = lines.first().mid(9);
        // The first and last lines are the page header and footer; every line between is a detail
        // of that patient.
        for (int i = 1; i < lines.size() - 1; ++i)
            EXPECT_TRUE(lines[i].startsWith(patient)) << lines[i].toStdString();
    }
    ASSERT_GE(pages.size(), 4);
    EXPECT_EQ(seen.first(), QStringLiteral("Patient: Asha / Page 1 of 1"));
    EXPECT_EQ(seen.last(), QStringLiteral("Patient: Chitra / Page 1 of 1"));
    // Asha and Chitra fit on one page each, so all other pages belong to Bimal, whose 60 lines of
    // 6 mm need more than one A5 page.
    const int bimalPages = pages.size() - 2;
    for (int i = 1; i <= bimalPages; ++i)
        EXPECT_EQ(seen[i], QStringLiteral("Patient: Bimal / Page %1 of %2").arg(i).arg(bimalPages));
}

// A growing field pushes what is below it down; a band taller than a page
// is cut between lines, and nothing is lost.
TEST(RendererLayout, GrowingTextPushesDownAndLongTextRunsOnAcrossPages)
{
    QStringList words;
    // "w001" to "w900": each word is four characters, which the search below relies on.
    for (int i = 1; i <= 900; ++i)
        words << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
    const QString shortNote =
        QStringLiteral("The sample was haemolysed and a repeat sample is advised for potassium");
    const ReportData data({QStringLiteral("Id"), QStringLiteral("Note")}, {},
                          {{1, shortNote}, {2, words.join(QLatin1Char(' '))}});
    const QString body = QStringLiteral(R"RPT(
      <detail height="12">
        <field x="0" y="0" w="35" h="5" name="Note" canGrow="true"/>
        <text x="0" y="6" w="50" h="5">END-{Id}</text>
      </detail>
      <pageFooter height="8"><text x="0" y="2" w="80" h="5">Page {PageNumber()} of {PageCount()}</text></pageFooter>)RPT");
    // The second note is taller than a page and must be split between lines.
    const QStringList pages =
        RenderedPages(RenderReport(Tmpl(Page(QStringLiteral("size=\"A5\""), body)), data, {}));
    ASSERT_GE(pages.size(), 3);
    const QStringList first = Lines(pages[0]);
    const int potassium = LineOf(first, QStringLiteral("potassium"));
    ASSERT_GE(potassium, 1) << "the short note did not wrap";
    // The 35 mm field wrapped, and "END-1" follows its last line directly: the grown field pushed
    // the text below it down.
    EXPECT_EQ(LineOf(first, QStringLiteral("END-1")), potassium + 1);

    QString all;
    for (const QString& p : pages)
        all += p.section(QStringLiteral("Page "), 0, 0) + QLatin1Char(' ');
    QStringList found;
    for (const QString& token :
         all.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (token.size() == 4 && token.startsWith(QLatin1Char('w')))
            found << token;
    // All 900 words, each once and in order, across the split pages.
    EXPECT_EQ(found, words);
    EXPECT_GE(LineOf(Lines(pages.last()), QStringLiteral("END-2")), 0);
}

TEST(RendererLayout, SuppressionOfElementsAndBands)
{
    const ReportData data(
        {QStringLiteral("Item"), QStringLiteral("Value"), QStringLiteral("Remark")}, {},
        {{QStringLiteral("Hb"), QStringLiteral("*9.1"), QString()},
         {QStringLiteral("(Comment)"), QString(), QStringLiteral("Fasting sample")},
         {QStringLiteral("TLC"), QStringLiteral("7000"), QVariant()}});
    // Trace: Hb prints "Hb 9.1 outside range", with the '*' stripped; its blank Remark drops the
    // second band even though "Note:" is fixed text. The "(Comment)" row suppresses the first band
    // and prints "Note: Fasting sample". TLC prints "TLC 7000" with no mark, and its null Remark
    // drops the note band.
    const QString body = QStringLiteral(R"RPT(
      <detail height="6" suppress="Item = '(Comment)'">
        <field x="0" y="0" w="40" h="5" name="Item"/>
        <field x="50" y="0" w="30" h="5" expr="IIf(StartsWith(Value, '*'), Mid(Value, 2), Value)" bold="=StartsWith(Value, '*')"/>
        <text x="90" y="0" w="30" h="5" suppress="not StartsWith(Value, '*')">outside range</text>
      </detail>
      <detail height="6" suppressIfBlank="true">
        <text x="0" y="0" w="20" h="5">Note:</text>
        <field x="20" y="0" w="80" h="5" name="Remark"/>
      </detail>)RPT");
    const QStringList lines =
        Lines(RenderedPages(RenderReport(Tmpl(Page(QStringLiteral("size=\"A5\""), body)), data, {}))
                  .join(QLatin1Char('\n')));
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Hb 9.1 outside range"),
                           QStringLiteral("Note: Fasting sample"), QStringLiteral("TLC 7000")}));
}

// Sub-reports print the rows linked to their parent row; pictures come
// from a file next to the template and from a picture field.
TEST(RendererLayout, SubreportAndPictures)
{
    QTemporaryDir dir;
    // The logo is written into the folder where the template will be written, and the template
    // names it by a bare file name.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(QColor(20, 80, 160));
    ASSERT_TRUE(logo.save(dir.filePath(QStringLiteral("logo.png"))));
    QImage photo(40, 40, QImage::Format_RGB32);
    photo.fill(Qt::red);
    QByteArray photoBytes;
    // The photo goes into the field as PNG bytes.
    QBuffer buffer(&photoBytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");

    const ReportData parents(
        {QStringLiteral("BookingID"), QStringLiteral("Patient"), QStringLiteral("Photo")}, {},
        {{1, QStringLiteral("Patient One"), photoBytes},
         {2, QStringLiteral("Patient Two"), QVariant()}});
    ReportInputs inputs;
    // Registered as "tests" while the template names the sub-report "Tests"; the expected output
    // shows the two are matched. The Caption value given here replaces the formula's default
    // "Tests".
    inputs.subreports.insert(
        QStringLiteral("tests"),
        SubreportInput{ReportData({QStringLiteral("BookingID"), QStringLiteral("TestName")}, {},
                                  {{1, QStringLiteral("Lipid Profile")},
                                   {2, QStringLiteral("Urine Routine")},
                                   {1, QStringLiteral("Blood Sugar")}}),
                       {{QStringLiteral("Caption"), QStringLiteral("Tests booked")}}});
    const QString xml = Page(QStringLiteral("size=\"A4\""), QStringLiteral(R"RPT(
      <pageHeader height="20"><picture x="0" y="0" w="40" h="18" file="logo.png"/>
        <text x="50" y="5" w="100" h="6">City Laboratory</text></pageHeader>
      <detail height="25">
        <field x="0" y="0" w="60" h="5" name="Patient"/>
        <picture x="150" y="0" w="20" h="20" name="Photo"/>
        <subreport x="10" y="6" w="120" name="Tests" link="BookingID">
          <report>
            <formula name="Caption" default="Tests"/>
            <reportHeader height="5"><text x="0" y="0" w="80" h="5">{@Caption}: {PlainText('x')}</text></reportHeader>
            <detail height="5"><text x="5" y="0" w="80" h="5">- {TestName}</text></detail>
          </report>
        </subreport>
      </detail>)RPT"));
    // Written to a file so that ReadTemplateFile can find logo.png beside it.
    const QString path = dir.filePath(QStringLiteral("Visit.rpt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml.toUtf8());
    f.close();

    const RenderedReport report = RenderReport(ReadTemplateFile(path), parents, inputs);
    const QString pdf = dir.filePath(QStringLiteral("visit.pdf"));
    WritePdf(report, pdf);
    const QStringList lines = Lines(PdfPages(pdf).join(QLatin1Char('\n')));
    // The link on BookingID picks the sub-report rows of each parent in their data order: patient
    // one gets Lipid Profile then Blood Sugar, patient two Urine Routine.
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("City Laboratory"), QStringLiteral("Patient One"),
                           QStringLiteral("Tests booked: x"), QStringLiteral("- Lipid Profile"),
                           QStringLiteral("- Blood Sugar"), QStringLiteral("Patient Two"),
                           QStringLiteral("Tests booked: x"), QStringLiteral("- Urine Routine")}));
    // the logo once, the photo of patient one; none for patient two
    EXPECT_EQ(PdfImagesPerPage(pdf).value(1), 2);
}

TEST(RendererLayout, RichTextBlockFromMemoField)
{
    // The second row's RefValue is null, so its rich-text band, marked suppressIfBlank, does not
    // print.
    const ReportData data(
        {QStringLiteral("Test"), QStringLiteral("RefValue")}, {},
        {{QStringLiteral("Haemogram"),
          QStringLiteral("{\\rtf1\\ansi Haemoglobin is within normal limits for age.\\par}")},
         {QStringLiteral("Lipids"), QVariant()}});
    const QString body = QStringLiteral(R"RPT(
      <detail height="6"><field x="0" y="0" w="40" h="5" name="Test"/></detail>
      <detail height="5" suppressIfBlank="true"><richtext x="5" y="0" w="120" h="5" name="RefValue" canGrow="true"/></detail>)RPT");
    const QStringList lines =
        Lines(RenderedPages(RenderReport(Tmpl(Page(QStringLiteral("size=\"A5\""), body)), data, {}))
                  .join(QLatin1Char('\n')));
    // Three lines: the rich text took one line, and the null memo added none.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Haemogram"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("within normal limits for age")))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Lipids"));
}

// New pages asked for by a group and by a band, without a blank page at
// the end when the last band asks for one.
TEST(RendererLayout, NewPageBeforeAndAfter)
{
    const ReportData data({QStringLiteral("Test"), QStringLiteral("Own")}, {},
                          {{QStringLiteral("CBC"), QStringLiteral("No")},
                           {QStringLiteral("ESR"), QStringLiteral("No")},
                           {QStringLiteral("Biopsy"), QStringLiteral("Yes")},
                           {QStringLiteral("Urine"), QStringLiteral("No")},
                           {QStringLiteral("Culture"), QStringLiteral("Last")}});
    // Trace: Biopsy's Own = 'Yes' starts a new page before its group, and its detail's
    // newPageAfter sends Urine to a third page. Culture ("Last") is the final band, so its new
    // page is not opened and no blank fourth page appears.
    const QString body = QStringLiteral(R"RPT(
      <group by="Test" newPageBefore="Own = 'Yes'"/>
      <detail height="6" newPageAfter="Own = 'Yes' or Own = 'Last'"><field x="0" y="0" w="40" h="5" name="Test"/></detail>)RPT");
    const QStringList pages =
        RenderedPages(RenderReport(Tmpl(Page(QStringLiteral("size=\"A5\""), body)), data, {}));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(Lines(pages[0]), (QStringList{QStringLiteral("CBC"), QStringLiteral("ESR")}));
    EXPECT_EQ(Lines(pages[1]), QStringList{QStringLiteral("Biopsy")});
    EXPECT_EQ(Lines(pages[2]), (QStringList{QStringLiteral("Urine"), QStringLiteral("Culture")}));
}

// Font, size and colour worked out per row (the designed report takes them
// from the layout settings); a blank font, an unusable size and an unknown
// colour name keep the element's own.
TEST(RendererLayout, ComputedFontSizeAndLayoutColour)
{
    // Row A: serif font, 12 points, LayoutColour("crPurpule") gives (64, 0, 64). Row B: blank font
    // and size keep DejaVu Sans at 9, and "crPink" is not recognised, so the colour stays black.
    // Row C: 250 is not a usable size and stays 9; "Green" gives (0, 255, 0).
    const ReportData data(
        {QStringLiteral("Item"), QStringLiteral("Fn"), QStringLiteral("Fs"), QStringLiteral("Fc")},
        {},
        {{QStringLiteral("A"), QStringLiteral("DejaVu Serif"), QStringLiteral("12"),
          QStringLiteral("crPurpule")},
         {QStringLiteral("B"), QString(), QString(), QStringLiteral("crPink")},
         {QStringLiteral("C"), QStringLiteral("DejaVu Serif"), QStringLiteral("250"),
          QStringLiteral("Green")}});
    const QString body = QStringLiteral(R"RPT(
      <detail height="8">
        <field x="0" y="0" w="60" h="7" name="Item" font="=Fn" size="=Fs" color="=LayoutColour(Fc)"/>
      </detail>)RPT");
    const RenderedReport out =
        RenderReport(Tmpl(Page(QStringLiteral("size=\"A5\""), body)), data, {});
    ASSERT_EQ(out.PageCount(), 1);
    std::vector<const DrawItem*> texts;
    for (const DrawItem& item : out.pages[0].items)
        if (item.kind == DrawItem::Kind::Text)
            texts.push_back(&item);
    ASSERT_EQ(texts.size(), 3u);
    struct Want
    {
        const char* family;
        double points;
        QColor colour;
    } want[] = {{"DejaVu Serif", 12, QColor(64, 0, 64)},
                {"DejaVu Sans", 9, QColor(Qt::black)},
                {"DejaVu Serif", 9, QColor(0, 255, 0)}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i]->font.family(), QLatin1String(want[i].family)) << i;
        // Sizes are compared in dots, within one dot of the points converted.
        EXPECT_NEAR(texts[i]->font.pixelSize(), PointsToDots(want[i].points), 1.0) << i;
        EXPECT_EQ(texts[i]->color, want[i].colour) << i;
    }
    // A style cannot take a computed value; reading such a template raises ReportError.
    EXPECT_THROW(
        Tmpl(QStringLiteral("<report name=\"T\"><style name=\"s\" size=\"=Fs\"/></report>")),
        ReportError);
}

// A page footer band switched off keeps no room: the footers that print
// end at the bottom margin and the body may use the rest of the page.
TEST(RendererLayout, SuppressedPageFooterKeepsNoRoom)
{
    // Every row has Sign = 'False', so the 60 mm signature footer is switched off on every page.
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= 28; ++i)
        rows.push_back({QStringLiteral("Line %1").arg(i), QStringLiteral("False")});
    const ReportData data({QStringLiteral("Item"), QStringLiteral("Sign")}, {}, rows);
    const QString body = QStringLiteral(R"RPT(
      <detail height="6"><field x="0" y="0" w="60" h="5" name="Item"/></detail>
      <pageFooter height="60" suppress="Sign = 'False'"><text x="0" y="0" w="60" h="5">Signature</text></pageFooter>
      <pageFooter height="6"><text x="0" y="0" w="60" h="5">Foot</text></pageFooter>)RPT");
    // A5: 210 mm high, 10 mm margins: 190 mm of which 6 go to the footer.
    const RenderedReport out =
        RenderReport(Tmpl(Page(QStringLiteral("size=\"A5\""), body)), data, {});
    // 28 × 6 = 168 mm of rows fits into 190 − 6 = 184 mm of body.
    EXPECT_EQ(out.PageCount(), 1) << "28 lines of 6 mm fit above a 6 mm footer";
    const DrawItem* foot = nullptr;
    for (const DrawItem& item : out.pages[0].items)
        if (item.kind == DrawItem::Kind::Text && item.lines.front().text == QLatin1String("Foot"))
            foot = &item;
    ASSERT_NE(foot, nullptr);
    // The remaining footer sits at the bottom margin: 210 − 10 − 6 = 194 mm from the top.
    EXPECT_NEAR(DotsToMm(foot->rect.top()), 210 - 10 - 6, 0.1);
}

// A group kept together moves to the next page whole when the rest of the
// page cannot hold it but a fresh page can; otherwise pages fill as usual.
// Each page is told by its first two lines.
TEST(RendererLayout, GroupKeptTogether)
{
    struct Run
    {
        const char* dept;
        const char* test;
        int lines;
    };
    struct Case
    {
        const char* name;
        // An empty text writes no keepTogether attribute, which tests the default.
        const char* keep; // the attribute's text; empty: not written
        std::vector<Run> runs;
        QStringList pageStarts;
    };
    // A5 with 10 mm margins and a 5 mm page footer: 185 mm of body, room
    // for 18 bands of 10 mm. A test run is its header, lines and footer.
    const Case cases[] = {
        {"fits on the rest of the page",
         "true",
         {{"X", "A", 3}, {"X", "B", 4}},
         {QStringLiteral("Dept X / Test A")}},
        {"moves whole to a fresh page",
         "true",
         {{"X", "A", 10}, {"X", "B", 6}},
         {QStringLiteral("Dept X / Test A"), QStringLiteral("Dept X (continued) / Test B")}},
        {"outer header moves with its first test",
         "true",
         {{"X", "A", 12}, {"Y", "B", 3}},
         {QStringLiteral("Dept X / Test A"), QStringLiteral("Dept Y / Test B")}},
        {"taller than a page is cut",
         "true",
         {{"X", "A", 10}, {"X", "B", 20}},
         {QStringLiteral("Dept X / Test A"), QStringLiteral("Dept X (continued) / b5")}},
        {"at the top of a page stays",
         "true",
         {{"X", "A", 20}},
         {QStringLiteral("Dept X / Test A"), QStringLiteral("Dept X (continued) / a17")}},
        {"default cuts between lines",
         "",
         {{"X", "A", 10}, {"X", "B", 6}},
         {QStringLiteral("Dept X / Test A"), QStringLiteral("Dept X (continued) / b5")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<QVariant>> rows;
        for (const Run& r : c.runs)
            for (int i = 1; i <= r.lines; ++i)
                rows.push_back({QString::fromLatin1(r.dept), QString::fromLatin1(r.test),
                                QString::fromLatin1(r.test).toLower() + QString::number(i)});
        const ReportData data(
            {QStringLiteral("Dept"), QStringLiteral("Test"), QStringLiteral("Item")}, {}, rows);
        // The attribute is placed after by="Test" through %1.
        const QString keep =
            *c.keep ? QStringLiteral(" keepTogether=\"%1\"").arg(c.keep) : QString();
        const QString body = QStringLiteral(R"RPT(
          <group by="Dept" repeatHeader="true"><header height="10">
            <text x="0" y="0" w="80" h="5">Dept {Dept}{IIf(Continued(), ' (continued)', '')}</text></header></group>
          <group by="Test"%1><header height="10"><text x="0" y="0" w="80" h="5">Test {Test}</text></header>
            <footer height="10"><text x="0" y="0" w="80" h="5">End {Test}</text></footer></group>
          <detail height="10"><field x="5" y="0" w="50" h="5" name="Item"/></detail>
          <pageFooter height="5"><text x="0" y="0" w="50" h="4">Foot</text></pageFooter>)RPT")
                                 .arg(keep);
        const QStringList pages =
            RenderedPages(RenderReport(Tmpl(Page(QStringLiteral("size=\"A5\""), body)), data, {}));
        QStringList starts;
        for (const QString& p : pages) {
            const QStringList lines = Lines(p);
            // value() gives an empty text for a page with only one line instead of failing.
            starts << lines.value(0) + QStringLiteral(" / ") + lines.value(1);
        }
        EXPECT_EQ(starts, c.pageStarts);
    }
}

// A text never runs out of its box into the next one: a line that may not
// wrap is cut with "…" to the box, a fixed box that cannot hold all lines
// ends its last line with "…", and with a smallest size a long text is set
// smaller first and only cut below it.
TEST(RendererLayout, TextStaysInsideItsBox)
{
    const QString sixty =
        QStringLiteral("Mr. Venkata Lakshmi Narasimha Subrahmanya Sastry Chakravarthi");
    // Three copies, each followed by a space, for a text far too long for two lines.
    const QString twoHundred = QString(sixty + QLatin1Char(' ')).repeated(3);
    struct Case
    {
        const char* name;
        QString attributes;
        QString text;
        bool whole;    // every word shows
        bool smaller;  // set below the style's 9 points
        bool ellipsis; // the shown text ends in "…"
    };
    const Case cases[] = {
        {"short text unchanged", QStringLiteral("wrap=\"false\""), QStringLiteral("Mr. Ram"), true,
         false, false},
        {"no wrap: cut to the box", QStringLiteral("wrap=\"false\""), sixty, false, false, true},
        {"no wrap, growing: still cut to the box width",
         QStringLiteral("wrap=\"false\" canGrow=\"true\""), sixty, false, false, true},
        {"one line of room: the rest is left out with a mark", QString(), sixty, false, false,
         true},
        {"two lines of room hold it", QStringLiteral("h2=\"1\""), sixty, true, false, false},
        {"too long for two lines: set smaller", QStringLiteral("h2=\"1\" minSize=\"6\""),
         sixty + QLatin1Char(' ') + sixty, true, true, false},
        {"too long even at the smallest size: smaller, then cut",
         QStringLiteral("h2=\"1\" minSize=\"7\""), twoHundred, false, true, true},
        {"no wrap with a smallest size: smaller until it fits one line",
         QStringLiteral("wrap=\"false\" minSize=\"5\""), sixty, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString attributes = c.attributes;
        // h2="1" is not a template attribute; it is taken out and turns into an 8 mm box height
        // instead of 4.5 mm.
        const bool twoLines = attributes.contains(QLatin1String("h2=\"1\""));
        attributes.remove(QStringLiteral("h2=\"1\""));
        // The RegNo field starts 1 mm right of the 60 mm name box, so text running out of that box
        // would cover it.
        const QString body =
            QStringLiteral("<detail height=\"10\">"
                           "<field x=\"0\" y=\"0\" w=\"60\" h=\"%1\" name=\"Name\" %2/>"
                           "<field x=\"61\" y=\"0\" w=\"30\" h=\"4.5\" name=\"RegNo\"/></detail>")
                .arg(twoLines ? QStringLiteral("8") : QStringLiteral("4.5"), attributes);
        const ReportData data({QStringLiteral("Name"), QStringLiteral("RegNo")}, {},
                              {{c.text, QStringLiteral("REG-77")}});
        const RenderedReport out =
            RenderReport(Tmpl(Page(QStringLiteral("size=\"A5\""), body)), data, {});
        ASSERT_EQ(out.PageCount(), 1);
        const DrawItem* name = nullptr;
        for (const DrawItem& item : out.pages[0].items)
            if (item.kind == DrawItem::Kind::Text && item.fullText == c.text)
                name = &item;
        ASSERT_TRUE(name);
        const QFontMetricsF fm(name->font);
        QStringList shown;
        for (const TextLine& l : name->lines) {
            // Each shown line ends inside the 60 mm box, allowing one dot for rounding.
            EXPECT_LE(l.origin.x() + fm.horizontalAdvance(l.text), MmToDots(60) + 1)
                << l.text.toStdString();
            shown << l.text;
        }
        // The lines, at this font's line spacing, fit the box height.
        EXPECT_LE(name->lines.size() * fm.lineSpacing(), MmToDots(twoLines ? 8 : 4.5) + 1);
        const QString joined = shown.join(QLatin1Char(' '));
        // simplified() ignores where lines were broken, so "whole" means every word shows in
        // order.
        EXPECT_EQ(joined.simplified() == c.text.simplified(), c.whole) << joined.toStdString();
        EXPECT_EQ(joined.endsWith(QChar(0x2026)), c.ellipsis) << joined.toStdString();
        // "Smaller" means a pixel size below the style's 9 points.
        EXPECT_EQ(name->font.pixelSize() < qRound(PointsToDots(9)), c.smaller);
        // The neighbour reads back whole, not run over.
        EXPECT_TRUE(RenderedPages(out).join(QString()).contains(QLatin1String("REG-77")));
    }
}

// Names in the scripts of India print with their joined letters and read
// back from the PDF as typed, though the template's font has none of them.
TEST(RendererLayout, IndianScriptsPrintAndReadBack)
{
    const QStringList names = {
        QString::fromUtf8("राम प्रसाद"),            // Devanagari
        QString::fromUtf8("শ্রী অমিত"),             // Bengali
        QString::fromUtf8("ਗੁਰਪ੍ਰੀਤ ਸਿੰਘ"),           // Gurmukhi
        QString::fromUtf8("ક્રિષ્ના પટેલ"),           // Gujarati
        QString::fromUtf8("ஸ்ரீ கிருஷ்ணன்"),           // Tamil
        QString::fromUtf8("శ్రీనివాస్"),                // Telugu
        QString::fromUtf8("ಕೃಷ್ಣ ಪ್ರಸಾದ್"),           // Kannada
        QString::fromUtf8("ശ്രീകുമാർ"),              // Malayalam
        QString::fromUtf8("Mr. राम प्रसाद Sharma"), // mixed with Latin letters
    };
    std::vector<std::vector<QVariant>> rows;
    for (const QString& n : names)
        rows.push_back({n});
    // Only the first record is bold, so both the bold and the regular faces must print the
    // scripts.
    const QString body = QStringLiteral(
        "<detail height=\"7\"><field x=\"0\" y=\"0\" w=\"120\" h=\"6\" name=\"Patient\" "
        "bold=\"=RecordNumber() = 1\" size=\"12\"/></detail>");
    const RenderedReport out = RenderReport(Tmpl(Page(QStringLiteral("size=\"A5\""), body)),
                                            ReportData({QStringLiteral("Patient")}, {}, rows), {});
    const QStringList lines = Lines(RenderedPages(out).join(QLatin1Char('\n')));
    ASSERT_EQ(lines.size(), names.size()) << lines.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(lines[i], names[i]);

    // The letters come from a face that has them, not as empty boxes.
    const QFont font = DotsFont(QStringLiteral("DejaVu Sans"), 12, false, false, false);
    // Looks up the face that font fallback from DejaVu Sans supplies for the Devanagari writing
    // system; its family must be a Devanagari face, not the template's own font.
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Devanagari);
    EXPECT_TRUE(raw.familyName().startsWith(QLatin1String("Noto Sans Devanagari")))
        << raw.familyName().toStdString();
}
