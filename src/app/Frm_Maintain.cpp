/*
 * Reuses the password dialog with a longer command list. The protected base constructor builds the
 * form, then the same two deletion commands are added, followed by day-account and doctor-patient
 * commands. A "User Report" command is added only when userControlling is true. Each command calls
 * its hook member, which the caller assigns.
 */
#include "Frm_Maintain.h"

#include <QPushButton>

namespace zemlo::app {

Frm_Maintain::Frm_Maintain(Check check, bool userControlling, QWidget* parent)
    : Frm_DeleteBooking(QStringLiteral("Frm_Maintain"), std::move(check), parent)
{
    addCommand(QStringLiteral("Delete Bookings"), QStringLiteral("Cmd_DeleteBookings"),
               &deletePeriod);
    addCommand(QStringLiteral("Delete Selected"), QStringLiteral("Cmd_DeleteSelected"),
               &deleteSelected);
    addCommand(QStringLiteral("DayAcReport"), QStringLiteral("Cmd_DayAcReport"), &openDayAccount);
    addCommand(QStringLiteral("DoctorPatient"), QStringLiteral("Cmd_DoctorPatient"),
               &openDoctorPatient);
    if (userControlling)
        addCommand(QStringLiteral("User Report"), QStringLiteral("Cmd_UserReport"),
                   &openUserReport);
}

} // namespace zemlo::app
