#pragma once
// "Print Report Partly": one visit's laboratory report with only the tests
// the operator picks, each with its own new-page and foot-note choice for
// this visit.
//
// The life of the screen's visit:
//   empty --Load(regNo, date)--> loaded (rows from the booked tests)
//   loaded --Toggle*--> loaded (choices changed on screen only)
//   loaded --SaveChoices--> loaded (choices stored on the visit's results)
//   loaded --Print--> loaded (choices stored, then the report printed or
//                     shown through the print-or-view step)
//   any --Load / Clear--> the next visit, nothing of this one kept
//
// The choices go to the visit's TestResult.PrintSeprate/PrintRefValue,
// never to the catalogue (Test): the report query reads the visit's
// choice before the test's, so a new page switched for one print leaves
// the test's own default as it was.

#include "Database.h"
#include "LabReportPrinting.h"
#include "Paths.h"
#include "VisitLookup.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zemlo {
struct Session;
}

namespace zemlo::reporting {

struct PartlyVisit
{
    qint64 bookingId = 0;
    QDate dated;
    qint64 regNo = 0;
    qint64 bookingCode = 0;
    QString centreCode;
    QString patient;
    QString doctor;
    QString careOf;
};

// One line of the test grid.
struct PartlyRow
{
    qint64 testId = 0; // the booked test, or a member listed in its profile's place
    QString testCode;
    bool complete = false;                   // the booked item's results are complete (IsOk)
    QString newPage = QStringLiteral("No");  // "Yes" or "No"
    QString footNote = QStringLiteral("No"); // "Yes" or "No"
    bool selected = true;
    QList<qint64> members; // a booked profile shown as one line: its tests
};

class ReportPartly
{
public:
    ReportPartly(Database& db, const Session& session, const PathValues& paths);

    // F1 in the registration number: the visits of the day.
    static VisitLookup TodaysPatients(const Database& db, const QDate& dated);
    // The report templates the operator may pick: the files in `folder`
    // whose names start with "TESTRESULT" and end with ".RPT", any case.
    static QStringList ReportFiles(const QString& folder);

    // Enter in the registration number. False when the day has no such
    // visit (nothing said) or the visit has no booked tests ("No Record
    // Selected OR/ TestResult Entry Not Found"); the screen is empty then.
    bool Load(qint64 regNo, const QDate& dated);
    void Clear();
    bool HasVisit() const { return m_visit.bookingId > 0; }
    const PartlyVisit& Visit() const { return m_visit; }
    const std::vector<PartlyRow>& Rows() const { return m_rows; }

    void ToggleSelected(int row);
    void ToggleNewPage(int row);
    void ToggleFootNote(int row);

    // The template the visit prints on, as the template list shows it
    // ("TestResult.rpt"); empty when it has none.
    QString TemplateFile() const;
    // The operator picked a file of the template list for this visit.
    void PickTemplateFile(const QString& fileName);

    // The tests the selected lines stand for (a profile line: its members).
    QList<qint64> SelectedTests() const;
    // Stores the selected lines' choices on the visit's results, in one
    // transaction. False after a failure was shown.
    bool SaveChoices();

    // "S&creen" and "&Print": the selected tests' report, on `printerName`
    // (empty: the workstation's default) for this print only.
    PrintOutcome Print(const QString& printerName);
    // The report of these tests of the visit, through the print-or-view
    // step. Cancelled when nothing was handed to it.
    PrintOutcome PrintReport(const QList<qint64>& testIds, const QString& printerName);

    // Prints the visit's histogram report (cell counter), answering whether
    // it printed; until one is set the blood count stays in the main report.
    std::function<bool(qint64 bookingId)> printHistogram;

private:
    QString templateName() const;
    void loadRows();

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    PartlyVisit m_visit;
    std::vector<PartlyRow> m_rows;
    QString m_picked; // a template the operator picked for this visit
};

} // namespace zemlo::reporting
