/*
 * Builds a doctor's account of referred visits and settles them. Visits, Summary, Collection and
 * the TotalsOf overloads read rptPatientLedger rows for the chosen doctors and period and fold
 * them, with DoctorShares splitting each visit into discount, net, paid, balance, doctor's amount
 * and laboratory's amount. Unsettled and Settled give the AccountLine lists that are ticked on
 * screen. SaveSettlement then writes, edits or removes DoctorRecord rows in one save. ReportQuery
 * and SettledReportQuery return SQL text for a report renderer, with their values after "<Prm>".
 * The ledger filter is built twice, once with "?" marks in StatementWhere and once with named
 * values in ReportQuery, so a change to one must be made to the other.
 */
#include "DoctorAccounts.h"

#include "Database.h"
#include "Prompter.h"
#include "RecordWriter.h"
#include "SchemaDef.h"
#include "SqlText.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace zemlo::doctoraccounts {

namespace {

// The message shown after a save, and also when there is nothing to write.
const QString kSaved = QStringLiteral("Save Records in Doctor Account ");
// A visit is settled once: another workstation settled one of the list's
// visits after the list was shown.
const FieldProblem kSettledElsewhere{
    QStringLiteral("Doctor"),
    QStringLiteral("A visit of this list was settled at another workstation meanwhile: show "
                   "the list again and save"),
    MessageIcon::Information};

// The doctor's share and the laboratory's, as DoctorShares works them, for
// report queries over rptPatientLedger `l`.
const QString kDrAmtSql =
    QStringLiteral("(COALESCE(l.DrCut, 0) - CASE WHEN UPPER(TRIM(COALESCE(l.DiscountBy, ''))) = "
                   "'DOCTOR' THEN COALESCE(l.TDiscount, 0) ELSE 0 END)");

// An empty or null type counts as 'Referred', so the "Referred" filter also matches visits with no
// type; for example '' becomes 'Referred'. The column text is pasted into the SQL, so only column
// names may be passed, never entered values.
QString PatientTypeOf(const QString& column)
{
    return QStringLiteral("COALESCE(NULLIF(%1, ''), 'Referred')").arg(column);
}

// "?, ?, ?" for n values.
QString Marks(qsizetype n)
{
    // For n = 3 this gives "?, ?, ?"; for n = 0 it gives an empty string, and Visits returns
    // before building a WHERE for no doctors.
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The WHERE of a statement over rptPatientLedger `l`, with "?" for the
// values appended to `params`.
QString StatementWhere(const StatementFilter& f, QVariantList& params)
{
    // The values must be appended in the same order as their marks: the doctor ids, then from and
    // to, then the centre and the type when they filter. For two doctors, centre "C1" and type
    // "All", params become [id1, id2, from, to, "C1"].
    QString where = QStringLiteral("COALESCE(l.DrAccView, 0) = 1 AND l.DoctorID IN (") +
                    Marks(f.doctorIds.size()) + QStringLiteral(") AND l.Dated BETWEEN ? AND ?");
    for (qint64 id : f.doctorIds)
        params << id;
    params << f.from << f.to;
    // A blank centre means every centre; the trimmed text is what gets bound.
    if (!f.centre.trimmed().isEmpty()) {
        where += QStringLiteral(" AND l.CentreCode = ?");
        params << f.centre.trimmed();
    }
    // "All" adds no type condition; any other type is compared with the ledger type after
    // PatientTypeOf, so blank types match "Referred".
    if (f.patientType != QStringLiteral("All")) {
        where += QStringLiteral(" AND ") + PatientTypeOf(QStringLiteral("l.PatientType")) +
                 QStringLiteral(" = ?");
        params << f.patientType;
    }
    return where;
}

// A missing or null column reads as an empty string.
QString Text(const QSqlQuery& q, const char* name)
{
    return q.value(QLatin1String(name)).toString();
}

// Every figure is read to the paisa, so rows and their totals agree.
Money Number(const QSqlQuery& q, const char* name)
{
    return Money::FromVariant(q.value(QLatin1String(name)));
}

// The amount and discountBy are copied from the figures as given; the discount, paid, balance and
// both shares come from DoctorShares. The ticked and settled flags are not set here; Settled sets
// them afterwards.
AccountLine LineOf(const QDate& dated, qint64 bookingId, qint64 bookingCode, const QString& patient,
                   const QString& tests, const VisitMoney& money)
{
    AccountLine a;
    const Shares s = DoctorShares(money);
    a.bookingId = bookingId;
    a.dated = dated;
    a.bookingCode = bookingCode;
    a.patient = patient;
    a.tests = tests;
    a.amount = money.amount;
    a.dis = s.discount;
    a.by = money.discountBy;
    a.paid = s.paid;
    a.bal = s.balance;
    a.drAmt = s.drAmt;
    a.labAmt = s.labAmt;
    return a;
}

// A line as a message names it.
QString LineName(const AccountLine& a)
{
    // For example a patient's name followed by "(visit 12)".
    return QStringLiteral("%1 (visit %2)").arg(a.patient).arg(a.bookingId);
}

void SortAccount(std::vector<AccountLine>& lines)
{
    // The order is date, then patient name, then visit, matching the ORDER BY of
    // SettledReportQuery so the screen and the printed settled account list rows alike; the stable
    // sort keeps the query's order for full ties.
    std::stable_sort(lines.begin(), lines.end(), [](const AccountLine& a, const AccountLine& b) {
        if (a.dated != b.dated)
            return a.dated < b.dated;
        if (a.patient != b.patient)
            return a.patient < b.patient;
        return a.bookingId < b.bookingId;
    });
}

} // namespace

QStringList StatementTypes()
{
    // The list ValidFilter checks against; "All" is the one value that StatementWhere and
    // ReportQuery treat as no type filter.
    return {QStringLiteral("All"), QStringLiteral("Referred"), QStringLiteral("Bill")};
}

// Only ticked lines count, and Net is worked as amount less discount. Ticked lines of 500 with 50
// off and 300 with none give Amount 800, Disc 50, Net 750; unticked lines add nothing.
QString AccountTotals(const std::vector<AccountLine>& lines)
{
    Money amount, dis, paid, bal;
    for (const AccountLine& a : lines) {
        if (!a.ticked)
            continue;
        amount += a.amount;
        dis += a.dis;
        paid += a.paid;
        bal += a.bal;
    }
    return QStringLiteral("Amount : ") + amount.ToString() + QStringLiteral("      | Disc : ") +
           dis.ToString() + QStringLiteral("      | Net : ") + (amount - dis).ToString() +
           QStringLiteral("      | Paid : ") + paid.ToString() + QStringLiteral("      | Bal : ") +
           bal.ToString() + QStringLiteral("      (Rs.) ");
}

StatementTotals TotalsOf(const QString& statement, const std::vector<StatementVisit>& visits)
{
    // The doctor's billing statement puts only the discount the doctor gave in the Disc column;
    // other statements show the whole discount. Net, paid, balance and the doctor's amount are
    // summed the same way for every statement.
    const bool doctorsDiscount = statement == QStringLiteral("DrBilling");
    StatementTotals t;
    for (const StatementVisit& v : visits) {
        t.amount += v.amount;
        t.dis += doctorsDiscount ? v.shares.drDiscount : v.shares.discount;
        t.net += v.shares.net;
        t.paid += v.shares.paid;
        t.bal += v.shares.balance;
        t.drAmt += v.shares.drAmt;
    }
    return t;
}

// Here net is worked per line as amount less discount, not taken from shares as the StatementVisit
// overload does.
StatementTotals TotalsOf(const std::vector<AccountLine>& lines)
{
    StatementTotals t;
    for (const AccountLine& a : lines) {
        t.amount += a.amount;
        t.dis += a.dis;
        t.net += a.amount - a.dis;
        t.paid += a.paid;
        t.bal += a.bal;
        t.drAmt += a.drAmt;
    }
    return t;
}

// Unlike AccountTotals it sums nothing and also shows the doctor's amount.
QString TotalsText(const StatementTotals& t)
{
    return QStringLiteral("Amount : ") + t.amount.ToString() + QStringLiteral("      | Disc : ") +
           t.dis.ToString() + QStringLiteral("      | Net : ") + t.net.ToString() +
           QStringLiteral("      | Paid : ") + t.paid.ToString() +
           QStringLiteral("      | Bal : ") + t.bal.ToString() +
           QStringLiteral("      | DrAmt : ") + t.drAmt.ToString() + QStringLiteral("      (Rs.) ");
}

std::optional<FieldProblem> DoctorAccounts::ValidFilter(const QVariant& from, const QVariant& to,
                                                        const QString& patientType)
{
    // Each check is named and gives its own field and message; PeriodInOrder comes after both
    // dates have been checked as dates.
    return FirstProblem({
        {"FromGiven",
         [&]() -> std::optional<FieldProblem> {
             if (IsDate(from))
                 return std::nullopt;
             return FieldProblem{QStringLiteral("FDate"),
                                 QStringLiteral("From Date Cannot Be Blank.")};
         }},
        {"ToGiven",
         [&]() -> std::optional<FieldProblem> {
             if (IsDate(to))
                 return std::nullopt;
             return FieldProblem{QStringLiteral("ToDate"),
                                 QStringLiteral("To Date Cannot Be Blank.")};
         }},
        {"TypeGiven",
         [&]() -> std::optional<FieldProblem> {
             // A blank type gets its own message before the list check, which would otherwise
             // report it as not in the list.
             if (!patientType.trimmed().isEmpty())
                 return std::nullopt;
             return FieldProblem{QStringLiteral("PatientType"),
                                 QStringLiteral("Type Cannot Be Blank.")};
         }},
        {"TypeListed",
         [&]() -> std::optional<FieldProblem> {
             if (StatementTypes().contains(patientType))
                 return std::nullopt;
             return FieldProblem{QStringLiteral("PatientType"),
                                 QStringLiteral("Patient Type Not In The List.")};
         }},
        {"PeriodInOrder",
         [&]() -> std::optional<FieldProblem> {
             // Equal dates pass, giving a one-day period; only a from date after the to date
             // fails, and the problem is put on the from field.
             if (AsDate(from) <= AsDate(to))
                 return std::nullopt;
             return FieldProblem{QStringLiteral("FDate"),
                                 QStringLiteral("Enter Valid FDate & To Date.")};
         }},
    });
}

std::vector<DoctorChoice> DoctorAccounts::DoctorsOfPeriod(const Database& db, const QDate& from,
                                                          const QDate& to, const QString& centre)
{
    // BETWEEN takes both days in. DISTINCT keeps one row per doctor however many visits the doctor
    // has in the period, and doctors with an empty or null name are left out.
    QVariantList params{from, to};
    QString sql = QStringLiteral(
        "SELECT DISTINCT d.DoctorID, d.DoctorCode, d.Doctor FROM Booking b INNER JOIN Doctor d "
        "ON d.DoctorID = b.DoctorID WHERE COALESCE(d.Doctor, '') <> '' AND b.Dated BETWEEN ? "
        "AND ?");
    if (!centre.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND b.CentreCode = ?");
        params << centre.trimmed();
    }
    // Sorting by name then id keeps a steady order for doctors who share a name.
    sql += QStringLiteral(" ORDER BY d.Doctor, d.DoctorID");
    std::vector<DoctorChoice> doctors;
    QSqlQuery q = db.Exec(sql, params);
    while (q.next())
        doctors.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return doctors;
}

std::vector<StatementVisit> DoctorAccounts::Visits(const Database& db, const StatementFilter& f)
{
    std::vector<StatementVisit> visits;
    // With no doctor chosen the list is empty and no query runs.
    if (f.doctorIds.isEmpty())
        return visits;
    QVariantList params;
    // The WHERE and its values are built in one call so that marks and params stay in step.
    const QString where = StatementWhere(f, params);
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT l.BookingID, l.Dated, l.RegNo, l.CRNo, l.BookingCode, l.Prefix, "
                       "l.Patient, l.CareOf, l.DoctorID, d.Doctor AS DoctorName, d.DoctorCode AS "
                       "DrCode, l.CentreCode, l.CentreName, ") +
            PatientTypeOf(QStringLiteral("l.PatientType")) +
            QStringLiteral(" AS PType, l.Tests, l.TestsInitial, l.Amount, l.DrCut, l.TDiscount, "
                           "l.DiscountBy, l.Tpaid FROM rptPatientLedger l LEFT JOIN Doctor d ON "
                           "d.DoctorID = l.DoctorID WHERE ") +
            where + QStringLiteral(" ORDER BY l.Dated, l.RegNo, l.BookingID"),
        params);
    while (q.next()) {
        StatementVisit v;
        v.bookingId = q.value(QStringLiteral("BookingID")).toLongLong();
        v.dated = AsDate(q.value(QStringLiteral("Dated")));
        v.regNo = q.value(QStringLiteral("RegNo")).toLongLong();
        v.crNo = Text(q, "CRNo");
        v.bookingCode = q.value(QStringLiteral("BookingCode")).toLongLong();
        v.prefix = Text(q, "Prefix");
        v.patient = Text(q, "Patient");
        v.careOf = Text(q, "CareOf");
        v.doctorId = q.value(QStringLiteral("DoctorID")).toLongLong();
        v.doctor = Text(q, "DoctorName");
        v.doctorCode = Text(q, "DrCode");
        v.centreCode = Text(q, "CentreCode");
        v.centreName = Text(q, "CentreName");
        v.patientType = Text(q, "PType");
        v.tests = Text(q, "Tests");
        v.testsInitial = Text(q, "TestsInitial");
        v.amount = Number(q, "Amount");
        v.drCut = Number(q, "DrCut");
        v.discountBy = Text(q, "DiscountBy");
        // DoctorShares is given amount, doctor's cut, total discount, who gave it and paid; its
        // shares are what Summary, Collection and TotalsOf add up.
        v.shares = DoctorShares(
            {v.amount, v.drCut, Number(q, "TDiscount"), v.discountBy, Number(q, "Tpaid")});
        visits.push_back(v);
    }
    return visits;
}

std::vector<DaySummary> DoctorAccounts::Summary(const std::vector<StatementVisit>& visits)
{
    // Keyed by date, so the lines come out in date order, one per day that has a visit. Three
    // visits on one day and one on the next give two lines with 3 and 1 cases.
    std::map<QDate, DaySummary> days;
    for (const StatementVisit& v : visits) {
        DaySummary& d = days[v.dated];
        d.day = v.dated;
        ++d.cases;
        d.amount += v.amount;
        d.discount += v.shares.discount;
        d.paid += v.shares.paid;
        d.drAmt += v.shares.drAmt;
    }
    std::vector<DaySummary> lines;
    for (const auto& [day, line] : days)
        lines.push_back(line);
    return lines;
}

std::vector<DoctorCollection> DoctorAccounts::Collection(const std::vector<StatementVisit>& visits)
{
    // Keyed by doctor name then id, so lines come out by name and two doctors of the same name
    // stay apart. A visit whose doctor row is missing has an empty name and sorts first.
    std::map<std::pair<QString, qint64>, DoctorCollection> doctors;
    for (const StatementVisit& v : visits) {
        DoctorCollection& d = doctors[{v.doctor, v.doctorId}];
        d.doctorId = v.doctorId;
        d.doctor = v.doctor;
        ++d.patients;
        d.amount += v.amount;
        d.discount += v.shares.discount;
        d.net += v.shares.net;
        d.paid += v.shares.paid;
        d.balance += v.shares.balance;
        d.drAmt += v.shares.drAmt;
    }
    std::vector<DoctorCollection> lines;
    for (const auto& [key, line] : doctors)
        lines.push_back(line);
    return lines;
}

QString DoctorAccounts::ReportQuery(const QString& statement, const StatementFilter& f)
{
    // An empty string when no doctor is chosen; there is nothing to print.
    if (f.doctorIds.isEmpty())
        return {};
    // The renderer binds named values: one per doctor, then the period,
    // the centre and the type.
    QStringList names;
    QStringList values;
    // Each id gets its own name. Ids 7 and 9 give ":d0, :d1" in the WHERE and "d0=7", "d1=9" in
    // the values.
    for (qsizetype i = 0; i < f.doctorIds.size(); ++i) {
        names << QStringLiteral(":d%1").arg(i);
        values << QStringLiteral("d%1=%2").arg(i).arg(f.doctorIds[i]);
    }
    QString where = QStringLiteral("COALESCE(l.DrAccView, 0) = 1 AND l.DoctorID IN (") +
                    names.join(QStringLiteral(", ")) +
                    QStringLiteral(") AND l.Dated BETWEEN :fromday AND :today");
    // Dates go to the renderer as dd/MM/yyyy text in the C locale, so month names and digits do
    // not depend on the user's locale.
    values << QStringLiteral("fromday=") +
                  QLocale::c().toString(f.from, QStringLiteral("dd/MM/yyyy"))
           << QStringLiteral("today=") + QLocale::c().toString(f.to, QStringLiteral("dd/MM/yyyy"));
    if (!f.centre.trimmed().isEmpty()) {
        where += QStringLiteral(" AND l.CentreCode = :centre");
        values << QStringLiteral("centre=") + f.centre.trimmed();
    }
    if (f.patientType != QStringLiteral("All")) {
        where += QStringLiteral(" AND ") + PatientTypeOf(QStringLiteral("l.PatientType")) +
                 QStringLiteral(" = :ptype");
        values << QStringLiteral("ptype=") + f.patientType;
    }
    // The doctor's amount expression is used twice: as DrAmt, and subtracted for LabAmt = Amount -
    // DrAmt - TDiscount. With Amount 1000, DrCut 200 and 100 off given by the doctor, DrAmt is 100
    // and LabAmt 800; the same 100 off given by anyone else gives DrAmt 200 and LabAmt 700.
    const QString drAmt = kDrAmtSql;
    // The owner subquery takes the first owner row by CCode and joins it ON 1 = 1, so every row
    // carries the firm's name and address; with no owner row those columns are null but the visits
    // still appear.
    const QString select =
        QStringLiteral(
            "SELECT l.BookingID, l.Dated, l.RegNo, l.CRNo, l.BookingCode, l.Prefix, l.Patient, "
            "l.Sex, l.AgeYear, l.CareOf, l.DoctorID, d.Doctor AS DoctorName, d.DoctorCode AS "
            "DrCode, d.Initial AS DrInitial, l.CentreCode, l.CentreName, ") +
        PatientTypeOf(QStringLiteral("l.PatientType")) +
        QStringLiteral(" AS PType, l.Tests, l.TestsInitial, COALESCE(l.Amount, 0) AS Amount, "
                       "COALESCE(l.DrCut, 0) AS DrCut, COALESCE(l.TDiscount, 0) AS Dis, "
                       "CASE WHEN UPPER(TRIM(COALESCE(l.DiscountBy, ''))) = 'DOCTOR' THEN "
                       "COALESCE(l.TDiscount, 0) ELSE 0 END AS DrDis, "
                       "COALESCE(l.DiscountBy, '') AS DiscountBy, "
                       "COALESCE(l.Amount, 0) - COALESCE(l.TDiscount, 0) AS NetAmt, "
                       "COALESCE(l.Tpaid, 0) AS PaidAmt, "
                       "COALESCE(l.Amount, 0) - COALESCE(l.TDiscount, 0) - COALESCE(l.Tpaid, 0) "
                       "AS BalAmt, ") +
        drAmt + QStringLiteral(" AS DrAmt, COALESCE(l.Amount, 0) - ") + drAmt +
        QStringLiteral(" - COALESCE(l.TDiscount, 0) AS LabAmt, 1 AS Cases, "
                       "o.FirmName, o.OwnAdd1, o.OwnAdd2, o.OwnPhone1 "
                       "FROM rptPatientLedger l LEFT JOIN Doctor d ON d.DoctorID = l.DoctorID "
                       "LEFT JOIN (SELECT FirmName, OwnAdd1, OwnAdd2, OwnPhone1 FROM Owner "
                       "ORDER BY CCode LIMIT 1) o ON 1 = 1 WHERE ") +
        where;
    // The statements print one group per doctor: by doctor, then by date
    // (latest first on the balance statement).
    QString order = QStringLiteral(" ORDER BY d.Doctor, l.DoctorID, l.Dated, l.RegNo, l.BookingID");
    // The balance statement lists each doctor's visits latest first.
    if (statement == QStringLiteral("DrBal"))
        order = QStringLiteral(
            " ORDER BY d.Doctor, l.DoctorID, l.Dated DESC, l.RegNo DESC, l.BookingID DESC");
    // The text is the SQL, then "<Prm>", then the name=value pairs joined by commas.
    return select + order + QStringLiteral("<Prm>") + values.join(QLatin1Char(','));
}

std::vector<AccountLine> DoctorAccounts::Unsettled(const Database& db, qint64 doctorId,
                                                   const QDate& from, const QDate& to)
{
    // The unsettled list holds visits marked for the doctor's account in the period with no
    // DoctorRecord for the same visit and doctor. A doctor id of 0 lists every doctor. A visit
    // settled to another doctor can still show here, and SaveSettlement then skips it.
    QVariantList params{from, to};
    QString sql = QStringLiteral(
        "SELECT l.BookingID, l.Dated, l.BookingCode, l.Patient, l.Tests, l.Amount, l.DrCut, "
        "l.TDiscount, l.DiscountBy, l.Tpaid FROM rptPatientLedger l WHERE "
        "COALESCE(l.DrAccView, 0) = 1 AND l.Dated BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM "
        "DoctorRecord r WHERE r.BookingID = l.BookingID AND r.DoctorID = l.DoctorID)");
    if (doctorId != 0) {
        sql += QStringLiteral(" AND l.DoctorID = ?");
        params << doctorId;
    }
    std::vector<AccountLine> lines;
    QSqlQuery q = db.Exec(sql, params);
    while (q.next()) {
        const VisitMoney money{Number(q, "Amount"), Number(q, "DrCut"), Number(q, "TDiscount"),
                               Text(q, "DiscountBy"), Number(q, "Tpaid")};
        lines.push_back(LineOf(AsDate(q.value(QStringLiteral("Dated"))),
                               q.value(QStringLiteral("BookingID")).toLongLong(),
                               q.value(QStringLiteral("BookingCode")).toLongLong(),
                               Text(q, "Patient"), Text(q, "Tests"), money));
    }
    // The SQL has no ORDER BY; the order is set here, in the same way as Settled.
    SortAccount(lines);
    return lines;
}

std::vector<AccountLine> DoctorAccounts::Settled(const Database& db, qint64 doctorId,
                                                 const QDate& from, const QDate& to)
{
    QVariantList params{from, to};
    // The figures come from DoctorRecord, so the list shows what was settled, not the ledger's
    // present figures. By is quoted because it is an SQL keyword; a doctor id of 0 lists every
    // doctor.
    QString sql = QStringLiteral("SELECT r.BookingID, b.Dated, b.BookingCode, b.Patient, r.Tests, "
                                 "r.Amount, r.Dis, r.") +
                  Database::QuoteIdentifier(QStringLiteral("By")) +
                  QStringLiteral(" AS DisBy, r.Paid, r.Bal, r.DrAmt FROM DoctorRecord r INNER JOIN "
                                 "Booking b ON b.BookingID = r.BookingID WHERE b.Dated BETWEEN ? "
                                 "AND ?");
    if (doctorId != 0) {
        sql += QStringLiteral(" AND r.DoctorID = ?");
        params << doctorId;
    }
    std::vector<AccountLine> lines;
    QSqlQuery q = db.Exec(sql, params);
    while (q.next()) {
        AccountLine a = LineOf(AsDate(q.value(QStringLiteral("Dated"))),
                               q.value(QStringLiteral("BookingID")).toLongLong(),
                               q.value(QStringLiteral("BookingCode")).toLongLong(),
                               Text(q, "Patient"), Text(q, "Tests"),
                               SettledMoney(Number(q, "Amount"), Number(q, "Dis"), Text(q, "DisBy"),
                                            Number(q, "Paid"), Number(q, "DrAmt")));
        // The row as it was settled: its balance too, even when edited.
        a.bal = Number(q, "Bal");
        // Settled lines start ticked: left ticked they are updated on save, unticked they are
        // deleted.
        a.ticked = true;
        a.settled = true;
        lines.push_back(a);
    }
    SortAccount(lines);
    return lines;
}

bool DoctorAccounts::SaveSettlement(Database& db, Prompter& prompter, qint64 doctorId,
                                    const std::vector<AccountLine>& lines)
{
    const FieldProblem noDoctor{QStringLiteral("Doctor"),
                                QStringLiteral(" This Doctor Not Exist") + QLatin1Char('\n') +
                                    QStringLiteral("Select valid Doctor")};
    try {
        QSqlQuery q =
            db.Exec(QStringLiteral("SELECT COUNT(*) FROM Doctor WHERE DoctorID = ?"), {doctorId});
        // A doctor id of 0, or one with no Doctor row, stops the save before anything is written;
        // a database error during the check is shown and also stops it.
        if (doctorId == 0 || !q.next() || q.value(0).toLongLong() == 0) {
            ShowProblem(prompter, noDoctor);
            return false;
        }
    } catch (const DbError& e) {
        ShowProblem(prompter, {QString(), e.description(), MessageIcon::Critical});
        return false;
    }
    Message done;
    done.text = kSaved;
    done.icon = MessageIcon::Information;
    // An empty list, or the unsettled list with nothing ticked: nothing to
    // write.
    const bool anyTicked =
        std::any_of(lines.begin(), lines.end(), [](const AccountLine& a) { return a.ticked; });
    const bool anySettled =
        std::any_of(lines.begin(), lines.end(), [](const AccountLine& a) { return a.settled; });
    // With nothing ticked and nothing settled the saved message is shown without opening a
    // transaction. A list of settled lines all unticked goes on, since each of them is to be
    // deleted.
    if (!anyTicked && !anySettled) {
        prompter.show(done);
        return true;
    }
    QStringList skipped;
    // Each run of the work starts with an empty skipped list, so it names only lines of that run.
    // Per line: settled and unticked is deleted, unticked is left, settled and ticked is updated,
    // and ticked but unsettled is inserted if the visit is still free.
    const SaveWork work = [&](Transaction& tx) -> std::optional<FieldProblem> {
        Database& d = tx.database();
        skipped.clear();
        const QString by = Database::QuoteIdentifier(QStringLiteral("By"));
        for (const AccountLine& a : lines) {
            if (a.settled && !a.ticked) {
                // Back to the unsettled list: the doctor's own row goes,
                // even when the visit has since been given to another
                // doctor (it then waits in that doctor's list).
                d.Execute(
                    QStringLiteral("DELETE FROM DoctorRecord WHERE BookingID = ? AND DoctorID = ?"),
                    {a.bookingId, doctorId});
                continue;
            }
            if (!a.ticked)
                continue;
            const ColumnValues figures{{QStringLiteral("Amount"), a.amount.ToVariant()},
                                       {QStringLiteral("Dis"), a.dis.ToVariant()},
                                       {QStringLiteral("By"), a.by},
                                       {QStringLiteral("Paid"), a.paid.ToVariant()},
                                       {QStringLiteral("Bal"), a.bal.ToVariant()},
                                       {QStringLiteral("DrAmt"), a.drAmt.ToVariant()},
                                       {QStringLiteral("Tests"), a.tests}};
            if (a.settled) {
                // The settled row as edited: the doctor's own row only.
                const int changed = d.Execute(
                    QStringLiteral("UPDATE DoctorRecord SET Amount = ?, Dis = ?, ") + by +
                        QStringLiteral(" = ?, Paid = ?, Bal = ?, DrAmt = ?, Tests = ? WHERE "
                                       "BookingID = ? AND DoctorID = ?"),
                    {a.amount.ToVariant(), a.dis.ToVariant(), a.by, a.paid.ToVariant(),
                     a.bal.ToVariant(), a.drAmt.ToVariant(), a.tests, a.bookingId, doctorId});
                // No row changed means the settled row is gone, for example removed at another
                // workstation; the line is named in the note instead of failing the save.
                if (changed == 0)
                    skipped << LineName(a);
                continue;
            }
            // A new settlement: the doctor's visit, still marked for the
            // doctor's account and settled to nobody yet. The visit is held
            // first, so that the work summary's Dr&Ac, which holds it too,
            // cannot take the mark off between this check and the insert.
            d.LockRow(QStringLiteral("Booking"), QStringLiteral("BookingID"), a.bookingId);
            QSqlQuery free =
                d.Exec(QStringLiteral("SELECT COUNT(*) FROM Booking b WHERE b.BookingID = ? AND "
                                      "b.DoctorID = ? AND COALESCE(b.DrAccView, 0) = 1 AND NOT "
                                      "EXISTS (SELECT 1 FROM DoctorRecord r WHERE r.BookingID = "
                                      "b.BookingID)"),
                       {a.bookingId, doctorId});
            // The visit settles only if it still belongs to this doctor, is still marked for the
            // doctor's account and has no DoctorRecord under any doctor.
            const bool settles = free.next() && free.value(0).toLongLong() > 0;
            // The count query is finished before the insert runs on the same connection.
            free.finish();
            if (!settles) {
                skipped << LineName(a);
                continue;
            }
            ColumnValues row{{QStringLiteral("DoctorID"), doctorId},
                             {QStringLiteral("BookingID"), a.bookingId}};
            row.insert(row.end(), figures.begin(), figures.end());
            // Should another workstation insert the same visit first, the SettledVisit unique
            // index rejects this row and RunSave reports kSettledElsewhere.
            RecordWriter::Insert(tx, QStringLiteral("DoctorRecord"), row);
        }
        return std::nullopt;
    };
    const SaveResult r =
        RunSave(db, prompter, work, {},
                {{QLatin1String(db::UniqueIndex::SettledVisit), kSettledElsewhere}});
    // Nothing was saved, so neither the saved message nor the skipped note is shown.
    if (!r.saved)
        return false;
    prompter.show(done);
    // The other lines are saved; the skipped ones are listed after the saved message so they can
    // be settled again.
    if (!skipped.isEmpty()) {
        Message note;
        note.text = QStringLiteral("Not settled (not this doctor's visit, taken off the doctor's "
                                   "account, or settled to another doctor; unsettle it there "
                                   "first): ") +
                    skipped.join(QStringLiteral(", "));
        note.icon = MessageIcon::Information;
        prompter.show(note);
    }
    return true;
}

QString DoctorAccounts::SettledReportQuery(qint64 doctorId, const QDate& from, const QDate& to)
{
    const QString by = Database::QuoteIdentifier(QStringLiteral("By"));
    // The same "<Prm>" form as ReportQuery, for one doctor only; LabAmt is worked from the stored
    // figures as Amount - DrAmt - Dis, and the INNER JOIN to Doctor drops rows whose doctor row is
    // gone.
    return QStringLiteral(
               "SELECT r.BookingID, b.Dated, b.RegNo, b.BookingCode, b.Patient, r.Tests, "
               "r.Amount, r.Dis, r.") +
           by +
           QStringLiteral(
               " AS DisBy, r.Paid, r.Bal, r.DrAmt, r.Amount - r.DrAmt - r.Dis AS LabAmt, "
               "d.Doctor AS DoctorName, d.DoctorCode AS DrCode, o.FirmName, o.OwnAdd1, "
               "o.OwnAdd2, o.OwnPhone1 FROM DoctorRecord r INNER JOIN Booking b ON b.BookingID "
               "= r.BookingID INNER JOIN Doctor d ON d.DoctorID = r.DoctorID LEFT JOIN (SELECT "
               "FirmName, OwnAdd1, OwnAdd2, OwnPhone1 FROM Owner ORDER BY CCode LIMIT 1) o ON "
               "1 = 1 WHERE r.DoctorID = :doctor AND b.Dated BETWEEN :fromday AND :today ORDER "
               "BY b.Dated, b.Patient, r.BookingID<Prm>doctor=") +
           QString::number(doctorId) + QStringLiteral(",fromday=") +
           QLocale::c().toString(from, QStringLiteral("dd/MM/yyyy")) + QStringLiteral(",today=") +
           QLocale::c().toString(to, QStringLiteral("dd/MM/yyyy"));
}

std::optional<qint64> DoctorIdOfName(const Database& db, const QString& name)
{
    // The name must match exactly. No match gives no id, and so does a name shared by two or more
    // doctors, so an ambiguous name is never read as one doctor.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT DoctorID FROM Doctor WHERE Doctor = ?"), {name});
    std::optional<qint64> id;
    while (q.next()) {
        if (id)
            return std::nullopt;
        id = q.value(0).toLongLong();
    }
    return id;
}

} // namespace zemlo::doctoraccounts
