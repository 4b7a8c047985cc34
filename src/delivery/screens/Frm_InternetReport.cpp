/*
 * Shows one day's visits for a centre in an EditableGrid and passes the chosen ones to
 * InternetReport (m_rules) to screen, print, delete, or send one by one or together. In the grid's
 * own numbering (rows, cellText, setCellText), row r from 1 holds m_rows[r-1]; the table's clicked
 * and current row indices are one lower, hence the +1 and -1 conversions. A row is chosen when its
 * Send cell reads "YES", and chosen() collects those visits in grid order. Both send paths run
 * under a SendingLock, and while it holds, m_sending makes closeEvent, reject and a second send do
 * nothing.
 */
#include "Frm_InternetReport.h"

#include "Controls.h"
#include "DateBox.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "Frm_SendMail.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"
#include "Prompter.h"
#include "ReportPartly.h"
#include "Session.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zemlo::delivery {

namespace {

// Column indices in the order of the setColumns spec and of the cells FillList writes; Send (9)
// carries the choice marker.
enum Column {
    BookingId,
    Dated,
    BookingCode,
    RegNo,
    CentreCode,
    Patient,
    Doctor,
    Email,
    Tests,
    Send
};
// The choice marker: only this exact text in the Send cell counts as chosen; blank means not
// chosen.
const QString kYes = QStringLiteral("YES");

// Holds the whole screen still while a send runs: the transfer lets the
// window repaint, and a second send, a delete, a refresh or closing the
// screen under it would mail twice or pull the screen away from the send.
// Every control that was enabled is disabled and given back at the end,
// whatever way the run ends.
class SendingLock
{
public:
    // The flag is raised before any control is touched. Only controls enabled at this moment are
    // disabled and remembered, so one already off, such as Send Report while Multiple Selection is
    // ticked, stays off afterwards.
    SendingLock(QWidget* screen, bool& sending) : m_sending(sending)
    {
        m_sending = true;
        // findChildren walks all descendants; child windows are skipped, and only buttons, combo
        // boxes, line edits, item views and spin boxes are held, with labels left as they are.
        for (QWidget* w : screen->findChildren<QWidget*>())
            if (!w->isWindow() && w->isEnabled() &&
                (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                 qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                 qobject_cast<QAbstractSpinBox*>(w))) {
                w->setEnabled(false);
                m_disabled << w;
            }
    }
    ~SendingLock()
    {
        // A control destroyed during the run turns its QPointer null and is skipped.
        for (const QPointer<QWidget>& w : m_disabled)
            if (w)
                w->setEnabled(true);
        m_sending = false;
    }
    SendingLock(const SendingLock&) = delete;
    SendingLock& operator=(const SendingLock&) = delete;

private:
    bool& m_sending;
    QList<QPointer<QWidget>> m_disabled;
};

} // namespace

Frm_InternetReport::Frm_InternetReport(Database& db, const Session& session,
                                       const PathValues& paths, QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_session(session), m_paths(paths),
      m_rules(db, session, paths)
{
    setObjectName(QStringLiteral("Frm_InternetReport"));
    setWindowTitle(QStringLiteral("Internet Reporting"));
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    m_dated = new ui::DateBox(this);
    m_dated->setObjectName(QStringLiteral("Dated"));
    m_dated->setMaximumWidth(150);
    m_centre = new QComboBox(this);
    m_centre->setObjectName(QStringLiteral("Cmb_Centre"));
    m_centre->setMinimumWidth(120);
    m_multiple = new QCheckBox(QStringLiteral("Multiple Selection"), this);
    m_multiple->setObjectName(QStringLiteral("Chk_Multiple"));
    top->addWidget(new QLabel(QStringLiteral("Date"), this));
    top->addWidget(m_dated);
    top->addWidget(new QLabel(QStringLiteral("Centre"), this));
    top->addWidget(m_centre);
    top->addWidget(m_multiple);
    top->addStretch();
    outer->addLayout(top);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Booking"));
    // Each entry is a column name followed by a number after '|'; the order must match Column,
    // since every index used below is a Column value.
    m_grid->setColumns(
        QStringLiteral("BOOKINGID|0,DATED|0,BOOKINGCODE|0,REGNO|700,CENTRECODE|0,"
                       "PATIENT|2500,DOCTOR|2000,EMAIL|0,TESTS|3000,Send Report|1200"));
    outer->addWidget(m_grid, 1);

    auto* boxes = new QGridLayout;
    m_patient = ui::NamedLineEdit(this, QStringLiteral("Txt_Patient"));
    m_doctor = ui::NamedLineEdit(this, QStringLiteral("Txt_Doctor"));
    m_template = new QComboBox(this);
    m_template->setObjectName(QStringLiteral("Cmb_Template"));
    m_template->setEditable(true);
    m_template->setMinimumWidth(220);
    boxes->addWidget(new QLabel(QStringLiteral("Patient Name "), this), 0, 0);
    boxes->addWidget(m_patient, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Doctor Name"), this), 0, 2);
    boxes->addWidget(m_doctor, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("Report File"), this), 1, 0);
    boxes->addWidget(m_template, 1, 1);
    outer->addLayout(boxes);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& caption, const QString& name, std::function<void()> act) {
        QPushButton* b = ui::NamedButton(this, caption, name);
        b->setAutoDefault(false);
        ConnectGuarded(b, &QPushButton::clicked, this, act);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("Select &All"), QStringLiteral("Cmd_SelectAll"), [this] { SelectAll(); });
    button(QStringLiteral("S&creen"), QStringLiteral("Cmd_Screen"),
           [this] { m_rules.Screen(chosenIds()); });
    button(QStringLiteral("&Print"), QStringLiteral("Cmd_Print"),
           [this] { m_rules.Print(chosenIds(), m_centre->currentText()); });
    button(QStringLiteral("&Delete"), QStringLiteral("Cmd_Delete"), [this] {
        // Delete gets the chosen visits, and the booking ids it returns decide which rows leave
        // the list.
        const std::vector<qint64> gone = m_rules.Delete(chosen());
        // What was deleted leaves the list; the rest stays as chosen.
        for (int row = m_grid->rows() - 1; row >= 1; --row)
            if (std::find(gone.begin(), gone.end(), m_rows[row - 1].bookingId) != gone.end()) {
                m_grid->removeRow(row - 1);
                m_rows.erase(m_rows.begin() + (row - 1));
            }
    });
    button(QStringLiteral("&Refresh"), QStringLiteral("Cmd_Refresh"), [this] { Refresh(); });
    m_send = button(QStringLiteral("&Send Report"), QStringLiteral("Cmd_Send"),
                    [this] { SendReport(); });
    m_multi = button(QStringLiteral("&Multi Report"), QStringLiteral("Cmd_Multi"),
                     [this] { MultiReport(); });
    buttons->addStretch();
    button(QStringLiteral("E&xit"), QStringLiteral("Cmd_Exit"), [this] { close(); });
    outer->addLayout(buttons);

    // activated fires only on a user's choice, so the setCurrentText in Refresh does not trigger
    // it; Refresh calls FillList itself.
    ConnectGuarded(m_centre, &QComboBox::activated, this, [this] { FillList(); });
    ConnectGuarded(m_multiple, &QCheckBox::toggled, this,
                   [this](bool on) { m_send->setEnabled(!on); });
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this,
                   [this](int row, int) { ChooseRow(row + 1); });
    m_grid->installEventFilter(this);
    m_doctor->installEventFilter(this);
    m_patient->installEventFilter(this);

    m_centre->addItems(NetReportCentres(db));
    fillTemplates();
    Refresh();
    resize(960, 600);
}

void Frm_InternetReport::SetClock(std::function<QDate()> today)
{
    // A new clock refreshes at once, resetting the date, centre and list to its day.
    m_today = std::move(today);
    Refresh();
}

void Frm_InternetReport::Refresh()
{
    m_dated->setDate(m_today());
    m_centre->setCurrentText(QStringLiteral("LAB"));
    m_multi->setEnabled(true);
    FillList();
}

void Frm_InternetReport::fillTemplates()
{
    // Kept apart from the combo because the combo is editable: validTemplate checks the typed text
    // against this list.
    m_templateFiles = reporting::ReportPartly::ReportFiles(m_paths.ReportFolder);
    m_template->clear();
    m_template->addItems(m_templateFiles);
    m_template->setCurrentText(QStringLiteral("TestResult.rpt"));
}

void Frm_InternetReport::FillList()
{
    try {
        m_rows = NetReportRows(m_db, m_dated->date(), m_centre->currentText());
    } catch (const DbError& e) {
        ShowError(e.description());
        m_rows.clear();
    }
    // One more grid row than visits: grid row 0 holds no visit.
    m_grid->setRows(static_cast<int>(m_rows.size()) + 1);
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const MailVisit& v = m_rows[i];
        const QStringList cells{QString::number(v.bookingId),
                                v.dateText,
                                v.bookingCode,
                                v.regNo,
                                v.centreCode,
                                v.patient,
                                v.doctor,
                                v.email,
                                v.tests,
                                QString()};
        // The last cell, Send, starts blank, so every refresh clears all choices.
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setCellText(i + 1, c, cells[c]);
    }
    if (!m_rows.empty())
        m_grid->setCurrentCell(0, Send);
}

void Frm_InternetReport::ChooseRow(int gridRow)
{
    if (gridRow < 1 || gridRow > static_cast<int>(m_rows.size()))
        return;
    if (m_multiple->isChecked()) {
        // With Multiple Selection ticked, this flips the row alone between "YES" and blank,
        // leaving the other rows and the name boxes unchanged.
        const bool on = m_grid->cellText(gridRow, Send) == kYes;
        m_grid->setCellText(gridRow, Send, on ? QString() : kYes);
        return;
    }
    // In single selection every mark is cleared, then only this row is marked and its patient and
    // doctor shown; for example, a click on table row 2 is grid row 3 and shows m_rows[2].
    for (int row = 1; row < m_grid->rows(); ++row)
        m_grid->setCellText(row, Send, QString());
    m_grid->setCellText(gridRow, Send, kYes);
    m_patient->setText(m_rows[gridRow - 1].patient);
    m_doctor->setText(m_rows[gridRow - 1].doctor);
}

void Frm_InternetReport::SelectAll()
{
    for (int row = 1; row < m_grid->rows(); ++row)
        m_grid->setCellText(row, Send, kYes);
}

std::vector<MailVisit> Frm_InternetReport::chosen() const
{
    std::vector<MailVisit> out;
    for (int row = 1; row < m_grid->rows(); ++row)
        if (m_grid->cellText(row, Send) == kYes)
            out.push_back(m_rows[row - 1]);
    return out;
}

QList<qint64> Frm_InternetReport::chosenIds() const
{
    QList<qint64> ids;
    for (const MailVisit& v : chosen())
        ids << v.bookingId;
    return ids;
}

bool Frm_InternetReport::validTemplate()
{
    // The combo is editable, so any typed name is possible; only a file listed in m_templateFiles
    // passes.
    if (IsListedTemplate(m_templateFiles, m_template->currentText()))
        return true;
    ShowMessage(kPickValidFileMessage);
    return false;
}

bool Frm_InternetReport::Sending() const
{
    return m_sending;
}

void Frm_InternetReport::closeEvent(QCloseEvent* event)
{
    // The mail server may still be answering.
    if (m_sending) {
        event->ignore();
        return;
    }
    ui::ScreenDialog::closeEvent(event);
}

void Frm_InternetReport::reject()
{
    // Esc and reject() go through here, not through closeEvent, so this guard is needed as well.
    if (!m_sending)
        ui::ScreenDialog::reject();
}

void Frm_InternetReport::SendReport()
{
    if (m_sending)
        return;
    // The lock is taken before any check, so every return below re-enables the controls through
    // the lock's destructor.
    SendingLock lock(this, m_sending);
    if (!validTemplate())
        return;
    QStringList warnings;
    MailAccount account;
    try {
        account = LoadMailAccount(m_db, m_session, m_paths, &warnings);
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    for (const QString& w : warnings)
        ShowMessage(w, MessageIcon::Warning);
    const std::vector<MailVisit> rows = chosen();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("Please Select Patient"));
        return;
    }
    QStringList sent;
    for (const MailVisit& v : rows) {
        try {
            // A visit whose centre has no template is skipped with a message and the run goes on;
            // a database error ends the whole run.
            if (CentreTemplate(m_db, v.centreCode).isEmpty()) {
                ShowMessage(kNoCentreTemplateMessage);
                continue;
            }
        } catch (const DbError& e) {
            ShowError(e.description());
            return;
        }
        const ReportMailFacts facts = FactsOf(v);
        MailMessage message{
            v.email, ReportMailSubject(facts), ReportMailText(facts, MailTextKind::Single), {}};
        // The operator may edit the recipient, subject and text; Exit or an empty recipient ends
        // the run, leaving later visits unsent.
        if (!Frm_SendMail::Confirm(message, this)) {
            ShowMessage(kInvalidRecipientMessage);
            return;
        }
        const SendOutcome out = SendVisitReport(m_db, m_session, m_paths, account, v, v.bookingCode,
                                                m_template->currentText(), message);
        // The first failed send ends the run; the warning lists the visits already sent and, when
        // the failure is Uncertain, names this one as possibly sent.
        if (!out.sent) {
            QString text = out.error;
            if (!sent.isEmpty())
                text += QStringLiteral("\n\nSent: %1").arg(sent.join(QStringLiteral(", ")));
            if (out.failure == MailFailure::Uncertain)
                text += QStringLiteral("\nMay have been sent: %1").arg(VisitLabel(v));
            ShowMessage(text, MessageIcon::Warning);
            return;
        }
        sent << VisitLabel(v);
    }
    // No closing notice appears when nothing was sent, for example when every chosen visit was
    // skipped for lack of a template.
    if (!sent.isEmpty())
        ShowMessage(kSentMessage, MessageIcon::Information);
}

void Frm_InternetReport::MultiReport()
{
    if (m_sending)
        return;
    SendingLock lock(this, m_sending);
    if (!validTemplate())
        return;
    QStringList warnings;
    MailAccount account;
    try {
        account = LoadMailAccount(m_db, m_session, m_paths, &warnings);
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    for (const QString& w : warnings)
        ShowMessage(w, MessageIcon::Warning);
    // The loop over the chosen visits belongs to the rules; each message goes through the same
    // confirmation screen, which may change it.
    const MultiReportResult r =
        m_rules.MultiReport(chosen(), m_template->currentText(), account,
                            [this](MailMessage& m) { return Frm_SendMail::Confirm(m, this); });
    ShowMessage(r.message, r.ok ? MessageIcon::Information : MessageIcon::Warning);
}

bool Frm_InternetReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_grid && key == Qt::Key_Space) {
            ChooseRow(m_grid->currentRow() + 1);
            return true;
        }
        if (watched == m_doctor && key == Qt::Key_F1) {
            // F1 in the doctor box opens a list of doctors; column 0 of the pick replaces the text
            // only when it is non-empty. The key is consumed either way.
            if (ui::OpenLookupList(m_db, QStringLiteral("Select Distinct Doctor From Doctor")) &&
                !LookupSelection(0).isEmpty())
                m_doctor->setText(LookupSelection(0));
            return true;
        }
        // Enter, Return or Esc in one name box moves to the other with its text selected, and is
        // consumed, so Esc here does not close the dialog.
        if ((watched == m_doctor || watched == m_patient) &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
            QLineEdit* other = watched == m_patient ? m_doctor : m_patient;
            other->setFocus();
            other->selectAll();
            return true;
        }
    }
    return ui::ScreenDialog::eventFilter(watched, event);
}

} // namespace zemlo::delivery
