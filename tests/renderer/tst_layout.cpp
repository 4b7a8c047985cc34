// Laying reports out into pages, read back from the PDF with pdftotext:
// order, groups, totals, page breaks, repeated group headers, page n of m,
// growing and splitting bands, sub-reports, pictures and rich text.
#include "RendererFixture.h"
#include "ReportEngine.h"
#include "ReportPainter.h"
#include "TemplateReader.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::report;
using namespace zemlo::test;

namespace {

std::shared_ptr<const ReportTemplate> Tmpl(const QString& xml, const QString& file = QStringLiteral("Test.rpt"))
{
    return ReadTemplateText(xml.toUtf8(), file);
}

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
    return ReportData({QStringLiteral("GroupName"), QStringLiteral("Item"), QStringLiteral("Amount")}, {}, rows);
}

const char* kGrouped = R"(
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
)";

} // namespace

TEST(RendererLayout, GroupedReportKeepsOrderTotalsAndPageNumbers)
{
    const RenderedReport report =
        RenderReport(Tmpl(Page(QStringLiteral("size=\"A4\""), QLatin1String(kGrouped))), GroupedRows(), {});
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
            const int n = line.mid(5, 3).toInt();
            EXPECT_EQ(n, expected);
            // running total of 1..n
            EXPECT_TRUE(line.endsWith(QString::number(n * (n + 1) / 2))) << line.toStdString();
            ++expected;
        }
    }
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
        return item <= 50 ? QStringLiteral("BIOCHEMISTRY") : item <= 110 ? QStringLiteral("HAEMATOLOGY") : QStringLiteral("SEROLOGY");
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
        EXPECT_EQ(lines.value(1), QStringLiteral("Group: ") + group + (sameGroup ? QStringLiteral(" (continued)") : QString()))
            << "page " << p + 1;
        continued += sameGroup ? 1 : 0;
    }
    EXPECT_GE(continued, 1);
}
