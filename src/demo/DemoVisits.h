#pragma once
// The visit generator of the demo data. It walks the days of the period in
// order and books each day's visits the way the front desk and the
// laboratory would have: numbers per day, centre and year, prices from the
// rate lists, the doctor's cut, results for the tests done, receipts on the
// day and later, bills, the doctors' settled accounts and day vouchers.
//
// Receipts that fall on a later day wait in a queue until that day comes,
// so receipt numbers grow with their dates as they do at the counter.

#include "BulkInsert.h"
#include "DemoData.h"
#include "DemoModel.h"

#include <QHash>
#include <deque>
#include <map>
#include <memory>
#include <tuple>

namespace zemlo::db::demo {

struct Patient
{
    QString prefix;
    QString name;
    QString sex;
    QDate born;
    QString careOf;
    QString mobile;
    QString email;
    QString add1;
    int crNo = 0;
};

struct Visit
{
    int bookingId = 0;
    int bookingCode = 0;
    int regNo = 0;
    QDate dated;
    const Patient* patient = nullptr;
    int ageYear = 0, ageMonth = 0, ageDay = 0;
    const DoctorModel* doctor = nullptr;
    const CentreModel* centre = nullptr;
    QString patientType;
    QString sampleBy;
    std::vector<int> orderables; // indexes into DemoModel::orderables
    std::vector<double> rates;
    double amount = 0;
    double collCharges = 0;
    double drCut = 0;
    QString tests;
    QString testsInitial;
};

struct PlannedReceipt
{
    int bookingId = 0;
    QDate bookingDate;
    int bookingCode = 0;
    double amount = 0; // the visit's amount, for the discount percentage
    double discount = 0;
    double paid = 0;
    double extra = 0;
    QString discountBy;
    bool cancelFirst = false; // a mistaken receipt is cancelled and made again
};

class VisitGenerator final
{
public:
    VisitGenerator(Database& db, const DemoModel& model, Random& rng, const DemoOptions& options);
    ~VisitGenerator();
    DemoSummary Run();

private:
    // DemoVisits.cpp: days, numbers, patients, bookings.
    std::vector<int> VisitsPerDay(const QDate& first) const;
    void BookDay(const QDate& day, int count);
    Visit NewVisit(const QDate& day);
    const Patient* ChoosePatient(const QDate& day);
    void ChooseTests(Visit& visit);
    std::optional<double> Price(const Visit& visit, const Orderable& o) const;
    void WriteBooking(const Visit& visit, const QString& diagnose);
    void WriteItems(const Visit& visit, std::vector<bool>& done);
    void FlushAll();
    // Writes the buffered rows and the BookingID counter, then commits.
    void CommitBatch(Transaction& tx);

    // DemoResults.cpp: the result lines of the tests done.
    void WriteResults(const Visit& visit, const std::vector<bool>& done);

    // DemoMoney.cpp: receipts, bills, doctor accounts, vouchers.
    void PlanReceipts(const Visit& visit);
    void EmitReceiptsDue(const QDate& day);
    void WriteReceipt(const PlannedReceipt& r, const QDate& day, bool cancelled);
    void WriteBill(const Visit& visit, double discount, double advance);
    void SettleDoctor(const Visit& visit, double discount, const QString& discountBy, double paid);
    void WriteVouchers(const QDate& day);
    void WriteFinancialYears();
    QString TagOf(const QDate& day) const;

    Database& m_db;
    const DemoModel& m_model;
    Random& m_rng;
    DemoOptions m_options;
    DemoSummary m_summary;

    WeightedTable m_orderables;
    WeightedTable m_doctors;
    WeightedTable m_centres;

    std::unique_ptr<BulkInsert> m_booking, m_items, m_patientTest, m_work, m_results, m_receipts,
        m_bills, m_billItems, m_doctorRecords, m_payments, m_outsource, m_outsourceItems, m_sms,
        m_diagnoses, m_vouchers;

    QChar m_regType = QLatin1Char('D');
    int m_nextBookingId = 1;
    int m_regNo = 0;
    QDate m_regPeriod;
    std::map<QString, std::pair<QDate, int>> m_centreCounters; // centre -> (period, last)
    QHash<int, int> m_crSequence;                              // year -> last
    std::deque<Patient> m_patients; // recent patients, who may come again
    std::multimap<QDate, PlannedReceipt> m_pendingReceipts;
    std::map<QString, int> m_receiptNo;                         // tag -> last
    std::map<QString, int> m_billNo;                            // tag -> last
    std::map<std::pair<int, int>, int> m_vouchersOfDoctorMonth; // (doctor, yyyymm) -> number
    std::vector<bool> m_doctorSettles;
    std::vector<std::tuple<QDate, QDate, QString>> m_years; // first day, last day, tag
    int m_nextPaymentRow = 1;
    int m_nextPaymentNo = 1;
    int m_nextVoucherId = 1;
    qint64 m_visitsInBatch = 0;
};

} // namespace zemlo::db::demo
