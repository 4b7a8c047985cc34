/*
 * Builds the modal "Out Source Sample" dialog: read-only visit details, a laboratory combo filled
 * from OutLabNames behind a blank first entry, and a grid whose only editable column is the test
 * code. m_tests is the working list. Choosing a laboratory, entering a code, deleting a row and
 * refreshing each change it and then call showTests, which redraws the rows, the spare total row
 * and the total label. Key presses in the grid's editor reach EnterCode and DeleteRow through
 * eventFilter. SaveRecord only stores the laboratory id and the list in m_choice and accepts the
 * dialog; it writes nothing to the database.
 */
#include "Frm_OutSource.h"

#include "EditableGrid.h"
#include "GuardedSlot.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace zemlo::frontdesk {

namespace {

// Grid column indices in the order given to setColumns. Rate is the last one, and showTests uses
// it as the bound when clearing the spare row.
enum Col { SNo = 0, Id = 1, Code = 2, Name = 3, Days = 4, Rate = 5 };

// Visit fields the operator cannot change; the object name lets other code find each box.
QLineEdit* Shown(QWidget* parent, const char* name, const QString& text)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    return box;
}

} // namespace

Frm_OutSource::Frm_OutSource(Database& db, const OutsourceVisit& visit, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_OutSource"), QStringLiteral("Out Source Sample"),
                        parent),
      m_db(db), m_visit(visit)
{
    auto* layout = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("Sample Out Source  "), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title, 0, 0, 1, 4);

    const QLocale c = QLocale::c();
    layout->addWidget(new QLabel(QStringLiteral("Dated"), this), 1, 0);
    layout->addWidget(Shown(this, "Dated", c.toString(visit.dated, QStringLiteral("dd/MM/yyyy"))),
                      1, 1);
    layout->addWidget(new QLabel(QStringLiteral("RegNo"), this), 1, 2);
    // A registration number of 0 is shown as an empty box.
    layout->addWidget(
        Shown(this, "RegNo", visit.regNo == 0 ? QString() : QString::number(visit.regNo)), 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Patient Name "), this), 2, 0);
    layout->addWidget(Shown(this, "Patient", visit.patient), 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Doctor Name"), this), 2, 2);
    layout->addWidget(Shown(this, "Doctor", visit.doctor), 2, 3);

    m_lab = new QComboBox(this);
    m_lab->setObjectName(QStringLiteral("OutLabName"));
    auto* labLabel = new QLabel(QStringLiteral("Lab Name"), this);
    labLabel->setBuddy(m_lab);
    layout->addWidget(labLabel, 3, 0);
    layout->addWidget(m_lab, 3, 1, 1, 3);
    m_labs = OutLabNames(m_db);
    // The blank entry carries data 0, so labId() returns 0 until a laboratory is chosen.
    // EnterCode, SaveRecord and eventFilter all treat 0 as "no laboratory".
    m_lab->addItem(QString(), 0);
    for (const OutLabName& l : m_labs)
        m_lab->addItem(l.name, l.id);
    // activated is emitted only when the user picks an entry, not by setCurrentIndex, so the
    // constructor below loads the visit's laboratory itself.
    ConnectGuarded(m_lab, &QComboBox::activated, this, [this] { chooseLab(); });

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_OutSource"));
    m_grid->setColumns(
        QStringLiteral("S.No|500,TestID|5,Testcode|1000,TestName|4000,ReportDays|1400,Rate|800"));
    // TestID is kept in the grid but hidden.
    m_grid->setColumnHidden(Id, true);
    m_grid->setEditorName(QStringLiteral("Txt_GrdOutSource"));
    m_grid->setEditableColumns(QList<int>{Code});
    m_grid->setMinimumSize(560, 220);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Editor key presses are routed to eventFilter, which turns Enter into EnterCode.
    m_grid->editor()->installEventFilter(this);
    layout->addWidget(m_grid, 4, 0, 1, 4);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("Lbl_Total"));
    layout->addWidget(m_total, 5, 0, 1, 4, Qt::AlignRight);

    auto* buttons = new QHBoxLayout;
    auto* removeRow = new QPushButton(QStringLiteral("Delete Row"), this);
    removeRow->setObjectName(QStringLiteral("Cmd_DeleteRow"));
    ConnectGuarded(removeRow, &QPushButton::clicked, this, &Frm_OutSource::DeleteRow);
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(removeRow);
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, 6, 0, 1, 4);

    Refresh();
    // "Do you want to Modify": that laboratory's tests, as the visit holds them.
    if (visit.labId != 0) {
        // An id not found in the combo leaves it unchanged, but m_tests is still loaded from the
        // visit's list for that id.
        const int at = m_lab->findData(visit.labId);
        if (at >= 0)
            m_lab->setCurrentIndex(at);
        m_tests = sentTo(visit.labId);
        SetEditMode(visit.labId);
        showTests();
    }
}

// The id stored as item data of the current entry; 0 for the blank entry.
qint64 Frm_OutSource::labId() const
{
    return m_lab->currentData().toLongLong();
}

// Copies the visit's list for that laboratory. A laboratory the visit sends nothing to, including
// 0, gives an empty list.
std::vector<OutsourcedTest> Frm_OutSource::sentTo(qint64 lab) const
{
    const auto it = m_visit.sent.find(lab);
    return it == m_visit.sent.end() ? std::vector<OutsourcedTest>() : it->second;
}

// The laboratory's own list as the visit holds it: saving hands back only
// what the operator changed in it.
void Frm_OutSource::chooseLab()
{
    // Replaces the working list, so unsaved edits made under the previously chosen laboratory are
    // dropped.
    m_tests = sentTo(labId());
    showTests();
    m_grid->setFocus();
}

void Frm_OutSource::showTests()
{
    // Tests go in rows 1 to n and the spare row is n+1; row 0 is not written here. For example, 3
    // tests give 5 rows, tests in rows 1–3 and the spare in row 4.
    m_grid->setRows(static_cast<int>(m_tests.size()) + 2);
    const QLocale c = QLocale::c();
    for (int i = 0; i < static_cast<int>(m_tests.size()); ++i) {
        const OutsourcedTest& t = m_tests[static_cast<size_t>(i)];
        m_grid->setCellText(i + 1, SNo, QString::number(i + 1));
        m_grid->setCellText(i + 1, Id, QString::number(t.testId));
        m_grid->setCellText(i + 1, Code, t.testCode);
        m_grid->setCellText(i + 1, Name, t.testName);
        // The delivery date counts from the visit's date, as the booking's does.
        m_grid->setCellText(
            i + 1, Days,
            c.toString(m_visit.dated.addDays(t.reportDays), QStringLiteral("dd/MM/yyyy")));
        m_grid->setCellText(i + 1, Rate, t.rate.ToString());
    }
    // The spare row is blanked in every column and then holds only the total in Rate.
    const int spare = static_cast<int>(m_tests.size()) + 1;
    for (int col = 0; col <= Rate; ++col)
        m_grid->setCellText(spare, col, QString());
    m_grid->setCellText(spare, Rate, OutsourceAmount(m_tests).ToString());
    m_total->setText(QStringLiteral("Total : ") + OutsourceAmount(m_tests).ToString());
    // The cursor is left on the spare row, so the next code typed falls outside 1..n in EnterCode
    // and is appended.
    m_grid->setGridCell(spare, Code);
}

void Frm_OutSource::EnterCode(const QString& typed)
{
    // Codes are compared after trimming and upper-casing.
    const QString code = typed.trimmed().toUpper();
    if (labId() == 0) {
        ShowMessage(QStringLiteral("Please Select Lab Name"));
        m_lab->setFocus();
        return;
    }
    // Enter on an empty editor offers to save, with Ok as the default answer.
    if (code.isEmpty()) {
        if (CurrentPrompter().show({QStringLiteral("Do you want to save"),
                                    QStringLiteral("Save Entries"), MessageIcon::Question,
                                    MessageButtons::OkCancel, Answer::Ok}) == Answer::Ok)
            Save();
        return;
    }
    // Duplicates are checked case-insensitively within the working list. showTests redraws over
    // whatever was typed and returns the cursor to the spare row.
    for (const OutsourcedTest& t : m_tests)
        if (t.testCode.compare(code, Qt::CaseInsensitive) == 0) {
            ShowMessage(QStringLiteral("Test all ready in List"));
            showTests();
            return;
        }
    // A code is rejected if the visit books it or if it is sent to any other laboratory. The
    // current laboratory's entries in m_visit.sent are skipped because the working list above was
    // already checked.
    bool elsewhere = m_visit.bookedCodes.contains(code);
    for (const auto& [lab, tests] : m_visit.sent)
        for (const OutsourcedTest& t : tests)
            elsewhere =
                elsewhere || (lab != labId() && t.testCode.compare(code, Qt::CaseInsensitive) == 0);
    if (elsewhere) {
        ShowMessage(QStringLiteral("Test all ready in Booking List"));
        showTests();
        return;
    }
    // Looks the code up in the chosen laboratory's own list, with that laboratory's rate.
    const std::optional<OutsourcedTest> t = OutLabTest(m_db, labId(), code);
    if (!t) {
        CurrentPrompter().show({QStringLiteral("Testcode not found  "), QStringLiteral("Error"),
                                MessageIcon::None, MessageButtons::Ok});
        showTests();
        return;
    }
    const int row = m_grid->gridRow();
    // On a test row the found test replaces that row; any other row appends it. For example, with
    // 2 tests, row 2 replaces m_tests[1] while row 3 (the spare) adds a third test.
    if (row >= 1 && row <= static_cast<int>(m_tests.size()))
        m_tests[static_cast<size_t>(row - 1)] = *t;
    else
        m_tests.push_back(*t);
    showTests();
}

void Frm_OutSource::DeleteRow()
{
    const int row = m_grid->gridRow();
    // Only rows holding a test can be deleted; the spare row and row 0 are ignored.
    if (row < 1 || row > static_cast<int>(m_tests.size()))
        return;
    m_tests.erase(m_tests.begin() + (row - 1));
    showTests();
}

bool Frm_OutSource::SaveRecord()
{
    if (labId() == 0)
        return RefuseSave(QStringLiteral("OutLabName"), QStringLiteral("Please Select Lab Name"));
    // An empty list is handed back as it is, together with the laboratory id.
    m_choice = OutsourceChoice{labId(), m_tests};
    accept();
    return true;
}

void Frm_OutSource::RefreshScreen()
{
    // Only the working list and the combo are reset; m_visit and any earlier m_choice stay.
    m_tests.clear();
    m_lab->setCurrentIndex(0);
    showTests();
    m_lab->setFocus();
}

bool Frm_OutSource::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->editor() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With no laboratory chosen, every key press in the editor is swallowed, so nothing can be
        // typed.
        if (labId() == 0) {
            ShowMessage(QStringLiteral("Please Select Lab Name"));
            m_lab->setFocus();
            return true;
        }
        // Only exactly Ctrl+Shift; any other modifier combination falls through to the base
        // filter.
        if (key->key() == Qt::Key_Delete &&
            key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
            DeleteRow();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QString typed = m_grid->editor()->text();
            // The editor is cleared before EnterCode so the redraw it triggers starts from an
            // empty editor.
            m_grid->editor()->clear();
            EnterCode(typed);
            return true;
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
