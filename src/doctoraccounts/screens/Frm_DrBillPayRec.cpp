/*
 * Builds the doctor voucher screen. The user picks a voucher type, a doctor (through the F1
 * lookup), a patient type and a date range. The doctor's saved or unsaved visits then come from
 * DoctorVouchers into m_lines, and the grid only mirrors them: grid row r shows m_lines[r-1].
 * Clicks and Space on the grid tick lines or open the editor on a figure column, and an edited
 * figure is parsed back into its line and shown again. SaveList validates and saves the entry
 * built from the fields and the lines, and ShowVoucher prints one voucher by its number.
 */
#include "Frm_DrBillPayRec.h"

#include "DateBox.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"
#include "PrintService.h"
#include "Prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zemlo::doctoraccounts {

namespace {

// The values are grid column indexes in the same order as the column list given to setColumns,
// from SNo at 0 to IsOk at 11, so a column added or moved in one place must be matched in the
// other.
enum Col { SNo, PatientID, Date, Patient, Tests, Amount, DisBy, Dis, Bal, DrAmt, LabAmt, IsOk };

// The columns a click opens the editor on.
QList<int> Figures()
{
    // Only these five columns open the editor in ClickCell and are accepted by figureEdited; a
    // click on Tests or DisBy hides the editor, and eventFilter swallows typing on them.
    return {Amount, Dis, Bal, DrAmt, LabAmt};
}

QString Figure(Money x)
{
    return x.ToString();
}

} // namespace

Frm_DrBillPayRec::Frm_DrBillPayRec(Database& db, const PathValues& paths, const QString& vouType,
                                   QWidget* parent)
    : DoctorScreen(db, paths, QStringLiteral("Frm_DrBillPayRec"),
                   QStringLiteral("Doctor Bill Payment/Receipt"), parent)
{
    auto* title = new QLabel(QStringLiteral("Doctor Voucher"), this);
    title->setObjectName(QStringLiteral("Lbl_Title"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);

    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("DrBillPayRecNo"));
    m_number->setReadOnly(true);
    m_vouType = new QComboBox(this);
    m_vouType->setObjectName(QStringLiteral("VouType"));
    m_vouType->addItems(VoucherTypes());
    m_doctor = new QLineEdit(this);
    m_doctor->setObjectName(QStringLiteral("Doctor"));
    m_doctor->setReadOnly(true);
    m_doctor->setPlaceholderText(QStringLiteral("F1: Doctor's List"));
    m_patientType = new QComboBox(this);
    m_patientType->setObjectName(QStringLiteral("PatientType"));
    m_patientType->setEditable(true);
    m_patientType->addItems(VoucherPatientTypes());
    m_from = new ui::DateBox(this);
    m_from->setObjectName(QStringLiteral("FDate"));
    m_to = new ui::DateBox(this);
    m_to->setObjectName(QStringLiteral("TDate"));
    m_saved = new QRadioButton(QStringLiteral("Saved List"), this);
    m_saved->setObjectName(QStringLiteral("Saved"));
    m_unsaved = new QRadioButton(QStringLiteral("Unsaved List"), this);
    m_unsaved->setObjectName(QStringLiteral("Unsaved"));

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Browse"));
    // Each entry is a name and a width; PatientID has width 0, so the booking id sits in the grid
    // without taking room.
    m_grid->setColumns(QStringLiteral("SNo|400,PatientID|0,Date|1500,Patient|1500,Tests|2500,"
                                      "Amount|1000,DisBy|800,Dis|900,Bal|1000,DrAmt|1000,"
                                      "LabAmt|1000,IsOk|500"));
    EditorColumns(m_grid, {Tests, Amount, DisBy, Bal, DrAmt, LabAmt}, Figures());
    NumbersOnly(m_grid);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter handles Space and typed keys on the grid; see eventFilter.
    m_grid->installEventFilter(this);

    auto* fields = new QGridLayout;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    fields->addWidget(label(QStringLiteral("Voucher No")), 0, 0);
    fields->addWidget(m_number, 0, 1);
    fields->addWidget(label(QStringLiteral("Type")), 0, 2);
    fields->addWidget(m_vouType, 0, 3);
    fields->addWidget(label(QStringLiteral("Doctor")), 1, 0);
    fields->addWidget(m_doctor, 1, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("Patient Type")), 2, 0);
    fields->addWidget(m_patientType, 2, 1);
    fields->addWidget(label(QStringLiteral("From Date")), 3, 0);
    fields->addWidget(m_from, 3, 1);
    fields->addWidget(label(QStringLiteral("To Date")), 3, 2);
    fields->addWidget(m_to, 3, 3);
    auto* choice = new QHBoxLayout;
    choice->addWidget(m_saved);
    choice->addWidget(m_unsaved);
    choice->addStretch();
    fields->addLayout(choice, 4, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Save"), QStringLiteral("&Save list"), [this] { SaveList(); }));
    buttons->addWidget(Button(QStringLiteral("Cmd_SelectAll"), QStringLiteral("Select &All"),
                              [this] { SelectAll(); }));
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Screen"), QStringLiteral("S&creen"), [this] { ShowVoucher(); }));
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Print"), QStringLiteral("&Print"), [this] { ShowVoucher(); }));
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Refresh"), QStringLiteral("&Refresh"), [this] { Refresh(); }));
    buttons->addWidget(
        Button(QStringLiteral("Cmd_Exit"), QStringLiteral("E&xit"), [this] { close(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(fields);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setMinimumSize(1040, 600);

    // The last field's action loads the list, as the header's key notes describe.
    SetFieldOrder({m_number, m_vouType, m_doctor, m_patientType, m_from, m_to},
                  [this] { LoadList(); });
    m_doctor->installEventFilter(this);

    // Choosing a type first sets the patient type that goes with it, so the reload uses the pair.
    ConnectGuarded(m_vouType, &QComboBox::activated, this, [this] {
        m_patientType->setCurrentText(PatientTypeOfVoucher(m_vouType->currentText()));
        LoadList();
    });
    ConnectGuarded(m_patientType, &QComboBox::activated, this, [this] { LoadList(); });
    ConnectGuarded(m_saved, &QRadioButton::clicked, this, [this] { LoadList(); });
    ConnectGuarded(m_unsaved, &QRadioButton::clicked, this, [this] { LoadList(); });
    // cellClicked gives a 0-based table row, while ClickCell and lineAt count grid rows from 1, so
    // table row 0 becomes grid row 1, which is m_lines[0].
    ConnectGuarded(m_grid, &QTableWidget::cellClicked, this,
                   [this](int row, int col) { ClickCell(row + 1, col); });
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this,
                   [this](int row, int col, const QString& text) { figureEdited(row, col, text); });

    // Refresh resets Type to "Receipt" and Patient Type to "Bill", so the requested type must be
    // applied after it; a type not in VoucherTypes leaves those defaults.
    Refresh();
    if (VoucherTypes().contains(vouType)) {
        m_vouType->setCurrentText(vouType);
        m_patientType->setCurrentText(PatientTypeOfVoucher(vouType));
    }
}

void Frm_DrBillPayRec::Refresh()
{
    try {
        // The number shown is only a proposal; SaveList replaces it with the number Save actually
        // drew. On a DbError the old number stays and the rest of the reset still runs.
        m_number->setText(QString::number(DoctorVouchers::ProposedNumber(m_db)));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    m_vouType->setCurrentText(QStringLiteral("Receipt"));
    m_doctor->clear();
    // LoadList and ShowVoucher treat an id of 0 as no doctor chosen, so the id is cleared along
    // with the text.
    m_doctorId = 0;
    m_patientType->setCurrentText(QStringLiteral("Bill"));
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_unsaved->setChecked(true);
    // The grid rows and m_lines are cleared together so that the row-to-line mapping stays in
    // step.
    m_grid->clearRows(false);
    m_lines.clear();
    m_vouType->setFocus();
}

void Frm_DrBillPayRec::ChooseDoctor(qint64 doctorId, const QString& name)
{
    m_doctorId = doctorId;
    m_doctor->setText(name);
}

void Frm_DrBillPayRec::pickDoctor()
{
    ui::LookupRequest request;
    request.sql = QStringLiteral("select * from BrowseDoctorlist ");
    request.caption = QStringLiteral("Doctor's List");
    request.defaultColumn = 2;
    request.columnWidths.insert(0, 5);
    // A cancelled lookup or an empty selection leaves the current doctor unchanged. Column 0 of
    // the selection is read as the id, and column 2, the default search column, as the name.
    if (!ui::OpenLookupList(m_db, request, this) || LookupSelection.IsEmpty())
        return;
    ChooseDoctor(LookupSelection(0).toLongLong(), LookupSelection(2));
}

VoucherEntry Frm_DrBillPayRec::entry() const
{
    VoucherEntry e;
    e.vouType = m_vouType->currentText();
    e.doctorId = m_doctorId;
    e.doctor = m_doctor->text();
    e.patientType = m_patientType->currentText();
    e.from = m_from->date();
    e.to = m_to->date();
    e.lines = m_lines;
    return e;
}

void Frm_DrBillPayRec::showLine(int row)
{
    // Row counts from 1 and is not checked here; callers pass only rows from 1 to the number of
    // lines.
    const VoucherLine& l = m_lines[static_cast<size_t>(row - 1)];
    m_grid->setCellText(row, SNo, QString::number(row));
    m_grid->setCellText(row, PatientID, QString::number(l.bookingId));
    m_grid->setCellText(row, Date, l.dated.toString(QStringLiteral("dd/MM/yyyy")));
    m_grid->setCellText(row, Patient, l.patient);
    m_grid->setCellText(row, Tests, l.tests);
    m_grid->setCellText(row, Amount, Figure(l.amount));
    m_grid->setCellText(row, DisBy, l.disBy);
    m_grid->setCellText(row, Dis, Figure(l.dis));
    m_grid->setCellText(row, Bal, Figure(l.bal));
    m_grid->setCellText(row, DrAmt, Figure(l.drAmt));
    m_grid->setCellText(row, LabAmt, Figure(l.labAmt));
    // A ticked line shows "YES" and an unticked one an empty cell, as in ClickCell and SelectAll.
    m_grid->setCellText(row, IsOk, l.ticked ? QStringLiteral("YES") : QString());
}

void Frm_DrBillPayRec::showLines(const std::vector<VoucherLine>& lines)
{
    // The editor is hidden first so that none stays open over a row that is about to be replaced.
    m_grid->hideEditor();
    m_grid->clearRows(false);
    m_lines = lines;
    // Lines start at grid row 1, so the grid gets one row more than there are lines: 3 lines give
    // 4 rows, shown in rows 1 to 3.
    m_grid->setRows(static_cast<int>(m_lines.size()) + 1);
    for (int r = 1; r <= static_cast<int>(m_lines.size()); ++r)
        showLine(r);
}

VoucherLine* Frm_DrBillPayRec::lineAt(int row)
{
    // With 3 lines, rows 0 and 4 give nullptr and row 2 gives &m_lines[1].
    if (row < 1 || row > static_cast<int>(m_lines.size()))
        return nullptr;
    return &m_lines[static_cast<size_t>(row - 1)];
}

void Frm_DrBillPayRec::LoadList()
{
    const VoucherEntry e = entry();
    // Without a doctor or with an invalid date, nothing is loaded and the grid keeps its rows.
    if (e.doctorId == 0 || !e.from.isValid() || !e.to.isValid())
        return;
    try {
        // The Saved radio chooses DoctorVouchers::Saved and anything else chooses Unsaved; on a
        // DbError the previous list stays.
        showLines(m_saved->isChecked()
                      ? DoctorVouchers::Saved(m_db, e.doctorId, e.patientType, e.from, e.to)
                      : DoctorVouchers::Unsaved(m_db, e.doctorId, e.patientType, e.from, e.to));
    } catch (const DbError& err) {
        ShowError(err.description());
    }
}

void Frm_DrBillPayRec::ClickCell(int row, int col)
{
    VoucherLine* l = lineAt(row);
    if (!l)
        return;
    // IsOk is not a figure column, so after the toggle the else branch below hides the editor.
    if (col == IsOk) {
        l->ticked = !l->ticked;
        m_grid->setCellText(row, IsOk, l->ticked ? QStringLiteral("YES") : QString());
    }
    if (Figures().contains(col)) {
        m_grid->setGridCell(row, col);
        m_grid->placeEditor();
    } else {
        m_grid->hideEditor();
    }
}

// A figure typed goes into the line; text that is not an amount puts the
// line's figure back. An edited amount, discount or doctor's share keeps
// the line adding up: the balance and the laboratory's share follow them.
// A balance or laboratory share typed is kept as typed.
void Frm_DrBillPayRec::figureEdited(int row, int col, const QString& text)
{
    VoucherLine* l = lineAt(row);
    if (!l || !Figures().contains(col))
        return;
    // When the text does not parse, no field changes, and showLine below rewrites the cell from
    // the line, which puts the old figure back.
    const std::optional<Money> typed = Money::Parse(text);
    if (typed) {
        switch (col) {
        case Amount:
            l->amount = *typed;
            break;
        case Dis:
            l->dis = *typed;
            break;
        case DrAmt:
            l->drAmt = *typed;
            break;
        case Bal:
            l->bal = *typed;
            break;
        case LabAmt:
            l->labAmt = *typed;
            break;
        default:
            break;
        }
        // Only an edit of the amount, the discount or the doctor's share recomputes the balance
        // and the lab share, from the line's figures, its DisBy text and a default Money in the
        // fourth argument.
        if (col == Amount || col == Dis || col == DrAmt) {
            const Shares s =
                DoctorShares(SettledMoney(l->amount, l->dis, l->disBy, Money(), l->drAmt));
            l->bal = s.net;
            l->labAmt = s.labAmt;
        }
    }
    // This runs whether or not the text parsed, so the cell always ends up showing the stored
    // figure through Money::ToString.
    showLine(row);
}

void Frm_DrBillPayRec::SelectAll()
{
    // Every line is ticked; no command clears all the ticks.
    for (int r = 1; r <= static_cast<int>(m_lines.size()); ++r) {
        m_lines[static_cast<size_t>(r - 1)].ticked = true;
        m_grid->setCellText(r, IsOk, QStringLiteral("YES"));
    }
}

bool Frm_DrBillPayRec::SaveList()
{
    // The editor is closed before the entry is taken from the fields and m_lines.
    m_grid->hideEditor();
    const VoucherEntry e = entry();
    // ValidSave returns the first problem it finds, with the field to focus; that problem stops
    // the save.
    if (const auto problem = DoctorVouchers::ValidSave(m_db, e)) {
        ShowProblem(CurrentPrompter(), *problem);
        Focus(problem->field);
        return false;
    }
    int written = 0;
    // The result is true only when at least one line was written, even if a voucher number came
    // back.
    const qint64 number = DoctorVouchers::Save(m_db, CurrentPrompter(), e, &written);
    // The number actually drawn is the one on screen.
    if (number != 0)
        m_number->setText(QString::number(number));
    return written > 0;
}

// The voucher of the saved line the cursor is on, else the one whose
// number is shown (the voucher just saved): one voucher per print.
void Frm_DrBillPayRec::ShowVoucher()
{
    const VoucherEntry e = entry();
    if (e.doctorId == 0) {
        Inform(QStringLiteral("Please Select Doctor"));
        return;
    }
    // For example, if 57 is shown and the cursor is on a saved line with voucherNo 43, voucher 43
    // prints; on an unsaved line, whose voucherNo is 0, voucher 57 prints.
    qint64 number = m_number->text().toLongLong();
    if (const VoucherLine* l = lineAt(m_grid->gridRow()); l && l->voucherNo != 0)
        number = l->voucherNo;
    try {
        // A number with no stored voucher prints nothing and shows no message.
        if (!DoctorVouchers::VoucherExists(m_db, number))
            return;
        reporting::ReportRequest request;
        request.name = QStringLiteral("DoctorVoucher");
        request.query = DoctorVouchers::ReportQuery(number);
        if (!Report(request))
            Inform(QStringLiteral("Unable to Load Report."));
    } catch (const DbError&) {
        Inform(QStringLiteral("Unable to Load Report."));
    }
}

bool Frm_DrBillPayRec::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // F1 is consumed, so the read-only Doctor box only changes through the lookup.
        if (watched == m_doctor && key->key() == Qt::Key_F1) {
            pickDoctor();
            return true;
        }
        // Space acts as a click on the current cell: it ticks on IsOk and opens the editor on a
        // figure column.
        if (watched == m_grid && key->key() == Qt::Key_Space) {
            ClickCell(m_grid->gridRow(), m_grid->gridCol());
            return true;
        }
        if (watched == m_grid && !key->text().isEmpty() && key->text().at(0).isPrint() &&
            !Figures().contains(m_grid->gridCol()))
            return true; // typing opens no editor on a text column
    }
    return DoctorScreen::eventFilter(watched, event);
}

} // namespace zemlo::doctoraccounts
