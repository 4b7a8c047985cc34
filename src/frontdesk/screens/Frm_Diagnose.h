#pragma once
// "Diagnose Code": a diagnosis's code, name, group and detail. The rules
// live in frontdesk::Diagnoses; a stored diagnosis is saved and deleted by
// the DiagnoseID it was opened with.

#include "Diagnoses.h"
#include "MaintenanceScreen.h"

class QLineEdit;
class QPlainTextEdit;

namespace zemlo::frontdesk {

class Frm_Diagnose final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    explicit Frm_Diagnose(Database& db, QWidget* parent = nullptr);

    // Enter in DiagnoseCode: asks before opening a stored diagnosis; answers
    // whether one was opened.
    bool OpenDiagnose(const QString& code);
    // "Searc&h" (F1 in DiagnoseCode).
    void Search();

    QLineEdit* codeBox() const { return m_code; }

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEntry(const DiagnoseEntry& entry);

    Database& m_db;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_group = nullptr;
    QPlainTextEdit* m_detail = nullptr;
};

} // namespace zemlo::frontdesk
