#pragma once
// Doctor payment vouchers (DrBillPayRec): money paid to a referring doctor
// ("Payment", his share on referred patients) or received from him
// ("Receipt", the laboratory's share on patients billed through him).
//
// A visit is paid once: a voucher holds one line per visit, its figures
// from DoctorShares; a visit already in any voucher is never written again
// (so saving a saved list a second time adds nothing). The voucher number
// shown is a proposal: the save draws the number and the row ids inside its
// transaction under Database::NextNumber's lock, so two workstations never
// share one.

#include "DoctorShares.h"
#include "SaveRun.h"

#include <QDate>
#include <optional>
#include <vector>

namespace zemlo {
class Database;
class Prompter;
} // namespace zemlo

namespace zemlo::doctoraccounts {

QStringList VoucherTypes();        // "Receipt", "Payment"
QStringList VoucherPatientTypes(); // "Bill", "Referred", "All"
// "Receipt" goes with "Bill" patients, "Payment" with "Referred" ones.
QString PatientTypeOfVoucher(const QString& vouType);

struct VoucherLine
{
    qint64 bookingId = 0;
    QDate dated;
    QString patient;
    QString tests;
    Money amount;
    QString disBy;
    Money dis;
    Money bal; // amount - dis
    Money drAmt;
    Money labAmt;
    bool ticked = false;
    qint64 voucherNo = 0; // a saved line's voucher; 0 on the unsaved list
};

struct VoucherEntry
{
    QString vouType = QStringLiteral("Receipt");
    qint64 doctorId = 0; // 0: no doctor chosen
    QString doctor;
    QString patientType = QStringLiteral("Bill");
    QDate from; // invalid: blank
    QDate to;
    std::vector<VoucherLine> lines;
};

class DoctorVouchers final
{
public:
    DoctorVouchers() = delete;

    // One more than the highest voucher number: a proposal.
    static qint64 ProposedNumber(const Database& db);

    // The doctor's visits of the period in no voucher yet (DrAccView 1, of
    // the patient type unless "All"), one line per visit, by date.
    static std::vector<VoucherLine> Unsaved(const Database& db, qint64 doctorId,
                                            const QString& patientType, const QDate& from,
                                            const QDate& to);
    // The doctor's voucher lines of visits dated in the period.
    static std::vector<VoucherLine> Saved(const Database& db, qint64 doctorId,
                                          const QString& patientType, const QDate& from,
                                          const QDate& to);

    // The checks of "&Save list", in their order.
    static std::optional<FieldProblem> ValidSave(const Database& db, const VoucherEntry& entry);

    // ValidSave, then one transaction: the voucher number and each row's id
    // drawn under the numbering lock, one row per ticked visit that is the
    // doctor's and in no voucher yet, with the line's figures as they stand
    // (an edited balance or laboratory share kept). Nothing ticked, or
    // nothing new: nothing is written and the message says so, naming the
    // visits left out. Reports "Save Records in Doctor Account " after a
    // save that wrote lines, then names the visits it left out. Answers the
    // voucher number written, 0 when none was.
    static qint64 Save(Database& db, Prompter& prompter, const VoucherEntry& entry,
                       int* written = nullptr);

    // The renderer query of "DoctorVoucher": the lines of one voucher, with
    // its number, type, doctor and doctor code, and per line the amount
    // the voucher moves (the doctor's share on a "Payment", the
    // laboratory's on a "Receipt"); empty for no voucher.
    static QString ReportQuery(qint64 voucherNo);
    // Whether a voucher of that number is stored.
    static bool VoucherExists(const Database& db, qint64 voucherNo);
};

} // namespace zemlo::doctoraccounts
