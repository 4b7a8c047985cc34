#pragma once
// "Sample Recieving": the tests of one day's visits sent to one outside
// laboratory and not yet received there; the operator marks those the
// laboratory received ("YES") and "&Receive" stores them with the
// receiving date (Outsourcing::ReceiveSamples).

#include "Outsourcing.h"
#include "ScreenBase.h"

class QComboBox;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::frontdesk {

class Frm_OutSamplereceving final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    explicit Frm_OutSamplereceving(Database& db, QWidget* parent = nullptr);

    ui::EditableGrid* grid() const { return m_grid; }
    void SetVisitDate(const QDate& day);
    void SetReceivingDate(const QDate& day);
    void ChooseLab(qint64 labId);
    void Reload();
    void ToggleMark(int row);
    void SelectAll();
    // "&Receive": the marked rows.
    void Receive();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Database& m_db;
    std::vector<PendingSample> m_rows;
    std::vector<bool> m_marked;
    ui::DateBox* m_date = nullptr;
    ui::DateBox* m_received = nullptr;
    QComboBox* m_lab = nullptr;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::frontdesk
