#pragma once
// The "Report Viewer" window for grids printed as they are on screen
// (doctor account screens): a print preview of the grid's pages with
// "&Print" (through the print dialog), "Exit" and "Export to PDF And Send
// To Mail". Enter in the preview closes it.
//
//   ShowGridPreview(grid, 100, true, session.FirmName, session.UserCode,
//                   paths.NetReportFolder);
//
// The caller switches its grid to the print layout before the call and
// back afterwards; the grid prints with the column widths it has then.

#include "RenderedReport.h"
#include "ScreenBase.h"

#include <QDialog>
#include <memory>

class QKeyEvent;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QTableView;

namespace zemlo::report {

class GridPreviewWindow final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    GridPreviewWindow(RenderedReport pages, int zoomPercent, bool showPdfButton, QString pdfPath,
                      QWidget* parent = nullptr);
    ~GridPreviewWindow() override;

    const RenderedReport& pages() const { return m_pages; }
    int pageCount() const;
    double zoomFactor() const;
    // Writes the PDF file and tells the operator where it is.
    void exportPdf();
    // The pages on the printer chosen in the print dialog (or the handler
    // of ReportViewer::SetPrintHandler).
    void print();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintPages(QPrinter* printer);

    RenderedReport m_pages;
    QString m_pdfPath;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
};

// Lays the grid out as shown (its header row as the heading, or its first
// row when the header is hidden) under the page header firm name + " " +
// user code, and shows it modally. The PDF goes to
// <netReportFolder>/.pdf, replaced by every export.
void ShowGridPreview(QTableView* grid, int zoomPercent, bool showPdfButton, const QString& firmName,
                     const QString& userCode, const QString& netReportFolder);

// The same pages without showing them (for printing or tests).
RenderedReport GridPages(const QTableView* grid, const QString& header);

} // namespace zemlo::report
