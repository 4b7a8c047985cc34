/*
 * Generates a demo laboratory's visits day by day and writes them through one BulkInsert buffer
 * per table. Run spreads the requested total over the days with VisitsPerDay. For each day it
 * emits the receipts falling due, books that day's visits, then writes vouchers. A visit goes
 * through NewVisit (centre, patient, age, doctor, sampler, tests, numbers), then its booking,
 * items, the results of finished items and a receipt plan. Every choice draws from the shared
 * Random in a fixed order, so reordering calls changes all later data; buffered rows are committed
 * in batches together with the booking-id counter.
 */
#include "DemoVisits.h"
#include "Constants.h"

#include "DataAccess.h"
#include "DemoPeople.h"
#include "Money.h"
#include "SqlText.h"

#include <QSet>
#include <cmath>

namespace zemlo::db::demo {

namespace {

// Share of visits that reuse a remembered patient; while the pool is empty every visit makes a new
// one.
constexpr double kReturningPatient = 0.22;
constexpr double kWithDoctor = 0.85;
constexpr double kDiagnosed = 0.08;
// Cap on remembered patients; past it the oldest is dropped.
constexpr size_t kPatientPool = 60000;

template <typename T> const T& PickFrom(const std::vector<T>& list, Random& rng)
{
    return list[static_cast<size_t>(rng.Int(0, static_cast<int>(list.size()) - 1))];
}

QString Text(const char* s)
{
    return QString::fromUtf8(s);
}

// The start of the numbering period of `day` for a period letter.
QDate PeriodStart(const QDate& day, QChar type)
{
    // Example: any day of a month gives the 1st of that month for 'M' and 1 January for 'Y'. Any
    // other letter, 'D' included, gives the day itself, so numbering restarts daily. Lower-case
    // letters count the same.
    switch (type.toUpper().toLatin1()) {
    case 'M':
        return QDate(day.year(), day.month(), 1);
    case 'Y':
        return QDate(day.year(), 1, 1);
    default:
        return day;
    }
}

} // namespace

VisitGenerator::VisitGenerator(Database& db, const DemoModel& model, Random& rng,
                               const DemoOptions& options)
    : m_db(db), m_model(model), m_rng(rng), m_options(options),
      m_orderables(model.orderableWeights), m_doctors(model.doctorWeights),
      m_centres(model.centreWeights)
{
    // Splits the column list on commas, so each Row call below must pass its values in exactly
    // this order.
    auto make = [&](const char* table, const char* columns) {
        return std::make_unique<BulkInsert>(db, Text(table), Text(columns).split(QLatin1Char(',')));
    };
    m_booking = make("Booking",
                     "Ccode,BookingID,BookingCode,Dated,Prefix,Patient,Sex,CareOf,AgeDay,AgeMonth,"
                     "AgeYear,DoctorCode,Doctor,DoctorID,Sample,SampleBy,CentreCode,Amount,Remark,"
                     "RegNo,Diagnose,BookingType,CRNo,CollCharges,Add1,Add2,Mob,Email,PatientType,"
                     "DrCut,DrAccView");
    m_items = make("BookingItem", "BookingID,BookingCode,ItemOrder,TestID,TestCode,DelivaryDate,"
                                  "Rate,OutsourceLabID,IsOk,IsPrinted");
    m_patientTest = make("PatientTest", "BookingID,Tests,TestsInitial");
    m_work = make("Work", "BookingID,Booking,TestResult,Printing,Dated");
    m_results = make("TestResult", "BookingID,BookingCode,RegNo,Dated,ItemOrder,TestID,ISN,Item,"
                                   "TestValue,Unit,Normal,Isfill,formula,TestValueDuplicate,"
                                   "RefValue,TestProfileTestID,PrintSeprate,PrintRefValue");
    m_receipts = make("Receipt", "BookingID,ReceiptCode,ReceiptNo,Dated,BookingDate,BookingCode,"
                                 "DiscountPercent,DiscountAmount,paid,DiscountBy,Extra,IsCancel,"
                                 "Remark");
    m_bills = make("Bill", "CCode,BookingID,BookingCode,Dated,Prefix,Patient,Sex,AgeDay,AgeMonth,"
                           "AgeYear,DoctorCode,Doctor,DoctorID,Sample,CentreCode,RegNo,BookingType,"
                           "CRNo,Amount,Discount,Advance,Net,BillNo,locked");
    m_billItems = make("BillItem", "BookingID,BookingCode,ItemOrder,TestID,TestCode,TestName,"
                                   "DelivaryDate,Rate");
    // By is quoted because it is an SQL keyword.
    m_doctorRecords =
        make("DoctorRecord", "DoctorID,BookingID,Amount,Dis,\"By\",Paid,Bal,DrAmt,Tests");
    m_payments = make("DrBillPayRec", "DrBillPayRecID,DrBillPayRecNo,VouType,DoctorID,Doctor,FDate,"
                                      "TDate,PatientType,BookingID,Patient,BDate,Tests,Amt,DisAmt,"
                                      "DisBy,BalAmt,DrAmt,LabAmt,IsChk");
    m_outsource = make("Outsource", "OutsourceLabID,BookingID,RegNo,TCode,Dated,DoctorID,Amount,"
                                    "IsBooked");
    m_outsourceItems = make("OutsourceItem", "OutsourceLabID,BookingID,ItemOrder,TestID,TestCode,"
                                             "DelivaryDate,Rate,IsOk,SampleReceivingDate");
    m_sms = make("SMSReport", "BookingID,DeptID,Sms,Send");
    m_diagnoses = make("PatientDiagnose", "BookingID,DiagnoseCode,DiagnoseName");
    m_vouchers = make("Voucher", "VoucherID,VoucherNo,Dated,TotalAmount,Sno,Particular,Amount");

    const QString regType =
        LookupText(db, QStringLiteral("SELECT MAX(RegType) FROM MasterSetting"));
    // Only the first letter counts, upper-cased for PeriodStart; an empty setting leaves m_regType
    // as initialised.
    if (!regType.trimmed().isEmpty())
        m_regType = regType.trimmed().at(0).toUpper();
    // Continues from the stored BOOKINGID counter, at least 1; CommitBatch writes the advanced
    // value back.
    m_nextBookingId =
        std::max(1, static_cast<int>(NzNumber(LookupText(
                        db, QStringLiteral("SELECT MAX(CounterValue) FROM CounterProfile "
                                           "WHERE UPPER(CounterName) = 'BOOKINGID'")))));
    // One settle flag per doctor, drawn here so these draws come before those of any visit.
    for (size_t i = 0; i < model.doctors.size(); ++i)
        m_doctorSettles.push_back(m_rng.Chance(0.7));
}

VisitGenerator::~VisitGenerator() = default;

std::vector<int> VisitGenerator::VisitsPerDay(const QDate& first) const
{
    // Fewer visits on Sundays, more in the monsoon's fever season, and a
    // laboratory that grows over the years.
    std::vector<double> weights;
    const double days = static_cast<double>(first.daysTo(m_options.until)) + 1;
    for (QDate d = first; d <= m_options.until; d = d.addDays(1)) {
        // Example: a Sunday weighs 0.35, a Saturday 0.9 and other days 1.0, each times 1.2 from
        // July to September.
        double w = d.dayOfWeek() == 7 ? 0.35 : d.dayOfWeek() == 6 ? 0.9 : 1.0;
        if (d.month() >= 7 && d.month() <= 9)
            w *= 1.2;
        // Growth runs from 1.0 on the first day to just under 1.3 on the last, since days counts
        // both ends.
        w *= 1.0 + 0.3 * static_cast<double>(first.daysTo(d)) / days;
        weights.push_back(w);
    }
    double total = 0;
    for (double w : weights)
        total += w;
    std::vector<int> counts;
    double cumulative = 0;
    qint64 given = 0;
    for (double w : weights) {
        cumulative += w;
        // Rounding the running total rather than each day makes the counts add up exactly to the
        // visits asked for: 10 visits over three equal days give 3, 4 and 3. A day may get 0.
        const qint64 upTo = std::llround(cumulative / total * m_options.visits);
        counts.push_back(static_cast<int>(upTo - given));
        given = upTo;
    }
    return counts;
}

DemoSummary VisitGenerator::Run()
{
    // The range ends on until and covers exactly that many years, both ends included.
    const QDate first = m_options.until.addYears(-std::max(1, m_options.years)).addDays(1);
    const std::vector<int> counts = VisitsPerDay(first);
    {
        // Financial years go in their own committed transaction before any visit.
        Transaction tx(m_db);
        WriteFinancialYears();
        tx.Commit();
    }
    auto tx = std::make_unique<Transaction>(m_db);
    QDate day = first;
    // Receipts falling due are emitted before the day's bookings, and vouchers after them.
    for (int count : counts) {
        EmitReceiptsDue(day);
        BookDay(day, count);
        WriteVouchers(day);
        // The check runs only after a whole day, so a batch can hold more visits than
        // visitsPerTransaction.
        if (m_visitsInBatch >= m_options.visitsPerTransaction) {
            CommitBatch(*tx);
            if (m_options.progress)
                m_options.progress(m_summary.visits, m_options.visits);
            m_visitsInBatch = 0;
            tx = std::make_unique<Transaction>(m_db);
        }
        day = day.addDays(1);
    }
    // The last, possibly partial batch is committed even when it holds no visits.
    CommitBatch(*tx);
    if (m_options.progress)
        m_options.progress(m_summary.visits, m_options.visits);
    m_summary.resultLines = m_results->rowsWritten();
    m_summary.receipts = m_receipts->rowsWritten();
    m_summary.bills = m_bills->rowsWritten();
    return m_summary;
}

void VisitGenerator::CommitBatch(Transaction& tx)
{
    // Flushing first puts the buffered rows and the counter update in the same transaction.
    FlushAll();
    // The counter moves with the visits it numbers: a run stopped after this
    // batch leaves the next visit a number of its own.
    m_db.Execute(QStringLiteral("UPDATE CounterProfile SET CounterValue = ? "
                                "WHERE UPPER(CounterName) = 'BOOKINGID'"),
                 {m_nextBookingId});
    tx.Commit();
}

void VisitGenerator::FlushAll()
{
    // All fifteen buffers are flushed; a buffer added in the constructor must be added here too.
    for (auto* b : {&m_booking, &m_items, &m_patientTest, &m_work, &m_results, &m_receipts,
                    &m_bills, &m_billItems, &m_doctorRecords, &m_payments, &m_outsource,
                    &m_outsourceItems, &m_sms, &m_diagnoses, &m_vouchers})
        (*b)->Flush();
}

void VisitGenerator::BookDay(const QDate& day, int count)
{
    for (int i = 0; i < count; ++i) {
        Visit visit = NewVisit(day);
        // A visit with no bookable tests is dropped. It took no booking id or numbers and is not
        // counted, so fewer visits than asked can result.
        if (visit.orderables.empty())
            continue;
        QString diagnose;
        // Drawn before WriteBooking so the booking row can carry the diagnosis name.
        if (m_rng.Chance(kDiagnosed)) {
            const auto& [code, name] = PickFrom(m_model.diagnoses, m_rng);
            diagnose = name;
            m_diagnoses->Row(visit.bookingId, code, name);
        }
        WriteBooking(visit, diagnose);
        std::vector<bool> done;
        // WriteItems fills done with one flag per orderable and WriteResults reads it, so this
        // order must stay.
        WriteItems(visit, done);
        WriteResults(visit, done);
        PlanReceipts(visit);
        ++m_summary.visits;
        ++m_visitsInBatch;
    }
}

Visit VisitGenerator::NewVisit(const QDate& day)
{
    Visit v;
    v.dated = day;
    // The draw order here (centre, patient, doctor, sampler, tests) is part of what a seed
    // reproduces.
    v.centre = &m_model.centres[static_cast<size_t>(m_centres.Draw(m_rng))];
    v.patient = ChoosePatient(day);
    const Patient& p = *v.patient;
    // Age as the desk types it: years for adults, months and days for babies.
    const int days = static_cast<int>(p.born.daysTo(day));
    // Example: a baby 75 days old gets 2 months and 15 days, with ageYear left at 0.
    if (days < 365) {
        v.ageMonth = days / 30;
        v.ageDay = days % 30;
    } else {
        // Whole years, less one while this year's birthday is still ahead. Under 5, months since
        // the birthday month are added: born in month 10 and seen in month 3 gives (3-10+12)%12 =
        // 5.
        v.ageYear = day.year() - p.born.year() -
                    ((day.month() < p.born.month() ||
                      (day.month() == p.born.month() && day.day() < p.born.day()))
                         ? 1
                         : 0);
        if (v.ageYear < 5)
            v.ageMonth = (day.month() - p.born.month() + 12) % 12;
    }
    // Without a doctor the visit still gets the patient type "Referred".
    if (m_rng.Chance(kWithDoctor))
        v.doctor = &m_model.doctors[static_cast<size_t>(m_doctors.Draw(m_rng))];
    // The doctor's own patient type is copied onto the visit.
    v.patientType = v.doctor && !v.doctor->patientType.isEmpty() ? v.doctor->patientType
                                                                 : QStringLiteral("Referred");
    if (v.centre->code == QLatin1String("HC"))
        v.sampleBy = QStringLiteral("Home Collection");
    else if (v.centre->code == QLatin1String("LAB"))
        v.sampleBy = m_rng.Chance(0.85)
                         ? QStringLiteral("LAB")
                         : m_model.sampleTakers.at(
                               m_rng.Int(0, static_cast<int>(m_model.sampleTakers.size()) - 1));
    else
        v.sampleBy = v.centre->name;
    // Any visit sampled by "Home Collection" pays 100, including a LAB visit that drew that taker.
    v.collCharges = v.sampleBy == QLatin1String("Home Collection") ? 100 : 0;

    ChooseTests(v);
    // Returns before numbering, so an empty visit uses up no numbers.
    if (v.orderables.empty())
        return v;

    v.bookingId = m_nextBookingId++;
    // regNo restarts at 1 with each period of the laboratory's RegType, and bookingCode does the
    // same per centre under the centre's own counter type. Example: with 'M', the first visit of a
    // month gets 1.
    if (PeriodStart(day, m_regType) != m_regPeriod) {
        m_regPeriod = PeriodStart(day, m_regType);
        m_regNo = 0;
    }
    v.regNo = ++m_regNo;
    // operator[] creates a centre's counter on first use, and the references update it in place.
    auto& [period, last] = m_centreCounters[v.centre->code];
    if (PeriodStart(day, v.centre->counterType) != period) {
        period = PeriodStart(day, v.centre->counterType);
        last = 0;
    }
    v.bookingCode = ++last;
    return v;
}

const Patient* VisitGenerator::ChoosePatient(const QDate& day)
{
    // Only when the pool is non-empty; the pick is uniform over the remembered patients.
    if (!m_patients.empty() && m_rng.Chance(kReturningPatient))
        return &m_patients[static_cast<size_t>(
            m_rng.Int(0, static_cast<int>(m_patients.size()) - 1))];
    const NameLists& names = Names();
    Patient p;
    const bool male = m_rng.Chance(0.48);
    const double band = m_rng.Uniform();
    int years;
    // Age bands: 3% under one year, 10% aged 1 to 12, 65% aged 13 to 59 and 22% aged 60 to 90.
    if (band < 0.03)
        years = 0;
    else if (band < 0.13)
        years = m_rng.Int(1, 12);
    else if (band < 0.78)
        years = m_rng.Int(13, 59);
    else
        years = m_rng.Int(60, 90);
    // The birth date is years times 365 days back, plus 0 to 364 more. Infants go one extra day
    // back, so they are at least a day old.
    p.born = day.addDays(-(years * 365 + m_rng.Int(0, 364)) - (years == 0 ? 1 : 0));
    const QString last = Text(PickFrom(names.last, m_rng));
    // The father's name is drawn for every patient, used or not, and shares the surname.
    const QString father = Text(PickFrom(names.maleFirst, m_rng)) + QLatin1Char(' ') + last;
    // Boys under 13 are Master, and under 18 they get S/O the father. Girls under 13 are Baby with
    // D/O. Women under 22, and 15% of older ones, are Miss or Ms.; the rest are Mrs., 40% of them
    // with W/O.
    if (male) {
        p.sex = QStringLiteral("M");
        p.prefix = years < 13 ? QStringLiteral("Master") : QStringLiteral("Mr.");
        p.name = Text(PickFrom(names.maleFirst, m_rng)) + QLatin1Char(' ') + last;
        if (years < 18)
            p.careOf = QStringLiteral("S/O ") + father;
    } else {
        p.sex = QStringLiteral("F");
        p.name = Text(PickFrom(names.femaleFirst, m_rng)) + QLatin1Char(' ') + last;
        if (years < 13) {
            p.prefix = QStringLiteral("Baby");
            p.careOf = QStringLiteral("D/O ") + father;
        } else if (years < 22 || m_rng.Chance(0.15)) {
            p.prefix = m_rng.Chance(0.8) ? QStringLiteral("Miss") : QStringLiteral("Ms.");
        } else {
            p.prefix = QStringLiteral("Mrs.");
            if (m_rng.Chance(0.4))
                p.careOf = QStringLiteral("W/O ") + father;
        }
    }
    // Ten digits: 9, then a digit from 4 to 9, then eight more digits.
    if (years >= 13 && m_rng.Chance(0.75))
        p.mobile = QStringLiteral("9%1%2").arg(m_rng.Int(4, 9)).arg(m_rng.Int(10000000, 99999999));
    if (years >= 18 && m_rng.Chance(0.08))
        p.email =
            p.name.toLower().replace(QLatin1Char(' '), QLatin1Char('.')).remove(QLatin1Char('`')) +
            QStringLiteral("@example.com");
    p.add1 =
        QStringLiteral("%1, %2").arg(m_rng.Int(1, 250)).arg(Text(PickFrom(names.areas, m_rng)));
    // The CR number: the year in four digits and a running number.
    p.crNo = day.year() * 100000 + ++m_crSequence[day.year()];
    // Only recent patients come again; the pool stays small. (A deque keeps
    // the address of a patient whom the visit being booked points at.)
    if (m_patients.size() >= kPatientPool)
        m_patients.pop_front();
    m_patients.push_back(std::move(p));
    return &m_patients.back();
}

void VisitGenerator::ChooseTests(Visit& v)
{
    // How many orderables to book: 38% one, 30% two, 18% three, 9% four and 5% five or six.
    const double r = m_rng.Uniform();
    const int wanted = r < 0.38 ? 1 : r < 0.68 ? 2 : r < 0.86 ? 3 : r < 0.95 ? 4 : m_rng.Int(5, 6);
    const int age = v.ageYear;
    std::vector<bool> takenTest(m_model.tests.size(), false);
    QSet<QString> takenCodes; // a line is never booked twice (CBC holds HB and DLC)
    // At most four draws per wanted orderable, so a visit can end with fewer, or none.
    for (int attempt = 0; attempt < wanted * 4 && static_cast<int>(v.orderables.size()) < wanted;
         ++attempt) {
        const int index = m_orderables.Draw(m_rng);
        const Orderable& o = m_model.orderables[static_cast<size_t>(index)];
        // Male-only orderables need a man of 40 or more and female-only ones a woman of 18 to 45.
        // Babies count as age 0, since only ageYear is read.
        if (o.onlySex == 'M' && (v.patient->sex != QLatin1String("M") || age < 40))
            continue;
        if (o.onlySex == 'F' && (v.patient->sex != QLatin1String("F") || age < 18 || age > 45))
            continue;
        // Rejects an orderable that shares a test or a parameter code with one already taken.
        bool overlaps = false;
        for (int t : o.tests) {
            overlaps = overlaps || takenTest[static_cast<size_t>(t)];
            for (const ParamModel& p : m_model.tests[static_cast<size_t>(t)].params)
                overlaps = overlaps || (!p.code.isEmpty() && takenCodes.contains(p.code));
        }
        if (overlaps)
            continue;
        // Priced before anything is marked taken, so an unpriced draw leaves no trace.
        const auto rate = Price(v, o);
        if (!rate)
            continue; // not on the rate list that applies: the desk cannot book it
        for (int t : o.tests) {
            takenTest[static_cast<size_t>(t)] = true;
            for (const ParamModel& p : m_model.tests[static_cast<size_t>(t)].params)
                if (!p.code.isEmpty())
                    takenCodes.insert(p.code);
        }
        v.orderables.push_back(index);
        v.rates.push_back(*rate);
        v.amount += *rate;
        if (v.doctor) {
            // The doctor's cut is the category percentage of the rate, worked out in Money; a rate
            // Money cannot hold counts as zero.
            const auto pct = v.doctor->percentByCategory.find(o.compId);
            if (pct != v.doctor->percentByCategory.end())
                v.drCut += Money::FromDouble(*rate).value_or(Money()).Percent(pct->second).Rupees();
        }
        v.tests += (v.tests.isEmpty() ? QString() : QStringLiteral(",")) + o.code;
        v.testsInitial += (v.testsInitial.isEmpty() ? QString() : QStringLiteral(",")) + o.initial;
    }
}

std::optional<double> VisitGenerator::Price(const Visit& v, const Orderable& o) const
{
    const bool lab = v.centre->code == QLatin1String("LAB");
    // With the doctor rate list on, a doctor with own rates decides alone, even at LAB, and a test
    // missing from that list cannot be booked. Otherwise a non-LAB centre with own rates decides
    // the same way; failing both, the base rate applies.
    if (m_model.applyDoctorRateList) {
        if (v.doctor && v.doctor->ownRates) {
            const auto it = v.doctor->rates.find(o.testId);
            return it == v.doctor->rates.end() ? std::nullopt : std::optional<double>(it->second);
        }
        if (!lab && v.centre->ownRates) {
            const auto it = v.centre->rates.find(o.testId);
            return it == v.centre->rates.end() ? std::nullopt : std::optional<double>(it->second);
        }
        return o.rate;
    }
    // With it off, a non-LAB centre's listed rate wins and any other test takes the base rate; LAB
    // never uses centre rates.
    if (!lab) {
        const auto it = v.centre->rates.find(o.testId);
        if (it != v.centre->rates.end())
            return it->second;
    }
    return o.rate;
}

void VisitGenerator::WriteBooking(const Visit& v, const QString& diagnose)
{
    const Patient& p = *v.patient;
    QStringList samples;
    // Each sample kind is kept once, in first-seen order, and joined with ", ".
    for (int index : v.orderables)
        for (int t : m_model.orderables[static_cast<size_t>(index)].tests) {
            const QString s = Text(m_model.tests[static_cast<size_t>(t)].def->sample);
            if (!samples.contains(s))
                samples << s;
        }
    // Values follow the Booking column list; Add2 carries the city, and a visit without a doctor
    // shows "Self".
    m_booking->Row(kCompanyCode, v.bookingId, v.bookingCode, v.dated, p.prefix, p.name, p.sex,
                   p.careOf.isEmpty() ? QVariant() : QVariant(p.careOf), v.ageDay, v.ageMonth,
                   v.ageYear, v.doctor ? v.doctor->code : QString(),
                   v.doctor ? QString(v.doctor->initial + QLatin1Char(' ') + v.doctor->name)
                            : QStringLiteral("Self"),
                   v.doctor ? v.doctor->id : 0, samples.join(QStringLiteral(", ")), v.sampleBy,
                   v.centre->code, v.amount, QVariant(), v.regNo,
                   diagnose.isEmpty() ? QVariant() : QVariant(diagnose), QString(), p.crNo,
                   v.collCharges, p.add1, QString::fromUtf8(kCity),
                   p.mobile.isEmpty() ? QVariant() : QVariant(p.mobile),
                   p.email.isEmpty() ? QVariant() : QVariant(p.email), v.patientType, v.drCut, 1);
    m_patientTest->Row(v.bookingId, v.tests, v.testsInitial);
}

void VisitGenerator::WriteItems(const Visit& v, std::vector<bool>& done)
{
    const QDate until = m_options.until;
    bool anyDone = false;
    bool allPrinted = true;
    QDate lastDue = v.dated;
    // std::map keeps the labs in id order, so their Outsource rows come out sorted.
    std::map<int, std::pair<QStringList, double>> sent; // outside lab -> codes, amount
    int order = 0;
    for (size_t i = 0; i < v.orderables.size(); ++i) {
        const Orderable& o = m_model.orderables[static_cast<size_t>(v.orderables[i])];
        const QDate due = v.dated.addDays(o.reportDays);
        // Work finishes by the promised day; today's is partly still open.
        const bool isDone = due < until || (due == until && m_rng.Chance(0.6));
        // Example, with until on day U: due U-2 is done and printed; due U-1 is done and printed
        // 70% of the time; due U is done 60% of the time, and 70% of those are printed; a later
        // due is neither.
        const bool printed = isDone && (due < until.addDays(-1) || m_rng.Chance(0.7));
        done.push_back(isDone);
        anyDone = anyDone || isDone;
        allPrinted = allPrinted && printed;
        lastDue = std::max(lastDue, due);
        const int lab = o.outsourceLab;
        m_items->Row(v.bookingId, v.bookingCode, ++order, o.testId, o.code, due, v.rates[i],
                     lab > 0 ? QVariant(lab) : QVariant(), isDone ? 1 : 0, printed ? 1 : 0);
        if (lab > 0) {
            // Outside-lab ids start at 1, hence lab - 1.
            const OutLabModel& outLab = m_model.outLabs[static_cast<size_t>(lab - 1)];
            // A test the lab has no price for costs 0 there.
            const auto rate = outLab.rates.count(o.testId) ? outLab.rates.at(o.testId) : 0.0;
            sent[lab].first << o.code;
            sent[lab].second += rate;
            // Item order counts from 1 within each lab, and done items were received the day after
            // the visit.
            m_outsourceItems->Row(lab, v.bookingId, static_cast<int>(sent[lab].first.size()),
                                  o.testId, o.code, due, rate, isDone ? 1 : 0,
                                  isDone ? QVariant(v.dated.addDays(1)) : QVariant());
        }
    }
    for (const auto& [lab, what] : sent)
        m_outsource->Row(lab, v.bookingId, v.regNo, what.first.join(QLatin1Char(',')), v.dated,
                         v.doctor ? v.doctor->id : 0, what.second, 1);
    const QString user = QStringLiteral("Admin");
    // The result column is set when any item is done. Printing and its date are set only when all
    // items are printed, the date being the latest due day but no later than until.
    m_work->Row(v.bookingId, user, anyDone ? QVariant(user) : QVariant(),
                allPrinted ? QVariant(user) : QVariant(),
                allPrinted ? QVariant(std::min(lastDue, until)) : QVariant());
    // An SMS goes out for 15% of visits that have finished work and a mobile number.
    if (anyDone && v.patient->mobile.size() > 0 && m_rng.Chance(0.15))
        m_sms->Row(v.bookingId, 0,
                   QStringLiteral("Dear %1, your reports of %2 are ready. %3")
                       .arg(v.patient->name, v.dated.toString(QStringLiteral("dd/MM/yyyy")),
                            m_model.firmName),
                   1);
}

} // namespace zemlo::db::demo
