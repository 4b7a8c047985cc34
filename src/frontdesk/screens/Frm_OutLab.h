#pragma once
// "Out Source Lab Master": the outside laboratories and their rate lists,
// saved and deleted through OutLabs (kept by id; one name each; a test
// once per list), printed through "OutsourceRateList".

#include "MaintenanceScreen.h"
#include "OutLabs.h"
#include "Paths.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::frontdesk {

class Frm_OutLab final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_OutLab(Database& db, const PathValues& paths, QWidget* parent = nullptr);

    ui::EditableGrid* grid() const { return m_grid; }
    // The entry as the controls hold it.
    OutLabEntry entry() const;
    // Enter in (or leaving) "Code": a stored code opens that laboratory.
    void CodeEntered();
    bool OpenLab(qint64 id);
    void Search();
    void Print();

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRates(const std::vector<OutLabRate>& rates);
    void codeCommitted(int row, const QString& text);
    void rateTypeChosen();

    Database& m_db;
    PathValues m_paths;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_add1 = nullptr;
    QLineEdit* m_add2 = nullptr;
    QLineEdit* m_phone1 = nullptr;
    QLineEdit* m_phone2 = nullptr;
    QComboBox* m_type = nullptr;
    QLabel* m_percentLabel = nullptr;
    QLineEdit* m_percent = nullptr;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::frontdesk
