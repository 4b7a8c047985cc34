#pragma once
// "Password" behind the title of "About ZemloPath": the visit-deletion
// commands of Frm_DeleteBooking, and besides them "DayAcReport" (the day
// account), "DoctorPatient" (the doctor-patient account) and, with "USER
// CONTROLLING", "User Report". A command whose screen the program does not
// have stays disabled.

#include "Frm_DeleteBooking.h"

namespace zemlo::app {

class Frm_Maintain final : public Frm_DeleteBooking
{
    Q_OBJECT
public:
    Frm_Maintain(Check check, bool userControlling, QWidget* parent = nullptr);

    std::function<void()> openDayAccount;    // "DayAcReport"
    std::function<void()> openDoctorPatient; // "DoctorPatient"
    std::function<void()> openUserReport;    // "User Report"
};

} // namespace zemlo::app
