#pragma once
// "Reports  Printing ": the day's complete visits of a centre; the
// operator marks them ("Send to print") and prints or shows their reports
// at once. The rules (the list, the split of special reports, printing and
// marking) live in ReportsBatch.
//
// F3 in the patient or doctor box looks a visit up over a period and
// shows it alone, its date in the date box.

#include "Paths.h"
#include "ReportsBatch.h"
#include "ScreenBase.h"

#include <QDialog>
#include <QList>

class QColor;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::reporting {

class Frm_Printing final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_Printing(Database& db, const Session& session, const PathValues& paths,
                 QWidget* parent = nullptr);

    ReportsBatch& Rules() { return m_batch; }

    // Lists the visits of the date, centre and option on screen.
    void Reload();
    // A click or the space bar on a data row (0-based).
    void ToggleMark(int row);
    void SelectAll();
    // "&Print" and "S&creen".
    void Run(BatchMode mode);
    // "SpecialRpt".
    void PrintSpecial();
    // F3 in the patient or doctor box.
    void FilterBy(QLineEdit* box);
    // The marked visits.
    QList<qint64> Marked() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showVisits(const std::vector<BatchVisit>& visits);
    void paintRow(int row, const QColor& colour);

    Database& m_db;
    ReportsBatch m_batch;

    ui::DateBox* m_dated = nullptr;
    QComboBox* m_centre = nullptr;
    QRadioButton* m_notPrinted = nullptr;
    QRadioButton* m_printed = nullptr;
    QLineEdit* m_patient = nullptr;
    QLineEdit* m_doctor = nullptr;
    QComboBox* m_printer = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    bool m_quiet = false; // the screen itself is setting the controls
    bool m_listed = false;
};

} // namespace zemlo::reporting
