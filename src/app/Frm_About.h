#pragma once
// "About ZemloPath": the program's name and version, and the doors to a few
// maintenance tools (behind the audit access word, where the tool needs it).

#include "ScreenBase.h"
#include <QDialog>
#include <functional>

namespace zemlo {
class Database;
}

namespace zemlo::app {

class Frm_About final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    explicit Frm_About(Database& db, QWidget* parent = nullptr);

    std::function<void()> openTestRevision;   // "Test", after the access word
    std::function<void()> openTestAppearance; // "Update Test"
    std::function<void()> openUserDayReport;  // "Emp DayRpt"
    std::function<void()> openTabOrder;       // double-click on the window
    std::function<void()> openMaintenance;    // click on the title

    // "WEB REPORTING" (shown only when given: the laboratory publishes
    // reports on the web) opens "FTP Login Details".
    void OfferWebReporting(std::function<void()> openFtpLogin);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Database& m_db;
    QWidget* m_webReporting = nullptr;
    std::function<void()> m_openFtpLogin;
};

} // namespace zemlo::app
