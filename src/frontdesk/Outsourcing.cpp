/*
 * Moves outsourced tests between a visit's booking rows and the Outsource and OutsourceItem
 * tables. A booking row counts as sent out when its outId text holds a non-zero laboratory id.
 * SentTests rebuilds one laboratory's list from the rows for the outsourcing screen, and
 * ApplyOutsourcing merges the edited list back. In the booking save, LockVisitOutLabs holds each
 * named laboratory row before WriteVisitOutsourcing updates, inserts or deletes the stored rows by
 * key. PendingSamples and ReceiveSamples handle receiving, and ReceivedSamplesSql builds its
 * report.
 */
#include "Outsourcing.h"

#include "RecordWriter.h"

#include <QSqlQuery>
#include <algorithm>
#include <set>

namespace zemlo::frontdesk {

namespace {

// Reads the laboratory id from the row's outId text. Empty or non-numeric text gives 0, meaning
// not outsourced: " 12 " gives 12 and "" gives 0.
qint64 LabOf(const BookingRow& r)
{
    return r.outId.trimmed().toLongLong();
}

} // namespace

std::vector<OutLabName> OutLabNames(const Database& db)
{
    std::vector<OutLabName> labs;
    for (const QVariantList& r :
         db.Rows(QStringLiteral("SELECT OutsourceLabID, OutLabName FROM OutsourceLab "
                                "ORDER BY OutLabName, OutsourceLabID")))
        labs.push_back({r[0].toLongLong(), r[1].toString()});
    return labs;
}

// Searches only this laboratory's rate list, matching the trimmed, upper-cased code on both sides.
// The returned code is trimmed.
std::optional<OutsourcedTest> OutLabTest(const Database& db, qint64 labId, const QString& code)
{
    const QVariantList r =
        db.FirstRow(QStringLiteral("SELECT TestID, TestCode, TestName, ReportDays, Rate FROM "
                                   "OutsourceLabRate WHERE OutsourceLabID = ? AND %1 = ?")
                        .arg(db.UpperCase(QStringLiteral("TRIM(TestCode)"))),
                    {labId, code.trimmed().toUpper()});
    if (r.isEmpty())
        return std::nullopt;
    return OutsourcedTest{r[0].toLongLong(), r[1].toString().trimmed(), r[2].toString(),
                          r[3].toInt(), Money::FromVariant(r[4])};
}

std::vector<OutsourcedTest> SentTests(const std::vector<BookingRow>& rows, qint64 labId,
                                      const QDate& visitDate)
{
    std::vector<OutsourcedTest> sent;
    // Laboratory 0 and blank rows never match, so asking for laboratory 0 gives an empty list.
    for (const BookingRow& r : rows)
        if (r.testId != 0 && labId != 0 && LabOf(r) == labId) {
            // The cell holds a day count or, once validated or loaded, the
            // delivery date: both read as days from the visit date.
            const std::optional<QDate> due = DeliveryDate(r.reportDays, visitDate);
            // With no delivery date, or with an invalid visit date, the count falls back to 0. A
            // due date four days after the visit gives 4.
            const int days =
                due && visitDate.isValid() ? static_cast<int>(visitDate.daysTo(*due)) : 0;
            sent.push_back({r.testId, r.testCode, r.testName, days, r.outCost});
        }
    return sent;
}

Money OutsourceAmount(const std::vector<OutsourcedTest>& tests)
{
    Money total;
    for (const OutsourcedTest& t : tests)
        total += t.rate;
    return total;
}

void ApplyOutsourcing(std::vector<BookingRow>& rows, qint64 labId,
                      const std::vector<OutsourcedTest>& tests,
                      const std::function<std::optional<Money>(const QString& code)>& price)
{
    // Only the chosen laboratory's list was on the screen: its rows the
    // operator took back leave, the rows it still holds stay as they are
    // (price, delivery date, place), and other laboratories' rows are kept.
    std::set<qint64> chosen;
    for (const OutsourcedTest& t : tests)
        chosen.insert(t.testId);
    // Blank rows are dropped here too. With labId 0, only blank rows are removed.
    std::erase_if(rows, [&](const BookingRow& r) {
        return r.IsBlank() || (labId != 0 && LabOf(r) == labId && !chosen.contains(r.testId));
    });
    // Holds the test ids left after the erase, this laboratory's kept tests included. The insert
    // check therefore skips kept tests and tests the booking holds in rows of its own, and a test
    // listed twice is added once.
    std::set<qint64> booked;
    for (const BookingRow& r : rows)
        booked.insert(r.testId);
    for (const OutsourcedTest& t : tests) {
        if (t.testId == 0 || !booked.insert(t.testId).second)
            continue;
        BookingRow r;
        r.testId = t.testId;
        r.testCode = t.testCode;
        r.testName = t.testName;
        r.reportDays = QString::number(t.reportDays);
        // Without a price callback, or when it has no price for the code, the row is priced at
        // t.rate. The laboratory's rate is kept apart as outCost.
        r.rate = RateText(price ? price(t.testCode).value_or(t.rate) : t.rate);
        r.outId = QString::number(labId);
        r.outCost = t.rate;
        rows.push_back(r);
    }
}

std::optional<FieldProblem> LockVisitOutLabs(Database& db, const std::vector<BookingRow>& rows)
{
    // Each laboratory is locked once, in the order the rows first name it; blank and
    // non-outsourced rows are skipped. The first failed lock returns a problem naming that row's
    // test, and later laboratories stay unlocked.
    std::set<qint64> locked;
    for (const BookingRow& r : rows) {
        const qint64 lab = LabOf(r);
        if (r.testId == 0 || lab == 0 || !locked.insert(lab).second)
            continue;
        if (!db.LockRow(QStringLiteral("OutsourceLab"), QStringLiteral("OutsourceLabID"), lab))
            return FieldProblem{QStringLiteral("Grd_Booking"),
                                QStringLiteral("The outside laboratory of test %1 no longer "
                                               "exists: choose another one for it (F6).")
                                    .arg(r.testCode.trimmed()),
                                MessageIcon::Information};
    }
    return std::nullopt;
}

void WriteVisitOutsourcing(Database& db, qint64 bookingId, qint64 regNo, const QDate& dated,
                           qint64 doctorId, const std::vector<BookingRow>& rows)
{
    // Written by key (visit, laboratory, test), never deleted and written
    // again: an update leaves IsOk and SampleReceivingDate alone, so a
    // receiving another workstation stores while this save runs is kept.
    std::set<std::pair<qint64, qint64>> stored;
    {
        // Both stored sets are read before anything is written. The deletions at the end therefore
        // compare against what the visit held before these writes.
        QSqlQuery q = db.Exec(QStringLiteral("SELECT OutsourceLabID, TestID FROM OutsourceItem "
                                             "WHERE BookingID = ?"),
                              {bookingId});
        while (q.next())
            stored.insert({q.value(0).toLongLong(), q.value(1).toLongLong()});
    }
    std::set<qint64> storedLabs;
    {
        QSqlQuery q =
            db.Exec(QStringLiteral("SELECT OutsourceLabID FROM Outsource WHERE BookingID = ?"),
                    {bookingId});
        while (q.next())
            storedLabs.insert(q.value(0).toLongLong());
    }

    // Laboratories in the order the visit first names them.
    std::vector<qint64> labs;
    // A vector searched with find keeps the order in which rows first name each laboratory.
    for (const BookingRow& r : rows)
        if (r.testId != 0 && LabOf(r) != 0 &&
            std::find(labs.begin(), labs.end(), LabOf(r)) == labs.end())
            labs.push_back(LabOf(r));
    std::set<std::pair<qint64, qint64>> kept;
    for (const qint64 lab : labs) {
        QStringList codes;
        Money amount;
        // ItemOrder counts from 1 within each laboratory, so its third test row gets 3. The
        // ++order in the update's arguments has already advanced the counter, and the insert
        // reuses that value.
        int order = 0;
        for (const BookingRow& r : rows) {
            if (r.testId == 0 || LabOf(r) != lab)
                continue;
            codes << r.testCode.trimmed();
            amount += r.outCost;
            kept.insert({lab, r.testId});
            const std::optional<QDate> due = DeliveryDate(r.reportDays, dated);
            const QVariant dueValue = due ? QVariant(*due) : QVariant(QMetaType(QMetaType::QDate));
            // Updates by (visit, laboratory, test) first. Only when no row is touched is a new row
            // inserted with IsOk 0, so an existing row keeps its receiving.
            if (db.Execute(QStringLiteral("UPDATE OutsourceItem SET ItemOrder = ?, TestCode = ?, "
                                          "DelivaryDate = ?, Rate = ? WHERE BookingID = ? AND "
                                          "OutsourceLabID = ? AND TestID = ?"),
                           {++order, r.testCode.trimmed(), dueValue, r.outCost.ToVariant(),
                            bookingId, lab, r.testId}) == 0)
                db.Execute(QStringLiteral("INSERT INTO OutsourceItem (OutsourceLabID, BookingID, "
                                          "ItemOrder, TestID, TestCode, DelivaryDate, Rate, IsOk) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                           {lab, bookingId, order, r.testId, r.testCode.trimmed(), dueValue,
                            r.outCost.ToVariant()});
        }
        // TCode joins the laboratory's codes with commas in row order, such as "CBC,LFT", and
        // Amount sums their outCost. The same update-then-insert is keyed by (visit, laboratory).
        if (db.Execute(QStringLiteral("UPDATE Outsource SET RegNo = ?, TCode = ?, Dated = ?, "
                                      "DoctorID = ?, Amount = ?, IsBooked = 1 WHERE BookingID = ? "
                                      "AND OutsourceLabID = ?"),
                       {regNo, codes.join(QLatin1Char(',')), dated, doctorId, amount.ToVariant(),
                        bookingId, lab}) == 0)
            db.Execute(QStringLiteral("INSERT INTO Outsource (OutsourceLabID, BookingID, RegNo, "
                                      "TCode, Dated, DoctorID, Amount, IsBooked) VALUES (?, ?, ?, "
                                      "?, ?, ?, ?, 1)"),
                       {lab, bookingId, regNo, codes.join(QLatin1Char(',')), dated, doctorId,
                        amount.ToVariant()});
    }
    // Tests taken off the visit, and laboratories left without tests.
    for (const auto& [lab, test] : stored)
        if (!kept.contains({lab, test}))
            db.Execute(QStringLiteral("DELETE FROM OutsourceItem WHERE BookingID = ? AND "
                                      "OutsourceLabID = ? AND TestID = ?"),
                       {bookingId, lab, test});
    // A laboratory that no row names any more loses its Outsource row. None of its pairs are in
    // kept, so the loop above has already removed its items.
    for (const qint64 lab : storedLabs)
        if (std::find(labs.begin(), labs.end(), lab) == labs.end())
            db.Execute(QStringLiteral("DELETE FROM Outsource WHERE BookingID = ? AND "
                                      "OutsourceLabID = ?"),
                       {bookingId, lab});
}

// --- Receiving ---

std::vector<PendingSample> PendingSamples(const Database& db, qint64 labId, const QDate& visitDate)
{
    std::vector<PendingSample> pending;
    // COALESCE counts a NULL IsOk as not received. The query returns one row per test, ordered by
    // registration number, visit, then ItemOrder.
    QSqlQuery q = db.Exec(
        QStringLiteral(
            "SELECT b.BookingID, b.Dated, o.RegNo, b.Patient, b.Doctor, o.TCode, i.TestID, "
            "i.TestCode FROM Outsource o INNER JOIN Booking b ON o.BookingID = b.BookingID "
            "INNER JOIN OutsourceItem i ON i.BookingID = o.BookingID AND i.OutsourceLabID = "
            "o.OutsourceLabID WHERE COALESCE(i.IsOk, 0) = 0 AND o.OutsourceLabID = ? AND "
            "b.Dated = ? ORDER BY o.RegNo, b.BookingID, i.ItemOrder"),
        {labId, visitDate});
    while (q.next())
        pending.push_back({q.value(0).toLongLong(), AsDate(q.value(1)), q.value(2).toLongLong(),
                           q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                           q.value(6).toLongLong(), q.value(7).toString()});
    return pending;
}

ReceiveOutcome ReceiveSamples(Database& db, Prompter& prompter, qint64 labId,
                              const std::vector<PendingSample>& marked, const QDate& receivedOn)
{
    ReceiveOutcome out;
    // An invalid receiving date stops before any transaction. The problem is shown and returned in
    // an otherwise default result.
    if (!receivedOn.isValid()) {
        const FieldProblem p{QStringLiteral("ReceivingDate"),
                             QStringLiteral("Please enter a valid receiving date"),
                             MessageIcon::Information};
        ShowProblem(prompter, p);
        out.result.problem = p;
        return out;
    }
    int received = 0;
    QStringList skipped;
    out.result = RunSave(db, prompter, [&](Transaction&) -> std::optional<FieldProblem> {
        received = 0;
        skipped.clear();
        for (const PendingSample& s : marked) {
            // The COALESCE(IsOk, 0) = 0 condition limits the update to rows still pending. A row
            // received meanwhile, or no longer stored, affects 0 rows and is listed as skipped,
            // e.g. "RegNo 12 LFT".
            const int n = db.Execute(
                QStringLiteral("UPDATE OutsourceItem SET IsOk = 1, SampleReceivingDate = ? "
                               "WHERE OutsourceLabID = ? AND BookingID = ? AND TestID = ? AND "
                               "COALESCE(IsOk, 0) = 0"),
                {receivedOn, labId, s.bookingId, s.testId});
            if (n > 0)
                ++received;
            else
                skipped << QStringLiteral("RegNo %1 %2").arg(s.regNo).arg(s.testCode);
        }
        return std::nullopt;
    });
    out.received = received;
    out.skipped = skipped;
    // The skipped rows are shown only after a successful save. The counts are returned either way.
    if (out.result.saved && !skipped.isEmpty())
        prompter.show({QStringLiteral("Already received at another workstation, left as "
                                      "stored:\r\n") +
                           skipped.join(QStringLiteral("\r\n")),
                       QStringLiteral("Sample Recieving"), MessageIcon::Information,
                       MessageButtons::Ok});
    return out;
}

QString ReceivedSamplesSql(qint64 labId, const QDate& from, const QDate& to, QVariantList* params)
{
    *params = {from, to};
    // Only lines with IsOk 1 under a booked Outsource row count. The LEFT JOIN keeps a line whose
    // test has left the catalogue, with a null TestName.
    QString sql = QStringLiteral(
        "SELECT i.SampleReceivingDate, b.BookingID, b.Dated, b.RegNo, b.BookingCode, b.Patient, "
        "b.Doctor, i.TestID, i.TestCode, t.TestName, i.DelivaryDate, i.Rate, l.OutsourceLabID, "
        "l.OutLabName FROM OutsourceItem i INNER JOIN Outsource o ON o.BookingID = i.BookingID "
        "AND o.OutsourceLabID = i.OutsourceLabID INNER JOIN Booking b ON b.BookingID = "
        "i.BookingID INNER JOIN OutsourceLab l ON l.OutsourceLabID = i.OutsourceLabID LEFT JOIN "
        "Test t ON t.TestID = i.TestID WHERE i.IsOk = 1 AND COALESCE(o.IsBooked, 0) = 1 AND "
        "i.SampleReceivingDate >= ? AND i.SampleReceivingDate <= ?");
    if (labId != 0) {
        sql += QStringLiteral(" AND i.OutsourceLabID = ?");
        *params << labId;
    }
    return sql + QStringLiteral(" ORDER BY i.SampleReceivingDate, b.RegNo, i.ItemOrder");
}

} // namespace zemlo::frontdesk
