/*
 * Edits a doctor's own test rates in a grid. A doctor code opened with Enter, F1 or a lookup fills
 * in the name, the centre and the saved rows. Before saving, the grid can be refilled from the
 * laboratory's rates or from another doctor's list. A test code typed into a row is checked
 * against the other rows and then looked up through DoctorRateLists::FindTest, and each row keeps
 * its accepted code in an item role so that a refused entry can be put back. m_entry holds the
 * doctor last opened; saving copies the controls into it, and Print and Delete act only while it
 * carries a nonzero doctor id.
 */
#include "Frm_DoctorRateList.h"

#include "Controls.h"
#include "DataAccess.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "GridRoutines.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "LookupSelection.h"
#include "PrintService.h"
#include "TextReports.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidgetItem>

namespace zemlo::frontdesk {

namespace {

// Grid columns.
constexpr int kTestId = 0;
// Grid rows count from 1, and grid row r is table item row r - 1. TestID has width 0 in the column
// spec, yet gridRows still reads it.
constexpr int kCode = 1;
constexpr int kName = 2;
constexpr int kRate = 3;

// The code of the test a row holds, kept beside the code cell: what the
// cell shows again when a code typed over it is refused.
constexpr int kRowCodeRole = Qt::UserRole + 1;

} // namespace

Frm_DoctorRateList::Frm_DoctorRateList(Database& db, const PathValues& paths, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_DoctorRateList"), QStringLiteral("Doctor`s Rate List"),
                        parent),
      m_db(db), m_paths(paths)
{
    SetRefusalNote(QString());
    auto* layout = new QGridLayout(this);
    m_code = new QLineEdit(this);
    // Object names matter here: when a save is refused, SaveRecord moves focus to the child whose
    // object name matches the field reported.
    m_code->setObjectName(QStringLiteral("DoctorCode"));
    m_code->setMaxLength(20);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Doctor"));
    m_name->setReadOnly(true);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_centre = new QComboBox(this);
    m_centre->setObjectName(QStringLiteral("CentreCode"));
    m_main = new QRadioButton(QStringLiteral("Use Main Lab Rate List"), this);
    m_main->setObjectName(QStringLiteral("Opt_MainLab"));
    m_copy = new QRadioButton(QStringLiteral("Copy Rate List"), this);
    m_copy->setObjectName(QStringLiteral("Opt_CopyRateList"));
    m_copyFrom = new QComboBox(this);
    m_copyFrom->setObjectName(QStringLiteral("Cmb_Ratelist"));

    int row = 0;
    // Puts a caption and its control side by side on the current row, with the caption's mnemonic
    // jumping to the control; the caption takes the given column and the control takes the next
    // one.
    auto add = [&](const QString& caption, QWidget* control, int column, int span = 1) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        layout->addWidget(label, row, column);
        layout->addWidget(control, row, column + 1, 1, span);
    };
    add(QStringLiteral("Doctor code"), m_code, 0);
    add(QStringLiteral("Name"), m_name, 2);
    ++row;
    add(QStringLiteral("Centre"), m_centre, 0);
    ++row;
    auto* options = new QHBoxLayout;
    options->addWidget(m_main);
    options->addWidget(m_copy);
    options->addWidget(m_copyFrom, 1);
    layout->addLayout(options, row, 0, 1, 4);
    ++row;

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Rate"));
    m_grid->setColumns(QStringLiteral("TestID|0,Testcode|1000,TestName|3000,Rate|1000"));
    m_grid->setEditorName(QStringLiteral("Txt_GrdRate"));
    // Only the test code and rate cells take typing; the id and the name are filled by the lookup
    // in onCellCommitted.
    m_grid->setEditableColumns(QList<int>{kCode, kRate});
    m_grid->setRowKeysEnabled(true);
    layout->addWidget(m_grid, row, 0, 1, 4);
    layout->setRowStretch(row, 1);
    ++row;

    auto* insertRow =
        ui::NamedButton(this, QStringLiteral("&Insert Row"), QStringLiteral("Cmd_Insert"));
    auto* deleteRow =
        ui::NamedButton(this, QStringLiteral("De&lete Row"), QStringLiteral("Cmd_DeleteRow"));
    auto* newDoctors = ui::NamedButton(this, QStringLiteral("New Doctor List"),
                                       QStringLiteral("Cmd_NewDoctorList"));
    auto* search = ui::NamedButton(this, QStringLiteral("Searc&h"), QStringLiteral("Cmd_Search"));
    auto* print = ui::NamedButton(this, QStringLiteral("&Print"), QStringLiteral("Cmd_Print"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(MakeCommandButton(Command::Delete));
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(insertRow);
    buttons->addWidget(deleteRow);
    buttons->addWidget(newDoctors);
    buttons->addWidget(search);
    buttons->addWidget(print);
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, row, 0, 1, 4);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 2);

    // Grid edits reach the rules only through cellCommitted, which ignores every column except the
    // code.
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this,
                   &Frm_DoctorRateList::onCellCommitted);
    // When there is no current data row (gridRow below 1), the new row goes in at row 1.
    connect(insertRow, &QPushButton::clicked, this,
            [this] { ui::GridRowKeys(Qt::Key_Insert, m_grid, std::max(1, m_grid->gridRow())); });
    // Nothing is deleted unless a data row from 1 upward is current.
    connect(deleteRow, &QPushButton::clicked, this, [this] {
        if (m_grid->gridRow() >= 1)
            ui::GridRowKeys(Qt::Key_Delete, m_grid, m_grid->gridRow());
    });
    ConnectGuarded(newDoctors, &QPushButton::clicked, this, &Frm_DoctorRateList::NewDoctorList);
    ConnectGuarded(search, &QPushButton::clicked, this, &Frm_DoctorRateList::Search);
    ConnectGuarded(print, &QPushButton::clicked, this, &Frm_DoctorRateList::Print);
    ConnectGuarded(m_main, &QRadioButton::clicked, this, &Frm_DoctorRateList::UseMainRates);
    // Picking a doctor in Cmb_Ratelist also marks the Copy option and then loads that doctor's
    // rows. textActivated fires only on a user's pick, not when RefreshScreen fills the list.
    ConnectGuarded(m_copyFrom, &QComboBox::textActivated, this, [this](const QString& code) {
        m_copy->setChecked(true);
        CopyRatesOf(code);
    });
    // Keeps the code upper case while it is typed. setText moves the cursor to the end, so the
    // position is saved and put back: typing c between a and b gives ACB with the cursor still
    // after C.
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = m_code->cursorPosition();
        m_code->setText(text.toUpper());
        m_code->setCursorPosition(at);
    });
    m_code->installEventFilter(this);
    ui::InstallApostropheBlock({m_code, m_grid->editor()});
    resize(760, 560);
    Refresh();
}

// Returns to an empty list: no doctor is held, Main is marked but no rows are loaded, and the
// centres and copy-from doctors are read again.
void Frm_DoctorRateList::RefreshScreen()
{
    m_entry = RateListEntry();
    m_code->clear();
    m_name->clear();
    m_main->setChecked(true);
    m_centre->clear();
    m_copyFrom->clear();
    try {
        m_centre->addItems(DoctorRateLists::Centres(m_db));
        m_copyFrom->addItems(DoctorRateLists::DoctorsWithList(m_db));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // LAB is chosen if the centre list holds it; otherwise the combo stays on the first item
    // added.
    m_centre->setCurrentText(QStringLiteral("LAB"));
    // No doctor is shown as chosen, so a copy starts only when the user picks one.
    m_copyFrom->setCurrentIndex(-1);
    m_grid->clearRows(true);
    m_code->setFocus();
}

void Frm_DoctorRateList::showRows(const std::vector<RateRow>& rows)
{
    m_grid->clearRows(true);
    // Adds one blank row below the tests: three tests give setRows(5), with the tests on rows 1 to
    // 3 and row 4 left empty for a new code.
    m_grid->setRows(static_cast<int>(rows.size()) + 2);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const RateRow& r = rows[static_cast<size_t>(i)];
        m_grid->setCellText(i + 1, kTestId, QString::number(r.testId));
        m_grid->setCellText(i + 1, kCode, r.testCode);
        m_grid->setCellText(i + 1, kName, r.testName);
        m_grid->setCellText(i + 1, kRate, r.rate);
        // Records each loaded code as the row's accepted one, which is the value onCellCommitted
        // restores when a typed code is refused.
        setRowCode(i + 1, r.testCode);
    }
}

void Frm_DoctorRateList::setRowCode(int row, const QString& code)
{
    // A row with no item in the code cell stores nothing, and rowCode returns an empty string for
    // it, so a code refused on a fresh row leaves the cell blank.
    if (QTableWidgetItem* item = m_grid->item(row - 1, kCode))
        item->setData(kRowCodeRole, code);
}

QString Frm_DoctorRateList::rowCode(int row) const
{
    const QTableWidgetItem* item = m_grid->item(row - 1, kCode);
    return item ? item->data(kRowCodeRole).toString() : QString();
}

// Reads every row from 1 to the last as it stands, blank rows included; an id cell that is not a
// number reads as 0.
std::vector<RateRow> Frm_DoctorRateList::gridRows() const
{
    std::vector<RateRow> rows;
    for (int r = 1; r < m_grid->rows(); ++r)
        rows.push_back({m_grid->cellText(r, kTestId).toLongLong(), m_grid->cellText(r, kCode),
                        m_grid->cellText(r, kName), m_grid->cellText(r, kRate)});
    return rows;
}

void Frm_DoctorRateList::OpenDoctor(const QString& code)
{
    // A blank code is ignored and the screen stays as it was.
    if (code.trimmed().isEmpty())
        return;
    try {
        const std::optional<RateListEntry> e = DoctorRateLists::OpenDoctor(m_db, code);
        // The code is not stored: the held doctor and the name are dropped, but the typed code and
        // the grid rows stay.
        if (!e) {
            m_entry = RateListEntry();
            m_name->clear();
            ShowStatus(QStringLiteral("No Record Found/Selected  !!  "), StatusPicture::Ready);
            return;
        }
        m_entry = *e;
        m_code->setText(e->doctorCode);
        m_name->setText(e->doctorName);
        // A doctor with a saved list gets its centre and rows shown, and the screen switches to
        // edit mode under its id.
        if (e->editing) {
            m_centre->setCurrentText(e->centreCode);
            SetEditMode(e->doctorId);
            showRows(e->rows);
        } else {
            // A doctor without a list: the grid keeps whatever rows it already holds, so rates
            // loaded by Use Main or Copy become this doctor's list when saved.
            SetAddMode();
        }
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
    }
}

void Frm_DoctorRateList::UseMainRates()
{
    try {
        // Replaces the whole grid, so any rows typed since are lost.
        showRows(DoctorRateLists::MainRates(m_db));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

void Frm_DoctorRateList::CopyRatesOf(const QString& doctorCode)
{
    try {
        // Only the other doctor's rows are taken; m_entry and the code box keep the doctor being
        // edited, and an unknown code changes nothing.
        if (const std::optional<RateListEntry> other =
                DoctorRateLists::OpenDoctor(m_db, doctorCode))
            showRows(other->rows);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

void Frm_DoctorRateList::NewDoctorList()
{
    try {
        // Checked first so that an empty result gives a message instead of an empty lookup.
        if (!QueryHasRows(m_db, DoctorRateLists::DoctorsWithoutListQuery())) {
            ShowMessage(QStringLiteral("No Now Doctor Found "));
            return;
        }
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    // The first column of the chosen line is opened as a doctor code, just as if it had been typed
    // and Enter pressed.
    if (ui::OpenLookupList(m_db, DoctorRateLists::DoctorsWithoutListQuery(), {},
                           QStringLiteral("New Doctor List")))
        OpenDoctor(LookupSelection(0));
}

void Frm_DoctorRateList::Search()
{
    if (ui::OpenLookupList(m_db, DoctorRateLists::DoctorsWithListQuery(), {},
                           QStringLiteral("Doctor`s Rate List")))
        OpenDoctor(LookupSelection(0));
}

void Frm_DoctorRateList::Print()
{
    // Nothing prints while no doctor id is held, as after a refresh or after a code that was not
    // found.
    if (m_entry.doctorId == 0)
        return;
    reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
    reporting::ReportRequest request;
    request.name = QStringLiteral("DoctorRateList");
    request.query = DoctorRateLists::PrintQuery(m_entry.doctorId);
    request.output = reporting::ReportOutput::Show;
    service.Run(request);
}

// A code typed over a row puts that test there at its own rate; the row's
// own code typed again changes nothing; a code refused leaves the row as it
// was.
void Frm_DoctorRateList::onCellCommitted(int row, int col, const QString& text)
{
    // Only the code column is handled; rate edits stay in the cell as typed.
    if (col != kCode)
        return;
    const QString typed = text.trimmed();
    const QString before = rowCode(row);
    // Puts the accepted code back and returns the cursor to the code cell for another try.
    const auto keepRow = [&] {
        m_grid->setCellText(row, kCode, before);
        m_grid->setGridCell(row, kCode);
    };
    // A blank or unchanged code restores the accepted one: typing " abc " over "ABC" leaves "ABC"
    // and does no lookup.
    if (typed.isEmpty() || typed.compare(before, Qt::CaseInsensitive) == 0) {
        m_grid->setCellText(row, kCode, before);
        return;
    }
    // Refuses a test that is already on another row, comparing trimmed codes without regard to
    // case.
    for (int r = 1; r < m_grid->rows(); ++r) {
        if (r != row &&
            m_grid->cellText(r, kCode).trimmed().compare(typed, Qt::CaseInsensitive) == 0) {
            ShowMessage(QStringLiteral("Test all ready in List"));
            keepRow();
            return;
        }
    }
    try {
        // The test found replaces the row's id, code, name and rate, the rate being the test's
        // own, and its code becomes the row's accepted one.
        const std::optional<RateRow> test = DoctorRateLists::FindTest(m_db, typed);
        if (!test) {
            ShowMessage(QStringLiteral("Testcode not found  "), MessageIcon::None,
                        QStringLiteral("Error"));
            keepRow();
            return;
        }
        m_grid->setCellText(row, kTestId, QString::number(test->testId));
        m_grid->setCellText(row, kCode, test->testCode);
        m_grid->setCellText(row, kName, test->testName);
        m_grid->setCellText(row, kRate, test->rate);
        setRowCode(row, test->testCode);
        // The cursor moves on to the rate cell so the rate can be changed at once.
        m_grid->setGridCell(row, kRate);
    } catch (const DbError& e) {
        // A database failure leaves the row as it was before the error is shown.
        keepRow();
        ShowError(e.description());
    }
}

bool Frm_DoctorRateList::SaveRecord()
{
    // The open cell editor is closed before the grid is read.
    if (m_grid->editorVisible())
        m_grid->hideEditor();
    // The list belongs to the doctor opened; a code typed over it since
    // (without Enter) names no doctor until it is opened.
    if (m_entry.doctorCode.trimmed().compare(m_code->text().trimmed(), Qt::CaseInsensitive) != 0)
        m_entry.doctorId = 0;
    // The code box, the centre and every grid row are copied into the entry. Save is given a copy,
    // so nothing it does to that copy reaches m_entry.
    m_entry.doctorCode = m_code->text().trimmed();
    m_entry.centreCode = m_centre->currentText();
    m_entry.rows = gridRows();
    RateListEntry entry = m_entry;
    const SaveResult r = DoctorRateLists::Save(m_db, CurrentPrompter(), entry);
    if (!r.saved) {
        // On refusal, focus goes to the control whose object name equals the field reported, such
        // as DoctorCode or CentreCode.
        if (r.problem && !r.problem->field.isEmpty())
            if (QWidget* control = findChild<QWidget*>(r.problem->field))
                control->setFocus();
        return false;
    }
    Refresh();
    return true;
}

bool Frm_DoctorRateList::DeleteRecord()
{
    // Deletion needs a saved list to be open: edit mode and a doctor id.
    if (Mode() != ui::ScreenMode::Edit || m_entry.doctorId == 0)
        return false;
    const SaveResult r = DoctorRateLists::Delete(m_db, CurrentPrompter(), m_entry.doctorId);
    if (r.saved)
        Refresh();
    return r.saved;
}

bool Frm_DoctorRateList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_code && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter opens the typed code but does not consume the key, so the base filter still sees
        // it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            OpenDoctor(m_code->text());
        if (key == Qt::Key_F1) {
            // F1 is consumed, so the code box never receives it.
            Search();
            return true;
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
