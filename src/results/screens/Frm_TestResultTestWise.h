#pragma once
// "Test Wise Result Entry": one test of all the day's visits in one grid,
// a heading row per visit. A thin screen over TestWiseResults
// (ResultDesk.h): values go through EnterResult with the bench's rules,
// and Save writes each visit with a changed line in its own transaction.

#include "MaintenanceScreen.h"
#include "ResultDesk.h"
#include "ResultGrid.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zemlo {
class Database;
struct Session;
} // namespace zemlo

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::results {

class Frm_TestResultTestWise final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_TestResultTestWise(Database& db, const Session& session, QWidget* parent = nullptr);

    // The rich-text editor box, as on the patient-wise screen.
    std::function<QStringList(const QString& rtf)> textEditor;

    // Loads the test of the date (the incomplete visits, or the completed).
    bool OpenTest(const QString& testCode, const QDate& dated, bool completed = false);

    const TestSheet& Sheet() const { return m_sheet; }
    ui::EditableGrid* Grid() const { return m_grid; }
    int RowOfLine(size_t line) const;

protected:
    bool SaveRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showSheet();
    void syncFromGrid();
    int lineOfRow(int row) const;
    void moveToLine(int row, int direction);
    void enterResult();
    void showVisitOf(int row);
    void goToVisit(bool byRegNo);
    bool resultKey(QKeyEvent* key);
    // The lengths the result, unit and range take; answers whether the key
    // was dealt with.
    bool typingLimit(QKeyEvent* key);
    // The entry row reached by moving on becomes a line of the visit and
    // test above it, numbered after it.
    void adoptEntryRow();
    void openList(const ResultList& list, bool completed);
    void optionValues();
    void richText();

    static const int kHeading;
    Database& m_db;
    const Session& m_session;
    TestSheet m_sheet;
    std::vector<int> m_rowLine;
    GridColumns m_cols;
    int m_lastRow = 1;
    bool m_placing = false;

    ui::DateBox* m_dated = nullptr;
    QLineEdit* m_testCode = nullptr;
    QLineEdit* m_regNo = nullptr;
    QLineEdit* m_bookingCode = nullptr;
    QLabel* m_centre = nullptr;
    QLineEdit* m_patient = nullptr;
    QLineEdit* m_doctor = nullptr;
    QCheckBox* m_moveInAll = nullptr;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::results
