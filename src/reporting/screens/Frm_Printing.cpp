/*
 * Lists the visits of one date and centre, either printed or not yet printed, and sends the ones
 * the operator marks to ReportsBatch for screen or print output. Changing the date, the centre or
 * the printed choice calls Reload, which asks the batch for the list and fills the grid through
 * showVisits. While controls are set from code, m_quiet makes Reload do nothing. A mark exists
 * only in the grid, as YES in the last column with a green row, so each relist clears the marks.
 * Run and PrintSpecial collect the marked booking ids through Marked. F3 in Patient or Doctor
 * replaces the list with one visit found through a look-up.
 */
#include "Frm_Printing.h"

#include "Controls.h"
#include "DateBox.h"
#include "EditableGrid.h"
#include "Frm_Date.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"
#include "Period.h"
#include "PrintingParts.h"
#include "ScreenRoutines.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zemlo::reporting {

namespace {

// These column indexes follow the order of the column list given to setColumns and of the texts
// written for each row.
enum Column { BookingID, Dated, BookingCode, CareOf, RegNo, Patient, Doctor, Printed, SendToPrint };

const QString kYes = QStringLiteral("YES");
// kMarked is the background of a row marked to send. kSpecial colours only the mark cell of a
// visit the batch returned as special.
const QColor kMarked(0, 255, 0);
const QColor kSpecial(255, 80, 80);

} // namespace

Frm_Printing::Frm_Printing(Database& db, const Session& session, const PathValues& paths,
                           QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_batch(db, session, paths)
{
    setObjectName(QStringLiteral("Frm_Printing"));
    setWindowTitle(QStringLiteral("Reports  Printing "));
    auto* outer = new QVBoxLayout(this);

    auto* choiceBox = new QGroupBox(this);
    auto* fields = new QGridLayout(choiceBox);
    m_dated = new ui::DateBox(this);
    m_dated->setObjectName(QStringLiteral("Dated"));
    m_dated->setMaximumWidth(150);
    m_centre = new QComboBox(this);
    m_centre->setObjectName(QStringLiteral("CentreCode"));
    m_centre->setMinimumWidth(150);
    m_notPrinted = new QRadioButton(QStringLiteral("Not Printed"), this);
    m_notPrinted->setObjectName(QStringLiteral("Opt_NotPrinted"));
    m_notPrinted->setChecked(true);
    m_printed = new QRadioButton(QStringLiteral("Printed"), this);
    m_printed->setObjectName(QStringLiteral("Opt_Printed"));
    m_patient = ui::NamedLineEdit(this, QStringLiteral("Patient"), 60);
    m_doctor = ui::NamedLineEdit(this, QStringLiteral("Doctor"), 60);
    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("Cmb_Printer"));
    m_printer->setMinimumWidth(220);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto* options = new QHBoxLayout;
    options->addWidget(m_notPrinted);
    options->addWidget(m_printed);
    options->addStretch();
    fields->addWidget(label(QStringLiteral("Date"), m_dated), 0, 0);
    fields->addWidget(m_dated, 0, 1);
    fields->addWidget(label(QStringLiteral("Centre"), m_centre), 0, 2, Qt::AlignRight);
    fields->addWidget(m_centre, 0, 3);
    fields->addLayout(options, 0, 4);
    fields->addWidget(label(QStringLiteral("Patient"), m_patient), 1, 0);
    fields->addWidget(m_patient, 1, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("Doctor"), m_doctor), 2, 0);
    fields->addWidget(m_doctor, 2, 1, 1, 3);
    auto* hint = new QLabel(QStringLiteral("F3 :- Filter"), this);
    hint->setStyleSheet(QStringLiteral("QLabel { color: #1F3A68; }"));
    fields->addWidget(hint, 1, 4);
    fields->setColumnStretch(4, 1);
    outer->addWidget(choiceBox);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Browse"));
    m_grid->setColumns(QStringLiteral("BookingID|0,Dated|0,BookingCode|1500,CareOf|2600,RegNo|800,"
                                      "Patient|2800,Doctor|2600,Printed|900,Send to print|1300"));
    m_grid->setHeaderBold(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No selection colour: the green of a chosen row must always show.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->installEventFilter(this);
    // Clicking any cell of a row flips that row's mark, as Space does in eventFilter.
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this,
                   [this](int row, int) { ToggleMark(row); });
    outer->addWidget(m_grid, 1);

    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(label(QStringLiteral("Printer"), m_printer));
    printerRow->addWidget(m_printer);
    auto* defaultPrinter = ui::NamedButton(this, QStringLiteral("Default Printer"),
                                           QStringLiteral("Cmd_DefaultPrinter"));
    defaultPrinter->setAutoDefault(false);
    ConnectGuarded(defaultPrinter, &QPushButton::clicked, this,
                   [this] { ChoosePrinter(m_printer, this); });
    printerRow->addWidget(defaultPrinter);
    printerRow->addStretch();
    outer->addLayout(printerRow);

    auto* buttons = new QHBoxLayout;
    // Each button is made without autoDefault, so none becomes the dialog's default button. Its
    // action runs through ConnectGuarded.
    auto button = [&](const QString& caption, const QString& name, std::function<void()> act) {
        QPushButton* b = ui::NamedButton(this, caption, name);
        b->setAutoDefault(false);
        ConnectGuarded(b, &QPushButton::clicked, this, act);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("Select &All"), QStringLiteral("Cmd_SelectAll"), [this] { SelectAll(); });
    button(QStringLiteral("S&creen"), QStringLiteral("Cmd_Screen"),
           [this] { Run(BatchMode::Screen); });
    button(QStringLiteral("&Print"), QStringLiteral("Cmd_Print"),
           [this] { Run(BatchMode::Print); });
    button(QStringLiteral("SpecialRpt"), QStringLiteral("Cmd_SpecialRpt"),
           [this] { PrintSpecial(); });
    button(QStringLiteral("&Refresh"), QStringLiteral("Cmd_Refresh"), [this] { Reload(); });
    buttons->addStretch();
    button(QStringLiteral("E&xit"), QStringLiteral("Cmd_Exit"), [this] { close(); });
    outer->addLayout(buttons);

    // The date, centres and printers are filled while Reload is silenced. The list is first read
    // in showEvent.
    m_quiet = true;
    m_dated->setDate(QDate::currentDate());
    m_centre->addItems(m_batch.Centres());
    // The centre LAB is chosen when the list has it. Otherwise the first centre stays current.
    const int lab = m_centre->findText(QStringLiteral("LAB"));
    if (lab >= 0)
        m_centre->setCurrentIndex(lab);
    FillPrinters(m_printer);
    m_quiet = false;

    m_dated->installEventFilter(this);
    m_patient->installEventFilter(this);
    m_doctor->installEventFilter(this);
    ConnectGuarded(m_dated, &ui::DateBox::datePicked, this, [this] { Reload(); });
    ConnectGuarded(m_centre, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
    // Each radio button reloads only when it is switched on, so one change of choice relists once
    // rather than twice.
    ConnectGuarded(m_notPrinted, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Reload();
    });
    ConnectGuarded(m_printed, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Reload();
    });
    setMinimumSize(900, 560);
}

void Frm_Printing::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::CentreInMainWindow(this);
    // Listed once when the window opens; showing it again after it was
    // minimised keeps the operator's marks.
    if (m_listed)
        return;
    m_listed = true;
    Reload();
    m_dated->setFocus();
}

bool Frm_Printing::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return and the keypad Enter both count.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == m_dated && enter) {
            Reload();
            // Enter in the date relists and moves focus on to the centre.
            m_centre->setFocus();
            return true;
        }
        if ((watched == m_patient || watched == m_doctor) && key->key() == Qt::Key_F3) {
            // The box's object name, Patient or Doctor, tells FilterList which field the text is
            // matched against.
            FilterBy(static_cast<QLineEdit*>(watched));
            return true;
        }
        if (watched == m_grid && key->key() == Qt::Key_Space) {
            ToggleMark(m_grid->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_Printing::Reload()
{
    if (m_quiet)
        return;
    // If CheckDate does not accept the text as a date, the grid is left as it was.
    const std::optional<QDate> dated = ReportsBatch::CheckDate(m_dated->text());
    if (!dated)
        return;
    // The printed choice decides which visits the batch lists: those already printed or those not
    // yet printed.
    showVisits(
        m_batch.List(*dated, m_centre->currentText(),
                     m_printed->isChecked() ? PrintedChoice::Printed : PrintedChoice::NotPrinted));
}

void Frm_Printing::showVisits(const std::vector<BatchVisit>& visits)
{
    m_grid->clearRows(false);
    m_grid->setRows(static_cast<int>(visits.size()) + 1);
    const QString format = QStringLiteral("dd/MM/yyyy");
    for (int r = 0; r < static_cast<int>(visits.size()); ++r) {
        const BatchVisit& v = visits[static_cast<size_t>(r)];
        // Printed shows YES or stays blank. The send column always starts blank, so a refresh
        // drops every mark.
        const QStringList texts{QString::number(v.bookingId),
                                v.dated.toString(format),
                                QString::number(v.bookingCode),
                                v.careOf,
                                QString::number(v.regNo),
                                v.patient,
                                v.doctor,
                                v.printed ? kYes : QString(),
                                QString()};
        for (int c = 0; c < texts.size(); ++c)
            m_grid->setCellText(r + 1, c, texts[c]);
        for (int c : {BookingCode, RegNo, Printed, SendToPrint})
            m_grid->item(r, c)->setTextAlignment(Qt::AlignCenter);
    }
    // With visits, the current cell goes to the first row's booking code. An empty list leaves it
    // unset.
    if (!visits.empty())
        m_grid->setCurrentCell(0, BookingCode);
}

void Frm_Printing::ToggleMark(int row)
{
    // A row outside the grid, or one without a mark cell, is ignored.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    QTableWidgetItem* mark = m_grid->item(row, SendToPrint);
    if (!mark)
        return;
    // Anything other than YES counts as unmarked. A blank cell turns into YES with a green row,
    // and YES turns blank with the colour cleared.
    const bool on = mark->text() != kYes;
    mark->setText(on ? kYes : QString());
    paintRow(row, on ? kMarked : QColor());
}

void Frm_Printing::paintRow(int row, const QColor& colour)
{
    // An invalid colour, such as QColor(), resets each cell's background to the default brush.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (QTableWidgetItem* item = m_grid->item(row, c))
            item->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
}

void Frm_Printing::SelectAll()
{
    // Marks are only added here. Rows already marked stay marked.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (QTableWidgetItem* mark = m_grid->item(r, SendToPrint)) {
            mark->setText(kYes);
            paintRow(r, kMarked);
        }
}

QList<qint64> Frm_Printing::Marked() const
{
    QList<qint64> ids;
    // Booking ids come back in grid order, one for each row whose send cell reads YES. When
    // nothing is marked, the empty list is passed on as it is.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->cellText(r + 1, SendToPrint) == kYes)
            ids << m_grid->cellText(r + 1, BookingID).toLongLong();
    return ids;
}

void Frm_Printing::Run(BatchMode mode)
{
    // The current centre, the marked ids and the printer named in the printer box go to the batch.
    // The outcome says whether the run completed and which ids were special.
    const BatchOutcome outcome =
        m_batch.Run(mode, m_centre->currentText(), Marked(), m_printer->currentText());
    // Special reports are printed from result entry: their marks go and
    // the cell shows why.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (outcome.special.contains(m_grid->cellText(r + 1, BookingID).toLongLong()))
            if (QTableWidgetItem* mark = m_grid->item(r, SendToPrint)) {
                mark->setText(QString());
                paintRow(r, QColor());
                // The row colour is cleared first, so the red then lands on the mark cell alone.
                mark->setBackground(QBrush(kSpecial));
            }
    // Only a completed Print relists. A Screen run, or a run that did not complete, keeps the
    // marks and the red cells.
    if (outcome.done && mode == BatchMode::Print)
        Reload();
}

void Frm_Printing::PrintSpecial()
{
    m_batch.PrintSpecial(Marked());
}

void Frm_Printing::FilterBy(QLineEdit* box)
{
    // A box that is empty or holds only spaces does nothing.
    if (box->text().trimmed().isEmpty())
        return;
    const QDate today = QDate::currentDate();
    // The period offered runs from seven days back to today. A cancelled dialog, or either end
    // left invalid, stops here.
    if (!ui::AskPeriod(this, today.addDays(-7), today) || !DateRangeFrom.isValid() ||
        !DateRangeTo.isValid())
        return;
    const VisitLookup list =
        ReportsBatch::FilterList(m_db, box->objectName(), box->text(), DateRangeFrom, DateRangeTo);
    // A cancelled look-up or an empty selection leaves the list as it was.
    if (!ui::OpenLookupList(m_db, ui::LookupOf(list), this) || LookupSelection.IsEmpty())
        return;
    // Column 0 of the chosen row is read as the booking id. If the batch cannot find that id, the
    // filter ends with nothing changed.
    const std::optional<BatchVisit> visit =
        m_batch.Visit(LookupSelection.Values(0).value(0).toLongLong());
    if (!visit)
        return;
    // The date and the centre follow the visit: it prints on its centre's
    // template.
    m_quiet = true;
    // m_quiet stops the date and centre changes from relisting through their signals, which would
    // replace the single visit shown next.
    m_dated->setDate(visit->dated);
    // If the visit's centre is not in the list, the current centre stays.
    if (m_centre->findText(visit->centreCode) >= 0)
        m_centre->setCurrentIndex(m_centre->findText(visit->centreCode));
    m_quiet = false;
    // The grid ends with just this visit, unmarked.
    showVisits({*visit});
}

} // namespace zemlo::reporting
