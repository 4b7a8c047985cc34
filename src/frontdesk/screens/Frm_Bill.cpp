/*
 * A billing screen for one lab visit. It edits the header fields of a patient and doctor, a grid
 * of test rows with rates, and the money fields, and stores all of it in the bill object m_bill.
 * readEntry copies the controls into m_bill.entry() and showEntry copies them back, with m_filling
 * set meanwhile so handlers ignore the changes made by code. Each action follows the same order:
 * read the controls first so m_bill sees what was typed, call m_bill, then run syncMode and
 * showEntry. Keys reach the fields and the grid editor through eventFilter, which hands them to
 * fieldKey or gridEditorKey.
 */
#include "Frm_Bill.h"

#include "Controls.h"
#include "DateBox.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "Frm_Browse.h"
#include "Frm_Date.h"
#include "GridRoutines.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "ListFilling.h"
#include "LookupSelection.h"
#include "Period.h"
#include "PrintService.h"
#include "SqlText.h"
#include "TestRowsGrid.h"
#include "TextReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::frontdesk {

namespace {

using enum testgrid::Col;

// Each comma-separated entry is "caption|width" for one grid column; MakeTestGrid reads the string
// when the grid is built.
const QString kColumns =
    QStringLiteral("SNo|550,ID|0,Test Code|1200,Test Name|3500,Report Days|1400,Rate|1000");

// Zero shows as an empty field, so an unset number stays blank. A bookingCode of 0 gives "" and 42
// gives "42"; readEntry turns a blank back into 0 through toLongLong/toInt, so the value
// round-trips.
QString NumberText(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

// Counts both the main Return key and the keypad Enter key.
bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Fills the four common fields of a lookup; callers add column widths afterwards.
ui::LookupRequest Request(const QString& sql, const QVariantList& params, const QString& caption,
                          int defaultColumn)
{
    ui::LookupRequest request;
    request.sql = sql;
    request.params = params;
    request.caption = caption;
    request.defaultColumn = defaultColumn;
    return request;
}

// Turning autoDefault off keeps a focused button from becoming the default one, so Enter in a
// field is not taken as a click.
QPushButton* Button(QWidget* parent, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds the layout, wires buttons and keys, fills the centre and prefix lists, then calls
// Refresh. A database error while filling the lists is shown, but construction still finishes.
Frm_Bill::Frm_Bill(Database& db, Session& session, const PathValues& paths, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_Bill"), QStringLiteral("Billing..."), parent), m_db(db),
      m_session(session), m_paths(paths), m_bill(db, session)
{
    SetRefusalNote(QString()); // the rules add their own note

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(5);
    outer->addLayout(form);
    // Adds a right-aligned caption to the form grid with its buddy, so focusing the caption moves
    // to the field.
    auto label = [&](const QString& caption, QWidget* buddy, int row, int col) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(l, row, col);
        return l;
    };
    // Puts several widgets side by side in one grid cell, with a trailing stretch so they stay
    // packed to the left.
    auto row = [&](std::initializer_list<QWidget*> widgets, int r, int c) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : widgets)
            h->addWidget(w);
        h->addStretch(1);
        form->addLayout(h, r, c);
    };

    m_dated = new ui::DateBox(this);
    // Object names matter elsewhere: InstallKeyFilters, FindControl, RunLookup and filterVisits
    // all look controls up by them, and filterVisits also uses the name as a SQL column.
    m_dated->setObjectName(QStringLiteral("Dated"));
    m_dated->setFixedWidth(130);
    m_billNo = ui::NamedLineEdit(this, QStringLiteral("BillNo"), 20);
    m_billNo->setFixedWidth(130);
    QFont strong = m_billNo->font();
    strong.setBold(true);
    m_billNo->setFont(strong);
    label(QStringLiteral("Dated:"), m_dated, 0, 0);
    form->addWidget(m_dated, 0, 1);
    label(QStringLiteral("Bill No."), m_billNo, 0, 2);
    form->addWidget(m_billNo, 0, 3);

    m_centre = new QComboBox(this);
    m_centre->setObjectName(QStringLiteral("CentreCode"));
    m_centre->setEditable(true);
    m_centre->setInsertPolicy(QComboBox::NoInsert);
    m_centre->setMinimumWidth(160);
    m_bookingCode = ui::NamedLineEdit(this, QStringLiteral("BookingCode"), 9);
    m_bookingCode->setFixedWidth(90);
    m_regNo = ui::NamedLineEdit(this, QStringLiteral("RegNo"), 9);
    m_regNo->setFixedWidth(90);
    // Read-only because the CR number comes from the bill and readEntry never reads it back; it is
    // hidden when "USE AUTO CR NO" is on.
    m_crNo = ui::NamedLineEdit(this, QStringLiteral("CRNo"), 15);
    m_crNo->setReadOnly(true);
    m_crNo->setFixedWidth(110);
    label(QStringLiteral("Centre"), m_centre, 1, 0);
    auto* centreNo = new QLabel(QStringLiteral("Centre No."), this);
    centreNo->setBuddy(m_bookingCode);
    row({m_centre, centreNo, m_bookingCode}, 1, 1);
    label(QStringLiteral("Reg. No :"), m_regNo, 1, 2);
    auto* crLabel = new QLabel(QStringLiteral("CR No."), this);
    crLabel->setBuddy(m_crNo);
    row({m_regNo, crLabel, m_crNo}, 1, 3);

    m_prefix = new QComboBox(this);
    m_prefix->setObjectName(QStringLiteral("Prefix"));
    m_prefix->setEditable(true);
    m_prefix->setInsertPolicy(QComboBox::NoInsert);
    m_prefix->setMaximumWidth(90);
    m_patient = ui::NamedLineEdit(this, QStringLiteral("Patient"), 60);
    m_sex = new QComboBox(this);
    m_sex->setObjectName(QStringLiteral("Sex"));
    m_sex->setEditable(true);
    m_sex->setInsertPolicy(QComboBox::NoInsert);
    // The leading empty item lets sex stay unset; fieldKey then sends Enter from Patient to this
    // combo.
    m_sex->addItems({QString(), QStringLiteral("M"), QStringLiteral("F")});
    m_sex->setMaximumWidth(60);
    label(QStringLiteral("Patient Name "), m_patient, 2, 0);
    auto* name = new QHBoxLayout;
    name->addWidget(m_prefix);
    name->addWidget(m_patient, 1);
    auto* sexLabel = new QLabel(QStringLiteral("Sex"), this);
    sexLabel->setBuddy(m_sex);
    name->addWidget(sexLabel);
    name->addWidget(m_sex);
    form->addLayout(name, 2, 1);
    m_ageYear = ui::NamedLineEdit(this, QStringLiteral("AgeYear"), 3);
    m_ageMonth = ui::NamedLineEdit(this, QStringLiteral("AgeMonth"), 2);
    m_ageDay = ui::NamedLineEdit(this, QStringLiteral("AgeDay"), 2);
    label(QStringLiteral("Age"), m_ageYear, 2, 2);
    auto* age = new QHBoxLayout;
    // Each age field gets the same width and is followed by its unit label.
    for (auto [field, unit] :
         {std::pair{m_ageYear, "YY"}, std::pair{m_ageMonth, "MM"}, std::pair{m_ageDay, "DD"}}) {
        field->setMaximumWidth(44);
        age->addWidget(field);
        age->addWidget(new QLabel(QString::fromLatin1(unit), this));
    }
    age->addStretch(1);
    form->addLayout(age, 2, 3);

    m_doctorCode = ui::NamedLineEdit(this, QStringLiteral("DoctorCode"), 20);
    m_doctorCode->setMaximumWidth(100);
    m_doctor = ui::NamedLineEdit(this, QStringLiteral("Doctor"), 60);
    label(QStringLiteral("Doctor"), m_doctorCode, 3, 0);
    auto* doctor = new QHBoxLayout;
    doctor->addWidget(m_doctorCode);
    doctor->addWidget(m_doctor, 1);
    form->addLayout(doctor, 3, 1);
    m_sample = ui::NamedLineEdit(this, QStringLiteral("Sample"), 60);
    label(QStringLiteral("Sample"), m_sample, 3, 2);
    form->addWidget(m_sample, 3, 3);
    form->setColumnStretch(1, 3);
    form->setColumnStretch(3, 2);

    // Any row insert or delete, or any commit in the Days or Rate column, re-reads the rows,
    // recomputes the totals and repaints all controls. Code-column commits are not connected here,
    // because enterCode handles them when Enter is pressed.
    m_grid = MakeTestGrid(this, QStringLiteral("Grd_Bill"), kColumns, 200);
    const auto changed = [this] {
        readGrid();
        m_bill.Totals();
        showEntry();
    };
    ConnectGuarded(m_grid, &ui::EditableGrid::rowInserted, this, changed);
    ConnectGuarded(m_grid, &ui::EditableGrid::rowRemoved, this, changed);
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this,
                   [changed](int, int col, const QString&) {
                       if (col == Days || col == Rate)
                           changed();
                   });
    outer->addWidget(m_grid, 1);

    // Money, right under the grid's rates.
    auto* money = new QGridLayout;
    m_amount = ui::NamedLineEdit(this, QStringLiteral("Amount"), 12);
    m_discount = ui::NamedLineEdit(this, QStringLiteral("Discount"), 12);
    m_advance = ui::NamedLineEdit(this, QStringLiteral("Advance"), 12);
    m_net = ui::NamedLineEdit(this, QStringLiteral("Net"), 12);
    m_net->setReadOnly(true);
    m_net->setFont(strong);
    // r walks the four fields two per row: r/2 is the grid row and (r%2)*2 the label column.
    // Amount lands at row 0 column 0, Less Discount at row 0 column 2, Less Advance at row 1
    // column 0 and Net Amount at row 1 column 2, each field one column right of its label.
    int r = 0;
    for (auto [field, caption] :
         {std::pair{m_amount, "Amount"}, std::pair{m_discount, "Less Discount"},
          std::pair{m_advance, "Less Advance"}, std::pair{m_net, "Net Amount"}}) {
        field->setAlignment(Qt::AlignRight);
        field->setFixedWidth(120);
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setBuddy(field);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        money->addWidget(l, r / 2, (r % 2) * 2);
        money->addWidget(field, r / 2, (r % 2) * 2 + 1);
        ++r;
    }
    // The stretch on the first label column pushes the money block to the right.
    money->setColumnStretch(0, 1);
    outer->addLayout(money);

    auto* buttons = new QHBoxLayout;
    auto* print = Button(this, QStringLiteral("&Print"), QStringLiteral("Cmd_Print"));
    ConnectGuarded(print, &QPushButton::clicked, this, &Frm_Bill::PrintBill);
    auto* unbilled = Button(this, QStringLiteral("UnBilled (F4)"), QStringLiteral("Cmd_UnBilled"));
    ConnectGuarded(unbilled, &QPushButton::clicked, this, &Frm_Bill::UnBilled);
    auto* billed = Button(this, QStringLiteral("Billed  (F6)"), QStringLiteral("Cmd_Billed"));
    ConnectGuarded(billed, &QPushButton::clicked, this, &Frm_Bill::Billed);
    auto* dayRegister =
        Button(this, QStringLiteral("Day Register (F7)"), QStringLiteral("Cmd_DayRegister"));
    // The day register runs only when a DayRegister hook is set; without one the button does
    // nothing.
    ConnectGuarded(dayRegister, &QPushButton::clicked, this, [this] {
        if (m_hooks.DayRegister)
            m_hooks.DayRegister();
    });
    auto* lastYear = Button(this, QStringLiteral("Last Year Bill"), QStringLiteral("Cmd_LastYear"));
    ConnectGuarded(lastYear, &QPushButton::clicked, this, &Frm_Bill::LastYearBill);
    m_insertRow = Button(this, QStringLiteral("Insert Row"), QStringLiteral("Cmd_InsertRow"));
    m_deleteRow = Button(this, QStringLiteral("Delete Row"), QStringLiteral("Cmd_DeleteRow"));
    ConnectRowButtons(m_grid, m_insertRow, m_deleteRow);
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(MakeCommandButton(Command::Delete));
    buttons->addWidget(print);
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(MakeCommandButton(Command::Exit));
    auto* lists = new QHBoxLayout;
    for (QPushButton* b : {unbilled, billed, dayRegister, lastYear, m_insertRow, m_deleteRow})
        lists->addWidget(b);
    // When checked, Days and Rate become editable along with Code; unchecked leaves only Code
    // editable.
    m_moveAll = new QCheckBox(QStringLiteral("&Move all columns"), this);
    m_moveAll->setObjectName(QStringLiteral("Chk_MoveAll"));
    connect(m_moveAll, &QCheckBox::toggled, this, [this](bool all) {
        m_grid->setEditableColumns(all ? QList<int>{Code, Days, Rate} : QList<int>{Code});
    });
    lists->addWidget(m_moveAll);
    lists->addStretch(1);
    // This runs after every button exists, including the command buttons from MakeCommandButton,
    // so none of them can take Enter away from the key handling.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    outer->addLayout(lists);
    outer->addLayout(buttons);

    auto* legend = new QLabel(QStringLiteral("F1 :- Help     F2/F6 :- Billed     F3 :- "
                                             "Find/Search     F4 :- UnBilled     F7 :- Day "
                                             "Register"),
                              this);
    legend->setObjectName(QStringLiteral("Lbl_Keys"));
    legend->setFrameShape(QFrame::StyledPanel);
    legend->setStyleSheet(QStringLiteral("QLabel { color: #1F3A68; padding: 3px; }"));
    outer->addWidget(legend);

    // With automatic CR numbers the CR field and its caption are hidden.
    const bool autoCr = m_session.Settings.On(QStringLiteral("USE AUTO CR NO"));
    crLabel->setVisible(!autoCr);
    m_crNo->setVisible(!autoCr);

    // These 18 controls get this screen as event filter; fieldKey handles keys only for widgets in
    // this list.
    m_fields = {m_dated,   m_billNo, m_centre,  m_bookingCode, m_regNo,   m_prefix,
                m_patient, m_sex,    m_ageYear, m_ageMonth,    m_ageDay,  m_doctorCode,
                m_doctor,  m_sample, m_amount,  m_discount,    m_advance, m_net};
    for (QWidget* f : m_fields)
        f->installEventFilter(this);
    // The first 14 entries, Dated through Sample, set the tab order, followed by the grid editor,
    // the money fields and the buttons. Inserting a control before Sample in m_fields shifts this
    // slice.
    QList<QWidget*> order = m_fields.mid(0, 14);
    order << m_grid->editor() << m_amount << m_discount << m_advance << m_net
          << CommandButton(Command::Save) << CommandButton(Command::Delete) << print
          << CommandButton(Command::Refresh) << CommandButton(Command::Exit);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Each "ObjectName/kind" pair ties a filter to a control by the object names set above.
    ui::InstallKeyFilters(this, QStringLiteral("BookingCode/NUMWITHOUTDOT,RegNo/NUMWITHOUTDOT,"
                                               "AgeYear/NUMWITHOUTDOT,AgeMonth/NUMWITHOUTDOT,"
                                               "AgeDay/NUMWITHOUTDOT,BillNo/VALIDNUM,"
                                               "Amount/VALIDNUM,Discount/VALIDNUM,"
                                               "Advance/VALIDNUM"));
    ui::InstallApostropheBlock({m_patient, m_doctorCode, m_doctor, m_sample, m_grid->editor()});
    ui::InstallAutoCapitalize({m_patient, m_doctor, m_sample});
    // Upper-cases the doctor code as it is typed. setText moves the cursor to the end, so the
    // cursor position is saved and restored.
    connect(m_doctorCode, &QLineEdit::textEdited, m_doctorCode, [this](const QString& text) {
        const int at = m_doctorCode->cursorPosition();
        m_doctorCode->setText(text.toUpper());
        m_doctorCode->setCursorPosition(at);
    });
    // Picking a prefix sets the sex that m_bill gives for it; this is skipped while showEntry is
    // filling the controls.
    ConnectGuarded(m_prefix, &QComboBox::activated, this, [this] {
        if (m_filling)
            return;
        try {
            m_sex->setCurrentText(m_bill.SexOfPrefix(m_prefix->currentText()));
        } catch (const DbError& e) {
            ShowError(e.description());
        }
    });

    try {
        ui::FillComboFromQuery(
            m_db, m_centre,
            QStringLiteral("SELECT DISTINCT CentreCode FROM Centre ORDER BY CentreCode"));
        ui::FillComboFromQuery(m_db, m_prefix, QStringLiteral("SELECT prefix FROM prefix"));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    Refresh();
    setMinimumSize(900, 620);
}

// --- Entry to and from the controls ---

void Frm_Bill::showEntry()
{
    // m_filling stays true until the grid is shown, so focus-out and prefix handlers ignore values
    // set by code.
    m_filling = true;
    const BillEntry& e = m_bill.entry();
    m_dated->setDate(e.dated);
    m_billNo->setText(e.billNo);
    m_centre->setCurrentText(e.centreCode);
    m_bookingCode->setText(NumberText(e.bookingCode));
    m_regNo->setText(NumberText(e.regNo));
    m_crNo->setText(NumberText(e.crNo));
    m_prefix->setCurrentText(e.prefix);
    m_patient->setText(e.patient);
    m_sex->setCurrentText(e.sex);
    m_ageYear->setText(NumberText(e.ageYear));
    m_ageMonth->setText(NumberText(e.ageMonth));
    m_ageDay->setText(NumberText(e.ageDay));
    m_doctorCode->setText(e.doctorCode);
    m_doctor->setText(e.doctor);
    m_sample->setText(e.sample);
    m_amount->setText(e.amount);
    m_discount->setText(e.discount);
    m_advance->setText(e.advance);
    m_net->setText(e.net);
    showGrid();
    m_filling = false;
}

// Copies every editable control into the entry; net and CR No are not read because they come from
// the bill.
void Frm_Bill::readEntry()
{
    BillEntry& e = m_bill.entry();
    e.dated = m_dated->date();
    e.billNo = m_billNo->text().trimmed();
    e.centreCode = m_centre->currentText().trimmed();
    e.bookingCode = m_bookingCode->text().trimmed().toLongLong();
    e.regNo = m_regNo->text().trimmed().toLongLong();
    e.prefix = m_prefix->currentText().trimmed();
    e.patient = m_patient->text().trimmed();
    e.sex = m_sex->currentText().trimmed();
    e.ageYear = m_ageYear->text().trimmed().toInt();
    e.ageMonth = m_ageMonth->text().trimmed().toInt();
    e.ageDay = m_ageDay->text().trimmed().toInt();
    // A changed doctor code clears doctorId so the old doctor's id does not stay with the new
    // code; an unchanged code keeps it.
    if (e.doctorCode != m_doctorCode->text().trimmed()) {
        e.doctorCode = m_doctorCode->text().trimmed();
        e.doctorId = 0;
    }
    e.doctor = m_doctor->text().trimmed();
    e.sample = m_sample->text().trimmed();
    e.amount = m_amount->text().trimmed();
    e.discount = m_discount->text().trimmed();
    e.advance = m_advance->text().trimmed();
    readGrid();
}

// The grid is drawn from the entry's rows, together with the entry's amount.
void Frm_Bill::showGrid()
{
    ShowTestRows(m_grid, m_bill.entry().rows, m_bill.entry().amount);
}

void Frm_Bill::readGrid()
{
    m_bill.entry().rows = ReadTestRows(m_grid);
}

// Edit mode is labelled with the number of the loaded bill; any other mode shows add mode.
void Frm_Bill::syncMode()
{
    if (m_bill.mode() == BillMode::Edit)
        SetEditMode(m_bill.loadedBillNo());
    else
        SetAddMode();
}

// Resets the bill, shows it, places the grid at row 1 in the Code column, and selects the bill
// number so typing replaces it.
void Frm_Bill::RefreshScreen()
{
    m_bill.Refresh();
    showEntry();
    m_grid->setGridCell(1, Code);
    m_billNo->setFocus();
    m_billNo->selectAll();
}

// The name "Grd_Bill", in any case, goes to the grid's last row but never above row 1. A grid of 5
// rows goes to row 4, and one of 1 row to row 1. Any other name is looked up as a control and, for
// a line edit, its text is selected.
void Frm_Bill::focusField(const QString& field)
{
    if (field.compare(QLatin1String("Grd_Bill"), Qt::CaseInsensitive) == 0) {
        focusGrid(std::max(1, m_grid->rows() - 1));
        return;
    }
    if (QWidget* control = ui::FindControl(this, field)) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(control))
            line->selectAll();
    }
}

void Frm_Bill::focusGrid(int row)
{
    FocusTestRow(m_grid, row);
}

// --- Save and print ---

bool Frm_Bill::SaveRecord()
{
    // The controls are read first so Save checks what was typed. offerPrint is passed in as a
    // callback for m_bill to call.
    readEntry();
    const SaveResult r = m_bill.Save({[this] { offerPrint(); }});
    if (!r.saved) {
        // A failed save may name the field at fault; focus moves there so the user can correct it.
        if (r.problem)
            focusField(r.problem->field);
        return false;
    }
    // Only a successful save resets the screen for the next bill.
    Refresh();
    return true;
}

bool Frm_Bill::runReport(const reporting::ReportRequest& request)
{
    // A PrintBill hook, when set, replaces the print service.
    if (m_hooks.PrintBill)
        return m_hooks.PrintBill(request);
    reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
    return service.Run(request);
}

// After a save: printed (and then locked), shown, or neither.
void Frm_Bill::offerPrint()
{
    // Yes prints, No only shows the report, Cancel does nothing.
    const Answer a = CurrentPrompter().show({kBillPrintQuestion, QString(), MessageIcon::Question,
                                             MessageButtons::YesNoCancel, Answer::Yes});
    if (a == Answer::Cancel)
        return;
    reporting::ReportRequest request;
    request.name = QStringLiteral("Bill");
    // The report is built from the saved bill number, not from the controls.
    request.query = PatientBill::ReportQuery(m_bill.savedBillNo());
    request.output =
        a == Answer::Yes ? reporting::ReportOutput::Print : reporting::ReportOutput::Show;
    // The bill is marked printed only when Yes was chosen and the report ran.
    if (runReport(request) && a == Answer::Yes)
        m_bill.MarkPrinted(m_bill.savedBookingId(), m_bill.savedBillNo());
}

void Frm_Bill::PrintBill()
{
    readEntry();
    // A bookingId of 0 means no visit is loaded, so there is nothing to print.
    if (m_bill.entry().bookingId == 0) {
        ShowMessage(QStringLiteral("Please Fill booking No"), MessageIcon::Information);
        return;
    }
    // No output is set here, so the request keeps ReportRequest's default output.
    reporting::ReportRequest request;
    request.name = QStringLiteral("Bill");
    request.query = PatientBill::ReportQuery(m_bill.entry().billNo);
    runReport(request);
}

// --- Opening a visit or a bill ---

void Frm_Bill::UnBilled()
{
    // Opens the list of visits without a bill; a cancelled or empty pick leaves the screen
    // untouched. Column 0 of the pick holds the booking id. After a database error the screen
    // still shows whatever the bill now holds.
    readEntry();
    const BillList list = m_bill.UnbilledList();
    ui::LookupRequest request = Request(list.sql, list.params, list.caption, 4);
    // Columns 0 and 1 are given width 5 so they stay narrow in the list.
    request.columnWidths.insert(0, 5);
    request.columnWidths.insert(1, 5);
    if (!ui::OpenLookupList(m_db, request, this) || LookupSelection.IsEmpty())
        return;
    try {
        m_bill.OpenUnbilled(LookupSelection(0).toLongLong());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    syncMode();
    showEntry();
    m_billNo->setFocus();
    m_billNo->selectAll();
}

// Like UnBilled, but for visits that have a bill; the pick's column 4 goes to OpenBill with the id
// from column 0.
void Frm_Bill::Billed()
{
    readEntry();
    const BillList list = m_bill.BilledList();
    ui::LookupRequest request = Request(list.sql, list.params, list.caption, 5);
    request.columnWidths.insert(0, 5);
    if (!ui::OpenLookupList(m_db, request, this) || LookupSelection.IsEmpty())
        return;
    try {
        m_bill.OpenBill(LookupSelection(0).toLongLong(), LookupSelection(4));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    syncMode();
    showEntry();
    m_billNo->setFocus();
    m_billNo->selectAll();
}

// A visit picked from Booking (F1 in "Dated:", F3): its bill when it has
// one, else the visit for a new bill.
void Frm_Bill::openVisit(qint64 bookingId)
{
    // OpenBill returns false when the visit has no bill, and only then is the visit opened for a
    // new bill.
    try {
        if (!m_bill.OpenBill(bookingId))
            m_bill.OpenUnbilled(bookingId);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    syncMode();
    showEntry();
    m_billNo->setFocus();
}

void Frm_Bill::LastYearBill()
{
    // Only the bill number field is updated from the entry; the other controls keep their text.
    readEntry();
    try {
        if (m_bill.LastYearBill())
            m_billNo->setText(m_bill.entry().billNo);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    m_billNo->setFocus();
}

// --- Keys ---

bool Frm_Bill::eventFilter(QObject* watched, QEvent* event)
{
    // Keys in the grid editor go to gridEditorKey first and reach the base filter only when it
    // declines. Keys in the grid itself go to TestRowKeys, and keys in the listed fields go to
    // fieldKey.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_grid->editor())
            return gridEditorKey(key) || MaintenanceScreen::eventFilter(watched, event);
        if (watched == m_grid && TestRowKeys(m_grid, key, true, false))
            return true;
        if (auto* field = qobject_cast<QWidget*>(watched); field && m_fields.contains(field))
            if (fieldKey(field, key->key(), key))
                return true;
    }
    // Leaving a money field after typing recomputes the net. The modified flag is cleared first,
    // so leaving again without new typing does nothing.
    if (event->type() == QEvent::FocusOut && !m_filling) {
        if (watched == m_amount || watched == m_discount || watched == m_advance) {
            auto* field = static_cast<QLineEdit*>(watched);
            if (field->isModified()) {
                field->setModified(false);
                moneyLeft(field);
            }
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

bool Frm_Bill::fieldKey(QWidget* field, int key, QKeyEvent* event)
{
    // The keypad flag is stripped so keypad Enter counts as Enter with no modifier.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    // Function keys act whatever modifiers are held and are always consumed.
    switch (key) {
    case Qt::Key_F1:
        listField(field);
        return true;
    case Qt::Key_F2:
    case Qt::Key_F6:
        Billed();
        return true;
    case Qt::Key_F4:
        UnBilled();
        return true;
    case Qt::Key_F7:
        if (m_hooks.DayRegister)
            m_hooks.DayRegister();
        return true;
    case Qt::Key_F3:
        // F3 filters visits only from a filled field other than Dated.
        if (!ui::ControlText(field).trimmed().isEmpty() && field != m_dated)
            filterVisits(field);
        return true;
    default:
        break;
    }
    if (!IsEnter(key) || mods != Qt::NoModifier)
        return false;
    const auto go = [](QWidget* to) {
        to->setFocus(Qt::TabFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(to))
            line->selectAll();
        return true;
    };
    if (field == m_billNo) {
        const QString no = m_billNo->text().trimmed();
        if (no.isEmpty())
            return true; // a blank number keeps the cursor
        bool opened = false;
        try {
            // A bill found by number is shown in place and focus stays. Otherwise Enter moves on
            // to Centre.
            opened = m_bill.OpenByBillNo(no);
        } catch (const DbError&) {
            // Opening by number ignores failures: nothing is loaded.
        }
        if (opened) {
            syncMode();
            showEntry();
            return true;
        }
        return go(m_centre);
    }
    if (field == m_centre) {
        centreLeft();
        return true;
    }
    // Opens the visit with this booking code if there is one. The key is then not consumed, so the
    // base filter still sees Enter.
    if (field == m_bookingCode && !m_bookingCode->text().trimmed().isEmpty()) {
        readEntry();
        try {
            if (m_bill.OpenByBookingCode(m_bill.entry().bookingCode)) {
                syncMode();
                showEntry();
            }
        } catch (const DbError& e) {
            ShowError(e.description());
        }
        return false;
    }
    // Enter from Patient goes to Sex while sex is blank, otherwise straight to the years of age.
    if (field == m_patient)
        return go(m_sex->currentText().trimmed().isEmpty() ? static_cast<QWidget*>(m_sex)
                                                           : m_ageYear);
    if (field == m_sex)
        return go(m_patient);
    if (field == m_ageYear || field == m_ageMonth || field == m_ageDay)
        return go(m_doctorCode);
    if (field == m_doctorCode) {
        // A blank doctor code goes to the doctor name for free text; a filled code is looked up.
        if (m_doctorCode->text().trimmed().isEmpty())
            return go(m_doctor);
        doctorCodeEntered();
        return true;
    }
    if (field == m_sample) {
        focusGrid(1);
        return true;
    }
    // Works out the net. Enter is consumed only when the net shows nothing and the field is not
    // Amount, which keeps focus on the field that moneyLeft just emptied; otherwise the key passes
    // on.
    if (field == m_amount || field == m_discount || field == m_advance) {
        static_cast<QLineEdit*>(field)->setModified(false);
        moneyLeft(static_cast<QLineEdit*>(field));
        return m_net->text().isEmpty() && field != m_amount ? true : false;
    }
    // An invalid date keeps Enter from moving on.
    if (field == m_dated && !m_dated->date().isValid()) {
        ShowMessage(QStringLiteral("Check Date"), MessageIcon::Information);
        return true;
    }
    return false;
}

void Frm_Bill::centreLeft()
{
    // A blank centre becomes "Lab".
    if (m_centre->currentText().trimmed().isEmpty())
        m_centre->setCurrentText(QStringLiteral("Lab"));
    try {
        // An unknown centre only gets a message; focus still moves to the grid.
        if (!m_bill.CentreExists(m_centre->currentText()))
            ShowMessage(QStringLiteral("Centre not Exist !!"), MessageIcon::Information);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    focusGrid(1);
}

void Frm_Bill::doctorCodeEntered()
{
    // readEntry runs first, so a changed code has already cleared doctorId. The code and doctor
    // are then shown as the bill holds them after the lookup.
    readEntry();
    try {
        m_bill.EnterDoctorCode(m_doctorCode->text());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    m_doctorCode->setText(m_bill.entry().doctorCode);
    m_doctor->setText(m_bill.entry().doctor);
    m_sample->setFocus();
    m_sample->selectAll();
}

// Leaving a money field: the net amount, or the message and the field
// emptied (the amount itself stays).
void Frm_Bill::moneyLeft(QLineEdit* field)
{
    // All three money values are read so WorkOutNet works from the current text.
    readEntry();
    if (m_bill.WorkOutNet()) {
        m_net->setText(m_bill.entry().net);
        return;
    }
    // On failure a Discount or Advance field is emptied and refocused, while Amount keeps its
    // text. The net control is left as it was.
    if (field != m_amount) {
        field->clear();
        field->setFocus();
    }
}

bool Frm_Bill::gridEditorKey(QKeyEvent* event)
{
    // TestRowKeys gets the first chance at the key.
    if (TestRowKeys(m_grid, event, true, true))
        return true;
    const int col = m_grid->gridCol();
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // F1 lists the tests for the centre and F3 searches by the typed code; both apply only in the
    // Code column.
    if (key == Qt::Key_F1 && col == Code) {
        listTests(false);
        return true;
    }
    if (key == Qt::Key_F3 && col == Code) {
        listTests(true);
        return true;
    }
    if (key == Qt::Key_F4) {
        UnBilled();
        return true;
    }
    if (key == Qt::Key_F6 || key == Qt::Key_F2) {
        Billed();
        return true;
    }
    if (!IsEnter(key) || mods != Qt::NoModifier)
        return false;
    if (col == Code) {
        enterCode(m_grid->editor()->text());
        return true;
    }
    // In the other columns Enter is consumed only when the row has no code, so a blank row does
    // not move on.
    return m_grid->cellText(m_grid->gridRow(), Code).trimmed().isEmpty();
}

void Frm_Bill::enterCode(const QString& typed)
{
    readEntry();
    const int row = m_grid->gridRow();
    // An empty code ends test entry: with no rows a message appears and the editor stays;
    // otherwise totals are recalculated and focus moves to Amount.
    if (typed.trimmed().isEmpty()) {
        if (m_bill.entry().rows.empty()) {
            CurrentPrompter().show({QStringLiteral("Fill atleast one Testcode "),
                                    QStringLiteral("Error"), MessageIcon::None,
                                    MessageButtons::Ok});
            m_grid->placeEditor();
            return;
        }
        m_bill.Totals();
        showEntry();
        m_grid->hideEditor();
        m_amount->setFocus();
        m_amount->selectAll();
        return;
    }
    // Grid rows count from 1, and the index is clamped to the stored rows. Grid row 1 gives index
    // 0; grid row 3 with one stored row gives min(2, 1) = 1, which is the slot after the last row.
    const size_t index = static_cast<size_t>(std::max(0, row - 1));
    PatientBill::CodeResult result = PatientBill::CodeResult::Empty;
    try {
        result = m_bill.EnterTestCode(std::min(index, m_bill.entry().rows.size()), typed);
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    // Any result other than Priced leaves the editor on the same cell for another try.
    if (result != PatientBill::CodeResult::Priced) {
        m_grid->placeEditor();
        return;
    }
    m_bill.Totals();
    showEntry();
    // After the repaint the editor is put back on this row's code, showing the stored text.
    m_grid->setGridCell(row, Code);
    m_grid->editor()->setText(m_grid->cellText(row, Code));
    // On the last grid row the editor stays on its Code cell. Otherwise a Return is simulated so
    // the editor moves on as a typed Enter would.
    if (row >= m_grid->rows() - 1) {
        m_grid->setGridCell(m_grid->rows() - 1, Code);
        m_grid->placeEditor();
        return;
    }
    ui::GridEditorKeys(m_grid, m_grid->editor(), Qt::Key_Return, m_grid->editableColumnsText());
}

// F1 in a field: its list; a pick fills it.
void Frm_Bill::listField(QWidget* field)
{
    readEntry();
    // With hideFirst, column 0 is narrowed and column 1 becomes the default column.
    const auto pick = [this](const QString& sql, const QVariantList& params, const QString& caption,
                             bool hideFirst) {
        ui::LookupRequest request = Request(sql, params, caption, hideFirst ? 1 : 0);
        if (hideFirst)
            request.columnWidths.insert(0, 5);
        return ui::OpenLookupList(m_db, request, this) && !LookupSelection.IsEmpty();
    };
    if (field == m_bookingCode || field == m_regNo) {
        UnBilled();
    } else if (field == m_doctorCode) {
        // Column 1 of the doctor list fills the code, which is then looked up as if typed.
        if (!pick(QStringLiteral("SELECT * FROM BrowseDoctorlist"), {},
                  QStringLiteral("Doctor's List"), true))
            return;
        m_doctorCode->setText(LookupSelection(1));
        doctorCodeEntered();
    } else if (field == m_dated) {
        // Lists the visits of the shown day, or of today when the date is invalid. The range [day,
        // day+1) covers every time on that day.
        const QDate day = m_dated->date().isValid() ? m_dated->date() : m_bill.Today();
        if (pick(
                QStringLiteral("SELECT BookingID, Dated, BookingCode, Patient, Doctor FROM Booking "
                               "WHERE Dated >= ? AND Dated < ? ORDER BY Dated DESC, BookingCode"),
                {m_db.Bindable(day), m_db.Bindable(day.addDays(1))}, QString(), true))
            openVisit(LookupSelection(0).toLongLong());
    } else if (field == m_centre) {
        // The code is selected twice so the hidden first column still leaves it visible and picked
        // in column 1.
        if (pick(QStringLiteral("SELECT CentreCode, CentreCode FROM Centre"), {},
                 QStringLiteral("Centre List"), true)) {
            m_centre->setCurrentText(LookupSelection(1));
            focusGrid(1);
        }
    } else if (field == m_sample) {
        if (pick(QStringLiteral("SELECT SampleName FROM Sample"), {}, QStringLiteral("Sample List"),
                 false))
            m_sample->setText(LookupSelection(0));
    } else {
        // Any other field uses the generic lookup keyed by its object name.
        ui::RunLookup(m_db, this, field->objectName());
    }
}

void Frm_Bill::listTests(bool search)
{
    readEntry();
    // A blank centre falls back to "LAB", compared without regard to case.
    const QString centre =
        m_bill.entry().centreCode.isEmpty() ? QStringLiteral("LAB") : m_bill.entry().centreCode;
    ui::LookupRequest request;
    if (search) {
        // Search matches the typed code against test codes, upper-cased on both sides so case does
        // not matter.
        request.sql = QStringLiteral(
            "SELECT Test.TestID, Test.TestCode, Test.TestName, TestGroup.GroupName FROM Test "
            "LEFT JOIN TestGroup ON TestGroup.GroupID = Test.GroupID WHERE UPPER(Test.TestCode) "
            "LIKE ? ORDER BY TestGroup.GroupName");
        request.params = {LikePattern(m_grid->editor()->text().trimmed()).toUpper()};
        request.caption = QStringLiteral("Advanced Search");
    } else if (centre.compare(QLatin1String("LAB"), Qt::CaseInsensitive) == 0) {
        request.sql = QStringLiteral("SELECT Test.TestID, Test.TestCode, Test.TestName, "
                                     "TestGroup.GroupName FROM TestGroup RIGHT JOIN Test ON "
                                     "TestGroup.GroupID = Test.GroupID ORDER BY Test.TestCode");
    } else {
        // Other centres list only their own rated tests.
        request.sql = QStringLiteral("SELECT TestID, TestCode, TestName, Rate FROM CentreRate "
                                     "WHERE UPPER(CentreCode) = ? ORDER BY TestCode");
        request.params = {centre.toUpper()};
    }
    request.defaultColumn = 1;
    request.columnWidths.insert(0, 5);
    if (!ui::OpenLookupList(m_db, request, this) || LookupSelection.IsEmpty())
        return;
    // Column 1 holds the test code, so a pick takes the same path as a typed code.
    enterCode(LookupSelection(1));
}

// F3 in a filled field: the visits of a period whose field is like the text.
void Frm_Bill::filterVisits(QWidget* field)
{
    static const QStringList searchable{QStringLiteral("BookingCode"), QStringLiteral("RegNo"),
                                        QStringLiteral("Patient"),     QStringLiteral("DoctorCode"),
                                        QStringLiteral("Doctor"),      QStringLiteral("Sample"),
                                        QStringLiteral("CentreCode")};
    const QString column = field->objectName();
    // The object name goes into the SQL as the column name, so only names in this list are
    // accepted.
    if (!searchable.contains(column))
        return;
    const QString typed = ui::ControlText(field).trimmed();
    const QDate today = m_bill.Today();
    // The suggested period is the last 7 days through today; a cancel stops here.
    if (!ui::AskPeriod(this, today.addDays(-7), today))
        return;
    ui::LookupRequest request;
    // The CAST to text lets numeric columns such as BookingCode be matched with LIKE.
    request.sql = QStringLiteral("SELECT BookingID, Dated, BookingCode, Patient, Sex, Doctor FROM "
                                 "Booking WHERE UPPER(CAST(%1 AS VARCHAR(60))) LIKE ? AND Dated "
                                 ">= ? AND Dated < ?")
                      .arg(column);
    // The end bound is one day past the last day and exclusive. A period ending on day D matches
    // Dated < D+1, so the whole of day D is included.
    request.params = {LikePattern(typed).toUpper(), m_db.Bindable(DateRangeFrom),
                      m_db.Bindable(DateRangeTo.addDays(1))};
    request.caption = QStringLiteral("Filter from ") + DateRangeFromText() +
                      QStringLiteral(" to  ") + DateRangeToText();
    request.defaultColumn = 3;
    request.columnWidths.insert(0, 5);
    if (!ui::OpenLookupList(m_db, request, this) || LookupSelection.IsEmpty())
        return;
    openVisit(LookupSelection(0).toLongLong());
}

} // namespace zemlo::frontdesk
