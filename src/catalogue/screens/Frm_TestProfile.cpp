/*
 * Edits a test profile: header fields plus an ordered grid of member tests, moving values between
 * the controls and m_entry. RefreshScreen resets m_entry and showEntry writes it to the controls;
 * readEntry reads them back before SaveRecord checks and saves through TestProfiles. Enter in the
 * code box runs OpenProfile, which loads a profile, offers a plain test of the same code, or
 * starts a new profile. In the grid, members sit from row 1 with one empty row after them, and
 * Enter on a code runs takeMemberCode, which fills the hidden ID cell that gridMembers later
 * reads. Print hands its request to m_runReport, which setReportRunner can replace.
 */
#include "Frm_TestProfile.h"

#include "Controls.h"
#include "EditableGrid.h"
#include "FieldLookups.h"
#include "FormValues.h"
#include "GridRoutines.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "LookupSelection.h"
#include "TextReports.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace zemlo::catalogue {

namespace {

// Grid columns; kId has width 0 in setColumns and holds the test ID that marks a row as a member.
constexpr int kSNo = 0;
constexpr int kId = 1;
constexpr int kCode = 2;
constexpr int kName = 3;

QComboBox* YesNo(QWidget* parent, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    return combo;
}

// Only a plain Enter counts; any modifier other than the keypad flag, e.g. Shift+Enter, does not.
bool IsEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & ~Qt::KeypadModifier);
}

// A number as the operator typed it; an empty box is 0.
QString NumberText(double value)
{
    // Whole numbers show without decimals and others with two: 250 gives "250", 12.5 gives
    // "12.50", 0 gives an empty box.
    return value == 0 ? QString() : QString::number(value, 'f', value == qint64(value) ? 0 : 2);
}

} // namespace

Frm_TestProfile::Frm_TestProfile(Database& db, const Session& session, PathValues paths,
                                 QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_TestProfile"), QStringLiteral("Test Profile..."),
                        parent),
      m_db(db), m_session(session), m_paths(std::move(paths))
{
    // The default runner builds a PrintService on each print, from the screen's database and
    // paths.
    m_runReport = [this](const reporting::ReportRequest& request) {
        reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
        return service.Run(request);
    };
    // Each refusal names its own fault; no note follows it.
    SetRefusalNote(QString());
    auto* layout = new QGridLayout(this);
    int row = 0;
    // Puts the caption at `column` and the control at the next column, spanning `span` columns;
    // `row` is captured by reference, so each ++row moves later calls down a line.
    auto add = [&](const QString& caption, QWidget* control, int column, int span = 1) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        layout->addWidget(label, row, column);
        layout->addWidget(control, row, column + 1, 1, span);
    };

    m_code = ui::NamedLineEdit(this, QStringLiteral("TestCode"));
    m_code->setMaxLength(20);
    m_initial = ui::NamedLineEdit(this, QStringLiteral("TestInitial"));
    m_name = ui::NamedLineEdit(this, QStringLiteral("TestName"));
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("GroupName"));
    // Editable so that a group name can be typed; NoInsert keeps typed text out of the list, and
    // readEntry turns the text into an ID through GroupIdOf.
    m_group->setEditable(true);
    m_group->setInsertPolicy(QComboBox::NoInsert);
    m_rate = ui::NamedLineEdit(this, QStringLiteral("Rate"));
    m_reportDays = ui::NamedLineEdit(this, QStringLiteral("ReportDays"));
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("CompCategory"));
    m_printSeprate = YesNo(this, QStringLiteral("PrintSeprate"));
    m_printProfileName = YesNo(this, QStringLiteral("PrintProfileName"));
    // Hidden but still written by showEntry and read by readEntry, so the loaded value goes back
    // unchanged on save.
    m_printProfileName->hide();

    add(QStringLiteral("Profile Code"), m_code, 0);
    add(QStringLiteral("Profile Initial"), m_initial, 2);
    ++row;
    add(QStringLiteral("Profile Name"), m_name, 0, 3);
    ++row;
    add(QStringLiteral("Group Name"), m_group, 0);
    add(QStringLiteral("Rate"), m_rate, 2);
    ++row;
    add(QStringLiteral("Report Days"), m_reportDays, 0);
    add(QStringLiteral("Type"), m_category, 2);
    ++row;
    add(QStringLiteral("Print Seprate"), m_printSeprate, 0);
    ++row;

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Profile"));
    // Each entry is caption|width; the ID column's width of 0 keeps it out of sight.
    m_grid->setColumns(QStringLiteral("SNo|600,ID|0,Test Code|1800,Test Name|4800"));
    m_grid->setEditorName(QStringLiteral("Txt_GrdProfile"));
    // Only the code is typed; the ID and name cells are filled by takeMemberCode.
    m_grid->setEditableColumns(QList<int>{kCode});
    m_grid->setRowKeysEnabled(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Room for a full check-up profile without scrolling.
    m_grid->setMinimumSize(560, 300);
    // The editor's key presses come to eventFilter for Enter, F1 and the row keys.
    m_grid->editor()->installEventFilter(this);
    // Any insert, removal, addition or commit of a row renumbers SNo.
    ConnectGuarded(m_grid, &ui::EditableGrid::rowInserted, this, &Frm_TestProfile::renumber);
    ConnectGuarded(m_grid, &ui::EditableGrid::rowRemoved, this, &Frm_TestProfile::renumber);
    ConnectGuarded(m_grid, &ui::EditableGrid::rowAdded, this, &Frm_TestProfile::renumber);
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this, &Frm_TestProfile::renumber);
    layout->addWidget(m_grid, row, 0, 1, 4);
    layout->setRowStretch(row, 1);
    ++row;

    auto* buttons = new QHBoxLayout;
    auto* search = new QPushButton(QStringLiteral("Searc&h"), this);
    search->setObjectName(QStringLiteral("Cmd_Search"));
    ConnectGuarded(search, &QPushButton::clicked, this, &Frm_TestProfile::Search);
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QStringLiteral("Cmd_Print"));
    ConnectGuarded(print, &QPushButton::clicked, this, &Frm_TestProfile::Print);
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(MakeCommandButton(Command::Delete));
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(search);
    buttons->addWidget(print);
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, row, 0, 1, 4);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);

    // Enter follows this order: the header, then the member grid.
    QWidget* order[] = {m_code,       m_initial,  m_name,         m_group, m_rate,
                        m_reportDays, m_category, m_printSeprate, m_grid};
    // Links each control to the next, from the code through to the grid.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    m_code->installEventFilter(this);
    m_printSeprate->installEventFilter(this);
    ui::InstallKeyFilters(this, QStringLiteral("Rate/NUMWITHOUTDOT,ReportDays/NUMWITHOUTDOT"));
    ui::InstallApostropheBlock({m_code, m_initial, m_name, m_group, m_grid->editor()});

    try {
        QSqlQuery groups = m_db.Exec(
            QStringLiteral("SELECT DISTINCT GroupName FROM TestGroup ORDER BY GroupName"));
        while (groups.next())
            m_group->addItem(groups.value(0).toString());
        // The leading empty item lets Type be left blank.
        m_category->addItem(QString());
        QSqlQuery categories = m_db.Exec(QStringLiteral("SELECT CompCategory FROM Compliment"));
        while (categories.next())
            m_category->addItem(categories.value(0).toString());
    } catch (const DbError& e) {
        // After an error, the lists keep whatever was read before it.
        ShowError(e.description());
    }
    resize(720, 520);
    Refresh();
}

void Frm_TestProfile::RefreshScreen()
{
    // A default ProfileEntry is a new, empty profile.
    m_entry = ProfileEntry();
    showEntry();
    m_code->setFocus();
}

void Frm_TestProfile::showEntry()
{
    m_code->setText(m_entry.testCode);
    m_initial->setText(m_entry.testInitial);
    m_name->setText(m_entry.testName);
    QString group;
    // The group name is read back from its ID; an ID of 0, or one with no row, leaves the box
    // empty.
    if (m_entry.groupId > 0) {
        QSqlQuery q = m_db.Exec(QStringLiteral("SELECT GroupName FROM TestGroup WHERE GroupID = ?"),
                                {m_entry.groupId});
        if (q.next())
            group = q.value(0).toString();
    }
    m_group->setCurrentText(group);
    m_rate->setText(NumberText(m_entry.rate));
    // Zero days shows as an empty box, as NumberText does for the rate.
    m_reportDays->setText(m_entry.reportDays == 0 ? QString()
                                                  : QString::number(m_entry.reportDays));
    ui::PutControlValue(m_category, m_entry.compCategory);
    ui::PutControlValue(m_printSeprate, m_entry.printSeprate);
    ui::PutControlValue(m_printProfileName, m_entry.printProfileName);
    fillGrid();
}

void Frm_TestProfile::fillGrid()
{
    const std::vector<ProfileMember>& members = m_entry.members;
    m_grid->clearRows(true);
    // Members plus two rows: for three members, rows 1 to 3 hold them and row 4 stays empty for
    // the next code.
    m_grid->setRows(static_cast<int>(members.size()) + 2);
    for (int i = 0; i < static_cast<int>(members.size()); ++i) {
        m_grid->setCellText(i + 1, kId, QString::number(members[i].testId));
        m_grid->setCellText(i + 1, kCode, members[i].testCode);
        m_grid->setCellText(i + 1, kName, members[i].testName);
    }
    renumber();
    // The cursor starts on the first member's code.
    m_grid->setGridCell(1, kCode);
}

// "SNo" numbers the member rows 1, 2, 3, ... (not the entry row).
void Frm_TestProfile::renumber()
{
    // With 5 rows, rows 1 to 3 get "1", "2" and "3" and row 4, the entry row, is cleared; with one
    // row or none nothing is numbered.
    for (int r = 1; r < m_grid->rows() - 1; ++r)
        m_grid->setCellText(r, kSNo, QString::number(r));
    if (m_grid->rows() > 1)
        m_grid->setCellText(m_grid->rows() - 1, kSNo, QString());
}

// The rows that name a test, in their order.
std::vector<ProfileMember> Frm_TestProfile::gridMembers() const
{
    std::vector<ProfileMember> members;
    for (int r = 1; r < m_grid->rows(); ++r) {
        const qint64 id = m_grid->cellText(r, kId).toLongLong();
        // An empty or non-numeric ID reads as 0, so the entry row and rows whose code was cleared
        // are skipped.
        if (id != 0)
            members.push_back({id, m_grid->cellText(r, kCode), m_grid->cellText(r, kName)});
    }
    return members;
}

void Frm_TestProfile::readEntry()
{
    m_entry.testCode = m_code->text().trimmed();
    m_entry.testInitial = m_initial->text().trimmed();
    m_entry.testName = m_name->text().trimmed();
    m_entry.groupId = TestProfiles::GroupIdOf(m_db, m_group->currentText());
    m_entry.rate = m_rate->text().trimmed().toDouble();
    m_entry.reportDays = m_reportDays->text().trimmed().toInt();
    m_entry.compCategory = m_category->currentText();
    // The type, like the group, is stored as an ID looked up from the shown text.
    m_entry.compId = TestProfiles::CompIdOf(m_db, m_entry.compCategory);
    m_entry.printSeprate = m_printSeprate->currentText();
    m_entry.printProfileName = m_printProfileName->currentText();
    m_entry.members = gridMembers();
}

void Frm_TestProfile::OpenProfile(const QString& code)
{
    const QString typed = code.trimmed();
    // A code of only spaces does nothing.
    if (typed.isEmpty())
        return;
    std::optional<ProfileEntry> found;
    try {
        // A profile of that code comes first; a plain test is looked for only when there is none.
        found = TestProfiles::Load(m_db, typed);
        if (!found) {
            if (std::optional<ProfileEntry> test = TestProfiles::LoadTest(m_db, typed)) {
                Message ask;
                ask.text = QStringLiteral(
                    "Code Already Exist As Test Code \r\nDo You Want to View This Code Profile ");
                ask.title = QStringLiteral("Modify Entry");
                ask.icon = MessageIcon::Question;
                ask.buttons = MessageButtons::YesNo;
                // Declining clears the screen and leaves nothing opened.
                if (CurrentPrompter().show(ask) != Answer::Yes) {
                    Refresh();
                    return;
                }
                // On Yes, the plain test is shown as the profile to edit.
                found = std::move(test);
            }
        }
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
        return;
    }
    if (found) {
        m_entry = std::move(*found);
        // The screen goes to edit mode under the loaded TestID.
        SetEditMode(m_entry.testId);
        showEntry();
        // Code and name are already filled, so the cursor moves on to Rate.
        m_rate->setFocus();
        return;
    }
    // A new profile under the typed code.
    if (Mode() == ui::ScreenMode::Edit)
        Refresh();
    m_code->setText(typed);
    // A blank Initial defaults to the code.
    if (m_initial->text().trimmed().isEmpty())
        m_initial->setText(typed);
    m_initial->setFocus();
}

void Frm_TestProfile::Search()
{
    // Column 1 of the chosen row is Test.TestCode in this query, which is then opened as if typed.
    if (ui::OpenLookupList(
            m_db,
            QStringLiteral("SELECT DISTINCT TestProfile.TestID, Test.TestCode, Test.TestName, "
                           "Test.Rate FROM TestProfile INNER JOIN Test ON TestProfile.TestID = "
                           "Test.TestID ORDER BY TestProfile.TestID"),
            {}, QString()))
        OpenProfile(LookupSelection(1));
}

void Frm_TestProfile::Print()
{
    // The stored profile: the code it was loaded with, else the one typed.
    const QString code =
        Mode() == ui::ScreenMode::Edit ? m_entry.testCode : m_code->text().trimmed();
    try {
        // Nothing is printed for an empty code or for a profile without print rows.
        if (code.isEmpty() || !TestProfiles::HasPrintRows(m_db, code))
            return;
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    reporting::ReportRequest request;
    request.name = QStringLiteral("TestProfile");
    request.query = TestProfiles::PrintQuery(code);
    m_runReport(request);
}

void Frm_TestProfile::focusField(const QString& field)
{
    if (field == QLatin1String("Grd_Profile"))
        m_grid->setFocus();
    else if (QWidget* control = findChild<QWidget*>(field))
        control->setFocus();
}

bool Frm_TestProfile::SaveRecord()
{
    readEntry();
    // A problem found by ValidSave refuses the save; Save can still fail afterwards, and then
    // focus goes to the field it names.
    if (const std::optional<FieldProblem> problem =
            TestProfiles::ValidSave(m_db, m_entry, m_session.Settings))
        return RefuseSave(*problem);
    const SaveResult r = TestProfiles::Save(m_db, CurrentPrompter(), m_entry, m_session.Settings);
    if (!r.saved) {
        if (r.problem)
            focusField(r.problem->field);
        return false;
    }
    // After a save the screen is cleared for the next profile.
    Refresh();
    return true;
}

bool Frm_TestProfile::DeleteRecord()
{
    // Only a loaded profile can be deleted, and only after the operator confirms.
    if (Mode() != ui::ScreenMode::Edit || !Ask(QString(), QStringLiteral("Delete")))
        return false;
    const SaveResult r = TestProfiles::Delete(m_db, CurrentPrompter(), LoadedKey().toLongLong());
    if (r.saved)
        Refresh();
    return r.saved;
}

void Frm_TestProfile::enterGrid()
{
    m_grid->setFocus();
    m_grid->setGridCell(1, kCode);
    // The editor opens on the first member's code.
    m_grid->placeEditor();
}

// Enter on a code in the member grid: answers whether the editor may store
// it and move on. The row takes the test's ID and name.
bool Frm_TestProfile::takeMemberCode()
{
    const int row = m_grid->gridRow();
    const QString code = m_grid->editor()->text().trimmed();
    // An empty code on Enter clears the row and ends entry: with no member left it reports an
    // error, otherwise it offers to save; either way it answers false, so the editor stays.
    if (code.isEmpty()) {
        m_grid->setCellText(row, kId, QString());
        m_grid->setCellText(row, kCode, QString());
        m_grid->setCellText(row, kName, QString());
        if (gridMembers().empty()) {
            ShowMessage(QStringLiteral("Fill atleast one Testcode "), MessageIcon::Critical,
                        QStringLiteral("Error"));
            return false;
        }
        Message ask;
        ask.text = QStringLiteral("Do you want to save");
        ask.title = QStringLiteral("Save Entries");
        ask.icon = MessageIcon::Question;
        ask.buttons = MessageButtons::OkCancel;
        if (CurrentPrompter().show(ask) == Answer::Ok)
            Save();
        return false;
    }
    // Duplicates are matched case-insensitively on every other row, e.g. "cbc" is refused while
    // "CBC" is on row 2.
    for (int r = 1; r < m_grid->rows(); ++r)
        if (r != row &&
            m_grid->cellText(r, kCode).trimmed().compare(code, Qt::CaseInsensitive) == 0) {
            ShowMessage(QStringLiteral("Test all ready Added"), MessageIcon::Information);
            m_grid->editor()->selectAll();
            return false;
        }
    try {
        const auto found = TestProfiles::MemberOfCode(m_db, code);
        // MemberOfCode answers either a FieldProblem to show or the member to enter.
        if (const auto* problem = std::get_if<FieldProblem>(&found)) {
            ShowMessage(problem->message, problem->icon, QStringLiteral("Error"));
            m_grid->editor()->selectAll();
            return false;
        }
        const ProfileMember& m = std::get<ProfileMember>(found);
        m_grid->setCellText(row, kId, QString::number(m.testId));
        m_grid->setCellText(row, kName, m.testName);
        // The editor text becomes the stored spelling of the code.
        m_grid->editor()->setText(m.testCode);
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    return true;
}

// "Test List": the plain tests; the chosen code is entered as if typed.
void Frm_TestProfile::listMemberTests()
{
    if (!ui::OpenLookupList(m_db,
                            QStringLiteral("SELECT TestID, TestCode, TestName FROM Test WHERE "
                                           "TestType = 1 ORDER BY TestName ASC"),
                            {}, QStringLiteral("Test List")))
        return;
    // Row 0 is never used; an editor on row 0 lands on row 1.
    m_grid->setGridCell(std::max(1, m_grid->gridRow()), kCode);
    m_grid->placeEditor();
    m_grid->editor()->setText(LookupSelection(1));
    if (takeMemberCode())
        ui::GridEditorKeys(m_grid, m_grid->editor(), Qt::Key_Return, m_grid->editableColumnsText());
}

bool Frm_TestProfile::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return MaintenanceScreen::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_grid->editor()) {
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        // Ctrl+Shift+Insert or Delete inserts or removes a row through GridRowKeys, never above
        // row 1, after the editor is hidden.
        if (mods == (Qt::ShiftModifier | Qt::ControlModifier) &&
            (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete)) {
            m_grid->hideEditor();
            ui::GridRowKeys(key->key(), m_grid, std::max(1, m_grid->gridRow()));
            return true;
        }
        if (m_grid->gridCol() == kCode) {
            if (key->key() == Qt::Key_F1) {
                listMemberTests();
                return true;
            }
            // A code that is refused keeps the editor where it is.
            if (IsEnter(key) && !takeMemberCode())
                return true;
        }
    } else if (watched == m_code) {
        // F1 in the code box opens the profile list.
        if (key->key() == Qt::Key_F1) {
            Search();
            return true;
        }
        if (IsEnter(key)) {
            OpenProfile(m_code->text());
            return true;
        }
    } else if (watched == m_printSeprate && IsEnter(key)) {
        enterGrid();
        return true;
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::catalogue
