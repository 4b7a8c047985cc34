/*
 * Builds the Account Day Report dialog. The date box and the Saved List/All choice feed Reload,
 * which loads the day's visits into m_rows and redraws the grid and the totals through showRows.
 * Marks are kept in m_rows: ToggleMark and SelectAll flip them there and redraw, and SaveList
 * passes m_rows to SaveDayAccount and reloads once the save succeeds. Show checks that a stored
 * set exists for the date, asks whether to print or show, and runs the DayAcReport template
 * through PrintService.
 */
#include "Frm_DayAcReport.h"

#include "DateBox.h"
#include "EditableGrid.h"
#include "GuardedSlot.h"
#include "PrintService.h"
#include "TextReports.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace zemlo::frontdesk {

namespace {
// Grid columns by index: Id is the hidden BookingID column 0, and Mark is column 11, IsOk, where
// the YES mark is written.
enum Col { Id = 0, Mark = 11 };

// Makes a push button with a UTF-8 caption and an object name, parented to the dialog so Qt
// deletes it along with the dialog.
QPushButton* Button(QWidget* parent, const char* caption, const char* name)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
} // namespace

Frm_DayAcReport::Frm_DayAcReport(Database& db, const PathValues& paths, QWidget* parent)
    : ScreenDialog(parent), m_db(db), m_paths(paths)
{
    setObjectName(QStringLiteral("Frm_DayAcReport"));
    setWindowTitle(QStringLiteral("Account Day Report"));
    auto* layout = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("Account Day Report"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title, 0, 0, 1, 4);
    m_date = new ui::DateBox(this);
    m_date->setObjectName(QStringLiteral("Dated"));
    m_date->setDate(QDate::currentDate());
    m_date->installEventFilter(this);
    m_saved = new QRadioButton(QStringLiteral("Saved List"), this);
    m_saved->setObjectName(QStringLiteral("OptSaved"));
    m_all = new QRadioButton(QStringLiteral("All"), this);
    m_all->setObjectName(QStringLiteral("OptAll"));
    // All is the starting choice, so the first Reload lists every visit of the day, not only the
    // stored set.
    m_all->setChecked(true);
    layout->addWidget(new QLabel(QStringLiteral("Date"), this), 1, 0);
    layout->addWidget(m_date, 1, 1);
    layout->addWidget(m_saved, 1, 2);
    layout->addWidget(m_all, 1, 3);
    ConnectGuarded(m_saved, &QRadioButton::clicked, this, [this] { Reload(); });
    ConnectGuarded(m_all, &QRadioButton::clicked, this, [this] { Reload(); });

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_DayAcReport"));
    m_grid->setColumns(
        QStringLiteral("BookingID|0,Code|400,Patient|2500,Doctor|2000,Amount|800,"
                       "Dis|800,By|800,Net|800,Paid|800,Bal|800,Tests|2500,IsOk|500"));
    // BookingID stays in the grid but hidden, which is why its width in the column list is 0.
    m_grid->setColumnHidden(Id, true);
    // An empty list leaves every column read-only, so the grid changes only through marks.
    m_grid->setEditableColumns(QList<int>{});
    m_grid->setWordWrap(true);
    m_grid->setMinimumSize(900, 320);
    m_grid->installEventFilter(this);
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this,
                   [this](int row, int) { ToggleMark(row + 1); });
    layout->addWidget(m_grid, 2, 0, 1, 4);
    m_amount = new QLabel(this);
    m_amount->setObjectName(QStringLiteral("Lbl_Amount"));
    layout->addWidget(m_amount, 3, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    QPushButton* save = Button(this, "Save list", "Cmd_SaveList");
    QPushButton* all = Button(this, "Select &All", "Cmd_SelectAll");
    QPushButton* screen = Button(this, "S&creen", "Cmd_Screen");
    QPushButton* print = Button(this, "&Print", "Cmd_Print");
    QPushButton* refresh = Button(this, "&Refresh", "Cmd_Cancel");
    QPushButton* exit = Button(this, "E&xit", "Cmd_Exit");
    ConnectGuarded(save, &QPushButton::clicked, this, &Frm_DayAcReport::SaveList);
    ConnectGuarded(all, &QPushButton::clicked, this, &Frm_DayAcReport::SelectAll);
    ConnectGuarded(screen, &QPushButton::clicked, this, [this] { Show(false); });
    ConnectGuarded(print, &QPushButton::clicked, this, [this] { Show(true); });
    // Refresh switches back to All before reloading, so it always lists every visit of the date,
    // whichever list was chosen before.
    ConnectGuarded(refresh, &QPushButton::clicked, this, [this] {
        m_all->setChecked(true);
        Reload();
    });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton* b : {save, all, screen, print, refresh, exit})
        buttons->addWidget(b);
    layout->addLayout(buttons, 4, 0, 1, 4);
    // Fills the grid for today as the dialog opens.
    Reload();
}

// This only moves the date box; the grid keeps the former day until Reload runs or Enter is
// pressed in the box.
void Frm_DayAcReport::SetDate(const QDate& day)
{
    m_date->setDate(day);
}

void Frm_DayAcReport::Reload()
{
    // m_saved decides whether only visits already in the day account are loaded; m_rows is
    // replaced, so any unsaved marks are dropped.
    m_rows = LoadDayAccount(m_db, m_date->date(), m_saved->isChecked());
    showRows();
}

void Frm_DayAcReport::showRows()
{
    m_grid->clearRows(false);
    // Row 0 is the heading row, so m_rows[i] goes to grid row i + 1; with 3 visits the grid has 4
    // rows.
    m_grid->setRows(static_cast<int>(m_rows.size()) + 1);
    const bool all = m_all->isChecked();
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const DayAccountRow& r = m_rows[static_cast<size_t>(i)];
        const QStringList cells{QString::number(r.bookingId),
                                QString::number(r.bookingCode),
                                r.patient,
                                r.doctor,
                                r.amount.ToString(),
                                r.discount.ToString(),
                                r.discountBy,
                                r.net.ToString(),
                                r.paid.ToString(),
                                r.balance.ToString(),
                                r.tests,
                                r.marked ? QStringLiteral("YES") : QString()};
        for (int c = 0; c < cells.size(); ++c) {
            m_grid->setCellText(i + 1, c, cells[c]);
            // With "All", a visit not yet in the day account shows red.
            if (QTableWidgetItem* item = m_grid->item(i, c))
                item->setForeground(all && !r.stored ? QColor(255, 0, 0) : QColor(Qt::black));
        }
    }
    // The totals label is rebuilt from every row and its mark each time.
    m_amount->setText(DayAccountTotals(m_rows));
}

void Frm_DayAcReport::ToggleMark(int row)
{
    // Row 0 (the headings) and rows past the data are ignored, so Space on the heading row does
    // nothing.
    if (row < 1 || row > static_cast<int>(m_rows.size()))
        return;
    DayAccountRow& r = m_rows[static_cast<size_t>(row - 1)];
    r.marked = !r.marked;
    // Only the mark cell and the totals change here; the rest of the grid is not redrawn.
    m_grid->setCellText(row, Mark, r.marked ? QStringLiteral("YES") : QString());
    m_amount->setText(DayAccountTotals(m_rows));
}

void Frm_DayAcReport::SelectAll()
{
    for (DayAccountRow& r : m_rows)
        r.marked = true;
    showRows();
}

void Frm_DayAcReport::SaveList()
{
    // With nothing listed there is nothing to store, so no save is attempted.
    if (m_rows.empty())
        return;
    // A failed save keeps the operator's marks on screen to try again.
    if (SaveDayAccount(m_db, CurrentPrompter(), m_rows).saved)
        Reload();
}

void Frm_DayAcReport::Show(bool print)
{
    // The report reads the stored day account, so a date with nothing saved stops here with a
    // message, even when visits are listed.
    if (!HasDayAccount(m_db, m_date->date())) {
        ShowMessage(QStringLiteral("No Record Found/Selected  !!  "));
        return;
    }
    // The button pressed only sets the default answer: Print defaults to Yes and Screen to No, and
    // the operator may still pick either output.
    const Answer a = CurrentPrompter().show(
        {QStringLiteral(" Click Yes  :- Print \r\n Click No   :- Screen   "), QString(),
         MessageIcon::Question, MessageButtons::YesNoCancel, print ? Answer::Yes : Answer::No});
    // Cancel means neither.
    if (a == Answer::Cancel)
        return;
    reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
    reporting::ReportRequest request;
    request.name = QStringLiteral("DayAcReport");
    // The query is built from the date in the box as it stands now, not from the rows on screen.
    request.query = DayAccountPrintQuery(m_date->date());
    request.output =
        a == Answer::Yes ? reporting::ReportOutput::Print : reporting::ReportOutput::Show;
    service.Run(request);
}

bool Frm_DayAcReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the date box loads that day and moves focus to the grid; returning true keeps
        // the key from also reaching the box.
        if (watched == m_date && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Reload();
            m_grid->setFocus();
            return true;
        }
        // Space toggles the mark of the grid's current row, as a click does.
        if (watched == m_grid && key->key() == Qt::Key_Space) {
            ToggleMark(m_grid->gridRow());
            return true;
        }
    }
    return ScreenDialog::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
