#pragma once
// Connects the main window's menu entries to the screens of the
// application core (settings, users, rights, date, information, tools).
// Each subsystem registers its own commands the same way.

#include "DataList.h"

class QWidget;

namespace zemlo::results {
class Frm_TestResult;
}
namespace zemlo::reporting {
class Frm_ReportPartly;
}

namespace zemlo {
class Installation;
struct Session;
} // namespace zemlo

namespace zemlo::app {

class MainWindow;

void RegisterAppCommands(MainWindow& window, Installation& installation, Session& session);

// The test catalogue's screens (CatalogueCommands.cpp).
void RegisterCatalogueCommands(MainWindow& window, Installation& installation, Session& session);

// The front desk's screens (FrontDeskCommands.cpp).
void RegisterFrontDeskCommands(MainWindow& window, Installation& installation, Session& session);

// Result entry's screens (ResultCommands.cpp).
void RegisterResultCommands(MainWindow& window, Installation& installation, Session& session);

// Patient history (HistoryCommands.cpp).
void RegisterHistoryCommands(MainWindow& window, Installation& installation, Session& session);

// The doctor accounts' screens (DoctorAccountCommands.cpp).
void RegisterDoctorAccountCommands(MainWindow& window, Installation& installation,
                                   Session& session);

// The laboratory report's printing screens (ReportPrintingCommands.cpp).
void RegisterReportPrintingCommands(MainWindow& window, Installation& installation,
                                    Session& session);

// The daily work summary, with the screens it hands a visit to
// (WorkLoadCommands.cpp).
void RegisterWorkLoadCommands(MainWindow& window, Installation& installation, Session& session);

// The SMS screens (SmsCommands.cpp): "SMS Report", and the send screen
// behind result entry's "S&MS [F5]" and the partial report's "S&MS".
void RegisterSmsCommands(MainWindow& window, Installation& installation, Session& session);
// The web reporting screens (WebReportCommands.cpp): "Web Reporting", and
// "FTP Login Details" from the About window.
void RegisterWebReportCommands(MainWindow& window, Installation& installation, Session& session);
void ConnectResultSms(results::Frm_TestResult& screen, MainWindow& window,
                      Installation& installation, Session& session);
void ConnectPartlySms(reporting::Frm_ReportPartly& screen, MainWindow& window,
                      Installation& installation, Session& session);

// The backup and visit-deletion windows (MaintenanceCommands.cpp).
void RegisterMaintenanceCommands(MainWindow& window, Installation& installation, Session& session);
// The SQL window and the editable lists (DataToolCommands.cpp).
void RegisterDataToolCommands(MainWindow& window, Installation& installation, Session& session);
// Whether the SQL window may open: Admin, the right of the laboratory
// profile, and the window's access word typed into a prompt.
bool MaySqlTool(const Database& db, const Session& session, QWidget* parent);
// What a save of "Revise Test" writes besides the list, in its transaction.
DataListFollowUp ReviseTestFollowUp(const Session& session);

// "LetterHead": the laboratory's letterhead from the "LHead" template,
// printed, or previewed and opened in the word processor.
void PrintLetterHead(Installation& installation, QWidget* parent);

} // namespace zemlo::app
