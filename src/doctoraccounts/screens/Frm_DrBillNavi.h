#pragma once
// "Doctor Account" (Navigator): statements of the visits the ticked
// doctors sent over a period, shown in the grid and printed, and the way
// into the settled account and the payment vouchers (after the user's
// password is asked again).
//
// Keys: Enter moves From Date > To Date > All Centers > Center (when on) >
// Type, Esc back; F1 in Doctor lists the doctors while "Show Dr. List" is
// off. Choosing a Type runs the statement on show again.
//
// Besides the statements, "Saved List" and "UnSaved" list the settled and
// the unsettled visits of the doctor in the Doctor box, with the figures of
// the doctor-patient account. "Case Type" and "Comp %" are shown for
// reference only: no command reads them.

#include "DoctorAccounts.h"
#include "DoctorScreen.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::doctoraccounts {

class Frm_DrBillNavi final : public DoctorScreen
{
    Q_OBJECT
public:
    Frm_DrBillNavi(Database& db, const PathValues& paths, QString firmName, QString userCode,
                   QWidget* parent = nullptr);

    // Asks the user's password again; true when confirmed.
    std::function<bool()> confirmPassword;
    // Opens "DoctorPatient", "Receipt" or "Payment".
    std::function<void(const QString& target)> openTarget;

    QTableWidget* doctorGrid() const { return m_doctors; }
    ui::EditableGrid* statementGrid() const { return m_browse; }
    QString statementOnShow() const;

    void Refresh();
    void ShowDoctors();
    void TickDoctor(int row, bool on);
    void TickAll(bool on);
    // "DrBilling", "DrSummary", "PatientDetail", "DrBal", "DoctorCollect",
    // and the account lists "SavedList" and "UnSaved".
    void RunStatement(const QString& name);
    void PrintStatement();
    void PrintGrid();
    void ShowAllList();
    void Guarded(const QString& target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StatementFilter filter() const;
    bool filterOk();
    void allCentersChanged();
    void setColumns(const QString& columns);
    qint64 doctorId() const;
    // The doctor's name with the code beside it, as the doctor list shows
    // them: namesakes are told apart.
    QString doctorLabel(qint64 id, const QString& name) const;
    bool listAccount(bool settled, std::vector<QStringList>& rows, StatementTotals& totals);

    QString m_firmName;
    QString m_userCode;
    ui::DateBox* m_from = nullptr;
    ui::DateBox* m_to = nullptr;
    QCheckBox* m_allCenters = nullptr;
    QLabel* m_centerLabel = nullptr;
    QComboBox* m_center = nullptr;
    QComboBox* m_type = nullptr;
    QCheckBox* m_showDrList = nullptr;
    QLineEdit* m_doctor = nullptr;
    qint64 m_doctorId = 0; // the doctor picked into m_doctor; 0: by its name
    QRadioButton* m_savedList = nullptr;
    QRadioButton* m_unsavedList = nullptr;
    QComboBox* m_caseType = nullptr;
    QLineEdit* m_compPercent = nullptr;
    QCheckBox* m_checkAll = nullptr;
    QTableWidget* m_doctors = nullptr;
    ui::EditableGrid* m_browse = nullptr;
    QLineEdit* m_caption = nullptr;
    QLabel* m_totals = nullptr;
};

} // namespace zemlo::doctoraccounts
