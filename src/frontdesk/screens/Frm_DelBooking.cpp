/*
 * Lists the visits between two dates, for one centre or all of them, lets the user mark rows and
 * deletes the marked visits through the VisitDeletion rule in m_rule. LoadList fills m_listed from
 * m_rule.List and resets m_marked to one false per visit. Grid row r shows m_listed[r - 1], and
 * MarkRow, SelectAll, showMarks and markedVisits all rely on m_marked having the same length as
 * m_listed. DeleteRecord checks the session's right, collects the marked ids, asks, runs the
 * optional backupFirst hook, deletes and then lists again.
 */
#include "Frm_DelBooking.h"

#include "Controls.h"
#include "DateBox.h"
#include "EditableGrid.h"
#include "GuardedSlot.h"
#include "LabReportChecks.h"
#include "LabReportPrinting.h"
#include "LabReportQuery.h"
#include "ListFilling.h"
#include "ScreenRoutines.h"
#include "Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zemlo::frontdesk {

namespace {

// Indexes follow the order of the setColumns spec below. ColDelete is the cell that shows a row's
// mark, and its clicks toggle that mark.
enum Column { ColKey, ColCentre, ColDated, ColRegNo, ColPatient, ColDoctor, ColTests, ColDelete };

// showMarks writes this into the DELETE cell of a marked row and an empty string into every other
// row.
const QString kYes = QStringLiteral("YES");

} // namespace

Frm_DelBooking::Frm_DelBooking(Database& db, const Session& session, const PathValues& paths,
                               QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_DelBooking"), QStringLiteral("Delete Bookings "),
                        parent),
      m_db(db), m_session(session), m_paths(paths), m_rule(db, session)
{
    SetRefusalNote(QString());
    m_rule.SetAuditKeyHome(paths.ProgramFolder);
    auto* outer = new QVBoxLayout(this);

    m_from = new ui::DateBox(this);
    m_from->setObjectName(QStringLiteral("FDate"));
    m_to = new ui::DateBox(this);
    m_to->setObjectName(QStringLiteral("ToDate"));
    // Both date boxes are watched so that Return or Enter in either one lists again (see
    // eventFilter).
    for (ui::DateBox* box : {m_from, m_to}) {
        box->setMaximumWidth(150);
        box->installEventFilter(this);
    }
    m_centre = new QComboBox(this);
    m_centre->setObjectName(QStringLiteral("CentreCode"));
    m_centre->setMinimumWidth(120);
    auto* allCentres =
        ui::NamedButton(this, QStringLiteral("All Centre"), QStringLiteral("Cmd_AllCentre"));
    m_showCentre = new QCheckBox(QStringLiteral("Show Centre Name"), this);
    m_showCentre->setObjectName(QStringLiteral("Chk_ShowCentre"));
    m_showCentre->setChecked(true);

    auto* fields = new QHBoxLayout;
    auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    fields->addWidget(caption(QStringLiteral("From"), m_from));
    fields->addWidget(m_from);
    fields->addWidget(caption(QStringLiteral("To"), m_to));
    fields->addWidget(m_to);
    fields->addWidget(caption(QStringLiteral("Centre"), m_centre));
    fields->addWidget(m_centre);
    fields->addWidget(allCentres);
    fields->addWidget(m_showCentre);
    fields->addStretch();
    outer->addLayout(fields);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Booking"));
    // showCentreColumn replaces these widths after every load with its own kWidths, so those
    // values are the ones that take effect.
    m_grid->setColumns(QStringLiteral("BOOKINGID|5,CENTRE|900,DATED|1500,REG NO|800,PATIENT|2000,"
                                      "DOCTOR|2000,TESTS|2500,DELETE|800"));
    // The grid takes no editing at all: rows are marked only by the cellClicked handler below and
    // by Space in eventFilter.
    m_grid->setEditableColumns(QList<int>());
    m_grid->setHeaderBold(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->installEventFilter(this);
    // The table's row is zero-based while MarkRow takes grid numbering, which starts at 1, so the
    // first visit's row 0 becomes MarkRow(1).
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (col == ColDelete)
            MarkRow(row + 1);
    });
    outer->addWidget(m_grid, 1);

    auto* commands = new QHBoxLayout;
    auto* all = ui::NamedButton(this, QStringLiteral("Select &All"), QStringLiteral("Cmd_All"));
    ConnectGuarded(all, &QPushButton::clicked, this, &Frm_DelBooking::SelectAll);
    auto* screen = ui::NamedButton(this, QStringLiteral("S&creen"), QStringLiteral("Cmd_Screen"));
    ConnectGuarded(screen, &QPushButton::clicked, this, &Frm_DelBooking::ScreenReport);
    commands->addWidget(all);
    commands->addWidget(MakeCommandButton(Command::Delete));
    commands->addWidget(screen);
    commands->addWidget(MakeCommandButton(Command::Refresh));
    commands->addWidget(MakeCommandButton(Command::Exit));
    commands->addStretch();
    outer->addLayout(commands);

    // If the centre query fails, the error is shown and the screen still opens with only the blank
    // entry added below.
    try {
        ui::FillComboFromQuery(
            db, m_centre,
            QStringLiteral("SELECT DISTINCT CentreCode FROM Centre ORDER BY CentreCode"));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // The blank entry at index 0 is the "All Centre" choice: that button selects it, and its empty
    // text goes to m_rule.List as the centre.
    m_centre->insertItem(0, QString());
    m_centre->setCurrentIndex(0);
    // activated fires only on a user's choice, not on setCurrentIndex, so the All Centre handler
    // calls LoadList itself.
    ConnectGuarded(m_centre, &QComboBox::activated, this, [this](int) { LoadList(); });
    ConnectGuarded(allCentres, &QPushButton::clicked, this, [this] {
        m_centre->setCurrentIndex(0);
        LoadList();
    });
    ConnectGuarded(m_showCentre, &QCheckBox::toggled, this, &Frm_DelBooking::showCentreColumn);
    ui::SetTabOrder(this, QStringLiteral("FDate,ToDate,CentreCode,Cmd_Cancel,Cmd_Exit,Cmd_All"));
    Refresh();
}

QSize Frm_DelBooking::sizeHint() const
{
    return {980, 520};
}

// Both dates are reset to today before listing, so a refresh always shows only today's visits.
void Frm_DelBooking::RefreshScreen()
{
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    LoadList();
    m_from->setFocus();
}

void Frm_DelBooking::LoadList()
{
    // An invalid date stops here without touching m_listed, m_marked or the grid, so the previous
    // list stays on screen.
    if (!m_from->date().isValid() || !m_to->date().isValid()) {
        ShowMessage(QStringLiteral("Check your date !!  Your input is  "),
                    MessageIcon::Information);
        m_from->setFocus();
        return;
    }
    try {
        m_listed = m_rule.List(m_from->date(), m_to->date(), m_centre->currentText());
    } catch (const DbError& e) {
        ShowError(e.description());
        // After a failed query the list is emptied, and the grid then shows no visits.
        m_listed.clear();
    }
    // Every load drops all marks, so a mark never carries over to a different list.
    m_marked.assign(m_listed.size(), false);
    const QLocale c = QLocale::c();
    m_grid->clearRows(false);
    // rows() also counts row 0, so size + 1 rows leaves grid rows 1..size for the visits. With 3
    // visits, rows() is 4 and showMarks walks rows 1 to 3.
    m_grid->setRows(static_cast<int>(m_listed.size()) + 1);
    for (int r = 0; r < static_cast<int>(m_listed.size()); ++r) {
        const ListedVisit& v = m_listed[static_cast<size_t>(r)];
        m_grid->setCellText(r + 1, ColKey, QString::number(v.bookingId));
        m_grid->setCellText(r + 1, ColCentre, v.centreCode);
        // The C locale keeps the month abbreviation independent of the system language.
        m_grid->setCellText(r + 1, ColDated, c.toString(v.dated, QStringLiteral("dd/MMM/yyyy")));
        m_grid->setCellText(r + 1, ColRegNo, QString::number(v.bookingCode));
        m_grid->setCellText(r + 1, ColPatient, v.patient);
        m_grid->setCellText(r + 1, ColDoctor, v.doctor);
        m_grid->setCellText(r + 1, ColTests, v.tests);
    }
    showMarks();
    // The widths are recomputed after each fill because resizeColumnToContents depends on the new
    // cell texts.
    showCentreColumn(m_showCentre->isChecked());
}

void Frm_DelBooking::showCentreColumn(bool show)
{
    // The designed widths, widened where a header or a value would be cut.
    static constexpr int kWidths[] = {5, 1200, 1500, 800, 2000, 2000, 2500, 800};
    // Each column from ColCentre on gets its designed width and is widened to its contents only
    // when those are wider, so it never becomes narrower than designed. ColKey is never touched
    // here. kWidths has 8 entries, one per column, so cols() must not exceed 8.
    for (int c = ColCentre; c < m_grid->cols(); ++c) {
        m_grid->setColumnWidthTwips(c, kWidths[c]);
        const int designed = m_grid->columnWidth(c);
        m_grid->resizeColumnToContents(c);
        m_grid->setColumnWidth(c, std::max(designed, m_grid->columnWidth(c)));
    }
    // The centre column is hidden by setting its width to 0 rather than removing it, so the Column
    // indexes stay the same.
    if (!show)
        m_grid->setColumnWidthTwips(ColCentre, 0);
}

void Frm_DelBooking::showMarks()
{
    // Grid row r reads m_marked[r - 1]; LoadList sizes m_marked so that this index stays in range.
    for (int r = 1; r < m_grid->rows(); ++r)
        m_grid->setCellText(r, ColDelete, m_marked[static_cast<size_t>(r - 1)] ? kYes : QString());
}

void Frm_DelBooking::MarkRow(int gridRow)
{
    // Out-of-range rows are ignored, for example Space pressed while the current grid row is below
    // 1. A second toggle on the same row clears its mark.
    if (gridRow < 1 || gridRow > static_cast<int>(m_marked.size()))
        return;
    m_marked[static_cast<size_t>(gridRow - 1)] = !m_marked[static_cast<size_t>(gridRow - 1)];
    showMarks();
}

void Frm_DelBooking::SelectAll()
{
    // Every listed visit is marked; marks can then only be cleared one row at a time through
    // MarkRow.
    m_marked.assign(m_listed.size(), true);
    showMarks();
}

std::vector<qint64> Frm_DelBooking::markedVisits() const
{
    std::vector<qint64> ids;
    // The ids come back in list order, taken only from rows whose mark is set.
    for (size_t i = 0; i < m_listed.size(); ++i)
        if (m_marked[i])
            ids.push_back(m_listed[i].bookingId);
    return ids;
}

bool Frm_DelBooking::DeleteRecord()
{
    // The session's right is checked first, before any marks are looked at or any question is
    // asked.
    if (!MayDeleteVisits(m_session)) {
        ShowMessage(kOnlyAdminDeletesMessage);
        return false;
    }
    const std::vector<qint64> ids = markedVisits();
    if (ids.empty()) {
        ShowMessage(kNothingToDeleteMessage);
        return false;
    }
    if (!Ask(QString(), QStringLiteral("Delete")))
        return false;
    // backupFirst is optional: when it is unset, the deletion runs without a backup. When it
    // fails, nothing is deleted, and its reason, if it gave one, is added on a new line.
    if (backupFirst) {
        QString error;
        if (!backupFirst(&error)) {
            ShowMessage(QStringLiteral("The backup before the deletion failed; nothing was "
                                       "deleted.") +
                            (error.isEmpty() ? QString() : QLatin1Char('\n') + error),
                        MessageIcon::Critical);
            return false;
        }
    }
    const VisitDeletionResult r = m_rule.Delete(ids);
    // When the rule reports that it did not finish, the list is left as it was.
    if (!r.done)
        return false;
    if (!r.refused.empty())
        ShowMessage(VisitDeletion::RefusedText(r.refused), MessageIcon::Information);
    // The list is reloaded, which drops every mark, and the method answers true only if at least
    // one visit was actually deleted.
    LoadList();
    return !r.deleted.empty();
}

void Frm_DelBooking::ScreenReport()
{
    // The current row uses grid numbering. A row outside 1..size means there is no visit to show,
    // so nothing happens.
    const int row = m_grid->gridRow();
    if (row < 1 || row > static_cast<int>(m_listed.size()))
        return;
    reporting::LabReportFilter filter;
    filter.bookingIds = {m_listed[static_cast<size_t>(row - 1)].bookingId};
    filter.testResultSequence = m_session.Settings.On(QStringLiteral("TEST RESULT SEQUENCE"));
    const QString query = reporting::ReportQuery(filter);
    // The query is checked for ready results before a printer is built, so a visit without results
    // gets a message instead of an empty report.
    if (!reporting::ISReportReady(m_db, query)) {
        ShowMessage(QStringLiteral("This visit has no results to show."), MessageIcon::Information);
        return;
    }
    reporting::LabReportPrinter printer(m_db, m_session, m_paths);
    printer.ShowOnly(QStringLiteral("TestResult"), query);
}

bool Frm_DelBooking::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Space on the grid toggles the current row and is consumed, so the grid itself never
        // handles it.
        if (watched == m_grid && key->key() == Qt::Key_Space) {
            MarkRow(m_grid->gridRow());
            return true;
        }
        // Return or Enter in a date box reloads the list but is not consumed, so the base filter
        // still receives the key.
        if ((watched == m_from || watched == m_to) &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            LoadList(); // and the screen moves on as usual
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
