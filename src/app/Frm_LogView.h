#pragma once
// "User Tracking Log View": the workstation's monthly audit files of visit
// changes, behind two access words ("LOG VIEW SECURITY WORD" and
// "LOG VIEW MASTER WORD", AccessWords.h). The window opens as "Security
// Check" with both boxes empty. Enter in the security box checks its word:
// right, the box locks, shows a tick and opens the master box. Enter in the
// master box checks that word: right, it locks, shows a tick and the caption
// becomes "LogSysView"; with both right the prompts give way to the filter
// bar, the grid and the month bar. A wrong word shows the error text.
// (The words are stored hashed, so they are checked on Enter rather than at
// every key.)
//
// A month chosen fills the grid from its LogSys.dat (AuditFile.h), "O"
// rows in blue on light green; "OK" and choosing a month apply the period,
// user and mode filters.

#include "AuditFile.h"
#include "ScreenBase.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace zemlo {
class Database;
}

namespace zemlo::ui {
class DateBox;
}

namespace zemlo::app {

class Frm_LogView final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    // `auditRoot`: the folder of the month folders (DefaultAuditRoot()).
    Frm_LogView(const Database& db, QString auditRoot, QWidget* parent = nullptr);

    QLineEdit* securityBox() const { return m_security; }
    QLineEdit* masterBox() const { return m_master; }
    QLabel* errorText() const { return m_error; }
    QWidget* logPanel() const { return m_logPanel; }
    QComboBox* monthList() const { return m_month; }
    QTableWidget* grid() const { return m_grid; }
    ui::DateBox* fromDate() const { return m_from; }
    ui::DateBox* toDate() const { return m_to; }
    QComboBox* userList() const { return m_user; }
    QComboBox* modeList() const { return m_mode; }

    // Loads a month's lines into the grid and applies the filters.
    void LoadMonth(const QString& month);
    // "OK": the filters over the loaded rows.
    void ApplyFilters();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Matches(const QString& name, const QString& typed) const;
    void SecurityEntered();
    void MasterEntered();

    const Database& m_db;
    QString m_root;
    std::vector<QStringList> m_rows;
    bool m_securityRight = false;
    bool m_masterRight = false;

    QWidget* m_passwordPanel = nullptr;
    QLineEdit* m_security = nullptr;
    QLineEdit* m_master = nullptr;
    QLabel* m_securityTick = nullptr;
    QLabel* m_masterTick = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_logPanel = nullptr;
    ui::DateBox* m_from = nullptr;
    ui::DateBox* m_to = nullptr;
    QComboBox* m_user = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_month = nullptr;
    QTableWidget* m_grid = nullptr;
};

} // namespace zemlo::app
