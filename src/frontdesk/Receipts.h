#pragma once
// Receipts: money received for a visit (a payment, a discount or both)
// under a number of its own, and the dues of a visit worked out from its
// live receipts.
//
// Life of a receipt:
//
//   (entry) --Receipts::Save------> live --Receipts::Cancel--> cancelled
//
// A live receipt is never saved again; it is printed or cancelled. A
// cancelled one keeps its number, its date and its first remark, with paid
// and DiscountAmount 0, and stays cancelled. Receipts are removed only with
// their visit.
//
// A visit's dues are never stored: Balance = Amount - the paid and
// DiscountAmount of its live receipts (the views rptPatientLedger and
// QryReceipt read them the same way).
//
// Numbers: ReceiptNo runs within the financial year (max + 1 over the
// receipts dated in it, cancelled ones included), ReceiptCode is the
// year's Tag and the number at least four digits wide (T260042). What the
// screen shows before a save is a proposal: the save draws the number
// again under Database::NextNumber's lock, recomputes the balance from the
// live receipts under the same lock and writes the receipt, all in one
// transaction. So two workstations never print one number twice, and two
// receipts taken at once cannot both take the whole balance.

#include "Database.h"
#include "SaveRun.h"
#include "Session.h"

#include <optional>

namespace zemlo::frontdesk {

// whole(x): the nearest whole number, halves to the even neighbour
// (12.5 gives 12, 13.5 gives 14).
double WholeAmount(double x);

// The discount and payment arithmetic of the receipt screen, without a
// database.
struct ReceiptFigures
{
    double total = 0;          // "Total Amount": what the visit owes before this receipt
    double discountAmount = 0; // the discount of this receipt
    double net = 0;            // "Net Amount": total - discount
    double paid = 0;           // what is kept as paid: never more than net
    double balance = 0;        // net - paid, when nothing is over-paid
    double extra = 0;          // the money received above net; 0 when none
};

// The discount a percentage of `total` gives.
double DiscountOfPercent(double total, double percent);
// The percentage a discount amount is of `total` (0 for a total below 1).
double PercentOfDiscount(double total, double amount);
// The figures of a receipt of `received` with `discount` off `total`.
ReceiptFigures SettleReceipt(double total, double discount, double received);

// "Please fill the correct figure" for a percentage above 100 or an
// amount above the total; nothing otherwise.
std::optional<QString> PercentProblem(double percent);
std::optional<QString> DiscountProblem(double total, double amount);

// The receipt code of a number: the year's tag and the number at least
// four digits wide.
QString ReceiptCodeOf(const QString& tag, qint64 number);

enum class ReceiptMode { None, Add, Edit };

// What the screen holds when it saves.
struct ReceiptEntry
{
    ReceiptMode mode = ReceiptMode::Add;
    qint64 bookingId = 0;
    QString regNo;        // empty: no visit picked
    QVariant bookingDate; // the visit's date as shown
    QDate dated;          // the receipt date
    QString receiptCode;  // proposed (Add) or loaded (Edit)
    qint64 receiptNo = 0; // the number behind the proposal
    double total = 0;     // "Total Amount" on screen
    double discountPercent = 0;
    double discountAmount = 0;
    QString paid; // as typed; empty is refused
    QString discountBy = QStringLiteral("Lab");
};

// A receipt as stored.
struct ReceiptRecord
{
    qint64 bookingId = 0;
    QString receiptCode;
    qint64 receiptNo = 0;
    QDate dated;
    QDate bookingDate;
    qint64 bookingCode = 0;
    double discountPercent = 0;
    double discountAmount = 0;
    double paid = 0;
    QString discountBy;
    double extra = 0;
    bool cancelled = false;
    QString remark;
};

// A stored receipt that stops a new one from being taken.
struct BlockingReceipt
{
    QString code;
    QDate dated;
};

// A visit with its dues (rptPatientLedger).
struct VisitDues
{
    qint64 bookingId = 0;
    QDate dated;
    qint64 bookingCode = 0;
    qint64 regNo = 0;
    QString patient;
    QString doctor;
    double amount = 0;
    double tDiscount = 0;
    double net = 0;
    double tPaid = 0;
    double balance = 0;
    QString discountBy; // who bears the visit's discounts; empty when none said
};

class Receipts final
{
public:
    Receipts() = delete;

    // The number a new receipt would get in the financial year, and its
    // code: a proposal. Throws DbError.
    static qint64 ProposedNumber(const Database& db, const FinancialSession& year);
    // Whether a receipt of the year already has `number` ("Update Receipt
    // No" moves a proposal on while it is).
    static bool NumberUsed(const Database& db, const FinancialSession& year, qint64 number);

    // The visit of a day by registration number, or by Centre No. Nothing
    // when there is none. Throws DbError.
    static std::optional<qint64> FindVisit(const Database& db, const QDate& bookingDate,
                                           qint64 regNo);
    static std::optional<qint64> FindVisitByCentreNo(const Database& db, const QDate& bookingDate,
                                                     qint64 bookingCode);
    static std::optional<VisitDues> Dues(const Database& db, qint64 bookingId);
    // The money the visit's live receipts took above what was due.
    static double EarlierExtra(const Database& db, qint64 bookingId);

    // The year's highest-numbered live receipt when it is dated after
    // `today`: no receipt of the year can be taken then.
    static std::optional<BlockingReceipt>
    ReceiptAhead(const Database& db, const FinancialSession& year, const QDate& today);
    static bool LatestReceiptAhead(const Database& db, const FinancialSession& year,
                                   const QDate& today);
    // "Invalid Date of Receipt Entry " with the receipt that blocks.
    static QString AheadMessage(const BlockingReceipt& receipt);

    // Whether the visit has a live receipt.
    static bool HasLiveReceipt(const Database& db, qint64 bookingId);

    // "Fill Auto Paid Amount ": the setting FILL AUTO PAID, stored at once
    // and set in the session. Throws DbError.
    static void SetFillAutoPaid(Database& db, Session& session, bool on);

    // The stored receipt of a code; a live one before a cancelled one of
    // the same code. Throws DbError.
    static std::optional<ReceiptRecord> Load(const Database& db, const QString& code);

    // The look-up lists, their SQL with "?" for the values given.
    // F1: the visits of a day (not "Bill" patients) with their dues.
    static QString DayVisitsQuery();
    // F4: the visits of a period that still owe money.
    static QString BalancesQuery();
    // "Selec&t Receipt": the live receipts of a period.
    static QString ReceiptsQuery();
    // "&Print": the live receipts of one visit.
    static QString VisitReceiptsQuery();

    // The report queries of a receipt: the renderer's "Receipt" (a bound
    // named value) and the text engine's "RECEIPT" (the screen's value ReceiptCode as its
    // placeholder, a bound text).
    static QString RendererQuery(const QString& code);
    static QString TextQuery();

    // The checks before anything is written, in their order; the first that
    // fails answers the control to focus and the message.
    static std::optional<FieldProblem> ValidSave(const Database& db, const Session& session,
                                                 const ReceiptEntry& entry,
                                                 const QDate& today = QDate::currentDate());

    // ValidSave, then the writing in one transaction: the number drawn
    // under the numbering lock, the balance recomputed from the visit's live
    // receipts, Paid cut to the net amount with the excess in Extra, who
    // bears the discount taken from the visit's earlier discounts, the row
    // written. `saved` receives the receipt as written.
    static SaveResult Save(Database& db, Prompter& prompter, const Session& session,
                           const ReceiptEntry& entry, ReceiptRecord* saved = nullptr,
                           const QDate& today = QDate::currentDate());

    // The writing alone, inside the caller's transaction (Add mode).
    static std::optional<FieldProblem> Write(Transaction& tx, const Session& session,
                                             const ReceiptEntry& entry, ReceiptRecord& saved);

    // "Receipt &Cancel" of the live receipt `code` of the visit `bookingId`
    // (the receipt opened on screen): the "Receipt" right, a remark, the
    // question, then paid and DiscountAmount 0, IsCancel set and the
    // remark, in that one row. Answers whether it was cancelled; says so
    // when nothing changed.
    static bool Cancel(Database& db, Prompter& prompter, const Session& session, qint64 bookingId,
                       const QString& code, const QString& remark);

    // The right every save and cancellation needs.
    static const QString kRight;
};

} // namespace zemlo::frontdesk
