#pragma once
// "Booking Form": one patient visit, its tests priced into the grid
// Grd_Booking (heading row, one row per test, and the spare row where the
// next code is typed and the total shows), saved through
// frontdesk::Booking. The screen only moves values between its controls
// and the rules; it reads and writes visits through them alone.
//
// Other screens take a saved visit further through hooks the program
// fills when they exist (a hook left empty makes its key do nothing):
//
//   Frm_Booking screen(db, session, paths);
//   screen.hooks().MakeReceipt = [](const SavedVisit& v) { ...receipt of v... };
//   screen.hooks().Outsource = [](const OutsourceVisit& v) { return choice; };
//
// Keys: Enter and Esc move through the fields (Enter opens a stored visit
// from "Lab Reg. No :", "Centre No" and "Record No"); F1 lists, F2 result
// entry, F3 search, F4 new doctor, F5 receipt, F6 outsourcing, F12 the
// address; in the grid Ctrl+Shift+Insert/Delete insert and remove rows.

#include "Booking.h"
#include "MaintenanceScreen.h"
#include "Paths.h"
#include "SampleLabels.h"

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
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

// What the outsourcing screen is opened with.
struct OutsourceVisit
{
    qint64 bookingId = 0; // the opened visit; 0 for a new one (its save draws the id)
    QDate dated;
    qint64 regNo = 0;
    QString patient;
    QString doctor;
    qint64 doctorId = 0;
    // "Do you want to Modify" on a row sent out: that laboratory; 0 for F6.
    qint64 labId = 0;
    // The tests the visit already sends out, by laboratory: the screen opens
    // on the chosen laboratory's own list.
    std::map<qint64, std::vector<OutsourcedTest>> sent;
    // The codes of the visit's tests done here ("Test all ready in Booking
    // List", as are the tests sent to another laboratory).
    QStringList bookedCodes;
};

// What the outsourcing screen hands back when saved: the laboratory and
// the tests the visit sends it.
struct OutsourceChoice
{
    qint64 labId = 0;
    std::vector<OutsourcedTest> tests;
};

struct BookingHooks
{
    // The receipt screen for a visit just saved (with MAINTAINRECEIPT).
    std::function<void(const SavedVisit&)> MakeReceipt;
    // Result entry: for a visit just saved (BOOKING+TESTRESULT), or with
    // an empty visit for F2.
    std::function<void(const SavedVisit&)> ShowTestResultForm;
    // F6: the outsourcing screen; answers the laboratory and tests chosen,
    // which replace that laboratory's rows (nothing when left unsaved).
    // They are stored by the booking's save.
    std::function<std::optional<OutsourceChoice>(const OutsourceVisit&)> Outsource;
    // F4: the doctor screen with the typed code and name.
    std::function<void(const QString& code, const QString& name)> NewDoctor;
    // F5: the receipt screen, cursor on its registration number.
    std::function<void()> Receipt;
    // Ticking "Booking +Re&ceipt" hides the receipt screen when it is open.
    std::function<void()> HideReceipt;
    // Prints or shows the booking slip; PrintService unless set.
    std::function<bool(const reporting::ReportRequest&)> PrintSlip;
    // Prints a visit's tube labels; PrintSampleLabels on the workstation's
    // label printer unless set.
    std::function<void(qint64 bookingId)> PrintLabels;
};

class Frm_Booking final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_Booking(Database& db, Session& session, const PathValues& paths, QWidget* parent = nullptr);

    BookingHooks& hooks() { return m_hooks; }
    Booking& booking() { return m_booking; }
    // Another clock (a test's): the entry and its date box take their day
    // from it at the next Refresh.
    void SetClock(std::function<QDateTime()> now);
    ui::EditableGrid* grid() const { return m_grid; }

    // Opens a stored visit, as other screens do (patient history, the day's
    // work): asks as "Lab Reg. No :" does.
    void GetBooking(qint64 bookingId);
    // "Searc&h": the day's visits; the chosen one opens.
    void Search();
    // "&Print": the booking slip of the visit on screen.
    void PrintSlip();
    // "La&bels": the tube labels of the visit on screen (or just saved).
    void PrintLabels();
    // The workstation's label printer (read from the settings store when
    // the screen opens).
    void SetLabelPrinter(const LabelPrinterSetting& setting) { m_labelPrinter = setting; }
    // F12: the address dialog over the entry's address.
    void EditAddress();
    // F6 (labId 0), or a row of laboratory labId to modify.
    void Outsource(qint64 labId = 0);
    // "Find &CR".
    void FindCr();

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrid();
    void showEntry();
    void readEntry();
    void showGrid();
    void readGrid();
    void applyLocks();
    void focusField(const QString& field);
    void focusGrid(int row);
    void syncMode();
    bool hasTypedEntry() const;
    void openWith(const std::function<OpenOutcome()>& open, bool askFirst);

    bool fieldKey(QWidget* field, int key, QKeyEvent* event);
    bool gridEditorKey(QKeyEvent* event);
    void enterCode(const QString& typed);
    void saveFromGrid();
    void pickTests();
    void confirmCodes(const QStringList& codes);
    void listField(QWidget* field);
    void listTests(bool search);
    void filterVisits(QWidget* field);
    void doctorCodeEntered(bool moveOn);
    void sampleByEntered();
    void prefixChosen();
    void storeSwitch(QCheckBox* box, const QString& key);
    void addSampleBy();
    void offerSlip(qint64 bookingId);
    void printLabels(qint64 bookingId);
    void handOver(const SavedVisit& saved);
    void showLastSaved(const SavedVisit& saved);

    Database& m_db;
    Session& m_session;
    PathValues m_paths;
    Booking m_booking;
    BookingHooks m_hooks;
    LabelPrinterSetting m_labelPrinter = LabelPrinterSetting::FromUserSettings();
    bool m_filling = false;
    bool m_findingCr = false;

    ui::DateBox* m_dated = nullptr;
    QLineEdit* m_times = nullptr;
    QLineEdit* m_crNo = nullptr;
    QPushButton* m_findCr = nullptr;
    QComboBox* m_centre = nullptr;
    QLineEdit* m_bookingCode = nullptr;
    QLineEdit* m_regNo = nullptr;
    QLineEdit* m_careOf = nullptr;
    QComboBox* m_prefix = nullptr;
    QLineEdit* m_patient = nullptr;
    QComboBox* m_sex = nullptr;
    QLineEdit* m_ageYear = nullptr;
    QLineEdit* m_ageMonth = nullptr;
    QLineEdit* m_ageDay = nullptr;
    QLineEdit* m_doctorCode = nullptr;
    QLineEdit* m_doctor = nullptr;
    QComboBox* m_patientType = nullptr;
    QLineEdit* m_sample = nullptr;
    QComboBox* m_sampleBy = nullptr;
    QLineEdit* m_collCharges = nullptr;
    QLineEdit* m_diagnose = nullptr;
    QLineEdit* m_remark = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_insertRow = nullptr;
    QPushButton* m_deleteRow = nullptr;
    QPushButton* m_search = nullptr;
    QCheckBox* m_withReceipt = nullptr;
    QCheckBox* m_withResult = nullptr;
    QCheckBox* m_reportPartly = nullptr;
    QCheckBox* m_moveAll = nullptr;
    QLabel* m_lastSaved = nullptr;
    QList<QWidget*> m_fields;
};

} // namespace zemlo::frontdesk
