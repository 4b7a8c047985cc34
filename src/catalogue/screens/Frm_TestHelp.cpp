/*
 * Edits the help lines of one test parameter in Grd_TestHelp. Row 0 is the header, rows 1..n hold
 * the lines numbered in SNo, and the last row is a blank entry row. Each line carries its plain
 * text in the editable Help Text column and, when it came from the rich-text editor, its rich text
 * in the Rtf column. The constructor loads the lines of an existing help code or starts in add
 * mode. SaveRecord writes every non-blank row through HelpTexts::Save and DeleteRecord removes the
 * code; both close the screen on success.
 */
#include "Frm_TestHelp.h"

#include "EditableGrid.h"
#include "FieldLookups.h"
#include "Frm_InputLsr.h"
#include "GridRoutines.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::catalogue {

namespace {

// Grid columns: 0 is SNo, 1 the plain text, 2 the rich text.
constexpr int kText = 1;
constexpr int kRtf = 2;

} // namespace

Frm_TestHelp::Frm_TestHelp(Database& db, qint64 testId, int itemOrder, const QString& helpCode,
                           const QString& testName, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_TestHelp"), QStringLiteral("Test Help"), parent),
      m_db(db), m_testName(testName), m_entry{testId, itemOrder, helpCode, {}}
{
    // eventFilter reads this editor's answer as rich text at index 0 and plain text at index 1.
    m_textEditor = [this](const QString& rtf) {
        return reporting::Frm_InputLsr::Edit(rtf, {}, this);
    };
    SetRefusalNote(QString());
    SetEscapeKey(EscapeKey::Close);
    SetSaveCaptions(QStringLiteral("&Save"), QStringLiteral("&Save"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Press Insert Key for more text area to write"), this));

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_TestHelp"));
    m_grid->setColumns(QStringLiteral("SNo|500,Help Text |8000,Rtf|500"));
    m_grid->setEditorName(QStringLiteral("Txt_GrdTestHelp"));
    // Only the text column is typed into; the rich text arrives only through enterText.
    m_grid->setEditableColumns(QList<int>{kText});
    m_grid->setRowKeysEnabled(true);
    m_grid->editor()->installEventFilter(this);
    m_grid->installEventFilter(this);
    // Every row change renumbers SNo so that the numbers stay 1..n and the entry row stays blank.
    ConnectGuarded(m_grid, &ui::EditableGrid::rowInserted, this, &Frm_TestHelp::renumber);
    ConnectGuarded(m_grid, &ui::EditableGrid::rowRemoved, this, &Frm_TestHelp::renumber);
    ConnectGuarded(m_grid, &ui::EditableGrid::rowAdded, this, &Frm_TestHelp::renumber);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    auto* insertRow = new QPushButton(QStringLiteral("&Insert Row"), this);
    insertRow->setObjectName(QStringLiteral("Cmd_Insert"));
    connect(insertRow, &QPushButton::clicked, this,
            [this] { ui::GridRowKeys(Qt::Key_Insert, m_grid, std::max(1, m_grid->gridRow())); });
    auto* deleteRow = new QPushButton(QStringLiteral("De&lete Row"), this);
    deleteRow->setObjectName(QStringLiteral("Cmd_DeleteRow"));
    connect(deleteRow, &QPushButton::clicked, this, [this] {
        const int r = m_grid->gridRow();
        // Only text rows can go: with three lines rows() is 5 (header, three lines, entry row), so
        // rows 1 to 3 can be deleted but not the header or the entry row.
        if (r >= 1 && r < m_grid->rows() - 1)
            ui::GridRowKeys(Qt::Key_Delete, m_grid, r);
    });
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(MakeCommandButton(Command::Delete, QStringLiteral("&Delete Help")));
    buttons->addWidget(insertRow);
    buttons->addWidget(deleteRow);
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons);

    std::vector<HelpLine> lines;
    // An empty help code means a new help: add mode and an empty grid.
    if (!m_entry.helpCode.isEmpty()) {
        try {
            lines = HelpTexts::Load(m_db, m_entry.helpCode);
            SetEditMode(m_entry.helpCode);
        } catch (const DbError& e) {
            // A failed load still opens the screen, with an empty grid.
            LoadFailedWith(e.description());
        }
    } else {
        SetAddMode();
    }
    fillGrid(lines);
    resize(640, 360);
}

void Frm_TestHelp::fillGrid(const std::vector<HelpLine>& lines)
{
    m_grid->clearRows(true);
    // Two rows beyond the lines: the header at 0 and the entry row at the end.
    m_grid->setRows(static_cast<int>(lines.size()) + 2);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        m_grid->setCellText(i + 1, kText, lines[i].text);
        m_grid->setCellText(i + 1, kRtf, lines[i].rtf);
    }
    renumber();
    m_grid->setGridCell(1, kText);
}

// "SNo" numbers the text rows 1, 2, 3, ... (not the entry row).
void Frm_TestHelp::renumber()
{
    for (int r = 1; r < m_grid->rows() - 1; ++r)
        m_grid->setCellText(r, 0, QString::number(r));
    // With only the header row there is no entry row to blank.
    if (m_grid->rows() > 1)
        m_grid->setCellText(m_grid->rows() - 1, 0, QString());
}

// Every row with a text, the entry row included once typed into.
std::vector<HelpLine> Frm_TestHelp::gridLines() const
{
    std::vector<HelpLine> lines;
    for (int r = 1; r < m_grid->rows(); ++r) {
        const QString text = m_grid->cellText(r, kText);
        // Whitespace-only rows are skipped, but kept texts are saved untrimmed.
        if (!text.trimmed().isEmpty())
            lines.push_back({text, m_grid->cellText(r, kRtf)});
    }
    return lines;
}

bool Frm_TestHelp::SaveRecord()
{
    const std::vector<HelpLine> lines = gridLines();
    // An all-blank grid saves nothing, and the screen stays open.
    if (lines.empty())
        return false;
    m_entry.lines = lines;
    if (!HelpTexts::Save(m_db, CurrentPrompter(), m_entry, m_testName).saved)
        return false;
    close();
    return true;
}

bool Frm_TestHelp::DeleteRecord()
{
    // Only a stored help can be deleted, and only after the Delete confirmation.
    if (m_entry.helpCode.isEmpty() || !Ask(QString(), QStringLiteral("Delete")))
        return false;
    const SaveResult r =
        RunSave(m_db, CurrentPrompter(), [this](Transaction& tx) -> std::optional<FieldProblem> {
            // Rows are removed by help code together with the test and item order the screen was
            // opened for.
            HelpTexts::Delete(tx, m_entry.helpCode, m_entry.testId, m_entry.itemOrder);
            return std::nullopt;
        });
    if (!r.saved)
        return false;
    // The code is cleared so that the entry no longer holds a help code.
    m_entry.helpCode.clear();
    fillGrid({});
    close();
    return true;
}

// The row receives the plain text and the rich text, and moves on as
// Enter would.
void Frm_TestHelp::enterText(const QString& text, const QString& rtf)
{
    const int row = std::max(1, m_grid->gridRow());
    m_grid->setGridCell(row, kText);
    // The editor is placed on the text cell and given the text, and the Return passed to
    // GridEditorKeys commits it as typing would; the Rtf cell is written directly because it is
    // not editable.
    m_grid->placeEditor();
    m_grid->setCellText(row, kRtf, rtf);
    m_grid->editor()->setText(text);
    ui::GridEditorKeys(m_grid, m_grid->editor(), Qt::Key_Return, m_grid->editableColumnsText());
}

void Frm_TestHelp::ListTexts()
{
    // A lookup over every stored HelpDesc; the chosen value comes in as plain text with no rich
    // text.
    if (ui::OpenLookupList(m_db, QStringLiteral("SELECT HelpDesc FROM TestHelp"), {}, QString()))
        enterText(LookupSelection(0), QString());
}

bool Frm_TestHelp::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_grid->editor() || watched == m_grid) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Insert is left to the grid's row keys; plain Insert opens the text editor on the
        // row's rich text, or on its plain text when it has none.
        if (key->key() == Qt::Key_Insert && !(key->modifiers() & Qt::ShiftModifier)) {
            const int row = std::max(1, m_grid->gridRow());
            const QString rtf = m_grid->cellText(row, kRtf);
            const QString shown = rtf.isEmpty() ? m_grid->cellText(row, kText) : rtf;
            const QStringList edited = m_textEditor(shown);
            // An answer of fewer than two strings changes nothing; the key is consumed either way.
            if (edited.size() > 1)
                enterText(edited.value(1), edited.value(0));
            return true;
        }
        if (key->key() == Qt::Key_F1) {
            ListTexts();
            return true;
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::catalogue
