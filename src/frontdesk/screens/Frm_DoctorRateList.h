#pragma once
// "Doctor`s Rate List": a doctor's own price for each test, started from
// the laboratory's rates or copied from another doctor's list. The rules
// live in frontdesk::DoctorRateLists.

#include "DoctorRateLists.h"
#include "MaintenanceScreen.h"
#include "Paths.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::frontdesk {

class Frm_DoctorRateList final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_DoctorRateList(Database& db, const PathValues& paths, QWidget* parent = nullptr);

    // Enter in DoctorCode: the doctor with its centre and saved rates.
    void OpenDoctor(const QString& code);
    // "Use Main Lab Rate List": every test at its own rate.
    void UseMainRates();
    // "Copy Rate List" with a doctor chosen in Cmb_Ratelist.
    void CopyRatesOf(const QString& doctorCode);
    // "New Doctor List": a doctor without a list.
    void NewDoctorList();
    // "Searc&h": the doctors with a list.
    void Search();
    void Print();

    ui::EditableGrid* grid() const { return m_grid; }
    QLineEdit* codeBox() const { return m_code; }

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows(const std::vector<RateRow>& rows);
    std::vector<RateRow> gridRows() const;
    void onCellCommitted(int row, int col, const QString& text);
    void setRowCode(int row, const QString& code);
    QString rowCode(int row) const;

    Database& m_db;
    PathValues m_paths;
    RateListEntry m_entry;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_centre = nullptr;
    QRadioButton* m_main = nullptr;
    QRadioButton* m_copy = nullptr;
    QComboBox* m_copyFrom = nullptr;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::frontdesk
