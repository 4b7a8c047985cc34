#pragma once
// "Doctor Assign To Compliment": the doctors without or with commission
// classes beside the classes and the chosen doctor's percentage for each.
// The rules live in frontdesk::DoctorCategories.

#include "DoctorCategories.h"
#include "MaintenanceScreen.h"

class QRadioButton;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::frontdesk {

class Frm_DrAssignComp final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    explicit Frm_DrAssignComp(Database& db, QWidget* parent = nullptr);

    // Clicking a doctor row (from 1): the doctor chosen, its row
    // highlighted, its classes shown.
    void ChooseDoctor(int row);
    // "Delete Row": the class row goes (never the last one).
    void DeleteClassRow();

    ui::EditableGrid* doctorGrid() const { return m_doctors; }
    ui::EditableGrid* classGrid() const { return m_classes; }
    QRadioButton* assignedOption() const { return m_assigned; }
    qint64 chosenDoctor() const { return m_doctorId; }

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;

private:
    void fillDoctors();
    void fillClasses(const std::vector<ClassValue>& rows);
    std::vector<ClassValue> classRows() const;

    Database& m_db;
    qint64 m_doctorId = 0;
    QRadioButton* m_notAssigned = nullptr;
    QRadioButton* m_assigned = nullptr;
    ui::EditableGrid* m_doctors = nullptr;
    ui::EditableGrid* m_classes = nullptr;
    QPushButton* m_deleteButton = nullptr;
};

} // namespace zemlo::frontdesk
