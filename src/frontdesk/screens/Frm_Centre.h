#pragma once
// "Centre Profile": a collection centre's particulars, booking counter,
// report file and signatures, and its rate list in the grid Grd_Rate. The
// rules live in frontdesk::Centres; this screen moves values between its
// controls and the rules.

#include "Centres.h"
#include "MaintenanceScreen.h"
#include "Paths.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::frontdesk {

class Frm_Centre final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_Centre(Database& db, PathValues paths, QWidget* parent = nullptr);

    // Enter in CentreCode: asks before opening a stored centre.
    void OpenCentre(const QString& code);
    // "Searc&h" (F1 in CentreCode): the centre list; opens the chosen one.
    void Search();
    // F2 "Test Rate List": a centre's rates into the grid.
    void TestRateList();
    // The copy list's choice: that centre's list into the grid.
    void CopyRateList(const QString& centreName);
    // "+" and "-".
    void AdjustRates(RateChange change);
    // The file button: the report template of the centre.
    void ChooseReportFile();
    void Print();

    ui::EditableGrid* rateGrid() const { return m_grid; }
    // The grid's rows as the rules take them.
    std::vector<CentreRateRow> GridRates() const;

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* addBox(const QString& name, int maxLength = 0);
    void showEntry(const CentreEntry& entry);
    void fillGrid(const std::vector<CentreRateRow>& rows);
    void onCellCommitted(int row, int col, const QString& text);
    void listMatching(QWidget* control);
    void checkPercentage();

    Database& m_db;
    PathValues m_paths;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_per = nullptr;
    QComboBox* m_counterType = nullptr;
    QComboBox* m_copyList = nullptr;
    QRadioButton* m_mainList = nullptr;
    QRadioButton* m_ownList = nullptr;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::frontdesk
