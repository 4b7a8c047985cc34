// The viewer window and the grid print preview, driven offscreen: their
// captions and controls, page navigation and zoom, the caller's buttons,
// Enter to close, printing and PDF export.
#include "GridPreview.h"
#include "GridPrint.h"
#include "LayoutEngine.h"
#include "RendererFixture.h"
#include "ReportViewer.h"
#include "TemplateReader.h"

#include "Prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

using namespace zemlo;
using namespace zemlo::report;
using namespace zemlo::test;

namespace {

RenderedReport ThreePages()
{
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= 80; ++i)
        rows.push_back({QStringLiteral("Line %1").arg(i)});
    // The template is read from text under the name Lines.rpt, which is the name any template
    // error would carry. The data has the single column L and the 80 rows, and no extra inputs are
    // given. The test that calls this asserts exactly three pages before it checks navigation.
    return RenderReport(
        ReadTemplateText(
            QByteArrayLiteral(
                "<report title=\"Lines\"><page size=\"A5\"/>"
                "<detail height=\"6\"><field x=\"0\" y=\"0\" w=\"60\" h=\"5\" name=\"L\"/></detail>"
                "<pageFooter height=\"6\"><text x=\"0\" y=\"0\" w=\"60\" h=\"5\">Page "
                "{PageNumber()} of {PageCount()}</text></pageFooter>"
                "</report>"),
            QStringLiteral("Lines.rpt")),
        ReportData({QStringLiteral("L")}, {}, rows), {});
}

// Saves a picture of the widget when ZEMLO_SCREENSHOTS names a folder.
void Screenshot(QWidget* w, const QString& name)
{
    // An unset or empty variable returns at once, so ordinary runs write no files.
    const QString folder = qEnvironmentVariable("ZEMLO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // mkpath also creates any missing parent folders. The result of save is not checked, so a
    // failed screenshot never fails a test.
    QDir().mkpath(folder);
    // Pending layout and paint events are handled first, so the grab shows the widget as it is now
    // and not as it was last painted.
    QApplication::processEvents();
    w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// A failed check inside a modal window's script must not leave the test
// waiting for ever: whatever is still open after a while is closed.
void CloseModalsEventually()
{
    // A single-shot timer fires only while an event loop is running, which is the case inside a
    // modal window's own loop. Each window found there adds a failure and is closed, so a blocked
    // show call returns and the test can end.
    QTimer::singleShot(20000, [] {
        // The active modal widget is asked for again after each close, so windows stacked over one
        // another are closed from the top down.
        while (QWidget* w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal window was left open";
            w->close();
        }
    });
}

} // namespace

TEST(RendererViewer, NavigatesZoomsAndClosesWithEnter)
{
    const RenderedReport report = ThreePages();
    // The navigation checks below count on exactly three pages. ASSERT ends the test if there are
    // not three, rather than letting every later check fail.
    ASSERT_EQ(report.PageCount(), 3);
    ViewerOptions options;
    options.zoomPercent = 94;
    options.printButton = false;
    ReportViewer viewer(report, options);
    viewer.resize(900, 700);
    viewer.show();
    // The test waits until the window is really on screen, so the clicks and key presses below
    // reach a laid-out window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Press Enter key to Close Screen"));
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.zoomPercent(), 94);
    auto* label = viewer.findChild<QLabel*>(QStringLiteral("Lbl_Page"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of 3"));

    // Next moves from page 1 to page 2, and the label text follows the current page.
    QTest::mouseClick(viewer.findChild<QToolButton*>(QStringLiteral("Cmd_Next")), Qt::LeftButton);
    EXPECT_EQ(viewer.currentPage(), 2);
    QTest::mouseClick(viewer.findChild<QToolButton*>(QStringLiteral("Cmd_Last")), Qt::LeftButton);
    EXPECT_EQ(viewer.currentPage(), 3);
    EXPECT_EQ(label->text(), QStringLiteral("Page 3 of 3"));
    // Next on the last page leaves the viewer on page 3; it does not wrap round to page 1.
    QTest::mouseClick(viewer.findChild<QToolButton*>(QStringLiteral("Cmd_Next")), Qt::LeftButton);
    EXPECT_EQ(viewer.currentPage(), 3);
    QTest::mouseClick(viewer.findChild<QToolButton*>(QStringLiteral("Cmd_First")), Qt::LeftButton);
    EXPECT_EQ(viewer.currentPage(), 1);

    // findData looks for the entry whose data is 150. Changing the index in code does not emit
    // activated, because that signal stands for a user's choice, so the test emits it by hand.
    auto* zoom = viewer.findChild<QComboBox*>(QStringLiteral("Cmb_Zoom"));
    zoom->setCurrentIndex(zoom->findData(150));
    emit zoom->activated(zoom->currentIndex());
    EXPECT_EQ(viewer.zoomPercent(), 150);

    // The caller switched printing off; export stays.
    EXPECT_FALSE(viewer.findChild<QToolButton*>(QStringLiteral("Cmd_Print"))->isEnabled());
    // With printButton off, the Print tool button stays but is disabled, while Export keeps
    // working.
    EXPECT_TRUE(viewer.findChild<QToolButton*>(QStringLiteral("Cmd_Export"))->isEnabled());
    Screenshot(&viewer, QStringLiteral("viewer"));

    // Return goes to the focused child if there is one, because that is where a real key press
    // would arrive. Otherwise it goes to the viewer itself.
    QTest::keyClick(viewer.focusWidget() ? viewer.focusWidget() : &viewer, Qt::Key_Return);
    EXPECT_FALSE(viewer.isVisible());
    // The viewer is a QDialog, so Enter must both hide it and accept it.
    EXPECT_EQ(viewer.result(), QDialog::Accepted);
}

TEST(RendererViewer, PrintAndExportButtonsUseTheirHandlers)
{
    const RenderedReport report = ThreePages();
    ViewerOptions options;
    options.printerName = QStringLiteral("Counter");
    options.exportFolder = QStringLiteral("/net/reports");
    QString printedOn;
    int printedPages = 0;
    QString exportFolder;
    // The handlers are static, set on the class rather than on this viewer, and they capture this
    // test's locals by reference.
    ReportViewer::SetPrintHandler([&](const RenderedReport& r, const QString& printer) {
        printedOn = printer;
        printedPages = r.PageCount();
    });
    // The export handler returns a QString; this one returns an empty string.
    ReportViewer::SetExportHandler([&](const RenderedReport&, const QString& folder) {
        exportFolder = folder;
        return QString();
    });
    // The viewer is expected to pass options.printerName to the print handler and
    // options.exportFolder to the export handler.
    ReportViewer viewer(report, options);
    viewer.show();
    QTest::mouseClick(viewer.findChild<QToolButton*>(QStringLiteral("Cmd_Print")), Qt::LeftButton);
    QTest::mouseClick(viewer.findChild<QToolButton*>(QStringLiteral("Cmd_Export")), Qt::LeftButton);
    // The handlers are cleared before the checks, so no later test can call into lambdas whose
    // captured locals are gone.
    ReportViewer::SetPrintHandler({});
    ReportViewer::SetExportHandler({});
    EXPECT_EQ(printedOn, QStringLiteral("Counter"));
    EXPECT_EQ(printedPages, 3);
    EXPECT_EQ(exportFolder, QStringLiteral("/net/reports"));
}

namespace {

// Doctor statement rows: a hidden key column, then date, patient, amount.
std::unique_ptr<QStandardItemModel> StatementModel(int rows)
{
    // The model has four columns. Column 0 holds a key, 9000 + row, which the grid tests hide and
    // then look for on the page to prove it was not printed.
    auto model = std::make_unique<QStandardItemModel>(rows, 4);
    model->setHorizontalHeaderLabels({QStringLiteral("BookingID"), QStringLiteral("Dated"),
                                      QStringLiteral("Patient"), QStringLiteral("Amount")});
    for (int r = 0; r < rows; ++r) {
        model->setItem(r, 0, new QStandardItem(QString::number(9000 + r)));
        model->setItem(r, 1, new QStandardItem(QStringLiteral("05/Mar/2024")));
        model->setItem(
            r, 2,
            new QStandardItem(QStringLiteral("Patient %1").arg(r + 1, 3, 10, QLatin1Char('0'))));
        // Row r has the amount 100 + r, so row 0 gives "100.00".
        auto* amount = new QStandardItem(QStringLiteral("%1.00").arg(100 + r));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->setItem(r, 3, amount);
    }
    // The caller owns the model through the unique_ptr, because setModel does not take ownership.
    // Each test declares the model before the view, so the model is destroyed after the view.
    return model;
}

} // namespace

TEST(RendererGridPreview, GridPrintsAsShownWithHeaderOnEveryPage)
{
    auto model = StatementModel(120);
    QTableView grid;
    grid.setModel(model.get());
    // The visible columns add up to 110 + 260 + 90 = 460 pixels, which the test expects to print
    // on portrait paper. Hidden row 5 is the sixth row, "Patient 006".
    grid.setColumnHidden(0, true);
    grid.setColumnWidth(1, 110);
    grid.setColumnWidth(2, 260);
    grid.setColumnWidth(3, 90);
    grid.setRowHidden(5, true);
    const RenderedReport report = GridPages(&grid, QStringLiteral("City Laboratory ADMIN"));
    EXPECT_FALSE(report.landscape);
    const QStringList pages = RenderedPages(report);
    ASSERT_GE(pages.size(), 2);
    // expected is the 1-based number of the next data row the pages should show, counted across
    // all pages.
    int expected = 1;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = Lines(pages[p]);
        EXPECT_EQ(lines.value(0), QStringLiteral("City Laboratory ADMIN"));
        EXPECT_EQ(lines.value(1), QStringLiteral("Dated Patient Amount"));
        EXPECT_EQ(lines.last(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size()));
        for (int i = 2; i < lines.size() - 1; ++i) {
            // Row index 5 is hidden, and its 1-based number is 6, so that number is skipped.
            if (expected == 6)
                ++expected; // the hidden row
            // Row number n was built from r = n - 1, so its amount is 100 + r = 99 + n. For n = 1
            // that gives "Patient 001 100.00".
            EXPECT_EQ(lines[i], QStringLiteral("05/Mar/2024 Patient %1 %2.00")
                                    .arg(expected, 3, 10, QLatin1Char('0'))
                                    .arg(99 + expected));
            ++expected;
        }
        EXPECT_FALSE(pages[p].contains(QStringLiteral("9000"))) << "hidden column printed";
    }
    // 119 rows are printed plus one skip for the hidden row, which makes 120 increments from 1, so
    // expected ends at 121.
    EXPECT_EQ(expected, 121);

    // Without a header row the first row is the heading; a wide grid turns
    // the paper.
    grid.horizontalHeader()->hide();
    // The visible width becomes 110 + 900 + 90 = 1100 pixels, and the test expects the report to
    // switch to landscape.
    grid.setColumnWidth(2, 900);
    const RenderedReport wide = GridPages(&grid, QStringLiteral("H"));
    EXPECT_TRUE(wide.landscape);
    const QStringList widePages = RenderedPages(wide);
    for (const QString& p : widePages)
        EXPECT_EQ(Lines(p).value(1), QStringLiteral("05/Mar/2024 Patient 001 100.00"));
    EXPECT_EQ(Lines(widePages[0]).value(2), QStringLiteral("05/Mar/2024 Patient 002 101.00"));
}

// A layout that gives fewer widths than the model has columns prints the
// others 100 pixels wide. The list is cut short after it was filled, as a
// caller trimming it would, so that reading past its end finds zeros.
TEST(RendererGridPreview, ColumnsBeyondTheGivenWidthsPrintAtTheDefaultWidth)
{
    auto model = StatementModel(3);
    GridPrintLayout layout;
    layout.columnWidths = {120, 0, 0, 0};
    layout.columnWidths.resize(1);
    // No view is used here, so column 0 is not hidden and its key "9000" is printed with the first
    // width of 120.
    const RenderedReport report = RenderGrid(*model, layout);
    // Texts that repeat, such as the date in each row, overwrite one another in the map. This is
    // harmless here, because every cell in a column has the same width.
    std::map<QString, double> widthOf;
    for (const DrawItem& item : report.pages.at(0).items)
        if (item.kind == DrawItem::Kind::Text)
            widthOf[item.fullText] = item.rect.width();
    // px is the number of dots per screen pixel, taken as 96 to the inch, so a width of w pixels
    // is expected as w * px dots.
    const double px = kDotsPerInch / 96;
    EXPECT_DOUBLE_EQ(widthOf[QStringLiteral("9000")], 120 * px);
    for (const char* text : {"05/Mar/2024", "Patient 001", "100.00"})
        EXPECT_DOUBLE_EQ(widthOf[QLatin1String(text)], 100 * px) << text;
}

TEST(RendererGridPreview, ReportViewerWindowExportsPdfAndClosesWithEnter)
{
    RendererHome home;
    auto model = StatementModel(30);
    QTableView grid;
    grid.setModel(model.get());
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);

    // The safety timer is armed before the modal starts, because ShowGridPreview does not return
    // until its window closes.
    CloseModalsEventually();
    bool checked = false;
    // A zero-time single shot runs once the preview's modal event loop is running, so the lambda
    // finds the window as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<GridPreviewWindow*>(QApplication::activeModalWidget());
        // A failed ASSERT only returns from the lambda and leaves the window open.
        // CloseModalsEventually then closes it after 20 seconds.
        ASSERT_TRUE(window);
        EXPECT_EQ(window->objectName(), QStringLiteral("Frm_vsReport"));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Report Viewer"));
        // ShowGridPreview is called below with 120 as its second argument, and the window is
        // expected to report a zoom factor of 1.2.
        EXPECT_DOUBLE_EQ(window->zoomFactor(), 1.2);
        auto* pdf = window->findChild<QPushButton*>(QStringLiteral("PDF"));
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->text(), QStringLiteral("Export to PDF And Send To Mail"));
        EXPECT_TRUE(pdf->isVisible());
        EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("Email"))->isVisible());
        EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("CmdExit"))->text(),
                  QStringLiteral("Exit"));
        // Clicking PDF is expected to write the file and to tell the user through the installed
        // prompter; the prompter's texts are checked after the window closes.
        QTest::mouseClick(pdf, Qt::LeftButton);
        Screenshot(window, QStringLiteral("grid-preview"));
        checked = true;
        QTest::keyClick(window, Qt::Key_Return);
    });
    // true shows the PDF button. The second call below passes false and expects the button to be
    // hidden.
    ShowGridPreview(&grid, 120, true, QStringLiteral("City Laboratory"), QStringLiteral("ADMIN"),
                    home.paths().NetReportFolder);
    // checked proves the lambda ran inside the call, before ShowGridPreview returned.
    EXPECT_TRUE(checked);
    // The expected file is ".pdf" in the net report folder, and the prompter must have recorded
    // exactly one text naming it.
    const QString pdf = QDir(home.paths().NetReportFolder).filePath(QStringLiteral(".pdf"));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("PDF document saved to ") + pdf});
    // The PDF's first line is the two title arguments joined by a space, the same title line that
    // GridPages prints.
    EXPECT_EQ(Lines(PdfPages(pdf).value(0)).value(0), QStringLiteral("City Laboratory ADMIN"));

    // With the PDF button hidden (the billing summary's view)
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("PDF"))->isVisible());
        // This time the window is closed with its Exit button instead of Enter.
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdExit")),
                          Qt::LeftButton);
    });
    ShowGridPreview(&grid, 100, false, QStringLiteral("City Laboratory"), QStringLiteral("ADMIN"),
                    home.paths().NetReportFolder);
}

// "&Print" of the grid preview goes through the print dialog (here the
// handler that stands in for it) with the pages on show.
TEST(RendererGridPreview, PrintButtonPrintsThePagesShown)
{
    RendererHome home;
    auto model = StatementModel(120);
    QTableView grid;
    grid.setModel(model.get());
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    QStringList printed;
    int printedPages = 0;
    // Only the page count and the page texts are recorded; the printer name passed in is ignored.
    ReportViewer::SetPrintHandler([&](const RenderedReport& r, const QString&) {
        printedPages = r.PageCount();
        printed = RenderedPages(r);
    });

    CloseModalsEventually();
    int shownPages = 0;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<GridPreviewWindow*>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        // The page count is read before printing, so it can be compared with the number of pages
        // the handler received.
        shownPages = window->pageCount();
        auto* print = window->findChild<QPushButton*>(QStringLiteral("Cmd_Print"));
        ASSERT_TRUE(print);
        EXPECT_EQ(print->text(), QStringLiteral("&Print"));
        EXPECT_TRUE(print->isVisible());
        QTest::mouseClick(print, Qt::LeftButton);
        Screenshot(window, QStringLiteral("grid-preview-print"));
        // accept() closes the modal directly, so ShowGridPreview returns.
        window->accept();
    });
    ShowGridPreview(&grid, 100, false, QStringLiteral("City Laboratory"), QStringLiteral("ADMIN"),
                    home.paths().NetReportFolder);
    // The handler is cleared only after ShowGridPreview returns, because the window calls it while
    // the modal is running.
    ReportViewer::SetPrintHandler({});
    EXPECT_GE(shownPages, 2);
    EXPECT_EQ(printedPages, shownPages);
    ASSERT_EQ(printed.size(), shownPages);
    EXPECT_EQ(Lines(printed.last()).value(0), QStringLiteral("City Laboratory ADMIN"));
    // The last printed page carries the title heading and the last of the 120 rows.
    EXPECT_TRUE(printed.last().contains(QStringLiteral("Patient 120")));
    // A successful print is expected to leave no message in the prompter.
    EXPECT_TRUE(prompter.messages().empty());
}
