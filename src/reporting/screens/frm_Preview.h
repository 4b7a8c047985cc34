#pragma once
// The preview screen "Print Preview": the pages of the last run (the
// rich-text pages of a template run, the text pages of a listing), one at a
// time, filling the screen. Enter goes to the page typed in the page box,
// Page Up/Page Down/Home/End browse, Esc closes; "&Print" opens the print
// dialog and "Export in &word " opens the page shown in the desktop's word
// processor.

#include "PreviewPages.h"
#include "ScreenBase.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace zemlo::reporting {

class Desig;
class PrintBackEnd;

class frm_Preview final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    frm_Preview(const Desig& engine, PrintBackEnd& backEnd, QWidget* parent = nullptr,
                PreviewSource source = PreviewSource::RichPages);

    PreviewPages& pages() { return m_pages; }
    // Shows page n and puts its number in the page box.
    void ShowPage(int n);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool HandleKey(int key);
    void GoToTyped();
    void Previous();
    void Next();
    void OpenPrintDialog();
    void Export();
    void Displayed();

    const Desig& m_engine;
    PrintBackEnd& m_backEnd;
    PreviewPages m_pages;
    bool m_shownOnce = false;

    QTextEdit* m_view = nullptr;
    QLineEdit* m_pageNo = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
};

// Opens the preview of the last run modally.
void ShowReportPreview(const Desig& engine, PrintBackEnd& backEnd, QWidget* parent = nullptr,
                       PreviewSource source = PreviewSource::RichPages);

} // namespace zemlo::reporting
