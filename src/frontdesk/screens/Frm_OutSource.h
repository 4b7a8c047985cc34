#pragma once
// "Out Source Sample": which tests of the visit on the booking screen go to
// which outside laboratory, at that laboratory's rates. Opened modally by
// the booking screen (F6, or "Do you want to Modify" on a row sent out,
// which opens that row's laboratory); "&Save" hands the laboratory and its
// tests back to the booking (choice()), whose own save stores them. The
// screen itself writes nothing, so a booking left unsaved leaves no trace.

#include "Frm_Booking.h"
#include "MaintenanceScreen.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::frontdesk {

class Frm_OutSource final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_OutSource(Database& db, const OutsourceVisit& visit, QWidget* parent = nullptr);

    // What "&Save" handed back; nothing while unsaved.
    const std::optional<OutsourceChoice>& choice() const { return m_choice; }
    // A code typed in the grid's current row (Enter in "Testcode").
    void EnterCode(const QString& code);
    // "Delete Row" (Ctrl+Shift+Delete): the current row's test is not sent.
    void DeleteRow();
    ui::EditableGrid* grid() const { return m_grid; }

protected:
    bool SaveRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTests();
    void chooseLab();
    std::vector<OutsourcedTest> sentTo(qint64 lab) const;
    qint64 labId() const;

    Database& m_db;
    OutsourceVisit m_visit;
    std::vector<OutLabName> m_labs;
    std::vector<OutsourcedTest> m_tests;
    std::optional<OutsourceChoice> m_choice;
    QComboBox* m_lab = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QLabel* m_total = nullptr;
};

} // namespace zemlo::frontdesk
