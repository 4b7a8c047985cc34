/*
 * Splits a visit's money between the doctor and the laboratory. It also rebuilds a settled row's
 * money so that the same split gives back the stored doctor share.
 */
#include "DoctorShares.h"

namespace zemlo::doctoraccounts {

bool DoctorBore(const QString& discountBy)
{
    return discountBy.trimmed().compare(QStringLiteral("Doctor"), Qt::CaseInsensitive) == 0;
}

// Example: amount 1000, cut 200, discount 50. If the doctor bore it, drAmt is 150 and labAmt 800.
// If the laboratory bore it, drAmt is 200 and labAmt 750. Net is 950 either way.
Shares DoctorShares(const VisitMoney& v)
{
    Shares s;
    s.discount = v.discount;
    s.drDiscount = DoctorBore(v.discountBy) ? v.discount : Money();
    s.labDiscount = v.discount - s.drDiscount;
    s.drAmt = v.drCut - s.drDiscount;
    s.labAmt = v.amount - s.drAmt - s.discount;
    s.net = v.amount - s.discount;
    s.paid = v.paid;
    s.balance = s.net - s.paid;
    return s;
}

VisitMoney SettledMoney(Money amount, Money discount, const QString& by, Money paid, Money drAmt)
{
    VisitMoney v;
    v.amount = amount;
    v.discount = discount;
    v.discountBy = by;
    v.paid = paid;
    v.drCut = drAmt + (DoctorBore(by) ? discount : Money());
    return v;
}

} // namespace zemlo::doctoraccounts
