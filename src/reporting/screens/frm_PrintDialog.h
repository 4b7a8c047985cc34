#pragma once
// The print dialog "Print" of the preview: the printer in use, the page
// range (All, Current, Pages with From Page / To Page) and the number of
// copies. Its checks and what it prints are PrintDialogRules'.

#include "PrintDialogRules.h"
#include "ScreenBase.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zemlo::reporting {

class PreviewPages;
class PrintOutput;

class frm_PrintDialog final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    // `previewPage` is the text of the preview's page box ("Current").
    frm_PrintDialog(PrintOutput& output, PreviewPages& preview, const QString& previewPage,
                    QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Select(DialogBox box);
    void Follow(const DialogStep& step);
    void OkClicked();
    PageChoice Choice() const;

    PrintOutput& m_output;
    PrintDialogRules m_rules;
    QString m_previewPage;

    QLabel* m_printerName = nullptr;
    QLabel* m_port = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_current = nullptr;
    QRadioButton* m_pages = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_copies = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_exit = nullptr;
};

} // namespace zemlo::reporting
