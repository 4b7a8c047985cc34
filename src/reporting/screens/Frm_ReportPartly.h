#pragma once
// "Print Report Partly": one visit's report with the tests the operator
// picks. The rules (loading, the choices, printing) live in ReportPartly;
// this screen moves them between its controls and the rules.
//
// The registration number takes Enter (the visit of the date) and F1 (the
// day's visits). In the grid a click on "TestCode" or "Select" picks or
// drops a test, a double click on "NewPage" or "FootNote" switches it.

#include "Paths.h"
#include "ReportPartly.h"
#include "ScreenBase.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::reporting {

class Frm_ReportPartly final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_ReportPartly(Database& db, const Session& session, const PathValues& paths,
                     QWidget* parent = nullptr);

    ReportPartly& Rules() { return m_partly; }

    // "S&MS": the chosen tests' results to the SMS screen; shown only with
    // "ACTIVE ISN" 1 and once set.
    std::function<void(qint64 bookingId, const QList<qint64>& testIds)> sendSms;
    // "&Net": the chosen tests' report mailed; hidden until set. Gets the
    // visit, the chosen tests, the template box's text and the listed
    // templates.
    std::function<void(qint64 bookingId, const QList<qint64>& testIds, const QString& templateFile,
                       const QStringList& templateFiles)>
        netReport;

    // Enter in the registration number.
    void LoadVisit();
    // The visit of `regNo` on `dated`, loaded as if typed and entered.
    void OpenVisit(const QDate& dated, qint64 regNo);
    // F1 in the registration number.
    void ShowTodaysPatients();
    // "S&creen" and "&Print".
    void PrintChosen();
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showVisit();
    void showRow(int row);
    void fillReportFiles();
    void choosePrinter();

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    ReportPartly m_partly;

    ui::DateBox* m_dated = nullptr;
    QLineEdit* m_regNo = nullptr;
    QLineEdit* m_bookingCode = nullptr;
    QLabel* m_centre = nullptr;
    QLineEdit* m_patient = nullptr;
    QLineEdit* m_doctor = nullptr;
    QLineEdit* m_careOf = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QComboBox* m_reportFile = nullptr;
    QComboBox* m_printer = nullptr;
    QPushButton* m_sms = nullptr;
    QPushButton* m_net = nullptr;
};

} // namespace zemlo::reporting
