/*
 * Builds a visit's laboratory report with its pictures from a layout held in the program. The
 * layout is parsed once, and the visit's rows are read from rpttestresult. Up to kPictureSlots
 * stored pictures are written as files into a temporary folder. The folder path and an
 * ExtraPictures flag go to the layout as formulas, which decide where the pictures appear.
 * ShowTestResultWithPictures wraps the rendering, sends the result to the viewer or the printer,
 * and turns report and database errors into a shown message and false.
 */
#include "TestResultPictures.h"

#include "LayoutEngine.h"
#include "Prompter.h"
#include "ReportData.h"
#include "ReportDisplay.h"
#include "ReportError.h"
#include "TemplateReader.h"

#include "VisitPictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zemlo::reporting {

namespace {

// Sections in order: report header, page headers (the patient again on
// every page after the first), the visit's header (the patient, age and
// sex, and the first picture), the group and test headers, the result line,
// the test's foot note, the test's footer, the visit's footer (the three
// pictures), the page footer.
const char kLayout[] = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report name="TestResultPictures" title="Laboratory Report" version="1">
  <page size="A4" orientation="portrait" margins="10 12 10 12"/>
  <style name="default" font="DejaVu Sans" size="9"/>
  <style name="label" size="8.5" color="#444444"/>
  <formula name="ImagesFolder" default=""/>
  <formula name="ExtraPictures" default="False"/>
  <formula name="AgeSex" expr="Trim(IIf(Val(AgeYear) &gt; 0, AgeYear &amp; ' Yrs ', '') &amp; IIf(Val(AgeMonth) &gt; 0, AgeMonth &amp; ' Mths ', '') &amp; IIf(Val(AgeDay) &gt; 0, AgeDay &amp; ' Days', '')) &amp; ' / ' &amp; IIf(StartsWith(Sex, 'F'), 'Female', IIf(StartsWith(Sex, 'M'), 'Male', Sex))"/>
  <reportHeader height="9">
    <field x="0" y="0" w="186" h="7" name="CentreName" size="15" bold="true" align="center" color="#1F3A68"/>
  </reportHeader>
  <pageHeader height="8">
    <text x="0" y="1" w="186" h="5" size="10.5" bold="true" align="center">LABORATORY REPORT</text>
    <line x1="0" y1="7" x2="186" y2="7" width="0.4" color="#1F3A68"/>
  </pageHeader>
  <!-- the patient on every page after the first -->
  <pageHeader height="6.5" suppress="PageNumber() = 1">
    <field x="0" y="1" w="112" h="4.5" bold="true" wrap="false" minSize="6.5"
           expr="Trim(Prefix &amp; ' ' &amp; Patient)"/>
    <field x="114" y="1" w="40" h="4.5" wrap="false" expr="@AgeSex"/>
    <field x="154" y="1" w="32" h="4.5" wrap="false" align="right" expr="'Reg. No ' &amp; RegNo"/>
    <line x1="0" y1="6" x2="186" y2="6" width="0.2" color="#888888"/>
  </pageHeader>
  <group name="Visit" by="BookingID">
    <header height="31">
      <text x="0" y="1" w="24" h="4.5" style="label">Patient</text>
      <field x="24" y="1" w="110" h="8" bold="true" minSize="7" expr="Trim(Prefix &amp; ' ' &amp; Patient)"/>
      <text x="0" y="9.5" w="24" h="4.5" style="label">Age / Sex</text>
      <field x="24" y="9.5" w="110" h="4.5" wrap="false" expr="@AgeSex"/>
      <text x="0" y="14.5" w="24" h="4.5" style="label">Referred by</text>
      <field x="24" y="14.5" w="110" h="4.5" wrap="false" name="Doctor"/>
      <text x="0" y="19.5" w="24" h="4.5" style="label">Sample</text>
      <field x="24" y="19.5" w="110" h="4.5" wrap="false" name="Sample"/>
      <text x="0" y="24.5" w="24" h="4.5" style="label">Reg. No</text>
      <field x="24" y="24.5" w="40" h="4.5" wrap="false" name="RegNo"/>
      <text x="66" y="24.5" w="14" h="4.5" style="label">Date</text>
      <field x="80" y="24.5" w="34" h="4.5" name="Dated" format="dd/MMM/yyyy"/>
      <picture x="136" y="0" w="50" h="30" fit="contain" suppress="@ExtraPictures = 'True'"
               path="@ImagesFolder &amp; '/' &amp; BookingID &amp; '_1.jpg'"/>
    </header>
    <footer height="56" suppress="@ExtraPictures &lt;&gt; 'True'">
      <picture x="0" y="3" w="60" h="50" fit="contain" path="@ImagesFolder &amp; '/' &amp; BookingID &amp; '_1.jpg'"/>
      <picture x="63" y="3" w="60" h="50" fit="contain" path="@ImagesFolder &amp; '/' &amp; BookingID &amp; '_2.jpg'"/>
      <picture x="126" y="3" w="60" h="50" fit="contain" path="@ImagesFolder &amp; '/' &amp; BookingID &amp; '_3.jpg'"/>
    </footer>
  </group>
  <group name="TestGroup" by="GroupName" repeatHeader="true">
    <header height="7">
      <field x="0" y="1.5" w="186" h="5" bold="true" underline="true" align="center"
             expr="Upper(GroupName) &amp; IIf(Continued(), ' (continued)', '')"/>
    </header>
  </group>
  <group name="Test" by="TestID">
    <!-- a test of several lines, or named unlike its line, has its heading -->
    <header height="6" suppress="GroupRows('Test') = 1 and Upper(Trim(TestName)) = Upper(Trim(Item))">
      <field x="1" y="1" w="150" h="4.5" name="TestName" bold="true" canGrow="true"/>
    </header>
    <footer height="2"/>
  </group>
  <detail height="5.5" suppress="TestValue = '(Comment)'">
    <field x="4" y="0.5" w="74" h="4.5" name="Item" canGrow="true"/>
    <field x="80" y="0.5" w="30" h="4.5" canGrow="true" bold="=StartsWith(TestValue, '*')"
           expr="IIf(TestValue = '(Insert)', PlainText(TestValueDesc), Replace(TestValue, '*', ''))"/>
    <field x="112" y="0.5" w="26" h="4.5" name="Unit" canGrow="true"/>
    <field x="140" y="0.5" w="46" h="4.5" name="Normal" canGrow="true"/>
  </detail>
  <!-- a foot note of the test, unless the visit or the test switched it off -->
  <detail height="6" suppress="TestValue &lt;&gt; '(Comment)' or Upper(Trim(FootNote)) = 'NO'"
          suppressIfBlank="true" keepTogether="false">
    <richtext x="4" y="1" w="182" h="4.5" canGrow="true" name="RefValue" size="8" italic="true"/>
  </detail>
  <pageFooter height="6">
    <text x="126" y="1" w="60" h="4" size="7.5" align="right">Page {PageNumber()} of {PageCount()}</text>
  </pageFooter>
</report>
)xml";

} // namespace

PicturePlaces PicturesOfVisit(const Database& db, const QString& oldImagesFolder, qint64 bookingId)
{
    PicturePlaces p;
    // Slots are numbered from 1 when read, so array entry i holds picture i+1. That same number
    // appears in the file names and in the layout's `_1`, `_2` and `_3` paths.
    for (int i = 0; i < kPictureSlots; ++i)
        p.jpeg[i] = LoadVisitPicture(db, oldImagesFolder, bookingId, i + 1);
    return p;
}

report::RenderedReport RenderTestResultWithPictures(const Database& db, const PathValues& paths,
                                                    qint64 bookingId)
{
    // A function-local static is parsed on the first call only, and every later call shares the
    // same parsed template.
    static const std::shared_ptr<const report::ReportTemplate> layout = report::ReadTemplateText(
        QByteArray(kLayout), QStringLiteral("the built-in picture report"));
    report::BoundQuery query;
    // FootNote: the visit's choice ("Print Report Partly"), else the test's.
    query.sql = QStringLiteral(
        "SELECT r.*, COALESCE(NULLIF(TRIM(r.PrintRefValue), ''), t.PrintRefValue) AS FootNote "
        "FROM rpttestresult r LEFT JOIN Test t ON t.TestID = r.TestID WHERE r.BookingID = ? "
        "ORDER BY r.GroupSNo, r.GroupName, r.TestSno, r.TestID, r.ItemOrder");
    // The single parameter is the booking, so the rows hold one visit only. The ORDER BY puts rows
    // in group-name and test order, which the layout's TestGroup and Test groups depend on to
    // collect their rows together.
    query.params = {bookingId};
    const report::ReportData data = report::RunReportQuery(db, query);
    // The renderer reads pictures from files: the visit's stored pictures
    // are written to a folder of this run's own, which the layout reads
    // and which goes once the pages are laid out (they hold the pictures).
    const PicturePlaces pictures = PicturesOfVisit(db, paths.ImagesFolder, bookingId);
    // The folder goes under the configured temp folder, or the system temp path when none is set.
    // QTemporaryDir fills in the XXXXXX part with a unique suffix and by default removes the
    // folder and its files when this function returns.
    QTemporaryDir folder(QDir(paths.TempFolder.isEmpty() ? QDir::tempPath() : paths.TempFolder)
                             .filePath(QStringLiteral("pictures-XXXXXX")));
    if (!folder.isValid())
        throw report::ReportError(QStringLiteral("The pictures could not be made ready: ") +
                                  folder.errorString());
    for (int i = 0; i < kPictureSlots; ++i) {
        // An empty slot writes no file, so the layout's path for that slot names a file that does
        // not exist.
        if (pictures.jpeg[i].isEmpty())
            continue;
        // The name has to match the layout's path expressions. For example, booking 42, slot 2
        // becomes "42_2.jpg", which the footer's second picture reads as ImagesFolder/42_2.jpg.
        QFile file(folder.filePath(QStringLiteral("%1_%2.jpg").arg(bookingId).arg(i + 1)));
        // A file that cannot be opened or written stops the whole report with a ReportError,
        // instead of printing without that picture.
        if (!file.open(QIODevice::WriteOnly) || file.write(pictures.jpeg[i]) < 0)
            throw report::ReportError(QStringLiteral("The pictures could not be made ready: ") +
                                      file.errorString());
    }
    report::ReportInputs inputs;
    inputs.db = &db;
    inputs.formulas.insert(QStringLiteral("ImagesFolder"), folder.path());
    // The layout compares this formula with the text 'True'. With True, the header picture is
    // suppressed and the footer's three pictures show. With False, the footer is suppressed and
    // only the first picture appears beside the patient block.
    inputs.formulas.insert(QStringLiteral("ExtraPictures"),
                           pictures.extra() ? QStringLiteral("True") : QStringLiteral("False"));
    return report::RenderReport(layout, data, inputs);
}

bool ShowTestResultWithPictures(const Database& db, const PathValues& paths, qint64 bookingId,
                                bool print)
{
    try {
        const report::RenderedReport out = RenderTestResultWithPictures(db, paths, bookingId);
        if (print) {
            // An empty printer name is passed, which sends the report to the default printer as
            // the header describes.
            report::CurrentReportDisplay().Print(out, QString());
        } else {
            report::ViewerOptions options;
            options.zoomPercent = 94;
            report::CurrentReportDisplay().Show(out, options);
        }
    } catch (const report::ReportError& e) {
        ShowError(e.description());
        return false;
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    return true;
}

} // namespace zemlo::reporting
