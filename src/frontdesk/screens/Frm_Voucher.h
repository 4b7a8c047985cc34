#pragma once
// "Voucher": a daily cash voucher of lines of particulars and amounts,
// saved through Vouchers (numbers drawn at the save, the total the sum of
// the lines) and printed through the "Voucher" template.

#include "MaintenanceScreen.h"
#include "Paths.h"
#include "Vouchers.h"

class QLineEdit;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::frontdesk {

class Frm_Voucher final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_Voucher(Database& db, const PathValues& paths, QWidget* parent = nullptr);

    ui::EditableGrid* grid() const { return m_grid; }
    // The entry as the controls hold it.
    VoucherEntry entry() const;
    // Opens a stored voucher (Edit mode).
    bool OpenVoucher(qint64 voucherId);
    // "Searc&h": the vouchers of the date on screen.
    void Search();
    // "&Print": the stored voucher on screen.
    void Print();
    // "Delete Row" (or Delete on the grid): the current line is taken out.
    void DeleteRow();

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLines(const std::vector<VoucherLine>& lines);
    void showTotal();

    Database& m_db;
    PathValues m_paths;
    QLineEdit* m_no = nullptr;
    ui::DateBox* m_dated = nullptr;
    QLineEdit* m_total = nullptr;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::frontdesk
