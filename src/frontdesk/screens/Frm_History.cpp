/*
 * Runs the "Patient History " search screen. The filter boxes are read into a HistoryFilter and
 * handed to m_history, which does the search; showRows then copies its results into the grid,
 * which has a header row, so grid row r shows result r-1. The user marks a row by clicking it or
 * pressing Space; Mark changes the marks in m_history, and showMarks redraws every row's "YES"
 * from there. The command buttons either pass the marked visit's id to the hooks the program fills
 * in, or call m_history's slip, screen and print routines.
 */
#include "Frm_History.h"

#include "Controls.h"
#include "DateBox.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "LookupSelection.h"
#include "ScreenRoutines.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zemlo::frontdesk {

namespace {

// The grid's columns: the search's fields, then the mark.
enum Column {
    // Designed at 5 twips and skipped by fitColumns' widening, so the id stays in the row but
    // takes almost no room.
    ColBookingId,
    ColDated,
    ColCentre,
    ColRegNo,
    ColPatient,
    ColTests,
    ColDoctor,
    ColMark
};

// The mark column's text for a marked result; an unmarked row shows an empty cell.
const QString kYes = QStringLiteral("YES");

// The columns' widths in twips; a column is widened when its header or a
// value would otherwise be cut.
constexpr int kWidths[] = {5, 1000, 1000, 700, 2200, 2500, 1800, 800};

} // namespace

Frm_History::Frm_History(Database& db, const Session& session, const PathValues& paths,
                         QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_History"), QStringLiteral("Patient History "), parent),
      m_db(db), m_history(db, session, paths)
{
    // The argument is an empty string; what MaintenanceScreen does with it is not shown here.
    SetRefusalNote(QString());
    auto* outer = new QVBoxLayout(this);

    m_from = new ui::DateBox(this);
    m_from->setObjectName(QStringLiteral("FromDate"));
    m_to = new ui::DateBox(this);
    m_to->setObjectName(QStringLiteral("ToDate"));
    // Only the maximum width is capped, so both date boxes keep the same limit when the layout
    // stretches.
    for (ui::DateBox* box : {m_from, m_to})
        box->setMaximumWidth(150);
    m_patient = ui::NamedLineEdit(this, QStringLiteral("Patient"), 60);
    m_doctor = ui::NamedLineEdit(this, QStringLiteral("Doctor"), 60);
    m_crNo = ui::NamedLineEdit(this, QStringLiteral("CrNo"), 15);
    m_crNo->setMaximumWidth(150);
    m_testCode = ui::NamedLineEdit(this, QStringLiteral("TestCode"), 20);
    m_testCode->setMaximumWidth(150);
    // Holds the id of the test in "TestCode". It is hidden and is written only by testCodeTyped
    // and ShowPatient.
    m_testId = ui::NamedLineEdit(this, QStringLiteral("TestID"));
    m_testId->hide();
    m_diagnose = ui::NamedLineEdit(this, QStringLiteral("DiagnoseCode"), 20);
    m_diagnose->setMaximumWidth(150);
    auto* diagnosePicture = new QToolButton(this);
    diagnosePicture->setObjectName(QStringLiteral("Pic_Diagnose"));
    diagnosePicture->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    diagnosePicture->setToolTip(QStringLiteral("Select Diagnose"));
    // Has no keyboard focus, so Tab passes from the diagnose code straight to Search; it is
    // reached with the mouse.
    diagnosePicture->setFocusPolicy(Qt::NoFocus);
    // The button opens the diagnose list; a choice fills "DiagnoseCode".
    ConnectGuarded(diagnosePicture, &QToolButton::clicked, this, &Frm_History::pickDiagnose);

    auto* fields = new QGridLayout;
    auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    fields->addWidget(caption(QStringLiteral("From"), m_from), 0, 0);
    fields->addWidget(m_from, 0, 1);
    fields->addWidget(caption(QStringLiteral("To"), m_to), 0, 2, Qt::AlignRight);
    fields->addWidget(m_to, 0, 3);
    fields->addWidget(caption(QStringLiteral("Patient Name "), m_patient), 1, 0);
    fields->addWidget(m_patient, 1, 1, 1, 3);
    fields->addWidget(caption(QStringLiteral("Doctor Name"), m_doctor), 2, 0);
    fields->addWidget(m_doctor, 2, 1, 1, 3);
    fields->addWidget(caption(QStringLiteral("CR No. :"), m_crNo), 0, 4, Qt::AlignRight);
    fields->addWidget(m_crNo, 0, 5);
    fields->addWidget(caption(QStringLiteral("Test Code :"), m_testCode), 1, 4, Qt::AlignRight);
    fields->addWidget(m_testCode, 1, 5);
    auto* diagnoseRow = new QHBoxLayout;
    diagnoseRow->addWidget(m_diagnose);
    diagnoseRow->addWidget(diagnosePicture);
    fields->addWidget(caption(QStringLiteral("Diagnose Code"), m_diagnose), 2, 4, Qt::AlignRight);
    fields->addLayout(diagnoseRow, 2, 5);
    auto* search = ui::NamedButton(this, QStringLiteral("Searc&h"), QStringLiteral("Cmd_Search"));
    ConnectGuarded(search, &QPushButton::clicked, this, &Frm_History::Search);
    fields->addWidget(search, 2, 6);
    auto* keys = new QLabel(QStringLiteral("F1 :- Doctor List"), this);
    keys->setObjectName(QStringLiteral("Lbl_Keys"));
    keys->setStyleSheet(QStringLiteral("color: #1F3A68;"));
    fields->addWidget(keys, 0, 6);
    // Columns 0 to 6 hold controls and column 7 takes all the spare width, so the fields stay
    // packed to the left when the screen widens.
    fields->setColumnStretch(7, 1);
    outer->addLayout(fields);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_History"));
    // The header names follow the Column order; "Send to print" is ColMark, the column showMarks
    // fills.
    m_grid->setColumns(QStringLiteral("BOOKINGID,DATED,CENTRECODE,REGNO,PATIENT,TESTS,DOCTOR,"
                                      "Send to print"));
    // With no editable columns and NoEditTriggers, the grid is read-only; only the code writes
    // into it.
    m_grid->setEditableColumns(QList<int>());
    m_grid->setHeaderBold(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter catches Space on the grid so that it marks the current row.
    m_grid->installEventFilter(this);
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this,
                   [this](int row, int) { MarkRow(row + 1); });
    outer->addWidget(m_grid, 1);
    // Called here as well, so the empty grid already has its designed widths before any search.
    fitColumns();

    auto* commands = new QHBoxLayout;
    auto command = [this, commands](const QString& text, const QString& name,
                                    void (Frm_History::*run)()) {
        auto* button = ui::NamedButton(this, text, name);
        // Each button runs its member function through ConnectGuarded.
        ConnectGuarded(button, &QPushButton::clicked, this, run);
        commands->addWidget(button);
        return button;
    };
    command(QStringLiteral("&Booking"), QStringLiteral("Cmd_Booking"), &Frm_History::OpenBooking);
    command(QStringLiteral("&BookingSlip"), QStringLiteral("Cmd_BookingSlip"),
            &Frm_History::BookingSlip);
    command(QStringLiteral("Result &Entry"), QStringLiteral("Cmd_ResultEntry"),
            &Frm_History::ResultEntry);
    command(QStringLiteral("S&creen"), QStringLiteral("Cmd_Screen"), &Frm_History::ScreenReport);
    command(QStringLiteral("&Print"), QStringLiteral("Cmd_Print"), &Frm_History::PrintReport);
    command(QStringLiteral("Show &All"), QStringLiteral("Cmd_ShowAll"), &Frm_History::ShowAll);
    auto* bill =
        ui::NamedButton(this, QStringLiteral("Make &Bill"), QStringLiteral("Cmd_MakeBill"));
    // "Make Bill" is hidden and has no connection, so it can never run anything from this screen.
    bill->hide();
    commands->addWidget(bill);
    QPushButton* del = MakeCommandButton(Command::Delete);
    // Delete is hidden because this screen only reads history; SaveRecord returns false for the
    // same reason.
    del->hide();
    commands->addWidget(del);
    commands->addWidget(MakeCommandButton(Command::Refresh));
    commands->addWidget(MakeCommandButton(Command::Exit));
    commands->addStretch();
    outer->addLayout(commands);

    // Limits what can be typed into "CrNo" with the VALIDNUM key filter.
    ui::InstallKeyFilters(this, QStringLiteral("CrNo/VALIDNUM"));
    // Lets eventFilter see F1 in the doctor box, which opens the doctor list.
    m_doctor->installEventFilter(this);
    // textEdited fires only on the user's typing, not on setText, so ShowPatient sets the hidden
    // test id itself.
    ConnectGuarded(m_testCode, &QLineEdit::textEdited, this, &Frm_History::testCodeTyped);
    ui::SetTabOrder(this, QStringLiteral("FromDate,ToDate,Patient,Doctor,CrNo,TestCode,"
                                         "DiagnoseCode,Cmd_Search,Grd_History,Cmd_Booking,"
                                         "Cmd_BookingSlip,Cmd_ResultEntry,Cmd_Screen,Cmd_Print,"
                                         "Cmd_ShowAll,Cmd_Cancel,Cmd_Exit"));
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    // Both dates are set to today before this, so the first search covers a single day.
    Refresh();
}

QSize Frm_History::sizeHint() const
{
    return {1020, 560};
}

// Clears the text boxes, the results and the grid. The dates and "DiagnoseCode" keep their values,
// so the next search uses the same period and diagnosis.
void Frm_History::RefreshScreen()
{
    for (QLineEdit* box : {m_doctor, m_patient, m_testCode, m_testId, m_crNo})
        box->clear();
    m_history.Clear();
    m_grid->clearRows(false);
    m_from->setFocus();
}

// The test goes into the filter as the typed code; the hidden test id is not part of it.
HistoryFilter Frm_History::filter() const
{
    HistoryFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    f.patient = m_patient->text();
    f.doctor = m_doctor->text();
    f.crNo = m_crNo->text();
    f.testCode = m_testCode->text();
    f.diagnoseCode = m_diagnose->text();
    return f;
}

// Runs the search with what the boxes hold and shows the results. When there are results, the
// cursor goes to the first result's mark column, so Space can mark it at once.
void Frm_History::Search()
{
    m_history.Search(filter());
    showRows();
    if (!m_history.Rows().empty()) {
        m_grid->setGridCell(1, ColMark);
        m_grid->setFocus();
    }
}

// Rebuilds the grid from m_history's results: one header row plus one row per result, then the
// marks and the column widths. The date format comes from HistoryDateFormat; if reading it throws
// DbError, the default "dd/MMM/yyyy" is used. The C locale keeps month names in English whatever
// the system language is.
void Frm_History::showRows()
{
    QString format = QStringLiteral("dd/MMM/yyyy");
    try {
        format = HistoryDateFormat(m_db);
    } catch (const DbError&) {
        // the grid still shows its dates in the program's own format
    }
    const QLocale c = QLocale::c();
    const std::vector<HistoryRow>& rows = m_history.Rows();
    m_grid->clearRows(false);
    // One extra row for the header: 3 results give 4 grid rows, and results 0 to 2 sit in grid
    // rows 1 to 3.
    m_grid->setRows(static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const HistoryRow& row = rows[static_cast<size_t>(r)];
        m_grid->setCellText(r + 1, ColBookingId, QString::number(row.bookingId));
        m_grid->setCellText(r + 1, ColDated, c.toString(row.dated, format));
        m_grid->setCellText(r + 1, ColCentre, row.centreCode);
        m_grid->setCellText(r + 1, ColRegNo, QString::number(row.regNo));
        m_grid->setCellText(r + 1, ColPatient, row.patient);
        m_grid->setCellText(r + 1, ColTests, row.tests);
        m_grid->setCellText(r + 1, ColDoctor, row.doctor);
    }
    showMarks();
    fitColumns();
}

// Each column first gets its designed width from kWidths, converted from twips. Every column
// except the booking id is then sized to its contents and given the larger of the two widths, so a
// column can grow but never drops below its design. For example, a doctor name longer than the
// 1800-twip design widens the doctor column, while short names leave it at 1800.
void Frm_History::fitColumns()
{
    for (int c = 0; c < m_grid->cols(); ++c) {
        m_grid->setColumnWidthTwips(c, kWidths[c]);
        if (c == ColBookingId)
            continue;
        const int designed = m_grid->columnWidth(c);
        m_grid->resizeColumnToContents(c);
        m_grid->setColumnWidth(c, std::max(designed, m_grid->columnWidth(c)));
    }
}

// Rewrites the mark cell of every result row from m_history, so a mark that Mark cleared elsewhere
// is emptied here too.
void Frm_History::showMarks()
{
    for (int r = 1; r < m_grid->rows(); ++r)
        m_grid->setCellText(r, ColMark, m_history.IsMarked(r - 1) ? kYes : QString());
}

// Rows outside 1..results are ignored; these are the header row and any click or Space below the
// last result. Grid row 1 is result 0.
void Frm_History::MarkRow(int gridRow)
{
    if (gridRow < 1 || gridRow > static_cast<int>(m_history.Rows().size()))
        return;
    m_history.Mark(gridRow - 1);
    showMarks();
}

// MarkedVisit returning 0 means no visit is marked. In that case, or when the program has not
// filled openBooking, nothing opens.
void Frm_History::OpenBooking()
{
    const qint64 id = m_history.MarkedVisit();
    if (id != 0 && hooks.openBooking)
        hooks.openBooking(id);
}

void Frm_History::BookingSlip()
{
    m_history.BookingSlip();
}

// Follows the same rules as OpenBooking, but uses the result entry hook.
void Frm_History::ResultEntry()
{
    const qint64 id = m_history.MarkedVisit();
    if (id != 0 && hooks.openResults)
        hooks.openResults(id);
}

void Frm_History::ScreenReport()
{
    m_history.Screen();
}

void Frm_History::PrintReport()
{
    m_history.Print();
}

// Does nothing without a test code. The code's id is looked up again into the hidden box first,
// because the user may not have typed since the last change. The search then runs with the current
// filter, and ShowAll gets that test id; non-numeric or empty text becomes 0. Afterwards only the
// marks are redrawn, not the rows.
void Frm_History::ShowAll()
{
    if (m_testCode->text().trimmed().isEmpty())
        return;
    testCodeTyped();
    Search();
    m_history.ShowAll(m_testId->text().toLongLong());
    showMarks();
}

void Frm_History::ShowPatient(const QString& patient, const QString& doctor, qint64 testId,
                              const QDate& from)
{
    m_patient->setText(patient);
    m_doctor->setText(doctor);
    // A test id of 0 leaves the hidden id empty, which is the same state testCodeTyped leaves for
    // an unknown code.
    m_testId->setText(testId != 0 ? QString::number(testId) : QString());
    try {
        m_testCode->setText(TestCodeOfId(m_db, testId));
    } catch (const DbError& e) {
        // The error is shown, but the search below still runs, with whatever "TestCode" holds.
        ShowError(e.description());
    }
    m_from->setDate(from);
    // The end date is always today, so the search runs from the given start date up to today.
    m_to->setDate(QDate::currentDate());
    Search();
}

// Runs on each edit of "TestCode" and keeps the hidden test id in step with it. If the lookup
// throws, the error is shown and the id stays 0, which clears the hidden box; a search then works
// from the code text alone.
void Frm_History::testCodeTyped()
{
    qint64 id = 0;
    try {
        id = TestIdOfCode(m_db, m_testCode->text());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    m_testId->setText(id != 0 ? QString::number(id) : QString());
}

void Frm_History::listDoctors()
{
    const BrowseQuery list = HistoryDoctorList();
    // If the list is closed without a choice, the doctor box keeps its text and focus does not
    // move.
    if (!ui::OpenLookupList(m_db, list.sql, list.params, list.caption))
        return;
    m_doctor->setText(LookupSelection(0));
    m_doctor->setFocus();
}

void Frm_History::pickDiagnose()
{
    const BrowseQuery list = HistoryDiagnoseList();
    if (!ui::OpenLookupList(m_db, list.sql, list.params, list.caption))
        return;
    // An empty selection keeps the old diagnose code; the box still takes focus after the list
    // closes.
    if (!LookupSelection(1).isEmpty())
        m_diagnose->setText(LookupSelection(1));
    m_diagnose->setFocus();
}

// Both watched objects are registered in the constructor. Returning true consumes the key, so F1
// does not reach the doctor box and Space does not reach the grid's own handling. Every other
// event goes to MaintenanceScreen.
bool Frm_History::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_doctor && key->key() == Qt::Key_F1) {
            listDoctors();
            return true;
        }
        if (watched == m_grid && key->key() == Qt::Key_Space) {
            MarkRow(m_grid->gridRow());
            return true;
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
