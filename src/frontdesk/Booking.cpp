/*
 * Keeps one visit's booking entry and turns it into stored rows. Refresh and Clear reset the entry
 * and propose numbers; EnterTestCode, ApplyOutsourcing and ValidateGrid fill and price the test
 * rows; ValidSave runs the checks; Save hands Write to RunSave. Write runs inside one transaction.
 * It draws the visit numbers, or for an edit checks them again under the numbering lock, and
 * writes the Booking row by insert or update. It then replaces the BookingItem rows, keeping each
 * test's IsOk and IsPrinted flags, and writes samples, outsourcing, PatientTest, dropped results
 * and, for a new visit, a Work row. What Write stored waits in m_pending until the follow-ups copy
 * it to m_saved, append the audit and clear the entry.
 */
#include "Booking.h"

#include "AuditFile.h"
#include "Counters.h"
#include "Outsourcing.h"
#include "ProfileOverlap.h"
#include "RecordWriter.h"
#include "TestPrice.h"
#include "VisitNumbers.h"

#include <QLocale>
#include <QSet>
#include <QSqlQuery>
#include <map>

namespace zemlo::frontdesk {

namespace {

// The centre used whenever the entry's centre code is blank or only spaces; Clear also puts it
// into every fresh entry.
const QString kLab = QStringLiteral("LAB");
// The table Write inserts a new visit into, or updates an opened one in.
const QString kTable = QStringLiteral("Booking");

QString Col(const char* name)
{
    return QString::fromLatin1(name);
}

// Text as the columns store it: never Null.
QVariant Text(const QString& text)
{
    // isNull tells a default-constructed QString from an empty one; both go to the column as the
    // empty string.
    return text.isNull() ? QStringLiteral("") : text;
}

// An optional number: Null when empty (0).
QVariant NumberOrNull(qint64 value)
{
    // The Null carries the LongLong type rather than being an invalid QVariant; a CR No of 0, for
    // one, is stored as Null.
    return value == 0 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(value);
}

// "?, ?, ?" for `n` values.
QString Marks(qsizetype n)
{
    // n = 3 gives "?, ?, ?"; n = 0 gives an empty string.
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The doctor's cut of the rows: each test's rate times the doctor's
// percentage for its category, rounded to the paisa, so the stored cut is
// the sum of the figures a statement can show per test.
Money DoctorCut(const std::vector<BookingRow>& rows, const std::map<qint64, double>& percent)
{
    // The sum starts at zero Money, so an empty row list, or one where no test has a percentage,
    // gives a cut of 0.
    Money cut;
    // Rows with test id 0, and tests whose category has no percentage for this doctor, add
    // nothing; a rate of 250 at 15 percent adds 37.50.
    for (const BookingRow& r : rows)
        if (const auto it = percent.find(r.testId); r.testId != 0 && it != percent.end())
            cut += RateValue(r.rate).Percent(it->second);
    return cut;
}

// A visit's total may not fall below what its live receipts already took
// (payments and discounts): its balance would turn negative and the money
// taken would stand against nothing. Read inside the save's transaction.
std::optional<FieldProblem> BelowReceipts(const Database& db, qint64 bookingId, Money amount)
{
    // Cancelled receipts (IsCancel 1) are left out, and a missing paid or discount value counts as
    // 0.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT SUM(COALESCE(paid, 0) + COALESCE(DiscountAmount, "
                                         "0)) FROM Receipt WHERE BookingID = ? AND "
                                         "COALESCE(IsCancel, 0) = 0"),
                          {bookingId});
    // When no row is read, the amount taken stays at zero Money.
    const Money taken = q.next() ? Money::FromVariant(q.value(0)) : Money();
    // An equal amount passes: receipts of 300 paid plus 50 discount allow a total of 350 or more,
    // and a total of 349 is refused.
    if (amount >= taken)
        return std::nullopt;
    // The problem points at the grid, since the rows make the total.
    return FieldProblem{QStringLiteral("Grd_Booking"),
                        QStringLiteral("The receipts of this visit already come to %1 (paid and "
                                       "discount); its total cannot be %2.\nCancel or adjust "
                                       "the receipt first.")
                            .arg(taken.ToString(), amount.ToString()),
                        MessageIcon::Information};
}

// The test ids of the rows, in order, without repeats.
QVariantList TestIds(const std::vector<BookingRow>& rows)
{
    // Rows with ids 7, 0, 9, 7 give 7, 9: the order is each id's first appearance, and the set
    // only guards against repeats.
    QVariantList ids;
    QSet<qint64> seen;
    for (const BookingRow& r : rows)
        if (r.testId != 0 && !seen.contains(r.testId)) {
            seen.insert(r.testId);
            ids << r.testId;
        }
    return ids;
}

// Rows of one table, all with the same columns, in as few INSERT
// statements as the engines' limits on bound values allow.
void InsertRows(Database& db, const QString& table, const std::vector<ColumnValues>& rows)
{
    // At most 50 rows go into one statement: 120 rows take three statements of 50, 50 and 20, and
    // an empty vector runs none.
    constexpr size_t kRowsPerStatement = 50;
    for (size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
        const size_t last = std::min(rows.size(), first + kRowsPerStatement);
        // The column list comes from each chunk's first row. Values are bound by position, so
        // every row must list the same columns in the same order.
        QStringList columns;
        for (const ColumnValue& c : rows[first])
            columns << Database::QuoteIdentifier(c.column);
        // One "(?, ?, …)" group per row, with as many marks as columns, repeated for each row of
        // the chunk.
        const QString tuple = QLatin1Char('(') + Marks(columns.size()) + QLatin1Char(')');
        QStringList tuples;
        QVariantList params;
        for (size_t i = first; i < last; ++i) {
            tuples << tuple;
            for (const ColumnValue& c : rows[i])
                params << c.value;
        }
        db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                       .arg(Database::QuoteIdentifier(table), columns.join(QStringLiteral(", ")),
                            tuples.join(QStringLiteral(", "))),
                   params);
    }
}

// VB-style date patterns of WebReportingDetails.FormatNo ("YYMMDD") in Qt's.
QString WebDateFormat(const QString& format)
{
    // A blank format falls back to YYMMDD.
    QString f = format.trimmed().isEmpty() ? QStringLiteral("YYMMDD") : format.trimmed();
    // The replacements go longest first, so "YYYY" is not split into two year pairs. "YYMMDD"
    // becomes "yyMMdd", and "DD/mm/YYYY" becomes "dd/MM/yyyy".
    f.replace(QStringLiteral("YYYY"), QStringLiteral("yyyy"), Qt::CaseInsensitive);
    f.replace(QStringLiteral("YY"), QStringLiteral("yy"), Qt::CaseInsensitive);
    f.replace(QStringLiteral("DD"), QStringLiteral("dd"), Qt::CaseInsensitive);
    // Only lowercase "mm" changes, case-sensitively; an uppercase "MM" already means the month in
    // Qt's patterns.
    f.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    return f;
}

} // namespace

// The clock defaults to the system's time, and the audit files go under DefaultAuditRoot();
// SetClock can replace the clock later.
Booking::Booking(Database& db, const Session& session)
    : m_db(db), m_session(session), m_now([] { return QDateTime::currentDateTime(); }),
      m_auditRoot(DefaultAuditRoot())
{
}

void Booking::SetClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
}

QDateTime Booking::Now() const
{
    return m_now();
}

void Booking::Refresh()
{
    try {
        // Only the first row returned is used, and it becomes the prefix of every cleared entry;
        // an empty table leaves it null.
        QSqlQuery q = m_db.Exec(QStringLiteral("SELECT prefix FROM prefix"));
        m_firstPrefix = q.next() ? q.value(0).toString() : QString();
    } catch (const DbError& e) {
        // A failed read is shown and the refresh goes on with the prefix read before, since the
        // assignment never ran.
        ShowError(e.description());
    }
    // Clear has to come first: ProposeNumbers does nothing unless the mode is Add and the date is
    // valid.
    Clear();
    ProposeNumbers();
}

void Booking::Clear()
{
    // The date survives the clear. With CHANGE DATE ON BACKDATE ENTRY off, a back-dated day
    // carries over to the next entry; with it on, or with no valid date yet, today is used.
    const QDate kept = m_entry.dated;
    m_entry = BookingEntry();
    const bool today = m_session.Settings.On(QStringLiteral("CHANGE DATE ON BACKDATE ENTRY"));
    m_entry.dated = today || !kept.isValid() ? Today() : kept;
    // The visit's time of day is taken from Now(), which follows the replaceable clock.
    m_entry.times = Now().time();
    m_entry.centreCode = kLab;
    m_entry.prefix = m_firstPrefix;
    m_mode = BookingMode::Add;
    m_loadedId = 0;
    // The locks of a previously opened visit are dropped, so they cannot hold back the new entry.
    m_locks = {};
}

void Booking::ProposeNumbers()
{
    // Only a new visit with a date gets proposals; an opened visit keeps the numbers it was loaded
    // with.
    if (m_mode != BookingMode::Add || !m_entry.dated.isValid())
        return;
    std::optional<qint64> centreNo;
    try {
        // Drawn in a unit that is rolled back: what the save would draw now.
        Transaction tx(m_db);
        const QString centre =
            m_entry.centreCode.trimmed().isEmpty() ? kLab : m_entry.centreCode.trimmed();
        // These numbers are only shown. Write calls DrawNewVisitNumbers again inside its own
        // transaction, and that draw decides what is stored.
        m_entry.regNo = DrawRegNo(m_db, m_entry.dated, Today());
        centreNo = DrawCentreNo(m_db, centre, m_entry.dated, Today(),
                                m_session.Settings.On(QStringLiteral("SET CENTRE COUNTER")));
        // When the centre has no counter, the centre number shows 0 and the message follows below.
        m_entry.bookingCode = centreNo.value_or(0);
        if (m_session.Settings.On(QStringLiteral("USE AUTO CR NO")))
            m_entry.crNo = DrawCrNo(m_db, m_entry.dated);
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    // Shown once the numbering lock is given back.
    if (!centreNo)
        ShowMessage(QStringLiteral("CounterType not found"));
}

void Booking::ApplyOutsourcing(qint64 labId, const std::vector<OutsourcedTest>& tests)
{
    const QString centre =
        m_entry.centreCode.trimmed().isEmpty() ? kLab : m_entry.centreCode.trimmed();
    const bool doctorRates = m_session.Settings.On(QStringLiteral("APPLY DOCTOR RATE LIST"));
    // The rate look-up takes the doctor id as text, empty when no doctor is chosen.
    const QString doctorId = m_entry.doctorId == 0 ? QString() : QString::number(m_entry.doctorId);
    // The callback prices a code at the centre's rate, or by the doctor's list when APPLY DOCTOR
    // RATE LIST is on; for a code with no rate it answers nothing.
    frontdesk::ApplyOutsourcing(
        m_entry.rows, labId, tests, [&](const QString& code) -> std::optional<Money> {
            const std::optional<TestPrice> p =
                LookupTestRate(m_db, doctorRates, code, centre, doctorId, m_entry.doctorCode);
            if (!p)
                return std::nullopt;
            return Money::FromDouble(p->rate);
        });
    // The grid's numbering and total are worked out again now that the rows have changed.
    ValidateGrid();
}

CodeEntry Booking::EnterTestCode(size_t row, const QString& code)
{
    // Codes are compared trimmed and uppercased with apostrophes taken out, so " cbc'" becomes
    // "CBC"; a lone apostrophe is refused before that step.
    QString typed = code.trimmed().toUpper();
    if (typed == QLatin1String("'")) {
        ShowMessage(QStringLiteral("This is not valid code"));
        return CodeEntry::NotValid;
    }
    typed.remove(QLatin1Char('\''));
    // A code made only of apostrophes and spaces, such as "''", ends up empty and is answered
    // Empty without a message.
    if (typed.isEmpty())
        return CodeEntry::Empty;
    std::vector<BookingRow>& rows = m_entry.rows;
    // Retyping a row's own code is not a duplicate, while the same code on any other row is. For a
    // new row (row == size) every existing row counts.
    const QString own = row < rows.size() ? rows[row].testCode.trimmed().toUpper() : QString();
    if (typed != own)
        for (const BookingRow& r : rows)
            if (r.testCode.trimmed().toUpper() == typed) {
                ShowMessage(QStringLiteral("Test all ready booked"));
                return CodeEntry::AlreadyBooked;
            }
    // ProfileOverlap is told which row is being filled, and its message, when there is one, is
    // shown unchanged.
    if (const std::optional<QString> overlap = ProfileOverlap(m_db, typed, rows, row)) {
        ShowMessage(*overlap);
        return CodeEntry::InProfile;
    }
    const QString centre =
        m_entry.centreCode.trimmed().isEmpty() ? kLab : m_entry.centreCode.trimmed();
    const std::optional<TestPrice> priced = LookupTestRate(
        m_db, m_session.Settings.On(QStringLiteral("APPLY DOCTOR RATE LIST")), typed, centre,
        m_entry.doctorId == 0 ? QString() : QString::number(m_entry.doctorId), m_entry.doctorCode);
    if (!priced) {
        CurrentPrompter().show({QStringLiteral("Testcode not found  "), QStringLiteral("Error"),
                                MessageIcon::None, MessageButtons::Ok});
        return CodeEntry::NotFound;
    }
    // An index past the end grows the grid up to that row: with 3 rows, row 5 adds rows 3, 4 and
    // 5, the first two blank.
    if (row >= rows.size())
        rows.resize(row + 1);
    BookingRow& r = rows[row];
    r.testId = priced->testId;
    // The row stores LookupCode's spelling of the code, not the text as typed.
    r.testCode = LookupCode(typed);
    r.testName = priced->testName;
    r.reportDays = QString::number(priced->reportDays);
    // A rate that Money cannot take is shown as zero.
    r.rate = RateText(Money::FromDouble(priced->rate).value_or(Money()));
    // A code typed over a row sent out makes a test done here: the old
    // laboratory and its cost went with the old test.
    r.outId.clear();
    r.outCost = Money();
    return CodeEntry::Priced;
}

GridTotal Booking::ValidateGrid()
{
    return frontdesk::ValidateGrid(m_entry.rows, m_entry.dated);
}

Money Booking::CalcDrCut() const
{
    // Each test id goes into the look-up once, but DoctorCut then walks every row, so a test
    // booked on two rows counts twice.
    const QVariantList ids = TestIds(m_entry.rows);
    // With no doctor or no tests there is no cut, and no query is made.
    if (m_entry.doctorId == 0 || ids.isEmpty())
        return {};
    QVariantList params{m_entry.doctorId};
    params += ids;
    // The inner join returns only tests whose category carries a percentage for this doctor. The
    // doctor id is bound first, then the test ids.
    QSqlQuery q = m_db.Exec(
        QStringLiteral("SELECT Test.TestID, DoctorCategory.CompValue FROM Test INNER JOIN "
                       "DoctorCategory ON DoctorCategory.CompID = Test.CompID AND "
                       "DoctorCategory.DoctorID = ? WHERE Test.TestID IN (%1)")
            .arg(Marks(ids.size())),
        params);
    std::map<qint64, double> percent;
    while (q.next())
        percent.emplace(q.value(0).toLongLong(), q.value(1).toDouble());
    return DoctorCut(m_entry.rows, percent);
}

std::optional<FieldProblem> Booking::ValidSave() const
{
    const BookingEntry& e = m_entry;
    const SettingsValues& s = m_session.Settings;
    const bool adding = m_mode == BookingMode::Add;
    // Automatic CR numbers apply only to a new visit.
    const bool autoCr = adding && s.On(QStringLiteral("USE AUTO CR NO"));
    // A new patient (no CR No given) gets the next automatic number.
    const bool drawCr = autoCr || (adding && e.crNo == 0);
    // The day is bound as the half-open range from dated up to dated+1, so a stored Dated that
    // carries a time still falls within its day.
    const QVariantList day{m_db.Bindable(e.dated), m_db.Bindable(e.dated.addDays(1))};
    auto info = [](const char* field, const char* text) {
        return FieldProblem{QString::fromLatin1(field), QString::fromLatin1(text),
                            MessageIcon::Information};
    };
    auto plain = [](const char* field, const QString& text) {
        return FieldProblem{QString::fromLatin1(field), text, MessageIcon::None};
    };
    // Whether the centre and the prefix are listed: one read for both, made
    // when the first of the two checks runs.
    std::optional<std::pair<bool, bool>> listed;
    // With both centre and prefix filled, CentreListed runs the query and PrefixListed reuses its
    // answer; with both blank, the query never runs.
    auto lists = [&] {
        if (!listed) {
            const QVariantList q = m_db.FirstRow(
                QStringLiteral("SELECT (SELECT COUNT(*) FROM Centre WHERE UPPER(CentreCode) = ?), "
                               "(SELECT COUNT(*) FROM prefix WHERE UPPER(prefix) = ?)"),
                {e.centreCode.trimmed().toUpper(), e.prefix.trimmed().toUpper()});
            // An empty result counts as neither the centre nor the prefix being listed.
            listed = !q.isEmpty() ? std::pair{q[0].toInt() > 0, q[1].toInt() > 0}
                                  : std::pair{false, false};
        }
        return *listed;
    };
    // Each entry is a named lambda that answers a problem or nothing. They share the captured
    // entry, the settings, the day range and the lists() cache.
    return FirstProblem({
        {"ModeChosen",
         [&]() -> std::optional<FieldProblem> {
             if (m_mode == BookingMode::None)
                 return plain("", QStringLiteral("Please select entry option new/modify/delete "));
             return std::nullopt;
         }},
        // A new visit's numbers are drawn by the save; an opened visit keeps
        // its own, which no other visit of the day may have.
        {"RegNoFree",
         [&]() -> std::optional<FieldProblem> {
             // BookingID <> m_loadedId leaves out the visit being edited, so its own Reg No is not
             // a clash.
             if (adding || e.regNo == 0 || !e.dated.isValid())
                 return std::nullopt;
             if (m_db.Exec(QStringLiteral("SELECT 1 FROM Booking WHERE RegNo = ? AND Dated >= ? "
                                          "AND Dated < ? AND BookingID <> ?"),
                           {e.regNo, day[0], day[1], m_loadedId})
                     .next())
                 return plain("RegNo", QStringLiteral("Entry Already Exist At This Reg No"));
             return std::nullopt;
         }},
        {"CentreNoFree",
         [&]() -> std::optional<FieldProblem> {
             // The centre is matched case-insensitively: UPPER(CentreCode) against the entry's
             // uppercased, trimmed code.
             if (adding || e.bookingCode == 0 || !e.dated.isValid())
                 return std::nullopt;
             if (m_db.Exec(QStringLiteral("SELECT 1 FROM Booking WHERE BookingCode = ? AND "
                                          "Dated >= ? AND Dated < ? AND BookingID <> ? AND "
                                          "UPPER(CentreCode) = ?"),
                           {e.bookingCode, day[0], day[1], m_loadedId,
                            e.centreCode.trimmed().toUpper()})
                     .next())
                 return plain("BookingCode",
                              QStringLiteral("Entry Already Exist At This Centre No"));
             return std::nullopt;
         }},
        {"DateValid",
         [&]() -> std::optional<FieldProblem> {
             if (!e.dated.isValid())
                 return plain("Dated", QStringLiteral("Check your date !!  Your input is  ") +
                                           e.dated.toString(QStringLiteral("dd/MM/yyyy")));
             return std::nullopt;
         }},
        {"CentreNoFilled",
         [&]() -> std::optional<FieldProblem> {
             // In Add mode the save draws the numbers, so an empty centre number or Reg No passes
             // here.
             if (!adding && e.bookingCode == 0)
                 return info("BookingCode", "fill booking Code/SNo. ");
             return std::nullopt;
         }},
        {"RegNoFilled",
         [&]() -> std::optional<FieldProblem> {
             if (!adding && e.regNo == 0)
                 return info("RegNo", "fill RegNo");
             return std::nullopt;
         }},
        {"DoctorKnown",
         [&]() -> std::optional<FieldProblem> {
             if (e.doctorId == 0 && s.On(QStringLiteral("DOCTOR CODE ESSENTIAL")))
                 return info("DoctorCode", "Select Valid Doctor.");
             return std::nullopt;
         }},
        {"CrNoFilled",
         [&]() -> std::optional<FieldProblem> {
             // For a new visit, drawCr is true whenever no CR No is given, so this check can fail
             // only for an opened visit whose CR No is 0.
             if (e.crNo == 0 && !drawCr)
                 return info("CRNo", "fill CRNo");
             return std::nullopt;
         }},
        // A CR No typed for a new visit names a returning patient: one a
        // stored visit has.
        {"CrNoOfStoredPatient",
         [&]() -> std::optional<FieldProblem> {
             // The check is skipped for an edit, for an empty CR No and when automatic CR numbers
             // are on. Otherwise a CR No that no stored Booking row carries is refused.
             if (!adding || e.crNo == 0 || autoCr ||
                 !m_db.FirstRow(QStringLiteral("SELECT 1 FROM Booking WHERE CRNo = ?"), {e.crNo})
                      .isEmpty())
                 return std::nullopt;
             return plain("CRNo", QStringLiteral("CR No %1 belongs to no stored patient: find the "
                                                 "patient with Find CR, or leave CR No empty "
                                                 "for a new number.")
                                      .arg(e.crNo));
         }},
        {"CentreListed",
         [&]() -> std::optional<FieldProblem> {
             if (!e.centreCode.trimmed().isEmpty() && !lists().first)
                 return plain("CentreCode", QStringLiteral("Center Code Not In The List."));
             return std::nullopt;
         }},
        // The booking-type list is empty: no type is offered.
        {"BookingTypeListed",
         [&]() -> std::optional<FieldProblem> {
             if (!e.bookingType.trimmed().isEmpty())
                 return plain("BookingType", QStringLiteral("Booking Type Not In The List."));
             return std::nullopt;
         }},
        {"PrefixListed",
         [&]() -> std::optional<FieldProblem> {
             if (!e.prefix.trimmed().isEmpty() && !lists().second)
                 return plain("Prefix", QStringLiteral("Patient Prefix Not In The List."));
             return std::nullopt;
         }},
        {"CentreFilled",
         [&]() -> std::optional<FieldProblem> {
             if (e.centreCode.trimmed().isEmpty())
                 return info("CentreCode", "fill CentreCode ");
             return std::nullopt;
         }},
        {"PatientNamed",
         [&]() -> std::optional<FieldProblem> {
             if (e.patient.trimmed().isEmpty())
                 return info("Patient", "Fill the Patient Name");
             return std::nullopt;
         }},
        {"SampleByFilled",
         [&]() -> std::optional<FieldProblem> {
             if (s.On(QStringLiteral("SAMPLEBY REQUIRED")) && e.sampleBy.trimmed().isEmpty())
                 return info("SampleBy", "Please Fill SampleBy ");
             return std::nullopt;
         }},
        {"RowsPriced",
         [&]() -> std::optional<FieldProblem> {
             // Rows are reported counting from 1, so index 2 is "Row 3". Blank rows are allowed;
             // Write leaves them out because it skips test id 0.
             for (size_t i = 0; i < e.rows.size(); ++i)
                 if (!e.rows[i].IsBlank() && e.rows[i].testId == 0)
                     return plain("Grd_Booking",
                                  QStringLiteral("Row %1 holds no known test (\"%2\"): type its "
                                                 "code again or delete the row.")
                                      .arg(i + 1)
                                      .arg(e.rows[i].testCode));
             return std::nullopt;
         }},
        {"MobileForLargeAmount",
         [&]() -> std::optional<FieldProblem> {
             // This applies only with BOOKING ALERT on and no mobile number. The threshold is the
             // BOOKINGALERT counter, or zero when there is none, in which case any positive total
             // needs a mobile.
             if (!s.On(QStringLiteral("BOOKING ALERT")) || !e.mob.trimmed().isEmpty())
                 return std::nullopt;
             QSqlQuery q = m_db.Exec(QStringLiteral("SELECT CounterValue FROM CounterProfile "
                                                    "WHERE UPPER(CounterName) = 'BOOKINGALERT'"));
             const Money alert = q.next() ? Money::FromVariant(q.value(0)) : Money();
             // The comparison is strict: a total equal to the alert value passes.
             if (TotalOf(e.rows).amount > alert)
                 return FieldProblem{QStringLiteral("Mob"), kBookingAlertMessage,
                                     MessageIcon::Information};
             return std::nullopt;
         }},
    });
}

SaveResult Booking::Save()
{
    Prompter& prompter = CurrentPrompter();
    BookingEntry& e = m_entry;
    if (m_mode == BookingMode::Edit) {
        // An opened visit without its key has nothing to update.
        if (m_loadedId == 0)
            return {};
        // m_locks reflects the state when the visit was opened; Write checks printed tests again
        // inside the transaction.
        if (m_locks.printed) {
            const FieldProblem p{QString(), kPrintedLockMessage, MessageIcon::None};
            ShowProblem(prompter, p);
            return {false, p};
        }
    }
    // An empty doctor code drops any doctor id left from an earlier pick, so no doctor's cut is
    // worked out.
    if (e.doctorCode.trimmed().isEmpty())
        e.doctorId = 0;
    if (e.patientType.trimmed().isEmpty())
        e.patientType = QStringLiteral("Referred");
    // A grid made only of blank rows is refused before any database read.
    bool anyTest = false;
    for (const BookingRow& r : e.rows)
        anyTest = anyTest || !r.IsBlank();
    if (!anyTest) {
        const FieldProblem p{
            QStringLiteral("Grd_Booking"),
            QStringLiteral("you must fill atleast one test entry Or leave one extra Row "),
            MessageIcon::None};
        ShowProblem(prompter, p);
        return {false, p};
    }
    std::optional<FieldProblem> problem;
    try {
        // ValidateGrid runs first, so the checks see the rows as the grid has numbered and
        // totalled them.
        ValidateGrid();
        problem = ValidSave();
    } catch (const DbError& err) {
        ShowError(err.description());
        return {};
    }
    if (problem) {
        // The booking alert is shown with its own caption; every problem is then followed by the
        // general "check your entries" message.
        if (problem->message == kBookingAlertMessage)
            prompter.show({problem->message, QStringLiteral(" Alert Infromation ?"), problem->icon,
                           MessageButtons::Ok});
        else
            ShowProblem(prompter, *problem);
        ShowMessage(QStringLiteral("Please check your entries "));
        return {false, problem};
    }
    // Both are reset before each run: Write sets them, and the follow-ups read them.
    m_webNotice = false;
    m_audit = {};
    // Write runs through RunSave with the transaction. The two lambdas are handed over as
    // follow-ups: first the web report notice, then the copy of the saved visit, the audit and the
    // clear.
    SaveResult r =
        RunSave(m_db, prompter, [&](Transaction& tx) { return Write(tx); },
                {[&] {
                     if (m_webNotice)
                         prompter.show({QStringLiteral("Fail To Genrate Web Report No Lab Code Not "
                                                       "Found in Owner Table."),
                                        QStringLiteral("Information..."), MessageIcon::Information,
                                        MessageButtons::Ok});
                 },
                 [&] {
                     // The entry is cleared last, after the saved copy and the audit have been
                     // taken from this save.
                     m_saved = m_pending;
                     AppendAudit();
                     Clear();
                 }});
    return r;
}

std::optional<FieldProblem> Booking::Write(Transaction& tx)
{
    const BookingEntry& e = m_entry;
    const SettingsValues& s = m_session.Settings;
    const bool adding = m_mode == BookingMode::Add;
    const QDate today = Today();
    SavedVisit saved;
    qint64 id = m_loadedId;
    QString webNo;

    // A laboratory the visit sends tests to cannot go while this save runs.
    if (std::optional<FieldProblem> gone = LockVisitOutLabs(m_db, e.rows))
        return gone;

    // The centre as the Centre table spells it.
    QString centre = e.centreCode;
    if (adding) {
        // A new visit keeps the id already in the entry unless it is 0 or a stored Booking row has
        // it, in which case a fresh id is drawn.
        id = e.bookingId;
        if (id == 0 ||
            !m_db.FirstRow(QStringLiteral("SELECT 1 FROM Booking WHERE BookingID = ?"), {id})
                 .isEmpty()) {
            id = DrawBookingId(m_db);
        }
        // A CR No is drawn when automatic numbers are on or none was typed. When the draw answers
        // 0, the typed CR No is kept.
        const NewVisitNumbers numbers = DrawNewVisitNumbers(
            m_db, e.centreCode, e.dated, today, s.On(QStringLiteral("SET CENTRE COUNTER")),
            s.On(QStringLiteral("USE AUTO CR NO")) || e.crNo == 0);
        if (!numbers.centreNo)
            return FieldProblem{QStringLiteral("CentreCode"),
                                QStringLiteral("CounterType not found"), MessageIcon::None};
        // The centre is stored the way the numbering returned it.
        centre = numbers.centreCode;
        saved.regNo = numbers.regNo;
        saved.bookingCode = *numbers.centreNo;
        saved.crNo = numbers.crNo != 0 ? numbers.crNo : e.crNo;
    } else {
        // What was true when the visit was opened may have changed since.
        if (s.On(QStringLiteral("RECEIPT CONTROLLING")) && HasLiveReceipt(m_db, id))
            return FieldProblem{QString(), kReceiptLockMessage, MessageIcon::None};
        if (!IsAdminUser(m_session.UserCode) && HasPrintedTest(m_db, id))
            return FieldProblem{QString(), kPrintedLockMessage, MessageIcon::None};
        QSqlQuery stored =
            m_db.Exec(QStringLiteral("SELECT WebReportNo FROM Booking WHERE BookingID = ?"), {id});
        // When the visit row has disappeared since it was opened, RecordChanged is thrown and this
        // run ends.
        if (!stored.next())
            throw RecordChanged();
        webNo = stored.value(0).toString();
        // finish() releases the query before the next statements run on the same connection.
        stored.finish();
        // The numbering locks, so that no new visit takes these numbers
        // while they are checked; then the checks, inside the unit.
        DrawRegNo(m_db, e.dated, today);
        // Counter setting off. The call also puts the Centre table's spelling of the code into
        // centre; the drawn numbers are dropped, and the visit keeps its own.
        DrawCentreNo(m_db, e.centreCode, e.dated, today, false, &centre);
        // ValidSave runs again under the locks, so RegNoFree and CentreNoFree see visits committed
        // since the first check.
        if (std::optional<FieldProblem> p = ValidSave())
            return p;
        // The total is checked against the receipts only for an edit, since a new visit has none
        // yet.
        if (std::optional<FieldProblem> p = BelowReceipts(m_db, id, TotalOf(e.rows).amount))
            return p;
        saved.regNo = e.regNo;
        saved.bookingCode = e.bookingCode;
        saved.crNo = e.crNo;
        // The recorder compares the stored visit with the entry: before
        // anything of it is written.
        m_audit = Trackrecords(m_db, m_auditKeyHome, AuditOf(id, saved.regNo), Now());
    }

    // The web report number is made once.
    bool newWebNo = false;
    // Only a visit without a web report number gets one, so an edit keeps the number it has. Lab
    // code "AB" with the default format gives "AB-", then today as yyMMdd, "-" and the Reg No.
    if (s.Value(QStringLiteral("WEB REPORTING")) != 0 && webNo.isEmpty()) {
        QSqlQuery w =
            m_db.Exec(QStringLiteral("SELECT LabCode, FormatNo FROM WebReportingDetails"));
        const QString labCode = w.next() ? w.value(0).toString() : QString();
        // The format is read only when a lab code came back.
        const QString format = labCode.isEmpty() ? QString() : w.value(1).toString();
        w.finish();
        if (labCode.trimmed().isEmpty()) {
            // A blank lab code makes no number; the notice after the save is shown only when WEB
            // REPORTING is on.
            m_webNotice = s.On(QStringLiteral("WEB REPORTING"));
        } else {
            webNo = labCode + QLatin1Char('-') +
                    QLocale::c().toString(today, WebDateFormat(format)) + QLatin1Char('-') +
                    QString::number(saved.regNo);
            newWebNo = true;
        }
    }

    // The tests' short names and the doctor's cut (as CalcDrCut), in one read.
    const QVariantList ids = TestIds(e.rows);
    std::map<qint64, QString> initials;
    std::map<qint64, double> percent;
    std::map<qint64, QString> containers;
    {
        // The doctor id is bound first even when it is 0. The left join keeps every test, with
        // CompValue Null where no percentage applies.
        QVariantList params{e.doctorId};
        params += ids;
        const std::vector<QVariantList> tests = m_db.Rows(
            QStringLiteral("SELECT Test.TestID, Test.TestInitial, DoctorCategory.CompValue, "
                           "Test.Container FROM "
                           "Test LEFT JOIN DoctorCategory ON DoctorCategory.CompID = Test.CompID "
                           "AND DoctorCategory.DoctorID = ? WHERE Test.TestID IN (%1)")
                .arg(Marks(ids.size())),
            params);
        for (const QVariantList& t : tests) {
            initials[t[0].toLongLong()] = t[1].toString();
            containers[t[0].toLongLong()] = t[3].toString();
            // Only non-Null percentages enter the map, so DoctorCut skips tests without one, just
            // as CalcDrCut's inner join leaves them out.
            if (!t[2].isNull())
                percent[t[0].toLongLong()] = t[2].toDouble();
        }
    }
    const Money drCut = e.doctorId != 0 ? DoctorCut(e.rows, percent) : Money();
    const GridTotal total = TotalOf(e.rows);
    // The same values serve the update, keyed by BookingID. For an insert, BookingID goes in
    // second place, and DrAccView and Times are appended; WebReportNo is appended only when a new
    // number was made.
    ColumnValues values{
        {Col("Ccode"), Text(m_session.CompanyCode)},
        {Col("BookingCode"), saved.bookingCode},
        {Col("Dated"), e.dated},
        {Col("Prefix"), Text(e.prefix)},
        {Col("Patient"), Text(e.patient.trimmed())},
        {Col("Sex"), Text(e.sex)},
        {Col("CareOf"), Text(e.careOf)},
        {Col("AgeDay"), e.ageDay},
        {Col("AgeMonth"), e.ageMonth},
        {Col("AgeYear"), e.ageYear},
        {Col("DoctorCode"), Text(e.doctorCode)},
        {Col("Doctor"), Text(e.doctor)},
        {Col("DoctorID"), e.doctorId},
        {Col("Sample"), Text(e.sample)},
        {Col("SampleBy"), Text(e.sampleBy)},
        {Col("CentreCode"), Text(centre)},
        {Col("Amount"), total.amount.ToVariant()},
        {Col("Remark"), Text(e.remark)},
        {Col("RegNo"), saved.regNo},
        {Col("Diagnose"), Text(e.diagnose)},
        {Col("BookingType"), Text(e.bookingType)},
        {Col("CRNo"), NumberOrNull(saved.crNo)},
        {Col("CollCharges"), e.collCharges.ToVariant()},
        {Col("Add1"), Text(e.add1)},
        {Col("Add2"), Text(e.add2)},
        {Col("Mob"), Text(e.mob)},
        {Col("Email"), Text(e.email)},
        {Col("PatientType"), Text(e.patientType)},
        {Col("DrCut"), drCut.ToVariant()},
    };
    if (newWebNo)
        values.push_back({Col("WebReportNo"), webNo});
    const ColumnValues key{{Col("BookingID"), id}};
    if (adding) {
        values.insert(values.begin() + 1, {Col("BookingID"), id});
        values.push_back({Col("DrAccView"), 1});
        // Times joins the visit's date with the entry's time. It is written only for a new visit,
        // and only with TIME ON BOOKING on.
        if (s.On(QStringLiteral("TIME ON BOOKING")))
            values.push_back({Col("Times"), QDateTime(e.dated, e.times)});
        RecordWriter::Insert(tx, kTable, values);
    } else {
        RecordWriter::UpdateByKey(tx, kTable, key, values);
    }

    // The tests: results entered and printouts made stay with the tests kept.
    std::map<qint64, std::pair<int, int>> flags;
    if (!adding) {
        // Each stored test's IsOk and IsPrinted are read before the items are deleted and
        // normalised to 1 or 0. A test still booked keeps them; a new test starts at 0.
        QSqlQuery f = m_db.Exec(QStringLiteral("SELECT TestID, IsOk, IsPrinted FROM BookingItem "
                                               "WHERE BookingID = ?"),
                                {id});
        while (f.next())
            flags[f.value(0).toLongLong()] = {f.value(1).toInt() == 1 ? 1 : 0,
                                              f.value(2).toInt() == 1 ? 1 : 0};
    }
    std::vector<ColumnValues> items;
    int order = 0;
    // Rows without a test are left out, and ItemOrder counts only the rows written: rows A, blank,
    // B get orders 1 and 2.
    for (const BookingRow& r : e.rows) {
        if (r.testId == 0)
            continue;
        // With no due date worked out from the report days, DelivaryDate is stored as a typed
        // Null.
        const std::optional<QDate> due = DeliveryDate(r.reportDays, e.dated);
        const auto kept = flags.find(r.testId);
        const bool outsourced = !r.outId.trimmed().isEmpty();
        // A blank rate is stored as Null, and a row not sent out gets a Null OutsourceLabID.
        items.push_back(
            {{Col("BookingID"), id},
             {Col("BookingCode"), saved.bookingCode},
             {Col("ItemOrder"), ++order},
             {Col("TestID"), r.testId},
             {Col("TestCode"), Text(r.testCode)},
             {Col("DelivaryDate"), due ? QVariant(*due) : QVariant(QMetaType(QMetaType::QDate))},
             {Col("Rate"), r.rate.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Double))
                                                      : RateValue(r.rate).ToVariant()},
             {Col("OutsourceLabID"), outsourced ? QVariant(r.outId.trimmed().toLongLong())
                                                : QVariant(QMetaType(QMetaType::LongLong))},
             {Col("IsOk"), kept != flags.end() ? kept->second.first : 0},
             {Col("IsPrinted"), kept != flags.end() ? kept->second.second : 0}});
    }
    // The old items are deleted only after their flags have been read.
    if (!adding)
        m_db.Execute(QStringLiteral("DELETE FROM BookingItem WHERE BookingID = ?"), {id});
    InsertRows(m_db, QStringLiteral("BookingItem"), items);

    // The tubes' sample ids, drawn under the numbering lock this save holds.
    QStringList testContainers;
    // One container per booked row, in row order; a test with no container value gives an empty
    // name. ContainersOf works these out together with the entry's sample.
    for (const BookingRow& r : e.rows)
        if (r.testId != 0)
            testContainers << containers[r.testId];
    saved.samples = WriteVisitSamples(tx, m_db, id, e.dated, saved.regNo,
                                      ContainersOf(testContainers, e.sample));

    // The tests sent out belong to this save: written (and replaced) with it.
    WriteVisitOutsourcing(m_db, id, saved.regNo, e.dated, e.doctorId, e.rows);

    // The visit's tests as text, and (Edit) the results of tests no longer
    // booked; a profile's members keep theirs while the profile is booked.
    QVariantList kept = ids;
    QStringList codes, shortNames;
    for (const BookingRow& r : e.rows)
        if (r.testId != 0) {
            codes << r.testCode;
            shortNames << initials[r.testId];
        }
    // Tests and TestsInitial hold the codes and short names comma-joined in row order, such as
    // "CBC,LFT".
    const ColumnValues patientTest{{Col("Tests"), codes.join(QLatin1Char(','))},
                                   {Col("TestsInitial"), shortNames.join(QLatin1Char(','))}};
    if (adding) {
        ColumnValues row = patientTest;
        row.insert(row.begin(), {Col("BookingID"), id});
        RecordWriter::Insert(tx, QStringLiteral("PatientTest"), row);
    } else {
        // An edit replaces the visit's PatientTest row by its key.
        RecordWriter::ReplaceChildren(tx, QStringLiteral("PatientTest"), key, {patientTest});
        // Members of a booked profile are added to the kept ids, so their results survive; the
        // results of every other test no longer booked are deleted.
        QSqlQuery m = m_db.Exec(QStringLiteral("SELECT TestProfileItemID FROM TestProfile WHERE "
                                               "TestID IN (%1) AND TestProfileItemID > 0")
                                    .arg(Marks(ids.size())),
                                ids);
        while (m.next())
            kept << m.value(0).toLongLong();
        m.finish();
        QVariantList params{id};
        params += kept;
        // The visit id is bound first, then the kept ids.
        m_db.Execute(QStringLiteral("DELETE FROM TestResult WHERE BookingID = ? AND TestID NOT "
                                    "IN (%1)")
                         .arg(Marks(kept.size())),
                     params);
    }

    // A new id has no work row: DrawBookingId skips ids that have one.
    if (adding) {
        RecordWriter::Insert(tx, QStringLiteral("Work"),
                             {{Col("BookingID"), id}, {Col("Booking"), Text(m_session.UserCode)}});
    }

    // The saved record goes only into m_pending here; Save's follow-up copies it to m_saved.
    saved.bookingId = id;
    saved.dated = e.dated;
    saved.patient = e.patient.trimmed();
    saved.centreCode = centre;
    // The entry takes the stored centre spelling as well, so it matches what was written.
    m_entry.centreCode = centre;
    saved.doctorId = e.doctorId;
    saved.amount = total.text;
    saved.drCut = drCut;
    saved.webReportNo = webNo;
    m_pending = saved;
    return std::nullopt;
}

} // namespace zemlo::frontdesk
