#pragma once
// The viewer window: "Press Enter key to Close Screen". Shows a laid-out
// report page by page with zoom and page navigation; its print and export
// buttons can be switched off by the caller. Enter (and Esc) close it.
//
// Printing asks for the printer with the system's print dialog; export
// asks for a file (PDF or .odt). Both go through replaceable handlers so
// that screens under test never meet a modal system dialog.

#include "ReportDisplay.h"
#include "ScreenBase.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QKeyEvent;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;

namespace zemlo::report {

class ReportViewer final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    using PrintHandler = std::function<void(const RenderedReport&, const QString& printerName)>;
    using ExportHandler = std::function<QString(const RenderedReport&, const QString& folder)>;

    ReportViewer(const RenderedReport& report, const ViewerOptions& options,
                 QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Replace what the print and export buttons do (tests, embedding).
    static void SetPrintHandler(PrintHandler handler);
    static void SetExportHandler(ExportHandler handler);

    int currentPage() const;
    int pageCount() const;
    int zoomPercent() const;
    void goToPage(int page);
    void setZoomPercent(int percent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintPages(QPrinter* printer);
    void updatePageLabel();
    void zoomChosen(int index);
    void print();
    void exportReport();

    const RenderedReport& m_report;
    ViewerOptions m_options;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoom = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_export = nullptr;
};

// Prints a laid-out report on the printer chosen in the system's print
// dialog (the named or default printer first), or hands it to the handler
// installed with ReportViewer::SetPrintHandler. Throws ReportError when
// printing fails.
void PrintThroughDialog(const RenderedReport& report, const QString& printerName, QWidget* parent);

} // namespace zemlo::report
