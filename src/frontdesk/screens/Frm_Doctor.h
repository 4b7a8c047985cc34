#pragma once
// "Doctor Profile": a referring doctor's code, name, address, telephones,
// dates, commission and patient type. The rules live in
// frontdesk::Doctors; this screen moves values between its controls and
// the rules, and opens the doctor's rate list and the commission screens
// through the commands its owner sets.

#include "Doctors.h"
#include "MaintenanceScreen.h"
#include "Paths.h"
#include "Session.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zemlo::ui {
class DateBox;
}

namespace zemlo::frontdesk {

class Frm_Doctor final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_Doctor(Database& db, const Session& session, const PathValues& paths,
               QWidget* parent = nullptr);

    // "&Apply Rate List (F10)" with the code of the doctor on screen ("" for
    // a new one), "&Compliment", "Assign &To Doctors".
    std::function<void(const QString& doctorCode)> openRateList;
    std::function<void()> openCompliment;
    std::function<void()> openAssign;

    // Enter in DoctorCode: a stored code asks before the doctor opens.
    void OpenDoctor(const QString& code);
    // "Searc&h" (F1 in DoctorCode): the doctors; opens the one chosen.
    void Search();
    // "&Print": the doctor's card through the "Doctor" template.
    void Print();

    const DoctorEntry& entry() const { return m_entry; }

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showEntry();
    void readEntry();
    void load(const DoctorEntry& doctor);
    void findByField(QLineEdit* box);

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    DoctorEntry m_entry;
    QLineEdit* m_code = nullptr;
    QLabel* m_id = nullptr;
    QLineEdit* m_initial = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_desgn = nullptr;
    QLineEdit* m_add1 = nullptr;
    QLineEdit* m_add2 = nullptr;
    QLineEdit* m_location = nullptr;
    QLineEdit* m_phone1 = nullptr;
    QLineEdit* m_phone2 = nullptr;
    QLineEdit* m_mobile = nullptr;
    ui::DateBox* m_birthDay = nullptr;
    ui::DateBox* m_anniversary = nullptr;
    QLineEdit* m_compliment = nullptr;
    QLineEdit* m_notes = nullptr;
    QLabel* m_patientTypeLabel = nullptr;
    QComboBox* m_patientType = nullptr;
    QPushButton* m_applyRateList = nullptr;
    QPushButton* m_complimentButton = nullptr;
    QPushButton* m_assign = nullptr;
};

} // namespace zemlo::frontdesk
