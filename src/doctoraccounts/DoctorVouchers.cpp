/*
 * Lists a doctor's visits for receipt and payment vouchers, and saves them as DrBillPayRec rows.
 * Unsaved takes booked visits (DrAccView 1) that are in no voucher yet, with shares from their
 * live figures. Saved reads voucher rows back through SettledMoney and keeps the balance and
 * laboratory share as stored. Save first runs ValidSave. It then does its work in one RunSave
 * transaction: one voucher number is drawn, and a row is inserted for each ticked line still held
 * by this doctor and in no voucher. Skipped lines are reported after the save. ReportQuery and
 * VoucherExists look up a saved voucher by its number.
 */
#include "DoctorVouchers.h"

#include "Database.h"
#include "Prompter.h"
#include "RecordWriter.h"
#include "SchemaDef.h"

#include <QSqlQuery>
#include <algorithm>

namespace zemlo::doctoraccounts {

namespace {

const QString kSaved = QStringLiteral("Save Records in Doctor Account ");
const QString kNothingTicked = QStringLiteral("Nothing was saved: no line is ticked.");
const QString kSkippedWhy = QStringLiteral("already in a voucher, or not this doctor's visit: ");
// Another voucher took a line number meanwhile (a writer that drew it
// without the numbering lock).
const FieldProblem kVoucherConflict{
    QStringLiteral("Doctor"),
    QStringLiteral("Another voucher was saved at another workstation meanwhile: show the list "
                   "again and save"),
    MessageIcon::Information};

// A null or empty type reads as "Referred", so the "Referred" filter also picks visits with no
// type.
QString PatientTypeOf(const QString& column)
{
    return QStringLiteral("COALESCE(NULLIF(%1, ''), 'Referred')").arg(column);
}

// The line's bal is set to the visit's net, the amount less the whole discount, not to what the
// patient still owes after paying.
VoucherLine Line(qint64 bookingId, const QDate& dated, const QString& patient, const QString& tests,
                 const VisitMoney& money)
{
    const Shares s = DoctorShares(money);
    VoucherLine l;
    l.bookingId = bookingId;
    l.dated = dated;
    l.patient = patient;
    l.tests = tests;
    l.amount = money.amount;
    l.disBy = money.discountBy;
    l.dis = s.discount;
    l.bal = s.net;
    l.drAmt = s.drAmt;
    l.labAmt = s.labAmt;
    return l;
}

// Every check problem is shown with the information icon.
FieldProblem Problem(const char* field, const QString& message)
{
    return {QLatin1String(field), message, MessageIcon::Information};
}

} // namespace

QStringList VoucherTypes()
{
    return {QStringLiteral("Receipt"), QStringLiteral("Payment")};
}

QStringList VoucherPatientTypes()
{
    return {QStringLiteral("Bill"), QStringLiteral("Referred"), QStringLiteral("All")};
}

QString PatientTypeOfVoucher(const QString& vouType)
{
    // Any type other than "Payment" maps to "Bill".
    return vouType == QStringLiteral("Payment") ? QStringLiteral("Referred")
                                                : QStringLiteral("Bill");
}

// This is only a proposal: the highest saved number plus one, or 1 when there are no vouchers.
// Save draws its own number with NextNumber inside the transaction and returns that.
qint64 DoctorVouchers::ProposedNumber(const Database& db)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT MAX(DrBillPayRecNo) FROM DrBillPayRec"));
    if (q.next() && !q.value(0).isNull())
        return q.value(0).toLongLong() + 1;
    return 1;
}

std::vector<VoucherLine> DoctorVouchers::Unsaved(const Database& db, qint64 doctorId,
                                                 const QString& patientType, const QDate& from,
                                                 const QDate& to)
{
    // The parameter order follows the ? marks: doctor, from, to, then the patient type when it is
    // filtered.
    QVariantList params{doctorId, from, to};
    // NOT EXISTS leaves out a visit that is already in any voucher, of any type or doctor. A null
    // DrAccView counts as 0, so the visit is left out.
    QString sql = QStringLiteral(
        "SELECT l.BookingID, l.Dated, l.Patient, l.TestsInitial, l.Amount, l.DrCut, "
        "l.TDiscount, l.DiscountBy, l.Tpaid FROM rptPatientLedger l WHERE l.DoctorID = ? AND "
        "COALESCE(l.DrAccView, 0) = 1 AND l.Dated BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 "
        "FROM DrBillPayRec v WHERE v.BookingID = l.BookingID)");
    // "All" adds no patient-type condition.
    if (patientType != QStringLiteral("All")) {
        sql += QStringLiteral(" AND ") + PatientTypeOf(QStringLiteral("l.PatientType")) +
               QStringLiteral(" = ?");
        params << patientType;
    }
    sql += QStringLiteral(" ORDER BY l.Dated, l.RegNo, l.BookingID");
    std::vector<VoucherLine> lines;
    QSqlQuery q = db.Exec(sql, params);
    while (q.next())
        lines.push_back(Line(q.value(0).toLongLong(), AsDate(q.value(1)), q.value(2).toString(),
                             q.value(3).toString(),
                             {Money::FromVariant(q.value(4)), Money::FromVariant(q.value(5)),
                              Money::FromVariant(q.value(6)), q.value(7).toString(),
                              Money::FromVariant(q.value(8))}));
    return lines;
}

std::vector<VoucherLine> DoctorVouchers::Saved(const Database& db, qint64 doctorId,
                                               const QString& patientType, const QDate& from,
                                               const QDate& to)
{
    // Voucher rows are chosen by their own DoctorID and BDate. The Booking join is a LEFT join, so
    // a row whose booking is gone still lists. Under a type filter such a row reads as "Referred".
    QVariantList params{doctorId, from, to};
    QString sql = QStringLiteral(
        "SELECT v.BookingID, v.BDate, v.Patient, v.Tests, v.Amt, v.DisAmt, v.DisBy, v.DrAmt, "
        "v.IsChk, v.BalAmt, v.LabAmt, v.DrBillPayRecNo FROM DrBillPayRec v LEFT JOIN Booking b ON "
        "b.BookingID = v.BookingID WHERE "
        "v.DoctorID = ? AND v.BDate BETWEEN ? AND ?");
    if (patientType != QStringLiteral("All")) {
        sql += QStringLiteral(" AND ") + PatientTypeOf(QStringLiteral("b.PatientType")) +
               QStringLiteral(" = ?");
        params << patientType;
    }
    sql += QStringLiteral(" ORDER BY v.BDate, v.DrBillPayRecNo, v.DrBillPayRecID");
    std::vector<VoucherLine> lines;
    QSqlQuery q = db.Exec(sql, params);
    while (q.next()) {
        // Paid is passed as zero because Line copies no figure that depends on it. SettledMoney
        // adds a doctor-borne discount back onto the stored DrAmt so that DoctorShares gives it
        // back. Example: DrAmt 150 with DisAmt 50 by the doctor makes a cut of 200, which gives
        // drAmt 150.
        VoucherLine l =
            Line(q.value(0).toLongLong(), AsDate(q.value(1)), q.value(2).toString(),
                 q.value(3).toString(),
                 SettledMoney(Money::FromVariant(q.value(4)), Money::FromVariant(q.value(5)),
                              q.value(6).toString(), Money(), Money::FromVariant(q.value(7))));
        // Save always writes "YES"; the comparison ignores letter case.
        l.ticked = q.value(8).toString().compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0;
        // The line as it was saved, an edited balance or laboratory share
        // included.
        l.bal = Money::FromVariant(q.value(9));
        l.labAmt = Money::FromVariant(q.value(10));
        l.voucherNo = q.value(11).toLongLong();
        lines.push_back(l);
    }
    return lines;
}

std::optional<FieldProblem> DoctorVouchers::ValidSave(const Database& db, const VoucherEntry& e)
{
    // An empty patient type passes the list check and is caught later by PatientTypeGiven. A blank
    // doctor with id 0 passes DoctorKnown and is caught by DoctorChosen.
    return FirstProblem({
        {"PatientTypeListed",
         [&]() -> std::optional<FieldProblem> {
             if (e.patientType.isEmpty() || VoucherPatientTypes().contains(e.patientType))
                 return std::nullopt;
             return Problem("PatientType", QStringLiteral("Patient Type Not In The List."));
         }},
        {"TypeListed",
         [&]() -> std::optional<FieldProblem> {
             if (VoucherTypes().contains(e.vouType))
                 return std::nullopt;
             return Problem("VouType", QStringLiteral("Type Not In The List."));
         }},
        {"FromGiven",
         [&]() -> std::optional<FieldProblem> {
             if (e.from.isValid())
                 return std::nullopt;
             return Problem("FDate", QStringLiteral("From Date Cannot be Blank."));
         }},
        {"ToGiven",
         [&]() -> std::optional<FieldProblem> {
             if (e.to.isValid())
                 return std::nullopt;
             return Problem("TDate", QStringLiteral("To Date Cannot be Blank."));
         }},
        {"PeriodInOrder",
         [&]() -> std::optional<FieldProblem> {
             if (e.from <= e.to)
                 return std::nullopt;
             return Problem("FDate", QStringLiteral("Enter Valid From Date, To Date."));
         }},
        // The doctor chosen is known by id; a name typed or changed since
        // does not name another doctor.
        {"DoctorKnown",
         [&]() -> std::optional<FieldProblem> {
             // With neither a name nor an id there is nothing to look up, so the database is not
             // asked.
             if (e.doctor.trimmed().isEmpty() && e.doctorId == 0)
                 return std::nullopt;
             // The id and the exact name must match the same Doctor row.
             QSqlQuery q = db.Exec(
                 QStringLiteral("SELECT COUNT(*) FROM Doctor WHERE DoctorID = ? AND Doctor = ?"),
                 {e.doctorId, e.doctor});
             if (q.next() && q.value(0).toLongLong() > 0)
                 return std::nullopt;
             return Problem("Doctor", QStringLiteral("Enter Valid Doctor."));
         }},
        {"PatientTypeGiven",
         [&]() -> std::optional<FieldProblem> {
             if (!e.patientType.isEmpty())
                 return std::nullopt;
             return Problem("PatientType", QStringLiteral("Patient Type Cannot be Blank."));
         }},
        {"DoctorChosen",
         [&]() -> std::optional<FieldProblem> {
             if (e.doctorId != 0)
                 return std::nullopt;
             return Problem("Doctor", QStringLiteral(" This Doctor Not Exist") + QLatin1Char('\n') +
                                          QStringLiteral("Select valid Doctor"));
         }},
    });
}

qint64 DoctorVouchers::Save(Database& db, Prompter& prompter, const VoucherEntry& e, int* written)
{
    // Resetting written first means the caller sees 0 on every early return.
    if (written)
        *written = 0;
    std::optional<FieldProblem> problem;
    // A database error during the checks is shown as a critical problem instead of leaving Save
    // through the exception.
    try {
        problem = ValidSave(db, e);
    } catch (const DbError& err) {
        problem = FieldProblem{QString(), err.description(), MessageIcon::Critical};
    }
    if (problem) {
        ShowProblem(prompter, *problem);
        return 0;
    }
    auto inform = [&](const QString& text) {
        Message m;
        m.text = text;
        m.icon = MessageIcon::Information;
        prompter.show(m);
    };
    const bool anyTicked =
        std::any_of(e.lines.begin(), e.lines.end(), [](const VoucherLine& l) { return l.ticked; });
    // Nothing ticked means no transaction is opened.
    if (!anyTicked) {
        inform(kNothingTicked);
        return 0;
    }
    qint64 number = 0;
    int rows = 0;
    QStringList skipped;
    const SaveWork work = [&](Transaction& tx) -> std::optional<FieldProblem> {
        Database& d = tx.database();
        // The counters are cleared at the start of the work so that, whenever the work runs, they
        // describe only that run.
        rows = 0;
        skipped.clear();
        // One voucher number is shared by every row of this save; each row draws its own
        // DrBillPayRecID.
        number = d.NextNumber(QStringLiteral("DrBillPayRec"), QStringLiteral("DrBillPayRecNo"));
        for (const VoucherLine& l : e.lines) {
            if (!l.ticked)
                continue;
            // The doctor's visit, in no voucher yet (nor twice in this one).
            QSqlQuery q =
                d.Exec(QStringLiteral("SELECT b.Dated FROM Booking b WHERE b.BookingID = ? AND "
                                      "b.DoctorID = ? AND NOT EXISTS (SELECT 1 FROM DrBillPayRec v "
                                      "WHERE v.BookingID = b.BookingID)"),
                       {l.bookingId, e.doctorId});
            // A skipped line is named by patient and booking, for example "Patient (visit 42)".
            if (!q.next()) {
                skipped << QStringLiteral("%1 (visit %2)").arg(l.patient).arg(l.bookingId);
                continue;
            }
            // BDate is taken from the booking, not from the line's own date.
            const QDate visitDay = AsDate(q.value(0));
            // The lookup query is finished before the inserts run on the same connection.
            q.finish();
            // The figures as the line holds them: exact to the paisa, an
            // edited balance or laboratory share kept.
            const qint64 id =
                d.NextNumber(QStringLiteral("DrBillPayRec"), QStringLiteral("DrBillPayRecID"));
            RecordWriter::Insert(tx, QStringLiteral("DrBillPayRec"),
                                 {{QStringLiteral("DrBillPayRecID"), id},
                                  {QStringLiteral("DrBillPayRecNo"), number},
                                  {QStringLiteral("VouType"), e.vouType},
                                  {QStringLiteral("DoctorID"), e.doctorId},
                                  {QStringLiteral("Doctor"), e.doctor},
                                  {QStringLiteral("FDate"), e.from},
                                  {QStringLiteral("TDate"), e.to},
                                  {QStringLiteral("PatientType"), e.patientType},
                                  {QStringLiteral("BookingID"), l.bookingId},
                                  {QStringLiteral("Patient"), l.patient},
                                  {QStringLiteral("BDate"), visitDay},
                                  {QStringLiteral("Tests"), l.tests},
                                  {QStringLiteral("Amt"), l.amount.ToVariant()},
                                  {QStringLiteral("DisAmt"), l.dis.ToVariant()},
                                  {QStringLiteral("DisBy"), l.disBy},
                                  {QStringLiteral("BalAmt"), l.bal.ToVariant()},
                                  {QStringLiteral("DrAmt"), l.drAmt.ToVariant()},
                                  {QStringLiteral("LabAmt"), l.labAmt.ToVariant()},
                                  {QStringLiteral("IsChk"), QStringLiteral("YES")}});
            ++rows;
        }
        return std::nullopt;
    };
    // A clash on the voucher-line unique index is reported with kVoucherConflict, which asks for
    // the list to be shown again.
    const SaveResult r = RunSave(db, prompter, work, {},
                                 {{QLatin1String(db::UniqueIndex::VoucherLine), kVoucherConflict}});
    // When the save did not happen, written stays 0.
    if (!r.saved)
        return 0;
    if (written)
        *written = rows;
    const QString names = skipped.join(QStringLiteral(", "));
    // The transaction may succeed yet write no row when every ticked line was skipped; no number
    // is returned then.
    if (rows == 0) {
        inform(QStringLiteral("Nothing was saved: ") + kSkippedWhy + names);
        return 0;
    }
    inform(kSaved);
    if (!skipped.isEmpty())
        inform(QStringLiteral("Not saved: ") + kSkippedWhy + names);
    // The returned number is the one ReportQuery and VoucherExists take.
    return number;
}

QString DoctorVouchers::ReportQuery(qint64 voucherNo)
{
    // A number of zero or less gives an empty query.
    if (voucherNo <= 0)
        return {};
    // VoucherAmt is the doctor's share for a Payment voucher and the laboratory's share for any
    // other type.
    return QStringLiteral(
               "SELECT v.DrBillPayRecNo, v.VouType, v.DoctorID, d.Doctor AS DoctorName, "
               "d.DoctorCode AS DrCode, v.FDate, v.TDate, v.PatientType, v.BookingID, b.RegNo, "
               "v.Patient, v.BDate, v.Tests, v.Amt, v.DisAmt, v.DisBy, v.BalAmt, v.DrAmt, "
               "v.LabAmt, CASE WHEN v.VouType = 'Payment' THEN v.DrAmt ELSE v.LabAmt END AS "
               "VoucherAmt, o.FirmName, o.OwnAdd1, o.OwnAdd2, o.OwnPhone1 FROM DrBillPayRec v "
               "LEFT JOIN Doctor d ON d.DoctorID = v.DoctorID LEFT JOIN Booking b ON "
               "b.BookingID = v.BookingID LEFT JOIN (SELECT FirmName, OwnAdd1, OwnAdd2, "
               "OwnPhone1 FROM Owner ORDER BY CCode LIMIT 1) o ON 1 = 1 WHERE v.DrBillPayRecNo = "
               ":voucher ORDER BY v.BDate, v.DrBillPayRecID<Prm>voucher=") +
           QString::number(voucherNo);
}

bool DoctorVouchers::VoucherExists(const Database& db, qint64 voucherNo)
{
    // The voucher exists when at least one row carries its number.
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT COUNT(*) FROM DrBillPayRec WHERE DrBillPayRecNo = ?"), {voucherNo});
    return q.next() && q.value(0).toLongLong() > 0;
}

} // namespace zemlo::doctoraccounts
