#pragma once
// How a visit's money splits between the referring doctor and the
// laboratory. Every doctor statement, the settled account and the payment
// vouchers take their figures from DoctorShares, so they always agree:
//
//   amount = drAmt + labAmt + discount      (whoever bore the discount)
//   net    = amount - discount
//   balance = net - paid
//
// The doctor's share is the cut less the discount when the doctor bore it;
// the laboratory's share is the rest less the discount when it bore it.
// A discount whose bearer was never said is the laboratory's, as on the
// receipt screen.

#include "Money.h"

#include <QString>

namespace zemlo::doctoraccounts {

// What is known of a visit: its amount, the doctor's cut, the discounts of
// its live receipts, who bore them ("Lab" or "Doctor") and what was paid.
struct VisitMoney
{
    Money amount;
    Money drCut;
    Money discount;
    QString discountBy;
    Money paid;
};

struct Shares
{
    Money drAmt;       // the doctor's share: the cut less a doctor-borne discount
    Money labAmt;      // the laboratory's share: amount - drAmt - discount
    Money discount;    // all discount
    Money drDiscount;  // the discount the doctor bore
    Money labDiscount; // the discount the laboratory bore
    Money net;         // amount - discount
    Money paid;        // what the patient paid
    Money balance;     // what the patient still owes: net - paid
};

// Whether the doctor bore the discount (letter case aside).
bool DoctorBore(const QString& discountBy);

Shares DoctorShares(const VisitMoney& visit);

// The money of a settled visit as its DoctorRecord row (or voucher line)
// keeps it: the doctor's share stored rather than the cut, so the cut is
// that share plus a discount the doctor bore.
VisitMoney SettledMoney(Money amount, Money discount, const QString& by, Money paid, Money drAmt);

} // namespace zemlo::doctoraccounts
