/*
 * Lists the visits of a date range in a grid, lets the operator mark each one YES or NO, and
 * publishes the marked visits with a chosen report template. Refill loads m_rows from the
 * database, and showRows draws them below a header row, so visit i sits in grid row i + 1.
 * ClickCell and SetMultiple change the selected flags. Send finds the publish target and hands it
 * to SendTo, which exports and publishes each chosen visit while showing progress. m_busy is set
 * for the whole run. Because the progress callback pumps the event loop, m_busy makes refills,
 * clicks, sends and closing do nothing until the run ends.
 */
#include "Frm_WebReporting.h"

#include "Controls.h"
#include "DateBox.h"
#include "EditableGrid.h"
#include "GridRoutines.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "ReportPartly.h"
#include "ScreenRoutines.h"
#include "WebReportExport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::delivery {

namespace {

// Grid column indexes, in the same order as the column spec given to SetGridColumns and the cells
// written by showRows.
enum Column {
    Sno = 0,
    BookingId = 1,
    WebReportNo = 2,
    RegNo = 3,
    Patient = 4,
    AgeYear = 5,
    Sex = 6,
    Doctor = 7,
    Amount = 8,
    IsSelect = 9
};

// Put into the editable combo box at start-up. If the report folder has no file of this name, the
// text still shows, and validTemplate rejects it when the operator sends.
const QString kDefaultTemplate = QStringLiteral("TestResult.rpt");
const QString kInformation = QStringLiteral("Information...");

} // namespace

Frm_WebReporting::Frm_WebReporting(Database& db, const Session& session, const PathValues& paths,
                                   const QDate& today, QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_session(session), m_paths(paths), m_today(today)
{
    setObjectName(QStringLiteral("Frm_WebReporting"));
    setWindowTitle(QStringLiteral("Web Reporting"));
    // The dialog deletes itself once it closes. closeEvent refuses to close during a run, so the
    // object stays alive while the run still uses it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    m_from = new ui::DateBox(this);
    m_from->setObjectName(QStringLiteral("dtpFrom"));
    m_from->setDate(today);
    m_to = new ui::DateBox(this);
    m_to->setObjectName(QStringLiteral("dtpTo"));
    m_to->setDate(today);
    m_multiple = new QCheckBox(QStringLiteral("Multiple Selection"), this);
    m_multiple->setObjectName(QStringLiteral("chkMultiple"));
    m_template = new QComboBox(this);
    m_template->setObjectName(QStringLiteral("cmbTemplate"));
    m_template->setEditable(true);
    m_template->setMinimumWidth(220);
    // The template choices are the report files found in the configured report folder.
    m_template->addItems(reporting::ReportPartly::ReportFiles(paths.ReportFolder));
    m_template->setCurrentText(kDefaultTemplate);
    head->addWidget(new QLabel(QStringLiteral("From"), this));
    head->addWidget(m_from);
    head->addWidget(new QLabel(QStringLiteral("To"), this));
    head->addWidget(m_to);
    head->addSpacing(20);
    head->addWidget(m_multiple);
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("Template"), this));
    head->addWidget(m_template);
    outer->addLayout(head);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_WebReport"));
    // Each entry is a name and a width, in Column order. The booking id column gets a width of 0.
    ui::SetGridColumns(m_grid, QStringLiteral("Sno|500,BookingID|0,WebReportNo|2000,RegNo|800,"
                                              "Patient|2500,AgeYear|850,Sex|600,Doctor|2000,"
                                              "Amount|900,IsSelect|1000"));
    ui::BoldHeaderRow(m_grid);
    // No cell is editable. The select column changes only through ClickCell.
    m_grid->setEditableColumns(QList<int>{});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    outer->addWidget(m_grid, 1);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prgSend"));
    // A range of 0 to 1 with value 0 shows an empty bar before any run. SendTo resets the range to
    // the number of chosen visits.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName(QStringLiteral("txtSummary"));
    m_summary->setReadOnly(true);
    m_summary->setMaximumHeight(130);
    m_summary->setPlaceholderText(QStringLiteral("The outcome of each visit shows here."));
    outer->addWidget(m_progress);
    outer->addWidget(m_status);
    outer->addWidget(m_summary);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_send = ui::NamedButton(this, QStringLiteral("Send Web Report"),
                             QStringLiteral("cmdSendWebReport"));
    auto* exit = ui::NamedButton(this, QStringLiteral("E&xit"), QStringLiteral("cmdExit"));
    // Neither button is an auto-default button, so pressing Enter in a date box runs the refill
    // connected below and does not also click a button.
    for (QPushButton* b : {m_send, exit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    // The dates reload the list only when Enter is pressed, not on every edit.
    ConnectGuarded(m_from, &QLineEdit::returnPressed, this, [this] { Refill(); });
    ConnectGuarded(m_to, &QLineEdit::returnPressed, this, [this] { Refill(); });
    ConnectGuarded(m_multiple, &QCheckBox::toggled, this, [this](bool on) { SetMultiple(on); });
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this,
                   [this](int row, int col) { ClickCell(row, col); });
    ConnectGuarded(m_send, &QPushButton::clicked, this, [this] { Send(); });
    ConnectGuarded(exit, &QPushButton::clicked, this, [this] { close(); });
    setMinimumSize(950, 600);

    Refill();
}

void Frm_WebReporting::showEvent(QShowEvent* event)
{
    // The base handler runs first, then the window is centred, on every show.
    QDialog::showEvent(event);
    ui::CentreInMainWindow(this);
}

void Frm_WebReporting::closeEvent(QCloseEvent* event)
{
    // The run yields to the event loop: the window stays until it ends.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Frm_WebReporting::Refill()
{
    // A reload during a run is ignored, so the rows and grid stay as they were when the run began.
    if (m_busy)
        return;
    // Reloading drops all earlier YES/NO choices. When "Multiple Selection" is checked, every
    // loaded visit starts as selected.
    m_rows = WebReportRows(m_db, m_from->date(), m_to->date());
    if (m_multiple->isChecked())
        for (WebReportRow& r : m_rows)
            r.selected = true;
    showRows();
}

void Frm_WebReporting::showRows()
{
    m_grid->clearRows(false);
    // One extra row for the header row 0. For example, 3 visits give 4 grid rows, with the visits
    // in rows 1 to 3.
    m_grid->setRows(static_cast<int>(m_rows.size()) + 1);
    int row = 1;
    for (const WebReportRow& r : m_rows) {
        // Cells follow the Column order. Sno is the 1-based position in the list and is not stored
        // in the row.
        const QStringList cells = {QString::number(row),
                                   QString::number(r.bookingId),
                                   r.webReportNo,
                                   r.regNo,
                                   r.patient,
                                   r.ageYear,
                                   r.sex,
                                   r.doctor,
                                   r.amount,
                                   r.selected ? QStringLiteral("YES") : QStringLiteral("NO")};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setCellText(row, c, cells[c]);
        ++row;
    }
}

void Frm_WebReporting::ClickCell(int row, int col)
{
    // Only clicks on the select column count. row is used as an index into m_rows, so it must be
    // below the row count.
    if (m_busy || col != IsSelect || row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    WebReportRow& r = m_rows[static_cast<size_t>(row)];
    r.selected = !r.selected;
    // Only the one cell is redrawn, shifted by one row past the header.
    m_grid->setCellText(row + 1, IsSelect,
                        r.selected ? QStringLiteral("YES") : QStringLiteral("NO"));
}

void Frm_WebReporting::SetMultiple(bool on)
{
    // Keeps the check box in step when this is called directly. setChecked fires toggled, which
    // calls this method once more. In that inner call the box already matches, so it does not
    // recurse further, and the rows are set and redrawn there as well.
    if (m_multiple->isChecked() != on)
        m_multiple->setChecked(on);
    // Every row gets the same flag, so unchecking clears all selections.
    for (WebReportRow& r : m_rows)
        r.selected = on;
    showRows();
}

bool Frm_WebReporting::validTemplate() const
{
    // The typed text is trimmed and compared without case against each listed file. For example, "
    // testresult.RPT " matches "TestResult.rpt".
    const QString chosen = m_template->currentText().trimmed();
    for (int i = 0; i < m_template->count(); ++i)
        if (m_template->itemText(i).compare(chosen, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Frm_WebReporting::Send()
{
    if (m_busy)
        return;
    QString error;
    std::optional<WebPublishTarget> target;
    try {
        // A database error is shown and stops the send. An empty result means the settings give no
        // target, and the error text is shown to the operator instead.
        target = WebPublishTargetOf(m_db, m_session, m_paths, m_today, &error);
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    if (!target) {
        ShowMessage(error, MessageIcon::Information, kInformation);
        return;
    }
    SendTo(*target);
}

void Frm_WebReporting::SendTo(const WebPublishTarget& target)
{
    if (m_busy)
        return;
    // The template is checked before anything is cleared or disabled, so a bad name leaves the
    // screen unchanged.
    if (!validTemplate()) {
        ShowMessage(QStringLiteral("Please Select A Valid File"), MessageIcon::Information,
                    kInformation);
        return;
    }
    std::vector<WebReportRow> chosen;
    for (const WebReportRow& r : m_rows)
        if (r.selected)
            chosen.push_back(r);
    // The old summary is cleared even when nothing is chosen, so it never shows a previous run's
    // results under the new status.
    m_summary->clear();
    if (chosen.empty()) {
        m_status->setText(QStringLiteral("No visit is set to YES: nothing was sent."));
        return;
    }
    // m_busy is set before any event can be pumped, so the guarded slots and closeEvent see the
    // run as started.
    m_busy = true;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_send, m_from, m_to, m_multiple, m_template, m_grid})
        w->setEnabled(false);
    m_progress->setRange(0, static_cast<int>(chosen.size()));
    m_progress->setValue(0);
    // The template name is read once, so the whole run uses the name shown when it started.
    const QString templateFile = m_template->currentText().trimmed();
    // Ends the run. It runs both after a normal finish and before an exception is rethrown, so the
    // screen never stays locked.
    const auto done = [this] {
        m_busy = false;
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_send, m_from, m_to, m_multiple, m_template, m_grid})
            w->setEnabled(true);
    };
    try {
        // The first callback exports one visit's report PDF to the path it is given, using the
        // template read above. The second callback reports progress. The outcomes stay in
        // m_outcomes, where Outcomes() reads them.
        m_outcomes = PublishWebReports(
            target, chosen,
            [&](qint64 bookingId, const QString& pdf, QString* exportError) {
                return ExportVisitLabReportPdf(m_db, m_paths, bookingId, templateFile, pdf,
                                               exportError);
            },
            [&](int index, int count, const WebReportRow& row) {
                // index counts from 0. For the 2nd of 5 visits the bar shows 1 of 5 and the text
                // says "Publishing 2 of 5".
                m_progress->setValue(index);
                m_status->setText(QStringLiteral("Publishing %1 of %2: %3 (%4)...")
                                      .arg(index + 1)
                                      .arg(count)
                                      .arg(row.patient, row.webReportNo));
                // Repaints the bar and text during the run, without letting mouse or key input
                // through.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
    } catch (...) {
        done();
        throw;
    }
    done();
    m_progress->setValue(m_progress->maximum());
    // Only outcomes in the Published state count. The total is every outcome returned.
    int published = 0;
    for (const PublishOutcome& o : m_outcomes)
        if (o.state == PublishState::Published)
            ++published;
    m_status->setText(QStringLiteral("Done: %1 of %2 visits published.")
                          .arg(published)
                          .arg(static_cast<int>(m_outcomes.size())));
    m_summary->setPlainText(PublishSummary(m_outcomes));
}

} // namespace zemlo::delivery
