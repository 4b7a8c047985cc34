#pragma once
// "Owner Profile": the laboratory's letterhead data in a two-column grid,
// captions from `OwnerSetup`, values from the `Owner` row; closing saves.

#include "OwnerProfile.h"

#include <QWidget>
#include <functional>

class QPushButton;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::app {

class Frm_Owner final : public QWidget
{
    Q_OBJECT
public:
    explicit Frm_Owner(Database& db, QWidget* parent = nullptr);

    ui::EditableGrid* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; }
    std::function<void()> openSqlTool; // F2

    // Profile row (0 = firm name) of a grid row and back.
    static int GridRowOf(int profileRow) { return profileRow + 1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void editRow(int profileRow);
    bool save();

    Database& m_db;
    OwnerProfile m_profile;
    ui::EditableGrid* m_grid = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_firmNameUnlocked = false;
    bool m_saved = false;
};

} // namespace zemlo::app
