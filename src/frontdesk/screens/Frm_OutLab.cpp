/*
 * Maintains the outsourced laboratories on the "Out Source Lab Master" screen. Each laboratory has
 * its details and a grid of tests with the rate and report days that laboratory charges. Typing a
 * stored code, or picking one from the search list, loads the laboratory through OpenLab and
 * switches to Edit mode under that id. entry() and Print use that id, DeleteRecord requires Edit
 * mode, and Add mode saves with id 0. A code typed in a grid row is checked by codeCommitted and
 * filled from the test catalogue; there is always one blank row left for the next test. SaveRecord
 * collects everything through entry() and hands it to SaveOutLab.
 */
#include "Frm_OutLab.h"

#include "EditableGrid.h"
#include "FieldLookups.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "LookupSelection.h"
#include "PrintService.h"
#include "TextReports.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zemlo::frontdesk {

namespace {
// Column indexes in the rate grid; Id is hidden and holds the test's id.
enum Col { Id = 0, Code = 1, Name = 2, Rate = 3, Days = 4 };

// Creates a named line edit. The object name is what SaveRecord looks up when a save problem
// points at a field.
QLineEdit* Box(QWidget* parent, const char* name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    return box;
}
} // namespace

Frm_OutLab::Frm_OutLab(Database& db, const PathValues& paths, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_OutLab"), QStringLiteral("Out Source Lab Master"),
                        parent),
      m_db(db), m_paths(paths)
{
    auto* layout = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("Outsource Lab Creation / Rate List"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title, 0, 0, 1, 4);

    m_code = Box(this, "OutLabCode", 20);
    m_name = Box(this, "OutLabName", 100);
    m_add1 = Box(this, "Add1", 100);
    m_add2 = Box(this, "Add2", 100);
    m_phone1 = Box(this, "Phone1", 30);
    m_phone2 = Box(this, "Phone2", 30);
    m_percent = Box(this, "Percentage", 12);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("RType"));
    // Index 0 means rates are a percentage and index 1 means actual rates. entry, OpenLab and
    // rateTypeChosen all rely on this order.
    m_type->addItems({QStringLiteral("% Type"), QStringLiteral("Actual Rate")});
    m_percentLabel = new QLabel(QStringLiteral("% Amount"), this);
    // With a second widget, the first takes column 1 and the second takes columns 2–3, as in the
    // two address lines. Alone, a widget spans columns 1–3.
    const auto row = [&](int r, const char* label, QWidget* a, QWidget* b = nullptr) {
        layout->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        layout->addWidget(a, r, 1, 1, b ? 1 : 3);
        if (b)
            layout->addWidget(b, r, 2, 1, 2);
    };
    row(1, "Code", m_code);
    row(2, "Name", m_name);
    row(3, "Address ", m_add1, m_add2);
    row(4, "Phone ", m_phone1, m_phone2);
    row(5, "Type of Rate", m_type);
    layout->addWidget(m_percentLabel, 6, 0);
    layout->addWidget(m_percent, 6, 1);
    // activated fires only when the user picks a type, so code that sets the index calls
    // rateTypeChosen itself.
    ConnectGuarded(m_type, &QComboBox::activated, this, [this] { rateTypeChosen(); });
    ui::InstallApostropheBlock({m_code, m_name, m_add1, m_add2, m_phone1, m_phone2, m_percent});
    ui::InstallAutoCapitalize({m_name, m_add1, m_add2});
    ui::InstallKeyFilters(this,
                          QStringLiteral("Phone1/validnum,Phone2/Validnum,Percentage/validnum"));
    m_code->installEventFilter(this);
    ConnectGuarded(m_code, &QLineEdit::editingFinished, this, [this] {
        // Only in Add mode: leaving the code box looks up what was typed, so a stored code opens
        // that laboratory instead of starting a duplicate.
        if (m_code->text() != QLatin1String(" ") && Mode() == ui::ScreenMode::Add)
            CodeEntered();
    });

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_OutLab"));
    // Each column's spec is a name followed by "|" and a width; TestID's 5 matches a column hidden
    // next.
    m_grid->setColumns(
        QStringLiteral("TestID|5,Testcode|1200,TestName|4500,Rate|1000,ReportDays|800"));
    m_grid->setColumnHidden(Id, true);
    m_grid->setEditorName(QStringLiteral("Txt_GrdOutLab"));
    // Name is not editable; it is always taken from the catalogue when a code is committed.
    m_grid->setEditableColumns(QList<int>{Code, Rate, Days});
    m_grid->setMinimumSize(560, 240);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->editor()->installEventFilter(this);
    ui::InstallApostropheBlock({m_grid->editor()});
    // Only commits in the Code column need handling; rate and days are read back as typed when
    // saving.
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this,
                   [this](int r, int col, const QString& text) {
                       if (col == Code)
                           codeCommitted(r, text);
                   });
    layout->addWidget(m_grid, 7, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QStringLiteral("Cmd_Print"));
    ConnectGuarded(print, &QPushButton::clicked, this, &Frm_OutLab::Print);
    auto* search = new QPushButton(QStringLiteral("Searc&h"), this);
    search->setObjectName(QStringLiteral("Cmd_Search"));
    ConnectGuarded(search, &QPushButton::clicked, this, &Frm_OutLab::Search);
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(MakeCommandButton(Command::Delete));
    buttons->addWidget(print);
    buttons->addWidget(search);
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, 8, 0, 1, 4);
    Refresh();
}

// Reads the laboratory from the controls. The id is the loaded key in Edit mode and 0 otherwise.
// Text that is not a number gives a percentage or day count of 0, and a rate that does not parse
// gives a default Money. Rows with no test id are left out; these include the blank trailing row.
OutLabEntry Frm_OutLab::entry() const
{
    OutLabEntry e;
    // The screen's mode decides the id, so a record opened through OpenLab is saved under its own
    // id.
    e.id = Mode() == ui::ScreenMode::Edit ? LoadedKey().toLongLong() : 0;
    e.code = m_code->text().trimmed();
    e.name = m_name->text().trimmed();
    e.add1 = m_add1->text();
    e.add2 = m_add2->text();
    e.phone1 = m_phone1->text();
    e.phone2 = m_phone2->text();
    e.percentType = m_type->currentIndex() == 0;
    e.percentage = m_percent->text().toDouble();
    for (int r = 1; r < m_grid->rows(); ++r) {
        const qint64 id = m_grid->cellText(r, Id).toLongLong();
        if (id == 0)
            continue;
        e.rates.push_back({id, m_grid->cellText(r, Code).trimmed(), m_grid->cellText(r, Name),
                           Money::Parse(m_grid->cellText(r, Rate).trimmed()).value_or(Money()),
                           m_grid->cellText(r, Days).trimmed().toInt()});
    }
    return e;
}

// Fills the grid with a header row, one row per rate and one blank row for adding a test. For
// example, 3 rates give 5 rows: rows 1–3 hold the rates and row 4 is blank. The cursor then goes
// to the first row's Code cell.
void Frm_OutLab::showRates(const std::vector<OutLabRate>& rates)
{
    m_grid->clearRows(true);
    m_grid->setRows(static_cast<int>(rates.size()) + 2);
    for (int i = 0; i < static_cast<int>(rates.size()); ++i) {
        const OutLabRate& r = rates[static_cast<size_t>(i)];
        m_grid->setCellText(i + 1, Id, QString::number(r.testId));
        m_grid->setCellText(i + 1, Code, r.testCode);
        m_grid->setCellText(i + 1, Name, r.testName);
        m_grid->setCellText(i + 1, Rate, r.rate.ToString());
        m_grid->setCellText(i + 1, Days, QString::number(r.reportDays));
    }
    m_grid->setGridCell(1, Code);
}

void Frm_OutLab::rateTypeChosen()
{
    const bool percent = m_type->currentIndex() == 0;
    m_percent->setVisible(percent);
    m_percentLabel->setVisible(percent);
}

// An empty code does nothing. A stored code opens that laboratory. Any other code stays in Add
// mode, shown in upper case.
void Frm_OutLab::CodeEntered()
{
    const QString code = m_code->text().trimmed();
    if (code.isEmpty())
        return;
    if (const std::optional<qint64> id = FindOutLabByCode(m_db, code)) {
        OpenLab(*id);
        return;
    }
    m_code->setText(code.toUpper());
}

// If the laboratory cannot be loaded, the screen is left unchanged and false is returned. On
// success, the percentage box is cleared for actual-rate laboratories, and SetEditMode stores the
// id that Save, Delete and Print use.
bool Frm_OutLab::OpenLab(qint64 id)
{
    const std::optional<OutLabEntry> e = LoadOutLab(m_db, id);
    if (!e)
        return false;
    m_code->setText(e->code);
    m_name->setText(e->name);
    m_add1->setText(e->add1);
    m_add2->setText(e->add2);
    m_phone1->setText(e->phone1);
    m_phone2->setText(e->phone2);
    m_type->setCurrentIndex(e->percentType ? 0 : 1);
    m_percent->setText(e->percentType ? QString::number(e->percentage) : QString());
    // setCurrentIndex does not emit activated, so the percentage box's visibility is updated here.
    rateTypeChosen();
    showRates(e->rates);
    SetEditMode(id);
    m_grid->placeEditor();
    return true;
}

// A code typed in a row: that test at the catalogue's rate and days, to
// change; a test listed already is refused and the row keeps what it had.
void Frm_OutLab::codeCommitted(int row, const QString& text)
{
    const QString typed = text.trimmed().toUpper();
    // A row without a test id has no previous code, so a rejected entry on the blank row leaves it
    // blank.
    const QString before =
        m_grid->cellText(row, Id).isEmpty() ? QString() : m_grid->cellText(row, Code);
    // Typing nothing, or the same code again in any case, just puts the old code back without
    // reloading the rate.
    if (typed.isEmpty() || typed.compare(before, Qt::CaseInsensitive) == 0) {
        m_grid->setCellText(row, Code, before);
        return;
    }
    // The other rows are compared without regard to case, so "cbc" matches an existing "CBC".
    for (int r = 1; r < m_grid->rows(); ++r)
        if (r != row &&
            m_grid->cellText(r, Code).trimmed().compare(typed, Qt::CaseInsensitive) == 0) {
            ShowMessage(QStringLiteral("Test all ready in List"));
            m_grid->setCellText(row, Code, before);
            return;
        }
    const std::optional<OutLabRate> t = CatalogueTest(m_db, typed);
    if (!t) {
        CurrentPrompter().show({QStringLiteral("Testcode not found  "), QStringLiteral("Error"),
                                MessageIcon::None, MessageButtons::Ok});
        m_grid->setCellText(row, Code, before);
        return;
    }
    m_grid->setCellText(row, Id, QString::number(t->testId));
    m_grid->setCellText(row, Code, t->testCode);
    m_grid->setCellText(row, Name, t->testName);
    m_grid->setCellText(row, Rate, t->rate.ToString());
    m_grid->setCellText(row, Days, QString::number(t->reportDays));
    // Filling the last row, which is the blank one, adds another blank row so that a place for the
    // next test always remains.
    if (row == m_grid->rows() - 1)
        m_grid->setRows(m_grid->rows() + 1);
    // The cursor moves to Rate so the catalogue's rate can be changed straight away.
    m_grid->setGridCell(row, Rate);
}

void Frm_OutLab::Search()
{
    // The list shows every stored laboratory by name; if one is chosen, the id in its first column
    // is opened.
    if (ui::OpenLookupList(m_db,
                           QStringLiteral("SELECT OutsourceLabID, OutLabCode, OutLabName, "
                                          "Percentage, Add1, Add2, Phone1, Phone2 FROM "
                                          "OutsourceLab ORDER BY OutLabName"),
                           {}, QStringLiteral("OutsourceLab List"), 2))
        OpenLab(LookupSelection(0).toLongLong());
    m_code->setFocus();
}

// Prints only a laboratory that has been loaded; a new, unsaved entry has no key to report on.
void Frm_OutLab::Print()
{
    if (Mode() != ui::ScreenMode::Edit)
        return;
    reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
    reporting::ReportRequest request;
    request.name = QStringLiteral("OutsourceRateList");
    request.query = OutsourceRateListQuery(LoadedKey().toLongLong());
    service.Run(request);
}

bool Frm_OutLab::SaveRecord()
{
    // Closes the grid's editor before entry() reads the rows.
    m_grid->hideEditor();
    OutLabEntry e = entry();
    const SaveResult r = SaveOutLab(m_db, CurrentPrompter(), e);
    if (!r.saved) {
        // A problem in "Grid" reopens the cell editor. Any other field name is looked up by object
        // name among the child widgets, which is why each box is named after its field.
        if (r.problem && r.problem->field == QLatin1String("Grid"))
            m_grid->placeEditor();
        else if (r.problem)
            if (QWidget* w = findChild<QWidget*>(r.problem->field))
                w->setFocus();
        return false;
    }
    // After a successful save, the screen is cleared for the next laboratory.
    Refresh();
    return true;
}

bool Frm_OutLab::DeleteRecord()
{
    if (Mode() != ui::ScreenMode::Edit)
        return false;
    if (!DeleteOutLab(m_db, CurrentPrompter(), LoadedKey().toLongLong()).saved)
        return false;
    Refresh();
    return true;
}

void Frm_OutLab::RefreshScreen()
{
    for (QLineEdit* box : {m_code, m_name, m_add1, m_add2, m_phone1, m_phone2, m_percent})
        box->clear();
    // A cleared screen defaults to actual rates, so the percentage box starts hidden.
    m_type->setCurrentIndex(1);
    rateTypeChosen();
    // An empty list leaves just the header and one blank row.
    showRates({});
    m_code->setFocus();
}

bool Frm_OutLab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_code) {
            if (key->key() == Qt::Key_F1) {
                Search();
                return true;
            }
            // Space never reaches the code box, so a code cannot contain blanks.
            if (key->key() == Qt::Key_Space)
                return true; // a code has no blanks
            // Enter checks the code the same way leaving the box does, then moves on to the name,
            // even if a stored laboratory was opened.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                CodeEntered();
                m_name->setFocus();
                return true;
            }
        }
        if (watched == m_grid->editor()) {
            const int col = m_grid->gridCol();
            // F1 opens the test list in any visible column. A chosen test's code goes into the
            // Code cell's editor, and committing it then goes through codeCommitted like typed
            // text.
            if (key->key() == Qt::Key_F1 && col != Id) {
                if (ui::OpenLookupList(
                        m_db,
                        QStringLiteral("SELECT Test.TestID, Test.TestCode, Test.TestName, "
                                       "TestGroup.GroupName FROM Test LEFT JOIN TestGroup ON "
                                       "TestGroup.GroupID = Test.GroupID ORDER BY Test.TestCode"),
                        {}, QString(), 2)) {
                    m_grid->setGridCell(m_grid->gridRow(), Code);
                    m_grid->placeEditor();
                    m_grid->editor()->setText(LookupSelection(1));
                }
                return true;
            }
            // In Rate and Days, keys that the VALIDNUM filter refuses are consumed.
            if ((col == Rate || col == Days) && ui::KeyFilter(QStringLiteral("VALIDNUM"), key))
                return true;
            // Enter on an empty Code cell offers to leave the grid; No is the default. Yes closes
            // the editor and moves to Save, so the last blank row never has to be filled.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && col == Code &&
                m_grid->editor()->text().trimmed().isEmpty() &&
                CurrentPrompter().show({QStringLiteral("Do You Want to exit from grid"),
                                        QStringLiteral("Exit"), MessageIcon::Question,
                                        MessageButtons::YesNo, Answer::No}) == Answer::Yes) {
                m_grid->hideEditor();
                CommandButton(Command::Save)->setFocus();
                return true;
            }
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
