#pragma once
// "Doctor Billing": a doctor's bill over a range ("DoctorBilling"), the
// visits still owing ("DoctorWiseBalance") and the summary per doctor
// (in the small grid, then "DrBillingSummery" or the grid print preview).
// Enter and Esc move to the next and previous field.

#include "DoctorBilling.h"
#include "DoctorScreen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace zemlo::ui {
class DateBox;
}

namespace zemlo::doctoraccounts {

class Frm_DoctorBilling final : public DoctorScreen
{
    Q_OBJECT
public:
    Frm_DoctorBilling(Database& db, const PathValues& paths, QString firmName, QString userCode,
                      bool applyDrDis, QWidget* parent = nullptr);

    QTableWidget* summaryGrid() const { return m_summary; }
    QComboBox* doctorBox() const { return m_doctor; }
    // "OK" and leaving either date: the range taken, the doctors listed.
    bool TakeRange();
    void CentreChosen();
    void DoctorChosen();
    void ShowBill();
    void DoctorWiseBalance();
    void ShowSummary();
    void Cancel();

private:
    BillingChoice choice() const;

    QString m_firmName;
    QString m_userCode;
    bool m_applyDrDis = false;
    ui::DateBox* m_from = nullptr;
    ui::DateBox* m_to = nullptr;
    QComboBox* m_centre = nullptr;
    QComboBox* m_doctor = nullptr;
    QLineEdit* m_compliment = nullptr;
    QRadioButton* m_total = nullptr;
    QRadioButton* m_paid = nullptr;
    QCheckBox* m_crView = nullptr;
    QTableWidget* m_summary = nullptr;
};

} // namespace zemlo::doctoraccounts
