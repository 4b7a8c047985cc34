// The money side of the demo visits: receipts on the day and later (a few
// partial, discounted, over-paid or cancelled and made again), bills,
// the referring doctors' settled accounts with their payment vouchers, and
// the day's expense vouchers. Numbers run per financial year, as the
// screens give them.
#include "Constants.h"
#include "DemoPeople.h"
#include "DemoVisits.h"
#include "NewDatabase.h"

#include <cmath>

namespace zemlo::db::demo {

namespace {

// kNeverPays and kPaysLater split one uniform draw in PlanReceipts (3% never pay, the next 5% pay
// later); the other shares are separate chance draws.
constexpr double kPaysLater = 0.05;
constexpr double kNeverPays = 0.03;
constexpr double kDiscounted = 0.12;
constexpr double kPartly = 0.2;
constexpr double kCancelled = 0.02;
constexpr double kBilled = 0.04;

// Whole amounts, halves to the even neighbour, as the receipt screen rounds.
double Whole(double x)
{
    // std::nearbyint rounds in the current rounding mode, round-half-to-even by default: 12.5
    // gives 12 and 13.5 gives 14.
    return std::nearbyint(x);
}

QString Numbered(int number, int digits)
{
    // Zero-pads to the given width, so (7, 4) gives 0007; a number wider than the width is not
    // cut.
    return QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}

} // namespace

void VisitGenerator::WriteFinancialYears()
{
    // A years value below 1 counts as 1; the period starts the day after the same date that many
    // years before until.
    const QDate first = m_options.until.addYears(-std::max(1, m_options.years)).addDays(1);
    QSqlQuery q =
        m_db.Exec(QStringLiteral("SELECT SDOFY, EDOFY, Tag, SessionID FROM FinancialYear"));
    int lastSession = 0;
    while (q.next()) {
        m_years.emplace_back(AsDate(q.value(0)), AsDate(q.value(1)), q.value(2).toString());
        lastSession = std::max(lastSession, q.value(3).toInt());
    }
    // Releases the read query before the loop's inserts on the same database.
    q.finish();
    // Walks one financial year at a time and inserts each year that no stored row covers, with the
    // next SessionID and IsActive 0.
    for (QDate day = first; day <= m_options.until;) {
        const YearSpan span = FinancialYearOf(day);
        bool known = false;
        for (const auto& [from, to, tag] : m_years)
            known = known || (from <= day && day <= to);
        if (!known) {
            m_db.Execute(
                QStringLiteral("INSERT INTO FinancialYear (SessionID, SDOFY, EDOFY, ODOFY, "
                               "Tag, IsActive) VALUES (?, ?, ?, ?, ?, 0)"),
                {++lastSession, span.first, span.last, span.first, span.tag});
            m_years.emplace_back(span.first, span.last, span.tag);
        }
        day = span.last.addDays(1);
    }
}

// Stored years come first, so the tags already in FinancialYear are used; FinancialYearOf answers
// only for days no row covers.
QString VisitGenerator::TagOf(const QDate& day) const
{
    for (const auto& [from, to, tag] : m_years)
        if (from <= day && day <= to)
            return tag;
    return FinancialYearOf(day).tag;
}

void VisitGenerator::PlanReceipts(const Visit& v)
{
    const QDate until = m_options.until;
    // Patients of "Bill" doctors are billed and pay later, outside the counter.
    if (v.patientType == QLatin1String("Bill")) {
        WriteBill(v, 0, 0);
        SettleDoctor(v, 0, QString(), 0);
        return;
    }
    PlannedReceipt first;
    first.bookingId = v.bookingId;
    first.bookingDate = v.dated;
    first.bookingCode = v.bookingCode;
    first.amount = v.amount;
    first.discountBy = QStringLiteral("Lab");
    // 12% of visits get 5, 10, 15 or 20% off, rounded by Whole; when a doctor referred the visit,
    // 35% of those discounts are the doctor's.
    if (m_rng.Chance(kDiscounted)) {
        static const double percents[] = {5, 10, 15, 20};
        first.discount = Whole(v.amount * percents[m_rng.Int(0, 3)] / 100);
        if (v.doctor && m_rng.Chance(0.35))
            first.discountBy = QStringLiteral("Doctor");
    }
    const double net = v.amount - first.discount;
    const double when = m_rng.Uniform();
    QDate firstDay = v.dated;
    std::optional<PlannedReceipt> second;
    QDate secondDay;
    // One uniform draw picks the case: below 0.03 no receipt and no discount, below 0.08 full
    // payment 1 to 10 days later, then a partial payment for nets of at least 100, else full
    // payment on the day.
    if (when < kNeverPays) {
        first.discount = 0;
        first.paid = 0;
        firstDay = QDate();
    } else if (when < kNeverPays + kPaysLater) {
        firstDay = v.dated.addDays(m_rng.Int(1, 10));
        first.paid = net;
    } else if (m_rng.Chance(kPartly) && net >= 100) {
        // Pays 30 to 70% rounded to tens: net 450 at 0.5 gives 225, which std::round takes to 230;
        // 75% of the time the rest is paid later.
        first.paid = std::round(net * m_rng.Uniform(0.3, 0.7) / 10) * 10;
        if (m_rng.Chance(0.75)) {
            PlannedReceipt rest = first;
            rest.discount = 0;
            rest.discountBy = QStringLiteral("Lab");
            rest.paid = net - first.paid;
            second = rest;
            secondDay = v.dated.addDays(m_rng.Int(1, 10));
        }
    } else {
        first.paid = net;
        if (m_rng.Chance(0.01))
            first.extra = m_rng.Int(1, 5) * 10;
    }
    first.cancelFirst = m_rng.Chance(kCancelled);

    double paidToday = 0;
    // Same-day receipts are written now; later ones wait in m_pendingReceipts, and any that fall
    // after until are dropped.
    if (firstDay == v.dated) {
        WriteReceipt(first, v.dated, first.cancelFirst);
        paidToday = first.paid;
    } else if (firstDay.isValid() && firstDay <= until) {
        m_pendingReceipts.emplace(firstDay, first);
    }
    if (second && secondDay <= until)
        m_pendingReceipts.emplace(secondDay, *second);

    // The discount counts only when its receipt is written within the period.
    const double discount = firstDay.isValid() && firstDay <= until ? first.discount : 0;
    if (m_rng.Chance(kBilled))
        WriteBill(v, discount, paidToday);

    // What the doctor's account sees when his month is settled.
    const QDate settled = QDate(v.dated.year(), v.dated.month(), 1).addMonths(1).addDays(9);
    // Settlement counts payments up to the 10th of the month after the visit, the same day
    // SettleDoctor waits for.
    double paid = 0;
    if (firstDay.isValid() && firstDay <= settled)
        paid += first.paid;
    if (second && secondDay <= settled)
        paid += second->paid;
    SettleDoctor(v, discount, first.discountBy, paid);
}

void VisitGenerator::EmitReceiptsDue(const QDate& day)
{
    // Takes entries from begin() while their day is due, which relies on the container keeping
    // them sorted by day; an overdue receipt is written with the day passed in.
    while (!m_pendingReceipts.empty() && m_pendingReceipts.begin()->first <= day) {
        // Copied before the erase, since erasing invalidates the element.
        const PlannedReceipt r = m_pendingReceipts.begin()->second;
        m_pendingReceipts.erase(m_pendingReceipts.begin());
        WriteReceipt(r, day, r.cancelFirst);
    }
}

void VisitGenerator::WriteReceipt(const PlannedReceipt& r, const QDate& day, bool cancelled)
{
    // A cancelled receipt writes two rows: the mistaken one with discount and paid set to 0, flag
    // 1 and a random reason, then the real receipt under the next number.
    if (cancelled) {
        // The mistaken receipt keeps its number; its amounts go to 0.
        PlannedReceipt mistaken = r;
        mistaken.cancelFirst = false;
        const QString tag = TagOf(day);
        const int no = ++m_receiptNo[tag];
        // The discount percent derives from the amounts: 80 off 800 is stored as 10; a zero amount
        // gives 0 instead of dividing.
        m_receipts->Row(r.bookingId, tag + Numbered(no, 4), no, day, r.bookingDate, r.bookingCode,
                        r.amount > 0 ? Whole(100 * r.discount / r.amount) : 0.0, 0.0, 0.0,
                        r.discountBy, r.extra, 1,
                        QString::fromUtf8(CancelReasons()[static_cast<size_t>(
                            m_rng.Int(0, static_cast<int>(CancelReasons().size()) - 1))]));
        WriteReceipt(mistaken, day, false);
        return;
    }
    const QString tag = TagOf(day);
    // Numbers run from 1 per financial-year tag, and the receipt code is the tag followed by four
    // digits.
    const int no = ++m_receiptNo[tag];
    m_receipts->Row(r.bookingId, tag + Numbered(no, 4), no, day, r.bookingDate, r.bookingCode,
                    r.amount > 0 ? Whole(100 * r.discount / r.amount) : 0.0, r.discount, r.paid,
                    r.discountBy, r.extra, 0, QVariant());
}

void VisitGenerator::WriteBill(const Visit& v, double discount, double advance)
{
    const QString tag = TagOf(v.dated);
    const int no = ++m_billNo[tag];
    const Patient& p = *v.patient;
    // Bill codes put the four digits before the tag; the last value is 1 for bills dated more than
    // 30 days before until.
    m_bills->Row(kCompanyCode, v.bookingId, v.bookingCode, v.dated, p.prefix, p.name, p.sex,
                 v.ageDay, v.ageMonth, v.ageYear, v.doctor ? v.doctor->code : QString(),
                 v.doctor ? QString(v.doctor->initial + QLatin1Char(' ') + v.doctor->name)
                          : QStringLiteral("Self"),
                 v.doctor ? v.doctor->id : 0, QVariant(), v.centre->code, v.regNo, QString(),
                 p.crNo, v.amount, discount, advance, v.amount - (discount + advance),
                 Numbered(no, 4) + tag, v.dated < m_options.until.addDays(-30) ? 1 : 0);
    // Bill items are numbered from 1, and v.rates is read at the same index as v.orderables.
    for (size_t i = 0; i < v.orderables.size(); ++i) {
        const Orderable& o = m_model.orderables[static_cast<size_t>(v.orderables[i])];
        m_billItems->Row(v.bookingId, v.bookingCode, static_cast<int>(i) + 1, o.testId, o.code,
                         o.name, v.dated.addDays(o.reportDays), v.rates[i]);
    }
    ++m_summary.bills;
}

void VisitGenerator::SettleDoctor(const Visit& v, double discount, const QString& discountBy,
                                  double paid)
{
    // Only doctors whose m_doctorSettles flag is set, looked up by id - 1, get settlement rows.
    if (!v.doctor || !m_doctorSettles[static_cast<size_t>(v.doctor->id - 1)])
        return;
    const QDate monthStart(v.dated.year(), v.dated.month(), 1);
    const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
    // A month settles only once until reaches ten days past its end.
    if (monthEnd.addDays(10) > m_options.until)
        return; // this month is not settled yet
    const bool doctorBears = discountBy == QLatin1String("Doctor");
    // A doctor's discount comes out of his cut, a lab's out of the lab's share: amount 1000, cut
    // 200 and 100 off by Doctor give 100 and 800, by Lab 200 and 700.
    const double drAmt = doctorBears ? v.drCut - discount : v.drCut;
    const double labAmt =
        discountBy == QLatin1String("Lab") ? v.amount - v.drCut - discount : v.amount - v.drCut;
    const double balance = v.amount - paid - discount;
    m_doctorRecords->Row(v.doctor->id, v.bookingId, v.amount, discount,
                         discountBy.isEmpty() ? QVariant() : QVariant(discountBy), paid, balance,
                         drAmt, v.tests);
    // One voucher number per doctor and month, keyed by year*100+month: the first visit takes
    // m_nextPaymentNo and later visits reuse it, while every row gets its own row number.
    const int month = v.dated.year() * 100 + v.dated.month();
    auto [it, fresh] = m_vouchersOfDoctorMonth.try_emplace({v.doctor->id, month}, m_nextPaymentNo);
    if (fresh)
        ++m_nextPaymentNo;
    m_payments->Row(m_nextPaymentRow++, it->second, QStringLiteral("Payment"), v.doctor->id,
                    v.doctor->name, monthStart, monthEnd, v.patientType, v.bookingId,
                    v.patient->name, v.dated, v.tests, v.amount, doctorBears ? discount : 0.0,
                    discountBy.isEmpty() ? QVariant() : QVariant(discountBy), balance, drAmt,
                    labAmt, QStringLiteral("Yes"));
}

void VisitGenerator::WriteVouchers(const QDate& day)
{
    // Sundays get no voucher and, because the check short-circuits, draw no random number; other
    // days get one 30% of the time.
    if (day.dayOfWeek() == 7 || !m_rng.Chance(0.3))
        return;
    const int lines = m_rng.Int(1, 3);
    std::vector<std::pair<QString, double>> items;
    double total = 0;
    for (int i = 0; i < lines; ++i) {
        const auto& list = ExpenseParticulars();
        items.emplace_back(
            QString::fromUtf8(
                list[static_cast<size_t>(m_rng.Int(0, static_cast<int>(list.size()) - 1))]),
            m_rng.Int(2, 50) * 10.0);
        total += items.back().second;
    }
    // The voucher's id and total are shared by its one to three lines, numbered from 1; its code
    // is the id after "00".
    const int id = m_nextVoucherId++;
    int sno = 0;
    for (const auto& [particular, amount] : items)
        m_vouchers->Row(id, QStringLiteral("00%1").arg(id), day, total, ++sno, particular, amount);
}

} // namespace zemlo::db::demo
