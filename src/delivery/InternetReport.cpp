/*
 * Builds the Internet Reporting grid's rows and centre list, and carries out the screen's actions
 * on the rows the operator chose. NetReportRows and NetReportCentres read the database directly.
 * InternetReport holds the database, session and paths, and hands them to the mail,
 * report-printing and visit-deletion code. MultiReport runs in two passes. It first checks every
 * chosen visit and builds every message, then exports and sends them one at a time, stopping at
 * the first failure. The sendDesktop and printRedirect members, when set, replace the desktop mail
 * program and the printer.
 */
#include "InternetReport.h"

#include "LabReportPrinting.h"
#include "LabReportQuery.h"
#include "PatientHistory.h"
#include "Prompter.h"
#include "ReportError.h"
#include "Session.h"
#include "VisitDeletion.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace zemlo::delivery {

std::vector<MailVisit> NetReportRows(const Database& db, const QDate& day, const QString& centre)
{
    // The match ignores case, so "all" or "All" also lists every centre and adds no centre filter.
    const bool all = centre.compare(kAllCentres, Qt::CaseInsensitive) == 0;
    // The address column is the booking's own e-mail when it is not blank after trimming,
    // otherwise the centre's. The inner join drops bookings whose centre code has no Centre row.
    // EXISTS keeps only visits with at least one BookingItem whose IsOk is 1.
    QString sql = QStringLiteral(
        "SELECT Booking.BookingID, Booking.Dated, Booking.BookingCode, Booking.RegNo, "
        "Booking.CentreCode, Booking.Patient, Booking.Doctor, "
        "CASE WHEN COALESCE(TRIM(Booking.Email), '') = '' THEN Centre.Email "
        "ELSE Booking.Email END, PatientTest.Tests "
        "FROM (Booking INNER JOIN PatientTest ON Booking.BookingID = PatientTest.BookingID) "
        "INNER JOIN Centre ON Booking.CentreCode = Centre.CentreCode "
        "WHERE Booking.Dated = ? AND EXISTS (SELECT 1 FROM BookingItem WHERE "
        "BookingItem.BookingID = Booking.BookingID AND BookingItem.IsOk = 1)");
    QVariantList params{db.Bindable(day)};
    if (!all) {
        sql += QStringLiteral(" AND Booking.CentreCode = ?");
        params << centre;
    }
    // The whole-day list is ordered by booking code, and one centre's list by BookingID.
    sql += all ? QStringLiteral(" ORDER BY Booking.Dated DESC, Booking.BookingCode")
               : QStringLiteral(" ORDER BY Booking.BookingID");
    const QString format = frontdesk::HistoryDateFormat(db);
    std::vector<MailVisit> rows;
    QSqlQuery q = db.Exec(sql, params);
    while (q.next()) {
        MailVisit v;
        v.bookingId = q.value(0).toLongLong();
        v.dated = q.value(1).toDate();
        // dateText uses the history screens' date format, not the locale's.
        v.dateText = v.dated.toString(format);
        v.bookingCode = q.value(2).toString().trimmed();
        v.regNo = q.value(3).toString().trimmed();
        v.centreCode = q.value(4).toString().trimmed();
        v.patient = q.value(5).toString().trimmed();
        v.doctor = q.value(6).toString().trimmed();
        v.email = q.value(7).toString().trimmed();
        v.tests = q.value(8).toString().trimmed();
        rows.push_back(v);
    }
    return rows;
}

QStringList NetReportCentres(const Database& db)
{
    QStringList centres;
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT DISTINCT CentreCode FROM Centre ORDER BY CentreCode"));
    while (q.next())
        centres << q.value(0).toString().trimmed();
    // The check is case-sensitive, so "ALL" is added once at the end unless a centre is coded
    // exactly "ALL".
    if (!centres.contains(kAllCentres))
        centres << kAllCentres;
    return centres;
}

QString VisitLabel(const MailVisit& visit)
{
    // For example, patient "Asha", booking code "12" and RegNo "R5" give "Asha (12, RegNo R5)".
    return QStringLiteral("%1 (%2, RegNo %3)").arg(visit.patient, visit.bookingCode, visit.regNo);
}

bool IsListedTemplate(const QStringList& files, const QString& chosen)
{
    return files.contains(chosen.trimmed(), Qt::CaseInsensitive);
}

InternetReport::InternetReport(Database& db, const Session& session, const PathValues& paths)
    : m_db(db), m_session(session), m_paths(paths)
{
}

namespace {

// Labels follow the order of `ids`, not of `chosen`; an empty list gives "none".
QString Named(const std::vector<MailVisit>& chosen, const QList<qint64>& ids)
{
    QStringList names;
    for (const qint64 id : ids)
        for (const MailVisit& v : chosen)
            if (v.bookingId == id)
                names << VisitLabel(v);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

} // namespace

MultiReportResult InternetReport::MultiReport(const std::vector<MailVisit>& chosen,
                                              const QString& templateName,
                                              const MailAccount& account,
                                              const std::function<bool(MailMessage&)>& confirm)
{
    MultiReportResult result;
    // Every chosen visit starts as not sent and leaves that list only when its message is sent or
    // may have been.
    for (const MailVisit& v : chosen)
        result.notSent << v.bookingId;
    // The three lists are added to the message only once something went or may have gone. Each
    // return hands back a copy of the result as it stands.
    const auto fail = [&](const QString& why) {
        result.message = why;
        if (!result.sent.isEmpty() || !result.maybeSent.isEmpty()) {
            result.message += QStringLiteral("\n\nSent: %1").arg(Named(chosen, result.sent));
            if (!result.maybeSent.isEmpty())
                result.message +=
                    QStringLiteral("\nMay have been sent: %1").arg(Named(chosen, result.maybeSent));
            result.message += QStringLiteral("\nNot sent: %1").arg(Named(chosen, result.notSent));
        }
        return result;
    };
    if (chosen.empty())
        return fail(QStringLiteral("Please Select Patient"));
    // Eleven chosen rows fail here before anything is exported or sent.
    if (static_cast<int>(chosen.size()) > kMultiReportLimit)
        return fail(QStringLiteral("You can Send %1 Report").arg(kMultiReportLimit));
    const bool smtp = m_session.Settings.On(QStringLiteral("SEND MAIL SMTP"));
    const bool toCentre = m_session.Settings.On(QStringLiteral("SEND MAIL TO CENTRE"));
    if (smtp) {
        const QString problem =
            AccountProblem(account, QStringLiteral("Please Enter Your Password"));
        if (!problem.isEmpty())
            return fail(problem);
    }

    // The messages in grid order: one per visit, or one per centre.
    struct Outgoing
    {
        MailMessage message;
        QList<qint64> visits;
    };
    std::vector<Outgoing> outgoing;
    std::map<QString, size_t> byCentre;
    try {
        // This pass reads and checks every visit before any export or send. A bad address or a
        // missing centre template on the last row therefore stops the run with nothing sent.
        for (const MailVisit& v : chosen) {
            // A visit without an address of its own is not mailed to its
            // centre unasked: the report is the patient's.
            const QString to =
                toCentre ? CentreEmail(m_db, v.centreCode) : BookingEmail(m_db, v.bookingId);
            if (!IsSingleAddress(to))
                return fail(kInvalidRecipientMultiMessage);
            if (CentreTemplate(m_db, v.centreCode).isEmpty())
                return fail(kNoCentreTemplateMessage);
            const ReportMailFacts facts = FactsOf(v);
            const QString subject = ReportMailSubject(facts);
            const QString text = ReportMailText(facts, MailTextKind::Multi);
            // Centres are grouped by upper-cased code, so "abc" and "ABC" share one message. Its
            // recipient is the first visit's, and later visits append their subject and text in
            // grid order.
            if (toCentre && byCentre.count(v.centreCode.toUpper())) {
                Outgoing& o = outgoing[byCentre[v.centreCode.toUpper()]];
                o.message.subject += subject;
                o.message.text += text;
                o.visits << v.bookingId;
            } else {
                if (toCentre)
                    byCentre[v.centreCode.toUpper()] = outgoing.size();
                outgoing.push_back({{to, subject, text, {}}, {v.bookingId}});
            }
        }
    } catch (const DbError& e) {
        return fail(e.description());
    }

    // Each message is exported and sent before the next is built. A failure returns at once,
    // leaving the earlier messages' visits in `sent`.
    for (Outgoing& o : outgoing) {
        try {
            for (const qint64 id : o.visits) {
                // Every id in `visits` came from `chosen`, so the search finds a row.
                const auto v = std::find_if(chosen.begin(), chosen.end(),
                                            [&](const MailVisit& c) { return c.bookingId == id; });
                // Each attachment is named from the patient and booking code, for example
                // "Asha-12".
                o.message.attachments << ExportBooking(
                    m_db, m_session, m_paths,
                    {id, v->patient + QLatin1Char('-') + v->bookingCode, templateName, {}});
            }
        } catch (const report::ReportError& e) {
            return fail(e.description());
        } catch (const DbError& e) {
            return fail(e.description());
        }
        // `confirm` may edit the message, recipient included, so the address is checked again
        // after it. Its refusal ends the run with the invalid-recipient message.
        if (!smtp && confirm && !confirm(o.message))
            return fail(kInvalidRecipientMultiMessage);
        if (!IsSingleAddress(o.message.to.trimmed()))
            return fail(kInvalidRecipientMultiMessage);
        // The trimmed address is kept, so the send uses exactly what was checked.
        o.message.to = o.message.to.trimmed();
        const MailResult r =
            smtp ? SendSmtp(account, o.message)
                 : (sendDesktop ? sendDesktop(o.message) : SendThroughDesktop(o.message));
        if (!r.sent) {
            // Only an uncertain failure moves this message's visits to `maybeSent`. Any other
            // failure leaves them not sent.
            if (r.failure == MailFailure::Uncertain)
                for (const qint64 id : o.visits) {
                    result.maybeSent << id;
                    result.notSent.removeOne(id);
                }
            return fail(r.error);
        }
        for (const qint64 id : o.visits) {
            result.sent << id;
            result.notSent.removeOne(id);
        }
    }
    result.ok = true;
    result.message = kSentMessage;
    return result;
}

bool InternetReport::Print(const QList<qint64>& bookingIds, const QString& centre)
{
    if (bookingIds.isEmpty()) {
        ShowMessage(QStringLiteral("Please Select Patient"));
        return false;
    }
    QString templateName;
    try {
        // The template is the given centre's, used for every chosen visit whatever its own centre.
        templateName = CentreTemplate(m_db, centre);
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    if (templateName.isEmpty()) {
        ShowMessage(kNoCentreTemplateMessage);
        return false;
    }
    reporting::LabReportFilter filter;
    filter.bookingIds = bookingIds;
    filter.testResultSequence = m_session.Settings.On(QStringLiteral("TEST RESULT SEQUENCE"));
    reporting::LabReportPrinter printer(m_db, m_session, m_paths);
    if (!printRedirect.isEmpty())
        printer.Renderer().SetPrintToFile(printRedirect);
    // Printing and marking are left to PrintAndMark; its answer is returned as it is.
    return printer.PrintAndMark(templateName, reporting::ReportQuery(filter), bookingIds);
}

bool InternetReport::Screen(const QList<qint64>& bookingIds)
{
    if (bookingIds.isEmpty()) {
        ShowMessage(QStringLiteral("Please Select Patient"));
        return false;
    }
    reporting::LabReportFilter filter;
    filter.bookingIds = bookingIds;
    filter.testResultSequence = m_session.Settings.On(QStringLiteral("TEST RESULT SEQUENCE"));
    reporting::LabReportPrinter printer(m_db, m_session, m_paths);
    // The viewer always uses the "testresult" template, whatever the centre.
    return printer.ShowOnly(QStringLiteral("testresult"), reporting::ReportQuery(filter));
}

std::vector<qint64> InternetReport::Delete(const std::vector<MailVisit>& chosen)
{
    std::vector<qint64> ids;
    for (const MailVisit& v : chosen) {
        // A No stops the questions. Visits answered Yes before it are still deleted, and later
        // visits are never asked about.
        if (!Ask(QString(), QStringLiteral("Delete")))
            break;
        ids.push_back(v.bookingId);
    }
    if (ids.empty())
        return {};
    frontdesk::VisitDeletion rule(m_db, m_session);
    rule.SetAuditKeyHome(m_paths.ProgramFolder);
    const frontdesk::VisitDeletionResult r = rule.Delete(ids);
    // When the rule does not finish, nothing is reported as deleted. Otherwise each refused visit
    // gets its own message.
    if (!r.done)
        return {};
    for (const frontdesk::RefusedVisit& refused : r.refused)
        ShowMessage(
            QStringLiteral("%1: %2").arg(refused.patient, frontdesk::RefusalMessage(refused.why)));
    return r.deleted;
}

} // namespace zemlo::delivery
