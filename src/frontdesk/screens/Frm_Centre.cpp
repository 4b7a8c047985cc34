/*
 * Keeps one centre's profile and the rates it charges for each test. The left form's boxes are
 * named after the fields Centres::FieldNames lists, so ReadFormValues and WriteFormValues move a
 * whole entry in and out of the screen. The Grd_Rate grid holds one priced test per row, between a
 * heading row and a blank spare row. Rates come from the main list, a centre's stored list, a copy
 * of another centre's list or a percentage change, and Centres does all loading, checking, saving
 * and deleting. Each box has this screen as event filter, so Enter, F1, F2 and F3 meet in
 * eventFilter, and every successful save or delete ends in Refresh, back to an empty new entry.
 */
#include "Frm_Centre.h"

#include "Controls.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "FormValues.h"
#include "GridRoutines.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "LookupSelection.h"
#include "PrintService.h"
#include "SqlText.h"
#include "TextReports.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zemlo::frontdesk {

namespace {

// TestID is given width 0 in setColumns, so only code, name and rate show; GridRates uses a zero
// or empty id to tell unused rows apart.
enum Column { ColTestId = 0, ColCode = 1, ColName = 2, ColRate = 3 };

// Key-filter name shared by the phone, fax and counter-start boxes; the percentage box gets
// VALIDNUM instead.
const QString kDigits = QStringLiteral("NUMWITHOUTDOT");

// Both the main Return key and the keypad Enter count, so either opens the typed centre code.
bool IsEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

Frm_Centre::Frm_Centre(Database& db, PathValues paths, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_Centre"), QStringLiteral("Centre Profile"), parent),
      m_db(db), m_paths(std::move(paths))
{
    auto* outer = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Centre Creation / Rate List"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 3);
    heading->setFont(headingFont);
    outer->addWidget(heading);

    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);
    auto* form = new QGridLayout;
    columns->addLayout(form, 0);
    int row = 0;
    // Adds a caption whose buddy is the given box, so the caption's mnemonic moves focus to that
    // box.
    const auto label = [&](const QString& caption, QWidget* buddy, int r, int c) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(buddy);
        form->addWidget(l, r, c);
    };

    m_code = addBox(QStringLiteral("CentreCode"), 20);
    label(QStringLiteral("Code"), m_code, row, 0);
    form->addWidget(m_code, row++, 1);
    QLineEdit* name = addBox(QStringLiteral("CentreName"), 100);
    label(QStringLiteral("Name"), name, row, 0);
    form->addWidget(name, row++, 1, 1, 3);
    // Name, the three address lines and the signature boxes are gathered here and get
    // auto-capitalising together once the layout is built.
    QList<QWidget*> capitalised{name};
    for (int i = 1; i <= 3; ++i) {
        QLineEdit* add = addBox(QStringLiteral("Add%1").arg(i), 100);
        capitalised << add;
        if (i == 1)
            label(QStringLiteral("Address "), add, row, 0);
        form->addWidget(add, row++, 1, 1, 3);
    }
    auto* phones = new QHBoxLayout;
    for (int i = 1; i <= 3; ++i)
        phones->addWidget(addBox(QStringLiteral("Phone%1").arg(i), 15));
    // Phone1 was made inside the loop without a variable, so its caption finds it by object name.
    label(QStringLiteral("Phone "), findChild<QLineEdit*>(QStringLiteral("Phone1")), row, 0);
    form->addLayout(phones, row++, 1, 1, 3);
    QLineEdit* email = addBox(QStringLiteral("Email"), 100);
    label(QStringLiteral("Email :"), email, row, 0);
    form->addWidget(email, row, 1);
    QLineEdit* fax = addBox(QStringLiteral("Fax"), 30);
    label(QStringLiteral("Fax"), fax, row, 2);
    form->addWidget(fax, row++, 3);
    QLineEdit* timings = addBox(QStringLiteral("Timings"), 60);
    label(QStringLiteral("Timings"), timings, row, 0);
    form->addWidget(timings, row++, 1, 1, 3);
    for (int i = 1; i <= 3; ++i) {
        QLineEdit* signature = addBox(QStringLiteral("Signature%1").arg(i), 60);
        QLineEdit* desc = addBox(QStringLiteral("Signature%1Desc").arg(i), 60);
        capitalised << signature << desc;
        label(QStringLiteral("Signature"), signature, row, 0);
        form->addWidget(signature, row, 1);
        form->addWidget(desc, row++, 2, 1, 2);
    }
    QLineEdit* report = addBox(QStringLiteral("ReportFileName"), 50);
    // The report file name is only set through the "..." button, never typed, so the box and its
    // button take no focus.
    report->setReadOnly(true);
    report->setFocusPolicy(Qt::NoFocus);
    auto* reportButton =
        ui::NamedButton(this, QStringLiteral("..."), QStringLiteral("Cmd_ReportFile"));
    reportButton->setFocusPolicy(Qt::NoFocus);
    reportButton->setMaximumWidth(32);
    label(QStringLiteral("Report File "), report, row, 0);
    auto* reportRow = new QHBoxLayout;
    reportRow->addWidget(report, 1);
    reportRow->addWidget(reportButton);
    form->addLayout(reportRow, row++, 1, 1, 3);
    m_counterType = new QComboBox(this);
    m_counterType->setObjectName(QStringLiteral("CounterType"));
    m_counterType->setEditable(true);
    m_counterType->addItems(Centres::CounterTypes());
    label(QStringLiteral("Counter Type"), m_counterType, row, 0);
    form->addWidget(m_counterType, row, 1);
    QLineEdit* counterStart = addBox(QStringLiteral("CounterStart"), 9);
    label(QStringLiteral("Counter Start"), counterStart, row, 2);
    form->addWidget(counterStart, row++, 3);
    form->setRowStretch(row, 1);
    form->setColumnMinimumWidth(1, 190);

    auto* rates = new QGroupBox(this);
    auto* rateLayout = new QGridLayout(rates);
    columns->addWidget(rates, 1);
    m_mainList = new QRadioButton(QStringLiteral("Use Main Lab Rate List"), rates);
    m_mainList->setObjectName(QStringLiteral("Opt_MainList"));
    m_ownList = new QRadioButton(QStringLiteral("Select from Other Rate  List"), rates);
    m_ownList->setObjectName(QStringLiteral("Opt_OwnList"));
    rateLayout->addWidget(m_mainList, 0, 0, 1, 2);
    rateLayout->addWidget(m_ownList, 1, 0);
    m_copyList = new QComboBox(rates);
    m_copyList->setObjectName(QStringLiteral("Cmb_Ratelist"));
    m_copyList->setEditable(true);
    m_copyList->setMinimumWidth(180);
    rateLayout->addWidget(m_copyList, 1, 1);
    m_grid = new ui::EditableGrid(rates);
    m_grid->setObjectName(QStringLiteral("Grd_Rate"));
    // Each column is given as name|width, and the 0 width keeps the test id out of sight.
    m_grid->setColumns(QStringLiteral("TestID|0,Testcode|1000,TestName|3000,Rate|1000"));
    m_grid->setEditorName(QStringLiteral("Txt_GrdRate"));
    // Only code and rate are typed; the id and name come from the test that onCellCommitted looks
    // up.
    m_grid->setEditableColumns(QList<int>{ColCode, ColRate});
    m_grid->setRowKeysEnabled(true);
    m_grid->setMinimumSize(390, 300);
    m_grid->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    rateLayout->addWidget(m_grid, 2, 0, 1, 2);
    auto* perRow = new QHBoxLayout;
    m_per = new QLineEdit(rates);
    m_per->setObjectName(QStringLiteral("Per"));
    m_per->setMaximumWidth(70);
    auto* perLabel = new QLabel(QStringLiteral("Enter % To less or Add"), rates);
    perLabel->setBuddy(m_per);
    auto* less = ui::NamedButton(rates, QStringLiteral("-"), QStringLiteral("Cmd_Less"));
    auto* more = ui::NamedButton(rates, QStringLiteral("+"), QStringLiteral("Cmd_Add"));
    less->setMaximumWidth(36);
    more->setMaximumWidth(36);
    perRow->addWidget(perLabel);
    perRow->addWidget(m_per);
    perRow->addWidget(less);
    perRow->addWidget(more);
    perRow->addStretch();
    auto* rateListButton = ui::NamedButton(rates, QStringLiteral("Test Rate List (F2)"),
                                           QStringLiteral("Cmd_TestRateList"));
    perRow->addWidget(rateListButton);
    rateLayout->addLayout(perRow, 3, 0, 1, 2);
    rateLayout->setRowStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    auto* search = ui::NamedButton(this, QStringLiteral("Searc&h"), QStringLiteral("Cmd_Search"));
    auto* print = ui::NamedButton(this, QStringLiteral("&Print"), QStringLiteral("Cmd_Print"));
    buttons->addStretch();
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(MakeCommandButton(Command::Delete));
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(search);
    buttons->addWidget(print);
    buttons->addWidget(MakeCommandButton(Command::Exit));
    outer->addLayout(buttons);

    ui::InstallKeyFilters(this, QStringLiteral("Phone1/%1,Phone2/%1,Phone3/%1,Fax/%1,"
                                               "CounterStart/%1,Per/VALIDNUM")
                                    .arg(kDigits));
    ui::InstallAutoCapitalize(capitalised);
    // Upper-cases the code as it is typed, then puts the cursor back, because setText would
    // otherwise move it to the end and break editing mid-text.
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = m_code->cursorPosition();
        m_code->setText(text.toUpper());
        m_code->setCursorPosition(at);
    });
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this, &Frm_Centre::onCellCommitted);
    ConnectGuarded(m_copyList, &QComboBox::textActivated, this, &Frm_Centre::CopyRateList);
    ConnectGuarded(reportButton, &QPushButton::clicked, this, &Frm_Centre::ChooseReportFile);
    ConnectGuarded(less, &QPushButton::clicked, this, [this] { AdjustRates(RateChange::Lower); });
    ConnectGuarded(more, &QPushButton::clicked, this, [this] { AdjustRates(RateChange::Raise); });
    ConnectGuarded(rateListButton, &QPushButton::clicked, this, &Frm_Centre::TestRateList);
    ConnectGuarded(search, &QPushButton::clicked, this, &Frm_Centre::Search);
    ConnectGuarded(print, &QPushButton::clicked, this, &Frm_Centre::Print);
    ConnectGuarded(m_per, &QLineEdit::editingFinished, this, &Frm_Centre::checkPercentage);
    // The grid editor gets this filter too, for F1 in the code column and the key filter of the
    // rate column.
    m_grid->editor()->installEventFilter(this);
    try {
        ui::AttachLookups(m_db, this);
    } catch (const DbError&) {
        // Without the help table every field simply has no look-up.
    }
    // Opens on a new entry through the same Refresh used after each save and delete.
    Refresh();
}

// Every form box is made here: it gets the apostrophe block and this screen as event filter, so
// its Enter, F1, F2 and F3 reach eventFilter. A maxLength of 0 or less leaves Qt's default length.
QLineEdit* Frm_Centre::addBox(const QString& name, int maxLength)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    ui::InstallApostropheBlock({box});
    box->installEventFilter(this);
    return box;
}

// Back to an empty new entry. Both list options are enabled again, since a lab centre or
// TestRateList may have disabled one, and the copy list is refilled with the centre names; a
// database error only shows its message and leaves that list empty.
void Frm_Centre::RefreshScreen()
{
    showEntry(Centres::NewEntry());
    m_per->clear();
    m_mainList->setEnabled(true);
    m_ownList->setEnabled(true);
    m_copyList->clear();
    try {
        m_copyList->addItems(Centres::CentreNames(m_db));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // With no index and no edit text, a save sends an empty copyFrom unless a name has been
    // picked.
    m_copyList->setCurrentIndex(-1);
    m_copyList->setEditText(QString());
    m_code->setFocus();
}

// Writes the entry's fields to their named boxes and picks the list option. For the lab centre the
// grid keeps only its spare row, even when the entry carries rates.
void Frm_Centre::showEntry(const CentreEntry& entry)
{
    ui::WriteFormValues(this, entry.fields);
    // The laboratory's visits are priced from the tests' own rates: it is
    // shown on the main list and cannot be given a list of its own.
    const bool lab = IsLabCentre(entry.text(QStringLiteral("CentreCode")));
    (entry.ownList && !lab ? m_ownList : m_mainList)->setChecked(true);
    m_ownList->setEnabled(!lab);
    m_copyList->setEnabled(!lab);
    fillGrid(lab ? std::vector<CentreRateRow>() : entry.rates);
}

// Rebuilds the grid from rows: row 0 is left for the heading, rows[i] goes to grid row i+1, and
// one blank spare row follows, so 3 rates make 5 rows with row 4 blank. The editor is hidden first
// because the rows under it are replaced.
void Frm_Centre::fillGrid(const std::vector<CentreRateRow>& rows)
{
    m_grid->hideEditor();
    m_grid->setRows(static_cast<int>(rows.size()) + 2);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const CentreRateRow& r = rows[i];
        m_grid->setCellText(i + 1, ColTestId, QString::number(r.testId));
        m_grid->setCellText(i + 1, ColCode, r.testCode);
        m_grid->setCellText(i + 1, ColName, r.testName);
        m_grid->setCellText(i + 1, ColRate, r.rate);
        if (QTableWidgetItem* rate = m_grid->item(i, ColRate))
            rate->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The spare row is blanked cell by cell so that no earlier text stays in it.
    for (int c = 0; c < m_grid->cols(); ++c)
        m_grid->setCellText(static_cast<int>(rows.size()) + 1, c, QString());
}

// Reads rows 1 onward back as rates and skips any row whose id is empty or 0, which covers the
// spare row and rows cleared in onCellCommitted. Rows keep grid order, and each rate stays the
// text shown.
std::vector<CentreRateRow> Frm_Centre::GridRates() const
{
    std::vector<CentreRateRow> rows;
    for (int r = 1; r < m_grid->rows(); ++r) {
        const qint64 id = m_grid->cellText(r, ColTestId).toLongLong();
        if (id == 0)
            continue;
        rows.push_back({id, m_grid->cellText(r, ColCode), m_grid->cellText(r, ColName),
                        m_grid->cellText(r, ColRate)});
    }
    return rows;
}

// Enter on the code box. A blank code does nothing, and an unknown code leaves the screen as a new
// centre under that code. A found centre is shown only once AskModifyEntry agrees, and the screen
// then goes to Edit mode keyed on the loaded code. A database error reports through LoadFailedWith
// and changes nothing.
void Frm_Centre::OpenCentre(const QString& code)
{
    if (code.trimmed().isEmpty())
        return;
    std::optional<CentreEntry> centre;
    try {
        centre = Centres::Load(m_db, code);
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
        return;
    }
    if (!centre)
        return; // a new centre under the typed code
    if (!AskModifyEntry())
        return;
    showEntry(*centre);
    SetEditMode(centre->loadedCode);
}

// Lists every centre by code and loads the chosen row's first column, the code, straight into Edit
// mode, without the AskModifyEntry question that OpenCentre asks. Closing the list without a
// choice does nothing.
void Frm_Centre::Search()
{
    if (!ui::OpenLookupList(m_db,
                            QStringLiteral("SELECT CentreCode, CentreName, Centretype, Add1, Add2, "
                                           "Add3, Phone1, Phone2, Phone3 FROM Centre "
                                           "ORDER BY CentreCode"),
                            {}, QStringLiteral("Centre List")))
        return;
    try {
        if (std::optional<CentreEntry> centre = Centres::Load(m_db, LookupSelection(0))) {
            showEntry(*centre);
            SetEditMode(centre->loadedCode);
        }
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
    }
}

// F2 or the Test Rate List button shows a chosen centre's rates. A centre with its own list that
// is not the lab shows its stored rates with only the own-list option enabled; any other centre
// shows the tests' main rates with only the main-list option enabled. The entry's fields stay as
// they were.
void Frm_Centre::TestRateList()
{
    if (!ui::OpenLookupList(
            m_db, QStringLiteral("SELECT CentreName, CentreCode FROM Centre ORDER BY CentreName"),
            {}, QStringLiteral("Test Rate List")))
        return;
    try {
        // CentreByName answers the centre's code and its own-list flag, or nothing for an unknown
        // name, which leaves the grid unchanged.
        const auto centre = Centres::CentreByName(m_db, LookupSelection(0));
        if (!centre)
            return;
        const bool own = centre->second && !IsLabCentre(centre->first);
        fillGrid(own ? Centres::StoredRates(m_db, centre->first) : Centres::TestRates(m_db));
        (own ? m_ownList : m_mainList)->setChecked(true);
        m_mainList->setEnabled(!own);
        m_ownList->setEnabled(own);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

// A copy-list choice fills the grid with the named centre's list and marks it as this centre's
// own. When the screen is editing a loaded centre and the chosen centre's own-list flag is false,
// the user must answer Ok first; Cancel, the default, keeps the grid as it was.
void Frm_Centre::CopyRateList(const QString& centreName)
{
    if (centreName.trimmed().isEmpty())
        return;
    try {
        const auto centre = Centres::CentreByName(m_db, centreName);
        if (!centre)
            return;
        if (Mode() == ui::ScreenMode::Edit && !centre->second) {
            Message ask;
            ask.text = QStringLiteral("Rate List All Ready Asing Do want to change it");
            ask.icon = MessageIcon::Question;
            ask.buttons = MessageButtons::OkCancel;
            ask.defaultAnswer = Answer::Cancel;
            if (CurrentPrompter().show(ask) != Answer::Ok)
                return;
        }
        fillGrid(Centres::CopyListOf(m_db, centreName));
        // A copied list is this centre's own from now on.
        m_ownList->setChecked(true);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

// On leaving the percentage box, a value that PercentageProblem rejects is cleared and explained,
// and focus returns to the box.
void Frm_Centre::checkPercentage()
{
    if (const std::optional<QString> problem = PercentageProblem(m_per->text())) {
        m_per->clear();
        ShowMessage(*problem, MessageIcon::Information);
        m_per->setFocus();
    }
}

// The - and + buttons run the same check as checkPercentage first. Every grid row with an id is
// then changed by that percentage through Centres::AdjustRates and the grid is rebuilt, so blank
// and cleared rows are dropped and the spare row is back at the end.
void Frm_Centre::AdjustRates(RateChange change)
{
    if (const std::optional<QString> problem = PercentageProblem(m_per->text())) {
        m_per->clear();
        ShowMessage(*problem, MessageIcon::Information);
        m_per->setFocus();
        return;
    }
    std::vector<CentreRateRow> rows = GridRates();
    Centres::AdjustRates(rows, m_per->text(), change);
    fillGrid(rows);
}

// Needs a centre code first. The file name is stored without its last four characters, so picking
// TestresultA.Rpt stores TestresultA; a cancelled dialog keeps the old name.
void Frm_Centre::ChooseReportFile()
{
    if (m_code->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Please Select Centre Code"), MessageIcon::Information);
        m_code->setFocus();
        return;
    }
    const QString path =
        ChooseFileToOpen(QStringLiteral("Select Report File "),
                         QDir(m_paths.ReportFolder).filePath(QStringLiteral("Testresult*.Rpt")),
                         QStringLiteral("Report files (*.Rpt *.rpt)"));
    if (path.isEmpty())
        return;
    QString name = QFileInfo(path).fileName();
    name.chop(4);
    ui::PutControlValue(findChild<QLineEdit*>(QStringLiteral("ReportFileName")), name);
}

// Prints only a loaded centre. The query is built from the key the centre was loaded under, not
// from the code box, and from whichever list option is checked now.
void Frm_Centre::Print()
{
    if (Mode() != ui::ScreenMode::Edit) {
        ShowMessage(QStringLiteral("Please Select Centre Code"), MessageIcon::Information);
        return;
    }
    reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
    reporting::ReportRequest request;
    request.name = QStringLiteral("CentreProfile");
    request.query = Centres::ProfileQuery(LoadedKey().toString(), m_ownList->isChecked());
    service.Run(request);
}

// Runs on each committed cell, but only the code column matters. The typed text goes through
// LookupCode. An empty answer, a code already on another row or an unknown code blanks the whole
// row, including its id so that GridRates drops it, and returns the cursor to its code cell. A
// found test fills the id, code, name and the rate TestByCode answers, and that rate can still be
// edited.
void Frm_Centre::onCellCommitted(int row, int col, const QString& text)
{
    if (col != ColCode)
        return;
    const QString code = LookupCode(text);
    const auto clearRow = [&] {
        for (int c = 0; c < m_grid->cols(); ++c)
            m_grid->setCellText(row, c, QString());
        m_grid->setGridCell(row, ColCode);
    };
    if (code.isEmpty()) {
        clearRow();
        return;
    }
    // The other rows are compared trimmed and upper-cased against the looked-up code; the row
    // being entered is skipped.
    for (int r = 1; r < m_grid->rows(); ++r) {
        if (r != row && m_grid->cellText(r, ColCode).trimmed().toUpper() == code) {
            ShowMessage(QStringLiteral("Test all ready in List"), MessageIcon::Information);
            clearRow();
            return;
        }
    }
    std::optional<CentreRateRow> test;
    try {
        test = Centres::TestByCode(m_db, code);
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    if (!test) {
        ShowMessage(QStringLiteral("Testcode not found  "), MessageIcon::Critical,
                    QStringLiteral("Error"));
        clearRow();
        return;
    }
    m_grid->setCellText(row, ColTestId, QString::number(test->testId));
    m_grid->setCellText(row, ColCode, test->testCode);
    m_grid->setCellText(row, ColName, test->testName);
    m_grid->setCellText(row, ColRate, test->rate);
}

// Gathers the whole screen into one entry: the loaded code only in Edit mode, the named fields,
// the list option, the copy-list text and the grid rates. A problem from ValidSave refuses the
// save before Centres::Save runs. A failed save focuses the control its problem names, if there is
// one, and keeps the screen. Success refreshes to a new entry.
bool Frm_Centre::SaveRecord()
{
    CentreEntry entry;
    if (Mode() == ui::ScreenMode::Edit)
        entry.loadedCode = LoadedKey().toString();
    entry.fields = ui::ReadFormValues(this, Centres::FieldNames());
    entry.ownList = m_ownList->isChecked();
    entry.copyFrom = m_copyList->currentText();
    entry.rates = GridRates();
    if (const std::optional<FieldProblem> problem = Centres::ValidSave(m_db, entry))
        return RefuseSave(*problem);
    const SaveResult r = Centres::Save(m_db, CurrentPrompter(), entry);
    if (!r.saved) {
        if (r.problem)
            if (QWidget* control = ui::FindControl(this, r.problem->field))
                control->setFocus();
        return false;
    }
    Refresh();
    return true;
}

// Deletes the loaded centre or, when nothing is loaded, only a typed code that is the lab
// centre's. Any other unloaded code answers false without asking. The screen refreshes only when
// Centres::Delete reports that it is done.
bool Frm_Centre::DeleteRecord()
{
    const QString code =
        Mode() == ui::ScreenMode::Edit ? LoadedKey().toString() : m_code->text().trimmed();
    if (!IsLabCentre(code) && Mode() != ui::ScreenMode::Edit)
        return false;
    const SaveResult r = Centres::Delete(m_db, CurrentPrompter(), code);
    if (r.saved)
        Refresh();
    return r.saved;
}

// F3 on a filled box whose name is one of Centres::FieldNames lists the centres whose same field
// matches the typed text, with their code and name, and opens the chosen one in Edit mode. Combo
// boxes and empty boxes do nothing.
void Frm_Centre::listMatching(QWidget* control)
{
    auto* box = qobject_cast<QLineEdit*>(control);
    const QString field = control->objectName();
    if (!box || box->text().trimmed().isEmpty() || !Centres::FieldNames().contains(field))
        return;
    // The field is one of the screen's own column names, never typed text.
    if (ui::OpenLookupList(m_db, ui::FieldSearch(QStringLiteral("CentreCode, CentreName, ") + field,
                                                 QStringLiteral("Centre"), field, box->text(),
                                                 QStringLiteral("CentreCode"),
                                                 QStringLiteral("Centre List")))) {
        if (std::optional<CentreEntry> centre = Centres::Load(m_db, LookupSelection(0))) {
            showEntry(*centre);
            SetEditMode(centre->loadedCode);
        }
    }
}

// An F2 that reaches the screen itself rather than a filtered box still opens the rate list.
void Frm_Centre::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        TestRateList();
        return;
    }
    MaintenanceScreen::keyPressEvent(event);
}

// Handles keys for every filtered box and the grid editor in this order: F2 anywhere, then the
// grid editor's keys, then Enter on the code box, then F1 and F3. Everything else goes to the base
// filter.
bool Frm_Centre::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return MaintenanceScreen::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F2) {
        TestRateList();
        return true;
    }
    if (watched == m_grid->editor()) {
        // F1 in the code column lists all tests with their group. The chosen code, column 1, goes
        // into the editor and a Return is replayed through GridEditorKeys, so it commits as if
        // typed and onCellCommitted fills the row.
        if (key->key() == Qt::Key_F1 && m_grid->gridCol() == ColCode) {
            if (ui::OpenLookupList(
                    m_db,
                    QStringLiteral("SELECT Test.TestID, Test.TestCode, Test.TestName, "
                                   "TestGroup.GroupName FROM TestGroup RIGHT JOIN Test ON "
                                   "TestGroup.GroupID = Test.GroupID ORDER BY Test.TestCode"),
                    {}, QString(), 1)) {
                m_grid->editor()->setText(LookupSelection(1));
                ui::GridEditorKeys(m_grid, m_grid->editor(), Qt::Key_Return,
                                   m_grid->editableColumnsText());
            }
            return true;
        }
        // In the rate column, keys that the VALIDNUM filter rejects are swallowed.
        if (m_grid->gridCol() == ColRate && ui::KeyFilter(QStringLiteral("VALIDNUM"), key))
            return true;
        return MaintenanceScreen::eventFilter(watched, event);
    }
    // For a new centre with a code typed, focus moves on to the next box; a loaded centre or a
    // blank code keeps focus on the code.
    if (watched == m_code && IsEnter(key)) {
        OpenCentre(m_code->text());
        if (Mode() != ui::ScreenMode::Edit && !m_code->text().trimmed().isEmpty())
            focusNextChild();
        return true;
    }
    // F1 on the code box searches the centres; on any other box it runs the look-up attached for
    // that box's name.
    if (key->key() == Qt::Key_F1) {
        if (watched == m_code)
            Search();
        else
            ui::RunLookup(m_db, this, watched->objectName());
        return true;
    }
    if (key->key() == Qt::Key_F3) {
        listMatching(qobject_cast<QWidget*>(watched));
        return true;
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
