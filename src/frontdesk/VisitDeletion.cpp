/*
 * Decides and carries out the deletion of visits: RefusalOf tests a stored visit for a live
 * receipt, a bill, a doctor's settled record or a printed report, and RemoveVisit locks the
 * Booking row, repeats that test, records the audit and deletes the visit's rows inside the
 * caller's transaction. VisitDeletion builds on these: List and Refused prepare what the windows
 * show, Delete runs RemoveVisit over the confirmed keys in one RunSave and writes the collected
 * audit lines after the commit, and DeletePeriod chains listing, confirmation, backup and Delete.
 */
#include "VisitDeletion.h"

#include "AuditFile.h"
#include "Booking.h"
#include "Prompter.h"
#include "Rights.h"
#include "SampleIds.h"
#include "SaveRun.h"
#include "VisitLocks.h"

#include <QLocale>
#include <QSqlQuery>

namespace zemlo::frontdesk {

namespace {

// True as soon as the query finds one row for the booking id bound to its single placeholder.
bool Any(const Database& db, const QString& sql, qint64 bookingId)
{
    QSqlQuery q = db.Exec(sql, {bookingId});
    return q.next();
}

// The rows that hang off a visit and go with it. Receipt, Bill, BillItem,
// DoctorRecord, DrBillPayRec, Work and Log are not among them on purpose
// (VisitDeletion.h).
// VisitSample is not among them either: a deleted visit's sample ids stay
// behind, tied to no visit, so that a tube already labelled is never given
// to another patient (RemoveVisit).
const char* const kVisitRows[] = {"BookingItem", "TestResult",    "PatientTest", "PatientDiagnose",
                                  "Outsource",   "OutsourceItem", "SMSReport",   "GRPHisto",
                                  "DayAcReport", "VisitImage"};

// A short reason for the list of refused visits.
QString RefusalReason(VisitRefusal why)
{
    // Short wording for the combined list of refusals, unlike RefusalMessage below with Booking's
    // full messages; None answers an empty text.
    switch (why) {
    case VisitRefusal::LiveReceipt:
        return QStringLiteral("a receipt is not cancelled");
    case VisitRefusal::Bill:
        return QStringLiteral("billed");
    case VisitRefusal::DoctorSettled:
        return QStringLiteral("settled in a doctor's account");
    case VisitRefusal::Printed:
        return QStringLiteral("report printed");
    case VisitRefusal::None:
        break;
    }
    return QString();
}

} // namespace

QString RefusalMessage(VisitRefusal refusal)
{
    switch (refusal) {
    case VisitRefusal::LiveReceipt:
        return kDeleteReceiptMessage;
    case VisitRefusal::Bill:
        return kDeleteBillMessage;
    case VisitRefusal::DoctorSettled:
        return kDeleteDoctorMessage;
    case VisitRefusal::Printed:
        return kPrintedLockMessage;
    case VisitRefusal::None:
        break;
    }
    return QString();
}

bool MayDeleteVisits(const Session& session)
{
    return !session.Settings.On(QStringLiteral("USER CONTROLLING")) ||
           IsAdminUser(session.UserCode);
}

bool MayOpenVisitDeletion(const Database& db, const Session& session)
{
    // The admin message is shown here; the right check that follows shows its own.
    if (!MayDeleteVisits(session)) {
        ShowMessage(kOnlyAdminDeletesMessage);
        return false;
    }
    return HasRight(db, session, kDeleteBookingModule);
}

VisitRefusal RefusalOf(const Database& db, const Session& session, qint64 bookingId)
{
    // Checks run in a fixed order and the first match is answered, so a visit both receipted and
    // billed reports LiveReceipt. An admin user is never refused for printing alone.
    if (HasLiveReceipt(db, bookingId))
        return VisitRefusal::LiveReceipt;
    if (HasBill(db, bookingId))
        return VisitRefusal::Bill;
    // A doctor's settled account and payment vouchers hold the visit's
    // money; their rows would be left pointing at nothing.
    if (Any(db, QStringLiteral("SELECT 1 FROM DoctorRecord WHERE BookingID = ?"), bookingId) ||
        Any(db, QStringLiteral("SELECT 1 FROM DrBillPayRec WHERE BookingID = ?"), bookingId))
        return VisitRefusal::DoctorSettled;
    if (!IsAdminUser(session.UserCode) && HasPrintedTest(db, bookingId))
        return VisitRefusal::Printed;
    return VisitRefusal::None;
}

void AppendAuditResult(AuditResult& into, const AuditResult& more)
{
    // A deletion that added neither Log rows nor lines leaves `into` untouched.
    if (more.logRows == 0 && more.lines.isEmpty())
        return;
    // The chain start comes from the first contribution only; keyId and head follow the latest one
    // that has them.
    if (into.logRows == 0)
        into.chainedOnto = more.chainedOnto;
    into.lines += more.lines;
    into.logRows += more.logRows;
    if (!more.keyId.isEmpty())
        into.keyId = more.keyId;
    if (more.head)
        into.head = more.head;
}

VisitRefusal RemoveVisit(Database& db, const Session& session, const QString& auditKeyHome,
                         qint64 bookingId, const QDateTime& now, AuditResult& audit)
{
    // Held first, so that a receipt or bill being saved for the visit at
    // another workstation is either seen by the check below or sees the
    // visit gone.
    db.LockRow(QStringLiteral("Booking"), QStringLiteral("BookingID"), bookingId);
    // A refusal returns before anything is recorded or deleted.
    const VisitRefusal why = RefusalOf(db, session, bookingId);
    if (why != VisitRefusal::None)
        return why;
    // The deletion is recorded from the stored visit, before it goes.
    AuditVisit visit;
    visit.bookingId = bookingId;
    visit.userCode = session.UserCode;
    AppendAuditResult(audit, RecordDeletion(db, auditKeyHome, visit, now));
    db.Execute(QStringLiteral("DELETE FROM Booking WHERE BookingID = ?"), {bookingId});
    // Each dependent table is cleared by BookingID in the same transaction as the Booking row, so
    // a database failure in any of them undoes the Booking deletion too.
    for (const char* table : kVisitRows)
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE BookingID = ?").arg(QLatin1String(table)),
                   {bookingId});
    ReleaseVisitSamples(db, bookingId);
    return VisitRefusal::None;
}

VisitDeletion::VisitDeletion(Database& db, const Session& session)
    : m_db(db), m_session(session), m_auditRoot(DefaultAuditRoot())
{
}

std::vector<ListedVisit> VisitDeletion::List(const QDate& from, const QDate& to,
                                             const QString& centre) const
{
    QString sql = QStringLiteral(
        "SELECT Booking.BookingID, Booking.CentreCode, Booking.Dated, Booking.BookingCode, "
        "Booking.Patient, Booking.Doctor, PatientTest.Tests FROM Booking LEFT JOIN PatientTest "
        "ON PatientTest.BookingID = Booking.BookingID WHERE Booking.Dated >= ? AND "
        "Booking.Dated < ?");
    // The upper bound is the day after `to`, compared with <, so visits at any time of the last
    // day are included.
    QVariantList params{m_db.Bindable(from), m_db.Bindable(to.addDays(1))};
    if (!centre.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + m_db.UpperCase(QStringLiteral("Booking.CentreCode")) +
               QStringLiteral(" = ?");
        params << centre.trimmed().toUpper();
    }
    // BookingID as the last key keeps every row of one visit next to each other, which the skip
    // below relies on.
    sql += QStringLiteral(" ORDER BY Booking.Dated DESC, Booking.BookingCode, Booking.BookingID");
    std::vector<ListedVisit> visits;
    QSqlQuery q = m_db.Exec(sql, params);
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        // A visit stored with more than one PatientTest row is listed once.
        if (!visits.empty() && visits.back().bookingId == id)
            continue;
        visits.push_back({id, q.value(1).toString(), AsDate(q.value(2)), q.value(3).toLongLong(),
                          q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    }
    return visits;
}

std::vector<RefusedVisit> VisitDeletion::Refused(const std::vector<ListedVisit>& visits) const
{
    std::vector<RefusedVisit> refused;
    for (const ListedVisit& v : visits) {
        // Each visit is checked by its own queries outside any transaction; Delete checks again
        // inside its own.
        const VisitRefusal why = RefusalOf(m_db, m_session, v.bookingId);
        if (why != VisitRefusal::None)
            refused.push_back({v.bookingId, v.patient, why});
    }
    return refused;
}

VisitDeletionResult VisitDeletion::Delete(const std::vector<qint64>& ids)
{
    VisitDeletionResult result;
    if (!MayDeleteVisits(m_session)) {
        ShowMessage(kOnlyAdminDeletesMessage);
        return result;
    }
    AuditResult audit;
    const QDateTime now = Now();
    const SaveResult r = RunSave(
        m_db, CurrentPrompter(),
        [&](Transaction&) -> std::optional<FieldProblem> {
            // Cleared on entry, so result and audit hold only what this run of the body added.
            result = {};
            audit = {};
            for (qint64 id : ids) {
                // The name is read before the visit goes, for the list of refusals.
                const QVariantList row = m_db.FirstRow(
                    QStringLiteral("SELECT Patient FROM Booking WHERE BookingID = ?"), {id});
                if (row.isEmpty())
                    continue; // deleted meanwhile: nothing left to do
                // All visits are removed in the same transaction, so a DbError from any one undoes
                // the earlier ones too.
                const VisitRefusal why =
                    RemoveVisit(m_db, m_session, m_auditKeyHome, id, now, audit);
                if (why == VisitRefusal::None)
                    result.deleted.push_back(id);
                else
                    result.refused.push_back({id, row.value(0).toString(), why});
            }
            return std::nullopt;
        },
        {[&] {
            // Runs after the commit: with no Log row there is nothing to write, and a failure to
            // write the lines is only shown; the deletions stay committed.
            if (audit.logRows == 0)
                return;
            const QString why = RecordAuditOutside(m_auditRoot, audit, now.date());
            if (!why.isEmpty())
                ShowMessage(why);
        }});
    result.done = r.saved;
    // When the save failed nothing was committed, so the lists built in the body are emptied
    // rather than reported.
    if (!r.saved) {
        result.deleted.clear();
        result.refused.clear();
    }
    return result;
}

VisitDeletionResult
VisitDeletion::DeletePeriod(const QDate& from, const QDate& to,
                            const std::function<bool(QString* error)>& backupFirst)
{
    if (!MayDeleteVisits(m_session)) {
        ShowMessage(kOnlyAdminDeletesMessage);
        return {};
    }
    std::vector<ListedVisit> listed;
    std::vector<RefusedVisit> refused;
    try {
        // No centre is passed, so the visits of every centre in the period are listed.
        listed = List(from, to);
        refused = Refused(listed);
    } catch (const DbError& e) {
        ShowError(e.description());
        return {};
    }
    if (listed.empty()) {
        ShowMessage(kNothingToDeleteMessage);
        return {};
    }
    std::vector<qint64> ids;
    // A listed visit is kept unless any refusal names its id: 5 listed with 2 refused leaves 3 ids
    // to confirm.
    for (const ListedVisit& v : listed) {
        bool isRefused = false;
        for (const RefusedVisit& r : refused)
            isRefused = isRefused || r.bookingId == v.bookingId;
        if (!isRefused)
            ids.push_back(v.bookingId);
    }
    if (ids.empty()) {
        ShowMessage(RefusedText(refused), MessageIcon::Information);
        return {};
    }
    const Answer answer = CurrentPrompter().show(
        {QStringLiteral("Do you want to delete %1 Bookings ").arg(ids.size()), QString(),
         MessageIcon::Question, MessageButtons::OkCancel});
    if (answer != Answer::Ok)
        return {};
    // The copy to go back to, should the wrong period have been chosen.
    if (backupFirst) {
        QString error;
        if (!backupFirst(&error)) {
            ShowMessage(QStringLiteral("The backup before the deletion failed; nothing was "
                                       "deleted.") +
                            (error.isEmpty() ? QString() : QLatin1Char('\n') + error),
                        MessageIcon::Critical);
            return {};
        }
    }
    // The backup ran only after Ok, and Delete runs only when the backup succeeded or none was
    // given.
    VisitDeletionResult result = Delete(ids);
    if (!result.done)
        return result;
    // Refusals found before asking go first, then those found inside Delete: 2 refused up front
    // and 1 more inside, and the message names all 3.
    result.refused.insert(result.refused.begin(), refused.begin(), refused.end());
    if (!result.refused.empty())
        ShowMessage(RefusedText(result.refused), MessageIcon::Information);
    return result;
}

QString VisitDeletion::RefusedText(const std::vector<RefusedVisit>& refused)
{
    if (refused.empty())
        return QString();
    // One heading line, then one line per visit as "patient (reason)".
    QStringList lines{QStringLiteral("These bookings were not deleted:")};
    for (const RefusedVisit& r : refused)
        lines << r.patient + QStringLiteral(" (") + RefusalReason(r.why) + QLatin1Char(')');
    return lines.join(QLatin1Char('\n'));
}

} // namespace zemlo::frontdesk
