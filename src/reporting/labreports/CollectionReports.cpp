// The "&Account Reports" menu's summaries: collections by day or month,
// discounts, tests and their value, and the doctors' accounts.
#include "ReportContext.h"

#include <map>

namespace zemlo::reporting {

using report::FieldKind;
using report::ReportData;

namespace {

// Built once, on first use. This order fixes the order of SummaryLine::sums and of the D columns
// that SummaryRows writes, so all three must change together.
const QStringList& LedgerSums()
{
    static const QStringList sums = {QStringLiteral("Amount"), QStringLiteral("TDiscount"),
                                     QStringLiteral("Net"), QStringLiteral("Tpaid"),
                                     QStringLiteral("Balance")};
    return sums;
}

// One summary line: its label (a day or a month), the centre, the sums of
// the visits and how many there were.
struct SummaryLine
{
    // Display text, set from the first database row that reaches this line.
    QString label;
    // Empty when the report is not split by centre.
    QString centre;
    // One default-constructed Money for each LedgerSums column, in the same order.
    std::vector<Money> sums = std::vector<Money>(5);
    // The sum of the merged rows' Visits counts, not the number of rows merged.
    qint64 visits = 0;
};

// Turns the ordered summary lines into report rows. Each row holds the label, the centre, five
// sums and the visit count, matching the eight columns declared below.
ReportData SummaryRows(const std::vector<SummaryLine>& lines)
{
    std::vector<std::vector<QVariant>> rows;
    for (const SummaryLine& l : lines) {
        std::vector<QVariant> row = {l.label, l.centre};
        for (const Money& m : l.sums)
            row.push_back(m.ToVariant());
        row.push_back(l.visits);
        rows.push_back(std::move(row));
    }
    return ReportData(
        {QStringLiteral("Dated"), QStringLiteral("CentreName"), QStringLiteral("DAmount"),
         QStringLiteral("DDiscount"), QStringLiteral("DNet"), QStringLiteral("DTpaid"),
         QStringLiteral("DBalance"), QStringLiteral("CountOfPatient")},
        {FieldKind::String, FieldKind::String, FieldKind::Currency, FieldKind::Currency,
         FieldKind::Currency, FieldKind::Currency, FieldKind::Currency, FieldKind::Number},
        std::move(rows));
}

// The period's visits summed per day, or per calendar month (a month of
// one year never merges with the same month of another), and per centre
// when `byCentre`, from the database's sums per day and centre. Built in
// memory: nothing is written anywhere, so two workstations summing at
// once each get their own lines.
ReportData CollectionLines(const ReportData& visits, bool monthly, bool byCentre)
{
    const int dated = visits.FieldIndex(QStringLiteral("Dated"));
    const int centre = visits.FieldIndex(QStringLiteral("CentreName"));
    // Visits is the count the database already took per day and centre, so merged lines add those
    // counts rather than counting rows.
    const int count = visits.FieldIndex(QStringLiteral("Visits"));
    std::vector<int> sumAt;
    for (const QString& s : LedgerSums())
        sumAt.push_back(visits.FieldIndex(s));
    // Key: the first day of the period line, then the centre's name.
    std::map<std::pair<QDate, QString>, SummaryLine> lines;
    for (int r = 0; r < visits.size(); ++r) {
        const QDate day = visits.Value(r, dated).toDate();
        // Monthly lines are keyed on the month's first day, so the 5th and 20th of one month share
        // a line, while the map still orders lines by date.
        const QDate first = monthly ? QDate(day.year(), day.month(), 1) : day;
        // Without byCentre, every centre shares the empty name, so all centres of a day or month
        // fold into one line.
        const QString name = byCentre ? visits.Value(r, centre).toString() : QString();
        SummaryLine& line = lines[{first, name}];
        // An empty label marks a line that operator[] has just created; the label and centre are
        // set only then.
        if (line.label.isEmpty()) {
            // The C locale keeps month names in English whatever the workstation's locale is.
            line.label = monthly ? QLocale::c().toString(first, QStringLiteral("MMMM yyyy"))
                                 : first.toString(QStringLiteral("dd/MM/yyyy"));
            line.centre = name;
        }
        // Each database column is added through Money, in LedgerSums order, rather than as a
        // floating value.
        for (size_t s = 0; s < sumAt.size(); ++s)
            line.sums[s] = line.sums[s] + Money::FromVariant(visits.Value(r, sumAt[s]));
        line.visits += visits.Value(r, count).toLongLong();
    }
    // The map iterates by date and then by centre name, so lines come out in date order with
    // centres alphabetical within a day or month.
    std::vector<SummaryLine> ordered;
    for (auto& [key, line] : lines)
        ordered.push_back(std::move(line));
    return SummaryRows(ordered);
}

// Sums the ledger per day and upper-cased centre in the database, then merges those rows in memory
// into daily or monthly lines.
std::optional<ManagementReport> CollectionSummary(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    QVariantList params = c.Between(*p);
    QString sql = QStringLiteral(
        "SELECT Dated, UPPER(CentreCode) AS CentreCode, COUNT(*) AS Visits, SUM(Amount) AS Amount, "
        "SUM(TDiscount) AS TDiscount, SUM(Net) AS Net, SUM(Tpaid) AS Tpaid, "
        "SUM(Balance) AS Balance FROM rptPatientLedger WHERE Dated >= ? AND Dated < ?");
    bool monthly = false;
    bool byCentre = false;
    // Yes gives daily lines per centre, optionally for chosen centres. No leads to a
    // daily-or-monthly question. Cancel ends without a report.
    switch (c.AskCentreWise()) {
    case CentreWise::Cancel:
        return std::nullopt;
    case CentreWise::Yes: {
        const ChosenRows centre = c.Choose(QStringLiteral("Centre"),
                                           CentreChoice(QStringLiteral("Select Centre"), false));
        if (!centre.isEmpty())
            sql += QStringLiteral(" AND ") +
                   ReportContext::InUpper(QStringLiteral("CentreCode"), centre.values, &params);
        byCentre = true;
        break;
    }
    case CentreWise::No: {
        Message m;
        m.text = QStringLiteral("No :- To Daily View\n Yes :- To Monthly View");
        m.title = QStringLiteral("Daily/Monthly");
        m.buttons = MessageButtons::YesNoCancel;
        m.icon = MessageIcon::Question;
        m.defaultAnswer = Answer::No;
        // Any answer other than Yes or No ends without a report. Yes means monthly: a monthly view
        // is always split by centre, while a daily view from this branch never is.
        const Answer a = c.Ask(ReportQuestion::DailyOrMonthly, m);
        if (a != Answer::Yes && a != Answer::No)
            return std::nullopt;
        monthly = a == Answer::Yes;
        byCentre = monthly;
        break;
    }
    }
    // The aggregate is wrapped so each day-and-centre row gets a single centre name, looked up
    // against the already upper-cased code. MAX picks one name when several centre rows share that
    // code.
    sql = QStringLiteral("SELECT x.*, (SELECT MAX(cn.CentreName) FROM Centre cn WHERE "
                         "UPPER(cn.CentreCode) = x.CentreCode) AS CentreName FROM (") +
          sql + QStringLiteral(" GROUP BY Dated, UPPER(CentreCode)) x ORDER BY Dated");
    ManagementReport r = c.Report(QStringLiteral("ColSummary"),
                                  CollectionLines(c.Query(sql, params), monthly, byCentre));
    // The name of the view that was built is stored under the formula "View", alongside the
    // report's rows.
    r.formulas.insert(QStringLiteral("View"),
                      monthly ? QStringLiteral("Monthly, per centre")
                              : (byCentre ? QStringLiteral("Daily, per centre")
                                          : QStringLiteral("Daily, all centres")));
    return r;
}

std::optional<ManagementReport> DiscountReport(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    const ChosenRows centre = c.Choose(QStringLiteral("Centre"),
                                       CentreChoice(QStringLiteral("Select CentreCode"), false));
    ReportChoice doctor;
    doctor.kind = ChoiceKind::Doctor;
    doctor.list.caption = QStringLiteral("Doctor Search");
    doctor.list.sql = QStringLiteral("SELECT DoctorCode, Doctor FROM Doctor ORDER BY Doctor");
    const ChosenRows chosenDoctor = c.Choose(QStringLiteral("Doctor"), doctor);
    QVariantList params = c.Between(*p);
    // The CASE keeps a visit with a zero Amount from dividing by zero, and 100.0 avoids integer
    // division: Amount 300 with TDiscount 20 gives about 6.67 rather than 6. Only visits with a
    // positive discount are listed.
    QString sql = QStringLiteral(
        "SELECT Dated, BookingCode, RegNo, Prefix, Patient, Doctor, CentreName, Tests, Amount, "
        "TDiscount, CASE WHEN Amount > 0 THEN TDiscount * 100.0 / Amount ELSE 0 END "
        "AS DiscountPercent, Net, Tpaid, Balance, DiscountBy "
        "FROM rptPatientLedger WHERE Dated >= ? AND Dated < ? AND TDiscount > 0");
    // Each chosen filter applies on its own.
    if (!centre.isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::InUpper(QStringLiteral("CentreCode"), centre.values, &params);
    // Doctors are matched on DoctorCode ignoring case, and this filter is added whether or not a
    // centre was chosen.
    if (!chosenDoctor.isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::InUpper(QStringLiteral("DoctorCode"), chosenDoctor.values, &params);
    return c.Report(QStringLiteral("DiscountReport"),
                    c.Query(sql + QStringLiteral(" ORDER BY Dated, BookingCode"), params));
}

// How often each test was booked in the period and what it brought in,
// summed by the database per `keys` (optionally of some centres): a year
// of tests is hundreds of thousands of lines, a summary a few hundred.
ReportData TestSums(ReportContext& c, const DatePeriod& p, const ChosenRows& centres,
                    const QString& keys, const QString& groupBy, const QString& orderBy)
{
    // The period's two values come first, then any centre values appended by InUpper, matching the
    // order of the placeholders.
    QVariantList params = c.Between(p);
    // `keys` is spliced into the select list and must give each column an alias, because the ORDER
    // BY added later may run outside a wrapping query and can only see those aliases.
    QString sql = QStringLiteral("SELECT %1, COUNT(*) AS Times, SUM(COALESCE(i.Rate, 0)) AS Amount "
                                 "FROM Booking b INNER JOIN BookingItem i ON i.BookingID = "
                                 "b.BookingID LEFT JOIN Test t ON t.TestID = i.TestID "
                                 "WHERE b.Dated >= ? AND b.Dated < ?")
                      .arg(keys);
    if (!centres.isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::InUpper(QStringLiteral("b.CentreCode"), centres.values, &params);
    // groupBy must repeat the keys' plain expressions, for example UPPER(b.CentreCode), since
    // aliases cannot be grouped on inside this query.
    sql += QStringLiteral(" GROUP BY ") + groupBy;
    // The centre's name for a code, once per summed line.
    if (keys.contains(QLatin1String("AS CentreCode")))
        sql = QStringLiteral("SELECT x.*, (SELECT MAX(cn.CentreName) FROM Centre cn WHERE "
                             "UPPER(cn.CentreCode) = x.CentreCode) AS CentreName FROM (") +
              sql + QStringLiteral(") x");
    // The ORDER BY is added after any wrapping, so orderBy names aliases, which exist in both the
    // plain and the wrapped query.
    return ExactMoney(c.Query(sql + QStringLiteral(" ORDER BY ") + orderBy, params),
                      {QStringLiteral("Amount")});
}

std::optional<ManagementReport> TestAccount(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    const ChosenRows centre =
        c.Choose(QStringLiteral("Centre"), CentreChoice(QStringLiteral("Select Centre"), false));
    // For each day and test, gives how many times it was booked and the sum of its rates.
    return c.Report(QStringLiteral("TestAcc"),
                    TestSums(c, *p, centre,
                             QStringLiteral("b.Dated AS Dated, i.TestCode AS TestCode, "
                                            "MAX(t.TestName) AS TestName"),
                             QStringLiteral("b.Dated, i.TestCode"),
                             QStringLiteral("Dated, TestCode")));
}

std::optional<ManagementReport> CentreWiseTestAccount(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    const ChosenRows centre = c.Choose(QStringLiteral("Centre"),
                                       CentreChoice(QStringLiteral("Select CentreCode"), false));
    QVariantList params = c.Between(*p);
    QString sql = QStringLiteral(
        "SELECT Dated, BookingCode, RegNo, Prefix, Patient, Doctor, UPPER(CentreCode) AS "
        "CentreCode, CentreName, Tests, Amount, TDiscount, Net, Tpaid, Balance "
        "FROM rptPatientLedger WHERE Dated >= ? AND Dated < ?");
    if (!centre.isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::InUpper(QStringLiteral("CentreCode"), centre.values, &params);
    // Ordering on the upper-cased code keeps each centre's visits together even when its code was
    // typed in mixed case.
    return c.Report(
        QStringLiteral("CentrewiseColl"),
        c.Query(sql + QStringLiteral(" ORDER BY UPPER(CentreCode), Dated, BookingCode"), params));
}

std::optional<ManagementReport> TestCount(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    const CentreWise wise = c.AskCentreWise();
    if (wise == CentreWise::Cancel)
        return std::nullopt;
    // No gives one line per test over all centres, ordered by test name, under the TotalTestCount
    // template. The empty ChosenRows adds no centre filter.
    if (wise == CentreWise::No)
        return c.Report(QStringLiteral("TotalTestCount"),
                        TestSums(c, *p, {},
                                 QStringLiteral("i.TestCode AS TestCode, MAX(t.TestName) AS "
                                                "TestName"),
                                 QStringLiteral("i.TestCode"),
                                 QStringLiteral("TestName, TestCode")));
    // Centres are chosen by their code (a name may be spelt twice) and
    // shown by name.
    ReportChoice centres = CentreChoice(QStringLiteral("Select CentreName"), true);
    // The list offers code-and-name pairs; DISTINCT drops only rows where both are repeated.
    centres.list.sql = QStringLiteral("SELECT DISTINCT CentreCode, CentreName FROM Centre "
                                      "ORDER BY CentreName");
    const ChosenRows chosen = c.Choose(QStringLiteral("Centre"), centres);
    ManagementReport r = c.Report(
        QStringLiteral("TestCount"),
        TestSums(c, *p, chosen,
                 QStringLiteral("UPPER(b.CentreCode) AS CentreCode, i.TestCode AS TestCode, "
                                "MAX(t.TestName) AS TestName"),
                 QStringLiteral("UPPER(b.CentreCode), i.TestCode"),
                 QStringLiteral("CentreCode, TestCode")));
    // Only this centre-wise branch handles an empty result itself, by showing the message and
    // returning nothing.
    if (r.rows.size() == 0) {
        ShowMessage(QStringLiteral("No Record Found/Selected  !!  "), MessageIcon::Information);
        return std::nullopt;
    }
    return r;
}

std::optional<ManagementReport> DoctorAccount(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    const ChosenRows doctors =
        c.Choose(QStringLiteral("Doctor"), DoctorChoice(QStringLiteral("Doctor Search"), true));
    QVariantList params = c.Between(*p);
    QString sql = QStringLiteral(
        "SELECT Dated, DoctorID, DoctorCode, Doctor, BookingCode, RegNo, Prefix, Patient, Tests, "
        "CentreName, Amount, TDiscount, DiscountBy, Net, Tpaid, Balance, DrCut "
        "FROM rptDoctorAccountDetail WHERE Dated >= ? AND Dated < ?");
    // Doctors are matched on DoctorID exactly, without case folding. Choosing none lists every
    // doctor.
    if (!doctors.isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::In(QStringLiteral("DoctorID"), doctors.values, &params);
    // Ordering by DoctorID after Doctor keeps two doctors of the same name from being interleaved.
    return c.Report(
        QStringLiteral("DoctorAcDetail"),
        c.Query(sql + QStringLiteral(" ORDER BY Doctor, DoctorID, Dated, BookingCode"), params));
}

} // namespace

void AddCollectionReports(std::vector<ReportEntry>* e)
{
    // noRows is the entry's message for an empty result. Entries that pass none get "No Record".
    auto add = [e](const char* caption, const char* templates, const char* inputs, auto build,
                   const char* noRows = "No Record") {
        ReportEntry entry;
        entry.caption = QString::fromLatin1(caption);
        entry.templates = QString::fromLatin1(templates);
        entry.inputs = QString::fromLatin1(inputs);
        entry.build = build;
        entry.noRows = QString::fromLatin1(noRows);
        e->push_back(std::move(entry));
    };
    add("Collection &Summary", "ColSummary",
        "period; centre-wise question (one centre), else daily or monthly", CollectionSummary);
    add("&Discount Report", "DiscountReport", "period; centre (optional); doctor (optional)",
        DiscountReport);
    add("Test Account", "TestAcc", "period; centre (optional)", TestAccount);
    add("CentreWise Test Account", "CentrewiseColl", "period; centre (optional)",
        CentreWiseTestAccount, "No Record Found/Selected  !!  ");
    // Two template names are listed because TestCount picks one of them by the centre-wise answer.
    add("Test Count ", "TotalTestCount / TestCount", "period; centre-wise question (centres)",
        TestCount);
    add("Doctor Account", "DoctorAcDetail", "period; doctors (several; none: all)", DoctorAccount,
        "Record not found between these dated");
}

} // namespace zemlo::reporting
