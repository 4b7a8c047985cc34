/*
 * Handles front-desk patient bills. Bill numbers are zero-padded running numbers followed by the
 * financial year's tag, and the highest number of a year is found by scanning its bills.
 * PatientBill holds one BillEntry that is either new (opened from an unbilled booking) or an edit
 * of a stored bill; its test rows are priced as codes are typed, its amount and net are recomputed
 * by Totals, it is checked by ValidSave and it is written by Write inside RunSave's transaction.
 * m_mode, m_loadedId and m_loadedBillNo name the stored row an edit rewrites, so Clear,
 * OpenUnbilled and OpenBill always set all three together.
 */
#include "Bills.h"

#include "SchemaDef.h"
#include "SqlText.h"
#include "TestPrice.h"
#include "VisitDeletion.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace zemlo::frontdesk {

namespace {

// An amount typed into a money field: 0 for text that is not an amount.
Money Typed(const QString& text)
{
    return Money::Parse(text).value_or(Money());
}

QString MoneyText(Money value)
{
    return value.ToString();
}

QString Upper(const QString& text)
{
    return text.trimmed().toUpper();
}

QVariant TextOrNull(const QString& text)
{
    // Empty text is bound as a null string, so blank fields are stored as NULL rather than as
    // empty text.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QString Field(const QSqlQuery& q, const char* name)
{
    return NullToText(q.value(QString::fromLatin1(name)));
}

qint64 Whole(const QSqlQuery& q, const char* name)
{
    // The value is read as a double and rounded, so 12, 12.0 and "12" all give 12, and a null
    // gives 0.
    return static_cast<qint64>(std::llround(q.value(QString::fromLatin1(name)).toDouble()));
}

FieldProblem Info(const char* field, const QString& text)
{
    return FieldProblem{QString::fromLatin1(field), text, MessageIcon::Information};
}

// Takes the numbering lock of bill numbers for the transaction under way:
// the write lock on SQLite, the advisory lock of Bill.BillNo on PostgreSQL.
// Bill numbers are texts, so the number itself is worked out here, not by
// NextNumber, whose maximum is only wanted for its lock.
void LockBillNumbers(Database& db)
{
    // The condition matches no row, so the query only takes the lock, and its result is dropped.
    db.NextNumber(QStringLiteral("Bill"), QStringLiteral("BillNo"), QStringLiteral("1 = 0"));
}

} // namespace

// For example, " 0042A " with tag "A" is trimmed, loses the tag (matched in any case) and gives
// 42. Only leading digits count, so "12X5" gives 12, and a number that does not start with a digit
// gives 0.
qint64 BillRunningNumber(const QString& billNo, const QString& tag)
{
    QString text = billNo.trimmed();
    if (!tag.isEmpty() && text.endsWith(tag, Qt::CaseInsensitive))
        text.chop(tag.size());
    qint64 value = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

QString FormatBillNo(qint64 running, const QString& tag, int digits)
{
    // For example, running 42, tag "A" and 4 digits give "0042A"; a wider number is not cut, so
    // 12345 gives "12345A".
    return QStringLiteral("%1").arg(running, digits, 10, QLatin1Char('0')) + tag;
}

HighestBill FindHighestBill(const Database& db, const BillYear& year)
{
    // A tagged year's bills are the numbers that end with its Tag, however
    // they are dated: a bill of the previous year made after that year
    // ended (before ODOFY) still carries the previous year's Tag.
    const bool tagged = !year.tag.isEmpty();
    // An untagged year is bounded by its dates; comparing against the day after the end keeps
    // bills made at any time on the last day.
    QSqlQuery q = tagged
                      ? db.Exec(QStringLiteral("SELECT BillNo, Dated FROM Bill WHERE Dated >= ?"),
                                {db.Bindable(year.start)})
                      : db.Exec(QStringLiteral("SELECT BillNo, Dated FROM Bill WHERE Dated >= ? "
                                               "AND Dated < ?"),
                                {db.Bindable(year.start), db.Bindable(year.end.addDays(1))});
    HighestBill highest;
    while (q.next()) {
        const QString no = NullToText(q.value(0)).trimmed();
        if (tagged && !no.endsWith(year.tag, Qt::CaseInsensitive))
            continue;
        const qint64 n = BillRunningNumber(no, year.tag);
        // Because of >=, a tie goes to the later row read. The date kept is the date of the
        // highest-numbered bill, which BillNumberProblem compares with a new bill's date.
        if (n >= highest.running) {
            highest.running = n;
            highest.dated = AsDate(q.value(1));
        }
    }
    return highest;
}

qint64 HighestBillNumber(const Database& db, const BillYear& year)
{
    return FindHighestBill(db, year).running;
}

// For example, an amount of 1000 with discount 100 and advance 200 gives 700, while discount 900
// and advance 200 give nullopt because 1100 exceeds 1000; an exact match gives 0.
std::optional<Money> NetAmount(Money amount, Money discount, Money advance)
{
    if (amount < discount + advance)
        return std::nullopt;
    return amount - (discount + advance);
}

PatientBill::PatientBill(Database& db, const Session& session)
    : m_db(db), m_session(session), m_today([] { return QDate::currentDate(); })
{
}

BillYear PatientBill::CurrentYear() const
{
    const FinancialSession& f = m_session.financialSession;
    // The current year's bounds and Tag come from the session, and its numbers use 4 digits.
    return BillYear{f.SDOFY, f.EDOFY, f.Tag, 4};
}

std::optional<BillYear> PatientBill::PreviousYear() const
{
    const BillYear current = CurrentYear();
    // The previous year's dates are one year earlier and its numbers use 3 digits. Its tag comes
    // from the FinancialYear row starting on that date; without such a row the tag stays empty,
    // and FindHighestBill then bounds that year by its dates.
    BillYear year{current.start.addYears(-1), current.end.addYears(-1), QString(), 3};
    QSqlQuery q = m_db.Exec(QStringLiteral("SELECT Tag FROM FinancialYear WHERE SDOFY = ?"),
                            {m_db.Bindable(year.start)});
    if (q.next())
        year.tag = NullToText(q.value(0)).trimmed();
    return year;
}

BillYear PatientBill::YearOf(const QDate& day) const
{
    const FinancialSession& f = m_session.financialSession;
    // Only a valid day before ODOFY belongs to the previous year; an invalid day or an unset ODOFY
    // gives the current year.
    if (day.isValid() && f.ODOFY.isValid() && day < f.ODOFY)
        return *PreviousYear();
    return CurrentYear();
}

QString PatientBill::ProposeBillNo() const
{
    const BillYear year = CurrentYear();
    // For example, a highest running number of 41 with tag "A" proposes "0042A". Write replaces
    // the number if another bill takes it before the save.
    return FormatBillNo(HighestBillNumber(m_db, year) + 1, year.tag, year.digits);
}

void PatientBill::Clear()
{
    m_mode = BillMode::Add;
    m_entry = BillEntry{};
    // A cleared bill is dated today through m_today.
    m_entry.dated = Today();
    m_loadedId = 0;
    m_loadedBillNo.clear();
}

void PatientBill::Refresh()
{
    Clear();
    try {
        // On a DbError the entry stays cleared with no number proposed.
        m_entry.billNo = ProposeBillNo();
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

bool PatientBill::LastYearBill()
{
    const std::optional<BillYear> year = PreviousYear();
    // The bill must be dated on or before the previous year's end; an invalid date is refused too.
    if (!m_entry.dated.isValid() || m_entry.dated > year->end) {
        ShowMessage(QStringLiteral("Please Change Data in Last Financal Year"),
                    MessageIcon::Information);
        return false;
    }
    // The full running number moves on: a year past 999 bills goes to
    // four digits rather than back to a number already used.
    m_entry.billNo = FormatBillNo(HighestBillNumber(m_db, *year) + 1, year->tag, year->digits);
    return true;
}

BillList PatientBill::UnbilledList() const
{
    // These are the bookings of the bill's day that have no Bill row yet. Comparing Dated with the
    // day and the next day keeps bookings made at any time that day.
    return {QStringLiteral("SELECT BookingID, Dated, CentreCode, BookingCode, Patient, Doctor "
                           "FROM Booking WHERE Dated >= ? AND Dated < ? AND NOT EXISTS "
                           "(SELECT 1 FROM Bill WHERE Bill.BookingID = Booking.BookingID) "
                           "ORDER BY RegNo, BookingCode"),
            {m_db.Bindable(m_entry.dated), m_db.Bindable(m_entry.dated.addDays(1))},
            QStringLiteral("Today Bookings ")};
}

BillList PatientBill::BilledList() const
{
    // These are the bills of the bill's day, with the same day bounds.
    return {QStringLiteral("SELECT BookingID, Dated, CentreCode, BookingCode, BillNo, Patient, "
                           "Doctor FROM Bill WHERE Dated >= ? AND Dated < ? "
                           "ORDER BY RegNo, BookingCode"),
            {m_db.Bindable(m_entry.dated), m_db.Bindable(m_entry.dated.addDays(1))},
            QStringLiteral("Today Bookings ")};
}

void PatientBill::LoadVisitTests(qint64 bookingId)
{
    m_entry.rows.clear();
    // The rows are replaced by the booking's items in ItemOrder. The inner join drops items whose
    // TestID has no Test row, and a null delivery date gives an empty reportDays.
    QSqlQuery q = m_db.Exec(
        QStringLiteral("SELECT BookingItem.TestID, BookingItem.TestCode, Test.TestName, "
                       "BookingItem.DelivaryDate, BookingItem.Rate FROM BookingItem INNER JOIN "
                       "Test ON BookingItem.TestID = Test.TestID WHERE BookingItem.BookingID = ? "
                       "ORDER BY BookingItem.ItemOrder"),
        {bookingId});
    while (q.next()) {
        BookingRow r;
        r.testId = q.value(0).toLongLong();
        r.testCode = NullToText(q.value(1));
        r.testName = NullToText(q.value(2));
        const QDate d = AsDate(q.value(3));
        r.reportDays = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        r.rate = MoneyText(Money::FromVariant(q.value(4)));
        m_entry.rows.push_back(r);
    }
}

namespace {

// The fields Booking and Bill share, copied from a row of either.
void CopyVisitFields(const QSqlQuery& q, BillEntry& e)
{
    e.bookingId = Whole(q, "BookingID");
    e.centreCode = Field(q, "CentreCode");
    e.bookingCode = Whole(q, "BookingCode");
    e.regNo = Whole(q, "RegNo");
    e.crNo = Whole(q, "CRNo");
    e.prefix = Field(q, "Prefix");
    e.patient = Field(q, "Patient");
    e.sex = Field(q, "Sex");
    e.ageYear = static_cast<int>(Whole(q, "AgeYear"));
    e.ageMonth = static_cast<int>(Whole(q, "AgeMonth"));
    e.ageDay = static_cast<int>(Whole(q, "AgeDay"));
    e.doctorCode = Field(q, "DoctorCode");
    e.doctor = Field(q, "Doctor");
    e.doctorId = Whole(q, "DoctorID");
    e.sample = Field(q, "Sample");
    e.bookingType = Field(q, "BookingType");
    e.amount = Field(q, "Amount");
}

} // namespace

bool PatientBill::OpenUnbilled(qint64 bookingId)
{
    QSqlQuery q =
        m_db.Exec(QStringLiteral("SELECT * FROM Booking WHERE BookingID = ?"), {bookingId});
    if (!q.next())
        return false;
    // The proposed bill number is kept while the entry is rebuilt from the booking.
    const QString proposed = m_entry.billNo;
    m_entry = BillEntry{};
    CopyVisitFields(q, m_entry);
    // The query is finished before LoadVisitTests runs further queries.
    q.finish();
    m_entry.billNo = proposed;
    // A new bill is dated today, not on the booking's date.
    m_entry.dated = Today();
    m_mode = BillMode::Add;
    m_loadedId = 0;
    m_loadedBillNo.clear();
    LoadVisitTests(bookingId);
    // Totals recomputes the amount, the net and the delivery dates from the tests just loaded.
    Totals();
    return true;
}

bool PatientBill::OpenBill(qint64 bookingId, const QString& billNo)
{
    QString sql = QStringLiteral("SELECT * FROM Bill WHERE BookingID = ?");
    QVariantList params{bookingId};
    // Without a bill number, the first of the booking's bills in BillNo order is opened.
    if (!billNo.isEmpty()) {
        sql += QStringLiteral(" AND BillNo = ?");
        params << billNo;
    }
    QSqlQuery q = m_db.Exec(sql + QStringLiteral(" ORDER BY BillNo"), params);
    if (!q.next())
        return false;
    m_entry = BillEntry{};
    CopyVisitFields(q, m_entry);
    m_entry.dated = AsDate(q.value(QStringLiteral("Dated")));
    m_entry.billNo = Field(q, "BillNo");
    m_entry.discount = Field(q, "Discount");
    m_entry.advance = Field(q, "Advance");
    m_entry.net = Field(q, "Net");
    q.finish();
    m_mode = BillMode::Edit;
    // Write's UPDATE and numberTaken use these as the key of the stored row, so the bill number in
    // the entry may change during the edit.
    m_loadedId = m_entry.bookingId;
    m_loadedBillNo = m_entry.billNo;
    // The tests as they are booked now, not the stored bill lines.
    LoadVisitTests(m_loadedId);
    Totals();
    return true;
}

bool PatientBill::OpenByBillNo(const QString& billNo)
{
    QSqlQuery q = m_db.Exec(QStringLiteral("SELECT BookingID FROM Bill WHERE BillNo = ?"),
                            {billNo.trimmed()});
    if (!q.next())
        return false;
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    return OpenBill(id, billNo.trimmed());
}

bool PatientBill::OpenByBookingCode(qint64 bookingCode)
{
    // The booking code is looked up among bills of the entry's date and centre; the centre is
    // compared in upper case on both sides.
    QSqlQuery q =
        m_db.Exec(QStringLiteral("SELECT BookingID, BillNo FROM Bill WHERE Dated >= ? AND "
                                 "Dated < ? AND BookingCode = ? AND "
                                 "UPPER(CentreCode) = ?"),
                  {m_db.Bindable(m_entry.dated), m_db.Bindable(m_entry.dated.addDays(1)),
                   bookingCode, Upper(m_entry.centreCode)});
    if (!q.next())
        return false;
    const qint64 id = q.value(0).toLongLong();
    const QString no = NullToText(q.value(1));
    q.finish();
    return OpenBill(id, no);
}

PatientBill::CodeResult PatientBill::EnterTestCode(size_t row, const QString& typed)
{
    // For example, " cbc' " becomes "CBC": Upper trims the text and changes its case, and then the
    // quotes are removed.
    const QString code = Upper(typed).remove(QLatin1Char('\''));
    if (code.isEmpty())
        return CodeResult::Empty;
    const QString current =
        row < m_entry.rows.size() ? Upper(m_entry.rows[row].testCode) : QString();
    // Retyping a row's own code is not a duplicate; the same code on any other row is.
    if (code != current) {
        for (const BookingRow& r : m_entry.rows) {
            if (Upper(r.testCode) == code) {
                ShowMessage(QStringLiteral("Test all ready booked"), MessageIcon::Information);
                return CodeResult::AlreadyBooked;
            }
        }
    }
    // An entry with no centre is priced as "LAB".
    const QString centre =
        m_entry.centreCode.trimmed().isEmpty() ? QStringLiteral("LAB") : m_entry.centreCode;
    const std::optional<TestPrice> price = LookupTestRate(m_db, false, code, centre, {}, {});
    if (!price) {
        ShowMessage(QStringLiteral("Testcode not found  "), MessageIcon::None,
                    QStringLiteral("Error"));
        return CodeResult::NotFound;
    }
    // An index past the end appends one row: with 3 rows, row 10 becomes row 3.
    if (row >= m_entry.rows.size()) {
        m_entry.rows.emplace_back();
        row = m_entry.rows.size() - 1;
    }
    BookingRow& r = m_entry.rows[row];
    r.testId = price->testId;
    r.testCode = code;
    r.testName = price->testName;
    r.reportDays = QString::number(price->reportDays);
    // A rate that Money cannot take shows as 0.
    r.rate = MoneyText(Money::FromDouble(price->rate).value_or(Money()));
    return CodeResult::Priced;
}

bool PatientBill::EnterDoctorCode(const QString& typed)
{
    const QString code = Upper(typed);
    // The typed code is kept even when no doctor matches; then the id and the name are cleared.
    m_entry.doctorCode = code;
    QSqlQuery q = m_db.Exec(
        QStringLiteral(
            "SELECT DoctorID, DoctorCode, Doctor FROM Doctor WHERE UPPER(DoctorCode) = ?"),
        {code});
    if (!q.next()) {
        m_entry.doctorId = 0;
        m_entry.doctor.clear();
        return false;
    }
    m_entry.doctorId = q.value(0).toLongLong();
    m_entry.doctorCode = NullToText(q.value(1));
    m_entry.doctor = NullToText(q.value(2));
    return true;
}

QString PatientBill::SexOfPrefix(const QString& prefix) const
{
    QSqlQuery q = m_db.Exec(QStringLiteral("SELECT Sex FROM Prefix WHERE UPPER(Prefix) = ?"),
                            {Upper(prefix)});
    return q.next() ? NullToText(q.value(0)) : QString();
}

bool PatientBill::CentreExists(const QString& code) const
{
    return m_db
        .Exec(QStringLiteral("SELECT 1 FROM Centre WHERE UPPER(CentreCode) = ?"), {Upper(code)})
        .next();
}

GridTotal PatientBill::Totals()
{
    // Report days count from the day the bill is made.
    GridTotal t = ValidateGrid(m_entry.rows, Today());
    for (BookingRow& r : m_entry.rows) {
        // A reportDays that DeliveryDate can read is replaced by a date counted from today, and
        // one it cannot read is left as it was.
        if (const std::optional<QDate> d = DeliveryDate(r.reportDays, Today()))
            r.reportDays = d->toString(QStringLiteral("dd/MM/yyyy"));
    }
    t.text = MoneyText(t.total);
    m_entry.amount = t.text;
    // When the discount and the advance exceed the total, the net keeps its old text; WorkOutNet
    // and ValidSave report that case.
    if (const std::optional<Money> net =
            NetAmount(t.total, Typed(m_entry.discount), Typed(m_entry.advance)))
        m_entry.net = MoneyText(*net);
    return t;
}

bool PatientBill::WorkOutNet()
{
    // Unlike Totals, this works from the stored amount text, not from the rows.
    const std::optional<Money> net =
        NetAmount(Typed(m_entry.amount), Typed(m_entry.discount), Typed(m_entry.advance));
    if (!net) {
        ShowMessage(kNetMessage, MessageIcon::Information);
        return false;
    }
    m_entry.net = MoneyText(*net);
    return true;
}

std::optional<QString> PatientBill::ExistingBillOfVisit(const QString& exceptNo) const
{
    QSqlQuery q = m_db.Exec(QStringLiteral("SELECT BillNo FROM Bill WHERE BookingID = ? AND "
                                           "UPPER(CentreCode) = ? ORDER BY BillNo"),
                            {m_entry.bookingId, Upper(m_entry.centreCode)});
    while (q.next()) {
        const QString no = NullToText(q.value(0));
        // With an empty exceptNo, any bill of the visit at this centre counts; otherwise the
        // loaded bill's own number is skipped.
        if (exceptNo.isEmpty() || no != exceptNo)
            return no;
    }
    return std::nullopt;
}

std::optional<FieldProblem> PatientBill::BillNumberProblem() const
{
    const BillEntry& e = m_entry;
    const int tagLength = static_cast<int>(m_session.financialSession.Tag.size());
    // The tag is taken from the end of the bill number, as long as the session's tag; for example,
    // with session tag "A", "0042A" gives "A".
    const QString tag = e.billNo.trimmed().right(tagLength);
    QSqlQuery q = m_db.Exec(QStringLiteral("SELECT SDOFY FROM FinancialYear WHERE Tag = ?"), {tag});
    // An empty tag, or one that names no FinancialYear row, is refused.
    if (tag.isEmpty() || !q.next())
        return Info("BillNo",
                    QStringLiteral("Financal Year Tag Not Found\nPlease Check it...??? "));
    const QDate start = AsDate(q.value(0));
    q.finish();
    // A bill dated before the start of its tag's year is refused.
    if (e.dated.isValid() && start.isValid() && e.dated < start)
        return Info(
            "Dated",
            QStringLiteral("Bill not entre in current Financal Year \nPlease Check it...??? "));
    if (m_mode == BillMode::Add && e.dated.isValid()) {
        // The year's latest-numbered bill may not be dated after this one.
        const QDate highestDate = FindHighestBill(m_db, YearOf(e.dated)).dated;
        if (highestDate.isValid() && highestDate > e.dated)
            return Info("Dated", QStringLiteral("Current Bill Date is back from Max Bill Date ") +
                                     highestDate.toString(QStringLiteral("dd/MM/yyyy")) +
                                     QStringLiteral(" \n Please Check it.."));
    }
    return std::nullopt;
}

std::optional<FieldProblem> PatientBill::ValidSave() const
{
    const BillEntry& e = m_entry;
    auto inList = [&](const QString& sql, const QString& value) {
        return m_db.Exec(sql, {Upper(value)}).next();
    };
    return FirstProblem({
        {"ModeChosen",
         [&]() -> std::optional<FieldProblem> {
             // BillMode::None means no add or edit has been chosen.
             if (m_mode == BillMode::None)
                 return FieldProblem{
                     QString(), QStringLiteral("Please select entry option new/modify/delete "),
                     MessageIcon::None};
             return std::nullopt;
         }},
        {"AdminEdits",
         [&]() -> std::optional<FieldProblem> {
             // Any edit needs an admin session here; Write checks the printed lock separately.
             if (m_mode == BillMode::Edit && !m_session.IsAdmin())
                 return Info("", QStringLiteral("You Can't Modify"));
             return std::nullopt;
         }},
        {"BillNumber", [&] { return BillNumberProblem(); }},
        {"DateValid",
         [&]() -> std::optional<FieldProblem> {
             if (!e.dated.isValid())
                 return FieldProblem{QStringLiteral("Dated"),
                                     QStringLiteral("Check your date !!  Your input is  "),
                                     MessageIcon::None};
             return std::nullopt;
         }},
        {"PrefixListed",
         [&]() -> std::optional<FieldProblem> {
             // Prefix and centre are checked against their lists only when filled; CentreFilled
             // below requires a centre in any case.
             if (!e.prefix.trimmed().isEmpty() &&
                 !inList(QStringLiteral("SELECT 1 FROM Prefix WHERE UPPER(Prefix) = ?"), e.prefix))
                 return Info("Prefix", QStringLiteral("Patient Prefix Not In The List."));
             return std::nullopt;
         }},
        {"CentreListed",
         [&]() -> std::optional<FieldProblem> {
             if (!e.centreCode.trimmed().isEmpty() &&
                 !inList(QStringLiteral("SELECT 1 FROM Centre WHERE UPPER(CentreCode) = ?"),
                         e.centreCode))
                 return Info("CentreCode", QStringLiteral("Center Not In The List."));
             return std::nullopt;
         }},
        {"BookingCodeFilled",
         [&]() -> std::optional<FieldProblem> {
             if (e.bookingCode == 0)
                 return Info("BookingCode", QStringLiteral("fill booking Code/SNo. "));
             return std::nullopt;
         }},
        {"RegNoFilled",
         [&]() -> std::optional<FieldProblem> {
             if (e.regNo == 0)
                 return Info("RegNo", QStringLiteral("fill RegNo"));
             return std::nullopt;
         }},
        {"BillNoFilled",
         [&]() -> std::optional<FieldProblem> {
             if (e.billNo.trimmed().isEmpty())
                 return Info("BillNo", QStringLiteral("Bill No is Blank"));
             return std::nullopt;
         }},
        {"CentreFilled",
         [&]() -> std::optional<FieldProblem> {
             if (e.centreCode.trimmed().isEmpty())
                 return Info("CentreCode", QStringLiteral("fill CentreCode "));
             return std::nullopt;
         }},
        {"NetAddsUp",
         [&]() -> std::optional<FieldProblem> {
             // The net is checked against the rows' total, not against the amount text.
             if (NetAmount(TotalOf(e.rows).total, Typed(e.discount), Typed(e.advance)))
                 return std::nullopt;
             return Info("Discount", kNetMessage);
         }},
        {"OneBillPerCentre",
         [&]() -> std::optional<FieldProblem> {
             // Only a new bill can clash with an existing bill of the visit; edits are checked in
             // Write.
             if (m_mode != BillMode::Add)
                 return std::nullopt;
             if (const std::optional<QString> no = ExistingBillOfVisit(QString()))
                 return Info("CentreCode",
                             QStringLiteral("This visit already has a bill for this centre: Bill "
                                            "No. ") +
                                 *no);
             return std::nullopt;
         }},
    });
}

SaveResult PatientBill::Save(const std::vector<FollowUp>& followUps)
{
    bool hasTest = false;
    // Rows with a blank code are skipped when writing, so at least one row must have a code.
    for (const BookingRow& r : m_entry.rows)
        hasTest = hasTest || !r.testCode.trimmed().isEmpty();
    if (!hasTest) {
        const FieldProblem p =
            Info("Grd_Bill",
                 QStringLiteral("you must fill atleast one test entry Or leave one extra Row "));
        ShowProblem(CurrentPrompter(), p);
        return {false, p};
    }
    try {
        // ValidSave runs queries; a DbError is shown and returned as a Critical problem.
        if (std::optional<FieldProblem> p = ValidSave()) {
            ShowProblem(CurrentPrompter(), *p);
            ShowMessage(kCheckEntriesMessage);
            return {false, p};
        }
    } catch (const DbError& e) {
        ShowError(e.description());
        return {false, FieldProblem{QString(), e.description(), MessageIcon::Critical}};
    }
    // Totals refreshes the amount, the net and the delivery dates before the write.
    Totals();
    if (m_entry.bookingId == 0) {
        const FieldProblem p = Info("BookingCode", QStringLiteral("Check the Booking Entry"));
        ShowProblem(CurrentPrompter(), p);
        return {false, p};
    }
    // RunSave runs Write in a transaction, and the pair given maps a hit on the BillNo unique
    // index to the message shown.
    const SaveResult r =
        RunSave(m_db, CurrentPrompter(), [&](Transaction& tx) { return Write(tx); }, followUps,
                {{QLatin1String(db::UniqueIndex::BillNo),
                  Info("BillNo", QStringLiteral("Bill No. ") + m_entry.billNo.trimmed() +
                                     QStringLiteral(" belongs to another bill"))}});
    if (r.saved)
        Clear();
    return r;
}

std::optional<FieldProblem> PatientBill::Write(Transaction& tx)
{
    Database& db = tx.database();
    BillEntry& e = m_entry;
    // The lock comes first so that the number checks below see every bill committed before it.
    LockBillNumbers(db);
    // The visit is held as a receipt holds it: a deletion at another
    // workstation either waits and then sees this bill, or went first.
    if (m_mode == BillMode::Add &&
        !db.LockRow(QStringLiteral("Booking"), QStringLiteral("BookingID"), e.bookingId))
        return Info("CentreCode", kVisitGoneMessage);
    QString billNo = e.billNo.trimmed();
    const QString centre = e.centreCode.trimmed();
    // The loaded bill's own row is excluded, so an edit that keeps its number is no clash; for a
    // new bill m_loadedId is 0 and m_loadedBillNo is empty.
    auto numberTaken = [&](const QString& no) {
        return db
            .Exec(QStringLiteral("SELECT 1 FROM Bill WHERE BillNo = ? AND NOT (BookingID = ? AND "
                                 "BillNo = ?)"),
                  {no, m_loadedId, m_loadedBillNo})
            .next();
    };
    // ValidSave ran outside the transaction, so the one-bill-per-visit check is repeated under the
    // locks.
    if (m_mode == BillMode::Add) {
        if (const std::optional<QString> no = ExistingBillOfVisit(QString()))
            return Info("CentreCode",
                        QStringLiteral("This visit already has a bill for this centre: Bill No. ") +
                            *no);
        if (numberTaken(billNo)) {
            // Taken since it was proposed: the next free number of its year.
            const BillYear year = YearOf(e.dated);
            // The new number comes from the year the bill's date falls in, which may be the
            // previous year.
            billNo = FormatBillNo(HighestBillNumber(db, year) + 1, year.tag, year.digits);
        }
    } else {
        QSqlQuery stored =
            db.Exec(QStringLiteral("SELECT locked FROM Bill WHERE BookingID = ? AND BillNo = ?"),
                    {m_loadedId, m_loadedBillNo});
        // The stored row may have been deleted or renumbered since it was opened.
        if (!stored.next())
            return Info("BillNo", QStringLiteral("This bill is no longer stored: Bill No. ") +
                                      m_loadedBillNo);
        const bool locked = stored.value(0).toInt() != 0;
        stored.finish();
        if (locked && !m_session.IsAdmin())
            return Info("BillNo", QStringLiteral("You Can't Modify"));
        // In an edit a taken number is refused, not replaced.
        if (numberTaken(billNo))
            return Info("BillNo", QStringLiteral("Bill No. ") + billNo +
                                      QStringLiteral(" belongs to another bill"));
        if (const std::optional<QString> no = ExistingBillOfVisit(m_loadedBillNo))
            return Info("CentreCode",
                        QStringLiteral("This visit already has a bill for this centre: Bill No. ") +
                            *no);
    }
    // The figures stored are worked out here, from the tests billed: the
    // net is always the amount less the discount and the advance.
    const Money amount = TotalOf(e.rows).total;
    const Money discount = Typed(e.discount), advance = Typed(e.advance);
    const std::optional<Money> net = NetAmount(amount, discount, advance);
    if (!net)
        return Info("Discount", kNetMessage);
    // The order matches the columns of both statements after BookingID. A CRNo of 0 is stored as
    // NULL, and the figures stored are the ones just worked out, not the entry's texts.
    const QVariantList values{TextOrNull(m_session.CompanyCode),
                              e.bookingCode,
                              db.Bindable(e.dated),
                              TextOrNull(e.prefix),
                              TextOrNull(e.patient.trimmed()),
                              TextOrNull(e.sex),
                              e.ageDay,
                              e.ageMonth,
                              e.ageYear,
                              TextOrNull(e.doctorCode),
                              TextOrNull(e.doctor),
                              e.doctorId,
                              TextOrNull(e.sample),
                              TextOrNull(centre),
                              e.regNo,
                              TextOrNull(e.bookingType),
                              e.crNo == 0 ? QVariant(QMetaType(QMetaType::LongLong)) : e.crNo,
                              amount.ToVariant(),
                              discount.ToVariant(),
                              advance.ToVariant(),
                              (*net).ToVariant(),
                              billNo};
    if (m_mode == BillMode::Add) {
        QVariantList params{e.bookingId};
        params += values;
        db.Execute(
            QStringLiteral("INSERT INTO Bill (BookingID, CCode, BookingCode, Dated, Prefix, "
                           "Patient, Sex, AgeDay, AgeMonth, AgeYear, DoctorCode, Doctor, "
                           "DoctorID, Sample, CentreCode, RegNo, BookingType, CRNo, Amount, "
                           "Discount, Advance, Net, BillNo, locked) VALUES (?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            params);
    } else {
        QVariantList params = values;
        params << m_loadedId << m_loadedBillNo;
        // The bill as loaded; `locked` belongs to printing and stays.
        db.Execute(
            QStringLiteral("UPDATE Bill SET CCode = ?, BookingCode = ?, Dated = ?, Prefix = "
                           "?, Patient = ?, Sex = ?, AgeDay = ?, AgeMonth = ?, AgeYear = ?, "
                           "DoctorCode = ?, Doctor = ?, DoctorID = ?, Sample = ?, CentreCode "
                           "= ?, RegNo = ?, BookingType = ?, CRNo = ?, Amount = ?, Discount "
                           "= ?, Advance = ?, Net = ?, BillNo = ? WHERE BookingID = ? AND "
                           "BillNo = ?"),
            params);
    }
    // The booking's bill items are replaced wholesale. Kept rows are numbered from 1, so rows
    // "CBC", "", "LFT" get ItemOrder 1 and 2.
    db.Execute(QStringLiteral("DELETE FROM BillItem WHERE BookingID = ?"), {e.bookingId});
    int order = 0;
    for (const BookingRow& r : e.rows) {
        if (r.testCode.trimmed().isEmpty())
            continue;
        const std::optional<QDate> delivery = DeliveryDate(r.reportDays, Today());
        db.Execute(
            QStringLiteral("INSERT INTO BillItem (BookingID, BookingCode, ItemOrder, TestID, "
                           "TestCode, TestName, DelivaryDate, Rate) VALUES (?, ?, ?, ?, ?, "
                           "?, ?, ?)"),
            {e.bookingId, e.bookingCode, ++order, r.testId, r.testCode, TextOrNull(r.testName),
             delivery ? db.Bindable(*delivery) : QVariant(QMetaType(QMetaType::QDate)),
             RateValue(r.rate).ToVariant()});
    }
    m_savedBillNo = billNo;
    m_savedBookingId = e.bookingId;
    return std::nullopt;
}

void PatientBill::MarkPrinted(qint64 bookingId, const QString& billNo)
{
    // The lock flag is set in its own transaction, which commits only if the update succeeds.
    Transaction tx(m_db);
    m_db.Execute(QStringLiteral("UPDATE Bill SET locked = 1 WHERE BookingID = ? AND BillNo = ?"),
                 {bookingId, billNo});
    tx.Commit();
}

QString PatientBill::ReportQuery(const QString& billNo)
{
    // The bill number is not bound here; it is appended to the query text after the parameter
    // marker for :no.
    return QStringLiteral("SELECT * FROM rptBill WHERE BillNo = :no ORDER BY ItemOrder<Prm>no=") +
           billNo;
}

} // namespace zemlo::frontdesk
