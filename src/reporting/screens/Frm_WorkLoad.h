#pragma once
// "Workload": the day's visits with their money, progress and marks
// (WorkSummary), with a key to each next step of the current visit. The
// screens it opens belong to other subsystems: the main window hands them
// over through the hooks, by the visit's key. The grid is read again
// whenever the operator comes back to this window from another one.

#include "Database.h"
#include "Paths.h"
#include "ReportData.h"
#include "ScreenBase.h"
#include "Session.h"
#include "WorkSummary.h"

#include <QDate>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace zemlo::reporting {

class WorkLoadModel;

struct WorkLoadHooks
{
    std::function<void(qint64 bookingId)> openBooking;
    std::function<void(qint64 bookingId, qint64 regNo, const QDate& dated)> openResults;
    std::function<void(qint64 bookingId, const QDate& dated, qint64 regNo, const QString& patient,
                       double amount)>
        openReceipt;
    std::function<void(const QDate& dated, qint64 regNo)> openPartly;
    std::function<void()> openHistory;
    std::function<void(qint64 bookingId)> openAddress;
    // The laboratory report of a complete visit (checks and marks its own).
    std::function<void(qint64 bookingId)> printReport;
    // The visit's report by e-mail; unset until e-mail is available.
    std::function<void(qint64 bookingId)> sendMail;
    // The one visit-delete rule; answers whether the visit went.
    std::function<bool(qint64 bookingId)> deleteVisit;
    // A day report over rows built in memory (the renderer by default).
    std::function<void(const QString& templateName, const report::ReportData& rows,
                       const QHash<QString, QString>& formulas)>
        showReport;
};

inline const QString kMailNotAvailable =
    QStringLiteral("E-mail is not available yet: print the report or export it instead.");

class Frm_WorkLoad final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_WorkLoad(Database& db, const Session& session, const PathValues& paths,
                 QWidget* parent = nullptr);
    ~Frm_WorkLoad() override;

    WorkLoadHooks hooks;
    void SetClock(std::function<QDate()> today);

    const WorkSummary& Summary() const { return m_summary; }
    QTableView* Grid() const { return m_grid; }
    QSize sizeHint() const override;

    // Filling: on "&Show", a centre chosen, "Show All Centres", activation.
    void Fill();
    void Show(); // "&Show": fills, focus on the last row's patient

    // The current data row (-1 for none).
    int CurrentRow() const;
    void SetCurrent(int row, int column);

    // The buttons, by their captions.
    void FindText(); // "&Find" / Enter in the find box
    void SortCurrent(bool ascending);
    void FilterCurrent();
    void RemoveFilter();
    void PrintListing();
    void SaveDoctorMarks();
    void OpenBooking();
    void OpenResults();
    void PrintReport();
    void OpenPartly();
    void OpenReceipt();
    void DeleteVisit();
    void SendMail();
    void ShowSummary();
    void OpenAddress();
    void SelectToCurrent();
    void DaySlip();
    void Sheet();
    void Sheet1();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void cellClicked(int row, int column);
    void showRows();
    void showTotals();
    // The five figures under the money columns, right-aligned and bold.
    void showTotalCells(const WorkTotals& t);
    void applyWidths();
    void dayReport(const QString& templateName, const report::ReportData& rows);
    void subWindowActivated(QMdiSubWindow* window);
    QDate today() const;

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    WorkSummary m_summary;
    std::function<QDate()> m_today;
    QPointer<QMdiSubWindow> m_previousActive;
    bool m_watchingArea = false;

    QDateEdit* m_date = nullptr;
    QComboBox* m_centre = nullptr;
    QCheckBox* m_allCentres = nullptr;
    QLineEdit* m_find = nullptr;
    QTableView* m_grid = nullptr;
    WorkLoadModel* m_model = nullptr;
    QTableWidget* m_totals = nullptr;
    QLabel* m_totalsLabel = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_receipt = nullptr;
};

} // namespace zemlo::reporting
