#pragma once
// Sending a result message: the one set of rules both SMS screens use.
//
// A message is the laboratory's frame (Owner Prefix and Suffix) around the
// text, cut into parts of 160 characters; each part goes to each number as
// a message of its own, through the gateway ("ISN BY NET") or the modem.
// The send screen sends number after number (every part to the doctor, then
// every part to the patient), the SMS report screen part after part (the
// first part to both, then the second); a number both share goes once.
//
// What went is told truthfully: every part to every number is a delivery
// that went or failed with its reason, and a number counts as reached only
// when all its parts went. Failures are shown as they happen (the modem) or
// together at the end (the gateway), and never stop the other deliveries;
// a missing gateway account or modem stops the sending before anything
// goes.

#include "Database.h"
#include "Paths.h"
#include "Session.h"
#include "SmsGateway.h"
#include "SmsSettings.h"
#include "SmsText.h"

#include <QList>
#include <optional>

namespace zemlo::sms {

enum class Transport { Gateway, Modem };
enum class SendOrder { NumbersThenParts, PartsThenNumbers };

struct Delivery
{
    Recipient to;
    int part = 0; // 0-based
    QString text;
    bool sent = false;
    QString error;
};

struct SendOutcome
{
    QList<Delivery> deliveries;
    bool stopped = false; // nothing was tried: no account, no modem, ...
    // Something was to go and all of it went.
    bool AllSent() const;
    // The numbers all of whose parts went, in order.
    QStringList ReachedNumbers() const;
};

// What the send screen sends.
struct SendSmsInput
{
    qint64 bookingId = 0;
    QString patientName;
    QString doctor;
    QString patientMob;
    QString drMobile;
    QList<SmsLine> lines;
    QString body;
};

class SmsSender final
{
public:
    SmsSender(Database& db, const Session& session, const PathValues& paths);

    SmsSettings& Settings() { return m_settings; }
    const SmsSettings& Settings() const { return m_settings; }
    Transport ChosenTransport() const;

    // The modem's device and speed; the device starts as the port file's.
    QString modemDevice;
    qint32 baud = 9600;

    // The laboratory's frame around `text`. Throws DbError.
    QString Framed(const QString& text) const;
    // The gateway's account from CounterProfile; nothing after showing
    // "User Name not Found." or "Password not Found.". Throws DbError.
    std::optional<GatewayAccount> Account() const;
    // Owner.SMSCenterNo with the country code; nothing after showing
    // "Service Center Number Not find in Profile." (or the number's refusal).
    std::optional<QString> ServiceCentre() const;

    // The numbers, each a phone number; false after showing the refusal of
    // the first that is not.
    bool CheckNumbers(QList<Recipient>& recipients) const;

    // Sends `parts` (framed already) to `recipients` in `order`. With
    // `serviceCentre` the modem is given the profile's service centre
    // first. `modemAllowed` false: the screen has no modem port, and every
    // modem delivery fails.
    SendOutcome Send(const QList<Recipient>& recipients, const QStringList& parts, SendOrder order,
                     bool serviceCentre, bool modemAllowed = true);

    // The send screen's "&Send SMS": the body framed and cut; one longer
    // than 11 parts is refused before anything goes. To the doctor's then the patient's number as
    // the settings say. Answers the status text ("SMS Sent To ... Successfully." or empty).
    QString SendFromScreen(const SendSmsInput& input);

    // The visit's names and numbers for the send screen, with `lines`.
    // Throws DbError.
    SendSmsInput InputForVisit(qint64 bookingId, const QList<SmsLine>& lines) const;
    // The stored result lines of the visit's tests `testIds` (a profile's
    // own TestID takes its members). Throws DbError.
    QList<SmsLine> StoredLines(qint64 bookingId, const QList<qint64>& testIds) const;

private:
    QString ProfileText(const QString& column) const;

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    SmsSettings m_settings;
};

} // namespace zemlo::sms
