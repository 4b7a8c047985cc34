#pragma once
// "Compliment": one commission class, its category and default percentage.
// The rules live in frontdesk::Compliments; this screen moves values
// between its controls and the rules.

#include "Compliments.h"
#include "MaintenanceScreen.h"

#include <functional>

class QLabel;
class QLineEdit;

namespace zemlo::frontdesk {

class frm_Compliment final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    explicit frm_Compliment(Database& db, QWidget* parent = nullptr);

    // "Assign to Dr.": this screen closes, then this runs.
    std::function<void()> openAssign;

    // Enter in CompCategory: a stored category asks before it opens.
    void OpenCategory(const QString& category);
    // "Searc&h": the classes; opens the one chosen.
    void Search();

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(const ComplimentEntry& entry);
    void showEntry();

    Database& m_db;
    ComplimentEntry m_entry;
    QLineEdit* m_category = nullptr;
    QLineEdit* m_value = nullptr;
    QLabel* m_id = nullptr;
};

} // namespace zemlo::frontdesk
