#pragma once
// Daily cash vouchers: numbered lines of particulars and amounts, one
// Voucher row per line (the voucher's number, date and total repeated on
// each).
//
// A voucher's VoucherID is drawn inside its save from the counter
// "VoucherID" (kept ahead of every id stored), so two workstations never
// share one and a deleted voucher's id is never handed out again. The
// number shown before the save ("00" + the next id) is a proposal: a
// voucher saved without a typed number gets "00" + its own id. The total
// is always the sum of the lines. An Edit save replaces the voucher's lines
// by its id, in one transaction.
//
//   VoucherEntry v{.dated = today};
//   v.lines = {{"Tea", Money::FromRupees(100), {}}, {"Post", *Money::Parse("50.50"), {}}};
//   if (SaveVoucher(db, CurrentPrompter(), v).saved) print(v.voucherId);

#include "Money.h"
#include "SaveRun.h"

#include <QDate>
#include <optional>
#include <vector>

namespace zemlo::frontdesk {

struct VoucherLine
{
    QString particular;
    Money amount;
    // An amount typed that reads as no amount ("50.505"): the line is refused.
    QString unreadAmount;
    bool IsBlank() const
    {
        return particular.trimmed().isEmpty() && amount.IsZero() && unreadAmount.isEmpty();
    }
};

struct VoucherEntry
{
    qint64 voucherId = 0; // the voucher loaded (Edit); 0 for a new one
    QString voucherNo;    // as typed; empty takes "00" + the id drawn
    QDate dated;          // invalid when the date typed is not a date
    std::vector<VoucherLine> lines;
};

Money VoucherTotal(const std::vector<VoucherLine>& lines);

// "00" followed by the id the next voucher would get: a hint shown in the
// empty number box, never saved as typed. Throws DbError.
QString ProposedVoucherNo(const Database& db);

// The checks, in order: a valid date; every line with a readable amount,
// a particular and no line empty (the spare line at the end aside); a total other than 0
// ("Please Fill Correct Figure").
std::optional<FieldProblem> ValidVoucher(const VoucherEntry& entry);

// Saves in one transaction (see the file's head). Sets voucherId and
// voucherNo to what was stored.
SaveResult SaveVoucher(Database& db, Prompter& prompter, VoucherEntry& entry);

// "Are You sure to Delete" and then the voucher's lines, by its id.
SaveResult DeleteVoucher(Database& db, Prompter& prompter, qint64 voucherId);

// The stored voucher. Throws DbError.
std::optional<VoucherEntry> LoadVoucher(const Database& db, qint64 voucherId);

// The look-up lists: "Particulars" and the vouchers of a date (bound).
QString ParticularsSql();
QString VouchersOfDateSql();
// What the "Voucher" template prints, in the renderer's query form.
QString VoucherPrintQuery(qint64 voucherId);

} // namespace zemlo::frontdesk
