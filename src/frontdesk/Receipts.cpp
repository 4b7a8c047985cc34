/*
 * Keeps receipts of payments against visits: number proposals, dues look-ups, validation, the save
 * and the cancellation. Save runs ValidSave's named checks and then Write inside RunSave. Write
 * draws the year's next number, locks the visit row, recomputes the balance from the live receipts
 * under that lock and stores the settled figures. Money is worked through Money values made by
 * Exact, and a receipt counts as live only while IsCancel is 0 or null, the kLive condition every
 * sum shares. The query strings returned here carry their '?' markers for the caller to bind;
 * RendererQuery instead appends its value after "<Prm>".
 */
#include "Receipts.h"

#include "Money.h"
#include "RecordWriter.h"
#include "Rights.h"
#include "SchemaDef.h"
#include "SqlText.h"
#include "VisitDeletion.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

namespace zemlo::frontdesk {

const QString Receipts::kRight = QStringLiteral("Receipt");

namespace {

// The live receipts of a visit, as every sum of dues reads them.
const QString kLive = QStringLiteral("COALESCE(IsCancel, 0) = 0");

FieldProblem Problem(const QString& field, const QString& message,
                     MessageIcon icon = MessageIcon::Information)
{
    return {field, message, icon};
}

// QLocale::c() fixes the month abbreviations regardless of the workstation's locale.
QString DayText(const QDate& day)
{
    return QLocale::c().toString(day, QStringLiteral("dd/MMM/yyyy"));
}

// Whether the user holds the right, without the refusal message.
bool MayTakeReceipts(const Database& db, const Session& session)
{
    return session.IsAdmin() ||
           UserModules(db, session.UserCode, session.FirmName).contains(Receipts::kRight);
}

// Reads columns by name, so it works on the SELECT * rows of Load whatever their column order.
// Null values read as 0, false or empty text.
ReceiptRecord RecordOf(const QSqlQuery& q)
{
    ReceiptRecord r;
    r.bookingId = q.value(QStringLiteral("BookingID")).toLongLong();
    r.receiptCode = q.value(QStringLiteral("ReceiptCode")).toString();
    r.receiptNo = q.value(QStringLiteral("ReceiptNo")).toLongLong();
    r.dated = AsDate(q.value(QStringLiteral("Dated")));
    r.bookingDate = AsDate(q.value(QStringLiteral("BookingDate")));
    r.bookingCode = q.value(QStringLiteral("BookingCode")).toLongLong();
    r.discountPercent = q.value(QStringLiteral("DiscountPercent")).toDouble();
    r.discountAmount = q.value(QStringLiteral("DiscountAmount")).toDouble();
    r.paid = q.value(QStringLiteral("paid")).toDouble();
    r.discountBy = q.value(QStringLiteral("DiscountBy")).toString();
    r.extra = q.value(QStringLiteral("Extra")).toDouble();
    r.cancelled = q.value(QStringLiteral("IsCancel")).toInt() != 0;
    r.remark = q.value(QStringLiteral("Remark")).toString();
    return r;
}

// The stored date of a visit; invalid when there is no such visit.
QDate VisitDay(const Database& db, qint64 bookingId)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT Dated FROM Booking WHERE BookingID = ?"), {bookingId});
    return q.next() ? AsDate(q.value(0)) : QDate();
}

QString BeforeVisitMessage(const QDate& dated, const QDate& visitDay)
{
    return QStringLiteral("Invalid Date of Receipt Entry ") + QLatin1Char('\n') +
           QStringLiteral("The receipt date %1 is before the visit's date %2.")
               .arg(DayText(dated), DayText(visitDay));
}

// The year's numbers are those of the receipts dated in it.
QVariantList YearSpan(const FinancialSession& year)
{
    return {year.SDOFY, year.EDOFY};
}

} // namespace

namespace {

Money Exact(double x)
{
    // An amount that Money::FromDouble refuses becomes a zero Money, not an error.
    return Money::FromDouble(x).value_or(Money());
}

} // namespace

double WholeAmount(double x)
{
    return Exact(x).Whole(Money::Halves::ToEven).Rupees();
}

double DiscountOfPercent(double total, double percent)
{
    return Exact(total).PercentWhole(percent, Money::Halves::ToEven).Rupees();
}

double PercentOfDiscount(double total, double amount)
{
    // Totals below one rupee answer 0 and never reach the division.
    if (total < 1)
        return 0;
    return static_cast<double>(
        Money::WholePercent(Exact(amount), Exact(total), Money::Halves::ToEven));
}

ReceiptFigures SettleReceipt(double total, double discount, double received)
{
    // Worked in paise: what is kept as paid, the balance and the extra add
    // up to the paisa with what was received.
    const Money t = Exact(total), d = Exact(discount), in = Exact(received);
    const Money net = t - d;
    Money paid = in, extra;
    // Only money received above the net is split off. Total 500, discount 50, received 480 gives
    // net 450, paid 450, extra 30 and balance 0. Received 400 gives paid 400, extra 0 and balance
    // 50.
    if (in > net) {
        // A discount above the total makes net negative, so paid is held at zero. Total 100,
        // discount 120, received 10 gives paid 0, extra 10 and balance -20.
        paid = std::max(Money(), net);
        extra = in - paid;
    }
    ReceiptFigures f;
    f.total = t.Rupees();
    f.discountAmount = d.Rupees();
    f.net = net.Rupees();
    f.paid = paid.Rupees();
    f.extra = extra.Rupees();
    f.balance = (net - paid).Rupees();
    return f;
}

std::optional<QString> PercentProblem(double percent)
{
    // Only values above 100 are refused, so 100 itself passes.
    if (percent > 100)
        return QStringLiteral("Please fill the correct figure");
    return std::nullopt;
}

std::optional<QString> DiscountProblem(double total, double amount)
{
    // A discount equal to the total passes.
    if (amount > total)
        return QStringLiteral("Please fill the correct figure");
    return std::nullopt;
}

QString ReceiptCodeOf(const QString& tag, qint64 number)
{
    // The number is zero-padded to at least four digits: tag "R" and 7 give "R0007", and 12345
    // gives "R12345".
    return tag + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

qint64 Receipts::ProposedNumber(const Database& db, const FinancialSession& year)
{
    // Cancelled receipts count toward the maximum, so a cancelled number is not proposed again.
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT MAX(ReceiptNo) FROM Receipt WHERE Dated BETWEEN ? AND ?"),
                YearSpan(year));
    // MAX is null when the year has no receipt yet, and the proposal then starts at 1.
    if (q.next() && !q.value(0).isNull())
        return q.value(0).toLongLong() + 1;
    return 1;
}

bool Receipts::NumberUsed(const Database& db, const FinancialSession& year, qint64 number)
{
    // Counts cancelled receipts too, so a number is used once it has been stored at all.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE ReceiptNo = ? AND "
                                         "Dated BETWEEN ? AND ?"),
                          {number, year.SDOFY, year.EDOFY});
    return q.next() && q.value(0).toLongLong() > 0;
}

std::optional<qint64> Receipts::FindVisit(const Database& db, const QDate& bookingDate,
                                          qint64 regNo)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT BookingID FROM Booking WHERE Dated = ? AND RegNo = ?"),
                {bookingDate, regNo});
    // Without ORDER BY, a date and number shared by several visits answers whichever row the
    // database returns first.
    if (q.next())
        return q.value(0).toLongLong();
    return std::nullopt;
}

std::optional<qint64> Receipts::FindVisitByCentreNo(const Database& db, const QDate& bookingDate,
                                                    qint64 bookingCode)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT BookingID FROM Booking WHERE Dated = ? AND BookingCode = ?"),
                {bookingDate, bookingCode});
    if (q.next())
        return q.value(0).toLongLong();
    return std::nullopt;
}

std::optional<VisitDues> Receipts::Dues(const Database& db, qint64 bookingId)
{
    QSqlQuery q = db.Exec(QStringLiteral("SELECT BookingID, Dated, BookingCode, RegNo, Patient, "
                                         "Doctor, Amount, TDiscount, Net, Tpaid, Balance, "
                                         "DiscountBy FROM rptPatientLedger WHERE BookingID = ?"),
                          {bookingId});
    if (!q.next())
        return std::nullopt;
    VisitDues d;
    d.bookingId = q.value(0).toLongLong();
    d.dated = AsDate(q.value(1));
    d.bookingCode = q.value(2).toLongLong();
    d.regNo = q.value(3).toLongLong();
    d.patient = q.value(4).toString();
    d.doctor = q.value(5).toString();
    d.amount = q.value(6).toDouble();
    d.tDiscount = q.value(7).toDouble();
    d.net = q.value(8).toDouble();
    d.tPaid = q.value(9).toDouble();
    d.balance = q.value(10).toDouble();
    d.discountBy = q.value(11).toString();
    return d;
}

double Receipts::EarlierExtra(const Database& db, qint64 bookingId)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT SUM(Extra) FROM Receipt WHERE BookingID = ? AND ") + kLive,
                {bookingId});
    // SUM is null when no live receipt exists, and a null reads as 0.
    return q.next() ? q.value(0).toDouble() : 0;
}

std::optional<BlockingReceipt>
Receipts::ReceiptAhead(const Database& db, const FinancialSession& year, const QDate& today)
{
    // Takes the highest-numbered live receipt of the year and judges only its date against today.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT ReceiptCode, Dated FROM Receipt WHERE Dated "
                                         "BETWEEN ? AND ? AND ") +
                              kLive + QStringLiteral(" ORDER BY ReceiptNo DESC LIMIT 1"),
                          YearSpan(year));
    if (!q.next() || AsDate(q.value(1)) <= today)
        return std::nullopt;
    return BlockingReceipt{q.value(0).toString(), AsDate(q.value(1))};
}

bool Receipts::LatestReceiptAhead(const Database& db, const FinancialSession& year,
                                  const QDate& today)
{
    return ReceiptAhead(db, year, today).has_value();
}

QString Receipts::AheadMessage(const BlockingReceipt& r)
{
    return QStringLiteral("Invalid Date of Receipt Entry ") + QLatin1Char('\n') +
           QStringLiteral("Receipt %1 is dated %2, after today.").arg(r.code, DayText(r.dated));
}

bool Receipts::HasLiveReceipt(const Database& db, qint64 bookingId)
{
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE BookingID = ? AND ") + kLive,
                {bookingId});
    return q.next() && q.value(0).toLongLong() > 0;
}

void Receipts::SetFillAutoPaid(Database& db, Session& session, bool on)
{
    // The setting is stored as text "1" or "0", then set in the session too so the running session
    // uses it without a reload.
    db.Execute(
        QStringLiteral("UPDATE MasterList SET FldValue = ? WHERE FldName = 'FILL AUTO PAID'"),
        {on ? QStringLiteral("1") : QStringLiteral("0")});
    session.Settings.Set(QStringLiteral("FILL AUTO PAID"), on ? 1 : 0);
}

std::optional<ReceiptRecord> Receipts::Load(const Database& db, const QString& code)
{
    // Several rows can share a code once one is cancelled. Live rows sort first, then the latest
    // date, and only that first row is loaded.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT * FROM Receipt WHERE ReceiptCode = ? "
                                         "ORDER BY COALESCE(IsCancel, 0), Dated DESC"),
                          {code.trimmed()});
    if (!q.next())
        return std::nullopt;
    return RecordOf(q);
}

QString Receipts::DayVisitsQuery()
{
    // Binds one '?' for the day. Visits whose PatientType is 'Bill' are left out, and Extra sums
    // only live receipts.
    return QStringLiteral(
        "SELECT l.BookingID, l.Dated, l.BookingCode, l.RegNo, l.Patient, l.Doctor, l.Amount, "
        "l.TDiscount, l.Net, l.Tpaid, l.Balance, (SELECT SUM(x.Extra) FROM Receipt x WHERE "
        "x.BookingID = l.BookingID AND COALESCE(x.IsCancel, 0) = 0) AS Extra "
        "FROM rptPatientLedger l WHERE l.Dated = ? AND COALESCE(l.PatientType, '') <> 'Bill' "
        "ORDER BY l.RegNo");
}

QString Receipts::BalancesQuery()
{
    // Binds the first and last day, both inclusive; only visits still owing appear.
    return QStringLiteral(
        "SELECT BookingID, Dated, BookingCode, RegNo, Patient, Doctor, Amount, TDiscount, Net, "
        "Tpaid, Balance FROM rptPatientLedger WHERE Balance > 0 AND Dated BETWEEN ? AND ? "
        "ORDER BY Dated DESC, RegNo");
}

QString Receipts::ReceiptsQuery()
{
    return QStringLiteral(
        "SELECT r.ReceiptCode AS RNo, r.Dated, b.Patient, b.RegNo, b.CRNo, b.Dated AS BDate, "
        "r.DiscountAmount AS Discount, r.paid AS Paid FROM Receipt r INNER JOIN Booking b ON "
        "r.BookingID = b.BookingID WHERE r.Dated BETWEEN ? AND ? AND COALESCE(r.IsCancel, 0) = 0 "
        "ORDER BY b.BookingID, r.ReceiptNo");
}

QString Receipts::VisitReceiptsQuery()
{
    return QStringLiteral(
        "SELECT ReceiptCode, Dated, BookingCode, BookingID, BookingDate, DiscountAmount, paid, "
        "DiscountBy FROM Receipt WHERE BookingID = ? AND COALESCE(IsCancel, 0) = 0 "
        "ORDER BY ReceiptNo");
}

QString Receipts::RendererQuery(const QString& code)
{
    // The code is trimmed before it is appended after "code=".
    return QStringLiteral(
               "SELECT t.Rate AS ActualRate, r.*, b.BookingCode AS CentreNo FROM rptReceipt r "
               "INNER JOIN Booking b ON b.BookingID = r.BookingID LEFT JOIN Test t ON "
               "t.TestID = r.TestID WHERE r.ReceiptCode = :code ORDER BY r.ItemOrder<Prm>code=") +
           code.trimmed();
}

QString Receipts::TextQuery()
{
    return QStringLiteral("SELECT * FROM rptReceipt WHERE ReceiptCode = '\"&ReceiptCode&\"' "
                          "ORDER BY ItemOrder");
}

std::optional<FieldProblem> Receipts::ValidSave(const Database& db, const Session& session,
                                                const ReceiptEntry& e, const QDate& today)
{
    const FinancialSession& year = session.financialSession;
    const bool editing = e.mode == ReceiptMode::Edit;
    // Read once here and shared by the ZeroPaid check.
    const double paid = NzNumber(e.paid);
    // Each named check answers a problem or nothing, and they are passed to FirstProblem in this
    // order.
    return FirstProblem({
        {"Right",
         [&]() -> std::optional<FieldProblem> {
             if (MayTakeReceipts(db, session))
                 return std::nullopt;
             return Problem(QString(),
                            QStringLiteral("This is Not Authorised for Using From ") + kRight +
                                QLatin1Char('\n') +
                                QStringLiteral("Please Contact For Administrator "),
                            MessageIcon::Critical);
         }},
        {"Mode",
         [&]() -> std::optional<FieldProblem> {
             if (e.mode != ReceiptMode::None)
                 return std::nullopt;
             return Problem(QString(),
                            QStringLiteral("Please select entry option new/modify/delete "));
         }},
        {"Visit",
         [&]() -> std::optional<FieldProblem> {
             // Both the typed registration number and a found visit id are needed.
             if (!e.regNo.trimmed().isEmpty() && e.bookingId != 0)
                 return std::nullopt;
             return Problem(QStringLiteral("RegNo"),
                            QStringLiteral("Please Select Patient Entry "));
         }},
        {"AdminEdits",
         [&]() -> std::optional<FieldProblem> {
             if (!editing || session.IsAdmin())
                 return std::nullopt;
             return Problem(QStringLiteral("RegNo"), QStringLiteral("Only Admin Can Modify"));
         }},
        {"LastReceiptNotAhead",
         [&]() -> std::optional<FieldProblem> {
             const std::optional<BlockingReceipt> ahead = ReceiptAhead(db, year, today);
             if (!ahead)
                 return std::nullopt;
             return Problem(QStringLiteral("Dated"), AheadMessage(*ahead));
         }},
        // Money is received on or before the day it is entered, and never
        // before the visit it is for.
        {"NotAfterToday",
         [&]() -> std::optional<FieldProblem> {
             // An invalid date passes here and in the next two checks, and WithinYear then refuses
             // it.
             if (!e.dated.isValid() || e.dated <= today)
                 return std::nullopt;
             return Problem(QStringLiteral("Dated"),
                            QStringLiteral("Invalid Date of Receipt Entry ") + QLatin1Char('\n') +
                                QStringLiteral("The receipt date %1 is after today (%2).")
                                    .arg(DayText(e.dated), DayText(today)));
         }},
        {"NotBeforeVisit",
         [&]() -> std::optional<FieldProblem> {
             const QDate visitDay = VisitDay(db, e.bookingId);
             // A visit id with no stored visit passes here; Write refuses it later under the lock.
             if (!e.dated.isValid() || !visitDay.isValid() || e.dated >= visitDay)
                 return std::nullopt;
             return Problem(QStringLiteral("Dated"), BeforeVisitMessage(e.dated, visitDay));
         }},
        {"NotBackDated",
         [&]() -> std::optional<FieldProblem> {
             // Looks at the latest live receipt of any visit, so a date earlier than it is refused
             // and the same date is allowed.
             QSqlQuery q =
                 db.Exec(QStringLiteral("SELECT ReceiptCode, Dated FROM Receipt WHERE ") + kLive +
                         QStringLiteral(" ORDER BY Dated DESC, ReceiptNo DESC LIMIT 1"));
             if (!q.next() || q.value(1).isNull())
                 return std::nullopt;
             const QDate latest = AsDate(q.value(1));
             if (!e.dated.isValid() || e.dated >= latest)
                 return std::nullopt;
             return Problem(
                 QStringLiteral("Dated"),
                 QStringLiteral("Maximum Receipt Date... ") + DayText(latest) + QLatin1Char('\n') +
                     QStringLiteral(" Invalid Date of Receipt Entry ") + QLatin1Char('\n') +
                     QStringLiteral("(receipt %1)").arg(q.value(0).toString()));
         }},
        // Numbers run within the financial year: a receipt dated outside
        // it would take a number of the wrong year.
        {"WithinYear",
         [&]() -> std::optional<FieldProblem> {
             // Both ends of the year are inclusive, and an unset year start refuses every date.
             if (e.dated.isValid() && year.SDOFY.isValid() && e.dated >= year.SDOFY &&
                 e.dated <= year.EDOFY)
                 return std::nullopt;
             return Problem(QStringLiteral("Dated"),
                            QStringLiteral("The receipt date is outside the financial year ") +
                                DayText(year.SDOFY) + QStringLiteral(" - ") + DayText(year.EDOFY));
         }},
        // A stored live receipt is printed or cancelled, never saved again;
        // a cancelled one stays cancelled. A new receipt's number is drawn
        // at the save, so a proposal taken meanwhile is no conflict.
        {"NoLiveConflict",
         [&]() -> std::optional<FieldProblem> {
             // A new entry skips this check. In Edit mode both branches answer a problem, so an
             // edit never gets past it.
             if (!editing)
                 return std::nullopt;
             QSqlQuery q = db.Exec(
                 QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE ReceiptCode = ? AND ") + kLive,
                 {e.receiptCode.trimmed()});
             if (q.next() && q.value(0).toLongLong() > 0)
                 return Problem(QStringLiteral("ReceiptCode"),
                                QStringLiteral("Receipt No Conflict  Please Fill Again"));
             return Problem(QStringLiteral("ReceiptCode"),
                            QStringLiteral("This receipt is cancelled; it stays as it is"));
         }},
        {"CodeGiven",
         [&]() -> std::optional<FieldProblem> {
             if (!e.receiptCode.trimmed().isEmpty())
                 return std::nullopt;
             return Problem(QStringLiteral("ReceiptCode"),
                            QStringLiteral("fill Receipt Code/SNo. "));
         }},
        {"BookingDate",
         [&]() -> std::optional<FieldProblem> {
             if (IsDate(e.bookingDate))
                 return std::nullopt;
             return Problem(QStringLiteral("BookingDate"),
                            QStringLiteral("Check your date !!  Your input is  ") +
                                e.bookingDate.toString());
         }},
        {"PaidGiven",
         [&]() -> std::optional<FieldProblem> {
             if (!e.paid.trimmed().isEmpty())
                 return std::nullopt;
             return Problem(QStringLiteral("Paid"), QStringLiteral("Please fill Amount Paid"));
         }},
        {"Amount",
         [&]() -> std::optional<FieldProblem> {
             // Totals below one rupee are refused.
             if (e.total >= 1)
                 return std::nullopt;
             return Problem(QStringLiteral("RegNo"), QStringLiteral("Check Patient Amount"));
         }},
        {"Discount",
         [&]() -> std::optional<FieldProblem> {
             if (e.discountAmount >= 0)
                 return std::nullopt;
             return Problem(QStringLiteral("DiscountAmount"),
                            QStringLiteral("Discount Amount Not Correct"));
         }},
        {"Net",
         [&]() -> std::optional<FieldProblem> {
             if (e.total - e.discountAmount >= 0)
                 return std::nullopt;
             return Problem(QStringLiteral("DiscountAmount"),
                            QStringLiteral("Net Amount Not Correct "));
         }},
        {"ZeroPaid",
         [&]() -> std::optional<FieldProblem> {
             // A negative amount is always refused. Zero passes only while the "RECEIPT ON ZERO
             // PAID" setting is on.
             if (paid < 0 ||
                 (paid == 0 && !session.Settings.On(QStringLiteral("RECEIPT ON ZERO PAID"))))
                 return Problem(QStringLiteral("Paid"), QStringLiteral("Paid Amount not correct "));
             return std::nullopt;
         }},
    });
}

std::optional<FieldProblem> Receipts::Write(Transaction& tx, const Session& session,
                                            const ReceiptEntry& e, ReceiptRecord& saved)
{
    Database& db = tx.database();
    const FinancialSession& year = session.financialSession;
    // The lock is taken first: the balance below is read under it, so a
    // second receipt of the visit waits for this one.
    const qint64 number = db.NextNumber(QStringLiteral("Receipt"), QStringLiteral("ReceiptNo"),
                                        QStringLiteral("Dated BETWEEN ? AND ?"), YearSpan(year));
    // The visit is held too: a deletion of it at another workstation either
    // waits for this receipt (and then refuses the visit) or has deleted it
    // already (and this receipt is refused below).
    if (!db.LockRow(QStringLiteral("Booking"), QStringLiteral("BookingID"), e.bookingId))
        return Problem(QStringLiteral("RegNo"), kVisitGoneMessage);
    QSqlQuery visit = db.Exec(
        QStringLiteral("SELECT Amount, Dated, BookingCode FROM Booking WHERE BookingID = ?"),
        {e.bookingId});
    if (!visit.next())
        return Problem(QStringLiteral("RegNo"),
                       QStringLiteral("Please check your Booking Entry!  Booking not exist for "
                                      "this date + SNo "));
    const Money amount = Money::FromVariant(visit.value(0));
    const QDate bookingDate = AsDate(visit.value(1));
    const qint64 bookingCode = visit.value(2).toLongLong();
    // Releases the result before the next statement runs on the same connection.
    visit.finish();
    // The date is checked again against the visit's stored date, read under the lock.
    if (e.dated.isValid() && bookingDate.isValid() && e.dated < bookingDate)
        return Problem(QStringLiteral("Dated"), BeforeVisitMessage(e.dated, bookingDate));

    // An aggregate always returns one row. The first column adds up the paid and discounted
    // amounts of every live receipt; the second takes any earlier discounter named on a receipt
    // with a discount.
    QSqlQuery sums = db.Exec(QStringLiteral("SELECT SUM(COALESCE(paid, 0) + "
                                            "COALESCE(DiscountAmount, 0)), "
                                            "MAX(CASE WHEN DiscountAmount > 0 AND DiscountBy <> '' "
                                            "THEN DiscountBy END) FROM Receipt "
                                            "WHERE BookingID = ? AND ") +
                                 kLive,
                             {e.bookingId});
    sums.next();
    // Balance is what the visit still owes. An amount of 1000 with live receipts of 600 paid and
    // 100 discount leaves 300.
    const Money balance = amount - Money::FromVariant(sums.value(0));
    const QString earlierBy = sums.value(1).toString();
    sums.finish();
    // The discount may not exceed what is still owed, whatever total the screen showed.
    if (Exact(e.discountAmount) > balance)
        return Problem(QStringLiteral("DiscountAmount"), QStringLiteral("Net Amount Not Correct "));

    // Settles against the balance just read, not e.total, so 350 received on a balance of 300
    // stores paid 300 and extra 50.
    const ReceiptFigures f =
        SettleReceipt(balance.Rupees(), e.discountAmount, Exact(NzNumber(e.paid)).Rupees());
    // Reset first so no field from an earlier call survives in the record.
    saved = ReceiptRecord();
    saved.bookingId = e.bookingId;
    saved.receiptNo = number;
    // The stored code comes from the year's tag and the drawn number, not from the code typed in
    // the entry.
    saved.receiptCode = ReceiptCodeOf(year.Tag, number);
    saved.dated = e.dated;
    saved.bookingDate = bookingDate;
    saved.bookingCode = bookingCode;
    saved.discountPercent = e.discountPercent;
    saved.discountAmount = f.discountAmount;
    saved.paid = f.paid;
    // All discounts of a visit are borne by one party.
    saved.discountBy = e.discountAmount > 0 && !earlierBy.isEmpty() ? earlierBy : e.discountBy;
    saved.extra = f.extra;
    // Stored with IsCancel 0, so the new receipt counts as live at once.
    RecordWriter::Insert(tx, QStringLiteral("Receipt"),
                         {{QStringLiteral("BookingID"), saved.bookingId},
                          {QStringLiteral("ReceiptCode"), saved.receiptCode},
                          {QStringLiteral("ReceiptNo"), saved.receiptNo},
                          {QStringLiteral("Dated"), saved.dated},
                          {QStringLiteral("BookingDate"), saved.bookingDate},
                          {QStringLiteral("BookingCode"), saved.bookingCode},
                          {QStringLiteral("DiscountPercent"), saved.discountPercent},
                          {QStringLiteral("DiscountAmount"), saved.discountAmount},
                          {QStringLiteral("paid"), saved.paid},
                          {QStringLiteral("DiscountBy"), saved.discountBy},
                          {QStringLiteral("Extra"), saved.extra},
                          {QStringLiteral("IsCancel"), 0}});
    return std::nullopt;
}

SaveResult Receipts::Save(Database& db, Prompter& prompter, const Session& session,
                          const ReceiptEntry& entry, ReceiptRecord* saved, const QDate& today)
{
    std::optional<FieldProblem> problem;
    // A database failure during validation is shown as a critical problem, and nothing is written.
    try {
        problem = ValidSave(db, session, entry, today);
    } catch (const DbError& e) {
        problem = Problem(QString(), e.description(), MessageIcon::Critical);
    }
    if (problem) {
        ShowProblem(prompter, *problem);
        return {false, problem};
    }
    ReceiptRecord written;
    const SaveResult r = RunSave(
        db, prompter, [&](Transaction& tx) { return Write(tx, session, entry, written); }, {},
        {{QLatin1String(db::UniqueIndex::ReceiptCode),
          Problem(QStringLiteral("ReceiptCode"),
                  QStringLiteral("Receipt No Conflict  Please Fill Again"))}});
    // The caller's record is filled only after a successful save, and only when a pointer was
    // given.
    if (r.saved && saved)
        *saved = written;
    return r;
}

bool Receipts::Cancel(Database& db, Prompter& prompter, const Session& session, qint64 bookingId,
                      const QString& code, const QString& remark)
{
    if (!HasRight(db, session, kRight))
        return false;
    // Both the visit and the receipt code are needed to pick out the row.
    if (bookingId == 0 || code.trimmed().isEmpty()) {
        ShowProblem(prompter, Problem(QString(), QStringLiteral("Please Fill Receipt No")));
        return false;
    }
    if (remark.trimmed().isEmpty()) {
        ShowProblem(prompter, Problem(QString(), QStringLiteral("Please Enter Remarks")));
        return false;
    }
    Message question;
    question.text = QStringLiteral("Are You Soure To Cancel The Receipt");
    question.buttons = MessageButtons::OkCancel;
    question.icon = MessageIcon::Question;
    // Any answer but Ok leaves the receipt as it is.
    if (prompter.show(question) != Answer::Ok)
        return false;
    int changed = 0;
    const SaveResult r = RunSave(db, prompter, [&](Transaction& tx) -> std::optional<FieldProblem> {
        // Zeroes the amounts so no sum of dues counts the receipt, and changes only a live row of
        // this code and visit.
        changed = tx.database().Execute(
            QStringLiteral("UPDATE Receipt SET DiscountAmount = 0, paid = 0, IsCancel = 1, "
                           "Remark = ? WHERE ReceiptCode = ? AND BookingID = ? AND ") +
                kLive,
            {remark.trimmed(), code.trimmed(), bookingId});
        // More than one matching live row is reported as a DbError from inside the save callback;
        // one or none returns no problem.
        if (changed > 1)
            throw DbError(QStringLiteral("More than one live receipt has the number %1; nothing "
                                         "was cancelled")
                              .arg(code.trimmed()));
        return std::nullopt;
    });
    if (!r.saved)
        return false;
    // No row changed means the receipt was already cancelled or the code does not belong to this
    // visit.
    if (changed == 0) {
        ShowProblem(prompter, Problem(QString(), QStringLiteral("Receipt %1 is not live any more: "
                                                                "nothing was changed")
                                                     .arg(code.trimmed())));
        return false;
    }
    return true;
}

} // namespace zemlo::frontdesk
