/*
 * Runs the booking screen for one lab visit: header fields for patient, doctor, centre and sample,
 * plus a grid of tests with the spare row that shows the total, all saved through the BookingDesk
 * object m_booking. Data always travels the same way: readEntry copies the controls into
 * m_booking.entry(), a BookingDesk call applies the rules, and showEntry (with m_filling set) and
 * applyLocks put the result back on screen. Keys reach fieldKey and gridEditorKey through the
 * event filter installed on every field, and Enter on a number or code opens a stored visit
 * through openWith, which can restore what was typed. After a save, handOver offers the slip,
 * labels, receipt and result entry. The BookingHooks let the host replace printing and the other
 * screens.
 */
#include "Frm_Booking.h"

#include "BookingDesk.h"
#include "Centres.h"
#include "Controls.h"
#include "DateBox.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "FormValues.h"
#include "Frm_Address.h"
#include "Frm_Date.h"
#include "Frm_TestList.h"
#include "GridRoutines.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "ListFilling.h"
#include "LookupSelection.h"
#include "Period.h"
#include "PrintService.h"
#include "SqlText.h"
#include "TestPicker.h"
#include "TestPrice.h"
#include "TestRowsGrid.h"
#include "TextReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::frontdesk {

namespace {

using enum testgrid::Col;

// The grid's columns as caption|number pairs in display order, handed to MakeTestGrid together
// with the grid name "Grd_Booking".
const QString kColumns = QStringLiteral(
    "SNo|550,ID|0,Test Code|1200,Test Name|3500,Report Days|1400,Rate|1000,OutID|700");

// Asked by openWith when a stored visit opens over a new entry that already has a patient or
// tests; any answer but Ok brings the typed entry back.
const QString kReplaceQuestion =
    QStringLiteral("A stored visit was found. Replace the entry typed on screen with it?");

// Asked by offerSlip: Yes prints the slip, No shows it on screen, and any other answer (Cancel or
// Esc) does neither.
const QString kSlipQuestion = QStringLiteral("Yes   : Enter to Print  \r\nNo   : To view on "
                                             "Screen     \r\nCancel   : Esc to Cancel ");

// A zero shows as an empty box, and readEntry's toLongLong/toInt turns an empty box back into 0,
// so unset numbers survive a show-then-read cycle unchanged.
QString NumberText(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

// Zero money shows as an empty box; readEntry falls back to Money() when the text does not parse.
QString AmountText(Money n)
{
    return n.IsZero() ? QString() : RateText(n);
}

// Counts both the main Return key and the keypad Enter; callers strip Qt::KeypadModifier before
// testing modifiers, so a bare keypad Enter passes as a plain Enter.
bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Uses the C locale so the AM/PM marker does not depend on the system language; "hh" with "AP" is
// a 12-hour clock, so 14:05 shows as "02:05 PM".
QString TimeText(const QTime& t)
{
    return QLocale::c().toString(t, QStringLiteral("hh:mm AP"));
}

} // namespace

Frm_Booking::Frm_Booking(Database& db, Session& session, const PathValues& paths, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_Booking"), QStringLiteral("Booking Form"), parent),
      m_db(db), m_session(session), m_paths(paths), m_booking(db, session)
{
    SetRefusalNote(QString()); // the rules show their own messages
    m_booking.SetAuditKeyHome(paths.ProgramFolder);
    // Reads one named switch from the session settings; the lambda captures this and is used only
    // while the constructor runs.
    const auto on = [this](const char* key) {
        return m_session.Settings.On(QString::fromLatin1(key));
    };

    // The form is a four-column grid: captions in columns 0 and 2, controls in 1 and 3. Below it
    // come the test grid, the command buttons, the check boxes and the key legend.
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(5);
    outer->addLayout(form);
    // Adds a right-aligned caption in the given cell with its buddy set, and returns it so the
    // caller can hide it later, as is done with the CR No. caption.
    auto label = [&](const QString& caption, QWidget* buddy, int row, int col) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(l, row, col);
        return l;
    };

    // Row 0: date, time, CR No.
    m_dated = new ui::DateBox(this);
    // Object names matter here: InstallKeyFilters, focusField (via FindControl), RunLookup and
    // FilterList all find or tell fields apart by these names.
    m_dated->setObjectName(QStringLiteral("Dated"));
    m_times = ui::NamedLineEdit(this, QStringLiteral("Times"));
    // The visit time is display only, and the box is visible only with the "TIME ON BOOKING"
    // switch.
    m_times->setReadOnly(true);
    m_times->setMaximumWidth(90);
    m_crNo = ui::NamedLineEdit(this, QStringLiteral("CRNo"), 15);
    m_findCr = new QPushButton(QStringLiteral("Find &CR"), this);
    m_findCr->setObjectName(QStringLiteral("Cmd_FindCR"));
    // With autoDefault off, Enter in a field is not taken by this button and reaches the event
    // filter instead.
    m_findCr->setAutoDefault(false);
    ConnectGuarded(m_findCr, &QPushButton::clicked, this, &Frm_Booking::FindCr);
    label(QStringLiteral("Dated:"), m_dated, 0, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_dated);
    dateRow->addWidget(m_times);
    dateRow->addStretch(1);
    m_dated->setFixedWidth(130);
    form->addLayout(dateRow, 0, 1);
    // The caption is kept so it can be hidden together with the CR box when CR numbers are
    // automatic.
    QLabel* crLabel = label(QStringLiteral("CR No."), m_crNo, 0, 2);
    auto* crRow = new QHBoxLayout;
    crRow->addWidget(m_crNo);
    crRow->addWidget(m_findCr);
    form->addLayout(crRow, 0, 3);

    // Row 1: centre, Centre No, Lab Reg. No.
    m_centre = new QComboBox(this);
    m_centre->setObjectName(QStringLiteral("CentreCode"));
    // Editable with NoInsert: the operator may type a code that is not in the list, and readEntry
    // takes whatever currentText holds without adding it to the items.
    m_centre->setEditable(true);
    m_centre->setInsertPolicy(QComboBox::NoInsert);
    m_bookingCode = ui::NamedLineEdit(this, QStringLiteral("BookingCode"), 9);
    // Wide enough for a scanned sample id as well as a RegNo.
    m_regNo = ui::NamedLineEdit(this, QStringLiteral("RegNo"), 16);
    label(QStringLiteral("Centre / Department"), m_centre, 1, 0);
    m_centre->setMinimumWidth(220);
    auto* centreRow = new QHBoxLayout;
    centreRow->addWidget(m_centre);
    centreRow->addStretch(1);
    form->addLayout(centreRow, 1, 1);
    label(QStringLiteral("Centre No"), m_bookingCode, 1, 2);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(m_bookingCode);
    auto* regLabel = new QLabel(QStringLiteral("Lab Reg. No :"), this);
    regLabel->setBuddy(m_regNo);
    QFont strong = regLabel->font();
    strong.setBold(true);
    regLabel->setFont(strong);
    m_regNo->setFont(strong);
    numbers->addWidget(regLabel);
    numbers->addWidget(m_regNo);
    form->addLayout(numbers, 1, 3);

    // Row 2: record no, patient.
    m_careOf = ui::NamedLineEdit(this, QStringLiteral("Careof"), 50);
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
    // Only M and F are offered, but the box is editable, so other text can be typed and is stored
    // as it stands.
    m_sex->addItems({QStringLiteral("M"), QStringLiteral("F")});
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
    label(QStringLiteral("Record No"), m_careOf, 2, 2);
    form->addWidget(m_careOf, 2, 3);

    // Row 3: age, charges.
    m_ageYear = ui::NamedLineEdit(this, QStringLiteral("AgeYear"), 3);
    m_ageMonth = ui::NamedLineEdit(this, QStringLiteral("AgeMonth"), 2);
    m_ageDay = ui::NamedLineEdit(this, QStringLiteral("AgeDay"), 2);
    label(QStringLiteral("Age"), m_ageYear, 3, 0);
    auto* age = new QHBoxLayout;
    // Pairs each age box with its unit caption so the row reads "[ ] YY [ ] MM [ ] DD".
    for (auto [field, unit] :
         {std::pair{m_ageYear, "YY"}, std::pair{m_ageMonth, "MM"}, std::pair{m_ageDay, "DD"}}) {
        field->setMaximumWidth(48);
        age->addWidget(field);
        age->addWidget(new QLabel(QString::fromLatin1(unit), this));
    }
    age->addStretch(1);
    form->addLayout(age, 3, 1);
    m_collCharges = ui::NamedLineEdit(this, QStringLiteral("CollCharges"), 9);
    label(QStringLiteral("Charges"), m_collCharges, 3, 2);
    form->addWidget(m_collCharges, 3, 3);

    // Row 4: doctor.
    m_doctorCode = ui::NamedLineEdit(this, QStringLiteral("DoctorCode"), 20);
    m_doctorCode->setMaximumWidth(110);
    m_doctor = ui::NamedLineEdit(this, QStringLiteral("Doctor"), 60);
    // Not editable: only "Referred" or "Bill". The box is visible only when both "KORVEL SETTING"
    // and "DOCTOR REVERSE BILLING" are on.
    m_patientType = new QComboBox(this);
    m_patientType->setObjectName(QStringLiteral("PatientType"));
    m_patientType->addItems({QStringLiteral("Referred"), QStringLiteral("Bill")});
    label(QStringLiteral("Doctor Code / Name"), m_doctorCode, 4, 0);
    auto* doctor = new QHBoxLayout;
    doctor->addWidget(m_doctorCode);
    doctor->addWidget(m_doctor, 1);
    doctor->addWidget(m_patientType);
    form->addLayout(doctor, 4, 1);
    m_sample = ui::NamedLineEdit(this, QStringLiteral("Sample"), 60);
    label(QStringLiteral("Sample"), m_sample, 4, 2);
    form->addWidget(m_sample, 4, 3);

    // Row 5: sample taken from, diagnosis, remark.
    m_sampleBy = new QComboBox(this);
    m_sampleBy->setObjectName(QStringLiteral("SampleBy"));
    m_sampleBy->setEditable(true);
    m_sampleBy->setInsertPolicy(QComboBox::NoInsert);
    auto* addSampleBy = new QPushButton(QStringLiteral("+"), this);
    addSampleBy->setObjectName(QStringLiteral("Cmd_AddSampleBy"));
    addSampleBy->setAutoDefault(false);
    addSampleBy->setMaximumWidth(28);
    ConnectGuarded(addSampleBy, &QPushButton::clicked, this, &Frm_Booking::addSampleBy);
    label(QStringLiteral("Sample Taken From"), m_sampleBy, 5, 0);
    auto* sampleBy = new QHBoxLayout;
    sampleBy->addWidget(m_sampleBy, 1);
    sampleBy->addWidget(addSampleBy);
    form->addLayout(sampleBy, 5, 1);
    m_diagnose = ui::NamedLineEdit(this, QStringLiteral("Diagnose"), 100);
    label(QStringLiteral("Pre Diagnose"), m_diagnose, 5, 2);
    form->addWidget(m_diagnose, 5, 3);
    m_remark = ui::NamedLineEdit(this, QStringLiteral("Remark"), 255);
    m_remark->setPlaceholderText(QStringLiteral("Remark"));
    // The remark has no caption of its own and spans columns 1 to 3 of row 6, shown by its
    // placeholder text.
    form->addWidget(m_remark, 6, 1, 1, 3);
    form->setColumnStretch(1, 3);
    form->setColumnStretch(3, 2);

    // Must run before m_grid is used below, by ConnectRowButtons, the move-all toggle, the tab
    // order and the apostrophe block.
    buildGrid();
    outer->addWidget(m_grid, 1);

    // Commands and boxes.
    auto* buttons = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("&Print"), this);
    m_print->setObjectName(QStringLiteral("Cmd_Print"));
    ConnectGuarded(m_print, &QPushButton::clicked, this, &Frm_Booking::PrintSlip);
    auto* labels = new QPushButton(QStringLiteral("La&bels"), this);
    labels->setObjectName(QStringLiteral("Cmd_Labels"));
    ConnectGuarded(labels, &QPushButton::clicked, this, &Frm_Booking::PrintLabels);
    m_search = new QPushButton(QStringLiteral("Searc&h"), this);
    m_search->setObjectName(QStringLiteral("Cmd_Search"));
    ConnectGuarded(m_search, &QPushButton::clicked, this, &Frm_Booking::Search);
    m_insertRow = new QPushButton(QStringLiteral("&Insert Row"), this);
    m_insertRow->setObjectName(QStringLiteral("Cmd_InsertRow"));
    m_deleteRow = new QPushButton(QStringLiteral("D&elete Row"), this);
    m_deleteRow->setObjectName(QStringLiteral("Cmd_DeleteRow"));
    ConnectRowButtons(m_grid, m_insertRow, m_deleteRow);
    auto* address = new QPushButton(QStringLiteral("Patient Add (&F12)"), this);
    address->setObjectName(QStringLiteral("Cmd_Address"));
    ConnectGuarded(address, &QPushButton::clicked, this, &Frm_Booking::EditAddress);
    auto* outsource = new QPushButton(QStringLiteral("&Outsource"), this);
    outsource->setObjectName(QStringLiteral("Cmd_Outsource"));
    // Hidden, but Outsource stays reachable through F6 in the fields and in the grid editor.
    outsource->hide();
    ConnectGuarded(outsource, &QPushButton::clicked, this, &Frm_Booking::Outsource);
    auto* reminder = new QPushButton(QStringLiteral("Re&minder"), this);
    reminder->setObjectName(QStringLiteral("Cmd_Reminder"));
    reminder->hide();
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(m_print);
    buttons->addWidget(labels);
    buttons->addWidget(MakeCommandButton(Command::Delete));
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(m_search);
    buttons->addWidget(m_insertRow);
    buttons->addWidget(m_deleteRow);
    buttons->addWidget(address);
    buttons->addWidget(outsource);
    buttons->addWidget(reminder);
    buttons->addWidget(MakeCommandButton(Command::Exit));
    // Covers every push button child, including the command buttons and the "+" button, so no
    // button becomes the default and Enter is never swallowed by a click.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    outer->addLayout(buttons);

    auto* boxes = new QHBoxLayout;
    m_withReceipt = new QCheckBox(QStringLiteral("Booking +Re&ceipt"), this);
    m_withReceipt->setObjectName(QStringLiteral("Chk_Receipt"));
    m_withResult = new QCheckBox(QStringLiteral("&Booking +Result"), this);
    m_withResult->setObjectName(QStringLiteral("Chk_Result"));
    m_reportPartly = new QCheckBox(QStringLiteral("Sho&w Report Partly"), this);
    m_reportPartly->setObjectName(QStringLiteral("Chk_ReportPartly"));
    m_moveAll = new QCheckBox(QStringLiteral("&Move all columns"), this);
    m_moveAll->setObjectName(QStringLiteral("Chk_MoveAll"));
    for (QCheckBox* c : {m_withReceipt, m_withResult, m_reportPartly, m_moveAll})
        boxes->addWidget(c);
    boxes->addStretch(1);
    m_lastSaved = new QLabel(this);
    m_lastSaved->setObjectName(QStringLiteral("Lbl_LastSaved"));
    boxes->addWidget(m_lastSaved);
    outer->addLayout(boxes);
    // Each box starts from its stored switch. "Show Report Partly" is enabled only when that
    // switch is already on, so this screen can turn it off but not back on.
    m_withReceipt->setChecked(on("MAINTAINRECEIPT"));
    m_withResult->setChecked(on("BOOKING+TESTRESULT"));
    m_reportPartly->setChecked(on("SHOW REPORT PARTLY"));
    m_reportPartly->setEnabled(on("SHOW REPORT PARTLY"));
    // Stores the switch on each click; storeSwitch flips the box back if the store fails. The
    // HideReceipt hook runs only when the box ends up checked.
    ConnectGuarded(m_withReceipt, &QCheckBox::clicked, this, [this] {
        storeSwitch(m_withReceipt, QStringLiteral("MAINTAINRECEIPT"));
        if (m_withReceipt->isChecked() && m_hooks.HideReceipt)
            m_hooks.HideReceipt();
    });
    ConnectGuarded(m_withResult, &QCheckBox::clicked, this,
                   [this] { storeSwitch(m_withResult, QStringLiteral("BOOKING+TESTRESULT")); });
    ConnectGuarded(m_reportPartly, &QCheckBox::clicked, this,
                   [this] { storeSwitch(m_reportPartly, QStringLiteral("SHOW REPORT PARTLY")); });
    // With all columns movable, the editor may also stop on report days and rate; otherwise it
    // stops only on the test code.
    connect(m_moveAll, &QCheckBox::toggled, this, [this](bool all) {
        m_grid->setEditableColumns(all ? QList<int>{Code, Days, Rate} : QList<int>{Code});
    });

    // The key legend.
    auto* legend = new QLabel(QStringLiteral("F1 :- Help     F2 :- Test Result Entry     F3 :- "
                                             "Find/Search     F4 :- Add  New Doctor     F5 :- "
                                             "Receipt      F6 :- OutSourcing"),
                              this);
    // The legend is plain text; the keys themselves are handled by fieldKey and gridEditorKey.
    legend->setObjectName(QStringLiteral("Lbl_Keys"));
    legend->setFrameShape(QFrame::StyledPanel);
    legend->setStyleSheet(QStringLiteral("QLabel { color: #1F3A68; padding: 3px; }"));
    outer->addWidget(legend);

    // Settings that change the screen.
    const bool autoCr = on("USE AUTO CR NO");
    // With automatic CR numbers the CR caption, box and "Find CR" button are all hidden.
    crLabel->setVisible(!autoCr);
    m_crNo->setVisible(!autoCr);
    m_findCr->setVisible(!autoCr);
    m_times->setVisible(on("TIME ON BOOKING"));
    m_patientType->setVisible(on("KORVEL SETTING") && on("DOCTOR REVERSE BILLING"));

    // This list is the tab order, the set of widgets fieldKey serves and the set applyLocks locks;
    // a field left out of it gets none of the three.
    m_fields = {m_dated,    m_crNo,     m_centre,      m_bookingCode, m_regNo,
                m_careOf,   m_prefix,   m_patient,     m_sex,         m_ageYear,
                m_ageMonth, m_ageDay,   m_doctorCode,  m_doctor,      m_patientType,
                m_sample,   m_sampleBy, m_collCharges, m_diagnose,    m_remark};
    // Every field's keys and focus changes pass through eventFilter before the widget sees them.
    for (QWidget* f : m_fields)
        f->installEventFilter(this);
    for (qsizetype i = 1; i < m_fields.size(); ++i)
        setTabOrder(m_fields[i - 1], m_fields[i]);
    // The tab chain ends in the test grid after the remark.
    setTabOrder(m_fields.last(), m_grid);
    // The names here must match the setObjectName values above exactly, for example "CRNo", or the
    // numeric-only filter does not attach.
    ui::InstallKeyFilters(this, QStringLiteral("BookingCode/NUMWITHOUTDOT,RegNo/NUMWITHOUTDOT,"
                                               "AgeYear/NUMWITHOUTDOT,AgeMonth/NUMWITHOUTDOT,"
                                               "AgeDay/NUMWITHOUTDOT,CollCharges/NUMWITHOUTDOT,"
                                               "CRNo/NUMWITHOUTDOT"));
    // The grid's cell editor is included, so test codes typed there cannot contain an apostrophe
    // either.
    ui::InstallApostropheBlock({m_careOf, m_patient, m_doctorCode, m_doctor, m_sample, m_diagnose,
                                m_remark, m_grid->editor()});
    ui::InstallAutoCapitalize({m_doctor, m_sample, m_diagnose, m_remark});
    // Upper-cases each user edit and puts the cursor back where it was; textEdited is not emitted
    // by setText, so showEntry's writes do not trigger it.
    const auto capitals = [](QLineEdit* field) {
        connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
            const int at = field->cursorPosition();
            field->setText(text.toUpper());
            field->setCursorPosition(at);
        });
    };
    capitals(m_careOf);
    capitals(m_doctorCode);
    // Patient names are upper-cased as typed only with "PATIENT NAME UCASE"; otherwise they get
    // InstallAutoCapitalize like the other text fields.
    if (on("PATIENT NAME UCASE"))
        capitals(m_patient);
    else
        ui::InstallAutoCapitalize({m_patient});
    // Runs only when the user picks an item; prefixChosen also returns early while m_filling is
    // set.
    ConnectGuarded(m_prefix, &QComboBox::activated, this, [this] { prefixChosen(); });

    // A DbError from any fill stops the fills after it, so a failing centre query also leaves the
    // prefix and sample-by lists empty.
    try {
        ui::FillComboFromQuery(
            m_db, m_centre,
            QStringLiteral("SELECT DISTINCT CentreCode FROM Centre ORDER BY CentreCode"));
        // Which list fills "Sample Taken From" depends on "CENTRE LINKED SAMPLEBY": centre codes
        // when it is on, the 'SampleBy' combo items when it is off; listField picks between the
        // same two queries.
        ui::FillComboFromQuery(m_db, m_prefix, QStringLiteral("SELECT prefix FROM prefix"));
        ui::FillComboFromQuery(m_db, m_sampleBy,
                               on("CENTRE LINKED SAMPLEBY")
                                   ? QStringLiteral("SELECT DISTINCT CentreCode FROM Centre")
                                   : QStringLiteral("SELECT ComboItem FROM ComboList WHERE "
                                                    "ComboGp = 'SampleBy'"));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // The entry starts on today's date as given by the booking's clock.
    m_booking.entry().dated = m_booking.Now().date();
    Refresh();
    setMinimumSize(1000, 660);
}

// Whenever a row is inserted or removed, the rows are read back, revalidated and redrawn from the
// entry, so the grid always shows what m_booking holds.
void Frm_Booking::buildGrid()
{
    m_grid = MakeTestGrid(this, QStringLiteral("Grd_Booking"), kColumns, 220);
    const auto changed = [this] {
        readGrid();
        m_booking.ValidateGrid();
        showGrid();
    };
    ConnectGuarded(m_grid, &ui::EditableGrid::rowInserted, this, changed);
    ConnectGuarded(m_grid, &ui::EditableGrid::rowRemoved, this, changed);
    // A rate or report days typed by hand (with "&Move all columns").
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this,
                   [this](int, int col, const QString&) {
                       // Only hand-typed days or rates revalidate here; a typed code goes through
                       // Enter and enterCode instead.
                       if (col == Days || col == Rate) {
                           readGrid();
                           m_booking.ValidateGrid();
                           showGrid();
                       }
                   });
}

// --- Entry to and from the controls ---

void Frm_Booking::showEntry()
{
    // m_filling is checked by prefixChosen and by the doctor-code focus-out test in eventFilter,
    // so values written here are not handled as operator input.
    m_filling = true;
    const BookingEntry& e = m_booking.entry();
    m_dated->setDate(e.dated);
    m_times->setText(TimeText(e.times));
    m_crNo->setText(NumberText(e.crNo));
    m_centre->setCurrentText(e.centreCode);
    ui::SelectComboText(m_centre, e.centreCode);
    m_bookingCode->setText(NumberText(e.bookingCode));
    m_regNo->setText(NumberText(e.regNo));
    m_careOf->setText(e.careOf);
    m_prefix->setCurrentText(e.prefix);
    m_patient->setText(e.patient);
    m_sex->setCurrentText(e.sex);
    m_ageYear->setText(NumberText(e.ageYear));
    m_ageMonth->setText(NumberText(e.ageMonth));
    m_ageDay->setText(NumberText(e.ageDay));
    m_doctorCode->setText(e.doctorCode);
    m_doctor->setText(e.doctor);
    // A visit with no patient type shows as "Referred", the combo's first item.
    m_patientType->setCurrentText(e.patientType.isEmpty() ? QStringLiteral("Referred")
                                                          : e.patientType);
    m_sample->setText(e.sample);
    m_sampleBy->setCurrentText(e.sampleBy);
    m_collCharges->setText(AmountText(e.collCharges));
    m_diagnose->setText(e.diagnose);
    m_remark->setText(e.remark);
    showGrid();
    m_filling = false;
}

void Frm_Booking::readEntry()
{
    BookingEntry& e = m_booking.entry();
    e.dated = m_dated->date();
    // Non-numeric or empty text yields 0, matching how NumberText shows zero.
    e.crNo = m_crNo->text().trimmed().toLongLong();
    e.centreCode = m_centre->currentText().trimmed();
    e.bookingCode = m_bookingCode->text().trimmed().toLongLong();
    e.regNo = m_regNo->text().trimmed().toLongLong();
    e.careOf = m_careOf->text().trimmed();
    e.prefix = m_prefix->currentText().trimmed();
    e.patient = m_patient->text().trimmed();
    e.sex = m_sex->currentText().trimmed();
    e.ageYear = m_ageYear->text().trimmed().toInt();
    e.ageMonth = m_ageMonth->text().trimmed().toInt();
    e.ageDay = m_ageDay->text().trimmed().toInt();
    // A code typed but not yet looked up names no doctor yet.
    if (e.doctorCode != m_doctorCode->text().trimmed()) {
        e.doctorCode = m_doctorCode->text().trimmed();
        e.doctorId = 0;
    }
    e.doctor = m_doctor->text().trimmed();
    // When the patient-type box is hidden the stored value is kept, so an opened visit saved as
    // "Bill" stays "Bill" even though the box cannot be seen.
    e.patientType = m_patientType->isVisibleTo(this) ? m_patientType->currentText() : e.patientType;
    e.sample = m_sample->text().trimmed();
    e.sampleBy = m_sampleBy->currentText().trimmed();
    // Charges that do not parse are stored as Money() rather than refusing the entry.
    e.collCharges = Money::Parse(m_collCharges->text()).value_or(Money());
    e.diagnose = m_diagnose->text().trimmed();
    e.remark = m_remark->text().trimmed();
    readGrid();
}

void Frm_Booking::showGrid()
{
    // The total goes into the spare row only when there is at least one test row; with no rows
    // that row stays blank.
    const std::vector<BookingRow>& rows = m_booking.entry().rows;
    ShowTestRows(m_grid, rows, rows.empty() ? QString() : TotalOf(rows).text);
}

void Frm_Booking::readGrid()
{
    // Replaces the entry's rows wholesale with what the grid shows, so any row edits not yet read
    // are lost to the next showGrid if this is skipped.
    m_booking.entry().rows = ReadTestRows(m_grid);
}

// Fields locked and commands disabled while the opened visit has a printed
// test and the user is not "Admin"; Refresh lifts it.
void Frm_Booking::applyLocks()
{
    // Only Edit mode can lock, and only when the opened visit's locks report a printed test.
    const bool locked = m_booking.mode() == BookingMode::Edit && m_booking.locks().printed;
    // Only line edits and combo boxes are locked; the date box is neither, so it stays editable.
    for (QWidget* f : m_fields) {
        if (auto* line = qobject_cast<QLineEdit*>(f))
            line->setReadOnly(locked);
        else if (auto* combo = qobject_cast<QComboBox*>(f))
            combo->setEnabled(!locked);
    }
    // With the editor read-only, gridEditorKey consumes Enter, so no code can be entered or
    // changed in the grid.
    m_grid->editor()->setReadOnly(locked);
    for (QPushButton* b :
         {CommandButton(Command::Save), CommandButton(Command::Delete), m_insertRow, m_deleteRow})
        b->setEnabled(!locked);
    // m_times is not in m_fields; it stays read-only whatever the lock state.
    m_times->setReadOnly(true);
}

// Swapping the clock also moves the shown date to the new clock's today.
void Frm_Booking::SetClock(std::function<QDateTime()> now)
{
    m_booking.SetClock(std::move(now));
    m_dated->setDate(m_booking.Now().date());
}

void Frm_Booking::RefreshScreen()
{
    // Reading before Refresh also drops any pending Find CR mode below and re-enables the CR box
    // and its button.
    readEntry(); // the date the operator last used
    m_booking.Refresh();
    m_findingCr = false;
    m_crNo->setEnabled(true);
    m_findCr->setEnabled(true);
    showEntry();
    applyLocks();
    // Row 0 is the heading, so row 1 is the first test row.
    m_grid->setGridCell(1, Code);
    m_centre->setFocus();
}

// Field names come from a save problem or a caller. "Grd_Booking" and "Mob" are matched
// case-insensitively; any other name is looked up by object name, and an unknown name leaves focus
// where it is.
void Frm_Booking::focusField(const QString& field)
{
    if (field.compare(QLatin1String("Grd_Booking"), Qt::CaseInsensitive) == 0) {
        // The last row is the spare row; std::max keeps the target at row 1 at least. With a
        // heading, two tests and the spare row, rows() is 4 and focus goes to row 3.
        focusGrid(std::max(1, m_grid->rows() - 1));
        return;
    }
    if (field.compare(QLatin1String("Mob"), Qt::CaseInsensitive) == 0) {
        // The mobile number lives in the address dialog, so a problem on "Mob" opens it.
        EditAddress();
        return;
    }
    if (QWidget* control = ui::FindControl(this, field)) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(control))
            line->selectAll();
    }
}

void Frm_Booking::focusGrid(int row)
{
    FocusTestRow(m_grid, row);
}

// --- Save and delete ---

bool Frm_Booking::SaveRecord()
{
    // The controls are read first, so Save checks exactly what is on screen.
    readEntry();
    const SaveResult r = m_booking.Save();
    if (!r.saved) {
        // The rules showed why; the entry stays as typed.
        if (r.problem)
            focusField(r.problem->field);
        return false;
    }
    // lastSaved supplies the numbers shown in the status label and the visit id used for the slip,
    // the labels and the receipt.
    const SavedVisit saved = m_booking.lastSaved();
    showLastSaved(saved);
    handOver(saved);
    return true;
}

void Frm_Booking::showLastSaved(const SavedVisit& saved)
{
    // Shows the saved visit's Lab Reg. No, Centre No and amount in the label beside the check
    // boxes, which stays until the next save.
    m_lastSaved->setText(QStringLiteral("Saved: Lab Reg. No %1   Centre No %2   Rs. %3")
                             .arg(saved.regNo)
                             .arg(saved.bookingCode)
                             .arg(saved.amount));
}

// After a save: the slip, the receipt, result entry; then a new visit.
void Frm_Booking::handOver(const SavedVisit& saved)
{
    if (m_session.Settings.On(QStringLiteral("BOOKING SLIP PRINT")))
        offerSlip(saved.bookingId);
    if (m_labelPrinter.afterSave)
        printLabels(saved.bookingId);
    if (m_session.Settings.On(QStringLiteral("MAINTAINRECEIPT")) && m_hooks.MakeReceipt)
        m_hooks.MakeReceipt(saved);
    m_booking.ProposeNumbers();
    SetAddMode();
    showEntry();
    applyLocks();
    m_grid->setGridCell(1, Code);
    m_centre->setFocus();
    if (m_session.Settings.On(QStringLiteral("BOOKING+TESTRESULT")) && m_hooks.ShowTestResultForm)
        m_hooks.ShowTestResultForm(saved);
}

bool Frm_Booking::DeleteRecord()
{
    // On a failed delete nothing is redrawn, and the entry stays as typed.
    readEntry();
    const SaveResult r = m_booking.Delete();
    if (r.saved) {
        syncMode();
        showEntry();
        applyLocks();
    }
    return r.saved;
}

// --- Opening a stored visit ---

bool Frm_Booking::hasTypedEntry() const
{
    // Only a new entry (Add mode) with a patient name or at least one test counts; an opened
    // stored visit is never protected this way.
    const BookingEntry& e = m_booking.entry();
    return m_booking.mode() == BookingMode::Add && (!e.patient.isEmpty() || !e.rows.empty());
}

// Opens a visit. A new entry the operator typed comes back when the visit
// is not taken: declined when asked to replace it, or refused for its
// receipt.
void Frm_Booking::openWith(const std::function<OpenOutcome()>& open, bool askFirst)
{
    readEntry();
    const bool typed = hasTypedEntry();
    // The snapshot must be taken before open(), since a successful open replaces the entry.
    const BookingEntry before = m_booking.entry();
    OpenOutcome outcome = open();
    // A visit refused for its receipt never replaces a typed entry, and no question is asked.
    bool keepTyped = typed && outcome == OpenOutcome::ReceiptLocked;
    if (outcome == OpenOutcome::Opened && typed && askFirst &&
        CurrentPrompter().show({kReplaceQuestion, QStringLiteral("Change/Modify Entry"),
                                MessageIcon::Question, MessageButtons::OkCancel, Answer::Cancel}) !=
            Answer::Ok) {
        // The opened visit is dropped by Refresh before the snapshot is put back, so the mode
        // follows the Refresh rather than the declined visit.
        m_booking.Refresh();
        keepTyped = true;
    }
    if (keepTyped)
        m_booking.entry() = before;
    syncMode();
    showEntry();
    applyLocks();
    m_grid->setGridCell(1, Code);
    // Focus moves to the doctor code only when a visit really opened and was kept.
    if (m_booking.mode() == BookingMode::Edit && outcome == OpenOutcome::Opened && !keepTyped)
        m_doctorCode->setFocus();
}

void Frm_Booking::syncMode()
{
    if (m_booking.mode() == BookingMode::Edit)
        SetEditMode(m_booking.loadedId());
    else
        SetAddMode();
}

void Frm_Booking::GetBooking(qint64 bookingId)
{
    // Opens by booking id without asking, even over a typed entry.
    openWith([&] { return m_booking.GetBooking(bookingId); }, false);
}

void Frm_Booking::Search()
{
    readEntry();
    // The day's list includes the record-number column only with "CAREOF ACTIVE".
    const BrowseQuery list = m_booking.DayList(m_session.Settings.On(QStringLiteral("CAREOF "
                                                                                    "ACTIVE")));
    ui::LookupRequest request;
    request.sql = list.sql;
    request.params = list.params;
    request.caption = list.caption;
    request.defaultColumn = 4;
    // Column 0 holds the visit id read back by LookupSelection(0); it gets width 5 and column 4 is
    // where the list starts.
    request.columnWidths.insert(0, 5);
    if (!ui::OpenLookupList(m_db, request, this) || LookupSelection.IsEmpty())
        return;
    const qint64 id = LookupSelection(0).toLongLong();
    openWith([this, id] { return m_booking.OpenById(id); }, true);
}

void Frm_Booking::filterVisits(QWidget* field)
{
    readEntry();
    // F3 sends the field's own text as the filter; fieldKey calls this only for a non-empty field
    // other than the date.
    const QString typed = ui::ControlText(field).trimmed();
    const QDate today = m_booking.Now().date();
    // The period offered runs from seven days ago to today; a cancelled period ends the search.
    if (!ui::AskPeriod(this, today.addDays(-7), today))
        return;
    const std::optional<BrowseQuery> list =
        m_booking.FilterList(field->objectName(), typed, DateRangeFrom, DateRangeTo);
    if (!list)
        return;
    ui::LookupRequest request;
    request.sql = list->sql;
    request.params = list->params;
    request.caption = list->caption;
    request.defaultColumn = 3;
    request.columnWidths.insert(0, 5);
    if (!ui::OpenLookupList(m_db, request, this) || LookupSelection.IsEmpty())
        return;
    const qint64 id = LookupSelection(0).toLongLong();
    openWith([this, id] { return m_booking.OpenById(id); }, true);
}

void Frm_Booking::FindCr()
{
    // The next plain Enter in CR No shows that patient's history and loads a returning patient,
    // then this mode ends.
    m_findingCr = true;
    m_crNo->setEnabled(true);
    m_crNo->setReadOnly(false);
    m_crNo->setFocus();
    m_crNo->selectAll();
}

// --- Keys ---

bool Frm_Booking::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The grid editor's keys go to gridEditorKey first; whatever it does not consume falls to
        // the base screen.
        if (watched == m_grid->editor())
            return gridEditorKey(key) || MaintenanceScreen::eventFilter(watched, event);
        // The insert button's enabled state stands for "not locked", so row keys are refused on a
        // locked visit.
        if (watched == m_grid && TestRowKeys(m_grid, key, m_insertRow->isEnabled(), false))
            return true;
        if (auto* field = qobject_cast<QWidget*>(watched); field && m_fields.contains(field))
            if (fieldKey(field, key->key(), key))
                return true;
    }
    // Leaving the doctor-code box with a changed code looks the doctor up without moving focus;
    // this is skipped while filling or while the box is locked.
    if (watched == m_doctorCode && event->type() == QEvent::FocusOut && !m_filling &&
        !m_doctorCode->isReadOnly() &&
        m_doctorCode->text().trimmed() != m_booking.entry().doctorCode)
        doctorCodeEntered(false);
    // A double-click in the cell editor opens the test picker instead of the editor's own
    // handling.
    if (watched == m_grid->editor() && event->type() == QEvent::MouseButtonDblClick) {
        pickTests();
        return true;
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

bool Frm_Booking::fieldKey(QWidget* field, int key, QKeyEvent* event)
{
    // Keypad Enter carries KeypadModifier; masking it lets it pass the "no modifiers" test below.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_F1:
        listField(field);
        return true;
    // F2 opens result entry with an empty SavedVisit, not the visit on screen.
    case Qt::Key_F2:
        if (m_hooks.ShowTestResultForm)
            m_hooks.ShowTestResultForm(SavedVisit());
        return true;
    case Qt::Key_F3:
        if (!ui::ControlText(field).trimmed().isEmpty() && field != m_dated)
            filterVisits(field);
        return true;
    case Qt::Key_F4:
        // Shift+F4 and Shift+F6 return false, leaving those keys to the base screen.
        if (mods & Qt::ShiftModifier)
            return false;
        if (m_hooks.NewDoctor)
            m_hooks.NewDoctor(m_doctorCode->text().trimmed(), m_doctor->text().trimmed());
        return true;
    case Qt::Key_F5:
        if (m_hooks.Receipt)
            m_hooks.Receipt();
        return true;
    case Qt::Key_F6:
        if (mods & Qt::ShiftModifier)
            return false;
        Outsource();
        return true;
    case Qt::Key_F12:
        EditAddress();
        return true;
    // Space in an empty doctor-name box opens the doctor list only with "SHOW AUTO HELP LIST";
    // otherwise the space is typed.
    case Qt::Key_Space:
        if (field == m_doctor && m_doctor->text().isEmpty() &&
            m_session.Settings.On(QStringLiteral("SHOW AUTO HELP LIST"))) {
            listField(m_doctorCode);
            return true;
        }
        return false;
    default:
        break;
    }
    // Everything below handles only a plain Enter.
    if (!IsEnter(key) || mods != Qt::NoModifier)
        return false;

    // Returns true so the Enter is consumed once focus has moved.
    const auto go = [](QWidget* to) {
        to->setFocus(Qt::TabFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(to))
            line->selectAll();
        return true;
    };
    // Enter runs against the tab order here: on Sex it goes back to the patient name, and on the
    // patient name it jumps to the age, past Sex.
    if (field == m_sex)
        return go(m_patient);
    if (field == m_patient)
        return go(m_ageYear);
    // Enter in any of the three age boxes jumps to the doctor code.
    if (field == m_ageYear || field == m_ageMonth || field == m_ageDay)
        return go(m_doctorCode);
    if (field == m_doctorCode) {
        doctorCodeEntered(true);
        return true;
    }
    if (field == m_doctor) {
        // Clearing the doctor name also forgets the code and id, and then Enter moves on as usual.
        if (m_doctor->text().trimmed().isEmpty()) {
            m_doctorCode->clear();
            m_booking.entry().doctorCode.clear();
            m_booking.entry().doctorId = 0;
        }
        return false;
    }
    if (field == m_patientType)
        return go(m_sample);
    if (field == m_sampleBy) {
        sampleByEntered();
        return true;
    }
    if (field == m_diagnose) {
        focusGrid(1);
        return true;
    }
    // No return here: after the sex is set from the prefix, Enter falls through and ends by moving
    // on.
    if (field == m_prefix)
        prefixChosen();
    // Date or centre: an empty centre becomes the lab centre and the numbers are proposed anew for
    // that date and centre. Enter on the centre then goes to the first test row, while Enter on
    // the date moves on.
    if (field == m_dated || field == m_centre) {
        readEntry();
        if (m_booking.entry().centreCode.isEmpty())
            m_booking.entry().centreCode = kLabCentre;
        m_booking.ProposeNumbers();
        showEntry();
        if (field == m_centre) {
            focusGrid(1);
            return true;
        }
        return false;
    }
    if (field == m_crNo && m_findingCr) {
        readEntry();
        m_findingCr = false;
        // A CR number of 0 shows no history, but FindReturningPatient is still asked.
        const qint64 crNo = m_booking.entry().crNo;
        if (crNo != 0) {
            const BrowseQuery history = PatientHistoryList(crNo);
            ui::LookupRequest request;
            request.sql = history.sql;
            request.params = history.params;
            request.caption = history.caption;
            request.columnWidths.insert(0, 5);
            // The history list is for looking only; its selection is not used.
            ui::OpenLookupList(m_db, request, this);
        }
        if (m_booking.FindReturningPatient(crNo))
            showEntry();
        return false;
    }
    // A scanner is a keyboard: a tube's sample id in the RegNo box opens
    // its visit (Enter ends the scan).
    if (field == m_regNo && LooksLikeSampleNo(m_regNo->text())) {
        const QString id = m_regNo->text().trimmed();
        openWith([this, id] { return m_booking.OpenBySampleNo(id); }, false);
        // Enter is consumed only when a visit actually opened; otherwise the screen moves on with
        // the number left typed.
        return m_booking.mode() == BookingMode::Edit;
    }
    if (field == m_regNo && !m_regNo->text().trimmed().isEmpty()) {
        const qint64 n = m_regNo->text().trimmed().toLongLong();
        openWith([this, n] { return m_booking.OpenByRegNo(n); }, false);
        return m_booking.mode() == BookingMode::Edit;
    }
    if (field == m_bookingCode && !m_bookingCode->text().trimmed().isEmpty()) {
        const qint64 n = m_bookingCode->text().trimmed().toLongLong();
        // Only the Centre No path asks before replacing a typed entry; Reg No, sample id and
        // record number open without asking.
        openWith([this, n] { return m_booking.OpenByCentreNo(n); }, true);
        return m_booking.mode() == BookingMode::Edit;
    }
    if (field == m_careOf && !m_careOf->text().trimmed().isEmpty()) {
        const QString value = m_careOf->text().trimmed();
        openWith([this, value] { return m_booking.OpenByRecordNo(value); }, false);
        return m_booking.mode() == BookingMode::Edit;
    }
    return false; // the screen moves on
}

void Frm_Booking::doctorCodeEntered(bool moveOn)
{
    // An empty code forgets the doctor; an unknown code is kept as typed, with id 0 and a blank
    // name.
    const QString code = m_doctorCode->text().trimmed();
    BookingEntry& e = m_booking.entry();
    if (code.isEmpty()) {
        e.doctorCode.clear();
        e.doctorId = 0;
        if (moveOn)
            m_doctor->setFocus();
        return;
    }
    try {
        // The entry changes only after FindDoctor returns, so on a DbError it keeps its previous
        // doctor and focus still moves on.
        const std::optional<DoctorPick> d = FindDoctor(m_db, code);
        e.doctorCode = d ? d->doctorCode : code;
        e.doctorId = d ? d->doctorId : 0;
        m_doctorCode->setText(e.doctorCode);
        m_doctor->setText(d ? d->doctor : QString());
        // With "DOCTOR REVERSE BILLING", the found doctor's patient type is copied into both the
        // entry and the combo.
        if (d && m_session.Settings.On(QStringLiteral("DOCTOR REVERSE BILLING"))) {
            e.patientType = d->patientType;
            m_patientType->setCurrentText(d->patientType);
        }
    } catch (const DbError& err) {
        ShowError(err.description());
    }
    if (moveOn) {
        m_sample->setFocus();
        m_sample->selectAll();
    }
}

void Frm_Booking::sampleByEntered()
{
    QString value = m_sampleBy->currentText().trimmed();
    // An apostrophe becomes a backquote, matching the apostrophe block on the other text fields.
    value.replace(QLatin1Char('\''), QLatin1Char('`'));
    m_sampleBy->setCurrentText(value);
    if (m_session.Settings.On(QStringLiteral("CENTRE LINKED SAMPLEBY"))) {
        // With the linked switch, an empty sample-by means the lab centre.
        if (value.isEmpty())
            value = kLabCentre;
        try {
            const std::optional<CentreEntry> centre = Centres::Load(m_db, value);
            // An unknown centre clears the box and leaves focus on it, with the entry unchanged.
            if (!centre) {
                m_sampleBy->setCurrentText(QString());
                return;
            }
            readEntry();
            // Both values are stored in upper case, and showEntry then shows the upper-case
            // sample-by.
            m_booking.entry().sampleBy = value.toUpper();
            m_booking.entry().centreCode = centre->loadedCode.toUpper();
            m_booking.ProposeNumbers();
            showEntry();
        } catch (const DbError& e) {
            ShowError(e.description());
            return;
        }
    }
    // The lab centre goes on to the diagnosis; any other sample source goes straight to the tests.
    if (IsLabCentre(value))
        m_diagnose->setFocus();
    else
        focusGrid(1);
}

void Frm_Booking::prefixChosen()
{
    if (m_filling)
        return;
    try {
        m_sex->setCurrentText(SexOfPrefix(m_db, m_prefix->currentText()));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

// F1: the list of the field; a pick fills it.
void Frm_Booking::listField(QWidget* field)
{
    readEntry();
    // With hideFirst, column 0 is narrowed to width 5 and the list starts on column 1. The lambda
    // is true only when something was picked.
    const auto pick = [this](const QString& sql, const QVariantList& params, const QString& caption,
                             bool hideFirst) {
        ui::LookupRequest request;
        request.sql = sql;
        request.params = params;
        request.caption = caption;
        request.defaultColumn = hideFirst ? 1 : 0;
        if (hideFirst)
            request.columnWidths.insert(0, 5);
        return ui::OpenLookupList(m_db, request, this) && !LookupSelection.IsEmpty();
    };
    const bool linked = m_session.Settings.On(QStringLiteral("CENTRE LINKED SAMPLEBY"));
    if (field == m_doctorCode || field == m_doctor) {
        if (!pick(QStringLiteral("SELECT * FROM BrowseDoctorlist"), {},
                  QStringLiteral("Doctor's List"), true))
            return;
        // Column 1 of the doctor list is the code; doctorCodeEntered then looks it up and moves on
        // to the sample.
        m_doctorCode->setText(LookupSelection(1));
        doctorCodeEntered(true);
    } else if (field == m_careOf) {
        const BrowseQuery q = RecordNoList(m_db, m_booking.entry().dated);
        if (pick(q.sql, q.params, q.caption, false))
            m_careOf->setText(LookupSelection(0));
    } else if (field == m_dated) {
        const BrowseQuery q = m_booking.DayList(false);
        if (!pick(q.sql, q.params, q.caption, true))
            return;
        const qint64 id = LookupSelection(0).toLongLong();
        openWith([this, id] { return m_booking.OpenById(id); }, true);
    } else if (field == m_centre) {
        // The code is selected twice so that one copy can sit in the narrowed first column while
        // the second is shown and read back.
        if (!pick(QStringLiteral("SELECT CentreCode, CentreCode FROM Centre"), {},
                  QStringLiteral("Centre List"), true))
            return;
        m_centre->setCurrentText(LookupSelection(1));
        readEntry();
        // A new centre means new proposed numbers before the tests are entered.
        m_booking.ProposeNumbers();
        showEntry();
        focusGrid(1);
    } else if (field == m_sample) {
        if (pick(QStringLiteral("SELECT SampleName FROM Sample"), {}, QStringLiteral("Sample List"),
                 false)) {
            m_sample->setText(LookupSelection(0));
            m_sampleBy->setFocus();
        }
    } else if (field == m_sampleBy) {
        if (!pick(linked ? QStringLiteral("SELECT DISTINCT CentreCode FROM Centre")
                         : QStringLiteral("SELECT ComboItem FROM ComboList WHERE ComboGp = "
                                          "'SampleBy'"),
                  {}, QStringLiteral("Sample List"), false))
            return;
        m_sampleBy->setCurrentText(LookupSelection(0));
        sampleByEntered();
        m_collCharges->setFocus();
    } else if (field == m_diagnose) {
        const BrowseQuery q = DiagnoseList();
        if (pick(q.sql, q.params, q.caption, false))
            m_diagnose->setText(LookupSelection(0));
    } else if (ui::RunLookup(m_db, this, field->objectName()) && !LookupSelection.IsEmpty()) {
        ui::PutControlValue(field, LookupSelection(0));
    }
}

// --- The grid ---

bool Frm_Booking::gridEditorKey(QKeyEvent* event)
{
    // The true argument tells TestRowKeys that the key came from the cell editor, not from the
    // grid itself.
    if (TestRowKeys(m_grid, event, m_insertRow->isEnabled(), true))
        return true;
    const int col = m_grid->gridCol();
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (col == Code && key == Qt::Key_Space)
        return true; // a code has no blanks
    // In the report-days column any typed character that is not a digit is dropped.
    if (col == Days && ui::TypesCharacter(event) && !event->text().at(0).isDigit())
        return true;
    if (key == Qt::Key_F1 && col == Code) {
        listTests(false);
        return true;
    }
    if (key == Qt::Key_F3 && col == Code) {
        listTests(true);
        return true;
    }
    if (key == Qt::Key_F6 && !(mods & Qt::ShiftModifier)) {
        Outsource();
        return true;
    }
    if (key == Qt::Key_F12) {
        EditAddress();
        return true;
    }
    if (!IsEnter(key) || mods != Qt::NoModifier)
        return false;
    // On a locked visit Enter does nothing in the grid.
    if (m_grid->editor()->isReadOnly())
        return true;
    if (col == Code) {
        enterCode(m_grid->editor()->text());
        return true;
    }
    // Another column of a row without a code does nothing.
    return m_grid->cellText(m_grid->gridRow(), Code).trimmed().isEmpty();
}

// Enter on a code: priced into its row, or refused with the row unchanged;
// an empty code offers the save.
void Frm_Booking::enterCode(const QString& typed)
{
    readEntry();
    const int row = m_grid->gridRow();
    if (typed.trimmed().isEmpty()) {
        // Enter on an empty code cell asks whether to save instead of pricing anything.
        saveFromGrid();
        return;
    }
    // An outsourced row: the outsourcing screen may change it.
    const size_t index = static_cast<size_t>(std::max(0, row - 1));
    const std::vector<BookingRow>& rows = m_booking.entry().rows;
    // Only rows with an outsourcing id ask; answering No carries on and re-enters the typed code.
    if (index < rows.size() && !rows[index].outId.isEmpty() &&
        CurrentPrompter().show({QStringLiteral("Do you want to Modify"),
                                QStringLiteral("This is a Outsource Test"), MessageIcon::Question,
                                MessageButtons::YesNo, Answer::No}) == Answer::Yes) {
        Outsource(rows[index].outId.trimmed().toLongLong());
        return;
    }
    CodeEntry result = CodeEntry::Empty;
    try {
        // std::min limits the index to rows.size(), so a code typed in the spare row is appended
        // as a new test.
        result = m_booking.EnterTestCode(std::min(index, rows.size()), typed);
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    if (result != CodeEntry::Priced) {
        // Refused or empty: the editor goes back over the row's stored code.
        m_grid->placeEditor(); // the row as it was
        return;
    }
    // Validated twice, so that every delivery date shows in one form: the
    // first pass turns the new row's days into a date, the second writes
    // all dates alike.
    m_booking.ValidateGrid();
    m_booking.ValidateGrid();
    showGrid();
    // The editor moves on as Enter does, the priced code stored.
    m_grid->setGridCell(row, Code);
    m_grid->editor()->setText(m_grid->cellText(row, Code));
    if (row >= m_grid->rows() - 1) {
        // The spare row became a test row: a new spare row follows.
        m_grid->setGridCell(m_grid->rows() - 1, Code);
        m_grid->placeEditor();
        return;
    }
    // Sends a Return together with the editable column list, so the editor moves as a typed Enter
    // would.
    ui::GridEditorKeys(m_grid, m_grid->editor(), Qt::Key_Return, m_grid->editableColumnsText());
}

void Frm_Booking::saveFromGrid()
{
    // The check runs on the rows read by enterCode's readEntry, so a grid with only the spare row
    // is refused here.
    if (m_booking.entry().rows.empty()) {
        CurrentPrompter().show({QStringLiteral("Fill atleast one Testcode "),
                                QStringLiteral("Error"), MessageIcon::None, MessageButtons::Ok});
        return;
    }
    // A printed visit under "USER CONTROLLING" cannot be saved from the grid.
    if (m_booking.mode() == BookingMode::Edit && m_booking.locks().printed &&
        m_session.Settings.On(QStringLiteral("USER CONTROLLING"))) {
        ShowMessage(kPrintedLockMessage);
        return;
    }
    // Validated and redrawn before the question so the operator sees the final dates and total.
    m_booking.ValidateGrid();
    showGrid();
    if (CurrentPrompter().show({QStringLiteral("Do you want to save"),
                                QStringLiteral("Save Entries"), MessageIcon::Question,
                                MessageButtons::OkCancel, Answer::Ok}) != Answer::Ok) {
        // On Cancel the editor returns to its cell and nothing is saved.
        m_grid->placeEditor();
        return;
    }
    if (!Save())
        return;
}

void Frm_Booking::listTests(bool search)
{
    readEntry();
    // An empty centre lists tests for the lab centre.
    const QString centre =
        m_booking.entry().centreCode.isEmpty() ? kLabCentre : m_booking.entry().centreCode;
    ui::LookupRequest request;
    if (search) {
        request.sql = QStringLiteral(
            "SELECT Test.TestID, Test.TestCode, Test.TestName, TestGroup.GroupName FROM Test "
            "LEFT JOIN TestGroup ON TestGroup.GroupID = Test.GroupID WHERE UPPER(Test.TestCode) "
            "LIKE ? ORDER BY TestGroup.GroupName");
        // Advanced search matches the typed text as a LIKE pattern on test codes, ignoring case.
        request.params = {LikePattern(m_grid->editor()->text().trimmed()).toUpper()};
        request.caption = QStringLiteral("Advanced Search");
    } else {
        bool own = false;
        try {
            // A centre with its own rate list shows only its CentreRate tests and prices;
            // otherwise the full test list is shown.
            own = catalogue::TestPicker::OwnRateList(m_db, centre);
        } catch (const DbError& e) {
            ShowError(e.description());
            return;
        }
        if (own) {
            request.sql = QStringLiteral("SELECT TestID, TestCode, TestName, Rate FROM CentreRate "
                                         "WHERE UPPER(CentreCode) = ? ORDER BY TestCode");
            request.params = {centre.toUpper()};
        } else {
            request.sql =
                QStringLiteral("SELECT Test.TestID, Test.TestCode, Test.TestName, Test.Rate, "
                               "TestGroup.GroupName FROM TestGroup RIGHT JOIN Test ON "
                               "TestGroup.GroupID = Test.GroupID ORDER BY %1")
                    .arg(m_session.Settings.On(QStringLiteral("TEST HELP SEQUENCE ORDER"))
                             ? QStringLiteral("Test.TestSno")
                             : QStringLiteral("Test.TestCode"));
            // Column 4, the group name, is narrowed in the full list.
            request.columnWidths.insert(4, 5);
        }
    }
    request.defaultColumn = 1;
    request.columnWidths.insert(0, 5);
    if (!ui::OpenLookupList(m_db, request, this) || LookupSelection.IsEmpty())
        return;
    // Column 1 is the test code; it is entered exactly as if it had been typed.
    confirmCodes({LookupSelection(1)});
}

void Frm_Booking::confirmCodes(const QStringList& codes)
{
    for (const QString& code : codes) {
        // Each code goes into the current row, or into the spare row when the cursor is on the
        // heading. Because enterCode moves the editor on, the next code lands where it stopped.
        m_grid->setGridCell(m_grid->gridRow() < 1 ? m_grid->rows() - 1 : m_grid->gridRow(), Code);
        m_grid->placeEditor();
        m_grid->editor()->setText(code);
        enterCode(code);
    }
}

// Double-click in the cell editor: the test picker; its codes are entered
// in the order picked.
void Frm_Booking::pickTests()
{
    // A printed, locked visit cannot take new tests from the picker.
    if (m_booking.mode() == BookingMode::Edit && m_booking.locks().printed) {
        ShowMessage(kPrintedLockMessage);
        return;
    }
    readEntry();
    const QString centre =
        m_booking.entry().centreCode.isEmpty() ? kLabCentre : m_booking.entry().centreCode;
    const catalogue::PickedTests picked = catalogue::Frm_TestList::PickTests(m_db, centre, this);
    QStringList codes;
    for (const catalogue::PickedTest& t : picked.Items())
        codes << t.testCode;
    confirmCodes(codes);
}

// --- Hand-overs ---

void Frm_Booking::Outsource(qint64 labId)
{
    // Without the hook nothing happens, not even readEntry.
    if (!m_hooks.Outsource)
        return;
    readEntry();
    const BookingEntry& e = m_booking.entry();
    OutsourceVisit visit;
    // A new, unsaved visit is sent with booking id 0.
    visit.bookingId = m_booking.mode() == BookingMode::Edit ? m_booking.loadedId() : 0;
    visit.dated = e.dated;
    visit.regNo = e.regNo;
    visit.patient = e.patient;
    visit.doctor = e.doctor;
    visit.doctorId = e.doctorId;
    visit.labId = labId;
    for (const BookingRow& r : e.rows) {
        // Rows without a test id are not sent.
        if (r.testId == 0)
            continue;
        // Tests not yet outsourced are listed as upper-case codes; each outsourcing lab is
        // summarised once through SentTests.
        const qint64 lab = r.outId.trimmed().toLongLong();
        if (lab == 0)
            visit.bookedCodes << r.testCode.trimmed().toUpper();
        else if (!visit.sent.contains(lab))
            visit.sent[lab] = SentTests(e.rows, lab, e.dated);
    }
    const std::optional<OutsourceChoice> choice = m_hooks.Outsource(visit);
    // No choice leaves the rows as they were; either way the grid is redrawn and focus goes to the
    // spare row.
    if (choice) {
        try {
            m_booking.ApplyOutsourcing(choice->labId, choice->tests);
        } catch (const DbError& err) {
            ShowError(err.description());
        }
    }
    showGrid();
    focusGrid(m_grid->rows() - 1);
}

void Frm_Booking::EditAddress()
{
    readEntry();
    // The address fields live only in the entry; Cancel keeps the old ones, and nothing is saved
    // until the visit is.
    BookingEntry& e = m_booking.entry();
    Frm_Address dialog(this);
    dialog.setAddress({e.add1, e.add2, e.mob, e.email});
    if (dialog.exec() != QDialog::Accepted)
        return;
    const VisitAddress a = dialog.address();
    e.add1 = a.add1;
    e.add2 = a.add2;
    e.mob = a.mob;
    e.email = a.email;
}

void Frm_Booking::PrintSlip()
{
    readEntry();
    // In Edit mode the opened visit's id is used; in Add mode the entry's bookingId is used.
    const qint64 id =
        m_booking.mode() == BookingMode::Edit ? m_booking.loadedId() : m_booking.entry().bookingId;
    offerSlip(id);
}

void Frm_Booking::PrintLabels()
{
    // In Add mode the labels are those of the visit saved last.
    const qint64 id = m_booking.mode() == BookingMode::Edit ? m_booking.loadedId()
                                                            : m_booking.lastSaved().bookingId;
    // An id of 0, such as before any save, prints nothing.
    if (id != 0)
        printLabels(id);
}

void Frm_Booking::printLabels(qint64 bookingId)
{
    // The hook, when set, replaces the label printing below entirely.
    if (m_hooks.PrintLabels) {
        m_hooks.PrintLabels(bookingId);
        return;
    }
    QString why;
    try {
        // A false answer carries its reason in why, which is shown as an error.
        if (!PrintSampleLabels(m_db, m_paths, bookingId, m_labelPrinter, &why))
            ShowError(why);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

void Frm_Booking::offerSlip(qint64 bookingId)
{
    try {
        // A slip with no rows is skipped without asking.
        if (!SlipHasRows(m_db, bookingId))
            return;
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    const Answer a = CurrentPrompter().show({kSlipQuestion, QString(), MessageIcon::Question,
                                             MessageButtons::YesNoCancel, Answer::Yes});
    if (a != Answer::Yes && a != Answer::No)
        return;
    reporting::ReportRequest request;
    request.name = QStringLiteral("BookingSlip");
    request.query = BookingSlipQuery(bookingId);
    request.output =
        a == Answer::Yes ? reporting::ReportOutput::Print : reporting::ReportOutput::Show;
    // The hook, when set, takes the request in place of PrintService.
    if (m_hooks.PrintSlip) {
        m_hooks.PrintSlip(request);
        return;
    }
    reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
    service.Run(request);
}

void Frm_Booking::storeSwitch(QCheckBox* box, const QString& key)
{
    try {
        StoreSwitch(m_db, m_session, key, box->isChecked());
    } catch (const DbError& e) {
        ShowError(e.description());
        // On a failed store the box is flipped back so it matches the stored switch.
        box->setChecked(!box->isChecked());
    }
}

void Frm_Booking::addSampleBy()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Sample By"),
                                               QStringLiteral("Add New Sample By"),
                                               QLineEdit::Normal, QString(), &ok);
    // Cancel or a blank name adds nothing.
    if (!ok || name.trimmed().isEmpty())
        return;
    try {
        AddSampleByName(m_db, name);
        // The combo gets the trimmed name and selects it.
        m_sampleBy->addItem(name.trimmed());
        m_sampleBy->setCurrentText(name.trimmed());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

} // namespace zemlo::frontdesk
