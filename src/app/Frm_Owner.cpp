/*
 * Edits the laboratory's owner profile in a two-column grid: column 0 holds captions, column 1
 * holds editable values, and profile row r sits at grid row r+1. The constructor loads the
 * profile, picks add or edit mode by whether a company code exists, and fills the grid. The
 * cellCommitted handler keeps m_profile.values in step, and SaveRecord copies column 1 back and
 * saves on close. An event filter on the grid editor limits keys per row and makes Enter on the
 * last row a commit; keyPressEvent handles the Ctrl+Shift shortcuts and F2.
 */
#include "Frm_Owner.h"

#include "EditableGrid.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "Prompter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zemlo::app {

Frm_Owner::Frm_Owner(Database& db, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_Owner"), QStringLiteral("Owner Profile"), parent),
      m_db(db)
{
    // Escape closes the screen, and save-on-close makes that close run SaveRecord.
    SetEscapeKey(EscapeKey::Close);
    SetSaveOnClose(true);
    SetRefusalNote(QString());
    setMinimumSize(470, 540);
    auto* layout = new QVBoxLayout(this);
    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Owner"));
    m_grid->setColumns(QStringLiteral("Particulars|1500,Details|4500"));
    m_grid->setEditorName(QStringLiteral("Txt_GrdOwner"));
    m_grid->setEditableColumns(QList<int>{1});
    layout->addWidget(m_grid);
    // "Ok" closes the screen, and closing saves.
    layout->addWidget(
        MakeCommandButton(Command::Exit, QStringLiteral("Ok"), QStringLiteral("Cmd_Ok")));

    try {
        m_profile = LoadOwnerProfile(db);
        // An empty company code means no owner row exists yet, so the screen adds one instead of
        // editing.
        if (m_profile.companyCode.isEmpty())
            SetAddMode();
        else
            SetEditMode(m_profile.companyCode);
    } catch (const DbError& e) {
        LoadFailedWith(e.description()); // shows what could be loaded, saves nothing
    }
    const int rows = static_cast<int>(OwnerProfileFields().size());
    // There is one more grid row than fields because of the +1 shift: with 5 fields the grid has 6
    // rows, and rows 1 to 5 hold the profile.
    m_grid->setRows(rows + 1);
    for (int r = 0; r < rows; ++r) {
        // QList::value gives an empty string for an index past the loaded list, for example after
        // a failed load.
        m_grid->setCellText(GridRowOf(r), 0, m_profile.captions.value(r));
        m_grid->setCellText(GridRowOf(r), 1, m_profile.values.value(r));
    }
    m_grid->editor()->installEventFilter(this);
    // The firm name keys the rights: it opens only on Ctrl+Shift+A.
    ConnectGuarded(m_grid, &ui::EditableGrid::editorPlaced, this, [this](int row, int) {
        // Placing the editor on the firm-name row undoes itself unless Ctrl+Shift+A has set the
        // unlock flag.
        if (row == GridRowOf(0) && !m_firmNameUnlocked)
            m_grid->hideEditor();
    });
    ConnectGuarded(m_grid, &ui::EditableGrid::cellCommitted, this,
                   [this](int row, int col, const QString& text) {
                       // row - 1 turns a grid row back into a profile index; commits outside the
                       // profile's rows are dropped.
                       if (col == 1 && row >= 1 && row <= m_profile.values.size())
                           m_profile.values[row - 1] = text;
                       // The unlock covers a single commit: once the firm name is committed, it
                       // locks again.
                       if (row == GridRowOf(0))
                           m_firmNameUnlocked = false;
                   });
}

void Frm_Owner::editRow(int profileRow)
{
    m_grid->setGridCell(GridRowOf(profileRow), 1);
    m_grid->placeEditor();
}

bool Frm_Owner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->editor() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int profileRow = m_grid->gridRow() - 1;
        // A true answer from the filter swallows the key. Phone rows go through the "VALIDNUM"
        // filter, and every other row only has the apostrophe blocked.
        if (IsPhoneRow(profileRow) ? ui::KeyFilter(QStringLiteral("VALIDNUM"), key)
                                   : ui::BlockApostrophe(key))
            return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // This is the last profile row: the count of fields minus one.
        if (enter && profileRow == static_cast<int>(OwnerProfileFields().size()) - 1) {
            // The last row stores and hands over to "Ok" instead of adding a row.
            const QString text = m_grid->editor()->text();
            m_grid->setCellText(m_grid->gridRow(), 1, text);
            // The commit is reported the same way the grid reports its own, after the text is
            // written into the cell.
            m_grid->notifyCommitted(m_grid->gridRow(), 1, text);
            m_grid->hideEditor();
            okButton()->setFocus();
            return true;
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

void Frm_Owner::keyPressEvent(QKeyEvent* event)
{
    const auto mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // The modifiers are masked and compared exactly, so Ctrl+Shift+Alt+A does not match.
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_A) {
        m_firmNameUnlocked = true;
        // The flag is set before the editor is placed, so the editorPlaced handler lets it stay on
        // row 0.
        editRow(0);
        return;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_Delete) {
        // Everyone's rights go; they are assigned again on the rights screen.
        try {
            // A failure is only shown; the screen stays open.
            m_db.Execute(QStringLiteral("DELETE FROM Authority"));
        } catch (const DbError& e) {
            ShowError(e.description());
        }
        return;
    }
    if (event->key() == Qt::Key_F2) {
        // If the opener set no handler, F2 is swallowed and does nothing.
        if (openSqlTool)
            openSqlTool();
        return;
    }
    MaintenanceScreen::keyPressEvent(event);
}

bool Frm_Owner::SaveRecord()
{
    // Reading column 1 of every row saves text sitting in the grid even if no commit reached
    // m_profile.
    for (int r = 0; r < m_profile.values.size(); ++r)
        m_profile.values[r] = m_grid->cellText(GridRowOf(r), 1);
    SaveOwnerProfile(m_db, m_profile);
    // Success is always reported; an error from SaveOwnerProfile propagates to the caller.
    return true;
}

} // namespace zemlo::app
