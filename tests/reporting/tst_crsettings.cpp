// The laboratory's own report layout: the CrSettings row as the "Cr
// Settings" screen saves and reads it, its checks, saves that fail
// half-way, one colour table for the preview and the printed page, and the
// designed report "TR" printed for a demo visit and read back from the PDF.

#include "CrSettings.h"
#include "DataAccess.h"
#include "DemoData.h"
#include "Frm_CrSettings.h"
#include "Frm_CrText.h"
#include "LayoutColours.h"
#include "NewLab.h"
#include "RenderedReport.h"
#include "ReportRenderer.h"
#include "TestResultPictures.h"
#include "VisitPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace zemlo;
using namespace zemlo::reporting;
using zemlo::test::Table;

namespace {

// Fixture for the layout rules on a newly created lab. The name given to Item must be one that
// FindCrItem finds, because its result is dereferenced directly.
class CrLayout : public test::NewLabTest
{
protected:
    const CrItem& Item(const char* name) { return *FindCrItem(QLatin1String(name)); }
};

TEST_P(CrLayout, ItemsAndPageSavedAreReadBack)
{
    // Row 1 missing: opening creates it with every column empty; "Save"
    // stores 0 for empty margins.
    db().Execute(QStringLiteral("DELETE FROM CrSettings"));
    // Compared with default-constructed values, so any field that reads back as non-empty fails
    // here.
    const CrPage opened = ReadCrPage(db());
    EXPECT_EQ(opened, CrPage{});
    EXPECT_EQ(ReadCrItem(db(), Item("Date")), CrItemLayout{});
    // A null item pointer saves only the page part; the empty layout is not stored, as the row
    // check below confirms.
    ASSERT_TRUE(SaveCrSettings(db(), opened, nullptr, {}));
    // Switches read back as the text "False", and the untouched Date label reads back as an empty
    // string.
    EXPECT_EQ(Rows("SELECT TopMargin, BottomMargin, ShRptHeader, crSHSign, crSHFooter, crDtd "
                   "FROM CrSettings"),
              (Table{{"0", "0", "False", "False", "False", ""}}))
        << "no item chosen: only the margins and switches";
    // A successful save shows exactly one message, with the text as the screen shows it.
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Record Saved Successfuly.")});

    // Each item keeps its own columns (the patient's label column is named
    // apart from its stem), style and colour stored with "cr".
    const CrPage page{QStringLiteral("3"), QStringLiteral("10"), true, false, true};
    // Fields in order: shown, label, font name, size, style and colour.
    const CrItemLayout patient{true, QStringLiteral("Name of Patient"), QStringLiteral("Tahoma"),
                               "12", QStringLiteral("BoldItalic"),      QStringLiteral("Navy")};
    const CrItemLayout lab{false, QStringLiteral("Lab No"),  QStringLiteral("Arial"),
                           "8",   QStringLiteral("Regular"), QStringLiteral("Purpule")};
    // Both saves use the same page, so the second save must not disturb the first item's columns.
    ASSERT_TRUE(SaveCrSettings(db(), page, &Item("Patient Name"), patient));
    ASSERT_TRUE(SaveCrSettings(db(), page, &Item("LabCode"), lab));
    // Each item is read back separately, which shows that each save wrote only its own columns.
    EXPECT_EQ(ReadCrPage(db()), page);
    EXPECT_EQ(ReadCrItem(db(), Item("Patient Name")), patient);
    EXPECT_EQ(ReadCrItem(db(), Item("LabCode")), lab);
    EXPECT_EQ(Rows("SELECT crPatientN, crPatientLb, crPatientNFSt, crPatientNFC, crLabCodeFS "
                   "FROM CrSettings"),
              (Table{{"True", "Name of Patient", "crBoldItalic", "crNavy", "8"}}));
    // The stored style "crBoldItalic" reads back as "BoldItalic"; this checks the other direction,
    // that a value without the prefix is returned as it is.
    EXPECT_EQ(WithoutCr(QStringLiteral("Bold")), QStringLiteral("Bold"));
}

TEST_P(CrLayout, RefusalsWriteNothing)
{
    // The snapshot is taken once, and every refusal below is compared with it.
    const Table before = Rows("SELECT * FROM CrSettings");
    // This page is accepted by the saves further down, so each refusal here comes from the item
    // layout alone.
    const CrPage page{QStringLiteral("5"), QString(), true, true, true};
    struct Case
    {
        CrItemLayout layout;
        const char* message;
    } cases[] = {
        {{true, "", "Arial", "9", "Bold", "Red"},
         "Label Cannot Be Blank. Please Fill atleast 1 Blank Space."},
        {{true, "Sixteen letters!", "Arial", "9", "Bold", "Red"}, "Only 15 Characters Allowed."},
        {{true, "Date", "Arial", "", "Bold", "Red"}, "Please Choose the Font Size of Date."},
    };
    for (const Case& c : cases) {
        // Cleared for each case so the message list holds only this case's refusal.
        prompter().clear();
        EXPECT_FALSE(SaveCrSettings(db(), page, &Item("Date"), c.layout)) << c.message;
        EXPECT_EQ(prompter().texts(), QStringList{QLatin1String(c.message)});
        // The whole table, every row and column, must be as it was.
        EXPECT_EQ(Rows("SELECT * FROM CrSettings"), before) << c.message;
    }
    // A hidden item needs no size; exactly 15 characters is a label.
    prompter().clear();
    // The hidden Date item is saved with an empty size, and "Fifteen letters" (7 letters, a space,
    // 7 letters) is exactly at the limit.
    EXPECT_TRUE(
        SaveCrSettings(db(), page, &Item("Date"),
                       {false, QStringLiteral("Fifteen letters"), "Arial", "", "Bold", "Red"}));

    // The label box refuses a 16th key, never a backspace.
    prompter().clear();
    // The first argument is the box's current text and the second says whether the key is a
    // backspace. A 14-character text accepts another key; a 15-character text accepts only a
    // backspace.
    EXPECT_TRUE(AcceptLabelKey(QStringLiteral("fourteen chars"), false));
    EXPECT_TRUE(AcceptLabelKey(QStringLiteral("Fifteen letters"), true));
    EXPECT_FALSE(AcceptLabelKey(QStringLiteral("Fifteen letters"), false));
    // Only the refused key shows a message; the two accepted keys add none.
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("Only 15 Characters Allowed.")});
}

TEST_P(CrLayout, ASaveFailingHalfWayChangesNothing)
{
    const Table before = Rows("SELECT * FROM CrSettings");
    const CrPage page{QStringLiteral("2"), QStringLiteral("4"), false, false, false};
    const CrItemLayout units{true, QStringLiteral("Unit"), "Tahoma", "7", "Italic", "Teal"};
    // The save runs repeatedly, with a different statement failing each time. After every failing
    // run the table must equal the snapshot, and the last message must be a critical one other
    // than the success text.
    const int statements = test::FailEachStatementInTurn(
        db(), [&] { return SaveCrSettings(db(), page, &Item("Units"), units); },
        [&](int n) {
            EXPECT_EQ(Rows("SELECT * FROM CrSettings"), before) << n;
            EXPECT_EQ(prompter().messages().back().icon, MessageIcon::Critical) << n;
            EXPECT_NE(prompter().texts().back(), QStringLiteral("Record Saved Successfuly."));
        });
    // At least two statements means a failure can come after an earlier write has already run, so
    // the check above covers a save that stops part-way.
    EXPECT_GE(statements, 2);
    // The test expects the item to be saved once the sweep is over, as after a run in which no
    // statement fails.
    EXPECT_EQ(ReadCrItem(db(), Item("Units")), units);

    // Braces, backslashes and an apostrophe must come back unchanged, as the last check shows.
    const QString rtf = QStringLiteral("{\\rtf1 {\\b City Lab's} letterhead\\par}");
    const Table texts = Rows("SELECT RptHeader FROM CrSettings");
    // The same failure sweep for the header text; only the RptHeader column is compared.
    test::FailEachStatementInTurn(
        db(), [&] { return SaveCrText(db(), CrText::Header, rtf); },
        [&](int n) { EXPECT_EQ(Rows("SELECT RptHeader FROM CrSettings"), texts) << n; });
    EXPECT_EQ(ReadCrText(db(), CrText::Header), rtf) << "rich text is stored as it is";
}

TEST_P(CrLayout, TheHeaderEditorOpensWithTheStoredHeader)
{
    // The firm name comes from the new lab's Owner row. The check keeps the expectation below from
    // passing trivially on an empty string.
    const QString firm = LookupText(db(), QStringLiteral("SELECT FirmName FROM Owner"));
    ASSERT_FALSE(firm.isEmpty());
    // Nothing designed yet: the firm name is a start.
    EXPECT_EQ(OpeningCrText(db(), CrText::Header), firm);
    const QString designed = QStringLiteral("{\\rtf1 {\\b Designed} letterhead\\par}");
    ASSERT_TRUE(SaveCrText(db(), CrText::Header, designed));
    ASSERT_TRUE(SaveCrText(db(), CrText::Signature, QStringLiteral("Dr. A. Rao")));
    // Once a header is saved, it replaces the firm name as the editor's starting text.
    EXPECT_EQ(OpeningCrText(db(), CrText::Header), designed);
    EXPECT_EQ(OpeningCrText(db(), CrText::Signature), QStringLiteral("Dr. A. Rao"));
    EXPECT_EQ(OpeningCrText(db(), CrText::Footer), QString()) << "a Null is empty";
}

ZEMLO_LAB_TEST(CrLayout);

// One colour table: the name the screen stores shows in its preview and
// prints on the page in the same colour.
TEST(CrColours, PreviewAndPrintShareOneTable)
{
    struct Case
    {
        const char* name;
        QColor colour;
    } cases[] = {
        {"Green", QColor(0, 255, 0)},   {"Olive", QColor(64, 64, 0)},
        {"Purpule", QColor(64, 0, 64)}, {"Fuchsia", QColor(255, 128, 255)},
        {"Navy", QColor(0, 0, 64)},     {"Pink", QColor(0, 0, 0)},
        {"", QColor(0, 0, 0)},
    };
    // For every name, the screen's preview colour and the report's colour for "cr" plus the name
    // must agree. "Pink" and the empty name are both expected as black.
    for (const Case& c : cases) {
        const CrItemLayout layout{true, "x", "Arial", "9", "Regular", QLatin1String(c.name)};
        EXPECT_EQ(PreviewOf(layout).colour, c.colour) << c.name;
        // What the designed report reads: the name as stored, with "cr".
        EXPECT_EQ(report::LayoutColour(QStringLiteral("cr") + QLatin1String(c.name)), c.colour)
            << c.name;
    }
    // The screen offers sixteen colour names.
    EXPECT_EQ(CrColourChoices().size(), 16);
    // No preview is drawn without a font name or without a size.
    EXPECT_FALSE(PreviewOf({true, "x", "", "9", "Bold", "Red"}).drawn);
    EXPECT_FALSE(PreviewOf({true, "x", "Arial", "", "Bold", "Red"}).drawn);
    // The style "Italic" gives italic only, not bold.
    const CrPreview p = PreviewOf({true, "x", "Arial", "9", "Italic", "Red"});
    EXPECT_TRUE(p.drawn && p.italic && !p.bold);
}

// The designed report over a demo visit with results.
class DesignedReport : public test::NewLabTest
{
protected:
    // Builds a lab holding six demo visits from a fixed seed, picks a visit that has a printable
    // result, and installs the TR layout into the report folder.
    void SetUp() override
    {
        NewLabTest::SetUp();
        db::DemoOptions o;
        o.visits = 6;
        o.seed = 3;
        o.years = 1;
        db::FillDemoData(db(), o);
        // Skips empty values and values starting with "(", such as "(Comment)", so the chosen
        // visit has at least one plain result. The ordering makes the choice the lowest such
        // booking.
        const Table visit = Rows(
            "SELECT r.BookingID FROM TestResult r WHERE r.TestValue IS NOT NULL AND r.TestValue "
            "<> '' AND r.TestValue NOT LIKE '(%' ORDER BY r.BookingID");
        ASSERT_FALSE(visit.empty());
        m_visit = visit.front().front().toInt();
        QDir().mkpath(paths().ReportFolder);
        const QString target = QDir(paths().ReportFolder).filePath(QStringLiteral("TR.rpt"));
        // The old copy is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEMLO_SOURCE_DIR "/Report/TR.rpt"), target));
    }

    QString Query() const
    {
        // %1 is the visit's BookingID; the ORDER BY fixes the order of the rows handed to the
        // renderer.
        return QStringLiteral("SELECT * FROM RptTestResultWithCrDesign WHERE BookingID = %1 "
                              "ORDER BY GroupSNo, GroupName, TestSno, TestID, ItemOrder")
            .arg(m_visit);
    }

    // Exports the TR layout to PDF and returns the PDF's text as extracted by pdftotext. Runs of
    // spaces are collapsed to one, so checks need not match the column spacing.
    QString PdfText()
    {
        report::ReportRenderer renderer(db(), paths());
        const QString pdf = renderer.ExportReportPdf(Query(), QStringLiteral("TR"), QString(),
                                                     QString(), QString(), QStringLiteral("tr"));
        QProcess p;
        // The "-" argument sends the text to standard output, which is read below; pdftotext must
        // be on the path, and the wait is up to 30 seconds.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput())
            .replace(QRegularExpression(QStringLiteral("[ ]+")), QStringLiteral(" "));
    }

    int m_visit = 0;
};

TEST_P(DesignedReport, PrintsTheVisitAsTheLayoutSays)
{
    // Patient and doctor names are read from the booking because they come from the generated demo
    // data.
    const Table patient =
        Rows("SELECT Patient, Doctor FROM Booking WHERE BookingID = ?", {m_visit});
    // Uses the same filter as the visit choice, so the first row is a printable value.
    const Table results = Rows("SELECT t.TestName, r.Item, r.TestValue FROM TestResult r "
                               "JOIN Test t ON t.TestID = r.TestID WHERE r.BookingID = ? AND "
                               "r.TestValue NOT LIKE '(%' AND r.TestValue <> '' ORDER BY r.TestID",
                               {m_visit});
    ASSERT_FALSE(results.empty());
    // A footer text is stored so that the footer switch has something visible to leave out later.
    ASSERT_TRUE(SaveCrText(db(), CrText::Footer,
                           QStringLiteral("{\\rtf1 Samples are kept for seven days.\\par}")));

    QString text = PdfText();
    // Each expected text must appear, including the first result's test name, item and value; on a
    // failure the whole page text is printed.
    for (const QString& t :
         {patient[0][0], patient[0][1], QStringLiteral("Patient Name"),
          QStringLiteral("Refered By"), QStringLiteral("Test Value"),
          QStringLiteral("Samples are kept for seven days."), QStringLiteral("Page 1 of 1"),
          results[0][0], results[0][1], QString(results[0][2]).remove(QLatin1Char('*')).trimmed()})
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();

    // Switching an item off leaves it out; a new label prints; the footer
    // switch is obeyed.
    CrPage page = ReadCrPage(db());
    // With the footer off, "seven days" must be absent from the next export.
    page.footer = false;
    // The current layout is read and only one field is changed, so the rest of the item is saved
    // back as it was.
    CrItemLayout doctor = *ReadCrItem(db(), *FindCrItem(QStringLiteral("Refered By")));
    doctor.show = false;
    ASSERT_TRUE(SaveCrSettings(db(), page, FindCrItem(QStringLiteral("Refered By")), doctor));
    CrItemLayout date = *ReadCrItem(db(), *FindCrItem(QStringLiteral("Date")));
    date.label = QStringLiteral("Collected On");
    ASSERT_TRUE(SaveCrSettings(db(), page, FindCrItem(QStringLiteral("Date")), date));
    // Exported again so that the changed layout is read afresh.
    text = PdfText();
    EXPECT_FALSE(text.contains(QStringLiteral("Refered By")));
    EXPECT_FALSE(text.contains(patient[0][1])) << "the doctor's name goes with its item";
    EXPECT_FALSE(text.contains(QStringLiteral("seven days")));
    EXPECT_TRUE(text.contains(QStringLiteral("Collected On")));
}

// Checks the drawn text item rather than the PDF, comparing its font and colour with what the
// screen's preview gives for the same layout.
TEST_P(DesignedReport, EachItemPrintsInItsFontSizeAndColour)
{
    const CrPage page = ReadCrPage(db());
    const CrItemLayout patient{true, QStringLiteral("Patient"), QStringLiteral("Tahoma"),
                               "12", QStringLiteral("Bold"),    QStringLiteral("Purpule")};
    ASSERT_TRUE(SaveCrSettings(db(), page, FindCrItem(QStringLiteral("Patient Name")), patient));
    report::ReportRenderer renderer(db(), paths());
    const report::RenderedReport out =
        renderer.Render(QStringLiteral("TR"), Query(), paths().ReportFolder);
    ASSERT_FALSE(out.pages.empty());
    // Keeps the last text item whose first line reads "Patient"; the label was changed to that
    // word so the item can be found.
    const report::DrawItem* label = nullptr;
    for (const report::DrawItem& item : out.pages.front().items)
        if (item.kind == report::DrawItem::Kind::Text && !item.lines.empty() &&
            item.lines.front().text == QLatin1String("Patient"))
            label = &item;
    ASSERT_NE(label, nullptr);
    const CrPreview preview = PreviewOf(patient);
    EXPECT_EQ(label->color, preview.colour);
    EXPECT_EQ(label->font.family(), preview.fontName);
    EXPECT_TRUE(label->font.bold());
    // The size in points is converted to printer dots, and a difference of one dot is allowed for
    // rounding.
    EXPECT_NEAR(label->font.pixelSize(), report::PointsToDots(preview.size), 1.0);
}

ZEMLO_LAB_TEST(DesignedReport);

} // namespace

namespace {

// The screens over the layout rules, offscreen.
class CrScreens : public test::NewLabTest
{
};

TEST_P(CrScreens, TheSettingsScreenShowsAndSavesAnItem)
{
    // The row is deleted first, which shows that constructing the screen recreates row 1.
    db().Execute(QStringLiteral("DELETE FROM CrSettings"));
    Frm_CrSettings screen(db());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM CrSettings WHERE CRsettingID = 1"), (Table{{"1"}}))
        << "opening creates the row";
    // The list starts on its placeholder entry, with the label box disabled until an item is
    // chosen.
    EXPECT_EQ(screen.itemList()->currentText(), QStringLiteral("Feild Name"));
    EXPECT_FALSE(screen.labelBox()->isEnabled());

    // An item whose columns are all empty: unticked, the label box empty,
    // no preview; "Save" asks for a label.
    screen.ChooseItem(QStringLiteral("Refrence Value"));
    // The chosen item's columns are all empty, so the label box and the preview start blank.
    EXPECT_EQ(screen.labelBox()->text(), QString());
    EXPECT_EQ(screen.preview()->text(), QString());
    // The checkbox caption follows the chosen item's name.
    auto* show = screen.findChild<QCheckBox*>(QStringLiteral("Chk_Show"));
    EXPECT_EQ(show->text(), QStringLiteral("Show Refrence Value"));
    // Save refuses while the label is empty.
    EXPECT_FALSE(screen.Save());
    EXPECT_EQ(prompter().texts().back(),
              QStringLiteral("Label Cannot Be Blank. Please Fill atleast 1 Blank Space."));

    show->setChecked(true);
    // Typing 16 characters keeps only the first 15; the 16th key is refused with the limit
    // message.
    QTest::keyClicks(screen.labelBox(), QStringLiteral("Reference Ranges"));
    EXPECT_EQ(screen.labelBox()->text(), QStringLiteral("Reference Range"));
    EXPECT_EQ(prompter().texts().back(), QStringLiteral("Only 15 Characters Allowed."));
    // Each combo change updates the preview, which is checked below against the colour table the
    // report uses.
    screen.findChild<QComboBox*>(QStringLiteral("Cmb_FontName"))->setCurrentText("Tahoma");
    screen.findChild<QComboBox*>(QStringLiteral("Cmb_FontSize"))->setCurrentText("11");
    screen.findChild<QComboBox*>(QStringLiteral("Cmb_Style"))->setCurrentText("Italic");
    screen.findChild<QComboBox*>(QStringLiteral("Cmb_Colour"))->setCurrentText("Olive");
    EXPECT_EQ(screen.preview()->text(), QStringLiteral("Reference Range"));
    // The preview's text colour is compared with the report table's colour for the plain name,
    // without "cr".
    EXPECT_EQ(screen.preview()->palette().color(QPalette::WindowText),
              report::LayoutColour(QStringLiteral("Olive")));
    EXPECT_TRUE(screen.preview()->font().italic());
    EXPECT_FALSE(screen.preview()->font().bold());
    ASSERT_TRUE(screen.Save());
    EXPECT_EQ(prompter().texts().back(), QStringLiteral("Record Saved Successfuly."));
    // Label, font name and size are stored as entered, and style and colour with "cr". TopMargin
    // reads 0 because the recreated row's empty margin is saved as 0.
    EXPECT_EQ(Rows("SELECT crRefVal, crRefValLb, crRefValFN, crRefValFS, crRefValFSt, crRefValFC, "
                   "TopMargin FROM CrSettings"),
              (Table{{"True", "Reference Range", "Tahoma", "11", "crItalic", "crOlive", "0"}}));
}

TEST_P(CrScreens, TheEditorsOpenWithWhatIsStored)
{
    const QString designed = QStringLiteral("{\\rtf1 {\\b City Lab} Letterhead\\par}");
    ASSERT_TRUE(SaveCrText(db(), CrText::Header, designed));
    ASSERT_TRUE(SaveCrText(db(), CrText::Signature, QStringLiteral("{\\rtf1 Dr. Rao\\par}")));
    // The second argument names the CrSettings column to edit; the header column gives the title
    // "Create Report Header".
    Frm_CrText header(db(), QStringLiteral("RptHeader"));
    EXPECT_EQ(header.windowTitle(), QStringLiteral("Create Report Header"));
    // The stored RTF is shown formatted, so the plain text has no markup; it is trimmed because
    // the document can end in a paragraph break.
    EXPECT_EQ(header.editor()->toPlainText().trimmed(), QStringLiteral("City Lab Letterhead"));
    Frm_CrText signature(db(), QStringLiteral("Rptsignature"));
    EXPECT_EQ(signature.editor()->toPlainText().trimmed(), QStringLiteral("Dr. Rao"));

    // Saving writes the edited text back and the next editor opens with it.
    header.editor()->append(QStringLiteral("Phone 0181-2222"));
    ASSERT_TRUE(header.Save());
    EXPECT_TRUE(prompter().texts().isEmpty()) << "the editor saves without a message";
    // A fresh editor reads the column again, so matching text shows that the save reached the
    // database.
    Frm_CrText again(db(), QStringLiteral("RptHeader"));
    EXPECT_EQ(again.editor()->toPlainText(), header.editor()->toPlainText());
}

ZEMLO_LAB_TEST(CrScreens);

} // namespace

namespace {

// The report with the visit's pictures: where each picture prints.
class PictureReport : public DesignedReport
{
protected:
    // Pictures on each page, as (page, place) pairs: "visit" beside the
    // patient, "closing" in the closing section.
    QStringList Places()
    {
        const report::RenderedReport out = RenderTestResultWithPictures(db(), paths(), m_visit);
        QStringList places;
        // Each drawn image is placed by width: wider than 55 mm counts as the closing picture,
        // anything narrower as the visit picture.
        for (const report::RenderedPage& page : out.pages)
            for (const report::DrawItem& item : page.items)
                if (item.kind == report::DrawItem::Kind::Image)
                    places << QStringLiteral("%1:%2")
                                  .arg(page.number)
                                  .arg(item.rect.width() > report::MmToDots(55)
                                           ? QStringLiteral("closing")
                                           : QStringLiteral("visit"));
        return places;
    }
    // A picture file of `n`'s colour, as an operator would choose it.
    QString PictureFile(int n)
    {
        // A 60 by 40 picture filled with a hue of n times 90 degrees, so pictures 1, 2 and 3 have
        // different colours.
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 90, 200, 200));
        // Written in the fixture's own temporary folder, outside the images folder.
        const QString file = m_files.filePath(QStringLiteral("picture%1.png").arg(n));
        EXPECT_TRUE(picture.save(file));
        return file;
    }
    void AddPicture(int n, Database* on = nullptr)
    {
        // Uses the given connection when there is one, otherwise the test's own; Attach is
        // expected to return no error value.
        VisitPictures pictures(on ? *on : db(), paths().ImagesFolder);
        EXPECT_EQ(pictures.Attach(m_visit, n, PictureFile(n), QStringLiteral("Admin")),
                  std::nullopt);
    }
    QTemporaryDir m_files;
};

TEST_P(PictureReport, PicturesPrintWhereTheyExist)
{
    EXPECT_EQ(Places(), QStringList{}) << "no pictures: every place empty";
    // The report still renders without pictures, and its first page names the patient.
    const QString text =
        report::RenderedReport(RenderTestResultWithPictures(db(), paths(), m_visit)).PageText(0);
    EXPECT_TRUE(
        text.contains(Rows("SELECT Patient FROM Booking WHERE BookingID = ?", {m_visit})[0][0]));
    AddPicture(1);
    // A single picture in slot 1 prints beside the patient on page 1.
    EXPECT_EQ(Places(), QStringList{QStringLiteral("1:visit")});
    AddPicture(3);
    const QStringList both = Places();
    EXPECT_EQ(both.size(), 2);
    EXPECT_FALSE(both.join(' ').contains(QStringLiteral("visit")))
        << "with more pictures the first prints only with the others";
}

// The pictures are the database's: attached on one connection (another
// workstation), they print from another; a picture file of an older
// installation prints until its slot is cleared.
TEST_P(PictureReport, PicturesPrintFromTheDatabaseOnEveryWorkstation)
{
    // A second connection to the same test database acts as another workstation.
    std::unique_ptr<Database> other = lab().testDatabase().openAnother();
    AddPicture(2, other.get());
    EXPECT_EQ(Places().size(), 1);
    // Slot 2 on its own prints in the closing section of page 1.
    EXPECT_EQ(Places(), QStringList{QStringLiteral("1:closing")});

    QDir().mkpath(paths().ImagesFolder);
    // A picture saved straight into the images folder as <visit>_1.jpg, without Attach, is an
    // older installation's file for slot 1.
    QImage(PictureFile(1))
        .save(QDir(paths().ImagesFolder).filePath(QStringLiteral("%1_1.jpg").arg(m_visit)));
    EXPECT_EQ(Places().size(), 2) << "the old file of slot 1 prints";
    VisitPictures pictures(db(), paths().ImagesFolder);
    // Clearing both slots must hide the loose slot 1 file as well as the attached picture.
    EXPECT_EQ(pictures.Clear(m_visit, 1, QStringLiteral("Admin")), std::nullopt);
    EXPECT_EQ(pictures.Clear(m_visit, 2, QStringLiteral("Admin")), std::nullopt);
    EXPECT_EQ(Places(), QStringList{}) << "cleared slots stay empty, the old file included";
}

// A long report names its patient on every page, with age and sex on the
// first, and prints the tests' foot notes unless switched off.
TEST_P(PictureReport, EveryPageNamesThePatientAndFootNotesPrint)
{
    // The accented name checks that non-ASCII text survives rendering; 52 years gives "52 Yrs /
    // Female" on the first page.
    db().Execute(QStringLiteral("UPDATE Booking SET Prefix = 'Mrs.', Patient = 'Zoë Ñúñez', "
                                "Sex = 'Female', AgeYear = 52, AgeMonth = 0, AgeDay = 0 "
                                "WHERE BookingID = ?"),
                 {m_visit});
    // The extra rows go under the visit's lowest TestID.
    const qint64 test =
        Rows("SELECT MIN(TestID) FROM TestResult WHERE BookingID = ?", {m_visit})[0][0]
            .toLongLong();
    // Eighty extra result rows, with item orders 500 to 579, push the report past one page, as the
    // size assertion below requires.
    for (int i = 0; i < 80; ++i)
        db().Execute(QStringLiteral("INSERT INTO TestResult (BookingID, TestID, ItemOrder, Item, "
                                    "TestValue, Isfill) VALUES (?, ?, ?, ?, '5', 1)"),
                     {m_visit, test, 500 + i, QStringLiteral("Extra line %1").arg(i)});
    // A comment row: value "(Comment)", an empty item and RTF in RefValue at order 999, after the
    // extra lines. Its text is the foot note that is checked later.
    db().Execute(QStringLiteral("INSERT INTO TestResult (BookingID, TestID, ItemOrder, Item, "
                                "TestValue, RefValue, Isfill) VALUES (?, ?, 999, '', "
                                "'(Comment)', ?, 1)"),
                 {m_visit, test, QStringLiteral("{\\rtf1 Repeat after two weeks.\\par}")});
    // Printing the reference value is switched on for this test, so the foot note appears.
    db().Execute(QStringLiteral("UPDATE Test SET PrintRefValue = 'Yes' WHERE TestID = ?"), {test});
    // Renders the report afresh on each call and collects the text of every page.
    auto pages = [&] {
        const report::RenderedReport out = RenderTestResultWithPictures(db(), paths(), m_visit);
        QStringList texts;
        for (int p = 0; p < out.PageCount(); ++p)
            texts << out.PageText(p);
        return texts;
    };
    const QStringList texts = pages();
    ASSERT_GE(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("52 Yrs / Female"))) << texts[0].toStdString();
    // Every page, not only the first, must carry the prefix and the name.
    for (const QString& t : texts)
        EXPECT_TRUE(t.contains(QString::fromUtf8("Mrs. Zoë Ñúñez"))) << t.toStdString();
    EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("Repeat after two weeks.")));

    // Switched off for this visit ("Print Report Partly").
    db().Execute(QStringLiteral("UPDATE TestResult SET PrintRefValue = 'No' WHERE BookingID = ? "
                                "AND TestID = ?"),
                 {m_visit, test});
    // With the visit's own TestResult switch set to "No", the foot note disappears even though the
    // Test row still says "Yes".
    EXPECT_FALSE(
        pages().join(QLatin1Char('\n')).contains(QStringLiteral("Repeat after two weeks.")));
}

ZEMLO_LAB_TEST(PictureReport);

} // namespace
