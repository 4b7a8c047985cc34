#pragma once
// "Web Reporting": the visits of a period, the ones the operator sets to
// "YES", and publishing them on the web (WebReportRun). The screen shows
// each visit's progress and, at the end, which visits were published and
// which were not, and why.

#include "Database.h"
#include "Paths.h"
#include "ScreenBase.h"
#include "Session.h"
#include "WebReportRun.h"

#include <QDate>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::delivery {

class Frm_WebReporting final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    // `today` is the day both dates start on and the day registered as
    // published.
    Frm_WebReporting(Database& db, const Session& session, const PathValues& paths,
                     const QDate& today, QWidget* parent = nullptr);

    const std::vector<WebReportRow>& Rows() const { return m_rows; }
    const std::vector<PublishOutcome>& Outcomes() const { return m_outcomes; }

    void Refill();
    void ClickCell(int row, int col);
    void SetMultiple(bool on);
    // "Send Web Report" with the target the settings give.
    void Send();
    // The same run towards `target` (the tests' loopback servers).
    void SendTo(const WebPublishTarget& target);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showRows();
    bool validTemplate() const;

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    QDate m_today;
    std::vector<WebReportRow> m_rows;
    std::vector<PublishOutcome> m_outcomes;
    bool m_busy = false;

    ui::DateBox* m_from = nullptr;
    ui::DateBox* m_to = nullptr;
    QCheckBox* m_multiple = nullptr;
    QComboBox* m_template = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPlainTextEdit* m_summary = nullptr;
    QPushButton* m_send = nullptr;
};

} // namespace zemlo::delivery
