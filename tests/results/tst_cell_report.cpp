// The histogram report shipped in Report/ ("TestResultWithGraph" with its
// sub-reports TestresultSub and TestResultGraph) over a visit whose blood
// count came from the cell counter, on each engine: the haemogram's lines
// and the three stored pictures, the other groups only in the joint form.
#include "CellHistogram.h"
#include "NewLab.h"
#include "RendererFixture.h"
#include "ReportRenderer.h"
#include "ResultPrinting.h"
#include "ResultsFixture.h"
#include "VisitResults.h"

using namespace zemlo;
using namespace zemlo::results;
using namespace zemlo::test;

namespace {

class HistogramReport : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        // MakeResultsLab fills the lab; the two groups added here let the haemogram be split from
        // the rest of the visit.
        MakeResultsLab(db());
        db().Execute(QStringLiteral("INSERT INTO TestGroup (GroupID, GroupName, GroupSNo) VALUES "
                                    "(7, 'Haemogram', 1), (8, 'CLINICAL PATHOLOGY', 2)"));
        // Test 10 alone goes to the Haemogram group and every other test to CLINICAL PATHOLOGY, so
        // the single form shows only test 10's lines while the joint form shows group 8 as well.
        db().Execute(QStringLiteral("UPDATE Test SET GroupID = 7 WHERE TestID = 10"));
        db().Execute(QStringLiteral("UPDATE Test SET GroupID = 8 WHERE TestID <> 10"));
        // The main template draws on the other two as sub-reports, so all three must be in the
        // renderer's home for it to render.
        for (const char* name : {"TestResultWithGraph", "TestresultSub", "TestResultGraph"})
            m_home.AddShippedTemplate(QLatin1String(name));

        // A C19 reading handed to the visit and saved with its results.
        QString message(2466, u'0');
        // As the expected page bears out, "0065" here reads as TLC 6500 and "135" at 63 as
        // Haemoglobin 13.5.
        message.replace(35, 4, QStringLiteral("0065"));
        message.replace(63, 3, QStringLiteral("135"));
        message.replace(121, 12, QStringLiteral("040080120200"));
        // Three curves of 256 three-digit heights fill the 768-character blocks at 161, 929 and
        // 1697, the last ending at 2465 inside the 2466 characters. The first rises and falls (i=0
        // gives 000, i=127 gives 254, i=128 gives 256, i=255 gives 002), the second is half of it,
        // and the third is i*4 up to i=59 (236) and zero after, so the three pictures differ.
        for (int i = 0; i < 256; ++i) {
            const int h = i < 128 ? i * 2 : (256 - i) * 2;
            message.replace(161 + 3 * i, 3, QStringLiteral("%1").arg(h, 3, 10, QLatin1Char('0')));
            message.replace(929 + 3 * i, 3,
                            QStringLiteral("%1").arg(h / 2, 3, 10, QLatin1Char('0')));
            message.replace(1697 + 3 * i, 3,
                            QStringLiteral("%1").arg(i < 60 ? i * 4 : 0, 3, 10, QLatin1Char('0')));
        }
        const CellReading reading =
            ReadCellMessage(*CellLayouts::Shipped().Model(QStringLiteral("C19")), message, true);
        // Booking 1 as result entry loads it: lines[0] and lines[1] are the haemogram's
        // Haemoglobin and TLC, and lines[3] is a group 8 line, shown in the joint form as "Sugar
        // Traces".
        std::optional<VisitResults> v = PatientResults::Load(db(), session().Settings, 1);
        ASSERT_TRUE(v);
        v->lines[0].value = reading.message.Value(QStringLiteral("HGB"));
        v->lines[1].value = reading.message.Value(QStringLiteral("WBC"));
        v->lines[3].value = QStringLiteral("Traces");
        // The decoded curves are stored with the visit's save, so the report reads its pictures
        // back from the database.
        v->histograms = reading.pictures;
        ASSERT_TRUE(PatientResults::Save(db(), prompter(), session(), *v).saved);
    }
    QStringList Pages(bool joint)
    {
        report::ReportRenderer renderer(db(), m_home.paths());
        return RenderedPages(renderer.Render(QStringLiteral("TestResultWithGraph"),
                                             ResultPrinting::HistogramReportQuery(1, joint),
                                             m_home.paths().ReportFolder));
    }
    // Counts only images of exactly kHistogramSize, so pictures of any other size on the page are
    // left out; each bool adds 0 or 1.
    int Pictures(bool joint)
    {
        report::ReportRenderer renderer(db(), m_home.paths());
        const report::RenderedReport r = renderer.Render(
            QStringLiteral("TestResultWithGraph"), ResultPrinting::HistogramReportQuery(1, joint),
            m_home.paths().ReportFolder);
        int images = 0;
        for (const report::RenderedPage& page : r.pages)
            for (const report::DrawItem& item : page.items)
                images += item.kind == report::DrawItem::Kind::Image && item.image &&
                          item.image->size() == kHistogramSize;
        return images;
    }

    RendererHome m_home;
};

TEST_P(HistogramReport, PrintsTheHaemogramAndItsThreePictures)
{
    const QStringList pages = Pages(false);
    ASSERT_EQ(pages.size(), 1);
    const QString page = pages[0].simplified();
    for (const char* text : {"HAEMATOLOGY REPORT", "HAEMOGRAM", "Haemoglobin 13.5", "TLC 6500",
                             "[ WBC ]", "[ RBC ]", "[ PLT ]", "RAM"})
        EXPECT_TRUE(page.contains(QLatin1String(text))) << text << "\n" << page.toStdString();
    // "Traces" is on a group 8 line, which the single form leaves out.
    EXPECT_FALSE(page.contains(QLatin1String("Traces")));
    EXPECT_EQ(Pictures(false), 3);

    // The joint form is the whole report: every group's lines.
    const QString joint = Pages(true).join(QLatin1Char('\n')).simplified();
    EXPECT_TRUE(joint.contains(QLatin1String("Sugar Traces"))) << joint.toStdString();
    EXPECT_TRUE(joint.contains(QLatin1String("CLINICAL PATHOLOGY")));
}

ZEMLO_LAB_TEST(HistogramReport);

} // namespace
