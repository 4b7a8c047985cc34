#pragma once
// "Sample Creation/Modification": a new sample typed in NewSampleName and
// added with Enter, the stored samples renamed in the list Grd_Sample and
// written by "&UpdateList", a sample deleted at once with "De&lete Sample"
// (or Ctrl+Shift+Delete in the list). The rules live in frontdesk::Samples.

#include "MaintenanceScreen.h"
#include "Samples.h"

class QLineEdit;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::frontdesk {

class Frm_Sample final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    explicit Frm_Sample(Database& db, QWidget* parent = nullptr);

    void AddSample();
    // Deletes the sample on the list's current row.
    void DeleteSample();

    ui::EditableGrid* sampleGrid() const { return m_grid; }
    QLineEdit* newNameBox() const { return m_name; }

protected:
    bool SaveRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadSamples();

    Database& m_db;
    std::vector<SampleRow> m_rows;
    QLineEdit* m_name = nullptr;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::frontdesk
