/*
 * The SMS reporting dialog: a date and doctor filter, an optional bulk bar with a message box, a
 * read-only grid of the day's rows, a status line, the modem frame and Send, Clear and Exit. The
 * rows live in m_rows, loaded by SmsReport::Rows for m_loadedDate and m_chosenDoctor; showRows
 * redraws the grid from them, so clicks and edits change m_rows and then the grid cells. A new
 * date rebuilds the doctor list and reloads. Send hands m_rows to SmsReport::SendTicked while
 * setBusy locks the controls that could reload or reorder them.
 */
#include "Frm_SmsReport.h"

#include "Controls.h"
#include "DateBox.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "Frm_UserSMS.h"
#include "GridRoutines.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"
#include "ModemFrame.h"
#include "Prompter.h"
#include "ScreenRoutines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::sms {

namespace {

// Indices of the SetGridColumns list below; the columns given width 0 there hold data the user
// does not see, and patientColumns can widen PtMob.
enum Column {
    BookingId = 0,
    Dated = 1,
    RegNo = 2,
    Patient = 3,
    PtMob = 4,
    DoctorId = 5,
    Doctor = 6,
    DrMob = 7,
    Sms = 8,
    No = 9,
    Send = 10,
    IsOk = 11,
    PanelId = 12
};

// Added after the day's doctors; choosing it clears the doctor filter.
const QString kAll = QStringLiteral("All");

} // namespace

Frm_SmsReport::Frm_SmsReport(Database& db, const Session& session, const PathValues& paths,
                             QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_session(session), m_sender(db, session, paths)
{
    setObjectName(QStringLiteral("Frm_SmsReport"));
    setWindowTitle(QStringLiteral("SMS Reporting.........."));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    m_dated = new ui::DateBox(this);
    m_dated->setObjectName(QStringLiteral("Dated"));
    m_dated->setDate(QDate::currentDate());
    m_doctor = new QComboBox(this);
    m_doctor->setObjectName(QStringLiteral("Doctor"));
    m_doctor->setMinimumWidth(220);
    m_patientNo = new QCheckBox(QStringLiteral("Patient No"), this);
    m_patientNo->setObjectName(QStringLiteral("Chk_PatientNo"));
    head->addWidget(new QLabel(QStringLiteral("Date"), this));
    head->addWidget(m_dated);
    head->addWidget(new QLabel(QStringLiteral("Doctor"), this));
    head->addWidget(m_doctor);
    head->addWidget(m_patientNo);
    head->addStretch();
    outer->addLayout(head);

    m_bulkBar = new QWidget(this);
    m_bulkBar->setObjectName(QStringLiteral("Fra_Bulk"));
    auto* bulk = new QHBoxLayout(m_bulkBar);
    bulk->setContentsMargins(0, 0, 0, 0);
    m_bulk = new QCheckBox(QStringLiteral("Bulk SMS"), m_bulkBar);
    m_bulk->setObjectName(QStringLiteral("Chk_Bulk"));
    m_message = ui::NamedLineEdit(m_bulkBar, QStringLiteral("Message"));
    m_message->setEnabled(false);
    m_message->setPlaceholderText(QStringLiteral("F1: Messages"));
    bulk->addWidget(m_bulk);
    bulk->addWidget(m_message, 1);
    outer->addWidget(m_bulkBar);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Browse"));
    ui::SetGridColumns(m_grid, QStringLiteral("BookingID|0,Dated|0,RegNo|750,Patient|2500,"
                                              "PtMob|0,DoctorID|0,Doctor|2000,DrMob|1500,"
                                              "SMS|3500,No|0,Send|600,IsOK|700,PanelId|0"));
    ui::BoldHeaderRow(m_grid);
    // The grid is read only: its cells change only through the EditCell dialog on a double click
    // and through showRows.
    m_grid->setEditableColumns(QList<int>{});
    m_grid->setWordWrap(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    outer->addWidget(m_grid, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbl_LastSMSStatus"));
    m_status->setWordWrap(true);
    outer->addWidget(m_status);

    auto* bottom = new QHBoxLayout;
    m_modem = new ModemFrame(paths, this);
    bottom->addWidget(m_modem);
    bottom->addStretch();
    auto* buttons = new QVBoxLayout;
    m_send = ui::NamedButton(this, QStringLiteral("Send"), QStringLiteral("Cmd_Send"));
    auto* clear = m_clear =
        ui::NamedButton(this, QStringLiteral("&Clear"), QStringLiteral("Cmd_Clear"));
    auto* exit = ui::NamedButton(this, QStringLiteral("&Exit"), QStringLiteral("Cmd_Exit"));
    for (QPushButton* b : {m_send, clear, exit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    bottom->addLayout(buttons);
    outer->addLayout(bottom);

    ConnectGuarded(m_send, &QPushButton::clicked, this, [this] { Send(); });
    ConnectGuarded(clear, &QPushButton::clicked, this, [this] { Clear(); });
    ConnectGuarded(exit, &QPushButton::clicked, this, [this] { close(); });
    ConnectGuarded(m_dated, &ui::DateBox::datePicked, this, [this](const QDate& d) { SetDate(d); });
    // Leaving the box finishes its editing too: only a new date reloads.
    ConnectGuarded(m_dated, &QLineEdit::editingFinished, this, [this] {
        // Comparing with m_loadedDate keeps a mere focus change from reloading and losing the
        // ticks and edits held in m_rows.
        if (m_dated->date().isValid() && m_dated->date() != m_loadedDate)
            SetDate(m_dated->date());
    });
    // `activated` comes from the user's choice, not from setCurrentText, so showing the
    // placeholder text loads nothing.
    ConnectGuarded(m_doctor, &QComboBox::activated, this,
                   [this] { ChooseDoctor(m_doctor->currentText()); });
    ConnectGuarded(m_patientNo, &QCheckBox::toggled, this, [this] { patientColumns(); });
    ConnectGuarded(m_bulk, &QCheckBox::toggled, this, [this](bool on) { SetBulk(on); });
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this,
                   [this](int row, int) { ClickRow(row); });
    ConnectGuarded(m_grid, &QTableWidget::cellDoubleClicked, this,
                   [this](int row, int col) { EditCell(row, col); });
    m_message->installEventFilter(this);
    setMinimumSize(900, 600);

    fillDoctors();
    LoadRows();
}

void Frm_SmsReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::CentreInMainWindow(this);
    // The bulk bar is shown only when the "BULK SMS" setting is on, and this is checked each time
    // the dialog is shown.
    m_bulkBar->setVisible(m_session.Settings.On(QStringLiteral("BULK SMS")));
    m_modem->setEnabled(!m_session.Settings.On(QStringLiteral("ISN BY NET")));
    if (m_chosenDoctor.isEmpty())
        m_doctor->setCurrentText(QStringLiteral("Select Doctor"));
}

void Frm_SmsReport::closeEvent(QCloseEvent* event)
{
    if (m_busy || m_modem->Busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool Frm_SmsReport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_message && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        RunGuarded([this] { StandardMessage(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_SmsReport::fillDoctors()
{
    m_doctor->clear();
    // The combo is made editable so that showEvent can show "Select Doctor", which is not among
    // the items.
    m_doctor->setEditable(true);
    m_doctor->addItems(SmsReport::Doctors(m_db, m_dated->date()));
    m_doctor->addItem(kAll);
    // With index -1 no item is selected; the rows still depend only on m_chosenDoctor.
    m_doctor->setCurrentIndex(-1);
}

void Frm_SmsReport::LoadRows()
{
    m_loadedDate = m_dated->date();
    // An empty m_chosenDoctor (for "All" or no choice) is passed as it is.
    m_rows = SmsReport::Rows(m_db, m_loadedDate, m_chosenDoctor);
    showRows();
}

void Frm_SmsReport::showRows()
{
    m_grid->clearRows(false);
    // One row more than m_rows; grid row i + 1 shows m_rows[i].
    m_grid->setRows(static_cast<int>(m_rows.size()) + 1);
    int row = 1;
    for (const SmsRow& r : m_rows) {
        // Thirteen cells in Column order. No and PanelId stay blank, Send shows "Sent" for rows
        // already sent, IsOK shows "YES" for ticked rows, and the date is given as day,
        // abbreviated month and four-digit year.
        const QStringList cells = {QString::number(r.bookingId),
                                   r.dated.toString(QStringLiteral("dd/MMM/yyyy")),
                                   QString::number(r.regNo),
                                   r.patient,
                                   r.patientMob,
                                   QString::number(r.doctorId),
                                   r.doctor,
                                   r.doctorMob,
                                   r.sms,
                                   QString(),
                                   r.sent ? QStringLiteral("Sent") : QString(),
                                   r.ticked ? QStringLiteral("YES") : QString(),
                                   QString()};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setCellText(row, c, cells[c]);
        ++row;
    }
    // With word wrap on, long SMS texts get taller rows.
    m_grid->resizeRowsToContents();
}

void Frm_SmsReport::patientColumns()
{
    const bool shown = m_patientNo->isChecked();
    // With Patient No on, PtMob gets 1500 and SMS, IsOK and RegNo narrow to make room for it; with
    // it off, PtMob's width 0 hides it again.
    m_grid->setColumnWidthTwips(RegNo, shown ? 750 : 1000);
    m_grid->setColumnWidthTwips(Patient, 2200);
    m_grid->setColumnWidthTwips(PtMob, shown ? 1500 : 0);
    m_grid->setColumnWidthTwips(Sms, shown ? 3500 : 4000);
    m_grid->setColumnWidthTwips(IsOk, shown ? 450 : 700);
    m_grid->resizeRowsToContents();
}

void Frm_SmsReport::SetDate(const QDate& date)
{
    if (!date.isValid())
        return;
    if (m_dated->date() != date)
        m_dated->setDate(date);
    // A new date clears the doctor filter and rebuilds the list from that date's doctors, so a
    // doctor from another day cannot stay chosen.
    m_chosenDoctor.clear();
    fillDoctors();
    LoadRows();
}

void Frm_SmsReport::ChooseDoctor(const QString& doctor)
{
    m_chosenDoctor = doctor == kAll ? QString() : doctor;
    LoadRows();
}

void Frm_SmsReport::ClickRow(int row)
{
    // Clicks on an index outside m_rows, or on a row whose bookingId is 0, are ignored.
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || m_rows[size_t(row)].bookingId == 0)
        return;
    // In bulk mode each click toggles its row, so many rows can be ticked. Otherwise a click
    // leaves only its row ticked: with A and B ticked, clicking C leaves just C.
    if (m_bulk->isChecked()) {
        m_rows[size_t(row)].ticked = !m_rows[size_t(row)].ticked;
    } else {
        for (SmsRow& r : m_rows)
            r.ticked = false;
        m_rows[size_t(row)].ticked = true;
    }
    // Only the IsOK column is rewritten; the other cells stay as they are.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_grid->setCellText(int(i) + 1, IsOk, m_rows[i].ticked ? QStringLiteral("YES") : QString());
}

void Frm_SmsReport::EditCell(int row, int col)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || m_rows[size_t(row)].bookingId == 0)
        return;
    if (col != PtMob && col != DrMob && col != Sms)
        return;
    SmsRow& r = m_rows[size_t(row)];
    // `text` refers into m_rows, so an accepted edit changes the row that Send will use, not only
    // the grid cell.
    QString& text = col == PtMob ? r.patientMob : col == DrMob ? r.doctorMob : r.sms;
    // The SMS column gets the text editor, and the two mobile columns get the number editor.
    Frm_UserSMS edit(col == Sms ? Frm_UserSMS::Kind::Text : Frm_UserSMS::Kind::Number, text, this);
    if (edit.exec() != QDialog::Accepted)
        return;
    text = edit.Text();
    m_grid->setCellText(row + 1, col, text);
    m_grid->resizeRowsToContents();
    raise();
}

void Frm_SmsReport::SetBulk(bool on)
{
    m_message->setEnabled(on);
    if (on) {
        // Turning bulk on ticks rows in the loaded m_rows without reloading; turning it off
        // reloads, which drops all ticks and edits.
        SmsReport::TickUnsent(m_rows);
        showRows();
        m_message->setFocus();
    } else {
        m_message->clear();
        LoadRows();
    }
}

void Frm_SmsReport::StandardMessage()
{
    // The early return covers a lookup that was not completed; otherwise LookupSelection holds the
    // choice, and its first entry is taken.
    if (!ui::OpenLookupList(m_db,
                            QStringLiteral("SELECT ComboItem FROM ComboList WHERE ComboGp = ?"),
                            {QStringLiteral("Message")}, QStringLiteral("Messages")))
        return;
    if (LookupSelection.IsEmpty())
        return;
    m_message->setText(LookupSelection(0));
    // The rows are reloaded first, so earlier ticks and edits are dropped before the unsent rows
    // are ticked and the message is added.
    LoadRows();
    SmsReport::TickUnsent(m_rows);
    SmsReport::AddStandardMessage(m_rows, m_message->text());
    showRows();
}

void Frm_SmsReport::setBusy(bool busy)
{
    // While the gateway or the modem answers, the event loop runs: nothing
    // may reload or reorder the rows being sent.
    m_busy = busy;
    // Exit is not in the list and stays enabled, but closeEvent refuses the close while m_busy is
    // set; the message box is disabled along with its bar.
    for (QWidget* w : std::initializer_list<QWidget*>{m_dated, m_doctor, m_patientNo, m_bulkBar,
                                                      m_grid, m_send, m_clear})
        w->setEnabled(!busy);
    m_modem->setEnabled(!busy && !m_session.Settings.On(QStringLiteral("ISN BY NET")));
}

void Frm_SmsReport::Send()
{
    if (m_busy)
        return;
    setBusy(true);
    m_sender.baud = m_modem->Baud();
    m_sender.modemDevice = m_modem->SavedDevice();
    QString status;
    try {
        // SendTicked works on m_rows itself; showRows then redraws them whether it returns or
        // throws, so the grid shows the state the send left behind.
        status = SmsReport::SendTicked(m_db, m_session, m_sender, m_rows);
    } catch (...) {
        setBusy(false);
        showRows();
        throw;
    }
    setBusy(false);
    showRows();
    // The line tells the last send's outcome: an earlier "Msg Sent To: ..."
    // left standing would claim this one went.
    m_status->setText(status.isEmpty() ? QStringLiteral("No message was sent.") : status);
}

void Frm_SmsReport::Clear()
{
    m_chosenDoctor.clear();
    m_message->clear();
    // Unticking a checked box emits `toggled`: m_bulk then runs SetBulk(false), which clears the
    // message and reloads, and m_patientNo runs patientColumns, which hides PtMob.
    m_bulk->setChecked(false);
    m_patientNo->setChecked(false);
    m_dated->setDate(QDate::currentDate());
    fillDoctors();
    LoadRows();
}

} // namespace zemlo::sms
