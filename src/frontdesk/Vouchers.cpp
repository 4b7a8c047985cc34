/*
 * Keeps cash vouchers as one Voucher row per line, with the number, date and total repeated on
 * each row. ValidVoucher drops trailing blank lines and checks the entry. SaveVoucher then runs a
 * RunSave transaction that either deletes an edited voucher's old rows or draws a new id through
 * DrawVoucherId, and inserts the lines numbered by Sno. LoadVoucher rebuilds an entry from those
 * rows in Sno order, and DeleteVoucher asks for confirmation before deleting by id. The remaining
 * functions only return SQL text for look-ups and printing.
 */
#include "Vouchers.h"

#include "Counters.h"
#include "RecordWriter.h"

#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

const QString kCounter = QStringLiteral("VoucherID");

// Every problem raised here uses the Information icon.
FieldProblem Problem(const char* field, const QString& text)
{
    return {QLatin1String(field), text, MessageIcon::Information};
}

// Draws the voucher's id: the counter, made when missing and moved past
// any id stored without it. Inside the save's transaction.
qint64 DrawVoucherId(Database& db)
{
    // `next` comes from NextNumber over Voucher.VoucherID and is the lowest id the counter may
    // hand out.
    const qint64 next = db.NextNumber(QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
    // Trims and upper-cases the stored name through the database's own UpperCase, so a counter row
    // spelled in another case or padded with spaces is still found.
    const QString byName =
        QStringLiteral("%1 = ?").arg(db.UpperCase(QStringLiteral("TRIM(CounterName)")));
    // With no counter row yet, one is created starting at `next`.
    if (db.FirstRow(QStringLiteral("SELECT 1 FROM CounterProfile WHERE ") + byName,
                    {kCounter.toUpper()})
            .isEmpty())
        db.Execute(QStringLiteral("INSERT INTO CounterProfile (CounterName, CounterValue) VALUES "
                                  "(?, ?)"),
                   {kCounter, next});
    qint64 id = DrawCounterValue(db, kCounter);
    // A counter behind the stored ids is moved past them. Example: the counter gives 5 but `next`
    // is 10, so the id is 10 and the counter is set to 11.
    if (id < next) {
        id = next;
        db.Execute(QStringLiteral("UPDATE CounterProfile SET CounterValue = ? WHERE ") + byName,
                   {id + 1, kCounter.toUpper()});
    }
    return id;
}

} // namespace

Money VoucherTotal(const std::vector<VoucherLine>& lines)
{
    Money total;
    for (const VoucherLine& l : lines)
        total += l.amount;
    return total;
}

QString ProposedVoucherNo(const Database& db)
{
    // MAX over an empty table is NULL, which reads as 0, so the first proposal is "001".
    const QVariantList top = db.FirstRow(QStringLiteral("SELECT MAX(VoucherID) FROM Voucher"));
    qint64 next = (top.isEmpty() ? 0 : top[0].toLongLong()) + 1;
    const QVariantList counter =
        db.FirstRow(QStringLiteral("SELECT CounterValue FROM CounterProfile WHERE %1 = ?")
                        .arg(db.UpperCase(QStringLiteral("TRIM(CounterName)"))),
                    {kCounter.toUpper()});
    // When the counter is ahead of the table it wins: a stored max of 9 with a counter at 12
    // proposes "0012".
    if (!counter.isEmpty())
        next = std::max(next, counter[0].toLongLong());
    // "00" is a plain prefix, not padding: 12 gives "0012" and 123 gives "00123".
    return QStringLiteral("00") + QString::number(next);
}

std::optional<FieldProblem> ValidVoucher(const VoucherEntry& e)
{
    // The spare line at the end of the grid is not a line.
    std::vector<VoucherLine> lines = e.lines;
    // Only trailing blank lines are dropped; a blank line in the middle stays and is reported
    // below.
    while (!lines.empty() && lines.back().IsBlank())
        lines.pop_back();
    return FirstProblem({
        {"Dated",
         [&]() -> std::optional<FieldProblem> {
             if (!e.dated.isValid())
                 return Problem("Dated", QStringLiteral("Please enter a valid date (dd/mm/yyyy)"));
             return std::nullopt;
         }},
        {"Lines",
         [&]() -> std::optional<FieldProblem> {
             for (size_t i = 0; i < lines.size(); ++i) {
                 // An unreadable amount is reported before the blank test, because such a line is
                 // not blank.
                 if (!lines[i].unreadAmount.isEmpty())
                     return Problem("Grid", QStringLiteral("Line %1: \"%2\" is not an amount "
                                                           "(rupees and at most two decimals)")
                                                .arg(i + 1)
                                                .arg(lines[i].unreadAmount));
                 if (lines[i].IsBlank())
                     return Problem("Grid", QStringLiteral("Line %1 is empty: fill it or delete "
                                                           "it")
                                                .arg(i + 1));
                 if (lines[i].particular.trimmed().isEmpty())
                     return Problem("Grid", QStringLiteral("Line %1 has an amount but no "
                                                           "particular")
                                                .arg(i + 1));
             }
             return std::nullopt;
         }},
        {"Total",
         [&]() -> std::optional<FieldProblem> {
             // This also refuses a voucher with no lines at all, since an empty list totals 0.
             if (VoucherTotal(lines).IsZero())
                 return Problem("TotalAmount", QStringLiteral("Please Fill Correct Figure"));
             return std::nullopt;
         }},
    });
}

SaveResult SaveVoucher(Database& db, Prompter& prompter, VoucherEntry& e)
{
    if (const std::optional<FieldProblem> p = ValidVoucher(e)) {
        ShowProblem(prompter, *p);
        return {false, p};
    }
    // Trims the lines the same way ValidVoucher did, so the stored lines match the validated ones.
    std::vector<VoucherLine> lines = e.lines;
    while (!lines.empty() && lines.back().IsBlank())
        lines.pop_back();
    const Money total = VoucherTotal(lines);
    qint64 id = 0;
    QString number;
    const SaveResult r = RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        id = e.voucherId;
        if (id != 0) {
            // An edit deletes the old rows and reinserts them under the same id. If no rows were
            // deleted, the voucher is gone since it was loaded, and RecordChanged is thrown.
            if (db.Execute(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {id}) == 0)
                throw RecordChanged();
        } else {
            id = DrawVoucherId(db);
        }
        // Apostrophes become backticks, here and in each particular.
        number = e.voucherNo.trimmed().replace(QLatin1Char('\''), QLatin1Char('`'));
        // No typed number takes "00" + the id: id 37 gives "0037".
        if (number.isEmpty())
            number = QStringLiteral("00") + QString::number(id);
        int sno = 0;
        // Sno runs 1..n in grid order, which LoadVoucher's ORDER BY Sno restores.
        for (const VoucherLine& l : lines)
            RecordWriter::Insert(
                tx, QStringLiteral("Voucher"),
                {{QStringLiteral("VoucherID"), id},
                 {QStringLiteral("VoucherNo"), number},
                 {QStringLiteral("Dated"), e.dated},
                 {QStringLiteral("TotalAmount"), total.ToVariant()},
                 {QStringLiteral("Sno"), ++sno},
                 {QStringLiteral("Particular"),
                  l.particular.trimmed().replace(QLatin1Char('\''), QLatin1Char('`'))},
                 {QStringLiteral("Amount"), l.amount.ToVariant()}});
        return std::nullopt;
    });
    // The entry takes the stored id and number only after a successful save; a failed save leaves
    // it as it was.
    if (r.saved) {
        e.voucherId = id;
        e.voucherNo = number;
    }
    return r;
}

SaveResult DeleteVoucher(Database& db, Prompter& prompter, qint64 voucherId)
{
    // Id 0 means nothing was loaded, so nothing happens.
    if (voucherId == 0)
        return {};
    try {
        // Existence is checked before the question is asked. A database error is shown and nothing
        // is deleted.
        if (db.FirstRow(QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ?"), {voucherId})
                .isEmpty())
            return {};
    } catch (const DbError& e) {
        prompter.show({e.description(), QString(), MessageIcon::Critical, MessageButtons::Ok});
        return {};
    }
    // The default answer is No, so Enter does not delete.
    if (prompter.show({QStringLiteral("Are You sure to Delete"), QStringLiteral("Delete"),
                       MessageIcon::Question, MessageButtons::YesNo, Answer::No}) != Answer::Yes)
        return {};
    return RunSave(db, prompter, [&](Transaction&) -> std::optional<FieldProblem> {
        db.Execute(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {voucherId});
        return std::nullopt;
    });
}

std::optional<VoucherEntry> LoadVoucher(const Database& db, qint64 voucherId)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT VoucherNo, Dated, Particular, Amount FROM Voucher "
                                         "WHERE VoucherID = ? ORDER BY Sno"),
                          {voucherId});
    VoucherEntry e;
    bool found = false;
    // The first row supplies the number and date. Every row becomes a line with an empty
    // unreadAmount.
    while (q.next()) {
        if (!found) {
            e.voucherId = voucherId;
            e.voucherNo = q.value(0).toString();
            e.dated = AsDate(q.value(1));
            found = true;
        }
        e.lines.push_back({q.value(2).toString(), Money::FromVariant(q.value(3)), QString()});
    }
    if (!found)
        return std::nullopt;
    return e;
}

QString ParticularsSql()
{
    return QStringLiteral("SELECT DISTINCT Particular FROM Voucher WHERE Particular IS NOT NULL "
                          "ORDER BY Particular");
}

QString VouchersOfDateSql()
{
    return QStringLiteral("SELECT DISTINCT VoucherID, Dated, VoucherNo, TotalAmount FROM Voucher "
                          "WHERE Dated = ? ORDER BY VoucherID");
}

QString VoucherPrintQuery(qint64 voucherId)
{
    // The LEFT JOIN on 1 = 1 puts the first Owner row (by CCode) on every line. With no Owner row,
    // the lines still print with empty firm fields.
    return QStringLiteral("SELECT v.VoucherID, v.VoucherNo, v.Dated, v.TotalAmount, v.Sno, "
                          "v.Particular, v.Amount, o.FirmName, o.OwnAdd1, o.OwnAdd2, o.OwnPhone1 "
                          "FROM Voucher v LEFT JOIN (SELECT FirmName, OwnAdd1, OwnAdd2, OwnPhone1 "
                          "FROM Owner ORDER BY CCode LIMIT 1) o ON 1 = 1 WHERE v.VoucherID = :id "
                          "ORDER BY v.Sno<Prm>id=") +
           QString::number(voucherId);
}

} // namespace zemlo::frontdesk
