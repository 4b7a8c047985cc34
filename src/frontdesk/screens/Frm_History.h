#pragma once
// "Patient History ": past visits found by period, patient, doctor, CR
// number, test or diagnosis (PatientHistory.h holds the search, the marks
// and the printing). A click or Space on a found row marks it ("YES" in
// "Send to print"); the commands work on the marked row.
//
// The booking and result entry screens belong to other parts of the
// program, so the program fills the hooks that open them:
//
//   auto* screen = new Frm_History(db, session, paths);
//   screen->hooks.openBooking = [](qint64 id) { ...booking screen, GetBooking(id)... };
//   screen->hooks.openResults = [](qint64 id) { ...result entry, OpenVisit(id)... };
//
// Result entry (F9 on a result line) opens the history of the line's test:
//
//   screen->ShowPatient(patient, doctor, testId, from);

#include "MaintenanceScreen.h"
#include "Paths.h"
#include "PatientHistory.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::frontdesk {

struct HistoryHooks
{
    // "&Booking": the booking screen on the visit, in front.
    std::function<void(qint64 bookingId)> openBooking;
    // "Result &Entry": patient-wise result entry on the visit, in front.
    std::function<void(qint64 bookingId)> openResults;
};

class Frm_History final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_History(Database& db, const Session& session, const PathValues& paths,
                QWidget* parent = nullptr);

    HistoryHooks hooks;

    // Fills patient, doctor, the test and the starting date (today as the
    // end), then searches.
    void ShowPatient(const QString& patient, const QString& doctor, qint64 testId,
                     const QDate& from);

    // The commands, as their buttons run them.
    void Search();
    void MarkRow(int gridRow);
    void OpenBooking();
    void BookingSlip();
    void ResultEntry();
    void ScreenReport();
    void PrintReport();
    void ShowAll();

    const PatientHistory& history() const { return m_history; }
    ui::EditableGrid* grid() const { return m_grid; }
    QSize sizeHint() const override;

protected:
    bool SaveRecord() override { return false; }
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HistoryFilter filter() const;
    void showRows();
    void showMarks();
    void fitColumns();
    void testCodeTyped();
    void listDoctors();
    void pickDiagnose();

    Database& m_db;
    PatientHistory m_history;

    ui::DateBox* m_from = nullptr;
    ui::DateBox* m_to = nullptr;
    QLineEdit* m_patient = nullptr;
    QLineEdit* m_doctor = nullptr;
    QLineEdit* m_crNo = nullptr;
    QLineEdit* m_testCode = nullptr;
    QLineEdit* m_testId = nullptr;
    QLineEdit* m_diagnose = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    int m_markColumn = 7;
};

} // namespace zemlo::frontdesk
