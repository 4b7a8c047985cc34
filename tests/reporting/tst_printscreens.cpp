// The preview and the print dialog driven through their widgets: keys,
// messages, what each page-range choice sends to the printer, and the
// export of a page for the word processor.
#include "PrintOutput.h"
#include "RecordingBackEnd.h"
#include "TemplateFixture.h"
#include "frm_Preview.h"
#include "frm_PrintDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QXmlStreamReader>

using namespace zemlo;
using namespace zemlo::reporting;
using namespace zemlo::reporting::test;

namespace {

// Looks up a descendant of the given type by object name. A missing one records a non-fatal
// failure that carries the name, and nullptr is still returned to the caller.
template <typename T> T* Child(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Reads an .odt package with Python's zip reader (independent of the code
// that wrote it): a check line, then the text of each part asked for.
QStringList OdtParts(const QString& odt, const QStringList& names)
{
    // Each print in the inline script ends with a NUL, so the check line and the requested part
    // texts come back as NUL-separated fields, in the order of the names.
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{
            QStringLiteral("-c"),
            QStringLiteral("import sys, zipfile\n"
                           "z = zipfile.ZipFile(sys.argv[1])\n"
                           "first = z.infolist()[0]\n"
                           "stored = first.filename == 'mimetype' and first.compress_type == 0\n"
                           "listed = 'full-path=\"styles.xml\"' in "
                           "z.read('META-INF/manifest.xml').decode()\n"
                           "print(('ok' if z.testzip() is None else 'bad') + "
                           "(' mimetype stored' if stored else '') + "
                           "('; manifest lists styles.xml' if listed else ''), end='\\0')\n"
                           "for name in sys.argv[2:]:\n"
                           "    print(z.read(name).decode(), end='\\0')\n"),
            odt} +
            names);
    // If python3 is still running after 30 s, an empty list comes back, and the caller's size
    // check then fails.
    if (!python.waitForFinished(30000))
        return {};
    // Because every field ends with a NUL, the split leaves an empty last element. For example,
    // "ok…\0<content>\0<styles>\0" gives four elements, and dropping the last one leaves three.
    QStringList parts = QString::fromUtf8(python.readAllStandardOutput()).split(QChar(0));
    parts.removeLast();
    return parts;
}

// Each test gets the table Line with ids 1 to 9 and the template Lines. At four records a page,
// that is pages of 4, 4 and 1 record, so Run can require exactly three pages.
class PrintScreens : public TemplateFixture
{
protected:
    void SetUp() override
    {
        TemplateFixture::SetUp();
        db().ExecScript({QStringLiteral("CREATE TABLE Line (Id INTEGER)")});
        for (int id = 1; id <= 9; ++id)
            db().Execute(QStringLiteral("INSERT INTO Line VALUES (?)"), {id});
        // Four records a page: three pages.
        WriteTemplate(QStringLiteral("Lines"), {"[Setting", "W/80,L/4", "Setting]", "[DETAIL",
                                                "d/LBL;Line;5;0;0/FLD;Id;2;1;0", "DETAIL]", "[PF",
                                                "f/FM;PAGENUMBER();12;0;0", "PF]"});
    }
    // The laser flag is set before MakeReport runs, so the run decides which page output the job
    // gets.
    void Run(bool laser = false)
    {
        m_engine.job().SetLaserPrinting(laser);
        ASSERT_TRUE(m_engine.MakeReport(QStringLiteral("SELECT * FROM Line ORDER BY Id"),
                                        QStringLiteral("Lines")));
        ASSERT_EQ(m_engine.PageNo(), 3);
    }
    // Concatenates the text page files from `from` to `to` inclusive, in page order. These are the
    // bytes a print of that range is expected to send. A page that cannot be opened records a
    // failure and adds nothing.
    QByteArray TextPages(int from, int to) const
    {
        QByteArray bytes;
        for (int page = from; page <= to; ++page) {
            QFile file(m_engine.job().TextPagePath(page));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            bytes += file.readAll();
        }
        return bytes;
    }

    // Holds every job the dialogs send. Tests clear `jobs` between prints so that counts and
    // indexes refer to one print only.
    RecordingBackEnd m_printer;
};

// One print dialog of a preview, shown.
struct Dialog
{
    // The members are built in declaration order, so `output` exists before `dialog` is
    // constructed over it and outlives it. `previewPage` stands for the preview's page box, which
    // the "Current" choice prints.
    Dialog(const Desig& engine, PrintBackEnd& backEnd, PreviewPages& preview,
           const QString& previewPage = QStringLiteral("1"))
        : output(engine, backEnd), dialog(output, preview, previewPage)
    {
        dialog.show();
        dialog.activateWindow();
        // Waits until the dialog is the active window, so that later key clicks and hasFocus
        // checks apply to it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        from = Child<QLineEdit>(&dialog, "txt_From");
        to = Child<QLineEdit>(&dialog, "txt_To");
        copies = Child<QLineEdit>(&dialog, "txt_Copies");
    }
    void Choose(const char* option)
    {
        QTest::mouseClick(Child<QRadioButton>(&dialog, option), Qt::LeftButton);
    }
    void Ok() { QTest::mouseClick(Child<QPushButton>(&dialog, "Cmd_Ok"), Qt::LeftButton); }

    PrintOutput output;
    frm_PrintDialog dialog;
    // These boxes belong to `dialog` and stay valid only while this Dialog lives.
    QLineEdit* from = nullptr;
    QLineEdit* to = nullptr;
    QLineEdit* copies = nullptr;
};

} // namespace

TEST_P(PrintScreens, PreviewBrowsesThePagesWithItsKeys)
{
    Run();
    frm_Preview preview(m_engine, m_printer);
    preview.show();
    auto* view = Child<QTextEdit>(&preview, "Rch_View");
    auto* box = Child<QLineEdit>(&preview, "Txt_PageNo");
    EXPECT_EQ(preview.windowTitle(), "Print Preview");
    EXPECT_EQ(Child<QLabel>(&preview, "lbl_TotalPages")->text(), "3");
    EXPECT_EQ(Child<QPushButton>(&preview, "Cmd_Export")->text(), "Export in &word ");
    EXPECT_EQ(box->text(), "1");
    EXPECT_TRUE(view->toPlainText().contains("Line  1"));
    EXPECT_EQ(view->textCursor().position(), 0);

    auto page = [&] { return preview.pages().CurrentPage(); };
    // On page 1, PageUp leaves the preview on page 1.
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(page(), 1);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(box->text(), "2");
    EXPECT_TRUE(view->toPlainText().contains("Line  5"));
    // End pressed in the page box jumps to the last page, 3.
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_EQ(page(), 3);
    // On the last page, Next stays on page 3, and the page box keeps "3".
    QTest::mouseClick(Child<QPushButton>(&preview, "Cmd_Next"), Qt::LeftButton);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(box->text(), "3");
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(page(), 1);
    // Moving past either end shows no message.
    EXPECT_TRUE(m_prompter.messages().empty());

    // Typed page numbers: digits only, checked on Enter.
    box->clear();
    // The "x" is refused, so only "5" reaches the box.
    QTest::keyClicks(box, "x5");
    EXPECT_EQ(box->text(), "5");
    // Page 5 is beyond the three pages. The message is shown, the digits are selected for retyping
    // and the current page stays 1.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(m_prompter.texts(), QStringList{"This Page Number Does Not Exist"});
    EXPECT_EQ(box->selectedText(), "5");
    EXPECT_EQ(page(), 1);
    // An empty box on Enter gives a different message from an out-of-range number.
    box->clear();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(m_prompter.texts().last(), "Please Enter Page Number");
    QTest::keyClicks(box, "2");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(page(), 2);

    // Escape in the view hides the preview.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

TEST_P(PrintScreens, PreviewOpensThePrintDialogAndExportsThePageShown)
{
    Run();
    frm_Preview preview(m_engine, m_printer);
    preview.show();
    QString opened;
    // The opener is replaced so the export only records the path it would open, and reports
    // success.
    preview.pages().setDocumentOpener([&opened](const QString& path) {
        opened = path;
        return true;
    });
    // The view moves to page 2 first, so the export is of page 2 and is named by PagePath(2,
    // ".odt").
    QTest::keyClick(Child<QTextEdit>(&preview, "Rch_View"), Qt::Key_PageDown);
    QTest::mouseClick(Child<QPushButton>(&preview, "Cmd_Export"), Qt::LeftButton);
    EXPECT_EQ(opened, m_engine.job().PagePath(2, QStringLiteral(".odt")));
    EXPECT_TRUE(m_prompter.messages().empty());

    // A sound package (every entry's checksum right, the mimetype first and
    // stored, the styles in the manifest) with page 2's text, on A4 with
    // margins of 70 points left and 10 right for the page style the text
    // takes.
    const QStringList parts = OdtParts(opened, {"content.xml", "styles.xml"});
    // Three parts means the check line plus content.xml and styles.xml. On failure, the message
    // prints whatever came back.
    ASSERT_EQ(parts.size(), 3) << parts.join('\n').toStdString();
    // This is the check line only when all three conditions held: every checksum passed, mimetype
    // was first and stored, and the manifest lists styles.xml.
    EXPECT_EQ(parts[0], "ok mimetype stored; manifest lists styles.xml");
    EXPECT_TRUE(parts[1].contains("Line <text:s/>5")) << parts[1].toStdString();
    QXmlStreamReader styles(parts[2]);
    QXmlStreamAttributes page;
    QString masterLayout;
    QString layoutName;
    // Each of the three variables keeps the value from the last matching start element.
    // `masterLayout` is taken only from the master page named "Standard".
    while (!styles.atEnd()) {
        styles.readNext();
        if (!styles.isStartElement())
            continue;
        if (styles.qualifiedName() == QLatin1String("style:page-layout"))
            layoutName = styles.attributes().value("style:name").toString();
        if (styles.qualifiedName() == QLatin1String("style:page-layout-properties"))
            page = styles.attributes();
        if (styles.qualifiedName() == QLatin1String("style:master-page") &&
            styles.attributes().value("style:name") == QLatin1String("Standard"))
            masterLayout = styles.attributes().value("style:page-layout-name").toString();
    }
    EXPECT_FALSE(styles.hasError()) << styles.errorString().toStdString();
    EXPECT_FALSE(layoutName.isEmpty());
    EXPECT_EQ(masterLayout, layoutName);
    EXPECT_EQ(page.value("fo:page-width"), QLatin1String("210.00mm"));
    EXPECT_EQ(page.value("fo:page-height"), QLatin1String("297.00mm"));
    EXPECT_EQ(page.value("fo:margin-left"), QLatin1String("70.00pt"));
    EXPECT_EQ(page.value("fo:margin-right"), QLatin1String("10.00pt"));

    // "&Print" opens the print dialog modally.
    QString title;
    // mouseClick does not return while the modal dialog runs its loop. This zero-delay timer fires
    // inside that loop, records the dialog's title and closes it so the click can return. If no
    // modal widget exists, `title` stays empty.
    QTimer::singleShot(0, [&title] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            title = modal->windowTitle();
            modal->close();
        }
    });
    QTest::mouseClick(Child<QPushButton>(&preview, "Cmd_print"), Qt::LeftButton);
    EXPECT_EQ(title, "Print");
}

TEST_P(PrintScreens, PageRangeChecksAndTheirMessages)
{
    Run();
    PreviewPages preview(m_engine);
    // One row per check. The text typed in each box, where Enter or OK is pressed, the single
    // expected message and its title, and the widget that must end up selected or focused.
    struct Case
    {
        const char* from;
        const char* to;
        const char* enterIn; // "From", "To" or "OK"
        const char* message; // "" for none
        const char* title;
        // After a message, this names the box whose whole text is selected and focused. After
        // success, it names the widget given focus.
        const char* selected; // box whose text is selected, or the focus after success
    } cases[] = {
        {"", "", "From", "Please Enter From Page", "From Page Number Validation", "txt_From"},
        {"3", "2", "From", "From Page Must Be Smaller Than or Equal to To Page", "", "txt_From"},
        {"0", "", "From", "Invalid Page Number", "", "txt_From"},
        {"4", "", "From", "Page Number Does Not Exist", "", "txt_From"},
        {"2", "", "From", "", "", "txt_To"},
        {"1", "", "To", "Please Enter To Page", "To Page Number Validation", "txt_To"},
        {"", "2", "To", "Please Enter From Page", "", "txt_From"},
        {"0", "2", "To", "Invalid Page Number", "", "txt_From"},
        {"1", "0", "To", "Invalid Page Number", "", "txt_To"},
        {"3", "2", "To", "From Page Must Be Smaller Than or Equal to To Page", "", "txt_To"},
        {"2", "5", "To", "Page Number Does Not Exist", "", "txt_To"},
        {"2", "3", "To", "", "", "Cmd_Ok"},
        {"", "", "OK", "Please Enter To Page", "", "txt_To"},
        {"", "2", "OK", "Please Enter From Page", "", "txt_From"},
        {"0", "2", "OK", "Invalid Page Number", "", "txt_From"},
        {"1", "0", "OK", "Invalid Page Number", "", "txt_To"},
        {"3", "2", "OK", "From Page Must Be Smaller Than or Equal to To Page", "", "txt_From"},
        {"4", "5", "OK", "Page Number Does Not Exist", "", "txt_From"},
        {"2", "5", "OK", "Page Number Does Not Exist", "", "txt_To"},
    };
    // Each case uses a fresh dialog on the same preview and a cleared prompter, so exactly one
    // message is expected. The rows show that Enter in From checks From alone and moves to To.
    // Enter in To checks From first, then To. OK checks for an empty To before From.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.enterIn) + " from=" + c.from + " to=" + c.to);
        m_prompter.clear();
        Dialog d(m_engine, m_printer, preview);
        d.Choose("Opt_Pages");
        QTest::keyClicks(d.from, c.from);
        QTest::keyClicks(d.to, c.to);
        if (QString::fromLatin1(c.enterIn) == "OK")
            d.Ok();
        else
            QTest::keyClick(QString::fromLatin1(c.enterIn) == "From" ? d.from : d.to,
                            Qt::Key_Return);
        // A failed check shows one message and leaves the offending box focused with all its text
        // selected.
        if (*c.message) {
            ASSERT_EQ(m_prompter.messages().size(), 1u);
            EXPECT_EQ(m_prompter.messages()[0].text, c.message);
            EXPECT_EQ(m_prompter.messages()[0].title, c.title);
            auto* box = Child<QLineEdit>(&d.dialog, c.selected);
            EXPECT_EQ(box->selectedText(), box->text());
            EXPECT_TRUE(box->hasFocus());
        } else {
            EXPECT_TRUE(m_prompter.messages().empty());
            EXPECT_TRUE(Child<QWidget>(&d.dialog, c.selected)->hasFocus());
        }
        // Even a valid range entered with Enter only moves focus to OK. No row sends anything to
        // the printer.
        EXPECT_TRUE(m_printer.jobs.empty());
    }

    // The boxes take digits only, and nothing unless "Pages" is chosen.
    Dialog d(m_engine, m_printer, preview);
    // A new dialog starts on All with OK focused. Without laser printing, the printer label reads
    // "Dot matrix".
    EXPECT_TRUE(Child<QRadioButton>(&d.dialog, "Opt_All")->isChecked());
    EXPECT_TRUE(Child<QPushButton>(&d.dialog, "Cmd_Ok")->hasFocus());
    EXPECT_EQ(Child<QLabel>(&d.dialog, "lbl_PrinterName")->text(), "Dot matrix");
    // While All is chosen, the From box takes no typing at all.
    QTest::keyClicks(d.from, "12");
    EXPECT_EQ(d.from->text(), "");
    d.Choose("Opt_Pages");
    // Once Pages is chosen, the box takes digits and drops the letter, so "1a2" becomes "12".
    QTest::keyClicks(d.from, "1a2");
    EXPECT_EQ(d.from->text(), "12");
}

TEST_P(PrintScreens, AllTwiceSendsTheCombinedFileWithoutAppendingAgain)
{
    Run();
    PreviewPages preview(m_engine);
    const QByteArray all = TextPages(1, 3);
    {
        Dialog d(m_engine, m_printer, preview);
        // Two copies with All give two jobs. Each carries the combined file, whose bytes equal
        // pages 1 to 3 read one after another.
        QTest::keyClicks(d.copies, "2");
        d.Ok();
        // OK closes the dialog once the jobs are sent.
        EXPECT_FALSE(d.dialog.isVisible());
    }
    ASSERT_EQ(m_printer.jobs.size(), 2u);
    for (const auto& job : m_printer.jobs) {
        EXPECT_EQ(job.path, m_engine.job().CombinedPath());
        EXPECT_EQ(job.bytes, all);
    }
    // A second OK in the same preview: the same file, sent again. An empty
    // copies box means one copy.
    {
        // With the copies box left empty, OK fills it with "1" and sends one more job.
        Dialog d(m_engine, m_printer, preview);
        d.Ok();
        EXPECT_EQ(d.copies->text(), "1");
    }
    ASSERT_EQ(m_printer.jobs.size(), 3u);
    // The third job still holds pages 1 to 3 once. A second combining onto the same file would
    // have made it longer.
    EXPECT_EQ(m_printer.jobs[2].bytes, all);

    // A new preview combines again, the chosen pages only.
    m_printer.jobs.clear();
    // A new PreviewPages over the same engine combines from scratch, so only pages 2 and 3 are
    // sent.
    PreviewPages another(m_engine);
    {
        Dialog d(m_engine, m_printer, another);
        d.Choose("Opt_Pages");
        QTest::keyClicks(d.from, "2");
        QTest::keyClicks(d.to, "3");
        d.Ok();
    }
    ASSERT_EQ(m_printer.jobs.size(), 1u);
    EXPECT_EQ(m_printer.jobs[0].bytes, TextPages(2, 3));

    // "Current" sends the text page of the preview's page box.
    m_printer.jobs.clear();
    {
        // The page box text "2" makes Current send TextPagePath(2), once for each of the three
        // copies.
        Dialog d(m_engine, m_printer, another, QStringLiteral("2"));
        d.Choose("Opt_Current");
        QTest::keyClicks(d.copies, "3");
        d.Ok();
    }
    ASSERT_EQ(m_printer.jobs.size(), 3u);
    EXPECT_EQ(m_printer.jobs[0].path, m_engine.job().TextPagePath(2));
    EXPECT_EQ(m_printer.jobs[2].bytes, TextPages(2, 2));
    EXPECT_TRUE(m_prompter.messages().empty());
}

// Every OK in one preview prints the pages chosen that time, whatever an
// earlier OK of the same preview combined.
TEST_P(PrintScreens, EachPrintOfAPreviewPrintsThePagesChosenThen)
{
    Run();
    PreviewPages preview(m_engine);
    // Each row is a range, or All when `from` is null, with the pages expected in the single job.
    // All and narrower ranges alternate in one preview, so each print must ignore what the
    // previous one combined.
    const struct
    {
        const char* from; // nullptr: "All"
        const char* to;
        int first;
        int last;
    } prints[] = {
        {nullptr, nullptr, 1, 3}, {"2", "2", 2, 2}, {nullptr, nullptr, 1, 3},
        {"2", "3", 2, 3},         {"1", "1", 1, 1}, {nullptr, nullptr, 1, 3},
    };
    // Each print uses one copy, so exactly one job is expected, and its bytes must equal the pages
    // chosen that time.
    for (const auto& p : prints) {
        SCOPED_TRACE(p.from ? std::string("Pages ") + p.from + "-" + p.to : std::string("All"));
        m_printer.jobs.clear();
        Dialog d(m_engine, m_printer, preview);
        if (p.from) {
            d.Choose("Opt_Pages");
            QTest::keyClicks(d.from, p.from);
            QTest::keyClicks(d.to, p.to);
        }
        d.Ok();
        ASSERT_EQ(m_printer.jobs.size(), 1u);
        EXPECT_EQ(m_printer.jobs[0].bytes, TextPages(p.first, p.last));
    }
    EXPECT_TRUE(m_prompter.messages().empty());
}

TEST_P(PrintScreens, LaserPrintingPrintsEveryRichPageAsItsOwnJob)
{
    Run(true);
    // With laser printing, every option gives three rich jobs, one per page in page order, each
    // holding its own page number. Under All and Current the boxes refuse the typed "2". Under
    // Pages they hold 2 to 2, yet all three pages are still printed.
    for (const char* option : {"Opt_All", "Opt_Current", "Opt_Pages"}) {
        SCOPED_TRACE(option);
        m_printer.jobs.clear();
        PreviewPages preview(m_engine);
        Dialog d(m_engine, m_printer, preview);
        d.Choose(option);
        QTest::keyClicks(d.from, "2");
        QTest::keyClicks(d.to, "2");
        d.Ok();
        ASSERT_EQ(m_printer.jobs.size(), 3u);
        for (int page = 0; page < 3; ++page) {
            EXPECT_TRUE(m_printer.jobs[page].rich);
            EXPECT_TRUE(
                m_printer.jobs[page].text.contains(QStringLiteral("Page No. %1").arg(page + 1)));
        }
    }
    // No combined text file is written when pages go out as rich jobs.
    EXPECT_FALSE(QFile::exists(m_engine.job().CombinedPath()));
    EXPECT_TRUE(m_prompter.messages().empty());
}

// Every test runs once for each engine in TestEngines, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, PrintScreens, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);
