#pragma once
// "Day Register": the visits of one day, all of them, those billed that
// day or those not billed that day, with their total (DayBooks), printed
// as a plain text listing through the print preview.

#include "DayBooks.h"
#include "ScreenBase.h"

class QComboBox;
class QLabel;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::frontdesk {

class Frm_DayRegister final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    explicit Frm_DayRegister(Database& db, QWidget* parent = nullptr);

    ui::EditableGrid* grid() const { return m_grid; }
    void SetDate(const QDate& day);
    void SetFilter(BillFilter filter);
    // Loads the list of the date and bill type on screen.
    void Reload();
    // "&Print": the listing, then the screen closes.
    void Print();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Database& m_db;
    ui::DateBox* m_date = nullptr;
    QComboBox* m_type = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QLabel* m_amount = nullptr;
};

} // namespace zemlo::frontdesk
