#pragma once
// Patient history: past visits found by period, patient, doctor, CR
// number, test or diagnosis, and the found visits taken further: the
// booking slip, the laboratory report (shown, or printed and marked), and
// one test's results across the visits ("PatientTestHistory").
//
// A search answers one row per visit, whatever number of tests or
// diagnoses it holds, ordered by date and registration number. Every
// typed value is bound. The patient's name is looked for as the booking
// screen stores it (apostrophes as "`"), by prefix and ignoring case in
// every alphabet ("zoë" finds "ZOË").
//
// The rows found and which of them are marked ("Send to print") live
// here; the screen shows them:
//
//   PatientHistory history(db, session, paths);
//   history.Search({.from = day, .to = day, .patient = "o'neil"});
//   history.Mark(0);
//   history.Print(); // prints the marked visits' reports, then marks them

#include "Booking.h"
#include "Database.h"
#include "Paths.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace zemlo {
struct Session;
}

namespace zemlo::frontdesk {

struct HistoryFilter
{
    QDate from;
    QDate to;
    QString patient;      // name prefix
    QString doctor;       // name prefix
    QString crNo;         // digits and "."
    QString testCode;     // a booked test's code, any case
    QString diagnoseCode; // a diagnosis of the visit, any case
};

struct HistoryRow
{
    qint64 bookingId = 0;
    QDate dated;
    QString centreCode;
    qint64 regNo = 0;
    QString patient;
    QString tests;
    QString doctor;
};

// The name as the booking screen stores it: apostrophes turned into "`".
QString HistoryPatientName(const QString& typed);

// One row per visit, by date, registration number and visit. Throws DbError.
std::vector<HistoryRow> SearchHistory(const Database& db, const HistoryFilter& filter);

// The date pattern of MasterSetting.DateFormat with its separator
// ("dd/MMM/yyyy" when none is stored). Throws DbError.
QString HistoryDateFormat(const Database& db);

// The test of a code (any case) and the code of a test; 0 and "" when
// there is none. Throw DbError.
qint64 TestIdOfCode(const Database& db, const QString& code);
QString TestCodeOfId(const Database& db, qint64 testId);

// F1 in "Doctor Name": the doctors' names, each with its code.
BrowseQuery HistoryDoctorList();
// The picture beside "Diagnose Code": name and code ("Select Diagnose").
BrowseQuery HistoryDiagnoseList();

// The laboratory report lines of one test over visits, for the renderer
// (every id bound); ordered by date, registration number and line.
QString TestHistoryQuery(const QList<qint64>& bookingIds, qint64 testId);

class PatientHistory
{
public:
    PatientHistory(Database& db, const Session& session, const PathValues& paths);

    // Runs the search; the rows found replace the earlier ones, none
    // marked. A failure is shown and leaves no rows; answers false then.
    bool Search(const HistoryFilter& filter);
    void Clear();

    const std::vector<HistoryRow>& Rows() const { return m_rows; }
    // Marks only `row` (an index into Rows()); an index out of range
    // changes nothing.
    void Mark(int row);
    void MarkAll();
    bool IsMarked(int row) const;
    // The marked visits, in row order.
    QList<qint64> MarkedVisits() const;
    // The first marked visit; 0 when none.
    qint64 MarkedVisit() const;

    // "&BookingSlip": without rows "Please Search Any Case"; otherwise the
    // slip of the marked visit in the viewer. Answers whether it was shown.
    bool BookingSlip();
    // "S&creen": the marked visits' laboratory report in the viewer (its
    // print and export buttons off); marks nothing.
    bool Screen();
    // "&Print": prints the laboratory report of the marked visits that
    // have report lines, then marks those visits printed. A failure marks
    // nothing.
    bool Print();
    // "Show &All": with a test, marks every row and shows that test's
    // results over the found visits ("PatientTestHistory"), the viewer's
    // print and export buttons off.
    bool ShowAll(qint64 testId);

private:
    // The marked visits whose report has lines.
    QList<qint64> reportVisits() const;
    QString reportQuery(const QList<qint64>& visits) const;

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    std::vector<HistoryRow> m_rows;
    std::vector<bool> m_marked;
};

} // namespace zemlo::frontdesk
