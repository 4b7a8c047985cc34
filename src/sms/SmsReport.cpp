/*
 * Reads a day's stored result messages with their visits and numbers, lets the screen mark and
 * extend them, and sends the marked ones through SmsSender. Send 1 is written back only when the
 * stored text still matches what was loaded. Rows fills SmsRow values and keeps the loaded text in
 * storedSms, while TickUnsent and AddStandardMessage change those rows in memory only. SendTicked
 * checks each marked row again with SentMeanwhile, sends it, and records it with MarkSent. The
 * rows vector is the shared state: SendTicked clears `ticked` and sets `sent` on it, so the screen
 * shows the outcome.
 */
#include "SmsReport.h"

#include "Prompter.h"

namespace zemlo::sms {

std::vector<SmsRow> SmsReport::Rows(const Database& db, const QDate& dated, const QString& doctor)
{
    // The inner join keeps only visits that have an SMSReport row. The doctor join is a left join,
    // so a visit without a doctor still appears, with a null mobile.
    QString sql = QStringLiteral(
        "SELECT b.BookingID, b.Dated, b.RegNo, b.Patient, b.Mob, b.DoctorID, b.Doctor, "
        "d.Mobile, s.Sms, s.Send FROM Booking b INNER JOIN SMSReport s ON b.BookingID = "
        "s.BookingID LEFT JOIN Doctor d ON b.DoctorID = d.DoctorID WHERE b.Dated = ?");
    QVariantList params{dated};
    if (!doctor.isEmpty()) {
        // The filter compares the doctor's name exactly, which is why Doctors hands back the names
        // untrimmed.
        sql += QStringLiteral(" AND b.Doctor = ?");
        params << doctor;
    }
    sql += QStringLiteral(" ORDER BY b.BookingID");
    std::vector<SmsRow> rows;
    for (const QVariantList& r : db.Rows(sql, params)) {
        SmsRow row;
        row.bookingId = r.value(0).toLongLong();
        row.dated = AsDate(r.value(1));
        row.regNo = r.value(2).toLongLong();
        row.patient = r.value(3).toString();
        row.patientMob = r.value(4).toString().trimmed();
        row.doctorId = r.value(5).toLongLong();
        row.doctor = r.value(6).toString();
        // A doctor id of 0 or less means no doctor, so no doctor number is used even when the join
        // found one.
        row.doctorMob = row.doctorId > 0 ? r.value(7).toString().trimmed() : QString();
        row.sms = r.value(8).toString();
        // The loaded text is kept apart from the editable one so MarkSent can tell whether result
        // entry rewrote the row meanwhile.
        row.storedSms = row.sms;
        row.sent = r.value(9).toInt() != 0;
        rows.push_back(row);
    }
    return rows;
}

QStringList SmsReport::Doctors(const Database& db, const QDate& dated)
{
    QStringList doctors;
    // Names that are blank after trimming are left out. The others are kept as stored so they
    // match b.Doctor in Rows.
    for (const QVariantList& r :
         db.Rows(QStringLiteral("SELECT DISTINCT Doctor FROM Booking WHERE Dated = ? AND "
                                "DoctorID > 0 ORDER BY Doctor"),
                 {dated}))
        if (!r.value(0).toString().trimmed().isEmpty())
            doctors << r.value(0).toString();
    return doctors;
}

void SmsReport::TickUnsent(std::vector<SmsRow>& rows)
{
    // Overwrites every tick: unsent rows with a booking are marked, while sent rows and rows
    // without a booking are unmarked.
    for (SmsRow& r : rows)
        r.ticked = r.bookingId != 0 && !r.sent;
}

void SmsReport::AddStandardMessage(std::vector<SmsRow>& rows, const QString& message)
{
    if (message.isEmpty())
        return;
    // Only the editable text changes, so storedSms still matches the database. Example: "Hb 13.2"
    // with "Thank you" becomes "Hb 13.2 :-Thank you". Calling this twice appends the message
    // twice.
    for (SmsRow& r : rows)
        if (r.ticked && !r.sms.isEmpty())
            r.sms += QStringLiteral(" :-") + message;
}

bool SmsReport::SentMeanwhile(const Database& db, const SmsRow& row)
{
    if (row.sent)
        return false; // the operator chose to send it again
    // No SMSReport row for the booking counts as not sent.
    const QVariantList now = db.FirstRow(
        QStringLiteral("SELECT Send FROM SMSReport WHERE BookingID = ?"), {row.bookingId});
    return !now.isEmpty() && now.value(0).toInt() != 0;
}

bool SmsReport::MarkSent(Database& db, const SmsRow& row)
{
    Transaction tx(db);
    // COALESCE lets a NULL Sms compare as empty text. Zero rows changed means the text differs or
    // the row is gone, and the row stays unsent.
    const int marked = db.Execute(QStringLiteral("UPDATE SMSReport SET Send = 1 WHERE BookingID = "
                                                 "? AND COALESCE(Sms, '') = ?"),
                                  {row.bookingId, row.storedSms});
    tx.Commit();
    return marked > 0;
}

QString SmsReport::SendTicked(Database& db, const Session& session, SmsSender& sender,
                              std::vector<SmsRow>& rows)
{
    // Counts the marked rows that were already sent; a count of 2 asks "2 marked messages were
    // sent already...". Any answer but Yes unmarks every sent row before sending.
    int again = 0;
    for (const SmsRow& r : rows)
        again += r.ticked && r.sent ? 1 : 0;
    if (again > 0) {
        Message ask;
        ask.text = again == 1 ? QStringLiteral("One marked message was sent already. Send it "
                                               "again?")
                              : QStringLiteral("%1 marked messages were sent already. Send them "
                                               "again?")
                                    .arg(again);
        ask.title = QStringLiteral("Zemlo System");
        ask.icon = MessageIcon::Question;
        ask.buttons = MessageButtons::YesNo;
        ask.defaultAnswer = Answer::No;
        if (CurrentPrompter().show(ask) != Answer::Yes)
            for (SmsRow& r : rows)
                if (r.sent)
                    r.ticked = false;
    }
    const bool toDoctor = session.Settings.On(QStringLiteral("SMS TO DOCTOR"));
    const bool toPatient = session.Settings.On(QStringLiteral("SMS TO PATIENT"));
    QStringList status;
    QStringList sentElsewhere;
    for (SmsRow& r : rows) {
        if (!r.ticked || r.bookingId == 0)
            continue;
        // The rows were read when the screen was filled; another workstation
        // may have sent one since. Its mark is read again right before it
        // goes, so the patient does not get it twice.
        try {
            if (SentMeanwhile(db, r)) {
                r.sent = true;
                r.ticked = false;
                sentElsewhere << QString::number(r.regNo);
                continue;
            }
        } catch (const DbError& e) {
            // A database error while checking is shown and ends the whole run; rows handled before
            // it keep their marks.
            ShowError(e.description());
            break;
        }
        QList<Recipient> to = Recipients(r.doctorMob, r.patientMob, toDoctor, toPatient,
                                         sender.Settings().countryCode);
        // A row with no enabled number, a blank text or a number that CheckNumbers refused is
        // skipped and stays marked.
        if (to.isEmpty() || r.sms.trimmed().isEmpty() || !sender.CheckNumbers(to))
            continue;
        const QStringList parts = CutIntoParts(sender.Framed(r.sms));
        // Sends part after part, with the profile's service centre given to the modem.
        const SendOutcome outcome = sender.Send(to, parts, SendOrder::PartsThenNumbers, true);
        if (outcome.stopped)
            break; // no account, no gateway, no modem: the other rows would fail alike
        // A row where any delivery failed is neither counted in the status nor marked sent, and
        // stays ticked for another try.
        if (!outcome.AllSent())
            continue;
        // Each row adds its numbers joined by commas, and rows are joined by ", " at the end: rows
        // to A,B and to C give "Msg Sent To: A,B, C".
        status << outcome.ReachedNumbers().join(QLatin1Char(','));
        try {
            if (MarkSent(db, r)) {
                r.sent = true;
                r.ticked = false;
            } else {
                ShowMessage(QStringLiteral("The message of registration no. %1 was changed while "
                                           "it was sent; it stays unsent.")
                                .arg(r.regNo),
                            MessageIcon::Information, QStringLiteral("Zemlo System"));
            }
        } catch (const DbError& e) {
            // A failure to mark is shown and the loop goes on. The message already went, and the
            // row stays unsent in memory.
            ShowError(e.description());
        }
    }
    if (!sentElsewhere.isEmpty())
        ShowMessage(QStringLiteral("The message of registration no. %1 was sent meanwhile from "
                                   "another workstation; it was not sent again.")
                        .arg(sentElsewhere.join(QStringLiteral(", "))),
                    MessageIcon::Information, QStringLiteral("Zemlo System"));
    if (status.isEmpty())
        return QString();
    return QStringLiteral("Msg Sent To: ") + status.join(QStringLiteral(", "));
}

} // namespace zemlo::sms
