#pragma once
// "User Report": the reports over what the users did (painted title "User
// Reports"), opened after the audit access word from the login window
// (Ctrl+Shift+F12) or from "About ZemloPath" ("Emp DayRpt"). Each report
// asks for a period first and does nothing when none was chosen:
//
//   "User Day Report"         visits with who booked, entered and printed them
//   "User Day Modify Report"  the audit rows of the users chosen in "Users"
//   "Day Modify Report"       the audit rows of every user
//   "Log Sys"                 the audit file viewer (Frm_LogView)
//   "Exit"

#include "Paths.h"
#include "ScreenBase.h"

#include <QDialog>

namespace zemlo {
class Database;
}

namespace zemlo::app {

class Frm_UserReport final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    // `auditRoot`: where the viewer finds the month folders.
    Frm_UserReport(const Database& db, PathValues paths, QString auditRoot,
                   QWidget* parent = nullptr);

    void UserDayReport();
    void UserDayModifyReport();
    void DayModifyReport();
    void LogSys();

private:
    // Shows a report, or the reason it could not be shown.
    void Show(const QString& query, const QString& templateName, const QString& formulas);

    const Database& m_db;
    PathValues m_paths;
    QString m_auditRoot;
};

// "Emp DayRpt" of "About ZemloPath" (command "UserDayReport"): the period,
// then the user day report.
void ShowUserDayReport(const Database& db, const PathValues& paths, QWidget* parent);

} // namespace zemlo::app
