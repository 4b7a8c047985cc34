/*
 * Maintains tests: a header of fields, an editable grid of the test's parameters and a read-only
 * rich-text foot note, all held in the TestRecord of m_master. showRecord copies the record into
 * the controls and readRecord copies them back just before a save, so the controls and the record
 * only meet at those points. Enter or a pick from a list in the code box goes through OpenTest,
 * which shows the stored test or keeps the typed code for a new one. The grid's last row is an
 * entry row, counted as a parameter only once something is typed into it. m_opening stops the code
 * check on focus loss while a test is being opened.
 */
#include "Frm_Test.h"

#include "Controls.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "Frm_InputLsr.h"
#include "Frm_TestHelp.h"
#include "GridRoutines.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "LookupSelection.h"
#include "PrintService.h"
#include "RtfCodec.h"
#include "SqlText.h"
#include "TextReports.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QTableWidgetItem>
#include <QTextEdit>
#include <algorithm>

namespace zemlo::catalogue {

namespace {

// Narrow enough that all fifteen headings show on a 1280 pixel wide screen.
const QString kColumns = QStringLiteral(
    "No|450,ISN|675,Test Name|2550,Default Result|1500,Unit|1500,N-Range|1500,N-3month|1275,"
    "N-1Year|1275,N-6Year|1275,N-12Year|1275,N-Male|1275,N-Female|1275,Formula|1425,Comment|5,"
    "Helpcode|1125");
// The Helpcode heading is the fifteenth in kColumns, so its index is 14; Cells puts helpCode at
// index 13, which fillGrid shifts by one into this column.
constexpr int kHelpCodeColumn = 14;

// Every test with its group, for F1 in the code, the name and the grid's
// name column (no condition); with the condition filled in, the tests of
// the group F3 in the group names.
const QString kTestList = QStringLiteral(
    "SELECT Test.TestCode, Test.TestID, Test.TestName, TestGroup.GroupName FROM Test LEFT JOIN "
    "TestGroup ON TestGroup.GroupID = Test.GroupID %1 ORDER BY Test.TestCode");

// Whether the code box lost the focus to another field of the screen, not
// to a message or a list opened over it.
bool LeftForAnotherField(const QFocusEvent* event)
{
    // Another window taking activation (a message or dialog) or a popup opening gives these
    // reasons; Tab or a mouse click on another field gives neither.
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

// The test sheet's rows: the test, its group and its parameters in order.
const QString kPrintQuery = QStringLiteral(
    "SELECT Test.TestID, Test.TestCode, Test.TestInitial, Test.TestName, Test.Rate, "
    "Test.ResultPass, Test.ReportDays, TestItem.ItemOrder, TestItem.Item, TestItem.TestValue, "
    "TestItem.Unit, TestItem.NormalDefault, TestItem.NormalQuater, TestItem.Normal1, "
    "TestItem.Normal6, TestItem.Normal12, TestItem.NormalMale, TestItem.NormalFemale, "
    "TestItem.Formula, TestGroup.GroupName FROM TestItem INNER JOIN Test ON Test.TestID = "
    "TestItem.TestID LEFT JOIN TestGroup ON Test.GroupID = TestGroup.GroupID WHERE "
    "Test.TestID = :id ORDER BY TestItem.ItemOrder");

// Grid columns 1 to 14 in order; column 0 is the row number. The order must match FromCells and
// the headings in kColumns.
QStringList Cells(const TestParameter& p)
{
    return {p.isn,          p.item,    p.testValue, p.unit,     p.normalDefault,
            p.normalQuater, p.normal1, p.normal6,   p.normal12, p.normalMale,
            p.normalFemale, p.formula, p.comment,   p.helpCode};
}

// Reads cells 1 to 14, skipping the row number, each trimmed; QStringList::value gives an empty
// string past the end, so a short list leaves the remaining fields empty.
TestParameter FromCells(const QStringList& c)
{
    TestParameter p;
    QString* fields[] = {&p.isn,          &p.item,    &p.testValue, &p.unit,     &p.normalDefault,
                         &p.normalQuater, &p.normal1, &p.normal6,   &p.normal12, &p.normalMale,
                         &p.normalFemale, &p.formula, &p.comment,   &p.helpCode};
    for (int i = 0; i < 14; ++i)
        *fields[i] = c.value(i + 1).trimmed();
    return p;
}

// Index 0 is "No", so a new combo shows No until a record sets it.
QComboBox* YesNo(QWidget* parent, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    return combo;
}

QVariant NumberOf(const QLineEdit* box, bool whole)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return {};
    return whole ? QVariant(text.toInt()) : QVariant(text.toDouble());
}

} // namespace

Frm_Test::Frm_Test(Database& db, const Session& session, const PathValues& paths, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_Test"), QStringLiteral("Test Master"), parent),
      m_db(db), m_session(session), m_paths(paths), m_master(db, session.Settings)
{
    // Results are read by position: element 0 is taken as the rich text (foot note, default
    // result) and element 1 as the plain text (work sheet); an empty list leaves the old value.
    // The hook lets the editor ask for the code on screen when it is called.
    m_textEditor = [this](const QString& rtf) {
        reporting::InputBoxHooks hooks;
        hooks.CurrentTestCode = [this] { return m_code->text().trimmed(); };
        return reporting::Frm_InputLsr::Edit(rtf, std::move(hooks), this);
    };
    // SaveRecord sets the note for each refusal; it starts empty.
    SetRefusalNote(QString());
    auto* layout = new QGridLayout(this);
    int row = 0;
    // Caption in the given column, control in the next; the label is returned so the Type label
    // can be hidden later.
    auto add = [&](const QString& caption, QWidget* control, int column) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        layout->addWidget(label, row, column);
        layout->addWidget(control, row, column + 1);
        return label;
    };

    m_code = ui::NamedLineEdit(this, QStringLiteral("TestCode"));
    m_code->setMaxLength(20);
    m_initial = ui::NamedLineEdit(this, QStringLiteral("TestInitial"));
    m_name = ui::NamedLineEdit(this, QStringLiteral("TestName"));
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("GroupName"));
    // Editable with NoInsert: a typed group name is passed on by readRecord but never added to the
    // list.
    m_group->setEditable(true);
    m_group->setInsertPolicy(QComboBox::NoInsert);
    m_rate = ui::NamedLineEdit(this, QStringLiteral("Rate"));
    m_reportDays = ui::NamedLineEdit(this, QStringLiteral("ReportDays"));
    m_sno = ui::NamedLineEdit(this, QStringLiteral("TestSno"));
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("CompCategory"));
    m_printRef = YesNo(this, QStringLiteral("PrintRefValue"));
    m_printSeprate = YesNo(this, QStringLiteral("PrintSeprate"));
    m_specialReport = ui::NamedLineEdit(this, QStringLiteral("SpecialReport"));
    m_testId = new QLabel(this);
    m_testId->setObjectName(QStringLiteral("TestID"));
    m_testId->hide();

    add(QStringLiteral("Test Code ."), m_code, 0);
    add(QStringLiteral("Initial"), m_initial, 2);
    add(QStringLiteral("SNo"), m_sno, 4);
    ++row;
    add(QStringLiteral("Test Name "), m_name, 0);
    add(QStringLiteral("Group"), m_group, 2);
    m_typeLabel = add(QStringLiteral("Type"), m_category, 4);
    ++row;
    add(QStringLiteral("Rate"), m_rate, 0);
    layout->addWidget(new QLabel(QStringLiteral("Rs."), this), row, 2);
    add(QStringLiteral("Report Day's"), m_reportDays, 4);
    ++row;

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Test"));
    m_grid->setColumns(kColumns);
    m_grid->setEditorName(QStringLiteral("Txt_GrdTest"));
    // With ACTIVE ISN on, columns 1 to 13 are editable, otherwise 2 to 13; the number column and
    // the help code column are never typed into, the help code coming only from CreateHelp.
    const bool isn = m_session.Settings.On(QStringLiteral("ACTIVE ISN"));
    QList<int> editable;
    for (int c = isn ? 1 : 2; c <= 13; ++c)
        editable << c;
    m_grid->setEditableColumns(editable);
    m_grid->setRowKeysEnabled(true);
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this, &Frm_Test::onCellCommitted);
    // Keys typed in the grid's edit box reach eventFilter first, then gridEditorKey.
    m_grid->editor()->installEventFilter(this);
    // Any change in the number of rows renumbers column 0.
    ConnectGuarded(m_grid, &ui::EditableGrid::rowInserted, this, &Frm_Test::renumber);
    ConnectGuarded(m_grid, &ui::EditableGrid::rowRemoved, this, &Frm_Test::renumber);
    ConnectGuarded(m_grid, &ui::EditableGrid::rowAdded, this, &Frm_Test::renumber);
    layout->addWidget(m_grid, row, 0, 1, 7);
    ++row;

    add(QStringLiteral("Print FootNote"), m_printRef, 0);
    add(QStringLiteral("Print New Page"), m_printSeprate, 2);
    add(QStringLiteral("Special Report"), m_specialReport, 4);
    auto* chooseReport = new QPushButton(QStringLiteral("..."), this);
    chooseReport->setObjectName(QStringLiteral("Cmd_SpecialReportFile"));
    ConnectGuarded(chooseReport, &QPushButton::clicked, this, &Frm_Test::ChooseSpecialReport);
    layout->addWidget(chooseReport, row, 6);
    ++row;

    // The foot note as it prints; Insert (or "&Foot Note") edits it.
    m_footNote = new QTextEdit(this);
    m_footNote->setObjectName(QStringLiteral("ResultPass"));
    m_footNote->setReadOnly(true);
    // Read-only but able to take the focus, so Tab reaches it and Insert can open the editor; Tab
    // then moves on instead of being typed.
    m_footNote->setFocusPolicy(Qt::StrongFocus);
    m_footNote->setTabChangesFocus(true);
    // Four text lines plus 12 pixels for frame and margins.
    m_footNote->setFixedHeight(m_footNote->fontMetrics().lineSpacing() * 4 + 12);
    m_footNote->installEventFilter(this);
    auto* footNoteLabel = new QLabel(QStringLiteral("Create Foot Note"), this);
    footNoteLabel->setBuddy(m_footNote);
    layout->addWidget(footNoteLabel, row, 0);
    layout->addWidget(m_footNote, row, 1, 1, 6);
    ++row;

    auto* buttons = new QHBoxLayout;
    auto* insertRow = new QPushButton(QStringLiteral("&Insert Row"), this);
    insertRow->setObjectName(QStringLiteral("Cmd_Insert"));
    connect(insertRow, &QPushButton::clicked, this, [this] {
        // Only with a code on screen; std::max keeps an insert from ever going above parameter row
        // 1.
        if (!m_code->text().trimmed().isEmpty())
            ui::GridRowKeys(Qt::Key_Insert, m_grid, std::max(1, m_grid->gridRow()));
    });
    auto* deleteRow = new QPushButton(QStringLiteral("De&lete Row"), this);
    deleteRow->setObjectName(QStringLiteral("Cmd_DeleteRow"));
    connect(deleteRow, &QPushButton::clicked, this, [this] {
        const int r = m_grid->gridRow();
        // Only parameter rows, 1 to rows() - 2, can be removed; the entry row stays.
        if (!m_code->text().trimmed().isEmpty() && r >= 1 && r < m_grid->rows() - 1)
            ui::GridRowKeys(Qt::Key_Delete, m_grid, r);
    });
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(MakeCommandButton(Command::Delete));
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(insertRow);
    buttons->addWidget(deleteRow);
    auto* footNote = new QPushButton(QStringLiteral("&Foot Note"), this);
    footNote->setObjectName(QStringLiteral("Cmd_FootNote"));
    ConnectGuarded(footNote, &QPushButton::clicked, this, &Frm_Test::EditFootNote);
    auto* workSheet = new QPushButton(QStringLiteral("&WorkSheet"), this);
    workSheet->setObjectName(QStringLiteral("Cmd_WorkSheet"));
    ConnectGuarded(workSheet, &QPushButton::clicked, this, &Frm_Test::EditWorkSheet);
    auto* search = new QPushButton(QStringLiteral("Searc&h"), this);
    search->setObjectName(QStringLiteral("Cmd_Search"));
    // A click on it leaves the focus in the code box: the list opens a test,
    // it does not change the code of the one on screen.
    search->setFocusPolicy(Qt::TabFocus);
    ConnectGuarded(search, &QPushButton::clicked, this, &Frm_Test::Search);
    auto* help = new QPushButton(QStringLiteral("&Create Help"), this);
    help->setObjectName(QStringLiteral("Cmd_Help"));
    ConnectGuarded(help, &QPushButton::clicked, this, &Frm_Test::CreateHelp);
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QStringLiteral("Cmd_Print"));
    ConnectGuarded(print, &QPushButton::clicked, this, &Frm_Test::Print);
    buttons->addWidget(search);
    buttons->addWidget(help);
    buttons->addWidget(footNote);
    buttons->addWidget(workSheet);
    buttons->addWidget(print);
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, row, 0, 1, 7);

    // The master decides whether categories are used; when not, both the label and the combo are
    // hidden.
    const bool typeShown = m_master.CategoryShown();
    m_typeLabel->setVisible(typeShown);
    m_category->setVisible(typeShown);

    // textEdited fires only on the user's typing, not on setText, so upper-casing here does not
    // call itself again; the cursor is put back where it was.
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = m_code->cursorPosition();
        m_code->setText(text.toUpper());
        m_code->setCursorPosition(at);
    });
    m_code->installEventFilter(this);
    m_name->installEventFilter(this);
    // Rate takes a number with a decimal point; ReportDays and TestSno take digits only.
    ui::InstallKeyFilters(this, QStringLiteral("Rate/VALIDNUM,ReportDays/NUMWITHOUTDOT,"
                                               "TestSno/NUMWITHOUTDOT"));
    ui::InstallApostropheBlock(
        {m_code, m_initial, m_name, m_group, m_specialReport, m_grid->editor()});

    // On a database error the message shows and the screen still opens, with the lists filled as
    // far as the reads got.
    try {
        ui::AttachLookups(m_db, this);
        QSqlQuery groups = m_db.Exec(
            QStringLiteral("SELECT DISTINCT GroupName FROM TestGroup ORDER BY GroupName"));
        while (groups.next())
            m_group->addItem(groups.value(0).toString());
        QSqlQuery categories = m_db.Exec(QStringLiteral("SELECT CompCategory FROM Compliment"));
        while (categories.next())
            m_category->addItem(categories.value(0).toString());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    Refresh();
}

// The first size of the window: every column heading of the grid and
// every header field in view.
QSize Frm_Test::sizeHint() const
{
    // Fixed first size; the user can still resize.
    return {1264, 720};
}

// After the master resets, the empty record shows, the proposed number is put into the hidden id
// label, the first category is chosen and the cursor goes to the name column of row 1.
void Frm_Test::RefreshScreen()
{
    m_master.Refresh();
    showRecord();
    m_testId->setText(m_master.ProposedTestId());
    if (m_category->count() > 0)
        m_category->setCurrentIndex(0);
    m_grid->setGridCell(1, 2);
    m_code->setFocus();
}

// Blank or white-space codes are ignored. The rollback sets m_opening for this call only and
// restores it on each return, including one through an exception.
void Frm_Test::OpenTest(const QString& code)
{
    if (code.trimmed().isEmpty())
        return;
    // The messages of the opening take the focus from the code box; that is
    // no change of the code on screen.
    const QScopedValueRollback<bool> opening(m_opening, true);
    try {
        // Open true: a stored test, the screen goes to edit mode with its id. Open false while
        // adding with no code kept means the code was refused and the screen is cleared; any other
        // false keeps the typed code for a new test.
        const bool opened = m_master.Open(code);
        if (opened) {
            SetEditMode(m_master.loadedId());
        } else if (m_master.mode() == TestMode::Adding && m_master.record().testCode.isEmpty()) {
            Refresh(); // a profile: refused
            return;
        }
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
        return;
    }
    showRecord();
    // A new test with no parameters sends the user to the Initial field.
    if (m_master.record().parameters.empty())
        m_initial->setFocus();
}

void Frm_Test::showRecord()
{
    const TestRecord& t = m_master.record();
    m_code->setText(t.testCode);
    m_initial->setText(t.testInitial);
    m_name->setText(t.testName);
    m_group->setCurrentText(t.groupName);
    // A null number shows as an empty box, not "0".
    m_rate->setText(t.rate.isNull() ? QString() : t.rate.toString());
    m_reportDays->setText(t.reportDays.isNull() ? QString() : t.reportDays.toString());
    m_sno->setText(t.testSno.isNull() ? QString() : t.testSno.toString());
    // A stored test shows its own category, none when it has none; a new
    // one keeps the choice made for it.
    if (m_master.mode() == TestMode::Editing)
        m_category->setCurrentIndex(m_category->findText(t.compCategory));
    // Only the exact text "Yes" shows Yes; anything else, empty included, shows No.
    m_printRef->setCurrentText(t.printRefValue == QLatin1String("Yes") ? QStringLiteral("Yes")
                                                                       : QStringLiteral("No"));
    m_printSeprate->setCurrentText(t.printSeprate == QLatin1String("Yes") ? QStringLiteral("Yes")
                                                                          : QStringLiteral("No"));
    m_specialReport->setText(t.specialReport);
    m_testId->setText(QString::number(t.testId));
    showFootNote();
    fillGrid();
}

void Frm_Test::showFootNote()
{
    const QString& note = m_master.record().resultPass;
    // Text that is not RTF shows as it is.
    if (!RtfToDocument(note, m_footNote->document()))
        m_footNote->setPlainText(note);
}

void Frm_Test::fillGrid()
{
    const std::vector<TestParameter>& parameters = m_master.record().parameters;
    // Rows are the parameters plus two: the heading row 0 and the entry row. With 3 parameters: 5
    // rows, parameters in rows 1 to 3, entry row 4.
    m_grid->clearRows(true);
    m_grid->setRows(static_cast<int>(parameters.size()) + 2);
    for (int i = 0; i < static_cast<int>(parameters.size()); ++i) {
        const int r = i + 1;
        m_grid->setCellText(r, 0, QString::number(r));
        const QStringList cells = Cells(parameters[i]);
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setCellText(r, c + 1, cells[c]);
        setHelpCode(r, parameters[i].helpCode);
    }
}

// A parameter with help texts shows its number on green.
void Frm_Test::setHelpCode(int row, const QString& helpCode)
{
    m_grid->setCellText(row, kHelpCodeColumn, helpCode);
    // item() counts table rows without the heading, so grid row r is table row r - 1. An empty
    // help code resets the background.
    if (QTableWidgetItem* item = m_grid->item(row - 1, 0))
        item->setBackground(helpCode.trimmed().isEmpty() ? QBrush() : QBrush(QColor(0, 255, 0)));
}

// Rows 1 to the one before the entry row, and the entry row too once
// something was typed into it.
std::vector<TestParameter> Frm_Test::gridParameters() const
{
    std::vector<TestParameter> parameters;
    // last is the entry row. Blank rows in the middle are kept; the entry row is kept only if it
    // differs from an empty TestParameter. With 5 rows, rows 1 to 3 always count and row 4 only
    // when something was typed into it.
    const int last = m_grid->rows() - 1;
    for (int r = 1; r <= last; ++r) {
        const QStringList cells = m_grid->rowTexts(r);
        const TestParameter p = FromCells(cells);
        if (r == last && p == TestParameter())
            break;
        parameters.push_back(p);
    }
    return parameters;
}

void Frm_Test::readRecord()
{
    TestRecord& t = m_master.record();
    // Stored upper-case, trimmed, as the code box shows it.
    t.testCode = m_code->text().trimmed().toUpper();
    t.testInitial = m_initial->text().trimmed();
    t.testName = m_name->text().trimmed();
    m_master.ChooseGroup(m_group->currentText().trimmed());
    // A hidden category leaves the stored one as it is.
    if (m_master.CategoryShown())
        m_master.ChooseCategory(m_category->currentText());
    t.rate = NumberOf(m_rate, false);
    t.reportDays = NumberOf(m_reportDays, true);
    t.testSno = NumberOf(m_sno, true);
    t.printRefValue = m_printRef->currentText();
    t.printSeprate = m_printSeprate->currentText();
    t.specialReport = m_specialReport->text().trimmed();
    t.parameters = gridParameters();
}

void Frm_Test::focusField(const QString& field)
{
    if (field == QLatin1String("TestCode"))
        m_code->setFocus();
}

bool Frm_Test::SaveRecord()
{
    readRecord();
    // The note "Please check your entries" is set only when a group was given and the master
    // reports an entry problem; it is set before RefuseSave so it belongs to this refusal.
    if (const std::optional<FieldProblem> problem = m_master.ValidSave()) {
        const bool entry = !m_master.record().groupName.isEmpty() && m_master.EntryProblem();
        SetRefusalNote(entry ? QStringLiteral("Please check your entries ") : QString());
        return RefuseSave(problem->field, problem->message, problem->icon);
    }
    const SaveResult r = m_master.SaveChecked();
    // A failed save keeps everything on screen; only a problem with the code moves the focus (see
    // focusField).
    if (!r.saved) {
        if (r.problem)
            focusField(r.problem->field);
        return false;
    }
    // After a save the screen clears for the next test.
    Refresh();
    return true;
}

bool Frm_Test::DeleteRecord()
{
    // saved carries whether the delete happened; the screen clears only then.
    const SaveResult r = m_master.Delete();
    if (r.saved)
        Refresh();
    return r.saved;
}

// Column 0 numbers the parameter rows 1, 2, 3, ... (not the entry row).
void Frm_Test::renumber()
{
    // Row 1 to the row before the entry row get 1, 2, 3, ...; the entry row's number is cleared,
    // since an insert or removal may have left one there.
    for (int r = 1; r < m_grid->rows() - 1; ++r)
        m_grid->setCellText(r, 0, QString::number(r));
    if (m_grid->rows() > 1)
        m_grid->setCellText(m_grid->rows() - 1, 0, QString());
}

void Frm_Test::EditFootNote()
{
    // No code, no editor; an empty result means cancelled and keeps the note, and the box shows
    // the note either way.
    if (m_code->text().trimmed().isEmpty())
        return;
    const QStringList edited = m_textEditor(m_master.record().resultPass);
    if (!edited.isEmpty())
        m_master.record().resultPass = edited.value(0);
    showFootNote();
}

// The work sheet is plain text: it keeps the editor's plain text, and
// stays as it was when the editor is cancelled.
void Frm_Test::EditWorkSheet()
{
    if (m_code->text().trimmed().isEmpty())
        return;
    // Fewer than two elements (cancelled) leaves the work sheet unchanged.
    const QStringList edited = m_textEditor(m_master.record().pCode);
    if (edited.size() > 1)
        m_master.record().pCode = edited.value(1);
}

void Frm_Test::ChooseSpecialReport()
{
    // Starts in the report folder with the Result*.Rpt pattern; cancelling returns an empty path
    // and leaves the field as it was.
    const QString path = ChooseFileToOpen(QStringLiteral("Select Special Report File "),
                                          m_paths.ReportFolder + QStringLiteral("/Result*.Rpt"),
                                          QStringLiteral("Reports (*.Rpt)"));
    if (!path.isEmpty())
        m_specialReport->setText(SpecialReportOfFile(path));
}

void Frm_Test::onCellCommitted(int row, int col, const QString& text)
{
    // Only a non-blank commit in the name column can bring in another test's parameters.
    if (col != 2 || text.trimmed().isEmpty())
        return;
    try {
        // The grid goes into the record first, since CopyParametersAt works on
        // record().parameters; row - 1 turns the grid row into an index. With no index back the
        // grid is left as typed; otherwise it is refilled and the cursor goes to grid row next +
        // 1, e.g. index 2 gives row 3.
        m_master.record().parameters = gridParameters();
        const std::optional<int> next = m_master.CopyParametersAt(row - 1, text.trimmed());
        if (!next)
            return;
        fillGrid();
        m_grid->setGridCell(*next + 1, m_session.Settings.On(QStringLiteral("ACTIVE ISN")) ? 0 : 1);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

void Frm_Test::CreateHelp()
{
    const int row = m_grid->gridRow();
    // Only parameter rows can have help, not the heading or the entry row.
    if (row < 1 || row >= m_grid->rows() - 1)
        return;
    // A test not saved yet has its proposed number; its parameters take
    // the code when it is saved.
    const qint64 testId = Mode() == ui::ScreenMode::Edit ? m_master.loadedId()
                                                         : m_master.ProposedTestId().toLongLong();
    // The edit box is closed before the dialog so no half-typed cell stays open under it.
    m_grid->hideEditor();
    Frm_TestHelp help(m_db, testId, row, m_grid->cellText(row, kHelpCodeColumn).trimmed(),
                      m_name->text().trimmed(), this);
    help.exec();
    // Whatever the dialog ends with, its help code is written back and recoloured.
    setHelpCode(row, help.helpCode());
    // The cursor moves one row down, no further than the entry row, and to column 1 at least.
    m_grid->setGridCell(std::min(row + 1, m_grid->rows() - 1), std::max(1, m_grid->gridCol()));
}

void Frm_Test::Print()
{
    const QString code = m_code->text().trimmed();
    // Without a code, a stored test of that code or at least one parameter row, nothing prints and
    // no message shows.
    if (code.isEmpty())
        return;
    try {
        const std::optional<qint64> id = TestIdOfCode(m_db, code);
        if (!id)
            return;
        QSqlQuery rows =
            m_db.Exec(QStringLiteral("SELECT COUNT(*) FROM TestItem WHERE TestID = ?"), {*id});
        if (!rows.next() || rows.value(0).toLongLong() == 0)
            return;
        reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
        reporting::ReportRequest request;
        request.name = QStringLiteral("Test");
        // The test's id travels after the <Prm> marker, for the :id placeholder of kPrintQuery.
        request.query = kPrintQuery + QStringLiteral("<Prm>id=") + QString::number(*id);
        service.Run(request);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

void Frm_Test::Search()
{
    // In BrowseTestList the code is column 1, unlike the lists of listTests.
    if (ui::OpenLookupList(m_db, QStringLiteral("SELECT * FROM BrowseTestList"), {},
                           QStringLiteral("Test List")))
        OpenTest(LookupSelection(1));
}

// Opens the test whose code is the first column of the row chosen.
void Frm_Test::listTests(const QString& sql, const QVariantList& params, const QString& caption)
{
    if (ui::OpenLookupList(m_db, sql, params, caption))
        OpenTest(LookupSelection(0));
}

// The screen's own keys in the grid's edit box; answers whether one was
// handled.
bool Frm_Test::gridEditorKey(const QKeyEvent* key)
{
    const int row = m_grid->gridRow();
    const int col = m_grid->gridCol();
    // Only Shift, Ctrl and Alt count; keypad and other modifiers are ignored in the checks below.
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Insert in the default result opens the rich-text editor on the cell;
    // its text goes into the cell as Enter would put it.
    if (key->key() == Qt::Key_Insert && !(mods & Qt::ShiftModifier) && col == 3) {
        const QStringList edited = m_textEditor(m_grid->editor()->text());
        if (!edited.isEmpty()) {
            m_grid->editor()->setText(edited.value(0));
            ui::GridEditorKeys(m_grid, m_grid->editor(), Qt::Key_Return,
                               m_grid->editableColumnsText());
        }
        return true;
    }
    // Shift+Ctrl+Insert puts a row in before this one, Shift+Ctrl+Delete
    // takes a parameter row out; the entry row stays.
    if (mods == (Qt::ShiftModifier | Qt::ControlModifier) &&
        (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete)) {
        const bool insert = key->key() == Qt::Key_Insert;
        // An insert may go before any row from 1, the entry row included; a delete is only for
        // rows before the entry row. The cursor is clamped afterwards, since a delete shrinks the
        // grid.
        if (row >= 1 && (insert || row < m_grid->rows() - 1)) {
            m_grid->hideEditor();
            ui::GridRowKeys(key->key(), m_grid, row);
            m_grid->setGridCell(std::min(row, m_grid->rows() - 1), col);
            m_grid->placeEditor();
        }
        return true;
    }
    // F1 in the name column: the chosen test's code into the edit box,
    // where Enter brings its parameters.
    if (key->key() == Qt::Key_F1 && col == 2) {
        // The list without a condition: every test. The code goes only into the edit box; Enter
        // then commits it and onCellCommitted copies the parameters.
        if (ui::OpenLookupList(m_db, kTestList.arg(QString()), {}, QString())) {
            m_grid->editor()->setText(LookupSelection(0));
            m_grid->editor()->setFocus();
        }
        return true;
    }
    return false;
}

// F3 in a named group lists its tests; F1 in a field without a list of its
// own gives the field's look-up.
void Frm_Test::keyPressEvent(QKeyEvent* event)
{
    // Keys with modifiers go to the base screen untouched.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return MaintenanceScreen::keyPressEvent(event);
    // The group is compared upper-case on both sides, so case does not matter; a blank group does
    // nothing but still consumes F3.
    if (event->key() == Qt::Key_F3 && focusWidget() == m_group) {
        const QString group = m_group->currentText().trimmed();
        if (!group.isEmpty())
            listTests(kTestList.arg(QStringLiteral("WHERE UPPER(TestGroup.GroupName) = ?")),
                      {group.toUpper()}, QString());
        return;
    }
    // F1 in the code and name boxes and in the grid's name column is handled by the event filter
    // before it can come here.
    if (event->key() == Qt::Key_F1) {
        ui::RunLookup(m_db, this);
        return;
    }
    MaintenanceScreen::keyPressEvent(event);
}

bool Frm_Test::eventFilter(QObject* watched, QEvent* event)
{
    // Insert without Shift in the foot note opens its editor and is consumed.
    if (watched == m_footNote && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && !(key->modifiers() & Qt::ShiftModifier)) {
            EditFootNote();
            return true;
        }
    }
    if (watched == m_grid->editor() && event->type() == QEvent::KeyPress &&
        gridEditorKey(static_cast<QKeyEvent*>(event)))
        return true;
    if ((watched == m_code || watched == m_name) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A code has no blanks; the space never reaches the box.
        if (key == Qt::Key_Space && watched == m_code)
            return true; // a code has no blanks
        // F1 in the code or the name box lists every test.
        if (key == Qt::Key_F1) {
            listTests(kTestList.arg(QString()), {}, QString());
            return true;
        }
        // F3 searches by the name typed, only when the name box is not blank.
        if (key == Qt::Key_F3 && watched == m_name && !m_name->text().trimmed().isEmpty()) {
            const ui::LookupRequest search = ui::FieldSearch(
                QStringLiteral("Test.TestCode, Test.TestName, TestGroup.GroupName"),
                QStringLiteral("Test INNER JOIN TestGroup ON Test.GroupID = TestGroup.GroupID"),
                QStringLiteral("Test.TestName"), m_name->text(), QStringLiteral("Test.TestCode"),
                QStringLiteral("Search List....."));
            listTests(search.sql, search.params, search.caption);
            return true;
        }
    }
    if (watched == m_code) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter opens the test but is not consumed, so the base screen still sees it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                OpenTest(m_code->text());
        } else if (event->type() == QEvent::FocusOut && Mode() == ui::ScreenMode::Edit &&
                   !m_opening && LeftForAnotherField(static_cast<QFocusEvent*>(event))) {
            m_master.record().testCode = m_code->text().trimmed().toUpper();
            try {
                if (m_master.RefuseCodeOfAnother())
                    m_code->clear();
            } catch (const DbError& e) {
                ShowError(e.description());
            }
        }
    }
    // Every event, handled above or not, also reaches the base screen unless consumed earlier.
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::catalogue
