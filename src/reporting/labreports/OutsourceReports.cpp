// Work sent to outside laboratories: what was sent, per day and
// laboratory, per referring doctor, and what came back. Only booked
// outsourcing counts: a visit's outsourcing row stays unbooked until the
// visit itself is saved.
#include "ReportContext.h"

namespace zemlo::reporting {

using report::ReportData;

namespace {

// Only booked outsourcing rows count, and a null flag counts as unbooked. The doctor is the
// outsourcing row's own, else the booking's; the name is the booking's, else the largest name on
// record for that id. The LEFT JOIN keeps rows whose laboratory is gone, with a null name. The two
// placeholders take the start and end of the period.
const char* const kSent =
    "SELECT o.Dated AS Dated, o.BookingID AS BookingID, o.RegNo AS RegNo, b.BookingCode AS "
    "BookingCode, b.Prefix AS Prefix, b.Patient AS Patient, "
    "COALESCE(o.DoctorID, b.DoctorID) AS DoctorID, "
    "COALESCE(b.Doctor, (SELECT MAX(d.Doctor) FROM Doctor d WHERE d.DoctorID = "
    "COALESCE(o.DoctorID, b.DoctorID))) AS Doctor, "
    "o.TCode AS TCode, o.Amount AS Amount, o.OutsourceLabID AS OutsourceLabID, "
    "l.OutLabName AS OutLabName, "
    "CASE WHEN l.RateType = 'Yes' THEN '% Type' ELSE 'Actual Rate' END AS RateType, "
    "l.Percentage AS Percentage "
    "FROM Outsource o INNER JOIN Booking b ON b.BookingID = o.BookingID "
    "LEFT JOIN OutsourceLab l ON l.OutsourceLabID = o.OutsourceLabID "
    "WHERE COALESCE(o.IsBooked, 0) = 1 AND o.Dated >= ? AND o.Dated < ?";

// An empty ChosenRows leaves its column unfiltered, so a default SentFilter returns every sent
// line of the period.
struct SentFilter
{
    ChosenRows doctor;
    ChosenRows lab;
};

// The sent lines of the period; each chosen filter applies on its own.
ReportData Sent(ReportContext& c, const DatePeriod& p, const SentFilter& f, const QString& orderBy)
{
    // The two period bounds come first, in the same order as the two placeholders in kSent; each
    // filter clause is appended together with its values, which keeps later placeholders and
    // values aligned.
    QVariantList params = c.Between(p);
    QString sql = QString::fromLatin1(kSent);
    // The doctor filter uses the same COALESCE as the selected DoctorID, so a line is kept exactly
    // when the doctor it shows was chosen.
    if (!f.doctor.isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::In(QStringLiteral("COALESCE(o.DoctorID, b.DoctorID)"),
                                 f.doctor.values, &params);
    if (!f.lab.isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::In(QStringLiteral("o.OutsourceLabID"), f.lab.values, &params);
    // The sort text is appended as given; here it always comes from fixed strings.
    return c.Query(sql + QStringLiteral(" ORDER BY ") + orderBy, params);
}

std::optional<ManagementReport> PatientsDetails(ReportContext& c)
{
    const auto p = c.Period();
    // Leaving the period empty ends the report with no result, before any laboratory is asked for;
    // the same holds in every builder here.
    if (!p)
        return std::nullopt;
    SentFilter f;
    f.lab = c.Choose(QStringLiteral("Laboratory"), LaboratoryChoice());
    return c.Report(QStringLiteral("OutsourcePatientsDetails"),
                    Sent(c, *p, f, QStringLiteral("o.Dated, l.OutLabName, o.RegNo")));
}

std::optional<ManagementReport> Summary(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    SentFilter f;
    f.lab = c.Choose(QStringLiteral("Laboratory"), LaboratoryChoice());
    // SumRows needs the rows grouped by its keys, hence date and laboratory first. Example: two
    // tests of one booking sent to one laboratory on one day give one row, with Amount summed and
    // Patients 1, because Patients counts distinct BookingID values.
    const ReportData lines = Sent(c, *p, f, QStringLiteral("o.Dated, l.OutLabName, o.BookingID"));
    return c.Report(QStringLiteral("OutSourceSummary"),
                    SumRows(lines, {{QStringLiteral("Dated"), QStringLiteral("OutLabName")},
                                    {QStringLiteral("Amount")},
                                    QStringLiteral("Patients"),
                                    QStringLiteral("BookingID")}));
}

std::optional<ManagementReport> DoctorWiseDetails(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    SentFilter f;
    // The doctor list allows a single choice, and it is asked before the laboratory.
    f.doctor =
        c.Choose(QStringLiteral("Doctor"), DoctorChoice(QStringLiteral("Select Doctor"), false));
    f.lab = c.Choose(QStringLiteral("Laboratory"), LaboratoryChoice());
    return c.Report(QStringLiteral("DoctorWiseOutSourceDetails"),
                    Sent(c, *p, f, QStringLiteral("Doctor, o.Dated, b.Patient, o.RegNo")));
}

std::optional<ManagementReport> SampleReceiving(ReportContext& c)
{
    const auto p = c.Period();
    if (!p)
        return std::nullopt;
    // This report reads OutsourceItem, not Outsource: lines marked OK whose samples came back in
    // the period, filtered by receiving date rather than by the booked flag.
    const ChosenRows lab = c.Choose(QStringLiteral("Laboratory"), LaboratoryChoice());
    QVariantList params = c.Between(*p);
    QString sql = QStringLiteral(
        "SELECT oi.SampleReceivingDate AS SampleReceivingDate, b.Dated AS Dated, "
        "b.BookingCode AS BookingCode, b.RegNo AS RegNo, b.Prefix AS Prefix, b.Patient AS Patient, "
        "b.Doctor AS Doctor, oi.TestCode AS TestCode, t.TestName AS TestName, oi.Rate AS Rate, "
        "l.OutLabName AS OutLabName "
        "FROM OutsourceItem oi INNER JOIN Booking b ON b.BookingID = oi.BookingID "
        "LEFT JOIN Test t ON t.TestID = oi.TestID "
        "LEFT JOIN OutsourceLab l ON l.OutsourceLabID = oi.OutsourceLabID "
        "WHERE COALESCE(oi.IsOk, 0) = 1 AND oi.SampleReceivingDate >= ? "
        "AND oi.SampleReceivingDate < ?");
    if (!lab.isEmpty())
        sql += QStringLiteral(" AND ") +
               ReportContext::In(QStringLiteral("oi.OutsourceLabID"), lab.values, &params);
    return c.Report(QStringLiteral("DatewiseSampleReceiving"),
                    c.Query(sql + QStringLiteral(" ORDER BY oi.SampleReceivingDate, l.OutLabName, "
                                                 "b.BookingCode, oi.ItemOrder"),
                            params));
}

} // namespace

void AddOutsourceReports(std::vector<ReportEntry>* e)
{
    // Each entry ties a caption to the template name its builder passes to Report, and to a plain
    // description of what the builder will ask for.
    auto add = [e](const char* caption, const char* templates, const char* inputs, auto build) {
        ReportEntry entry;
        entry.caption = QString::fromLatin1(caption);
        entry.templates = QString::fromLatin1(templates);
        entry.inputs = QString::fromLatin1(inputs);
        entry.build = build;
        e->push_back(std::move(entry));
    };
    add("OutSource Patients Details", "OutsourcePatientsDetails", "period; laboratory (optional)",
        PatientsDetails);
    add("OutSource Summary", "OutSourceSummary", "period; laboratory (optional)", Summary);
    add("Doctor Wise OutSource Details", "DoctorWiseOutSourceDetails",
        "period; doctor (optional); laboratory (optional)", DoctorWiseDetails);
    add("Datewise Sample Receiving Details", "DatewiseSampleReceiving",
        "period; laboratory (optional)", SampleReceiving);
}

} // namespace zemlo::reporting
