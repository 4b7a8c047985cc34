/*
 * Drives the Doctor/Patient screen. A doctor, two dates and the All / Saved List buttons choose
 * between DoctorAccounts::Unsettled and Settled, and the result is copied into m_lines, which the
 * grid only mirrors. Grid rows count from 1: row r shows m_lines[r - 1] and sits at QTableWidget
 * row r - 1, so Qt's 0-based click row is shifted by one before ClickRow. Ticks and typed figures
 * change the line in m_lines first, then showLine, paint and showTotals redraw from it. SaveList
 * hands m_lines to SaveSettlement and reloads the list on success; a doctor id of 0, from the
 * blank first combo item, means no doctor is chosen.
 */
#include "Frm_DoctorPatient.h"

#include "DateBox.h"
#include "EditableGrid.h"
#include "GuardedSlot.h"
#include "PrintService.h"
#include "Prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

namespace zemlo::doctoraccounts {

namespace {

// Grid column indexes, in the same order as the setColumns list in the constructor; changing one
// without the other puts figures under the wrong headings. Net is declared, but showLine never
// writes it.
enum Col {
    BookingID,
    Date,
    Code,
    Patient,
    Amount,
    Dis,
    By,
    Net,
    Paid,
    Bal,
    DrAmt,
    LabAmt,
    Tests,
    IsOk
};

// The columns a click opens the editor on.
QList<int> Figures()
{
    // These are also the only columns figureEdited stores and the only ones where eventFilter lets
    // printable keys through. By is not among them, so it takes no typed text even though it is
    // listed in EditorColumns.
    return {Amount, Dis, Paid, Bal, DrAmt, LabAmt};
}

QString Figure(Money x)
{
    return x.ToString();
}

} // namespace

Frm_DoctorPatient::Frm_DoctorPatient(Database& db, const PathValues& paths, QWidget* parent)
    : DoctorScreen(db, paths, QStringLiteral("Frm_DoctorPatient"), QStringLiteral("Doctor/Patient"),
                   parent)
{
    m_from = new ui::DateBox(this);
    m_from->setObjectName(QStringLiteral("FDate"));
    m_to = new ui::DateBox(this);
    m_to->setObjectName(QStringLiteral("ToDate"));
    m_doctor = new QComboBox(this);
    m_doctor->setObjectName(QStringLiteral("Doctor"));
    m_doctor->setMinimumWidth(260);
    m_unsaved = new QRadioButton(QStringLiteral("All"), this);
    m_unsaved->setObjectName(QStringLiteral("Unsaved"));
    m_saved = new QRadioButton(QStringLiteral("Saved List"), this);
    m_saved->setObjectName(QStringLiteral("Saved"));
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("Lbl_Amount"));

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Browse"));
    // BookingID and Net are given width 0; the names and order here must match the Col enum.
    m_grid->setColumns(QStringLiteral("BookingID|0,Date|1300,Code|600,Patient|2500,Amount|1000,"
                                      "Dis|900,By|800,Net|0,Paid|1000,Bal|1000,DrAmt|1000,"
                                      "LabAmt|1000,Tests|2500,IsOk|500"));
    EditorColumns(m_grid, {Amount, Dis, By, Paid, Bal, DrAmt, LabAmt}, Figures());
    NumbersOnly(m_grid);
    m_grid->installEventFilter(this);

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("From Date:"), this));
    fields->addWidget(m_from);
    fields->addWidget(new QLabel(QStringLiteral("To Date:"), this));
    fields->addWidget(m_to);
    fields->addWidget(new QLabel(QStringLiteral("Doctor"), this));
    fields->addWidget(m_doctor, 1);
    fields->addWidget(m_unsaved);
    fields->addWidget(m_saved);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Save"), QStringLiteral("&Save list"), [this] { SaveList(); }));
    buttons->addWidget(Button(QStringLiteral("Cmd_SelectAll"), QStringLiteral("Select &All"),
                              [this] { SelectAll(); }));
    buttons->addWidget(Button(QStringLiteral("Cmd_Screen"), QStringLiteral("S&creen"),
                              [this] { PrintAccount(); }));
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Print"), QStringLiteral("&Print"), [this] { PrintAccount(); }));
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Refresh"), QStringLiteral("&Refresh"), [this] { Refresh(); }));
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Exit"), QStringLiteral("E&xit"), [this] { close(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_totals);
    layout->addLayout(buttons);
    setMinimumSize(1180, 600);

    SetFieldOrder({m_from, m_to, m_doctor}, [this] { LoadList(); });

    // The blank first item carries id 0, which doctorId() reports as no doctor. Refresh, and a
    // ChooseDoctor call with an unknown id, fall back to it.
    m_doctor->addItem(QString(), 0);
    try {
        // Doctors of one name are told apart by their code.
        QSqlQuery q = m_db.Exec(
            QStringLiteral("SELECT DoctorID, Doctor, DoctorCode FROM Doctor WHERE "
                           "COALESCE(Doctor, '') <> '' ORDER BY Doctor, DoctorCode, DoctorID"));
        // Each item shows "name  (code)" and carries DoctorID as its data. On a database error
        // only the blank item remains.
        while (q.next())
            m_doctor->addItem(q.value(1).toString() + QStringLiteral("  (") +
                                  q.value(2).toString() + QLatin1Char(')'),
                              q.value(0).toLongLong());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    ConnectGuarded(m_doctor, &QComboBox::activated, this, [this] { LoadList(); });
    ConnectGuarded(m_unsaved, &QRadioButton::clicked, this, [this] { LoadList(); });
    ConnectGuarded(m_saved, &QRadioButton::clicked, this, [this] { LoadList(); });
    // cellClicked gives a 0-based table row, while the screen's rows count from 1, hence row + 1.
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this,
                   [this](int row, int col) { ClickRow(row + 1, col); });
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this,
                   [this](int row, int col, const QString& text) { figureEdited(row, col, text); });

    // Both dates start at today with the unsettled list chosen. Refresh resets the doctor to the
    // blank item first, so the first LoadList runs with doctor id 0.
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_unsaved->setChecked(true);
    Refresh();
    LoadList();
}

qint64 Frm_DoctorPatient::doctorId() const
{
    return m_doctor->currentData().toLongLong();
}

void Frm_DoctorPatient::ChooseDoctor(qint64 id)
{
    // findData gives -1 for an id not in the box; the blank item is chosen then, and the list is
    // reloaded either way.
    const int at = m_doctor->findData(id);
    m_doctor->setCurrentIndex(at < 0 ? 0 : at);
    LoadList();
}

void Frm_DoctorPatient::Refresh()
{
    // Resets the doctor and puts the current cell on the Amount of the first line, if any. The
    // list itself is not reloaded, so the lines shown stay until LoadList runs.
    m_doctor->setCurrentIndex(0);
    m_grid->hideEditor();
    if (m_grid->rows() > 1)
        m_grid->setGridCell(1, Amount);
}

void Frm_DoctorPatient::LoadList()
{
    // An invalid date in either box leaves the grid and m_lines as they were.
    if (!m_from->date().isValid() || !m_to->date().isValid())
        return;
    std::vector<AccountLine> list;
    try {
        // The query runs before anything is cleared, so a database error keeps the previous list
        // and totals on screen.
        list = m_saved->isChecked()
                   ? DoctorAccounts::Settled(m_db, doctorId(), m_from->date(), m_to->date())
                   : DoctorAccounts::Unsettled(m_db, doctorId(), m_from->date(), m_to->date());
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    // Taken from the button as it was when the query ran, and copied into every line's settled
    // flag.
    m_listedSaved = m_saved->isChecked();
    m_grid->hideEditor();
    m_grid->clearRows(false);
    m_lines = list;
    for (AccountLine& a : m_lines)
        a.settled = m_listedSaved;
    // One row more than there are lines. With 3 lines, setRows(4) puts the lines in rows 1..3,
    // which is why ClickRow treats rows() - 1 as the last line.
    m_grid->setRows(static_cast<int>(m_lines.size()) + 1);
    for (int r = 1; r <= static_cast<int>(m_lines.size()); ++r)
        showLine(r);
    showTotals();
}

void Frm_DoctorPatient::showLine(int row)
{
    // The row must be in 1..size. Every shown cell is rewritten from the line, which is how an
    // edit that fails to parse gets its stored figure back.
    const AccountLine& a = m_lines[static_cast<size_t>(row - 1)];
    m_grid->setCellText(row, BookingID, QString::number(a.bookingId));
    m_grid->setCellText(row, Date, a.dated.toString(QStringLiteral("dd/MM/yyyy")));
    m_grid->setCellText(row, Code, QString::number(a.bookingCode));
    m_grid->setCellText(row, Patient, a.patient);
    m_grid->setCellText(row, Amount, Figure(a.amount));
    m_grid->setCellText(row, Dis, Figure(a.dis));
    m_grid->setCellText(row, By, a.by);
    m_grid->setCellText(row, Paid, Figure(a.paid));
    m_grid->setCellText(row, Bal, Figure(a.bal));
    m_grid->setCellText(row, DrAmt, Figure(a.drAmt));
    m_grid->setCellText(row, LabAmt, Figure(a.labAmt));
    m_grid->setCellText(row, Tests, a.tests);
    // paint reads this text, so the colour of the row follows it.
    m_grid->setCellText(row, IsOk, a.ticked ? QStringLiteral("YES") : QString());
    paint(row);
}

AccountLine* Frm_DoctorPatient::lineAt(int row)
{
    if (row < 1 || row > static_cast<int>(m_lines.size()))
        return nullptr;
    return &m_lines[static_cast<size_t>(row - 1)];
}

// A figure typed goes into the line as typed (the settled row keeps what
// the operator settled); text that is not an amount puts the figure back.
void Frm_DoctorPatient::figureEdited(int row, int col, const QString& text)
{
    AccountLine* a = lineAt(row);
    // Rows outside the list, and columns outside Figures() such as By, are ignored.
    if (!a || !Figures().contains(col))
        return;
    // Text that Money::Parse rejects leaves the line unchanged. Either way showLine below redraws
    // the row, so typing "abc" over Paid shows the stored Paid again.
    if (const std::optional<Money> typed = Money::Parse(text)) {
        switch (col) {
        case Amount:
            a->amount = *typed;
            break;
        case Dis:
            a->dis = *typed;
            break;
        case Paid:
            a->paid = *typed;
            break;
        case Bal:
            a->bal = *typed;
            break;
        case DrAmt:
            a->drAmt = *typed;
            break;
        case LabAmt:
            a->labAmt = *typed;
            break;
        default:
            break;
        }
    }
    showLine(row);
    showTotals();
}

void Frm_DoctorPatient::paint(int row)
{
    // Grid row r is table row r - 1. The patient name is red while the IsOk cell is empty and
    // black once the row is ticked.
    if (QTableWidgetItem* cell = m_grid->item(row - 1, Patient))
        cell->setForeground(m_grid->cellText(row, IsOk).isEmpty() ? QBrush(Qt::red)
                                                                  : QBrush(Qt::black));
}

void Frm_DoctorPatient::showTotals()
{
    // Built from m_lines, so typed figures and ticks are reflected at once.
    m_totals->setText(AccountTotals(m_lines));
}

void Frm_DoctorPatient::ClickRow(int row, int col)
{
    AccountLine* a = lineAt(row);
    if (!a)
        return;
    // Each click flips the tick, so a second click on the same row unticks it.
    a->ticked = !a->ticked;
    m_grid->setCellText(row, IsOk, a->ticked ? QStringLiteral("YES") : QString());
    paint(row);
    showTotals();
    // The last row is ticked but never edited.
    if (!Figures().contains(col) || row == m_grid->rows() - 1)
        m_grid->hideEditor();
}

void Frm_DoctorPatient::SelectAll()
{
    // Only sets ticks; nothing here unticks, and the figures are left as they are.
    for (int r = 1; r <= static_cast<int>(m_lines.size()); ++r) {
        m_lines[static_cast<size_t>(r - 1)].ticked = true;
        m_grid->setCellText(r, IsOk, QStringLiteral("YES"));
        paint(r);
    }
    showTotals();
}

bool Frm_DoctorPatient::SaveList()
{
    m_grid->hideEditor();
    const bool saved = DoctorAccounts::SaveSettlement(m_db, CurrentPrompter(), doctorId(), m_lines);
    // On success the list is read back for the current doctor and dates. On failure the lines and
    // ticks stay as they are, and with no doctor chosen the focus moves to the doctor box.
    if (saved)
        LoadList();
    else if (doctorId() == 0)
        m_doctor->setFocus();
    return saved;
}

void Frm_DoctorPatient::PrintAccount()
{
    // Both Screen and Print come here. The Saved List button is read directly rather than
    // m_listedSaved, and a doctor must be chosen.
    if (!m_saved->isChecked())
        return;
    if (doctorId() == 0) {
        Inform(QStringLiteral("Please Select Doctor"));
        return;
    }
    reporting::ReportRequest request;
    request.name = QStringLiteral("DoctorPatientWT");
    // The report covers the chosen doctor over the dates now in the boxes, whatever the grid
    // shows.
    request.query = DoctorAccounts::SettledReportQuery(doctorId(), m_from->date(), m_to->date());
    if (!Report(request))
        Inform(QStringLiteral("Unable to Load Report."));
}

bool Frm_DoctorPatient::eventFilter(QObject* watched, QEvent* event)
{
    // Space toggles the current row as a click would and is consumed here.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        ClickRow(m_grid->gridRow(), m_grid->gridCol());
        return true;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // A printable key on a column outside Figures() is swallowed. All other keys go on to
        // DoctorScreen.
        if (!text.isEmpty() && text.at(0).isPrint() && !Figures().contains(m_grid->gridCol()))
            return true; // typing opens no editor on a text column
    }
    return DoctorScreen::eventFilter(watched, event);
}

} // namespace zemlo::doctoraccounts
