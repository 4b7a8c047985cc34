/*
 * Loads a visit's mail facts and the mail account, and sends one visit's report. SendVisitReport
 * checks the recipient and, for SMTP, the account, then exports the booking's PDF and passes it as
 * the only attachment to SendSmtp or SendThroughDesktop. The "SEND MAIL SMTP" session setting
 * picks which one is used. The text lookups trim every value they return.
 */
#include "ReportMail.h"

#include "DataAccess.h"
#include "PatientHistory.h"
#include "ReportError.h"
#include "Session.h"

#include <QSqlQuery>

namespace zemlo::delivery {

std::optional<MailVisit> LoadMailVisit(const Database& db, qint64 bookingId)
{
    // The LEFT JOINs let a booking without a centre or tests still load. The booking's own Email
    // is used unless it is NULL or blank, in which case the centre's is used. Only the first row
    // is read.
    QSqlQuery q =
        db.Exec(QStringLiteral(
                    "SELECT Booking.BookingID, Booking.Dated, Booking.BookingCode, Booking.RegNo, "
                    "Booking.CentreCode, Booking.Patient, Booking.Doctor, "
                    "CASE WHEN COALESCE(TRIM(Booking.Email), '') = '' THEN Centre.Email "
                    "ELSE Booking.Email END, PatientTest.Tests "
                    "FROM (Booking LEFT JOIN Centre ON Booking.CentreCode = Centre.CentreCode) "
                    "LEFT JOIN PatientTest ON Booking.BookingID = PatientTest.BookingID "
                    "WHERE Booking.BookingID = ?"),
                {bookingId});
    if (!q.next())
        return std::nullopt;
    MailVisit v;
    v.bookingId = q.value(0).toLongLong();
    v.dated = q.value(1).toDate();
    v.bookingCode = q.value(2).toString().trimmed();
    v.regNo = q.value(3).toString().trimmed();
    v.centreCode = q.value(4).toString().trimmed();
    v.patient = q.value(5).toString().trimmed();
    v.doctor = q.value(6).toString().trimmed();
    v.email = q.value(7).toString().trimmed();
    v.tests = q.value(8).toString().trimmed();
    q.finish();
    // The date text follows the database's history date format, so the mail shows the date the way
    // the screens do.
    v.dateText = v.dated.toString(frontdesk::HistoryDateFormat(db));
    return v;
}

QString CentreTemplate(const Database& db, const QString& centreCode)
{
    return LookupText(db, QStringLiteral("SELECT ReportFileName FROM Centre WHERE CentreCode = ?"),
                      {centreCode})
        .trimmed();
}

QString CentreEmail(const Database& db, const QString& centreCode)
{
    return LookupText(db, QStringLiteral("SELECT Email FROM Centre WHERE CentreCode = ?"),
                      {centreCode})
        .trimmed();
}

QString BookingEmail(const Database& db, qint64 bookingId)
{
    return LookupText(db, QStringLiteral("SELECT Email FROM Booking WHERE BookingID = ?"),
                      {bookingId})
        .trimmed();
}

ReportMailFacts FactsOf(const MailVisit& visit)
{
    return {visit.patient, visit.doctor, visit.dateText, visit.tests};
}

MailAccount LoadMailAccount(const Database& db, const Session& session, const PathValues& paths,
                            QStringList* warnings)
{
    MailAccount account;
    account.server = MailSettings::Load(paths);
    // warnings may be null; settings warnings and a password-file problem are then dropped.
    if (warnings)
        *warnings << account.server.warnings;
    const QString owner = LookupText(db, QStringLiteral("SELECT GmailID FROM Owner"));
    // [Mail] User wins over the owner's GmailID, which wins over the session's account.
    account.user = MailUser(account.server, owner, session.MailAccount);
    QString problem;
    // A missing or empty password file leaves the password empty with no warning; AccountProblem
    // reports that later.
    if (const auto password = ReadMailPassword(account.server, &problem))
        account.password = *password;
    else if (!problem.isEmpty() && warnings)
        *warnings << problem;
    return account;
}

SendOutcome SendVisitReport(const Database& db, const Session& session, const PathValues& paths,
                            const MailAccount& account, const MailVisit& visit,
                            const QString& nameCode, const QString& templateName,
                            MailMessage message, const QList<qint64>& testIds)
{
    SendOutcome out;
    // The address is trimmed before both the check and the send, so surrounding blanks do not make
    // it invalid.
    message.to = message.to.trimmed();
    if (!IsSingleAddress(message.to)) {
        out.error = kInvalidRecipientMessage;
        return out;
    }
    const bool smtp = session.Settings.On(QStringLiteral("SEND MAIL SMTP"));
    // The SMTP account is checked before the export, so no PDF is written for a mail that cannot
    // be sent. The desktop path needs no account.
    if (smtp) {
        out.error = AccountProblem(account, QStringLiteral("Please Enter Your PassWord"));
        if (!out.error.isEmpty())
            return out;
    }
    try {
        // The PDF stem is the patient's name, "-" and nameCode. Report and database errors become
        // the returned error text.
        out.file = ExportBooking(
            db, session, paths,
            {visit.bookingId, visit.patient + QLatin1Char('-') + nameCode, templateName, testIds});
    } catch (const report::ReportError& e) {
        out.error = e.description();
        return out;
    } catch (const DbError& e) {
        out.error = e.description();
        return out;
    }
    // Any attachments the caller set are replaced: the exported PDF is the only one.
    message.attachments = {out.file};
    const MailResult r = smtp ? SendSmtp(account, message) : SendThroughDesktop(message);
    // out.file stays set even when sending fails, and failure keeps Uncertain apart from not sent.
    out.sent = r.sent;
    out.failure = r.failure;
    out.error = r.error;
    return out;
}

} // namespace zemlo::delivery
