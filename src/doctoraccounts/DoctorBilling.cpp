/*
 * Builds the doctor billing report queries and the per-doctor summary. Each report query is SQL
 * text followed by "<Prm>" and comma-joined name=value pairs for the renderer to bind.
 * VisitColumns gives every report the same visit columns, with the doctor and laboratory shares
 * worked out in SQL the way DoctorShares works them. RangeWhere adds the date, doctor and centre
 * conditions and records their values in the same step. Summary does not go through the renderer:
 * it runs its own query with positional parameters and adds up DoctorShares per doctor, and per
 * centre when asked.
 */
#include "DoctorBilling.h"

#include "Database.h"

#include <QLocale>
#include <QSqlQuery>
#include <map>

namespace zemlo::doctoraccounts {

namespace {

// The C locale keeps the bound day text the same whatever the workstation's locale is.
QString DayText(const QDate& d)
{
    return QLocale::c().toString(d, QStringLiteral("dd/MM/yyyy"));
}

// This is the SQL form of DoctorBore. The discount is the doctor's only when the trimmed,
// upper-cased DiscountBy reads DOCTOR. A null or blank bearer gives 0, so such a discount is the
// laboratory's.
const QString kDrDis = QStringLiteral("CASE WHEN UPPER(TRIM(COALESCE(l.DiscountBy, ''))) = "
                                      "'DOCTOR' THEN COALESCE(l.TDiscount, 0) ELSE 0 END");

// The visit columns every billing query gives, with the shares as
// DoctorShares works them.
QString VisitColumns(bool applyDrDis)
{
    // The doctor's share is the cut less any doctor-borne discount. It is built once and used both
    // as DrAmt and inside LabAmt, so LabAmt = amount - DrAmt - whole discount. Example: amount
    // 1000, cut 200, TDiscount 50 borne by the doctor gives DrAmt 150 and LabAmt 800.
    const QString drAmt = QStringLiteral("(COALESCE(l.DrCut, 0) - ") + kDrDis + QLatin1Char(')');
    // With applyDrDis, only the Dis column changes. Net and Balance still subtract the whole
    // TDiscount. The Owner join on 1 = 1 puts the first firm row, by CCode, on every visit; with
    // no Owner row the visits still come, with null firm columns.
    return QStringLiteral(
               "l.BookingID, l.Dated, l.RegNo, l.BookingCode, l.Prefix, l.Patient, l.Sex, "
               "l.AgeYear, l.Sample, l.SampleBy, l.CollCharges, l.DrAccView, l.CentreCode, "
               "l.CentreName, l.Tests, l.TestsInitial, l.PatientType, l.DoctorID, d.DoctorCode "
               "AS DrCode, d.Initial AS DrInitial, d.Doctor AS DoctorName, COALESCE(l.Amount, 0) "
               "AS Amount, ") +
           (applyDrDis ? kDrDis : QStringLiteral("COALESCE(l.TDiscount, 0)")) +
           QStringLiteral(" AS Dis, COALESCE(l.TDiscount, 0) AS TDiscount, COALESCE(l.DiscountBy, "
                          "'') AS DiscountBy, COALESCE(l.Amount, 0) - COALESCE(l.TDiscount, 0) "
                          "AS Net, COALESCE(l.Tpaid, 0) AS Tpaid, COALESCE(l.Amount, 0) - "
                          "COALESCE(l.TDiscount, 0) - COALESCE(l.Tpaid, 0) AS Balance, "
                          "COALESCE(l.DrCut, 0) AS DrCut, ") +
           drAmt + QStringLiteral(" AS DrAmt, COALESCE(l.Amount, 0) - ") + drAmt +
           QStringLiteral(" - COALESCE(l.TDiscount, 0) AS LabAmt, o.FirmName, o.OwnAdd1, "
                          "o.OwnAdd2, o.OwnPhone1 FROM rptPatientLedger l INNER JOIN Doctor d ON "
                          "d.DoctorID = l.DoctorID LEFT JOIN (SELECT FirmName, OwnAdd1, OwnAdd2, "
                          "OwnPhone1 FROM Owner ORDER BY CCode LIMIT 1) o ON 1 = 1 ");
}

// The WHERE over the range, the doctor and the centre, with named values.
QString RangeWhere(const BillingChoice& c, QStringList& values)
{
    // Each named placeholder gets a matching "name=value" entry in values.
    QString where = QStringLiteral("WHERE l.Dated BETWEEN :fromday AND :today");
    values << QStringLiteral("fromday=") + DayText(c.from)
           << QStringLiteral("today=") + DayText(c.to);
    // A doctor id of 0 adds no doctor condition.
    if (c.doctorId != 0) {
        where += QStringLiteral(" AND l.DoctorID = :doctor");
        values << QStringLiteral("doctor=%1").arg(c.doctorId);
    }
    // The centre is trimmed both for the test and for the value, so a centre of only spaces means
    // every centre.
    if (!c.centre.trimmed().isEmpty()) {
        where += QStringLiteral(" AND l.CentreCode = :centre");
        values << QStringLiteral("centre=") + c.centre.trimmed();
    }
    return where;
}

} // namespace

QString DoctorBilling::BillingReportQuery(const BillingChoice& c)
{
    // An empty query tells the caller there is no bill to render.
    if (c.doctorId == 0)
        return {};
    QStringList values;
    QString where = RangeWhere(c, values);
    // Any nonzero paid amount keeps the visit, whatever its sign.
    if (c.paidOnly)
        where += QStringLiteral(" AND COALESCE(l.Tpaid, 0) <> 0");
    // BookingID as the last key keeps the order fixed for visits of the same day and registration
    // number.
    return QStringLiteral("SELECT ") + VisitColumns(c.applyDrDis) + where +
           QStringLiteral(" ORDER BY l.Dated, l.RegNo, l.BookingID<Prm>") +
           values.join(QLatin1Char(','));
}

QString DoctorBilling::ComplimentFormula(const QString& compliment)
{
    // Text that is not a number, an empty one included, becomes 0. Otherwise QString::number
    // writes the value in short form, so " 12.50 " becomes 12.5.
    bool ok = false;
    const double figure = compliment.trimmed().toDouble(&ok);
    return QStringLiteral("<Discount>") + (ok ? QString::number(figure) : QStringLiteral("0")) +
           QStringLiteral("<\\Discount>");
}

QString DoctorBilling::Compliment(const Database& db, qint64 doctorId)
{
    // Only the first row is read; an unknown doctor gives an empty string.
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT Compliment FROM Doctor WHERE DoctorID = ?"), {doctorId});
    return q.next() ? q.value(0).toString() : QString();
}

QString DoctorBilling::BalanceReportQuery(const BillingChoice& c)
{
    // A centre alone is enough; it lists every doctor's owing visits at that centre.
    if (c.doctorId == 0 && c.centre.trimmed().isEmpty())
        return {};
    QStringList values;
    // This filters on the stored l.Balance column, not on the worked-out Balance. Ordering by
    // name, then by id, keeps two doctors who share a name in separate groups.
    const QString where = RangeWhere(c, values) + QStringLiteral(" AND l.Balance > 0");
    // One group per doctor, each by date and registration number.
    return QStringLiteral("SELECT ") + VisitColumns(c.applyDrDis) + where +
           QStringLiteral(" ORDER BY d.Doctor, l.DoctorID, l.Dated, l.RegNo, l.BookingID<Prm>") +
           values.join(QLatin1Char(','));
}

std::vector<BillingSummaryLine> DoctorBilling::Summary(const Database& db, const BillingChoice& c,
                                                       bool perCentre)
{
    // Positional values must be appended in the order the ? marks are appended: from, to, doctor,
    // then centre.
    QVariantList params{c.from, c.to};
    QString sql = QStringLiteral(
        "SELECT l.DoctorID, d.Doctor, l.CentreCode, l.Amount, l.DrCut, l.TDiscount, l.DiscountBy, "
        "l.Tpaid FROM rptPatientLedger l INNER JOIN Doctor d ON d.DoctorID = l.DoctorID WHERE "
        "l.Dated BETWEEN ? AND ?");
    if (c.doctorId != 0) {
        sql += QStringLiteral(" AND l.DoctorID = ?");
        params << c.doctorId;
    }
    if (!c.centre.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND l.CentreCode = ?");
        params << c.centre.trimmed();
    }
    // The map key gives lines by doctor name, id, then centre. The id keeps same-named doctors
    // apart. When perCentre is false the centre is always empty, so all centres fold into one
    // line.
    std::map<std::tuple<QString, qint64, QString>, BillingSummaryLine> lines;
    QSqlQuery q = db.Exec(sql, params);
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const QString doctor = q.value(1).toString();
        const QString centre = perCentre ? q.value(2).toString() : QString();
        const Money amount = Money::FromVariant(q.value(3));
        // Summing each visit's DoctorShares keeps every line's totals in step, so net - paid
        // equals bal.
        const Shares s =
            DoctorShares({amount, Money::FromVariant(q.value(4)), Money::FromVariant(q.value(5)),
                          q.value(6).toString(), Money::FromVariant(q.value(7))});
        BillingSummaryLine& l = lines[{doctor, id, centre}];
        l.doctorId = id;
        l.doctor = doctor;
        l.centre = centre;
        ++l.pCount;
        l.amount += amount;
        l.dis += s.discount;
        l.net += s.net;
        l.paid += s.paid;
        l.bal += s.balance;
        l.drAmt += s.drAmt;
    }
    // The paidOnly test looks at the doctor's summed paid, not at each visit. A line whose
    // payments add up to 0 or less is dropped.
    std::vector<BillingSummaryLine> out;
    for (const auto& [key, line] : lines)
        if (!c.paidOnly || line.paid > Money())
            out.push_back(line);
    return out;
}

QString DoctorBilling::SummaryReportQuery(const BillingChoice& c)
{
    QStringList values;
    QString where = RangeWhere(c, values);
    // The subquery reuses the :fromday and :today values already listed. It sums paid over the
    // whole range for each doctor, with no centre condition.
    if (c.paidOnly)
        where += QStringLiteral(" AND l.DoctorID IN (SELECT p.DoctorID FROM rptPatientLedger p "
                                "WHERE p.Dated BETWEEN :fromday AND :today GROUP BY p.DoctorID "
                                "HAVING SUM(COALESCE(p.Tpaid, 0)) > 0)");
    // VisitColumns(false) makes Dis here always the whole discount, whatever applyDrDis is.
    return QStringLiteral("SELECT ") + VisitColumns(false) + where +
           QStringLiteral(" ORDER BY d.Doctor, l.DoctorID, l.CentreCode, l.Dated, "
                          "l.RegNo<Prm>") +
           values.join(QLatin1Char(','));
}

} // namespace zemlo::doctoraccounts
