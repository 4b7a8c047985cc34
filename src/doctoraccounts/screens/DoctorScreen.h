#pragma once
// What the doctor account screens share: their command buttons, Enter and
// Esc moving through a field order, the list grid with its "YES" ticks,
// and reports through PrintService unless a caller (a test) takes them.

#include "Database.h"
#include "Paths.h"
#include "ScreenBase.h"

#include <QDialog>
#include <functional>

class QPushButton;

namespace zemlo::reporting {
struct ReportRequest;
}

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::doctoraccounts {

using ReportHook = std::function<bool(const reporting::ReportRequest&)>;

class DoctorScreen : public ui::ScreenDialog
{
    Q_OBJECT
public:
    // Shows or prints a report; PrintService unless set. Answers whether
    // it went out.
    ReportHook runReport;

protected:
    DoctorScreen(Database& db, const PathValues& paths, const QString& name, const QString& caption,
                 QWidget* parent);

    QPushButton* Button(const QString& name, const QString& caption,
                        const std::function<void()>& run);
    // Enter moves to the next of `order`, Esc to the previous; `onLast`
    // runs on Enter in the last.
    void SetFieldOrder(const QList<QWidget*>& order, const std::function<void()>& onLast = {});
    bool Report(const reporting::ReportRequest& request);
    void Inform(const QString& text);
    void Focus(const QString& controlName);

    // A grid of whole figures: the editor takes digits and "." only.
    static void NumbersOnly(ui::EditableGrid* grid);
    // Enter and Esc move the grid's editor over `moves`, left to right. The
    // editor changes only the columns of `figures`: on any other column of
    // `moves` it shows the cell and cannot change it.
    static void EditorColumns(ui::EditableGrid* grid, const QList<int>& moves,
                              const QList<int>& figures);

    bool eventFilter(QObject* watched, QEvent* event) override;

    Database& m_db;
    PathValues m_paths;

private:
    QList<QWidget*> m_order;
    std::function<void()> m_onLast;
};

} // namespace zemlo::doctoraccounts
