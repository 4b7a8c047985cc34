#pragma once
// "Application Settings": the switches the database offers (MasterList
// rows with Authority 1) as a check list, the registration-number period,
// the date format and the per-user entry font. Settings that could not be
// loaded are never saved over the stored ones.

#include "MaintenanceScreen.h"
#include "ProgramSettings.h"

#include <functional>

class QListWidget;

namespace zemlo {
class Database;
struct Session;
} // namespace zemlo

namespace zemlo::app {

class Frm_Settings final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_Settings(Database& db, Session& session, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // Called when the screen closes (the main window refreshes its date).
    std::function<void()> onClosed;
    std::function<void()> openCustomiseReport;

    // "&Save Settings && Exit".
    void SaveAndExit() { Save(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool SaveRecord() override;

private:
    void setFontSetting();

    Database& m_db;
    Session& m_session;
    SettingsForm m_form;
    QListWidget* m_list = nullptr;
};

} // namespace zemlo::app
