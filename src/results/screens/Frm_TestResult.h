#pragma once
// "Test Result Entry ": the results of one visit typed, checked and saved.
// A thin screen over PatientResults (VisitResults.h): the visit is loaded,
// shown line by line (a heading row per test), each confirmed value runs
// through EnterResult, and Save writes the visit in one transaction.
//
// Buttons of parts built elsewhere (report printing, history, images, the
// cell counter, SMS sending) are hooks: each stays hidden until set.

#include "CellHistogram.h"
#include "EnterResult.h"
#include "MaintenanceScreen.h"
#include "ResultDesk.h"
#include "ResultGrid.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextEdit;

namespace zemlo {
class Database;
struct Session;
} // namespace zemlo

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::results {

struct ResultScreenHooks
{
    // Report printing: the visit and the tests the last save wrote. Each
    // answers whether the print ran to its end; the screen then moves on
    // (a refresh, the group again), else it keeps the visit as it is.
    // "&Print":
    std::function<bool(qint64 bookingId, const QList<qint64>& tests)> printReport;
    // The print that follows a save:
    std::function<bool(qint64 bookingId, const QList<qint64>& tests)> printSaved;
    // "Print Group" (group-wise entry), after the group's save:
    std::function<bool(qint64 bookingId, qint64 groupId)> printGroup;
    // "Spe&cial Rpt": the group shown in group-wise entry, else 0 (every
    // special group of the visit).
    std::function<bool(qint64 bookingId, qint64 groupId)> specialReport;
    // "Prin&t": the report with the visit's pictures.
    std::function<bool(qint64 bookingId)> printPictures;
    std::function<void(qint64 bookingId)> exportReport;
    std::function<void(qint64 bookingId)> images;
    // "S&MS [F5]": the visit with its lines as they stand on screen.
    std::function<void(const VisitResults& visit)> sendSms;
    // F9: the patient's history of the line's test.
    std::function<void(const QString& patient, const QString& doctor, qint64 testId,
                       const QDate& from)>
        history;
    std::function<void(qint64 regNo)> cellCounter;
    std::function<void(qint64 bookingId)> histogram;
    // F12: the booking screen, on the visit (0 when none).
    std::function<void(qint64 bookingId)> bookingForm;
};

class Frm_TestResult final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_TestResult(Database& db, const Session& session, QWidget* parent = nullptr);

    ResultScreenHooks hooks;
    // The rich-text editor box: given a rich text, answers element 0 the
    // edited one (the text given when cancelled). Tests replace it.
    std::function<QStringList(const QString& rtf)> textEditor;

    // Opening a visit the ways other screens do.
    bool OpenVisit(qint64 bookingId);
    // Group-wise entry ("GROUP WISE RESULT ENTRY"): the visit's groups and
    // the one shown (an index into them).
    const std::vector<std::pair<qint64, QString>>& Groups() const { return m_groups; }
    bool OpenGroup(int index);
    bool OpenRegNo(qint64 regNo, const QDate& dated);
    // The cell counter's values for the visit of `regNo`: kept until
    // refresh, the visit opened as by Enter in RegNo and the values put
    // into the lines they name.
    bool Viewdoc(const std::vector<AnalyserValue>& values, qint64 regNo);
    // The cell counter's reading: its values as above, and its histogram
    // pictures, which the visit's save stores with it (GRPHisto). Answers
    // whether the visit was found and took them. `markTaken` runs once the
    // visit's save has stored them (never when the save fails or the
    // visit is left unsaved): the analyser's row is taken only then.
    bool Viewdoc(const CellReading& reading, qint64 regNo, std::function<void()> markTaken = {});
    const std::vector<AnalyserValue>& AnalyserValues() const { return m_analyserValues; }

    const VisitResults& Visit() const { return m_visit; }
    ui::EditableGrid* Grid() const { return m_grid; }
    // The grid row of a line (by its index in Visit().lines).
    int RowOfLine(size_t line) const;

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void showVisit();
    void syncFromGrid();
    int lineOfRow(int row) const;
    void enterResult();
    void moveToLine(int row, int direction);
    bool resultKey(QKeyEvent* key);
    bool fieldKey(QObject* field, QKeyEvent* key);
    void openList(const ResultList& list, EntryMode mode);
    // The line's canned texts: "Option Values" (PgDn, several with
    // "MULTI SELECTION BROWSE") or the pick list (a blank typed, with "SHOW
    // AUTO HELP LIST"). Answers whether a list was shown.
    bool helpTexts(bool optionValues);
    // Puts a chosen text into the current line and runs Enter on it.
    void takeHelpText(const QString& rtf, const QString& plain);
    void richText();
    void addLine();
    void removeLine();
    void pickDiagnosis();
    void pickRemark(bool shortNotes);
    void applyHooks();
    // "&Histogram [F11]": the question, the save, then the histogram report.
    void histogramReport();
    bool groupWise() const;
    bool loadVisit(qint64 bookingId, const LoadOptions& options);
    bool saveGroup();
    // After a print that ran to its end: group-wise entry opens the group
    // again, otherwise the screen is cleared.
    void afterPrint();
    void onRegNo();
    void onBookingCode();
    void onCareOf();

    Database& m_db;
    const Session& m_session;
    std::vector<AnalyserValue> m_analyserValues;
    std::function<void()> m_markCellRow; // the handed reading's, until saved
    VisitResults m_visit;
    // Grid row -> line index; -1 for the header and entry rows, kHeading
    // for a test's heading row.
    std::vector<int> m_rowLine;
    static const int kHeading;
    bool m_placing = false;
    GridColumns m_cols;
    int m_lastRow = 1;

    ui::DateBox* m_dated = nullptr;
    QLineEdit* m_careOf = nullptr;
    QLineEdit* m_regNo = nullptr;
    QLineEdit* m_bookingCode = nullptr;
    QLineEdit* m_patient = nullptr;
    QLineEdit* m_doctor = nullptr;
    QLabel* m_centre = nullptr;
    QTextEdit* m_remark = nullptr;
    QLineEdit* m_diagnoseCode = nullptr;
    QLineEdit* m_diagnoseName = nullptr;
    QCheckBox* m_moveInAll = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QLabel* m_help = nullptr;
    QListWidget* m_groupList = nullptr;
    std::vector<std::pair<qint64, QString>> m_groups;
    int m_group = -1;
    QHash<QString, QPushButton*> m_hookButtons;
    qint64 m_pendingBooking = 0; // BookingID chosen from a list, before opening
};

} // namespace zemlo::results
