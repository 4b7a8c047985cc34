#pragma once
// The daily work summary: every visit of one day with its money, its
// progress and its marks, the totals of the marked rows, and the few
// writes the screen makes (the doctor-account marks, a visit's deletion).
//
// The rows are read in one statement per day and held here; the screen
// (Frm_WorkLoad) only shows them. Marks, finds, sorts and filters change
// the held rows, never the database. "Dr&Ac" writes only the marks the
// operator changed, in one transaction, each expecting the value it was
// loaded with, so a mark changed meanwhile at another workstation is
// never overwritten.
//
// Money is exact: Dis and Paid are the sums of the visit's live receipts
// (cancelled ones do not count), Net = Amt - Dis, Balance = Net - Paid.
//
//   WorkSummary day(db);
//   day.Fill(date, centre);            // throws DbError
//   day.ToggleCalculate(row);
//   const WorkTotals t = day.Totals(session.Settings.On("SHOW TOTAL WORKLOAD"));

#include "Database.h"
#include "Money.h"
#include "ReportData.h"
#include "Session.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zemlo::reporting {

// The grid's columns, in order.
enum WorkColumn {
    kWorkBookingId,
    kWorkCentre,
    kWorkRegNo,
    kWorkPatient,
    kWorkDoctor,
    kWorkAmt,
    kWorkDis,
    kWorkNet,
    kWorkPaid,
    kWorkBalance,
    kWorkTests,
    kWorkOk,
    kWorkIsPrint,
    kWorkCalculate,
    kWorkDrAcc,
    kWorkColumnCount
};

// Headers and widths in twips (0 hides), for one centre or all centres.
QString WorkColumnHeader(int column);
int WorkColumnWidth(int column, bool allCentres);

inline const QString kWorkOnlyAdminDeletes =
    QStringLiteral("Sorry..... Only Admin can Delete Entry");

struct WorkRow
{
    qint64 bookingId = 0;
    QString centre;
    qint64 regNo = 0;
    QString patient; // name, three blanks, age in years, "/", sex
    QString patientName;
    QString doctor;
    Money amount;
    std::optional<Money> discount; // nothing without a live receipt
    Money net;
    std::optional<Money> paid;
    Money balance;
    QString tests;
    bool complete = false; // every booked test done
    bool printed = false;  // every booked test printed
    bool calculate = false;
    bool drAcc = false;
    bool drAccLoaded = false; // as stored when the day was read
    bool drAccSaved = false;  // turned green by "Dr&Ac"
    bool hidden = false;
    int foundColumn = -1; // the column where Find highlighted it

    // The cell's text as the grid shows it.
    QString Text(int column) const;
};

// Widths in characters of the side listing's `columns`: `screenChars`
// (as wide as on screen), widened so that every heading and every figure
// (numbers and amounts) of `rows` fits with a blank after it. A figure cut
// short would read as another figure; names and tests may still be cut.
QList<int> WorkListingWidths(const QList<int>& columns, QList<int> screenChars,
                             const std::vector<WorkRow>& rows);

struct WorkTotals
{
    Money amount, discount, net, paid, balance;
};

class WorkSummary final
{
public:
    explicit WorkSummary(Database& db) : m_db(db) {}

    // The centre list's codes, in order. Throws DbError.
    static QStringList CentreCodes(const Database& db);

    // The visits dated `day`, of `centre` (any case) or of every centre
    // when empty, by registration number. Throws DbError.
    void Fill(const QDate& day, const QString& centre);
    const std::vector<WorkRow>& Rows() const { return m_rows; }
    const QDate& Day() const { return m_day; }
    const QString& Centre() const { return m_centre; }

    // A click: toggles "Calculate", or "DrAcc" on its own column.
    void ToggleCalculate(int row);
    void ToggleDrAcc(int row);
    // "Select": toggles "Calculate" of every row from the first to `row`
    // that the grid shows (rows a filter hides keep their mark).
    void Select(int row);

    // The sums of the rows marked "Calculate", or of every row.
    WorkTotals Totals(bool allRows) const;
    static QString TotalsLabel(const WorkTotals& t);
    static QString SelectLabel(const WorkTotals& t);

    // Find: rows whose cell in `column` contains `text` (any case) go to the
    // top in their order and are marked found; the previous marks of that
    // column go first. Answers the number found.
    int Find(int column, const QString& text);
    // "&Asc" / "&Desc": numbers as numbers, money as money, texts any case.
    void Sort(int column, bool ascending);
    // "Fil&ter": sorted by `column`, then keeps the rows whose value is
    // among the green cells of the column (or the value of `row` when none
    // is green). "&Rem" shows every row again.
    void Filter(int column, int row);
    void RemoveFilter();

    // "Dr&Ac": writes the changed doctor-account marks in one transaction,
    // each expecting the stored value it was loaded with. A visit changed
    // meanwhile or settled in a doctor's account refuses the whole save
    // with a message naming it; nothing is written then and the marks stay
    // as the operator set them. Answers whether it saved.
    bool SaveDoctorMarks();

    // "&Delete" of `row`: Admin only, asks, then hands the visit to
    // `removeVisit` (the visit-delete rule, which answers whether it went)
    // and drops its row. Answers whether the visit was deleted.
    bool Delete(const Session& session, int row,
                const std::function<bool(qint64 bookingId)>& removeVisit);

    // The day reports from `row` on, and their heading: "Period" the day,
    // "Filters" the centre and the first registration number.
    QHash<QString, QString> DayReportFormulas(int row) const;
    report::ReportData DaySlipRows(int row) const;
    report::ReportData SheetRows(int row) const;
    report::ReportData Sheet1Rows(int row, bool testSequence) const;
    report::ReportData SummaryRows(int row) const;

private:
    Database& m_db;
    QDate m_day;
    QString m_centre;
    std::vector<WorkRow> m_rows;
};

} // namespace zemlo::reporting
