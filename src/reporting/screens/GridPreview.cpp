/*
 * Shows a grid's pages in a modal print preview with buttons to print, exit and export a PDF.
 * ShowGridPreview measures the grid through GridPages, which records column widths and row heights
 * and uses zero for hidden ones, and renders the pages with RenderGrid. The window keeps those
 * pages and a high-resolution printer, and its preview widget calls paintPages to draw them each
 * time it refreshes. Report errors from painting, printing and export are caught and shown to the
 * operator instead of leaving the window. The destructor deletes the preview before the printer
 * member is destroyed.
 */
#include "GridPreview.h"

#include "GridPrint.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "ReportError.h"
#include "ReportPainter.h"
#include "ReportPrinting.h"
#include "ReportViewer.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace zemlo::report {

GridPreviewWindow::GridPreviewWindow(RenderedReport pages, int zoomPercent, bool showPdfButton,
                                     QString pdfPath, QWidget* parent)
    : ui::ScreenDialog(parent), m_pages(std::move(pages)), m_pdfPath(std::move(pdfPath))
{
    setObjectName(QStringLiteral("Frm_vsReport"));
    setWindowTitle(QStringLiteral("Report Viewer"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    // PreparePaper sets the printer's paper from the pages before the preview is built on it, so
    // the preview draws at that size from its first paint.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setFullPage(true);
    PreparePaper(*m_printer, m_pages);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setSinglePageViewMode();
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // The zoom is clamped to 10–800 percent, then turned into a factor: 1000 gives 8.0, 5 gives
    // 0.1 and 100 gives 1.0.
    m_preview->setZoomFactor(qBound(10, zoomPercent, 800) / 100.0);
    // paintRequested hands paintPages the printer to draw on, and it fires again on every
    // updatePreview.
    ConnectGuarded(m_preview, &QPrintPreviewWidget::paintRequested, this,
                   &GridPreviewWindow::paintPages);

    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QStringLiteral("Cmd_Print"));
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("CmdExit"));
    auto* pdf = new QPushButton(QStringLiteral("Export to PDF And Send To Mail"), this);
    pdf->setObjectName(QStringLiteral("PDF"));
    pdf->setVisible(showPdfButton);
    auto* email = new QPushButton(QStringLiteral("Send To Mail"), this);
    email->setObjectName(QStringLiteral("Email"));
    // The hidden "Send To Mail" button is wired to the same export as the PDF button.
    email->setVisible(false);
    // No button can take focus or act as the default, so Return and Enter are not used up by a
    // button and reach the shortcuts and keyPressEvent, which close the window.
    for (QPushButton* b : {print, exit, pdf, email}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    ConnectGuarded(print, &QPushButton::clicked, this, &GridPreviewWindow::print);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    ConnectGuarded(pdf, &QPushButton::clicked, this, &GridPreviewWindow::exportPdf);
    ConnectGuarded(email, &QPushButton::clicked, this, &GridPreviewWindow::exportPdf);
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &QDialog::accept);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pdf);
    buttons->addWidget(email);
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);

    // The window fills the available area of its screen; if no screen is known it keeps its
    // default size.
    if (const QScreen* screen = this->screen())
        resize(screen->availableGeometry().size());
    // This first update asks for the pages, so the preview is not empty when the window opens.
    m_preview->updatePreview();
}

int GridPreviewWindow::pageCount() const
{
    return m_preview->pageCount();
}

double GridPreviewWindow::zoomFactor() const
{
    return m_preview->zoomFactor();
}

// The preview holds a pointer to the printer: it goes first.
GridPreviewWindow::~GridPreviewWindow()
{
    delete m_preview;
}

// Enter closes the window wherever the focus is (the shortcuts above need
// the window to be the active one).
void GridPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void GridPreviewWindow::paintPages(QPrinter* printer)
{
    // A failed paint shows the error, and the preview stays open with whatever was drawn.
    try {
        PrintPages(m_pages, *printer);
    } catch (const ReportError& e) {
        ShowError(e.description());
    }
}

void GridPreviewWindow::exportPdf()
{
    try {
        // The message appears only after the write succeeds; a ReportError skips it and shows the
        // error instead.
        WritePdf(m_pages, m_pdfPath);
        ShowMessage(QStringLiteral("PDF document saved to ") + m_pdfPath);
    } catch (const ReportError& e) {
        ShowError(e.description());
    }
}

void GridPreviewWindow::print()
{
    try {
        PrintThroughDialog(m_pages, QString(), this);
    } catch (const ReportError& e) {
        ShowError(e.description());
    }
}

RenderedReport GridPages(const QTableView* grid, const QString& header)
{
    const QAbstractItemModel* model = grid->model();
    GridPrintLayout layout;
    layout.header = header;
    for (int c = 0; c < model->columnCount(); ++c)
        layout.columnWidths.push_back(grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
    for (int r = 0; r < model->rowCount(); ++r)
        layout.rowHeights.push_back(grid->isRowHidden(r) ? 0 : grid->rowHeight(r));
    // A grid without a header row prints its first row as the heading.
    layout.firstRowIsHeading = !grid->horizontalHeader() || grid->horizontalHeader()->isHidden();
    return RenderGrid(*model, layout);
}

void ShowGridPreview(QTableView* grid, int zoomPercent, bool showPdfButton, const QString& firmName,
                     const QString& userCode, const QString& netReportFolder)
{
    // With no grid or no model, nothing is shown.
    if (!grid || !grid->model())
        return;
    // The page header is firm name, a space, then user code: "Lab" and "U1" give "Lab U1". The
    // dialog's parent is the grid's top-level window.
    GridPreviewWindow window(GridPages(grid, firmName + QLatin1Char(' ') + userCode), zoomPercent,
                             showPdfButton, QDir(netReportFolder).filePath(QStringLiteral(".pdf")),
                             grid->window());
    // exec blocks until Exit, Return or Enter accepts the window, and the window is destroyed when
    // this function returns.
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

} // namespace zemlo::report
