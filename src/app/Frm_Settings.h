#pragma once
// "Application Settings": the switches the database offers (MasterList
// rows with Authority 1) as a check list, the registration-number period,
// the date format and the per-user entry font.

#include "ProgramSettings.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QFontComboBox;
class QListWidget;
class QPushButton;

namespace zemlo {
class Database;
struct Session;
} // namespace zemlo

namespace zemlo::app {

class Frm_Settings final : public QWidget
{
    Q_OBJECT
public:
    Frm_Settings(Database& db, Session& session, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // Called when the screen closes (the main window refreshes its date).
    std::function<void()> onClosed;
    std::function<void()> openCustomiseReport;

    void SaveAndExit();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setFontSetting();

    Database& m_db;
    Session& m_session;
    SettingsForm m_form;
    QListWidget* m_list = nullptr;
    QComboBox* m_regType = nullptr;
    QComboBox* m_dateFormat = nullptr;
    QFontComboBox* m_font = nullptr;
    QComboBox* m_fontSize = nullptr;
};

} // namespace zemlo::app
