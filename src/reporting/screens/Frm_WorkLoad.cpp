/*
 * Shows one day's visits, for one centre or for all, with a totals row beneath and buttons that
 * act on the current cell's visit. WorkSummary m_summary holds the rows, marks, sort and filter,
 * and WorkLoadModel presents it to the grid. After each change the model is reloaded and showRows,
 * or showTotals alone, redraws the view. Visit commands open other screens or print through the
 * hooks callbacks and do nothing while the needed callback is unset. Fill reads the day again on a
 * date or centre change, on Refresh, after a delete, and when this window is reactivated in its
 * MDI area after another child window.
 */
#include "Frm_WorkLoad.h"

#include "ColourScheme.h"
#include "GuardedSlot.h"
#include "ListingPrint.h"
#include "Prompter.h"
#include "ReportRenderer.h"
#include "Rights.h"
#include "ScreenRoutines.h"
#include "Twips.h"
#include "WorkLoadModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zemlo::reporting {

namespace {

// The centre chosen at start-up and again whenever "Show All Centres" is switched off.
const QString kLab = QStringLiteral("LAB");

} // namespace

Frm_WorkLoad::Frm_WorkLoad(Database& db, const Session& session, const PathValues& paths,
                           QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_session(session), m_paths(paths), m_summary(db)
{
    setObjectName(QStringLiteral("Frm_WorkLoad"));
    setWindowTitle(QStringLiteral("Workload"));
    auto* outer = new QVBoxLayout(this);

    // The day and the centre.
    auto* top = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("Date"), this);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DTPicker1"));
    m_date->setDisplayFormat(QStringLiteral("dd/MMM/yyyy"));
    // The calendar popup is available only when this setting is on; otherwise the date is typed or
    // stepped.
    m_date->setCalendarPopup(m_session.Settings.On(QStringLiteral("DATE CALANDER ON WORKLOAD")));
    m_date->installEventFilter(this);
    dateLabel->setBuddy(m_date);
    m_show = new QPushButton(QStringLiteral("&Show"), this);
    m_show->setObjectName(QStringLiteral("Cmd_Show"));
    m_centre = new QComboBox(this);
    m_centre->setObjectName(QStringLiteral("Cbo_Centre"));
    m_centre->setEditable(true);
    m_centre->setMinimumWidth(140);
    m_centre->lineEdit()->setPlaceholderText(QStringLiteral("Select Centre"));
    m_centre->installEventFilter(this);
    // While checked, Fill passes an empty centre code to the summary, and the column widths switch
    // to their all-centres set.
    m_allCentres = new QCheckBox(QStringLiteral("Show All Centres"), this);
    m_allCentres->setObjectName(QStringLiteral("Chk_AllCentre"));
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("Txt_Find"));
    m_find->installEventFilter(this);
    auto* findButton = new QPushButton(QStringLiteral("&Find"), this);
    findButton->setObjectName(QStringLiteral("Cmd_Find"));
    top->addWidget(dateLabel);
    top->addWidget(m_date);
    top->addWidget(m_show);
    top->addSpacing(12);
    top->addWidget(m_centre);
    top->addWidget(m_allCentres);
    top->addStretch(1);
    top->addWidget(m_find);
    top->addWidget(findButton);
    outer->addLayout(top);

    // The grid with the side buttons.
    auto* middle = new QHBoxLayout;
    auto* gridBox = new QVBoxLayout;
    m_model = new WorkLoadModel(m_summary, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grd_WorkLoad"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setWordWrap(false);
    ConnectGuarded(m_grid, &QTableView::clicked, this,
                   [this](const QModelIndex& i) { cellClicked(i.row(), i.column()); });
    // A single-row table with a column for each grid column, holding the money totals. Its headers
    // and scroll bars are hidden so that it reads as a last line of the grid.
    m_totals = new QTableWidget(1, kWorkColumnCount, this);
    m_totals->setObjectName(QStringLiteral("Grd_Total"));
    m_totals->horizontalHeader()->setVisible(false);
    m_totals->verticalHeader()->setVisible(false);
    m_totals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_totals->setFocusPolicy(Qt::NoFocus);
    m_totals->setFixedHeight(26);
    m_totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The totals row scrolls with the grid, column under column.
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged,
            m_totals->horizontalScrollBar(), &QScrollBar::setValue);
    m_totalsLabel = new QLabel(this);
    m_totalsLabel->setObjectName(QStringLiteral("Lbl_Total"));
    m_totalsLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    gridBox->addWidget(m_grid, 1);
    gridBox->addWidget(m_totals);
    gridBox->addWidget(m_totalsLabel);
    middle->addLayout(gridBox, 1);

    auto button = [this](const QString& caption, const char* name, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        ConnectGuarded(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* side = new QVBoxLayout;
    side->addWidget(button(QStringLiteral("&Asc"), "Cmd_Asc", [this] { SortCurrent(true); }));
    side->addWidget(button(QStringLiteral("&Desc"), "Cmd_Desc", [this] { SortCurrent(false); }));
    side->addWidget(button(QStringLiteral("Fil&ter"), "Cmd_Filter", [this] { FilterCurrent(); }));
    side->addWidget(button(QStringLiteral("&Rem"), "Cmd_Rem", [this] { RemoveFilter(); }));
    side->addWidget(button(QStringLiteral("&Print"), "Cmd_PrintList", [this] { PrintListing(); }));
    side->addWidget(button(QStringLiteral("Refres&h"), "Cmd_Refresh", [this] { Fill(); }));
    side->addWidget(button(QStringLiteral("&Search"), "Cmd_Search", [this] {
        if (hooks.openHistory)
            hooks.openHistory();
    }));
    side->addWidget(button(QStringLiteral("Dr&Ac"), "Cmd_DrAc", [this] { SaveDoctorMarks(); }));
    side->addStretch(1);
    QPushButton* exit = button(QStringLiteral("&Exit"), "Cmd_Exit", [this] { close(); });
    side->addWidget(exit);
    middle->addLayout(side);
    outer->addLayout(middle, 1);

    // The commands on the current visit.
    auto* bottom = new QHBoxLayout;
    QPushButton* booking =
        button(QStringLiteral("&Booking"), "Cmd_Booking", [this] { OpenBooking(); });
    QPushButton* result =
        button(QStringLiteral("Res&ult"), "Cmd_Result", [this] { OpenResults(); });
    QPushButton* print = button(QStringLiteral("&Print"), "Cmd_Print", [this] { PrintReport(); });
    QPushButton* partly = button(QStringLiteral("Partly"), "Cmd_Partly", [this] { OpenPartly(); });
    m_receipt = button(QStringLiteral("Receipt"), "Cmd_Receipt", [this] { OpenReceipt(); });
    QPushButton* del = button(QStringLiteral("&Delete"), "Cmd_Delete", [this] { DeleteVisit(); });
    bottom->addWidget(booking);
    bottom->addWidget(result);
    bottom->addWidget(print);
    bottom->addWidget(partly);
    bottom->addWidget(m_receipt);
    bottom->addWidget(del);
    bottom->addWidget(button(QStringLiteral("E-&Mail"), "Cmd_Email", [this] { SendMail(); }));
    bottom->addWidget(button(QStringLiteral("Summary"), "Cmd_Summary", [this] { ShowSummary(); }));
    bottom->addWidget(button(QStringLiteral("Pt Add"), "Cmd_PtAdd", [this] { OpenAddress(); }));
    bottom->addWidget(
        button(QStringLiteral("Select"), "Cmd_Select", [this] { SelectToCurrent(); }));
    // Three more day reports are added only when this setting is on.
    if (m_session.Settings.On(QStringLiteral("KORVEL SETTING"))) {
        bottom->addWidget(button(QStringLiteral("Day Slip"), "Cmd_DaySlip", [this] { DaySlip(); }));
        bottom->addWidget(button(QStringLiteral("Sheet"), "Cmd_Sheet", [this] { Sheet(); }));
        bottom->addWidget(button(QStringLiteral("Sheet1"), "Cmd_Sheet1", [this] { Sheet1(); }));
    }
    bottom->addStretch(1);
    outer->addLayout(bottom);

    ConnectGuarded(m_show, &QPushButton::clicked, this, [this] { Show(); });
    ConnectGuarded(findButton, &QPushButton::clicked, this, [this] { FindText(); });
    ConnectGuarded(m_centre, &QComboBox::activated, this, [this] { Fill(); });
    ConnectGuarded(m_allCentres, &QCheckBox::toggled, this, [this](bool on) {
        // Clearing the text while checked shows that no single centre applies. Unchecking restores
        // LAB before the refill.
        m_centre->setCurrentText(on ? QString() : kLab);
        Fill();
    });

    // The tab order ends with the commands the operator uses most.
    setTabOrder(booking, result);
    setTabOrder(result, m_receipt);
    setTabOrder(m_receipt, del);
    setTabOrder(del, print);
    setTabOrder(print, exit);

    m_date->setDate(today());
    try {
        // If the centre codes fail to load, the error is shown but the screen still opens, with
        // LAB typed as the centre.
        m_centre->addItems(WorkSummary::CentreCodes(m_db));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    m_centre->setCurrentText(kLab);
    ui::PaintForm(this, QStringLiteral("Day Work Summery"));
    resize(sizeHint());
    // Loads today's rows so that the screen opens already filled.
    Fill();
}

Frm_WorkLoad::~Frm_WorkLoad() = default;

QSize Frm_WorkLoad::sizeHint() const
{
    // Room for every column of one centre without scrolling sideways.
    return {1340, 760};
}

void Frm_WorkLoad::SetClock(std::function<QDate()> today)
{
    m_today = std::move(today);
    // The date box is reset from the new clock and the rows are read again, so the screen shows
    // the new clock's day at once.
    m_date->setDate(this->today());
    Fill();
}

QDate Frm_WorkLoad::today() const
{
    // With no clock set, the system date is used.
    return m_today ? m_today() : QDate::currentDate();
}

void Frm_WorkLoad::Fill()
{
    const QDate day = m_date->date();
    if (!day.isValid())
        return;
    try {
        m_summary.Fill(day, m_allCentres->isChecked() ? QString() : m_centre->currentText());
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    showRows();
}

void Frm_WorkLoad::Show()
{
    Fill();
    // The cursor goes to the last row's Patient cell. Example: 12 rows gives row 11; with no rows
    // the cursor is not moved.
    const int last = int(m_summary.Rows().size()) - 1;
    if (last >= 0)
        SetCurrent(last, kWorkPatient);
    m_grid->setFocus();
}

void Frm_WorkLoad::showRows()
{
    // Widths and hidden rows are applied after the reload, so that the reload does not override
    // them.
    m_model->Reload();
    applyWidths();
    for (int r = 0; r < int(m_summary.Rows().size()); ++r)
        m_grid->setRowHidden(r, m_summary.Rows()[size_t(r)].hidden);
    if (m_summary.Rows().empty()) {
        // Only the headings: a day without visits has no totals either.
        m_grid->setColumnWidth(kWorkPatient, ui::Px(4000));
        m_totals->clearContents();
        m_totalsLabel->clear();
    } else {
        showTotals();
    }
}

void Frm_WorkLoad::applyWidths()
{
    const bool all = m_allCentres->isChecked();
    for (int c = 0; c < kWorkColumnCount; ++c) {
        const int width = WorkColumnWidth(c, all);
        m_grid->setColumnHidden(c, width == 0);
        m_totals->setColumnHidden(c, width == 0);
        // The narrow mark columns still show their heading, and money a
        // five-figure amount with its paise.
        int least = 0;
        // Columns from kWorkCalculate on get at least their heading's width plus 12 pixels of
        // padding. Amt through Balance get at least the width of "00000.00" plus 12.
        if (c >= kWorkCalculate)
            least = m_grid->fontMetrics().horizontalAdvance(WorkColumnHeader(c)) + 12;
        else if (c >= kWorkAmt && c <= kWorkBalance)
            least = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 12;
        // The larger of the configured width converted by ui::Px and that minimum. The same value
        // goes to both tables, so each total stays under its column.
        const int px = std::max(ui::Px(width), least);
        m_grid->setColumnWidth(c, px);
        m_totals->setColumnWidth(c, px);
    }
}

void Frm_WorkLoad::showTotals()
{
    const WorkTotals t =
        m_summary.Totals(m_session.Settings.On(QStringLiteral("SHOW TOTAL WORKLOAD")));
    showTotalCells(t);
    m_totalsLabel->setText(WorkSummary::TotalsLabel(t));
}

void Frm_WorkLoad::showTotalCells(const WorkTotals& t)
{
    // The five figures go into consecutive columns starting at kWorkAmt. Each call builds new
    // items, and setItem replaces any item already in the cell.
    const Money figures[] = {t.amount, t.discount, t.net, t.paid, t.balance};
    for (int i = 0; i < 5; ++i) {
        auto* item = new QTableWidgetItem(figures[i].ToString());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        m_totals->setItem(0, kWorkAmt + i, item);
    }
}

int Frm_WorkLoad::CurrentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    // Returns -1 when no cell is current or the index lies beyond the summary's rows, and every
    // visit command checks for that.
    if (!i.isValid() || i.row() >= int(m_summary.Rows().size()))
        return -1;
    return i.row();
}

void Frm_WorkLoad::SetCurrent(int row, int column)
{
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void Frm_WorkLoad::cellClicked(int row, int column)
{
    if (row < 0 || row >= int(m_summary.Rows().size()))
        return;
    // A click in the DrAcc column toggles that mark. A click in any other column toggles
    // Calculate, so every click on a row changes one mark or the other.
    if (column == kWorkDrAcc)
        m_summary.ToggleDrAcc(row);
    else
        m_summary.ToggleCalculate(row);
    // The current cell is set again after the reload, and the totals are recomputed for the new
    // marks.
    m_model->Reload();
    SetCurrent(row, column);
    showTotals();
}

void Frm_WorkLoad::FindText()
{
    const QString text = m_find->text();
    if (text.isEmpty()) {
        m_find->setFocus();
        return;
    }
    const QModelIndex current = m_grid->currentIndex();
    // The search uses the current cell's column, or Patient when no cell is current.
    const int column = current.isValid() ? current.column() : kWorkPatient;
    const int found = m_summary.Find(column, text);
    // The view is redrawn whatever Find found, since Find may have changed the rows. On a hit the
    // cursor goes to the top of the same column.
    showRows();
    if (found > 0)
        SetCurrent(0, column);
}

void Frm_WorkLoad::SortCurrent(bool ascending)
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    m_summary.Sort(current.column(), ascending);
    showRows();
    // After sorting, the cursor goes to the top of the sorted column.
    SetCurrent(0, current.column());
}

void Frm_WorkLoad::FilterCurrent()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const int column = m_grid->currentIndex().column();
    // Filters on the value in the current cell: the row gives the value and the column says which
    // field to compare.
    m_summary.Filter(column, row);
    showRows();
}

void Frm_WorkLoad::RemoveFilter()
{
    m_summary.RemoveFilter();
    showRows();
}

void Frm_WorkLoad::PrintListing()
{
    // Columns in characters of the grid's font, as wide as on screen.
    const int twipsOfA = std::max(1, ui::Twips(m_grid->fontMetrics().horizontalAdvance('A')));
    const bool all = m_allCentres->isChecked();
    QStringList headings;
    QList<int> widths;
    QList<int> columns;
    for (int c = 0; c < kWorkColumnCount; ++c) {
        const int width = WorkColumnWidth(c, all);
        // Columns of 100 twips or less are left out of the listing.
        if (width <= 100)
            continue;
        columns << c;
        headings << WorkColumnHeader(c);
        // Width in characters, rounded up by one. Example: 1500 twips with an 'A' of 120 twips
        // gives 12 + 1 = 13.
        widths << width / twipsOfA + 1;
    }
    std::vector<QStringList> rows;
    for (const WorkRow& r : m_summary.Rows()) {
        // Hidden rows are skipped, so the listing prints what the screen shows.
        if (r.hidden)
            continue;
        QStringList cells;
        for (int c : columns)
            cells << r.Text(c);
        rows.push_back(cells);
    }
    // WorkListingWidths adjusts the character widths, given the chosen columns and every summary
    // row, including hidden ones.
    widths = WorkListingWidths(columns, widths, m_summary.Rows());
    ui::ListingRequest request;
    request.caption = windowTitle();
    request.lines = ui::ListingLines(windowTitle(), headings, widths, rows);
    request.linesPerPage = 60;
    ui::PrintListing(request);
}

void Frm_WorkLoad::SaveDoctorMarks()
{
    // The model is reloaded only when the save reports success.
    if (m_summary.SaveDoctorMarks())
        m_model->Reload();
}

void Frm_WorkLoad::OpenBooking()
{
    const int row = CurrentRow();
    // A row whose bookingId is 0 or less does nothing here, as in the other visit commands.
    if (row >= 0 && m_summary.Rows()[size_t(row)].bookingId > 0 && hooks.openBooking)
        hooks.openBooking(m_summary.Rows()[size_t(row)].bookingId);
}

void Frm_WorkLoad::OpenResults()
{
    const int row = CurrentRow();
    if (row < 0 || !hooks.openResults)
        return;
    const WorkRow& r = m_summary.Rows()[size_t(row)];
    if (r.bookingId > 0)
        hooks.openResults(r.bookingId, r.regNo, m_summary.Day());
}

void Frm_WorkLoad::PrintReport()
{
    const int row = CurrentRow();
    if (row < 0 || !hooks.printReport)
        return;
    const WorkRow& r = m_summary.Rows()[size_t(row)];
    // Only a visit whose every test is done prints from here.
    if (r.bookingId > 0 && r.complete)
        hooks.printReport(r.bookingId);
}

void Frm_WorkLoad::OpenPartly()
{
    const int row = CurrentRow();
    if (row >= 0 && hooks.openPartly && m_summary.Rows()[size_t(row)].bookingId > 0)
        hooks.openPartly(m_summary.Day(), m_summary.Rows()[size_t(row)].regNo);
}

void Frm_WorkLoad::OpenReceipt()
{
    // The row and booking are checked before the right, so the right check runs only when there is
    // a visit to take money for.
    const int row = CurrentRow();
    if (row < 0 || m_summary.Rows()[size_t(row)].bookingId <= 0)
        return;
    // The right to take money is the rights rules' to decide.
    if (!HasRight(m_db, m_session, QStringLiteral("Receipt"))) {
        // Once the right is refused, the button stays disabled; nothing in this screen enables it
        // again.
        m_receipt->setEnabled(false);
        return;
    }
    const WorkRow& r = m_summary.Rows()[size_t(row)];
    if (hooks.openReceipt)
        hooks.openReceipt(r.bookingId, m_summary.Day(), r.regNo, r.patientName, r.amount.Rupees());
}

void Frm_WorkLoad::DeleteVisit()
{
    const int row = CurrentRow();
    if (row < 0 || !hooks.deleteVisit)
        return;
    // Delete receives the session and the hook. The day is read again only when Delete returns
    // true.
    if (m_summary.Delete(m_session, row, hooks.deleteVisit))
        Fill();
}

void Frm_WorkLoad::SendMail()
{
    const int row = CurrentRow();
    if (row < 0 || m_summary.Rows()[size_t(row)].bookingId <= 0)
        return;
    const WorkRow& r = m_summary.Rows()[size_t(row)];
    // A visit with incomplete tests is ignored without a message. A missing mail hook, by
    // contrast, is reported.
    if (!r.complete)
        return;
    if (!hooks.sendMail) {
        ShowMessage(kMailNotAvailable, MessageIcon::Information);
        return;
    }
    hooks.sendMail(r.bookingId);
}

void Frm_WorkLoad::dayReport(const QString& templateName, const report::ReportData& rows)
{
    // Formulas for the current row are built before choosing the output path, so both paths get
    // the same formulas.
    const QHash<QString, QString> formulas = m_summary.DayReportFormulas(CurrentRow());
    // A hook gets the report even when it has no rows; the empty check below applies only to the
    // built-in renderer.
    if (hooks.showReport) {
        hooks.showReport(templateName, rows, formulas);
        return;
    }
    if (rows.size() == 0) {
        ShowMessage(QStringLiteral("No Record"), MessageIcon::Information);
        return;
    }
    report::ReportRenderer renderer(m_db, m_paths);
    // The renderer shows the report on screen and does not print it.
    renderer.ShowRows(templateName, rows, m_paths.ReportFolder, formulas, /*print=*/false);
}

void Frm_WorkLoad::ShowSummary()
{
    const int row = CurrentRow();
    if (row >= 0)
        dayReport(QStringLiteral("TestwisePatientSummery"), m_summary.SummaryRows(row));
}

void Frm_WorkLoad::OpenAddress()
{
    const int row = CurrentRow();
    if (row >= 0 && hooks.openAddress && m_summary.Rows()[size_t(row)].bookingId > 0)
        hooks.openAddress(m_summary.Rows()[size_t(row)].bookingId);
}

void Frm_WorkLoad::SelectToCurrent()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // The summary marks the rows up to the current one. The totals row then shows the selection's
    // totals, with SelectLabel in place of the day's label.
    m_summary.Select(row);
    m_model->Reload();
    SetCurrent(row, kWorkCalculate);
    const WorkTotals t = m_summary.Totals(false);
    showTotalCells(t);
    m_totalsLabel->setText(WorkSummary::SelectLabel(t));
}

void Frm_WorkLoad::DaySlip()
{
    const int row = CurrentRow();
    if (row >= 0)
        dayReport(QStringLiteral("DayWorkingSlip"), m_summary.DaySlipRows(row));
}

void Frm_WorkLoad::Sheet()
{
    const int row = CurrentRow();
    if (row >= 0)
        dayReport(QStringLiteral("DayWorkingReport"), m_summary.SheetRows(row));
}

void Frm_WorkLoad::Sheet1()
{
    const int row = CurrentRow();
    if (row >= 0)
        dayReport(QStringLiteral("DayWorkingSheet"),
                  m_summary.Sheet1Rows(
                      row, m_session.Settings.Value(QStringLiteral("TEST RESULT SEQUENCE")) == 1));
}

bool Frm_WorkLoad::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == m_date) {
            // Enter in the date box only moves focus to Show, so a half-typed date does not reload
            // the grid.
            m_show->setFocus();
            return true;
        }
        if (enter && watched == m_centre) {
            Fill();
            return true;
        }
        if (enter && watched == m_find) {
            FindText();
            return true;
        }
    }
    // Other events pass to the base filter, which may have its own handling.
    return ui::ScreenDialog::eventFilter(watched, event);
}

void Frm_WorkLoad::showEvent(QShowEvent* event)
{
    ui::ScreenDialog::showEvent(event);
    // Back from another child window: the day is read again, as other
    // screens (and other workstations) may have changed it meanwhile.
    if (m_watchingArea)
        return;
    // Walks up the parents to the nearest QMdiArea. The connection is made once, and only when the
    // screen sits inside an MDI area.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QMdiArea*>(w)) {
            m_watchingArea = true;
            connect(area, &QMdiArea::subWindowActivated, this,
                    [this](QMdiSubWindow* window) { subWindowActivated(window); });
            break;
        }
}

void Frm_WorkLoad::subWindowActivated(QMdiSubWindow* window)
{
    if (!window)
        return; // a message box or another program: nothing changed here
    // A refill happens only when this window is activated after a different child window was
    // active. Its first activation does not refill, since the constructor already filled it.
    const bool ours = window->widget() == this;
    if (ours && m_previousActive && m_previousActive != window)
        Fill();
    // A null activation returns above without updating this, so returning from a message box is
    // not counted as a switch of windows.
    m_previousActive = window;
}

} // namespace zemlo::reporting
