#pragma once
// "Delete Bookings ": the visits of a period (and of one centre, when one is
// chosen) listed by key; a click or Space on a row's "DELETE" cell marks it
// "YES", "Select &All" marks every row; "&Delete" asks (kind "Delete"),
// runs the backup hook and deletes exactly the marked visits through the
// one visit-delete rule (VisitDeletion.h), then names the refused ones and
// lists again. "S&creen" shows the current row's laboratory report.
//
//   auto* screen = new Frm_DelBooking(db, session, paths);
//   screen->backupFirst = [](QString* error) { ...backup of the database... };

#include "MaintenanceScreen.h"
#include "Paths.h"
#include "VisitDeletion.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::frontdesk {

class Frm_DelBooking final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_DelBooking(Database& db, const Session& session, const PathValues& paths,
                   QWidget* parent = nullptr);

    // Runs before the deletion; a failure (false, with the reason) stops it.
    std::function<bool(QString* error)> backupFirst;

    // Lists the visits of the dates and centre on screen.
    void LoadList();
    void MarkRow(int gridRow); // toggles "YES" (grid numbering)
    void SelectAll();
    void ScreenReport();
    const std::vector<ListedVisit>& listed() const { return m_listed; }
    std::vector<qint64> markedVisits() const;

    QSize sizeHint() const override;

protected:
    bool SaveRecord() override { return false; }
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMarks();
    void showCentreColumn(bool show);

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    VisitDeletion m_rule;
    std::vector<ListedVisit> m_listed;
    std::vector<bool> m_marked;
    ui::DateBox* m_from = nullptr;
    ui::DateBox* m_to = nullptr;
    QComboBox* m_centre = nullptr;
    QCheckBox* m_showCentre = nullptr;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::frontdesk
