/*
 * Shows a laid-out report in a print-preview window and sends its print and export buttons either
 * to the system dialogs or to handlers installed for the whole program. The preview widget draws
 * through m_printer and calls paintPages each time it regenerates. Navigation and zoom act on the
 * widget directly, and updatePageLabel follows them. The handlers live in function-local statics,
 * so SetPrintHandler and SetExportHandler apply to every viewer and every PrintThroughDialog call
 * until they are replaced. A ReportError raised in a button slot is shown to the operator and does
 * not leave the slot.
 */
#include "ReportViewer.h"

#include "GuardedSlot.h"
#include "OdtExport.h"
#include "Prompter.h"
#include "ReportError.h"
#include "ReportPainter.h"
#include "ReportPrinting.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace zemlo::report {

namespace {

// One handler for the whole program, built on first use and empty until SetPrintHandler stores
// one; PrintThroughDialog tests it before each print.
ReportViewer::PrintHandler& PrintHandlerSlot()
{
    static ReportViewer::PrintHandler handler;
    return handler;
}

// Read by exportReport on every click, so a handler installed while a viewer is open applies from
// the next export.
ReportViewer::ExportHandler& ExportHandlerSlot()
{
    static ReportViewer::ExportHandler handler;
    return handler;
}

// Preselects the named printer, or else the system's default when one exists; with neither, the
// printer keeps Qt's own choice. The range is preset to the whole report (1 to 12 for a 12-page
// report), and the dialog's limits are the same, so the operator can only narrow it. A cancelled
// dialog prints nothing, and PrintPages' ReportError reaches the caller.
void PrintWithDialog(const RenderedReport& report, const QString& printerName, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    else if (!QPrinterInfo::defaultPrinterName().isEmpty())
        printer.setPrinterName(QPrinterInfo::defaultPrinterName());
    PreparePaper(printer, report);
    printer.setDocName(report.title);
    printer.setFromTo(1, report.PageCount());
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, report.PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintPages(report, printer);
}

// The file's extension decides the kind: ".odt" the word-processor
// document, anything else a PDF.
QString ExportWithDialog(const RenderedReport& report, const QString& folder, QWidget*)
{
    const QString pdfFilter = QStringLiteral("PDF document (*.pdf)");
    const QString odtFilter = QStringLiteral("Word-processor document (*.odt)");
    // An empty title proposes "Report.pdf". Slashes become dashes so that the title cannot name a
    // folder: "Sales 01/02" proposes "Sales 01-02.pdf".
    QString name = report.title.isEmpty() ? QStringLiteral("Report") : report.title;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString path = ChooseFileToSave(QStringLiteral("Export Report"),
                                          QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                          pdfFilter + QStringLiteral(";;") + odtFilter);
    // An empty path writes nothing and returns an empty string.
    if (path.isEmpty())
        return QString();
    if (path.endsWith(QLatin1String(".odt"), Qt::CaseInsensitive)) {
        WriteOdt(report, path);
        return path;
    }
    // Any other name gets ".pdf" appended, so "summary" becomes "summary.pdf" and "summary.txt"
    // becomes "summary.txt.pdf". The name returned is the file that was written.
    const QString file = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                             ? path
                             : path + QStringLiteral(".pdf");
    WritePdf(report, file);
    return file;
}

// Percent levels for the zoom box; each item carries its own percent as data.
const int kZooms[] = {50, 75, 94, 100, 125, 150, 200};

} // namespace

// Applies to every viewer. An empty function sends printing back to the print dialog.
void ReportViewer::SetPrintHandler(PrintHandler handler)
{
    PrintHandlerSlot() = std::move(handler);
}

void ReportViewer::SetExportHandler(ExportHandler handler)
{
    ExportHandlerSlot() = std::move(handler);
}

// m_report is a reference, so the report must outlive the viewer.
ReportViewer::ReportViewer(const RenderedReport& report, const ViewerOptions& options,
                           QWidget* parent)
    : ui::ScreenDialog(parent), m_report(report), m_options(options)
{
    setObjectName(QStringLiteral("ReportViewer"));
    setWindowTitle(QStringLiteral("Press Enter key to Close Screen"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    // Full page makes the preview draw from the paper's corner rather than from the printable
    // area; PreparePaper then sets the paper from the report.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setFullPage(true);
    PreparePaper(*m_printer, report);

    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    QToolButton* first =
        button(QStringLiteral("Cmd_First"), QStringLiteral("|<"), QStringLiteral("First page"));
    QToolButton* previous = button(QStringLiteral("Cmd_Previous"), QStringLiteral("<"),
                                   QStringLiteral("Previous page"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("Lbl_Page"));
    m_pageLabel->setMinimumWidth(110);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    QToolButton* next =
        button(QStringLiteral("Cmd_Next"), QStringLiteral(">"), QStringLiteral("Next page"));
    QToolButton* last =
        button(QStringLiteral("Cmd_Last"), QStringLiteral(">|"), QStringLiteral("Last page"));
    bar->addSpacing(16);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("Cmb_Zoom"));
    m_zoom->setFocusPolicy(Qt::NoFocus);
    // The item data selects the kind of zoom in zoomChosen: 0 fits the whole page, -1 fits the
    // page width, and any positive value is a percent.
    m_zoom->addItem(QStringLiteral("Whole page"), 0);
    m_zoom->addItem(QStringLiteral("Page width"), -1);
    for (int z : kZooms)
        m_zoom->addItem(QStringLiteral("%1 %").arg(z), z);
    bar->addWidget(m_zoom);
    bar->addSpacing(16);
    m_print = button(QStringLiteral("Cmd_Print"), QStringLiteral("&Print"),
                     QStringLiteral("Print the report"));
    m_export = button(QStringLiteral("Cmd_Export"), QStringLiteral("E&xport"),
                      QStringLiteral("Save as PDF or document"));
    // A disabled button also stops print() and exportReport(), which test isEnabled before acting.
    m_print->setEnabled(options.printButton);
    m_export->setEnabled(options.exportButton);
    bar->addStretch(1);
    QToolButton* close = button(QStringLiteral("Cmd_Close"), QStringLiteral("&Close"),
                                QStringLiteral("Close (Enter)"));

    // The preview keeps a pointer to m_printer for as long as it lives, which fixes the order of
    // destruction in the destructor.
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setSinglePageViewMode();
    // paintRequested comes on each regeneration; previewChanged keeps the page label right after
    // zoom or page changes made inside the widget.
    ConnectGuarded(m_preview, &QPrintPreviewWidget::paintRequested, this,
                   &ReportViewer::paintPages);
    ConnectGuarded(m_preview, &QPrintPreviewWidget::previewChanged, this,
                   &ReportViewer::updatePageLabel);

    // The preview fills the window less a narrow border (300 twips wide,
    // 500 high with the button row), as the old viewer did.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addLayout(bar);
    layout->addWidget(m_preview, 1);

    // Every move goes through goToPage, which clamps, so Previous on page 1 and Next on the last
    // page leave the page as it is.
    ConnectGuarded(first, &QToolButton::clicked, this, [this] { goToPage(1); });
    ConnectGuarded(previous, &QToolButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    ConnectGuarded(next, &QToolButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    ConnectGuarded(last, &QToolButton::clicked, this, [this] { goToPage(pageCount()); });
    ConnectGuarded(m_print, &QToolButton::clicked, this, &ReportViewer::print);
    ConnectGuarded(m_export, &QToolButton::clicked, this, &ReportViewer::exportReport);
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    ConnectGuarded(m_zoom, &QComboBox::activated, this, &ReportViewer::zoomChosen);
    // Return and keypad Enter both close the window while it is active; keyPressEvent covers
    // presses that reach the dialog itself.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QDialog::accept);
    }
    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    ConnectGuarded(pageDown, &QShortcut::activated, this, [this] { goToPage(currentPage() + 1); });
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    ConnectGuarded(pageUp, &QShortcut::activated, this, [this] { goToPage(currentPage() - 1); });

    // Opens at 90% of the screen's available area, for example 1728 by 972 when the available area
    // is 1920 by 1080.
    if (const QScreen* screen = this->screen())
        resize(screen->availableGeometry().size() * 0.9);
    // The zoom is set before the first updatePreview, so the first drawing uses the caller's
    // percent. The label is filled once the page count is known.
    setZoomPercent(options.zoomPercent);
    m_preview->updatePreview();
    updatePageLabel();
}

// The preview holds a pointer to the printer: it goes first.
ReportViewer::~ReportViewer()
{
    // m_printer is a member and is freed after this body runs; without this delete the preview, a
    // child widget, would be removed later by the QWidget base while still pointing at the freed
    // printer.
    delete m_preview;
}

// Enter closes the window wherever the focus is (the shortcuts above need
// the window to be the active one).
void ReportViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A painting failure is shown as a message instead of escaping the preview's signal.
void ReportViewer::paintPages(QPrinter* printer)
{
    try {
        PrintPages(m_report, *printer);
    } catch (const ReportError& e) {
        ShowError(e.description());
    }
}

int ReportViewer::currentPage() const
{
    return m_preview->currentPage();
}

int ReportViewer::pageCount() const
{
    return m_preview->pageCount();
}

int ReportViewer::zoomPercent() const
{
    // A factor of 0.94 reads as 94 and 1.0 as 100.
    return qRound(m_preview->zoomFactor() * 100);
}

void ReportViewer::goToPage(int page)
{
    // Clamps into 1..pageCount, with 1 as the upper bound when there are no pages: page 0 of 5
    // goes to 1 and page 6 goes to 5.
    m_preview->setCurrentPage(qBound(1, page, qMax(1, pageCount())));
    updatePageLabel();
}

void ReportViewer::setZoomPercent(int percent)
{
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // The factor is clamped to 10–800%, but the box looks up the unclamped value, so 900 lists
    // "900 %" while the preview draws at 800.
    m_preview->setZoomFactor(qBound(10, percent, 800) / 100.0);
    const int index = m_zoom->findData(percent);
    if (index >= 0) {
        m_zoom->setCurrentIndex(index);
    } else {
        // A percent not in the list, such as 110, is appended and selected. Later calls find it,
        // so it is added only once.
        m_zoom->addItem(QStringLiteral("%1 %").arg(percent), percent);
        m_zoom->setCurrentIndex(m_zoom->count() - 1);
    }
}

void ReportViewer::zoomChosen(int index)
{
    const int value = m_zoom->itemData(index).toInt();
    // The fit modes leave the box on "Whole page" or "Page width"; zoomPercent then reports the
    // factor the widget picked.
    if (value == 0)
        m_preview->fitInView();
    else if (value < 0)
        m_preview->fitToWidth();
    else
        setZoomPercent(value);
}

void ReportViewer::updatePageLabel()
{
    // For example "Page 3 of 12".
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(currentPage()).arg(pageCount()));
}

void ReportViewer::print()
{
    // Returns at once when the caller has switched the button off.
    if (!m_print->isEnabled())
        return;
    try {
        PrintThroughDialog(m_report, m_options.printerName, this);
    } catch (const ReportError& e) {
        ShowError(e.description());
    }
}

void ReportViewer::exportReport()
{
    if (!m_export->isEnabled())
        return;
    try {
        // An installed export handler replaces the dialog completely. The path returned by either
        // one is not used here.
        if (ExportHandlerSlot())
            ExportHandlerSlot()(m_report, m_options.exportFolder);
        else
            ExportWithDialog(m_report, m_options.exportFolder, this);
    } catch (const ReportError& e) {
        ShowError(e.description());
    }
}

// A non-empty installed handler receives the report and the printer name in place of the dialog,
// and parent is then unused.
void PrintThroughDialog(const RenderedReport& report, const QString& printerName, QWidget* parent)
{
    if (PrintHandlerSlot())
        PrintHandlerSlot()(report, printerName);
    else
        PrintWithDialog(report, printerName, parent);
}

} // namespace zemlo::report
