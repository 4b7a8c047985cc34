#pragma once
// "Account Day Report": the visits of one day with their dues; the
// operator marks those to count ("YES"), "Save list" stores the marked set
// of the listed visits (DayBooks), and "S&creen"/"&Print" show or print the
// stored set through the "DayAcReport" template.

#include "DayBooks.h"
#include "Paths.h"
#include "ScreenBase.h"

class QLabel;
class QRadioButton;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::frontdesk {

class Frm_DayAcReport final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_DayAcReport(Database& db, const PathValues& paths, QWidget* parent = nullptr);

    ui::EditableGrid* grid() const { return m_grid; }
    const std::vector<DayAccountRow>& rows() const { return m_rows; }
    void SetDate(const QDate& day);
    void Reload();
    // A click or Space on a data row.
    void ToggleMark(int row);
    void SelectAll();
    void SaveList();
    // "S&creen" (print false) and "&Print".
    void Show(bool print);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();

    Database& m_db;
    PathValues m_paths;
    std::vector<DayAccountRow> m_rows;
    ui::DateBox* m_date = nullptr;
    QRadioButton* m_saved = nullptr;
    QRadioButton* m_all = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QLabel* m_amount = nullptr;
};

} // namespace zemlo::frontdesk
