/*
 * Keeps the list of samples. The constructor builds a name box and a grid, loads the stored
 * samples through Samples::Load, and sends keys on the box and grid through eventFilter to adding
 * and deleting. Grid row i+1 shows m_rows[i]. Names typed into column 1 are kept in m_rows until
 * SaveRecord sends them all to Samples::UpdateList. Each add, delete or update that succeeds
 * reloads the grid from the database, so an add or delete also drops any renames not yet saved.
 */
#include "Frm_Sample.h"

#include "EditableGrid.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zemlo::frontdesk {

Frm_Sample::Frm_Sample(Database& db, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_Sample"),
                        QStringLiteral("Sample Creation/Modification"), parent),
      m_db(db)
{
    SetRefusalNote(QString());
    auto* layout = new QGridLayout(this);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("NewSampleName"));
    m_name->setMaxLength(60);
    auto* nameLabel = new QLabel(QStringLiteral("&Add New Sample"), this);
    nameLabel->setBuddy(m_name);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(m_name, 0, 1);
    ui::InstallApostropheBlock({m_name});
    ui::InstallAutoCapitalize({m_name});
    m_name->installEventFilter(this);

    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Sample"));
    m_grid->setColumns(QStringLiteral("SampleID|0,Sample Name|3600"));
    m_grid->setEditorName(QStringLiteral("Txt_GrdSample"));
    m_grid->setEditableColumns(QList<int>{1});
    m_grid->setMinimumSize(300, 320);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    ui::InstallApostropheBlock({m_grid->editor()});
    // Only column 1 is editable, and its commits go into m_rows at row - 1. Rows outside 1..size
    // are ignored.
    connect(m_grid, &ui::EditableGrid::cellCommitted, this,
            [this](int row, int col, const QString& text) {
                if (col == 1 && row >= 1 && row <= static_cast<int>(m_rows.size()))
                    m_rows[row - 1].sampleName = text;
            });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && row < static_cast<int>(m_rows.size()))
            m_name->setText(m_rows[row].sampleName);
    });
    // The list holds stored samples only; new ones come from the box above.
    connect(m_grid, &ui::EditableGrid::rowAdded, this,
            [this](int row) { m_grid->removeGridRow(row); });
    m_grid->installEventFilter(this);
    m_grid->editor()->installEventFilter(this);
    layout->addWidget(m_grid, 1, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(QStringLiteral("De&lete Sample"), this);
    remove->setObjectName(QStringLiteral("Cmd_DeleteSample"));
    ConnectGuarded(remove, &QPushButton::clicked, this, &Frm_Sample::DeleteSample);
    buttons->addWidget(MakeCommandButton(Command::Save, QStringLiteral("&UpdateList")));
    buttons->addWidget(remove);
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, 2, 0, 1, 2);

    loadSamples();
    Refresh();
}

void Frm_Sample::loadSamples()
{
    // Replaces m_rows completely, so any renames not yet saved are lost. The grid gets one row
    // more than there are samples because rows start at 1.
    m_rows = Samples::Load(m_db);
    m_grid->setRows(static_cast<int>(m_rows.size()) + 1);
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        m_grid->setCellText(i + 1, 0, QString::number(m_rows[i].sampleId));
        m_grid->setCellText(i + 1, 1, m_rows[i].sampleName);
    }
}

void Frm_Sample::AddSample()
{
    // The box is cleared and the list reloaded only when Samples::Add reports a save. On failure
    // the typed name stays for correction, and focus returns to the box either way.
    if (Samples::Add(m_db, CurrentPrompter(), m_name->text()).saved) {
        m_name->clear();
        loadSamples();
    }
    m_name->setFocus();
}

void Frm_Sample::DeleteSample()
{
    const int row = m_grid->gridRow();
    // Row 0, or a row past the last sample, has no sample behind it, so nothing is deleted.
    if (row < 1 || row > static_cast<int>(m_rows.size()))
        return;
    if (Samples::Delete(m_db, CurrentPrompter(), m_rows[row - 1].sampleId).saved)
        loadSamples();
}

bool Frm_Sample::SaveRecord()
{
    // Closes the grid's editor before m_rows is handed to UpdateList.
    m_grid->hideEditor();
    // On failure m_rows keeps the user's edits and the screen reports no save. On success the
    // reload shows what was stored.
    if (!Samples::UpdateList(m_db, CurrentPrompter(), m_name->text(), m_rows).saved) {
        m_name->setFocus();
        return false;
    }
    loadSamples();
    return true;
}

void Frm_Sample::RefreshScreen()
{
    m_name->clear();
    m_name->setFocus();
}

bool Frm_Sample::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the name box is consumed here and adds the sample.
        if (watched == m_name && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            AddSample();
            return true;
        }
        // The modifiers must be exactly Ctrl+Shift. The editor is watched as well as the grid, so
        // the key also works while a cell is being edited.
        if ((watched == m_grid || watched == m_grid->editor()) && key->key() == Qt::Key_Delete &&
            key->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier)) {
            DeleteSample();
            return true;
        }
    }
    // All other events go to MaintenanceScreen.
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
