#pragma once
// The SMS report screen's rules: the day's stored result messages
// (`SMSReport`, written by result entry) with their visits and numbers,
// the rows the operator marks, sending them and marking them sent.
//
// The life of a result message:
//   written   result entry stores the visit's text with Send 0 (and
//             replaces it, Send 0 again, when the results are saved anew);
//   sent      every part reached every number of the row: Send 1, written
//             only where the row still holds the text that was loaded, so
//             a message result entry rewrote meanwhile stays unsent.
// Sent rows are shown as sent; bulk marking leaves them out, and sending
// one again asks first.

#include "Database.h"
#include "SmsSender.h"

#include <QDate>
#include <vector>

namespace zemlo::sms {

struct SmsRow
{
    qint64 bookingId = 0;
    QDate dated;
    qint64 regNo = 0;
    QString patient;
    QString patientMob;
    qint64 doctorId = 0;
    QString doctor;
    QString doctorMob;
    QString sms;       // as it will go (the operator may edit it)
    QString storedSms; // as loaded: the mark expects it
    bool sent = false;
    bool ticked = false;
};

class SmsReport final
{
public:
    SmsReport() = delete;

    // The messages of the visits of `dated`, of the doctor `doctor` only
    // when given, in visit order. Throws DbError.
    static std::vector<SmsRow> Rows(const Database& db, const QDate& dated,
                                    const QString& doctor = QString());
    // The doctors of the day's visits. Throws DbError.
    static QStringList Doctors(const Database& db, const QDate& dated);

    // Marks every row that is not sent (bulk).
    static void TickUnsent(std::vector<SmsRow>& rows);
    // The standard message put after each marked row's text.
    static void AddStandardMessage(std::vector<SmsRow>& rows, const QString& message);

    // Whether a row loaded as unsent has been marked sent since (by another
    // workstation). Throws DbError.
    static bool SentMeanwhile(const Database& db, const SmsRow& row);

    // Send 1 for the row, when the stored text is still the one loaded.
    // Answers whether the row was marked. Throws DbError.
    static bool MarkSent(Database& db, const SmsRow& row);

    // "Send": each marked row's message to its numbers (doctor's and
    // patient's as the settings say), framed and cut, part after part; a
    // row whose every part reached every number is marked sent. Marked rows
    // sent before go again only when the operator says so; a row loaded
    // unsent that another workstation sent meanwhile is skipped, and said
    // so. Answers the
    // status text: "Msg Sent To: " and the numbers, or empty.
    static QString SendTicked(Database& db, const Session& session, SmsSender& sender,
                              std::vector<SmsRow>& rows);
};

} // namespace zemlo::sms
