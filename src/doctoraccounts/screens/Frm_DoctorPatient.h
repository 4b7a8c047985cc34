#pragma once
// "Doctor/Patient": one doctor's visits not yet settled ("All") and the
// settled ones ("Saved List"); the operator ticks and edits the figures and
// saves them into the settled account (DoctorAccounts::SaveSettlement).
//
// A click (or Space) on a row ticks it and rebuilds the totals line; a
// click on a figure also opens the editor (digits and "." only), except on
// the last row.

#include "DoctorAccounts.h"
#include "DoctorScreen.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::doctoraccounts {

class Frm_DoctorPatient final : public DoctorScreen
{
    Q_OBJECT
public:
    Frm_DoctorPatient(Database& db, const PathValues& paths, QWidget* parent = nullptr);

    ui::EditableGrid* grid() const { return m_grid; }
    QComboBox* doctorBox() const { return m_doctor; }
    void ChooseDoctor(qint64 doctorId);
    void LoadList();
    void ClickRow(int row, int col);
    void SelectAll();
    bool SaveList();
    void PrintAccount();
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 doctorId() const;
    void showLine(int row);
    // The line of a grid row (from 1); nothing for another row.
    AccountLine* lineAt(int row);
    void figureEdited(int row, int col, const QString& text);
    void showTotals();
    void paint(int row);

    ui::DateBox* m_from = nullptr;
    ui::DateBox* m_to = nullptr;
    QComboBox* m_doctor = nullptr;
    QRadioButton* m_unsaved = nullptr;
    QRadioButton* m_saved = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QLabel* m_totals = nullptr;
    bool m_listedSaved = false; // the grid holds the settled list
    // The lines listed, in grid order: what is totalled and saved. The grid
    // only shows them; a figure typed is read once, into its line.
    std::vector<AccountLine> m_lines;
};

} // namespace zemlo::doctoraccounts
