#pragma once
// "Billing...": the numbered bill of one visit, its tests in the grid
// Grd_Bill (heading row, one row per test, and the spare row that shows
// the total), saved through frontdesk::PatientBill. The screen moves
// values between its controls and the rules, nothing more.
//
//   Frm_Bill screen(db, session, paths);
//   screen.hooks().DayRegister = [] { ...the day register in front... };
//
// Keys: Enter and Esc move through the fields (Enter opens a stored bill
// from "Bill No." and "Centre No."); F1 lists, F2 and F6 the day's bills,
// F4 the day's visits without a bill, F3 a search over a period, F7 the day
// register; in the grid Ctrl+Shift+Insert/Delete insert and remove rows.

#include "Bills.h"
#include "MaintenanceScreen.h"
#include "Paths.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::reporting {
struct ReportRequest;
}

namespace zemlo::frontdesk {

struct BillHooks
{
    // "Day Register (F7)": the day register screen, in front.
    std::function<void()> DayRegister;
    // Prints or shows a bill; PrintService unless set. Answers whether it
    // went out.
    std::function<bool(const reporting::ReportRequest&)> PrintBill;
};

inline const QString kBillPrintQuestion = QStringLiteral(
    "Yes   : Enter to Print  \nNo   : To View on Screen  \nCancel   : Esc to Cancel ");

class Frm_Bill final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_Bill(Database& db, Session& session, const PathValues& paths, QWidget* parent = nullptr);

    BillHooks& hooks() { return m_hooks; }
    PatientBill& bill() { return m_bill; }
    ui::EditableGrid* grid() const { return m_grid; }

    // "UnBilled (F4)" and "Billed  (F6)": the day's lists; a pick opens.
    void UnBilled();
    void Billed();
    // "Last Year Bill".
    void LastYearBill();
    // "&Print": the stored bill on screen.
    void PrintBill();

protected:
    bool SaveRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEntry();
    void readEntry();
    void showGrid();
    void readGrid();
    void syncMode();
    void focusField(const QString& field);
    void focusGrid(int row);
    bool fieldKey(QWidget* field, int key, QKeyEvent* event);
    bool gridEditorKey(QKeyEvent* event);
    void enterCode(const QString& typed);
    void listField(QWidget* field);
    void listTests(bool search);
    void filterVisits(QWidget* field);
    void openVisit(qint64 bookingId);
    void centreLeft();
    void doctorCodeEntered();
    void moneyLeft(QLineEdit* field);
    void offerPrint();
    bool runReport(const reporting::ReportRequest& request);

    Database& m_db;
    Session& m_session;
    PathValues m_paths;
    PatientBill m_bill;
    BillHooks m_hooks;
    bool m_filling = false;

    ui::DateBox* m_dated = nullptr;
    QLineEdit* m_billNo = nullptr;
    QComboBox* m_centre = nullptr;
    QLineEdit* m_bookingCode = nullptr;
    QLineEdit* m_regNo = nullptr;
    QLineEdit* m_crNo = nullptr;
    QComboBox* m_prefix = nullptr;
    QLineEdit* m_patient = nullptr;
    QComboBox* m_sex = nullptr;
    QLineEdit* m_ageYear = nullptr;
    QLineEdit* m_ageMonth = nullptr;
    QLineEdit* m_ageDay = nullptr;
    QLineEdit* m_doctorCode = nullptr;
    QLineEdit* m_doctor = nullptr;
    QLineEdit* m_sample = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_discount = nullptr;
    QLineEdit* m_advance = nullptr;
    QLineEdit* m_net = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QCheckBox* m_moveAll = nullptr;
    QPushButton* m_insertRow = nullptr;
    QPushButton* m_deleteRow = nullptr;
    QList<QWidget*> m_fields;
};

} // namespace zemlo::frontdesk
