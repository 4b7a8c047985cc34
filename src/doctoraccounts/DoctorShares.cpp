#include "DoctorShares.h"

namespace zemlo::doctoraccounts {

bool DoctorBore(const QString& discountBy)
{
    return discountBy.trimmed().compare(QStringLiteral("Doctor"), Qt::CaseInsensitive) == 0;
}

Shares DoctorShares(const VisitMoney& v)
{
    Shares s;
    s.discount = v.discount;
    s.drDiscount = DoctorBore(v.discountBy) ? v.discount : 0;
    s.labDiscount = v.discount - s.drDiscount;
    s.drAmt = v.drCut - s.drDiscount;
    s.labAmt = v.amount - s.drAmt - s.discount;
    s.net = v.amount - s.discount;
    s.paid = v.paid;
    s.balance = s.net - s.paid;
    return s;
}

VisitMoney SettledMoney(double amount, double discount, const QString& by, double paid,
                        double drAmt)
{
    VisitMoney v;
    v.amount = amount;
    v.discount = discount;
    v.discountBy = by;
    v.paid = paid;
    v.drCut = drAmt + (DoctorBore(by) ? discount : 0);
    return v;
}

} // namespace zemlo::doctoraccounts
