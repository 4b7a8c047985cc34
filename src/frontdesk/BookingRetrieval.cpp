// Opening a stored visit on the booking entry, its locks, the audit texts,
// and deleting it.
#include "Booking.h"

#include "AuditFile.h"
#include "SqlText.h"
#include "VisitDeletion.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zemlo::frontdesk {

namespace {

// A value of a row read by name, whatever case the engine answers in.
QVariant Field(const QSqlQuery& q, const char* name)
{
    // Scans the record's columns on each call and returns the first whose name matches without
    // regard to case. An unknown name gives an invalid QVariant, which converts to empty text or
    // 0.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return q.value(i);
    return {};
}

// A number as the grid shows it: "" for Null.
QString NumberText(const QVariant& v)
{
    // A Null database value gives an empty cell; otherwise RateText shows whole rupees without
    // decimals.
    return v.isNull() ? QString() : RateText(Money::FromVariant(v));
}

// The entry's centre as the lookups compare it: blank is the laboratory.
QString CentreOf(const BookingEntry& e)
{
    // The trimmed, upper-cased code is compared with UPPER(CentreCode) in the Open queries, and a
    // blank centre stands for "LAB".
    const QString centre = e.centreCode.trimmed().toUpper();
    return centre.isEmpty() ? QStringLiteral("LAB") : centre;
}

bool Confirm(const QString& text)
{
    // Only Ok answers true; Cancel answers false, which callers turn into OpenOutcome::Declined.
    return CurrentPrompter().show({text, QStringLiteral("Change/Modify Entry"),
                                   MessageIcon::Question, MessageButtons::OkCancel}) == Answer::Ok;
}

} // namespace

AuditVisit Booking::AuditOf(qint64 bookingId, qint64 regNo) const
{
    const BookingEntry& e = m_entry;
    AuditVisit v;
    v.bookingId = bookingId;
    v.regNo = regNo;
    v.visitDate = e.dated;
    v.patient = e.patient;
    v.sex = e.sex;
    v.age = QString::number(e.ageYear);
    v.doctor = e.doctor;
    v.centre = e.centreCode;
    for (const BookingRow& r : e.rows)
        if (r.testId != 0)
            v.testCodes << r.testCode;
    v.total = TotalOf(e.rows).amount.Rupees();
    v.userCode = m_session.UserCode;
    v.userTracking = m_session.Settings.On(QStringLiteral("USER TRACKING"));
    return v;
}

void Booking::AppendAudit()
{
    // With no logged rows nothing is queued and m_audit is left as it is.
    if (m_audit.logRows == 0)
        return;
    // In a batch the line waits for the commit: the file must not tell of
    // a change that was never stored.
    m_db.AfterCommit([audit = m_audit, root = m_auditRoot, today = Today()] {
        const QString why = RecordAuditOutside(root, audit, today);
        if (!why.isEmpty())
            ShowMessage(why);
    });
    m_audit = {};
}

// The entry is built in a local and moved into m_entry only after all three queries succeed. A
// DbError therefore leaves the previous entry, mode and locks untouched and is shown and answered
// as NotFound. A receipt lock stops the load before any read, after calling Refresh.
OpenOutcome Booking::Load(qint64 bookingId, bool reloadTimes)
{
    try {
        const VisitLocks locks = LocksOf(m_db, bookingId, m_session);
        if (locks.receipt) {
            CurrentPrompter().show(
                {kReceiptLockMessage, QString(), MessageIcon::None, MessageButtons::Ok});
            Refresh();
            return OpenOutcome::ReceiptLocked;
        }
        QSqlQuery b =
            m_db.Exec(QStringLiteral("SELECT * FROM Booking WHERE BookingID = ?"), {bookingId});
        if (!b.next())
            return OpenOutcome::NotFound;
        BookingEntry e;
        e.bookingId = bookingId;
        e.dated = AsDate(Field(b, "Dated"));
        const QDateTime times = AsDateTime(Field(b, "Times"));
        // The stored time is kept only when reloadTimes is true and the stored value is valid;
        // otherwise the current time is used.
        e.times = reloadTimes && times.isValid() ? times.time() : Now().time();
        e.crNo = Field(b, "CRNo").toLongLong();
        e.centreCode = Field(b, "CentreCode").toString();
        e.bookingCode = Field(b, "BookingCode").toLongLong();
        e.regNo = Field(b, "RegNo").toLongLong();
        e.careOf = Field(b, "CareOf").toString();
        e.prefix = Field(b, "Prefix").toString();
        e.patient = Field(b, "Patient").toString();
        e.sex = Field(b, "Sex").toString();
        e.ageYear = Field(b, "AgeYear").toInt();
        e.ageMonth = Field(b, "AgeMonth").toInt();
        e.ageDay = Field(b, "AgeDay").toInt();
        e.doctorCode = Field(b, "DoctorCode").toString();
        e.doctor = Field(b, "Doctor").toString();
        e.doctorId = Field(b, "DoctorID").toLongLong();
        e.patientType = Field(b, "PatientType").toString();
        e.sample = Field(b, "Sample").toString();
        e.sampleBy = Field(b, "SampleBy").toString();
        e.collCharges = Money::FromVariant(Field(b, "CollCharges"));
        e.diagnose = Field(b, "Diagnose").toString();
        e.remark = Field(b, "Remark").toString();
        e.bookingType = Field(b, "BookingType").toString();
        e.add1 = Field(b, "Add1").toString();
        e.add2 = Field(b, "Add2").toString();
        e.mob = Field(b, "Mob").toString();
        e.email = Field(b, "Email").toString();
        e.webReportNo = Field(b, "WebReportNo").toString();
        // Frees the booking row's result set before the next statement runs on the same
        // connection.
        b.finish();
        // Tests whose catalogue row is gone stay on the visit.
        QSqlQuery items = m_db.Exec(
            QStringLiteral("SELECT BookingItem.TestID, BookingItem.TestCode, Test.TestName, "
                           "BookingItem.DelivaryDate, BookingItem.Rate, "
                           "BookingItem.OutsourceLabID FROM BookingItem LEFT JOIN Test ON "
                           "BookingItem.TestID = Test.TestID WHERE BookingItem.BookingID = ? "
                           "ORDER BY BookingItem.ItemOrder"),
            {bookingId});
        const QLocale c = QLocale::c();
        while (items.next()) {
            BookingRow r;
            r.testId = items.value(0).toLongLong();
            r.testCode = items.value(1).toString();
            r.testName = items.value(2).toString();
            const QDate due = AsDate(items.value(3));
            // Delivery dates are shown dd/MMM/yyyy, the form ValidateGrid writes for dates, and a
            // Null date gives an empty cell.
            r.reportDays =
                due.isValid() ? c.toString(due, QStringLiteral("dd/MMM/yyyy")) : QString();
            r.rate = NumberText(items.value(4));
            // A Null or 0 laboratory id leaves outId empty, which marks a test done here.
            r.outId = items.value(5).isNull() || items.value(5).toLongLong() == 0
                          ? QString()
                          : QString::number(items.value(5).toLongLong());
            e.rows.push_back(r);
        }
        items.finish();
        // What the outside laboratories charge for the tests sent to them.
        QSqlQuery costs = m_db.Exec(QStringLiteral("SELECT OutsourceLabID, TestID, Rate FROM "
                                                   "OutsourceItem WHERE BookingID = ?"),
                                    {bookingId});
        // Each cost is given to every row with the same test and laboratory. A row with no
        // matching cost keeps a default outCost.
        while (costs.next())
            for (BookingRow& r : e.rows)
                if (r.testId == costs.value(1).toLongLong() &&
                    r.outId.toLongLong() == costs.value(0).toLongLong())
                    r.outCost = Money::FromVariant(costs.value(2));
        costs.finish();

        m_entry = std::move(e);
        // Mode, loaded id and locks are set together, and Delete relies on them.
        m_mode = BookingMode::Edit;
        m_loadedId = bookingId;
        m_locks = locks;
        return OpenOutcome::Opened;
    } catch (const DbError& err) {
        ShowError(err.description());
        return OpenOutcome::NotFound;
    }
}

namespace {

// The first visit a query of one day finds, or 0.
qint64 FirstId(const Database& db, const QString& where, QVariantList params, const QDate& day)
{
    // The day bounds go after the caller's values so the placeholders line up with the SQL, whose
    // own condition comes first. Dated must fall in [day, day + 1).
    params << db.Bindable(day) << db.Bindable(day.addDays(1));
    // The condition text is inserted with arg, and callers pass only fixed text with "?"
    // placeholders.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT BookingID FROM Booking WHERE %1 AND Dated >= ? "
                                         "AND Dated < ? ORDER BY BookingID")
                              .arg(where),
                          params);
    // The lowest BookingID of that day wins; no match gives 0.
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

OpenOutcome Booking::OpenByRegNo(qint64 regNo)
{
    qint64 id = 0;
    try {
        // A 0 number or an entry without a valid date answers NotFound without querying; the
        // search uses the entry's own date.
        if (regNo == 0 || !m_entry.dated.isValid())
            return OpenOutcome::NotFound;
        id = FirstId(m_db, QStringLiteral("RegNo = ?"), {regNo}, m_entry.dated);
    } catch (const DbError& err) {
        ShowError(err.description());
        return OpenOutcome::NotFound;
    }
    if (id == 0)
        return OpenOutcome::NotFound;
    // The question is asked outside the try, after the visit is known to exist. Load then keeps
    // the stored time only while "TIME ON BOOKING" is on.
    if (!Confirm(QStringLiteral(" Entry found are you sure to modify ")))
        return OpenOutcome::Declined;
    return Load(id, m_session.Settings.On(QStringLiteral("TIME ON BOOKING")));
}

OpenOutcome Booking::OpenBySampleNo(const QString& sampleNo)
{
    std::optional<qint64> id;
    try {
        id = VisitOfSampleNo(m_db, sampleNo);
    } catch (const DbError& err) {
        ShowError(err.description());
        return OpenOutcome::NotFound;
    }
    if (!id)
        return OpenOutcome::NotFound;
    if (!Confirm(QStringLiteral(" Entry found are you sure to modify ")))
        return OpenOutcome::Declined;
    return Load(*id, m_session.Settings.On(QStringLiteral("TIME ON BOOKING")));
}

// Unlike the other Open calls, this one asks no question and always keeps the stored time.
OpenOutcome Booking::OpenByCentreNo(qint64 centreNo)
{
    qint64 id = 0;
    try {
        if (centreNo == 0 || !m_entry.dated.isValid())
            return OpenOutcome::NotFound;
        id = FirstId(m_db, QStringLiteral("BookingCode = ? AND UPPER(CentreCode) = ?"),
                     {centreNo, CentreOf(m_entry)}, m_entry.dated);
    } catch (const DbError& err) {
        ShowError(err.description());
        return OpenOutcome::NotFound;
    }
    if (id == 0)
        return OpenOutcome::NotFound;
    return Load(id, true);
}

OpenOutcome Booking::OpenByRecordNo(const QString& careOf)
{
    qint64 id = 0;
    try {
        if (careOf.trimmed().isEmpty() || !m_entry.dated.isValid())
            return OpenOutcome::NotFound;
        // careOf is compared exactly as passed, with only the centre normalised through CentreOf.
        id = FirstId(m_db, QStringLiteral("CareOf = ? AND UPPER(CentreCode) = ?"),
                     {careOf, CentreOf(m_entry)}, m_entry.dated);
    } catch (const DbError& err) {
        ShowError(err.description());
        return OpenOutcome::NotFound;
    }
    if (id == 0)
        return OpenOutcome::NotFound;
    if (!Confirm(QStringLiteral(" Entry Found Are you sure to modify ")))
        return OpenOutcome::Declined;
    return Load(id, true);
}

OpenOutcome Booking::OpenById(qint64 bookingId)
{
    // There is no existence check and no question; Load answers NotFound for a missing visit.
    if (bookingId == 0)
        return OpenOutcome::NotFound;
    return Load(bookingId, true);
}

OpenOutcome Booking::GetBooking(qint64 bookingId)
{
    if (bookingId == 0)
        return OpenOutcome::NotFound;
    try {
        // Existence is checked first so the question is only asked about a real visit; Load then
        // reads it again.
        if (!m_db.Exec(QStringLiteral("SELECT 1 FROM Booking WHERE BookingID = ?"), {bookingId})
                 .next())
            return OpenOutcome::NotFound;
    } catch (const DbError& err) {
        ShowError(err.description());
        return OpenOutcome::NotFound;
    }
    if (!Confirm(QStringLiteral(" Entry found are you sure to modify ")))
        return OpenOutcome::Declined;
    return Load(bookingId, m_session.Settings.On(QStringLiteral("TIME ON BOOKING")));
}

// Fills the current entry from the patient's latest visit, with the highest id breaking ties on
// the same date. Only the demographic, doctor, sample and diagnosis fields are copied; the date,
// rows, mode and loaded id stay as they were. Both no match and a DbError answer false.
bool Booking::FindReturningPatient(qint64 crNo)
{
    if (crNo == 0)
        return false;
    try {
        QSqlQuery q = m_db.Exec(
            QStringLiteral(
                "SELECT Prefix, Patient, Sex, AgeYear, AgeMonth, AgeDay, DoctorCode, "
                "Doctor, DoctorID, Sample, SampleBy, Diagnose FROM Booking WHERE CRNo = ? "
                "ORDER BY Dated DESC, BookingID DESC"),
            {crNo});
        if (!q.next())
            return false;
        BookingEntry& e = m_entry;
        e.crNo = crNo;
        e.prefix = q.value(0).toString();
        e.patient = q.value(1).toString();
        e.sex = q.value(2).toString();
        e.ageYear = q.value(3).toInt();
        e.ageMonth = q.value(4).toInt();
        e.ageDay = q.value(5).toInt();
        e.doctorCode = q.value(6).toString();
        e.doctor = q.value(7).toString();
        e.doctorId = q.value(8).toLongLong();
        e.sample = q.value(9).toString();
        e.sampleBy = q.value(10).toString();
        e.diagnose = q.value(11).toString();
        return true;
    } catch (const DbError& err) {
        ShowError(err.description());
        return false;
    }
}

BrowseQuery Booking::DayList(bool careOfActive) const
{
    // The CareOf column is added only when careOfActive is true, and the rows cover the entry's
    // date.
    return {QStringLiteral("SELECT BookingID, CentreCode, BookingCode, RegNo, %1Patient, Doctor "
                           "FROM Booking WHERE Dated >= ? AND Dated < ? ORDER BY RegNo")
                .arg(careOfActive ? QStringLiteral("CareOf, ") : QString()),
            {m_db.Bindable(m_entry.dated), m_db.Bindable(m_entry.dated.addDays(1))},
            QStringLiteral("Today Bookings ")};
}

std::optional<BrowseQuery> Booking::FilterList(const QString& field, const QString& typed,
                                               const QDate& from, const QDate& to) const
{
    QString column;
    // The field is resolved against Booking's real columns, ignoring case, with the last match
    // winning. An unknown name, or one that IsIdentifier rejects, answers nothing.
    for (const QString& c : m_db.Columns(QStringLiteral("Booking")))
        if (c.compare(field, Qt::CaseInsensitive) == 0)
            column = c;
    if (column.isEmpty() || !IsIdentifier(column))
        return std::nullopt;
    const QLocale c = QLocale::c();
    const QString format = QStringLiteral("dd/MMM/yyyy");
    // The column is quoted, cast to text and upper-cased, while the typed text is bound through
    // LikePattern. `to` counts as a whole day: 31/Jan gives Dated < 01/Feb.
    return BrowseQuery{
        QStringLiteral("SELECT BookingID, Dated, BookingCode, Patient, Sex, Doctor FROM Booking "
                       "WHERE UPPER(CAST(%1 AS VARCHAR(255))) LIKE ? AND Dated >= ? AND Dated < ? "
                       "ORDER BY Dated, BookingID")
            .arg(Database::QuoteIdentifier(column)),
        {LikePattern(typed), m_db.Bindable(from), m_db.Bindable(to.addDays(1))},
        QStringLiteral("Filter from ") + c.toString(from, format) + QStringLiteral(" to  ") +
            c.toString(to, format)};
}

SaveResult Booking::Delete()
{
    // The checks run in order: permission, a loaded visit in Edit mode, the printed lock,
    // DeleteRefusal, then the user's answer. Each failure returns a default SaveResult without
    // touching the database, and only a refusal carries its problem back.
    if (!MayDeleteVisits(m_session)) {
        ShowMessage(kOnlyAdminDeletesMessage);
        return {};
    }
    if (m_mode != BookingMode::Edit || m_loadedId == 0)
        return {};
    if (m_locks.printed) {
        ShowMessage(kPrintedLockMessage);
        return {};
    }
    try {
        if (std::optional<FieldProblem> p = DeleteRefusal()) {
            ShowProblem(CurrentPrompter(), *p);
            return {false, p};
        }
    } catch (const DbError& err) {
        ShowError(err.description());
        return {};
    }
    if (!Ask(QString(), QStringLiteral("Delete")))
        return {};
    // Cleared so the audit holds only what RemoveVisit records during this delete.
    m_audit = {};
    // Remove's refusal, if any, is the transactional step's result. The lambda given after it
    // queues the audit line and clears the entry.
    return RunSave(m_db, CurrentPrompter(), [&](Transaction& tx) { return Remove(tx); }, {[&] {
                       AppendAudit();
                       Clear();
                   }});
}

namespace {

FieldProblem ProblemOf(VisitRefusal why)
{
    // No field is named; a Printed refusal is shown without an icon, and any other with the
    // Information icon.
    return {QString(), RefusalMessage(why),
            why == VisitRefusal::Printed ? MessageIcon::None : MessageIcon::Information};
}

} // namespace

std::optional<FieldProblem> Booking::DeleteRefusal() const
{
    // Read before asking, so the user is never asked to confirm a delete that would be refused.
    const VisitRefusal why = RefusalOf(m_db, m_session, m_loadedId);
    if (why == VisitRefusal::None)
        return std::nullopt;
    return ProblemOf(why);
}

std::optional<FieldProblem> Booking::Remove(Transaction&)
{
    // The one visit-delete rule (VisitDeletion.h), checked again inside
    // the transaction.
    const VisitRefusal why =
        RemoveVisit(m_db, m_session, m_auditKeyHome, m_loadedId, Now(), m_audit);
    if (why != VisitRefusal::None)
        return ProblemOf(why);
    return std::nullopt;
}

} // namespace zemlo::frontdesk
