/*
 * The Send SMS dialog: patient and doctor labels with mobile boxes, a result grid whose ISN and
 * value cells can be edited, the message body with length and piece counters, a status line, the
 * modem frame and two buttons. Fill puts a SendSmsInput into the controls, and Input reads them
 * back; both RebuildBody and SendSMS go through Input, so what is built or sent is what the
 * controls show. Grid edits rebuild the body, body changes refresh the counters, and while a send
 * runs, m_busy or the modem's own busy state keeps the dialog from closing.
 */
#include "Frm_SendSMS.h"

#include "Controls.h"
#include "EditableGrid.h"
#include "Frm_InputLsr.h"
#include "GridRoutines.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "ModemFrame.h"
#include "Prompter.h"
#include "RtfCodec.h"
#include "ScreenRoutines.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::sms {

namespace {
// Grid column indices, in the order of the SetGridColumns list below. Fill and Input keep result
// lines from row 1 on.
enum Column { SNo = 0, TestName = 1, Isn = 2, TestValue = 3 };
}

Frm_SendSMS::Frm_SendSMS(Database& db, const Session& session, const PathValues& paths,
                         QWidget* parent)
    : ui::ScreenDialog(parent), m_session(session), m_sender(db, session, paths)
{
    setObjectName(QStringLiteral("Frm_SendSMS"));
    setWindowTitle(QStringLiteral("Send SMS"));
    // The dialog deletes itself once closed, so no caller may use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);

    auto* head = new QGridLayout;
    m_patientName = new QLabel(this);
    m_patientName->setObjectName(QStringLiteral("PatientName"));
    m_doctor = new QLabel(this);
    m_doctor->setObjectName(QStringLiteral("Doctor"));
    m_patientMob = ui::NamedLineEdit(this, QStringLiteral("PatientMob"), 12);
    m_drMobile = ui::NamedLineEdit(this, QStringLiteral("DrMobile"), 12);
    head->addWidget(new QLabel(QStringLiteral("Patient"), this), 0, 0);
    head->addWidget(m_patientName, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Mobile"), this), 0, 2);
    head->addWidget(m_patientMob, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("Doctor"), this), 1, 0);
    head->addWidget(m_doctor, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Mobile"), this), 1, 2);
    head->addWidget(m_drMobile, 1, 3);
    head->setColumnStretch(1, 1);
    outer->addLayout(head);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("GrdTest"));
    ui::SetGridColumns(m_grid, QStringLiteral("SNo|600,TestName|2500,ISN|1000,TestValue|3000"));
    ui::BoldHeaderRow(m_grid);
    m_grid->setEditorName(QStringLiteral("Txt_GrdTest"));
    // Only ISN and TestValue take the cell editor; SNo and TestName are display only.
    m_grid->setEditableColumns(QList<int>{Isn, TestValue});
    m_grid->clearRows(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(m_grid, 1);

    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("SMSBody"));
    m_body->setMaximumHeight(110);
    outer->addWidget(m_body);
    auto* counters = new QHBoxLayout;
    m_length = new QLabel(QStringLiteral("0"), this);
    m_length->setObjectName(QStringLiteral("Lbl_Length"));
    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("Lbl_NoOfSms"));
    counters->addWidget(new QLabel(QStringLiteral("Length of SMS:"), this));
    counters->addWidget(m_length);
    counters->addSpacing(30);
    counters->addWidget(new QLabel(QStringLiteral("No of SMS    :"), this));
    counters->addWidget(m_count);
    counters->addStretch();
    outer->addLayout(counters);

    m_status = new QLabel(QStringLiteral(" "), this);
    m_status->setObjectName(QStringLiteral("Lbl_Msg"));
    m_status->setWordWrap(true);
    outer->addWidget(m_status);

    auto* bottom = new QHBoxLayout;
    m_modem = new ModemFrame(paths, this);
    bottom->addWidget(m_modem);
    bottom->addStretch();
    auto* buttons = new QVBoxLayout;
    m_send = ui::NamedButton(this, QStringLiteral("&Send SMS"), QStringLiteral("Cmd_Send"));
    auto* exit = ui::NamedButton(this, QStringLiteral("E&xit"), QStringLiteral("Cmd_Exit"));
    for (QPushButton* b : {m_send, exit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    bottom->addLayout(buttons);
    outer->addLayout(bottom);

    ConnectGuarded(m_send, &QPushButton::clicked, this, [this] { SendSMS(); });
    ConnectGuarded(exit, &QPushButton::clicked, this, [this] { close(); });
    ConnectGuarded(m_body, &QPlainTextEdit::textChanged, this, [this] { showCounters(); });
    // Committing a cell and placing the editor on another cell both rebuild the body, so it
    // follows the grid as the user moves through it.
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this, [this] { RebuildBody(); });
    ConnectGuarded(m_grid, &ui::EditableGrid::editorPlaced, this, [this] { RebuildBody(); });
    ui::InstallKeyFilters(this, QStringLiteral("PatientMob/ValidNum,DrMobile/validnum"));
    // The filter sees the editor's keys before the editor does, which lets Insert open the input
    // box (see eventFilter).
    m_grid->editor()->installEventFilter(this);
    setMinimumSize(760, 620);
}

void Frm_SendSMS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::CentreInMainWindow(this);
    // The modem frame is usable only when "ISN BY NET" is off; SendSMS applies the same test when
    // it re-enables the frame.
    m_modem->setEnabled(!m_session.Settings.On(QStringLiteral("ISN BY NET")));
    // When there is at least one result line, the editor starts on row 1's ISN cell.
    if (m_grid->rows() > 1) {
        m_grid->setGridCell(1, Isn);
        m_grid->placeEditor();
    }
}

void Frm_SendSMS::closeEvent(QCloseEvent* event)
{
    // The modem or the gateway may still be answering.
    if (m_busy || m_modem->Busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Frm_SendSMS::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc belong to the boxes, never to the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape)
        return;
    // Any other key first clears the status line, then the dialog handles it as usual.
    ShowStatus(QString(), StatusPicture::Ready);
    QDialog::keyPressEvent(event);
}

bool Frm_SendSMS::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->editor() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        insertBox();
        // Returning true keeps Insert from reaching the line edit.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_SendSMS::insertBox()
{
    QLineEdit* editor = m_grid->editor();
    // The editor's plain text goes to the input box as RTF. An accepted answer has at least two
    // entries, and the second is used, simplified so that line breaks and runs of blanks become
    // single spaces.
    const QStringList answer =
        reporting::Frm_InputLsr::Edit(PlainTextToRtf(editor->text()), {}, this);
    if (answer.size() < 2)
        return;
    editor->setText(answer.value(1).simplified());
    editor->setFocus();
}

void Frm_SendSMS::Fill(const SendSmsInput& input)
{
    m_bookingId = input.bookingId;
    m_patientName->setText(input.patientName);
    m_doctor->setText(input.doctor);
    m_patientMob->setText(input.patientMob);
    m_drMobile->setText(input.drMobile);
    m_grid->clearRows(false);
    // One row more than there are lines: three lines give rows 1 to 3, numbered 1 to 3 in SNo.
    m_grid->setRows(static_cast<int>(input.lines.size()) + 1);
    int row = 1;
    for (const SmsLine& l : input.lines) {
        m_grid->setCellText(row, SNo, QString::number(row));
        m_grid->setCellText(row, TestName, l.testName);
        m_grid->setCellText(row, Isn, l.isn);
        m_grid->setCellText(row, TestValue, l.value);
        ++row;
    }
    // Without lines, the grid is reset the way the constructor left it.
    if (input.lines.isEmpty())
        m_grid->clearRows(true);
    m_body->setPlainText(input.body);
    // The counters are refreshed for the new body.
    showCounters();
}

SendSmsInput Frm_SendSMS::Input() const
{
    SendSmsInput in;
    in.bookingId = m_bookingId;
    in.patientName = m_patientName->text();
    in.doctor = m_doctor->text();
    in.patientMob = m_patientMob->text().trimmed();
    in.drMobile = m_drMobile->text().trimmed();
    // Every grid row is read, blank cells included; BodyFromLines decides which lines count.
    for (int row = 1; row < m_grid->rows(); ++row)
        in.lines << SmsLine{m_grid->cellText(row, TestName), m_grid->cellText(row, Isn),
                            m_grid->cellText(row, TestValue)};
    in.body = m_body->toPlainText();
    return in;
}

void Frm_SendSMS::RebuildBody()
{
    const SendSmsInput in = Input();
    if (const std::optional<QString> body = BodyFromLines(in.patientName, in.lines))
        if (*body != m_body->toPlainText())
            m_body->setPlainText(*body);
}

void Frm_SendSMS::showCounters()
{
    const QString body = m_body->toPlainText();
    // Length counts UTF-16 units; a 310-character body shows Length 310 and No of SMS 2 (pieces of
    // 155).
    m_length->setText(QString::number(body.size()));
    m_count->setText(QString::number(CounterPieces(body)));
}

void Frm_SendSMS::SendSMS()
{
    // A second Send arriving while a send is still running returns here.
    if (m_busy)
        return;
    m_status->setText(QString());
    m_send->setEnabled(false);
    m_modem->setEnabled(false);
    m_busy = true;
    // Baud and device are read from the modem frame at each send, so a change made in the frame
    // applies to the next send.
    m_sender.baud = m_modem->Baud();
    m_sender.modemDevice = m_modem->SavedDevice();
    QString status;
    try {
        status = m_sender.SendFromScreen(Input());
    } catch (...) {
        m_busy = false;
        m_send->setEnabled(true);
        m_modem->setEnabled(!m_session.Settings.On(QStringLiteral("ISN BY NET")));
        throw;
    }
    m_busy = false;
    m_send->setEnabled(true);
    m_modem->setEnabled(!m_session.Settings.On(QStringLiteral("ISN BY NET")));
    // The sender's status is shown only when SendFromScreen returns.
    m_status->setText(status);
}

} // namespace zemlo::sms
