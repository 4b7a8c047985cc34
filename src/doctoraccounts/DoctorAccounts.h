#pragma once
// The doctor account: statements of the visits referring doctors sent,
// and the settled account (DoctorRecord).
//
// Life of a visit in the account:
//
//   booked (DrAccView 1) --SaveSettlement (ticked)--> settled
//   settled --SaveSettlement (listed, unticked)------> unsettled again
//
// A visit with DrAccView 0 takes no part. Doctors are told apart by
// DoctorID, never by name; days are compared and sorted as dates. Every
// figure is DoctorShares of the visit (unsettled: from the visit, its cut
// and its live receipts; settled: from the stored row), so a statement, its
// summary and the settled account always agree and add up.

#include "DoctorShares.h"
#include "SaveRun.h"

#include <QDate>
#include <QList>
#include <optional>
#include <vector>

namespace zemlo {
class Database;
class Prompter;
} // namespace zemlo

namespace zemlo::doctoraccounts {

// "All", "Referred", "Bill".
QStringList StatementTypes();

// The selection of every navigator statement.
struct StatementFilter
{
    QDate from;
    QDate to;
    QString centre; // empty: every centre
    QString patientType = QStringLiteral("All");
    QList<qint64> doctorIds; // the ticked doctors
};

// One visit as the statements read it.
struct StatementVisit
{
    qint64 bookingId = 0;
    QDate dated;
    qint64 regNo = 0;
    QString crNo;
    qint64 bookingCode = 0;
    QString prefix;
    QString patient;
    QString careOf;
    qint64 doctorId = 0;
    QString doctor;
    QString doctorCode;
    QString centreCode;
    QString centreName;
    QString patientType;
    QString tests;
    QString testsInitial;
    Money amount;
    Money drCut;
    QString discountBy;
    Shares shares;
};

// One day of "Dr.&Summary".
struct DaySummary
{
    QDate day;
    int cases = 0;
    Money amount;
    Money discount;
    Money paid;
    Money drAmt;
};

// One doctor of " DoctorCollect.".
struct DoctorCollection
{
    qint64 doctorId = 0;
    QString doctor;
    int patients = 0;
    Money amount;
    Money discount;
    Money net;
    Money paid;
    Money balance;
    Money drAmt;
};

// A doctor with visits in a period.
struct DoctorChoice
{
    qint64 doctorId = 0;
    QString code;
    QString name;
};

// A line of the doctor-patient account ("All" or "Saved List").
struct AccountLine
{
    qint64 bookingId = 0;
    QDate dated;
    qint64 bookingCode = 0;
    QString patient;
    Money amount;
    Money dis;
    QString by;
    Money paid;
    Money bal;
    Money drAmt;
    Money labAmt;
    QString tests;
    bool ticked = false;
    bool settled = false; // listed from the settled account ("Saved List")
};

// The totals line of ticked account lines.
QString AccountTotals(const std::vector<AccountLine>& lines);

// The totals of a statement on show: each the sum of the column it totals
// (the "Dis" of "Dr.&Billing" shows, and so totals, only the discount the
// doctor bore).
struct StatementTotals
{
    Money amount;
    Money dis;
    Money net;
    Money paid;
    Money bal;
    Money drAmt;
};
StatementTotals TotalsOf(const QString& statement, const std::vector<StatementVisit>& visits);
StatementTotals TotalsOf(const std::vector<AccountLine>& lines);
// "Amount : ... | Disc : ... | Net : ... | Paid : ... | Bal : ... | DrAmt : ... (Rs.) "
QString TotalsText(const StatementTotals& t);

class DoctorAccounts final
{
public:
    DoctorAccounts() = delete;

    // The navigator's filter check, in its order: the field and message of
    // the first that fails.
    static std::optional<FieldProblem> ValidFilter(const QVariant& from, const QVariant& to,
                                                   const QString& patientType);

    // The doctors with visits in the period (of one centre when given),
    // by name then id: two doctors of one name stay two lines.
    static std::vector<DoctorChoice> DoctorsOfPeriod(const Database& db, const QDate& from,
                                                     const QDate& to, const QString& centre = {});

    // The visits of a statement, by date and registration number. No
    // doctor ticked: nothing, without asking the database.
    static std::vector<StatementVisit> Visits(const Database& db, const StatementFilter& f);

    // "Dr.&Summary": one line per day, by date.
    static std::vector<DaySummary> Summary(const std::vector<StatementVisit>& visits);
    // " DoctorCollect.": one line per doctor, by name then id.
    static std::vector<DoctorCollection> Collection(const std::vector<StatementVisit>& visits);

    // The renderer query of a statement ("DrBilling", "DrSummary",
    // "PatientDetail", "DrBal", "DoctorCollect", "ShowAllPtList"): the same
    // selection as Visits with every value bound, and the shares worked out
    // the way DoctorShares works them. Empty when no doctor is ticked.
    static QString ReportQuery(const QString& statement, const StatementFilter& f);

    // The doctor-patient account of a doctor (0: every doctor) over a
    // period: the visits not settled to their present doctor, and the
    // settled ones with their stored figures. By date, then patient.
    static std::vector<AccountLine> Unsettled(const Database& db, qint64 doctorId,
                                              const QDate& from, const QDate& to);
    static std::vector<AccountLine> Settled(const Database& db, qint64 doctorId, const QDate& from,
                                            const QDate& to);

    // "&Save list": in one transaction, the ticked visits are written with
    // the figures shown and the settled ones listed unticked are returned
    // to the unsettled list; an unsettled visit listed unticked is left
    // alone, even when another workstation settled it meanwhile.
    // A visit is settled to one doctor: its present doctor, and only while
    // no doctor holds it settled. A doctor's saved list edits and unsettles
    // that doctor's own rows, also of a visit since given to another doctor
    // (which then waits in the new doctor's unsettled list). Lines left
    // alone for these reasons are named after the save. No doctor: " This
    // Doctor Not Exist" and nothing is written; nothing ticked on the
    // unsettled list: nothing is written. Reports "Save Records in Doctor
    // Account " after a save. Answers whether it saved.
    static bool SaveSettlement(Database& db, Prompter& prompter, qint64 doctorId,
                               const std::vector<AccountLine>& lines);

    // The renderer query of the settled account of a doctor ("DoctorPatientWT").
    static QString SettledReportQuery(qint64 doctorId, const QDate& from, const QDate& to);
};

// A doctor's id by its exact name when only one doctor has it; nothing
// otherwise.
std::optional<qint64> DoctorIdOfName(const Database& db, const QString& name);

} // namespace zemlo::doctoraccounts
