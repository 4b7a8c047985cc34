#pragma once
// The doctor billing report: a doctor's bill over a range, the visits that
// still owe money, and a summary per doctor (and per centre). The figures
// are DoctorShares of each visit, as on the navigator's statements.

#include "DoctorShares.h"

#include <QDate>
#include <vector>

namespace zemlo {
class Database;
}

namespace zemlo::doctoraccounts {

struct BillingChoice
{
    QDate from;
    QDate to;
    QString centre;          // empty: every centre
    qint64 doctorId = 0;     // 0: no doctor chosen
    bool paidOnly = false;   // "Paid": visits (or doctors) with money paid
    bool applyDrDis = false; // APPLY DR DIS ON BILL: show only the doctor's discount
};

struct BillingSummaryLine
{
    qint64 doctorId = 0;
    QString doctor;
    QString centre; // empty unless per centre
    int pCount = 0;
    Money amount;
    Money dis;
    Money net;
    Money paid;
    Money bal;
    Money drAmt;
};

class DoctorBilling final
{
public:
    DoctorBilling() = delete;

    // "DoctorBilling": the doctor's visits of the range by date and
    // registration number; empty without a doctor.
    static QString BillingReportQuery(const BillingChoice& c);
    // The formula value of the compliment figure (0 when not a number).
    static QString ComplimentFormula(const QString& compliment);
    // The doctor's stored compliment figure; empty when none.
    static QString Compliment(const Database& db, qint64 doctorId);

    // "DoctorWiseBalance": the visits of the range that still owe money;
    // empty without a centre or a doctor.
    static QString BalanceReportQuery(const BillingChoice& c);

    // "Show Dr.summary": one line per doctor (and centre when asked), by
    // doctor name, id and centre.
    static std::vector<BillingSummaryLine> Summary(const Database& db, const BillingChoice& c,
                                                   bool perCentre);
    // "DrBillingSummery": the visits the summary is made of.
    static QString SummaryReportQuery(const BillingChoice& c);
};

} // namespace zemlo::doctoraccounts
