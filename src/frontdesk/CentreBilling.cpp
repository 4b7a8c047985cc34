/*
 * Builds the SQL for a collection centre's billing statement and the discount text passed to the
 * same report, and recomputes every visit's stored doctor's cut. PanelBillingQuery does not bind
 * its values: it returns the SQL followed by a <Prm> block of named values. RecomputeDoctorCuts
 * reads all visits and all their items up front, passes each visit through one reused Booking, and
 * writes back only the cuts that differ, inside one transaction.
 */
#include "CentreBilling.h"

#include "AccessWords.h"
#include "Booking.h"
#include "SqlText.h"

#include <QSqlQuery>
#include <cmath>
#include <map>

namespace zemlo::frontdesk {

QString PanelBillingQuery(const QString& centreCode, const QDate& from, const QDate& to,
                          bool detailed)
{
    const QString common = QStringLiteral(
        "b.BookingID, b.BookingCode, b.Dated, b.Patient, b.CentreCode, c.CentreName, "
        "c.Add1, c.Add2, c.Add3, c.Phone1, c.Phone2, c.Phone3, c.Signature1, c.Signature1Desc, "
        "c.Signature3Desc, c.Email, b.DoctorCode, b.Doctor, b.Sample, b.SampleBy, b.RegNo, "
        "b.CollCharges, b.Prefix, b.Sex, b.AgeDay, b.AgeMonth, b.AgeYear, o.Owner, o.OwnDegree, "
        "o.OwnDegree2, o.OwnAdd1, o.OwnAdd2, o.OwnAdd3, o.OwnAdd4, o.OwnAdd5, o.OwnAdd6, "
        "o.OwnAdd7, o.FirmName");
    // Centres and owners are matched case-insensitively. The centre is an inner join, so a visit
    // whose CentreCode has no Centre row is dropped. The owner is a left join, so a missing owner
    // only leaves the owner columns NULL.
    const QString joins = QStringLiteral(
        " FROM Booking b INNER JOIN Centre c ON UPPER(c.CentreCode) = UPPER(b.CentreCode) "
        "LEFT JOIN Owner o ON UPPER(o.CCode) = UPPER(b.Ccode) ");
    // The upper bound is exclusive and receives `to` plus one day, so visits dated on `to` itself
    // are included: a `to` of day N sends dupto as day N+1.
    const QString where = QStringLiteral(
        "WHERE b.Dated >= :dfrom AND b.Dated < :dupto AND UPPER(b.CentreCode) = :centre ");
    QString sql;
    // One row per booked test. FirstLine is 1 only on the item with the visit's lowest ItemOrder
    // (items 1, 2, 3 give 1, 0, 0), so per-visit values are marked once per visit.
    if (detailed) {
        sql = QStringLiteral("SELECT ") + common +
              QStringLiteral(", bi.ItemOrder, bi.TestCode, t.TestName, bi.Rate, CASE WHEN "
                             "bi.ItemOrder = (SELECT MIN(x.ItemOrder) FROM BookingItem x WHERE "
                             "x.BookingID = b.BookingID) THEN 1 ELSE 0 END AS FirstLine") +
              joins +
              QStringLiteral("INNER JOIN BookingItem bi ON bi.BookingID = b.BookingID "
                             "INNER JOIN Test t ON t.TestID = bi.TestID ") +
              where + QStringLiteral("ORDER BY b.Dated, b.RegNo, b.BookingID, bi.ItemOrder");
    } else {
        // One row per PatientTest row of the visit, showing its Tests and TestsInitial text. Rate
        // is the sum of all the visit's item rates, or NULL when it has no items. The inner join
        // leaves out any visit without a PatientTest row, and FirstLine is 1 on every row.
        sql = QStringLiteral("SELECT ") + common +
              QStringLiteral(", NULL AS ItemOrder, pt.Tests AS TestCode, pt.TestsInitial AS "
                             "TestName, (SELECT SUM(bi.Rate) FROM BookingItem bi WHERE "
                             "bi.BookingID = b.BookingID) AS Rate, 1 AS FirstLine") +
              joins + QStringLiteral("INNER JOIN PatientTest pt ON pt.BookingID = b.BookingID ") +
              where + QStringLiteral("ORDER BY b.Dated, b.RegNo, b.BookingID");
    }
    const QString day = QStringLiteral("dd/MM/yyyy");
    // Values follow the <Prm> marker as comma-separated name=value pairs, with dates as
    // dd/MM/yyyy. The centre code is trimmed and uppercased to compare with UPPER(b.CentreCode).
    return sql + QStringLiteral("<Prm>dfrom=") + from.toString(day) + QStringLiteral(",dupto=") +
           to.addDays(1).toString(day) + QStringLiteral(",centre=") +
           centreCode.trimmed().toUpper();
}

QString ComplimentFormula(const QString& typed)
{
    bool ok = false;
    const double v = typed.trimmed().toDouble(&ok);
    // Text that does not parse, or that parses to infinity or NaN, becomes 0. A valid number is
    // rewritten by QString::number, so "12.50" is passed as "12.5".
    const QString value = ok && std::isfinite(v) ? QString::number(v) : QStringLiteral("0");
    return QStringLiteral("<Discount>") + value + QStringLiteral("<\\Discount>");
}

// --- Doctor's cut of every visit ---

std::optional<int> RecomputeDoctorCuts(Database& db, const Session& session,
                                       const QString& accessWord)
{
    try {
        // The admin check runs before the access word, so a non-admin only hears about the admin
        // rule. Either refusal returns nullopt before anything is read.
        if (!session.IsAdmin()) {
            ShowMessage(kDrCutAdminMessage, MessageIcon::Information);
            return std::nullopt;
        }
        if (!AccessWordMatches(db, kDrCutAccessWord, accessWord)) {
            ShowMessage(kDrCutWordMessage, MessageIcon::Information);
            return std::nullopt;
        }
        // Every update runs under this transaction. Commit is reached only after the whole loop,
        // so a DbError thrown midway skips it.
        Transaction tx(db);
        // Every visit's doctor, stored cut and tests, read once.
        struct Visit
        {
            qint64 doctorId = 0;
            Money storedCut;
            std::vector<BookingRow> rows;
        };
        // Keyed by BookingID, so visits are processed in ascending id order. The query below never
        // loads a visit whose BookingID is 0.
        std::map<qint64, Visit> visits;
        QSqlQuery q = db.Exec(QStringLiteral("SELECT BookingID, DoctorID, DrCut FROM Booking "
                                             "WHERE BookingID <> 0"));
        while (q.next())
            visits[q.value(0).toLongLong()] =
                Visit{q.value(1).toLongLong(), Money::FromVariant(q.value(2)), {}};
        // Items are ordered by BookingID and then ItemOrder, so each visit's rows keep their item
        // order. Items whose BookingID was not loaded are skipped.
        q = db.Exec(QStringLiteral("SELECT BookingID, TestID, Rate FROM BookingItem ORDER BY "
                                   "BookingID, ItemOrder"));
        while (q.next()) {
            const auto it = visits.find(q.value(0).toLongLong());
            if (it == visits.end())
                continue;
            BookingRow r;
            r.testId = q.value(1).toLongLong();
            // Only TestID and Rate are read. The code field is filled with the TestID as text, and
            // a NULL rate goes through NullToText.
            r.testCode = QString::number(r.testId);
            r.rate = NullToText(q.value(2));
            it->second.rows.push_back(r);
        }
        // The read is finished before the updates start on the same database.
        q.finish();
        // One Booking serves every visit: each pass overwrites only its entry's doctorId and rows
        // before calling CalcDrCut.
        Booking booking(db, session);
        int changed = 0;
        for (auto& [id, visit] : visits) {
            booking.entry().doctorId = visit.doctorId;
            // The rows are moved out, because visit.rows is not read again.
            booking.entry().rows = std::move(visit.rows);
            const Money cut = booking.CalcDrCut();
            // A visit whose cut is unchanged is neither written nor counted, so `changed` equals
            // the number of rows updated.
            if (cut == visit.storedCut)
                continue;
            db.Execute(QStringLiteral("UPDATE Booking SET DrCut = ? WHERE BookingID = ?"),
                       {cut.ToVariant(), id});
            ++changed;
        }
        tx.Commit();
        return changed;
    } catch (const DbError& e) {
        ShowError(e.description());
        return std::nullopt;
    }
}

} // namespace zemlo::frontdesk
