#pragma once
// "Owner Profile": the laboratory's letterhead data in a two-column grid,
// captions from `OwnerSetup`, values from the `Owner` row; closing saves.
// A profile that could not be loaded is never saved over the stored one.

#include "MaintenanceScreen.h"
#include "OwnerProfile.h"

#include <functional>

class QPushButton;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::app {

class Frm_Owner final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    explicit Frm_Owner(Database& db, QWidget* parent = nullptr);

    ui::EditableGrid* grid() const { return m_grid; }
    QPushButton* okButton() const { return CommandButton(Command::Exit); }
    std::function<void()> openSqlTool; // F2

    // Profile row (0 = firm name) of a grid row and back.
    static int GridRowOf(int profileRow) { return profileRow + 1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool SaveRecord() override;

private:
    void editRow(int profileRow);

    Database& m_db;
    OwnerProfile m_profile;
    ui::EditableGrid* m_grid = nullptr;
    bool m_firmNameUnlocked = false;
};

} // namespace zemlo::app
