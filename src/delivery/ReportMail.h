#pragma once
// A visit's report by e-mail: what the message is composed from, the
// account it goes from, and the one step every sender shares: export the
// report (ExportBooking), then send it by the transport the setting
// "SEND MAIL SMTP" picks. The internet reporting screen, the partial
// report's "&Net" and `zemlo mail` all send through SendVisitReport.

#include "Database.h"
#include "ExportBooking.h"
#include "MailMessage.h"
#include "MailTransport.h"
#include "Paths.h"

#include <QDate>
#include <optional>

namespace zemlo {
struct Session;
}

namespace zemlo::delivery {

struct MailVisit
{
    qint64 bookingId = 0;
    QDate dated;
    QString dateText; // as the screens show it (MasterSetting's format)
    QString bookingCode;
    QString regNo;
    QString centreCode;
    QString patient;
    QString doctor;
    QString email; // the visit's, else its centre's
    QString tests; // PatientTest.Tests
};

// Nothing when the visit is not stored. Throws DbError.
std::optional<MailVisit> LoadMailVisit(const Database& db, qint64 bookingId);

// Centre.ReportFileName of a centre (trimmed); empty when none. Throws DbError.
QString CentreTemplate(const Database& db, const QString& centreCode);
// Centre.Email (trimmed). Throws DbError.
QString CentreEmail(const Database& db, const QString& centreCode);

// Booking.Email (trimmed), never the centre's. Throws DbError.
QString BookingEmail(const Database& db, qint64 bookingId);

// The facts of a visit's message.
ReportMailFacts FactsOf(const MailVisit& visit);

// The account of the [Mail] section, its user defaulting to the
// laboratory's (Owner.GmailID) and then the session's; `warnings` gets what
// the administrator should fix (never a secret). Throws DbError.
MailAccount LoadMailAccount(const Database& db, const Session& session, const PathValues& paths,
                            QStringList* warnings);

struct SendOutcome
{
    bool sent = false;
    MailFailure failure = MailFailure::None; // Uncertain: it may have gone
    QString file;                            // the exported PDF, when it was written
    QString error;                           // why not, for the operator
};

// Exports the visit's report (of `testIds` only, when given) as patient +
// "-" + `nameCode` with `templateName`, and sends `message` (its recipient, subject and text as
// given; its attachment the PDF) by SMTP or the desktop. A recipient that
// is not one address sends nothing. Export failures are answered too.
SendOutcome SendVisitReport(const Database& db, const Session& session, const PathValues& paths,
                            const MailAccount& account, const MailVisit& visit,
                            const QString& nameCode, const QString& templateName,
                            MailMessage message, const QList<qint64>& testIds = {});

} // namespace zemlo::delivery
