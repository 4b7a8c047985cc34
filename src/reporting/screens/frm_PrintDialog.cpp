/*
 * Shows the printer in use, takes a page range and a copy count, and checks them through
 * PrintDialogRules. The dialog only passes its box texts and the chosen range to the rules, then
 * acts on the DialogStep it gets back: it either moves focus to a box or closes with accept. The
 * same checks run in two places: when Enter is pressed in From or To (through the event filter),
 * and when OK is clicked. Each time the dialog is shown it reloads the printer labels and resets
 * the range to All.
 */
#include "frm_PrintDialog.h"

#include "GuardedSlot.h"
#include "PreviewPages.h"
#include "PrintBackEnd.h"
#include "PrintOutput.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zemlo::reporting {

namespace {

// Builds a narrow input box that accepts only digits. The validator and the box belong to the
// box's parent, so Qt deletes them together with the dialog.
QLineEdit* NumberBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // The pattern "\d*" also accepts an empty box, so blank From, To or Copies values get through
    // to the rules.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), box));
    box->setMaximumWidth(80);
    return box;
}

} // namespace

frm_PrintDialog::frm_PrintDialog(PrintOutput& output, PreviewPages& preview,
                                 const QString& previewPage, QWidget* parent)
    : ui::ScreenDialog(parent), m_output(output), m_rules(output, preview),
      m_previewPage(previewPage)
{
    setObjectName(QStringLiteral("frm_PrintDialog"));
    setWindowTitle(QStringLiteral("Print"));

    auto* printer = new QGroupBox(QStringLiteral("Printer"), this);
    m_printerName = new QLabel(printer);
    m_printerName->setObjectName(QStringLiteral("lbl_PrinterName"));
    m_port = new QLabel(printer);
    m_port->setObjectName(QStringLiteral("lbl_Port"));
    // The back end knows the printer; the output knows which path applies.
    auto* printerForm = new QFormLayout(printer);
    printerForm->addRow(QStringLiteral("Name"), m_printerName);
    printerForm->addRow(QStringLiteral("Status"), new QLabel(QStringLiteral("Ready"), printer));
    printerForm->addRow(QStringLiteral("Port"), m_port);

    auto* range = new QGroupBox(QStringLiteral("Page Range"), this);
    m_all = new QRadioButton(QStringLiteral("All"), range);
    m_all->setObjectName(QStringLiteral("Opt_All"));
    m_current = new QRadioButton(QStringLiteral("Current"), range);
    m_current->setObjectName(QStringLiteral("Opt_Current"));
    m_pages = new QRadioButton(QStringLiteral("Pages"), range);
    m_pages->setObjectName(QStringLiteral("Opt_Pages"));
    m_from = NumberBox(range, "txt_From");
    m_to = NumberBox(range, "txt_To");
    auto* rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(m_all, 0, 0);
    rangeGrid->addWidget(m_current, 1, 0);
    rangeGrid->addWidget(m_pages, 2, 0);
    rangeGrid->addWidget(new QLabel(QStringLiteral("From Page"), range), 2, 1);
    rangeGrid->addWidget(m_from, 2, 2);
    rangeGrid->addWidget(new QLabel(QStringLiteral("To Page"), range), 2, 3);
    rangeGrid->addWidget(m_to, 2, 4);

    m_copies = NumberBox(this, "txt_Copies");
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("Print Copies"), this));
    copiesRow->addWidget(m_copies);
    copiesRow->addStretch();

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("Cmd_Ok"));
    // Neither button is auto-default, so Enter in a box never clicks OK. In From and To, Enter is
    // handled by the event filter instead.
    m_ok->setAutoDefault(false);
    m_exit = new QPushButton(QStringLiteral("E&xit"), this);
    m_exit->setObjectName(QStringLiteral("Cmd_Exit"));
    m_exit->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printer);
    layout->addWidget(range);
    layout->addLayout(copiesRow);
    layout->addLayout(buttons);

    ConnectGuarded(m_ok, &QPushButton::clicked, this, &frm_PrintDialog::OkClicked);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    // Only From and To are filtered. The copies box is limited only by its validator, so it
    // accepts digits even when Pages is not chosen.
    m_from->installEventFilter(this);
    m_to->installEventFilter(this);
}

void frm_PrintDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The printer is read again on every show, because the laser or text path may have changed
    // between openings.
    const bool laser = m_output.LaserPrinting();
    m_printerName->setText(m_output.backEnd().PrinterName(laser));
    m_port->setText(m_output.backEnd().PrinterPort(laser));
    // Every opening starts on All, whatever range was chosen the last time.
    m_all->setChecked(true);
    // Centred over the window it belongs to.
    if (QWidget* over = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect area = over->geometry();
        // Centring example: a parent window with left 100 and width 800, and a dialog 300 wide,
        // gives x = 100 + 400 − 150 = 350. The y value follows the same way.
        move(area.left() + area.width() / 2 - width() / 2,
             area.top() + area.height() / 2 - height() / 2);
    }
    m_ok->setFocus();
}

PageChoice frm_PrintDialog::Choice() const
{
    // The three buttons share one parent, so at most one is checked. If none is checked, the
    // result falls back to All.
    if (m_pages->isChecked())
        return PageChoice::Pages;
    if (m_current->isChecked())
        return PageChoice::Current;
    return PageChoice::All;
}

void frm_PrintDialog::Select(DialogBox box)
{
    // Any box other than From or To, including Ok, moves focus to OK. For From or To, all the text
    // is selected so that the next digit replaces it.
    QLineEdit* edit = box == DialogBox::From ? m_from : box == DialogBox::To ? m_to : nullptr;
    if (edit) {
        edit->setFocus();
        edit->selectAll();
    } else {
        m_ok->setFocus();
    }
}

void frm_PrintDialog::Follow(const DialogStep& step)
{
    Select(step.box);
}

void frm_PrintDialog::OkClicked()
{
    // Copies are passed by pointer so the rules can rewrite the count. The box is then updated
    // even when the step fails.
    QString copies = m_copies->text();
    const DialogStep step =
        m_rules.Ok(Choice(), m_from->text(), m_to->text(), &copies, m_previewPage);
    m_copies->setText(copies);
    // Only a failed Pages range moves focus to the box at fault. Any other failure leaves the
    // dialog open with focus unchanged.
    if (!step.ok && Choice() == PageChoice::Pages && step.box != DialogBox::Ok) {
        Select(step.box);
        return;
    }
    if (step.ok)
        accept();
}

bool frm_PrintDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // The filter is installed only on From and To, so any object that is not m_from is treated
        // as To.
        if (watched == m_from)
            Follow(m_rules.FromEntered(m_from->text(), m_to->text()));
        else
            Follow(m_rules.ToEntered(m_from->text(), m_to->text()));
        // Enter is consumed, so it runs only the rule's step and never reaches the dialog.
        return true;
    }
    // Typed characters only while "Pages" is chosen, and digits only;
    // editing keys always pass.
    const QString text = key->text();
    // Control characters up to code 26, such as backspace (8), pass untouched. Printable
    // characters are swallowed unless Pages is checked and the character is a digit.
    if (!text.isEmpty() && text.at(0).unicode() > 26) {
        if (!m_pages->isChecked() || !text.at(0).isDigit())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zemlo::reporting
