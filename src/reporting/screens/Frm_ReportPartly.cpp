/*
 * Shows one visit's tests so the operator can pick which of them go into its report, then prints,
 * mails or texts just those. The visit is found from a date and a registration number or a scanned
 * sample id, and ReportPartly holds the state. Each grid action calls a ReportPartly toggle and
 * then showRow repaints that row. Loading or clearing a visit goes through showVisit, which
 * rebuilds every field and row and refills the template list. Send, mail and SMS act only while
 * HasVisit is true, and the choices are saved to the visit when the grid loses focus.
 */
#include "Frm_ReportPartly.h"

#include "Prompter.h"
#include "SampleIds.h"

#include "Controls.h"
#include "DateBox.h"
#include "EditableGrid.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"
#include "PrintingParts.h"
#include "ScreenRoutines.h"
#include "Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zemlo::reporting {

namespace {

// Grid column indexes, in the order setColumns lays them out in the constructor.
enum Column { TestCode, NewPage, FootNote, Select };

const QColor kSelected(0, 255, 0);
// Text shown in the Select cell of a picked test; an unpicked test shows an empty cell.
const QString kYes = QStringLiteral("Yes");

// The picture beside a test: a tick when its results are complete, a
// dot-dot-dot while they are not; both read on a green or a white row.
QIcon StatusIcon(bool complete)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(complete ? QColor(0, 105, 40) : QColor(200, 110, 0));
    // The circle is offset by half a pixel and is 15 wide, so its antialiased edge stays inside
    // the 16-pixel pixmap instead of being clipped.
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (complete) {
        const QPointF tick[] = {{4.2, 8.4}, {7, 11.2}, {11.8, 5.2}};
        painter.drawPolyline(tick, 3);
    } else {
        // Three separate points drawn with the 2.2-wide round-capped pen, which makes each one a
        // small round dot.
        for (qreal x : {4.5, 8.0, 11.5})
            painter.drawPoint(QPointF(x, 8));
    }
    return QIcon(pixmap);
}

QLineEdit* ShownField(QWidget* parent, const QString& name)
{
    QLineEdit* box = ui::NamedLineEdit(parent, name);
    box->setReadOnly(true);
    // Click focus keeps these display-only boxes out of the Tab chain, while a click can still
    // select their text.
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

} // namespace

Frm_ReportPartly::Frm_ReportPartly(Database& db, const Session& session, const PathValues& paths,
                                   QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_session(session), m_paths(paths),
      m_partly(db, session, paths)
{
    setObjectName(QStringLiteral("Frm_ReportPartly"));
    setWindowTitle(QStringLiteral("Print Report Partly"));
    auto* outer = new QVBoxLayout(this);

    auto* visitBox = new QGroupBox(this);
    auto* fields = new QGridLayout(visitBox);
    m_dated = new ui::DateBox(this);
    m_dated->setObjectName(QStringLiteral("Dated"));
    m_dated->setMaximumWidth(150);
    // Wide enough for a scanned sample id as well as a RegNo.
    m_regNo = ui::NamedLineEdit(this, QStringLiteral("RegNo"), 16);
    m_regNo->setMaximumWidth(150);
    m_bookingCode = ShownField(this, QStringLiteral("BookingCode"));
    m_bookingCode->setMaximumWidth(150);
    m_centre = new QLabel(this);
    m_centre->setObjectName(QStringLiteral("Lbl_Centre"));
    m_centre->setMinimumWidth(90);
    m_centre->setFrameShape(QFrame::StyledPanel);
    m_centre->setStyleSheet(QStringLiteral("font-weight: bold; padding: 2px 6px;"));
    m_patient = ShownField(this, QStringLiteral("Patient"));
    m_doctor = ShownField(this, QStringLiteral("Doctor"));
    m_careOf = ShownField(this, QStringLiteral("Careof"));
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(label(QStringLiteral("Date"), m_dated), 0, 0);
    fields->addWidget(m_dated, 0, 1);
    fields->addWidget(label(QStringLiteral("Reg No"), m_regNo), 0, 2, Qt::AlignRight);
    fields->addWidget(m_regNo, 0, 3);
    fields->addWidget(label(QStringLiteral("Booking No"), m_bookingCode), 1, 0);
    fields->addWidget(m_bookingCode, 1, 1);
    fields->addWidget(label(QStringLiteral("Centre"), m_centre), 1, 2, Qt::AlignRight);
    fields->addWidget(m_centre, 1, 3);
    fields->addWidget(label(QStringLiteral("Patient"), m_patient), 2, 0);
    fields->addWidget(m_patient, 2, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("C/O"), m_careOf), 3, 0);
    fields->addWidget(m_careOf, 3, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("Doctor"), m_doctor), 4, 0);
    fields->addWidget(m_doctor, 4, 1, 1, 3);
    fields->setColumnStretch(3, 1);
    outer->addWidget(visitBox);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Test"));
    m_grid->setColumns(QStringLiteral("TestCode|2200,NewPage|1000,FootNote|1000,Select|900"));
    m_grid->setHeaderBold(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No selection colour: the green of a chosen row must always show.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->installEventFilter(this);
    // A single click on NewPage or FootNote is ignored, so the double-click handler below is the
    // only thing that switches those two columns.
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (col == TestCode || col == Select) {
            m_partly.ToggleSelected(row);
            showRow(row);
        }
    });
    // Double clicks on TestCode or Select return before showRow, because picking those is left to
    // the single-click handler.
    ConnectGuarded(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == NewPage)
            m_partly.ToggleNewPage(row);
        else if (col == FootNote)
            m_partly.ToggleFootNote(row);
        else
            return;
        showRow(row);
    });
    outer->addWidget(m_grid, 1);

    auto* choices = new QGridLayout;
    m_reportFile = new QComboBox(this);
    m_reportFile->setObjectName(QStringLiteral("ReportFile"));
    m_reportFile->setMinimumWidth(220);
    // The rules receive the chosen template name only when the user activates an entry; refilling
    // the list from code does not change it.
    ConnectGuarded(m_reportFile, &QComboBox::activated, this,
                   [this] { m_partly.PickTemplateFile(m_reportFile->currentText()); });
    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("Cmb_Printer"));
    m_printer->setMinimumWidth(220);
    choices->addWidget(label(QStringLiteral("Report File"), m_reportFile), 0, 0);
    choices->addWidget(m_reportFile, 0, 1);
    choices->addWidget(label(QStringLiteral("Printer"), m_printer), 1, 0);
    choices->addWidget(m_printer, 1, 1);
    auto* selectPrinter = ui::NamedButton(this, QStringLiteral("Select Printer"),
                                          QStringLiteral("Cmd_SelectPrinter"));
    ConnectGuarded(selectPrinter, &QPushButton::clicked, this, [this] { choosePrinter(); });
    choices->addWidget(selectPrinter, 1, 2);
    choices->setColumnStretch(3, 1);
    outer->addLayout(choices);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& caption, const QString& name, std::function<void()> act) {
        QPushButton* b = ui::NamedButton(this, caption, name);
        b->setAutoDefault(false);
        ConnectGuarded(b, &QPushButton::clicked, this, act);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("S&creen"), QStringLiteral("Cmd_Screen"), [this] { PrintChosen(); });
    button(QStringLiteral("&Print"), QStringLiteral("Cmd_Print"), [this] { PrintChosen(); });
    button(QStringLiteral("&Refresh"), QStringLiteral("Cmd_Refresh"), [this] { Refresh(); });
    // The mail callback gets the current template plus every name in the list, so the receiver can
    // offer the same choices.
    m_net = button(QStringLiteral("&Net"), QStringLiteral("Cmd_Net"), [this] {
        if (!netReport || !m_partly.HasVisit())
            return;
        QStringList files;
        for (int i = 0; i < m_reportFile->count(); ++i)
            files << m_reportFile->itemText(i);
        netReport(m_partly.Visit().bookingId, m_partly.SelectedTests(), m_reportFile->currentText(),
                  files);
    });
    m_sms = button(QStringLiteral("S&MS"), QStringLiteral("Cmd_SMS"), [this] {
        if (sendSms && m_partly.HasVisit())
            sendSms(m_partly.Visit().bookingId, m_partly.SelectedTests());
    });
    buttons->addStretch();
    button(QStringLiteral("E&xit"), QStringLiteral("Cmd_Exit"), [this] { close(); });
    outer->addLayout(buttons);

    // The filter handles Enter in the date and Enter or F1 in the registration number; the grid
    // was hooked earlier for the space bar and focus-out.
    m_dated->installEventFilter(this);
    m_regNo->installEventFilter(this);
    m_dated->setDate(QDate::currentDate());
    FillPrinters(m_printer);
    // Called before any visit is loaded, so the list starts with the report folder's files and, if
    // the rules have no template yet, no entry selected.
    fillReportFiles();
    setMinimumSize(560, 560);
}

void Frm_ReportPartly::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::CentreInMainWindow(this);
    // Visibility is decided on each show, so sendSms and netReport must be set before the screen
    // is shown or their buttons stay hidden.
    m_sms->setVisible(m_session.Settings.On(QStringLiteral("ACTIVE ISN")) && bool(sendSms));
    m_net->setVisible(bool(netReport));
    m_regNo->setFocus();
}

bool Frm_ReportPartly::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in the registration number loads a visit, and returning true keeps the dialog's
        // default button from also firing.
        if (watched == m_regNo && enter) {
            LoadVisit();
            return true;
        }
        if (watched == m_regNo && key->key() == Qt::Key_F1) {
            ShowTodaysPatients();
            return true;
        }
        if (watched == m_dated && enter) {
            // Selecting the old number means the next keystrokes or a scan replace it instead of
            // appending to it.
            m_regNo->setFocus();
            m_regNo->selectAll();
            return true;
        }
        if (watched == m_grid && key->key() == Qt::Key_Space) {
            // currentRow is -1 when no cell is current; showRow ignores any row outside the rules'
            // rows.
            const int row = m_grid->currentRow();
            m_partly.ToggleSelected(row);
            showRow(row);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_grid && m_partly.HasVisit()) {
        // The choices on screen are the visit's from now on.
        m_partly.SaveChoices();
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_ReportPartly::OpenVisit(const QDate& dated, qint64 regNo)
{
    m_dated->setDate(dated);
    // The number is written into the box so that LoadVisit reads the same fields it would after
    // typing and Enter.
    m_regNo->setText(QString::number(regNo));
    LoadVisit();
}

void Frm_ReportPartly::LoadVisit()
{
    // A scanner is a keyboard: a tube's sample id opens its visit, on its
    // own day.
    if (LooksLikeSampleNo(m_regNo->text())) {
        try {
            // On a match, the box's date and number are replaced with the visit's own, and the
            // normal number path below then loads it.
            const std::optional<VisitKey> visit = VisitKeyOfSampleNo(m_db, m_regNo->text());
            if (!visit) {
                ShowMessage(kSampleNoNotFound.arg(m_regNo->text().trimmed()),
                            MessageIcon::Information);
                m_partly.Clear();
                showVisit();
                return;
            }
            m_dated->setDate(visit->dated);
            m_regNo->setText(QString::number(visit->regNo));
        } catch (const DbError& e) {
            // On a database error the screen keeps whatever visit it was already showing.
            ShowError(e.description());
            return;
        }
    }
    bool ok = false;
    const qint64 regNo = m_regNo->text().trimmed().toLongLong(&ok);
    const QDate dated = m_dated->date();
    // Text that is not a whole number, or an invalid date, clears the screen instead of loading
    // anything.
    if (!ok || !dated.isValid()) {
        m_partly.Clear();
        showVisit();
        return;
    }
    m_partly.Load(regNo, dated);
    showVisit();
    // Focus moves to the grid only when a visit was found, so a wrong number leaves the cursor in
    // the number box to retype.
    if (m_partly.HasVisit())
        m_grid->setFocus();
}

void Frm_ReportPartly::ShowTodaysPatients()
{
    // With no valid date in the box, the lookup lists today's visits.
    const QDate dated = m_dated->date().isValid() ? m_dated->date() : QDate::currentDate();
    if (!ui::OpenLookupList(m_db, ui::LookupOf(ReportPartly::TodaysPatients(m_db, dated)), this) ||
        LookupSelection.IsEmpty())
        return;
    // From the chosen line, column 1 is read as the visit date and column 4 as its registration
    // number; an unreadable date leaves the date box unchanged.
    const QDate chosen = AsDate(LookupSelection.Values(1).value(0));
    if (chosen.isValid())
        m_dated->setDate(chosen);
    m_regNo->setText(LookupSelection(4));
    LoadVisit();
}

void Frm_ReportPartly::PrintChosen()
{
    // Both checks are needed: the number box can be edited after a load, and a load can fail while
    // text remains in the box.
    if (m_regNo->text().trimmed().isEmpty() || !m_partly.HasVisit())
        return;
    m_partly.Print(m_printer->currentText());
}

void Frm_ReportPartly::Refresh()
{
    m_partly.Clear();
    m_regNo->clear();
    showVisit();
    m_regNo->setFocus();
}

void Frm_ReportPartly::showVisit()
{
    const PartlyVisit& v = m_partly.Visit();
    const bool shown = m_partly.HasVisit();
    // The booking code is blanked when there is no visit. The other fields are copied from Visit()
    // whatever state it is in.
    m_bookingCode->setText(shown ? QString::number(v.bookingCode) : QString());
    m_centre->setText(v.centreCode);
    m_patient->setText(v.patient);
    m_doctor->setText(v.doctor);
    m_careOf->setText(v.careOf);
    m_grid->clearRows(false);
    // One more grid row than the rules have rows, so that data row r is written to grid row r + 1
    // in showRow.
    m_grid->setRows(static_cast<int>(m_partly.Rows().size()) + 1);
    for (int r = 0; r < static_cast<int>(m_partly.Rows().size()); ++r)
        showRow(r);
    // Refilled after every load, so the template box follows the template the rules hold for this
    // visit.
    fillReportFiles();
}

void Frm_ReportPartly::showRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_partly.Rows().size()))
        return;
    const PartlyRow& r = m_partly.Rows()[static_cast<size_t>(row)];
    const int gridRow = row + 1;
    m_grid->setCellText(gridRow, TestCode, r.testCode);
    m_grid->setCellText(gridRow, NewPage, r.newPage);
    m_grid->setCellText(gridRow, FootNote, r.footNote);
    m_grid->setCellText(gridRow, Select, r.selected ? kYes : QString());
    if (QTableWidgetItem* code = m_grid->item(row, TestCode))
        code->setIcon(StatusIcon(r.complete));
    for (int c = 0; c < m_grid->cols(); ++c)
        if (QTableWidgetItem* item = m_grid->item(row, c)) {
            item->setBackground(r.selected ? QBrush(kSelected) : QBrush(Qt::white));
            if (c != TestCode)
                item->setTextAlignment(Qt::AlignCenter);
        }
}

void Frm_ReportPartly::fillReportFiles()
{
    QStringList files = ReportPartly::ReportFiles(m_paths.ReportFolder);
    const QString current = m_partly.TemplateFile();
    // A template the rules hold but the report folder lacks is put first, so it can still be shown
    // and selected.
    if (!current.isEmpty() && !files.contains(current, Qt::CaseInsensitive))
        files.prepend(current);
    m_reportFile->clear();
    m_reportFile->addItems(files);
    int index = -1;
    // Matches ignore case, and the loop keeps the last match. Example: files "A.rpt","b.rpt" with
    // current "B.RPT" gives no prepend and index 1. An empty current leaves index -1, meaning no
    // selection.
    for (int i = 0; i < files.size() && !current.isEmpty(); ++i)
        if (files[i].compare(current, Qt::CaseInsensitive) == 0)
            index = i;
    m_reportFile->setCurrentIndex(index);
}

void Frm_ReportPartly::choosePrinter()
{
    ChoosePrinter(m_printer, this);
}

} // namespace zemlo::reporting
