#pragma once
// "Doctor Bill Payment/Receipt": a voucher of money paid to a referring
// doctor (or received from him) for the visits ticked in the grid, saved
// through DoctorVouchers. Opened from the doctor account after the user's
// password is confirmed, as a "Receipt" or a "Payment".
//
// Keys: Enter and Esc move Voucher No > Type > Doctor > Patient Type >
// From Date > To Date; Enter in To Date loads the list. F1 in Doctor lists
// the doctors. In the grid a click (or Space) on "IsOk" ticks a line, on a
// figure opens the editor (digits and "." only).

#include "DoctorScreen.h"
#include "DoctorVouchers.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::doctoraccounts {

class Frm_DrBillPayRec final : public DoctorScreen
{
    Q_OBJECT
public:
    Frm_DrBillPayRec(Database& db, const PathValues& paths, const QString& vouType = {},
                     QWidget* parent = nullptr);

    ui::EditableGrid* grid() const { return m_grid; }
    // The doctor as F1 would choose him.
    void ChooseDoctor(qint64 doctorId, const QString& name);
    void LoadList();
    void SelectAll();
    bool SaveList();
    void ShowVoucher();
    void Refresh();
    // A click on a grid cell (row in grid numbering).
    void ClickCell(int row, int col);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VoucherEntry entry() const;
    void showLines(const std::vector<VoucherLine>& lines);
    void showLine(int row);
    // The line of a grid row (from 1); nothing for another row.
    VoucherLine* lineAt(int row);
    void figureEdited(int row, int col, const QString& text);
    void pickDoctor();

    qint64 m_doctorId = 0;
    // The lines listed, in grid order: what is saved and printed. The grid
    // only shows them; a figure typed is read once, into its line.
    std::vector<VoucherLine> m_lines;
    QLineEdit* m_number = nullptr;
    QComboBox* m_vouType = nullptr;
    QLineEdit* m_doctor = nullptr;
    QComboBox* m_patientType = nullptr;
    ui::DateBox* m_from = nullptr;
    ui::DateBox* m_to = nullptr;
    QRadioButton* m_saved = nullptr;
    QRadioButton* m_unsaved = nullptr;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::doctoraccounts
